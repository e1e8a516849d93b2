// How far the output strays from the polyline it replaces: distances from the
// points of the source path (its vertices and the midpoints of its segments)
// to the shapes written for it.
#pragma once

#include "model/shape.h"
#include "model/workspace.h"

namespace arkivo {

struct PathPoint {
    double x = 0;
    double y = 0;
};

// Distance to the nearest point of a shape: of the segment, of the circle, or
// of the arc within its angles (else the nearer end). Infinite when the shape
// holds a value that is not finite. The arc's directions are worked out once,
// for the many points measured against it.
class ShapeDistance {
public:
    explicit ShapeDistance(const Shape& shape);
    double operator()(double x, double y) const;

private:
    Shape shape_;
    bool finite_ = true;
    bool wholeTurn_ = false;
    bool overHalf_ = false;  // sweeps more than half a turn
    double startX_ = 0, startY_ = 0, endX_ = 0, endY_ = 0;  // unit directions from the centre
};


// The segments the conversion made of the polyline in vertexList: one per
// pair of neighbours, and a closing one when it closed the polyline.
std::int64_t convertedSegmentCount(const Workspace& ws);

// Segment k runs from vertex k to the next, the first after the last, and
// bends by vertex k's bulge; its midpoint is on the arc for a bulge.
PathPoint segmentMidpoint(const Workspace& ws, std::int64_t k);

// The largest distance from the vertices and segment midpoints of `span`
// segments from `first` on (wrapping round) to `shape`.
double stretchDeviation(const Workspace& ws, std::int64_t first, std::int64_t span, const Shape& shape);

}  // namespace arkivo
