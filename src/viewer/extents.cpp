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

}  // namespace

void computeExtents(ViewerState& vs) {
    const ViewRow& first = vs.row(1);
    float maxX = toSingle(first[col::kX1]), minX = maxX;
    float maxY = toSingle(first[col::kY1]), minY = maxY;
    auto takeX = [&](double value) {
        const float x = toSingle(value);
        if (x > maxX) maxX = x;
        if (x < minX) minX = x;
    };
    auto takeY = [&](double value) {
        const float y = toSingle(value);
        if (y > maxY) maxY = y;
        if (y < minY) minY = y;
    };
    for (std::int64_t i = 1; i < vs.rowCount; ++i) {
        const ViewRow& r = vs.row(i);
        takeX(r[col::kX1]);
        takeX(r[col::kX2]);
        takeY(r[col::kY1]);
        takeY(r[col::kY2]);
        // An arc may bulge past both its ends; by its ends alone, a drawing
        // whose edge is an arc would be cut off at the edge of the view.
        if (r[col::kKind] == kArcRow) {
            const double cx = r[col::kCx], cy = r[col::kCy], radius = r[col::kRadius];
            if (arcPasses(r[col::kStartAngle], r[col::kEndAngle], 0)) takeX(cx + radius);
            if (arcPasses(r[col::kStartAngle], r[col::kEndAngle], kHalfPi)) takeY(cy + radius);
            if (arcPasses(r[col::kStartAngle], r[col::kEndAngle], kPi)) takeX(cx - radius);
            if (arcPasses(r[col::kStartAngle], r[col::kEndAngle], kThreeHalfPi)) takeY(cy - radius);
        }
    }
    vs.extentW = maxX - minX;
    vs.extentH = maxY - minY;
    vs.originX = minX;
    vs.originY = minY;
}

void moveToOrigin(ViewerState& vs) {
    const double ox = vs.originX, oy = vs.originY;
    for (std::int64_t i = 0; i < vs.rowCount; ++i) {
        ViewRow& r = vs.row(i);
        r[col::kX1] -= ox;
        r[col::kY1] -= oy;
        r[col::kX2] -= ox;
        r[col::kY2] -= oy;
        const double kind = r[col::kKind];
        if (kind == kArcRow || kind == kCircleRow) {
            r[col::kCx] -= ox;
            r[col::kCy] -= oy;
        }
    }
}

}  // namespace arkivo
