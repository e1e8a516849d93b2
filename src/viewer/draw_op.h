// One drawing operation as the canvas keeps it, and where on the canvas it
// may paint: its box, and pieces along it.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "viewer/canvas.h"

namespace arkivo {

struct DrawOp {
    enum Kind : std::uint8_t { Pixel, Line, Circle, Arc };

    // Arcs: start and end angle, radians.
    double startRad = 0;
    double endRad = 0;
    // Pixel and line: (x1, y1), line end (x2, y2); circle and arc: centre (x1, y1), radius r.
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0, r = 0;
    Kind kind = Pixel;
    Rgb colour;
};
static_assert(sizeof(DrawOp) == 40, "DrawOp is compared byte for byte: it must have no padding");

// The part of the canvas an operation may touch, in canvas pixels. A pixel
// covers [x, x + 1); the box is generous by one pixel on every side.
struct PixelBox {
    float left, top, right, bottom;
};
PixelBox boundsOf(const DrawOp& op);
// Liang-Barsky: the part of the segment from (x1, y1) to (x2, y2) inside the
// box, as the fractions of the segment it runs between; nothing when none.
std::optional<std::pair<double, double>> segmentWithin(double x1, double y1, double x2, double y2, double left,
                                                      double top, double right, double bottom);
// Whether the boxes share a pixel, edges included.
inline bool meets(const PixelBox& a, const PixelBox& b) {
    return !(a.right < b.left || a.left > b.right || a.bottom < b.top || a.top > b.bottom);
}
// False where the operation paints no pixel in `box`; an operation whose box
// meets it may still paint none there (a large circle around it).
bool mayTouch(const DrawOp& op, const PixelBox& box);
// Boxes, each generous as that of boundsOf, that hold between them every
// pixel the operation may touch: pieces along a line or curve, so that a
// long diagonal or a large circle does not stand for the whole box around
// it.
std::vector<PixelBox> coverOf(const DrawOp& op);

}  // namespace arkivo
