// Drawing viewTable on the canvas: the mapping from drawing units to canvas
// pixels, the colours, one routine per kind of row (each records where its
// row was drawn in screenTable), and the millimetre grid.
#pragma once

#include "viewer/canvas.h"
#include "viewer/notices.h"
#include "viewer/viewer_state.h"
#include "viewer/viewer_window.h"

namespace arkivo {

// The pen of a segment, arc or circle, and of a point, by colour number.
Rgb lineColour(double colourNumber);
Rgb pointColour(double colourNumber);

void updateMapping(ViewerState& vs);

// What a pass does to every row before drawing it.
enum class BeforeDrawing { Nothing, MoveToOrigin };

// New mapping, the window shown, every row drawn; the canvas is not cleared.
void refreshView(ViewerState& vs, ViewerWindow& win, BeforeDrawing before = BeforeDrawing::Nothing);

// Draws rows 0 to rowCount - 1 in table order, over what the canvas holds.
// A load moves its rows to the origin in the same pass: over a table larger
// than the cache, a pass of its own costs as much as half the drawing.
void drawRows(ViewerState& vs, Canvas& canvas, BeforeDrawing before = BeforeDrawing::Nothing);

void drawPointRow(ViewerState& vs, Canvas& canvas, std::int64_t i);
void drawLineRow(ViewerState& vs, Canvas& canvas, std::int64_t i);
void drawArcRow(ViewerState& vs, Canvas& canvas, std::int64_t i);
void drawCircleRow(ViewerState& vs, Canvas& canvas, std::int64_t i);

// The grid button and the Enter key in the grid width box; a width refused
// is returned for the window to show.
[[nodiscard]] Notices toggleGrid(ViewerState& vs, ViewerWindow& win);

// The grid button's two captions.
inline constexpr const char* kGridShow = "表示";
inline constexpr const char* kGridHide = "消去";

}  // namespace arkivo
