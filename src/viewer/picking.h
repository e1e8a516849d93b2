// Picking a drawn item with the mouse and the arc adjuster: the picked arc of
// the converted drawing changes its radius with the slider while its end
// points stay where they are.
#pragma once

#include "viewer/notices.h"
#include "viewer/viewer_state.h"
#include "viewer/viewer_window.h"

namespace arkivo {

// Rows 1 to rowCount - 1 whose colour number is not 1 become 5: the
// highlight ends and rows without a colour of their own join the converted
// drawing.
void remarkRows(ViewerState& vs);

// Whether a row belongs to the converted drawing once re-marked, and may so
// be picked and written: never a row of the backup file.
bool convertedRow(const ViewerState& vs, std::int64_t i);

// A left click on the canvas pixel (X, Y): the slider back to 0, no arc
// selected, then pickAt.
void leftClickPick(ViewerState& vs, ViewerWindow& win, double X, double Y);

// Highlights the first row drawn within 10 pixels of (X, Y); selects it when
// it is an arc.
void pickAt(ViewerState& vs, ViewerWindow& win, double X, double Y);

// The first row in table order, from row 1 on, that the canvas pixel (X, Y)
// hits where the rows were last drawn; 0 for none. Every row is tested in
// turn.
std::int64_t firstHitInOrder(const ViewerState& vs, double X, double Y);

// The same row, found through an index over where the rows were last drawn,
// made or brought up to date here.
std::int64_t firstHit(ViewerState& vs, double X, double Y);

// Direction in radians of the pixel (px, py) seen from (cx, cy), counter-
// clockwise as seen on the screen (y downward), 0 to 2π.
float screenAngle(float cx, float cy, float px, float py);

// Row i in the highlight colour, and the drawing redrawn.
void highlightRow(ViewerState& vs, ViewerWindow& win, std::int64_t i);

// The slider's change to `v`: the selected arc gets the radius it had before
// the first change, plus v percent, through the same end points. Returns an
// "演算エラー" for every angle the geometry was asked between equal points.
[[nodiscard]] Notices adjustArc(ViewerState& vs, ViewerWindow& win, int v);

}  // namespace arkivo
