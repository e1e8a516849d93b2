// The extents of both loaded drawings, and their shift that puts the
// lower-left corner at the origin.
#pragma once

#include <algorithm>

#include "model/single.h"
#include "viewer/viewer_state.h"

namespace arkivo {

// The extents of rows 1 on (an arc by the sides of its circle it passes too)
// into extentW, extentH, originX and originY.
void computeExtents(ViewerState& vs);
// The extents so far into extentW, extentH, originX and originY, where they
// hold the same as computeExtents would give; false, with nothing set, where not.
bool useExtentsSoFar(ViewerState& vs);
// A row moved by the origin.
inline void moveRowToOrigin(ViewRow& r, double originX, double originY) {
    r[col::kX1] -= originX;
    r[col::kY1] -= originY;
    r[col::kX2] -= originX;
    r[col::kY2] -= originY;
    const double kind = r[col::kKind];
    if (kind == kArcRow || kind == kCircleRow) {
        r[col::kCx] -= originX;
        r[col::kCy] -= originY;
    }
}

namespace detail {
void startExtents(ExtentsSoFar& e, double x, double y);
void takeArcSides(ExtentsSoFar& e, const ViewRow& r);

// std::max(m, v) keeps m unless v > m, as does std::min(m, v) unless v < m:
// a value that is not a number is passed over, and the first zero of either
// sign stays. Always stored, they compile to no branch.
inline void takeX(ExtentsSoFar& e, double value) {
    const float x = toSingle(value);
    e.maxX = std::max(e.maxX, x);
    e.minX = std::min(e.minX, x);
}
inline void takeY(ExtentsSoFar& e, double value) {
    const float y = toSingle(value);
    e.maxY = std::max(e.maxY, y);
    e.minY = std::min(e.minY, y);
}
inline void takeEnds(ExtentsSoFar& e, double x1, double y1, double x2, double y2) {
    takeX(e, x1);
    takeX(e, x2);
    takeY(e, y1);
    takeY(e, y2);
}
inline void takeRow(ExtentsSoFar& e, const ViewRow& r) {
    takeEnds(e, r[col::kX1], r[col::kY1], r[col::kX2], r[col::kY2]);
    // An arc may bulge past both its ends; by its ends alone, a drawing
    // whose edge is an arc would be cut off at the edge of the view.
    if (r[col::kKind] == kArcRow) takeArcSides(e, r);
}
// Whether row i, written next, counts: rows 1 on, while rows come in order.
inline bool takesRow(ExtentsSoFar& e, std::int64_t i) {
    if (!e.inOrder) return false;
    if (i != e.next) {
        e.inOrder = false;
        return false;
    }
    ++e.next;
    return i >= 1;
}
}  // namespace detail

// Row i just written, in table order, taken into the extents so far. Inline,
// as a load takes every row it writes.
inline void takeIntoExtents(ExtentsSoFar& e, std::int64_t i, const ViewRow& r) {
    if (!detail::takesRow(e, i)) return;
    if (!e.any) detail::startExtents(e, r[col::kX1], r[col::kY1]);
    detail::takeRow(e, r);
}
// The same for a segment row from (x1, y1) to (x2, y2), before it is built.
inline void takeSegmentIntoExtents(ExtentsSoFar& e, std::int64_t i, double x1, double y1, double x2, double y2) {
    if (!detail::takesRow(e, i)) return;
    if (!e.any) detail::startExtents(e, x1, y1);
    detail::takeEnds(e, x1, y1, x2, y2);
}

}  // namespace arkivo
