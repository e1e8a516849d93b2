#include "smoothing/geometry.h"

#include <cmath>
#include <utility>

#include "model/single.h"

namespace arkivo {

namespace {

void countSamePoint(Primitives& p) { ++p.samePointAngles; }

// One chord's perpendicular bisector a*x + b*y + c = 0.
struct Bisector {
    double a;
    double b;
    double c;
};

Bisector bisectorOf(double px, double py, double qx, double qy) {
    return {2 * (qx - px), 2 * (qy - py), px * px + py * py - qx * qx - qy * qy};
}

// kCollinear when the mid point lies on the chord's line. Only the exact
// comparisons below are meant: a mid point that misses the line by one
// rounding counts as a turn.
std::int16_t turnOf(double startX, double startY, double midX, double midY, double endX,
                    double endY) {
    auto lineAtMid = [&] {
        const double slope = (endY - startY) / (endX - startX);
        return slope * midX + (startY - startX * slope);
    };
    if (startX < endX && startY != endY) {
        const double lineY = lineAtMid();
        if (midY < lineY) return kCounterClockwise;
        if (midY == lineY) return kCollinear;
        return kClockwise;
    }
    if (startX == endX && startY < endY) {
        if (startX < midX) return kCounterClockwise;
        if (startX == midX) return kCollinear;
        return kClockwise;
    }
    if (endX < startX && startY != endY) {
        const double lineY = lineAtMid();
        if (midY > lineY) return kCounterClockwise;
        if (midY == lineY) return kCollinear;
        return kClockwise;
    }
    if (endX < startX && startY == endY) {
        if (startY < midY) return kCounterClockwise;
        if (startY == midY) return kCollinear;
        return kClockwise;
    }
    if (startX == endX && endY < startY) {
        if (startX > midX) return kCounterClockwise;
        if (startX == midX) return kCollinear;
        return kClockwise;
    }
    // startX < endX, startY == endY (start and end never coincide here).
    if (startY > midY) return kCounterClockwise;
    if (startY == midY) return kCollinear;
    return kClockwise;
}

// The two chords whose perpendicular bisectors meet in the centre, chosen so
// that neither is parallel to an axis where the points allow.
std::pair<Bisector, Bisector> bisectorPair(double startX, double startY, double midX, double midY, double endX,
                                           double endY) {
    if (startX == midX || startY == midY)
        return {bisectorOf(midX, midY, endX, endY), bisectorOf(startX, startY, endX, endY)};
    if (startX == endX || startY == endY)
        return {bisectorOf(startX, startY, midX, midY), bisectorOf(midX, midY, endX, endY)};
    return {bisectorOf(startX, startY, midX, midY), bisectorOf(startX, startY, endX, endY)};
}

// Brings a pair of radian angles into sa < ea; each step sees the one before.
void orderAngles(double& sa, double& ea) {
    if (ea == 0) ea = kTwoPi;
    if (sa < 0 && ea < 0) {
        if (sa < ea) sa = sa + kTwoPi;
        ea = ea + kTwoPi;
    }
    if (sa >= 0 && ea > 0 && sa > ea) sa = sa - kTwoPi;
    if (sa < 0 && ea > 0 && ea > sa + kTwoPi) sa = sa + kTwoPi;
    if (sa >= 0 && ea < 0) ea = ea + kTwoPi;
}

// A square root that takes a value rounded just below 0 as 0.
double rootOrZero(double v) { return v < 0 ? 0.0 : std::sqrt(v); }

// A chord parallel to an axis, from `along1` to `along2` at `across`: the
// centres lie on its bisector at `m`, `lo` and `hi` across.
struct AxisCentres {
    double m, lo, hi;
};

AxisCentres axisCentres(double along1, double along2, double across, double radius) {
    const double m = (along1 + along2) / 2;
    const double k = 2 * across;
    const double e = (along1 - m) * (along1 - m) + across * across - radius * radius;
    const double s = rootOrZero(k * k - 4 * e);
    return {m, (k - s) / 2, (k + s) / 2};
}

// The two centres of circles of `radius` through two points.
struct Centres {
    double x0, y0, x1, y1;
};

Centres centresThroughTwo(double firstX, double firstY, double secondX, double secondY, double radius) {
    double x0;
    double y0;
    double x1;
    double y1;
    if (firstX == secondX) {
        const AxisCentres c = axisCentres(firstY, secondY, firstX, radius);
        x0 = c.lo;
        x1 = c.hi;
        y0 = c.m;
        y1 = c.m;
    } else if (firstY == secondY) {
        const AxisCentres c = axisCentres(firstX, secondX, firstY, radius);
        y0 = c.lo;
        y1 = c.hi;
        x0 = c.m;
        x1 = c.m;
    } else {
        const double a = 2 * (secondX - firstX);
        const double bc = secondX * secondX - firstX * firstX + secondY * secondY - firstY * firstY;
        const double c = 2 * (secondY - firstY);
        const double u = bc / a;
        const double v = c / a;
        const double w = firstX - u;
        const double qa = v * v + 1;
        const double qb = 2 * (v * w - firstY);
        const double qc = w * w + firstY * firstY - radius * radius;
        float discriminant = toSingle(qb * qb - 4 * qa * qc);
        if (discriminant < 0) discriminant = 0;
        const double s = std::sqrt(static_cast<double>(discriminant));
        y0 = (-qb + s) / (2 * qa);
        x0 = u - v * y0;
        y1 = (-qb - s) / (2 * qa);
        x1 = u - v * y1;
    }

    return {x0, y0, x1, y1};
}


}  // namespace

double pointDistance(double x1, double y1, double x2, double y2) {
    return std::sqrt((x2 - x1) * (x2 - x1) + (y1 - y2) * (y1 - y2));
}

double chordAngle(double a, double b) {
    if (b != 0) return std::atan(std::fabs(a / b));
    return kHalfPi;
}

double directionRad(Primitives& p, double fromX, double fromY, double toX, double toY) {
    const double dx = std::fabs(toX - fromX);
    const double dy = std::fabs(toY - fromY);
    // A vertical direction must not divide by zero.
    const double t = dx != 0 ? std::atan(dy / dx) : 0.0;
    if (fromX < toX && fromY <= toY) return t;
    if (fromX == toX && fromY < toY) return kHalfPi;
    if (toX < fromX && fromY <= toY) return kPi - t;
    if (toX < fromX && toY < fromY) return kPi + t;
    if (fromX == toX && toY < fromY) return kThreeHalfPi;
    if (fromX < toX && toY < fromY) return kTwoPi - t;
    countSamePoint(p);
    return 0;
}

double directionDeg(Primitives& p, double fromX, double fromY, double toX, double toY) {
    const double dx = std::fabs(toX - fromX);
    const double dy = std::fabs(toY - fromY);
    const double t = dx != 0 ? std::atan(dy / dx) * 180 / kPi : 0.0;
    if (fromX < toX && fromY <= toY) return t;
    if (fromX == toX && fromY < toY) return 90;
    if (toX < fromX && fromY <= toY) return 180 - t;
    if (toX < fromX && toY < fromY) return 180 + t;
    if (fromX == toX && toY < fromY) return 270;
    if (fromX < toX && toY < fromY) return 360 - t;
    countSamePoint(p);
    return 0;
}

double snapDistance(double x1, double y1, double x2, double y2) {
    const double d = std::sqrt((x2 - x1) * (x2 - x1) + (y1 - y2) * (y1 - y2));
    if (d < 0.0001) return 0;
    return d;
}

ThreePointArc circleThroughThree(Primitives& p, double startX, double startY, double midX, double midY,
                                 double endX, double endY) {
    // Equal points are left to the conversion run, which retries with a
    // shorter convergence target; the previous result stays as it was.
    if ((startX == midX && startY == midY) || (startX == endX && startY == endY) ||
        (midX == endX && midY == endY)) {
        p.coincidentPoints = true;
        return p.lastCircle;
    }

    const auto [first, second] = bisectorPair(startX, startY, midX, midY, endX, endY);

    ThreePointArc& r = p.lastCircle;
    auto noCircle = [&r] {
        r.cx = 1000000;
        r.cy = 1000000;
        r.ra = 1000000;
        r.turn = kCollinear;
        r.bulge = 0;
        return r;
    };
    // The choice of chords leaves some right-angle corners without a circle
    // (a1 = 0); they come out as straight lines.
    if (first.a == 0) return noCircle();
    const double pa = -(first.c / first.a);
    const double q = -(first.b / first.a);
    const double d = second.a * q + second.b;
    if (d == 0) return noCircle();

    r.cy = (-second.c - second.a * pa) / d;
    r.cx = (-first.c - first.b * r.cy) / first.a;
    r.ra = std::sqrt((startX - r.cx) * (startX - r.cx) + (startY - r.cy) * (startY - r.cy));

    const double startAngle = directionRad(p, r.cx, r.cy, startX, startY);
    const double endAngle = directionRad(p, r.cx, r.cy, endX, endY);
    r.turn = turnOf(startX, startY, midX, midY, endX, endY);
    if (r.turn == kCounterClockwise) {
        r.sa = startAngle;
        r.ea = endAngle;
    } else if (r.turn == kClockwise) {
        r.sa = endAngle;
        r.ea = startAngle;
    }

    orderAngles(r.sa, r.ea);

    r.sweep = r.ea - r.sa;
    if (r.turn == kCounterClockwise)
        r.bulge = std::tan(r.sweep / 4);
    else if (r.turn == kClockwise)
        r.bulge = -std::tan(r.sweep / 4);
    else
        r.bulge = 0;
    return r;
}

TwoPointArc circleThroughTwo(Primitives& p, double firstX, double firstY, double secondX, double secondY,
                             double nearX, double nearY, double signedRadius) {
    const Centres c = centresThroughTwo(firstX, firstY, secondX, secondY, std::fabs(signedRadius));
    const double x0 = c.x0, y0 = c.y0, x1 = c.x1, y1 = c.y1;
    const double d0 = snapDistance(x0, y0, nearX, nearY);
    const double d1 = snapDistance(x1, y1, nearX, nearY);
    TwoPointArc r;
    // A tie takes the second candidate.
    if (d0 < d1) {
        r.cx = x0;
        r.cy = y0;
    } else {
        r.cx = x1;
        r.cy = y1;
    }

    const double from = directionDeg(p, r.cx, r.cy, firstX, firstY);
    const double to = directionDeg(p, r.cx, r.cy, secondX, secondY);
    if (from == 0 && to == 0) {
        r.sa = 0;
        r.ea = 360;
        return r;
    }
    r.sa = from > to ? from - 360 : from;
    r.ea = to;
    return r;
}

ArcMidPoint arcMidPoint(Primitives& p, double cx, double cy, double ra, double sa, double ea) {
    double a = (sa + (ea - sa) / 2) * kPi / 180;
    if (a < 0) a = kTwoPi + a;
    if (a > kTwoPi) a = a - kTwoPi;

    ArcMidPoint& r = p.lastMidPoint;
    if ((0 <= a && a < kHalfPi) || a == kTwoPi) {
        r.x = cx + ra * std::cos(a);
        r.y = cy + ra * std::sin(a);
    } else if (a == kHalfPi) {
        r.x = cx;
        r.y = cy + ra;
    } else if (kHalfPi < a && a <= kPi) {
        const double b = kPi - a;
        r.x = cx - ra * std::cos(b);
        r.y = cy + ra * std::sin(b);
    } else if (kPi < a && a < kThreeHalfPi) {
        const double b = a - kPi;
        r.x = cx - ra * std::cos(b);
        r.y = cy - ra * std::sin(b);
    } else if (a == kThreeHalfPi) {
        r.x = cx;
        r.y = cy - ra;
    } else if (kThreeHalfPi < a && a < kTwoPi) {
        const double b = kTwoPi - a;
        r.x = cx + ra * std::cos(b);
        r.y = cy - ra * std::sin(b);
    } else {
        // Angles more than a turn out of range (or not a number at all).
        countSamePoint(p);
    }
    return r;
}

}  // namespace arkivo
