#include <cmath>

#include "smoothing/bulge_geometry.h"
#include "smoothing/geometry.h"
#include "smoothing/run_arc.h"

namespace arkivo {

namespace {

struct Candidates {
    double x1, y1, x2, y2;
    double m = 0;  // slope and intercept of the chord's line, when it has both
    double k = 0;
};

// Two points of the chord's perpendicular bisector at `radius` from S. A half
// circle's discriminant is 0 in exact arithmetic and often rounds below it;
// both candidates are then the chord's mid point.
Candidates centreCandidates(double sx, double sy, double ex, double ey, double radius) {
    const double mx = sx + (ex - sx) / 2;
    const double my = sy + (ey - sy) / 2;
    Candidates p{};
    if (sx != ex && sy != ey) {
        p.m = (ey - sy) / (ex - sx);
        p.k = ey - p.m * ex;
        const double n = -(1 / p.m);
        const double f = my + mx / p.m;
        const double q = f - sy;
        const double a = n * n + 1;
        const double bq = n * 2 * q - 2 * sx;
        const double c = sx * sx + q * q - radius * radius;
        double d = bq * bq - 4 * a * c;
        if (d < 0) d = 0;
        p.x1 = (std::sqrt(d) - bq) / (2 * a);
        p.y1 = p.x1 * n + f;
        p.x2 = (-bq - std::sqrt(d)) / (2 * a);
        p.y2 = p.x2 * n + f;
    } else if (sx == ex) {
        const double c = sx * sx + (my - sy) * (my - sy) - radius * radius;
        double d = (2 * sx) * (2 * sx) - 4 * c;
        if (d < 0) d = 0;
        p.x1 = (2 * sx + std::sqrt(d)) / 2;
        p.x2 = (2 * sx - std::sqrt(d)) / 2;
        p.y1 = my;
        p.y2 = my;
    } else {
        const double c = (mx - sx) * (mx - sx) + sy * sy - radius * radius;
        double d = (2 * sy) * (2 * sy) - 4 * c;
        if (d < 0) d = 0;
        p.x1 = mx;
        p.x2 = mx;
        p.y1 = (2 * sy + std::sqrt(d)) / 2;
        p.y2 = (2 * sy - std::sqrt(d)) / 2;
    }
    return p;
}

// Whether candidate 1 lies left of S -> E (`wantLeft`) or right of it. Only
// candidate 1 is tested, so one lying on the chord line loses.
bool firstCandidateOnSide(const Candidates& p, double sx, double sy, double ex, double ey,
                          bool wantLeft) {
    if (sx < ex && sy != ey) {
        const double lineY = p.m * p.x1 + p.k;
        return wantLeft ? p.y1 > lineY : p.y1 < lineY;
    }
    if (ex < sx && sy != ey) {
        const double lineY = p.m * p.x1 + p.k;
        return wantLeft ? p.y1 < lineY : p.y1 > lineY;
    }
    if (sx == ex && sy < ey) return wantLeft ? p.x1 < sx : p.x1 > sx;
    if (sx == ex) return wantLeft ? p.x1 > sx : p.x1 < sx;
    if (sx < ex) return wantLeft ? p.y1 > sy : p.y1 < sy;
    return wantLeft ? p.y1 < sy : p.y1 > sy;
}

// The arc of one bulge segment. The centre is chosen on the side of the chord
// that the bulge's sign gives; `acrossChord` moves it to the other side, where
// the centre of an arc of more than half a turn lies.
BulgeArc arcOfBulge(Primitives& prim, double sx, double sy, double ex, double ey, double b,
                    bool acrossChord) {
    BulgeArc r;
    const double turn = bulgeTurn(b);
    r.ra = bulgeRadius(sx, sy, ex, ey, b);

    const Candidates p = centreCandidates(sx, sy, ex, ey, r.ra);
    // Left of S -> E for a counter-clockwise arc, right for a clockwise one.
    const bool wantLeft = (turn == 0) != acrossChord;
    const bool first = firstCandidateOnSide(p, sx, sy, ex, ey, wantLeft);
    r.cx = first ? p.x1 : p.x2;
    r.cy = first ? p.y1 : p.y2;

    const double a1 = directionDeg(prim, r.cx, r.cy, sx, sy);
    const double a2 = directionDeg(prim, r.cx, r.cy, ex, ey);
    if (a1 == 0 && a2 == 0) {
        r.sa = 0;
        r.ea = 360;
    } else if (turn == 0) {
        r.ea = a2;
        r.sa = a1 > a2 ? a1 - 360 : a1;
    } else {
        r.ea = a1;
        r.sa = a2 > a1 ? a2 - 360 : a2;
    }

    const ArcMidPoint mid = arcMidPoint(prim, r.cx, r.cy, r.ra, r.sa, r.ea);
    r.midX = mid.x;
    r.midY = mid.y;
    return r;
}

}  // namespace

double bulgeTurn(double bulge) { return bulge > 0 ? 0 : 1; }

double bulgeRadius(double sx, double sy, double ex, double ey, double bulge) {
    const double chord = std::sqrt((sy - ey) * (sy - ey) + (sx - ex) * (sx - ex));
    return std::fabs((chord / 2) / std::sin(4 * std::atan(bulge) / 2));
}

BulgeArc bulgeSegmentArc(Primitives& p, double sx, double sy, double ex, double ey, double bulge) {
    // The segment fitting estimates bulges from neighbouring vertices; at a
    // sharp corner the estimate can exceed 1, and the short arc is the
    // gentler reading of it there.
    return arcOfBulge(p, sx, sy, ex, ey, bulge, false);
}

BulgeArc vertexBulgeArc(Primitives& p, double sx, double sy, double ex, double ey, double bulge) {
    return arcOfBulge(p, sx, sy, ex, ey, bulge, std::fabs(bulge) > 1);
}

}  // namespace arkivo
