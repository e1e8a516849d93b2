#include "viewer/extents.h"

#include <cmath>

#include "model/angles.h"
#include "model/single.h"

namespace arkivo {

namespace {

// Whether the arc held from `sa` to `ea` (radians, counter-clockwise, through
// angle 0 when sa > ea) passes the direction `at` (0 to 2π).
bool arcPasses(double sa, double ea, double at) {
    if (sa > ea) return at >= sa || at <= ea;
    if (ea - sa >= kTwoPi) return true;
    double a = at;
    if (a < sa) a += std::ceil((sa - a) / kTwoPi) * kTwoPi;
    return a <= ea;
}

void setExtents(ViewerState& vs, const ExtentsSoFar& e) {
    vs.extentW = e.maxX - e.minX;
    vs.extentH = e.maxY - e.minY;
    vs.originX = e.minX;
    vs.originY = e.minY;
}

}  // namespace

namespace detail {

void startExtents(ExtentsSoFar& e, double x, double y) {
    e.any = true;
    e.maxX = e.minX = toSingle(x);
    e.maxY = e.minY = toSingle(y);
}

void takeArcSides(ExtentsSoFar& e, const ViewRow& r) {
    const double cx = r[col::kCx], cy = r[col::kCy], radius = r[col::kRadius];
    const double sa = r[col::kStartAngle], ea = r[col::kEndAngle];
    if (arcPasses(sa, ea, 0)) takeX(e, cx + radius);
    if (arcPasses(sa, ea, kHalfPi)) takeY(e, cy + radius);
    if (arcPasses(sa, ea, kPi)) takeX(e, cx - radius);
    if (arcPasses(sa, ea, kThreeHalfPi)) takeY(e, cy - radius);
}

}  // namespace detail

void computeExtents(ViewerState& vs) {
    const ViewerState& rows = vs;
    ExtentsSoFar e;
    // Row 1 starts the extents even where no row 1 was loaded.
    detail::startExtents(e, rows.row(1)[col::kX1], rows.row(1)[col::kY1]);
    for (std::int64_t i = 1; i < vs.rowCount; ++i) detail::takeRow(e, rows.row(i));
    setExtents(vs, e);
}

bool useExtentsSoFar(ViewerState& vs) {
    const ExtentsSoFar& e = vs.extentsSoFar;
    if (!e.inOrder || !e.any || e.next != vs.rowCount) return false;
    setExtents(vs, e);
    return true;
}

}  // namespace arkivo
