// How far two paths are apart both ways: the largest distance of any point
// of either from the other (their Hausdorff distance). Each path is walked
// in intervals; the distance changes no faster than the path's length, so an
// interval whose two ends leave no room for a farther point in between is
// settled without looking inside it. What is left unsettled is shorter than
// the resolution, which bounds the error by half of it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "model/workspace.h"
#include "smoothing/deviation.h"
#include "smoothing/trace.h"

namespace arkivo {

// The largest distance found and its place: on the source path, or on the
// output made of it.
struct Farthest {
    double distance = 0;
    PathPoint at;
    bool onOutput = false;
    // The source segment (or output piece, on the output) it lies on, and
    // whether it is a vertex of the source: the segment's start or end.
    std::int64_t index = 0;
    bool atVertex = false;
    std::int64_t vertex = 0;
};

// True when `element` and the source segments `stretch` keep within `limit`
// of each other both ways. Never true for a pair farther apart; may be false
// for one within 1 % of the limit of it.
bool withinBothWays(std::span<const Trace> stretch, const Shape& element, double limit);

// The two paths' distance from each other: `source` and the `output` traces
// (piece i of the output stands for `sourceOf[i]`, a segment of the source,
// where measuring starts), found to within half of `resolution`.
// With `pieces` (the output as written, with the source segments each
// stands for), a piece that its stretch runs along from end to end is no
// farther from the source than the source is from the output, and is not
// walked.
Farthest farthestBothWays(std::span<const Trace> source, std::span<const Trace> output,
                          std::span<const std::int64_t> sourceOf, double resolution,
                          std::span<const OutputPiece> pieces = {});

// The polyline just converted in `ws` (its path as a drawing program draws
// it, closing segment included) against the pieces written for it, both
// ways: to within 1 % of the maximum deviation, or of 0.1 mm when it is off.
Farthest polylineDeviation(const Workspace& ws);

}  // namespace arkivo
