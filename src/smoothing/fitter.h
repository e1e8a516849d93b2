// Fits a stretch of source segments with few lines and arcs, each running
// from one vertex of the stretch to another and keeping within a distance
// of the stretch both ways.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "model/shape.h"
#include "smoothing/trace.h"

namespace arkivo {

// A shape of the fit and the segments of the stretch it stands for.
struct FittedPiece {
    Shape shape;
    std::int64_t first = 0;
    std::int64_t span = 0;
};

struct FitLimits {
    double deviation = 0;  // mm, above 0
    float lineRadius = 1000.0f;  // arcs of this radius or more are not written
    // Whether each piece may end a vertex or two short of its farthest, when
    // the next piece then reaches farther: fewer pieces, three times the work.
    bool lookBack = false;
    // Whether a piece may reach to the end of the stretch, its arc's centre
    // is chosen from every point, and arcs may reach just under the line
    // radius: the fewest fit's search, whatever the work.
    bool thorough = false;
};

// The stretch in few pieces. A single segment that no piece of more can
// take is written as it is: a straight one as a line, a bulge as its arc
// (or its chord, where the arc is too large and the chord keeps within).
std::vector<FittedPiece> fitStretch(std::span<const Trace> stretch, const FitLimits& limits);

// A closed path: one circle when that keeps within the limit, else fitted
// from its first vertex on as an open stretch.
std::vector<FittedPiece> fitClosedPath(std::span<const Trace> path, const FitLimits& limits);

}  // namespace arkivo
