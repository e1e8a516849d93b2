// "出力": the converted drawing, with the arcs adjusted by hand, written back
// over the converted file in the coordinates it was loaded with.
#pragma once

#include <string>

#include "platform/settings_store.h"
#include "viewer/viewer_state.h"
#include "viewer/viewer_window.h"

namespace arkivo {

// The whole file "出力" writes: the header, the segments, arcs and circles
// of the converted drawing in table order, the trailer.
std::string correctedDrawing(const ViewerState& vs);

// Writes correctedDrawing to correctedPath and says so, remembering it in
// `store` among the files the program wrote; a path that cannot be written is
// reported and left as it was, and the table is not changed.
void writeCorrected(ViewerState& vs, ViewerWindow& win, SettingsStore& store);

}  // namespace arkivo
