// An entity of the output as the conversion hands it to the writer: a LINE
// (start, end), an ARC (centre, radius, start and end angle in degrees,
// counter-clockwise) or a CIRCLE (centre, radius; angles 0 and 360).
#pragma once

#include <cstdint>

namespace arkivo {

struct Shape {
    enum Kind : std::uint8_t { Line, Arc, Circle } kind = Line;
    double values[5] = {};
};

// A shape written for a polyline, with the source segments it stands for:
// `segSpan` of them from `firstSeg` on, wrapping round a closed polyline.
// `reversed` when the path runs it from its end back to its start (an arc
// or circle clockwise), set only where the path's direction is wanted.
struct OutputPiece {
    Shape shape;
    std::int64_t firstSeg = 0;
    std::int64_t segSpan = 0;
    bool reversed = false;
};

// A stretch whose element strayed past the maximum deviation and was fitted
// again: the element it had, and the lines and arcs it became.
struct RefitNote {
    std::int64_t firstSeg = 0;
    std::int64_t segSpan = 0;
    Shape::Kind was = Shape::Line;
    int lines = 0;
    int arcs = 0;
};

}  // namespace arkivo
