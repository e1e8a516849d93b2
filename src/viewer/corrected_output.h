// "出力": the converted drawing, with the arcs adjusted by hand, written back
// over the converted file in the coordinates it was loaded with.
#pragma once

#include <string>

#include "platform/settings_store.h"
#include "viewer/notices.h"
#include "viewer/viewer_state.h"
#include "viewer/viewer_window.h"

namespace arkivo {

// The whole file "出力" writes: the header, the segments, arcs and circles
// of the converted drawing in table order, the trailer.
std::string correctedDrawing(const ViewerState& vs);

// What "出力" did: the message to show, and whether the file was written
// (the window then draws the rows again once the message is closed).
struct CorrectedWrite {
    Notices notices;
    bool written = false;
};

// Writes correctedDrawing to correctedPath, remembering it in `store` among
// the files the program wrote, and draws the re-marked rows; a path that
// cannot be written is left as it was, and the table is not changed. A file
// that keeps the rest of its drawing gets the adjusted arcs in place; where
// one cannot be (drawn by a block reference, in another plane, or the file
// changed since it was loaded) nothing is written and the message says why.
[[nodiscard]] CorrectedWrite writeCorrected(ViewerState& vs, ViewerWindow& win, SettingsStore& store);

}  // namespace arkivo
