// What the viewer window's loading, buttons and slider call: the viewer's
// routines, whose messages are shown here, and only here, in the order the
// routines met them.
#pragma once

#include <string>

#include "platform/settings_store.h"
#include "platform/toolkit.h"
#include "viewer/notices.h"
#include "viewer/viewer_state.h"
#include "viewer/viewer_window.h"

namespace arkivo {

void showNotices(Toolkit& tk, const Notices& notices);

// The loading after a run (loadViewer).
void openDrawings(Toolkit& tk, ViewerState& vs, ViewerWindow& win, const std::string& srcPath,
                  const std::string& madeBackup);

// The grid button and the Enter key in the grid width box (toggleGrid).
void gridRequested(Toolkit& tk, ViewerState& vs, ViewerWindow& win);

// The slider's change (adjustArc).
void sliderMoved(Toolkit& tk, ViewerState& vs, ViewerWindow& win, int value);

// "出力" (writeCorrected): once its message is closed, a written drawing is
// drawn again.
void outputRequested(Toolkit& tk, ViewerState& vs, ViewerWindow& win, SettingsStore& store);

}  // namespace arkivo
