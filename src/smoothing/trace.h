// A piece of path walked from its start to its end: a straight segment, or
// an arc with a signed sweep (counter-clockwise positive). Both the source's
// segments (straight or bulged) and the shapes written for them are traces,
// so that either can be measured against the other.
#pragma once

#include <cstdint>
#include <vector>

#include "model/shape.h"
#include "model/workspace.h"
#include "smoothing/deviation.h"

namespace arkivo {

struct Trace {
    bool arc = false;
    double sx = 0, sy = 0, ex = 0, ey = 0;
    double cx = 0, cy = 0, r = 0;
    double a0 = 0, sweep = 0;  // radians
    double length = 0;

    PathPoint at(double t) const;
    // The shape that draws it (an arc turned counter-clockwise).
    Shape shape() const;
};

// A straight segment, or the arc a vertex bulge gives it (0 for straight).
Trace bulgeTrace(double sx, double sy, double ex, double ey, double bulge);
// The path a shape draws; a circle starts and ends at angle 0.
Trace shapeTrace(const Shape& shape);

// The source segments of a polyline from `first` on, `span` of them,
// wrapping round; segment k runs from vertex k to the next and bends by the
// bulge of vertex k.
std::vector<Trace> sourceTraces(const Workspace& ws, std::int64_t first, std::int64_t span);

}  // namespace arkivo
