#include <cmath>

#include "model/messages.h"
#include "platform/toolkit.h"
#include "smoothing/geometry.h"
#include "smoothing/pipeline.h"

namespace arkivo {

namespace {

// The arc of one bulge segment into ws.bulgeArc. The centre is chosen on the
// side of the chord that the bulge's sign gives; `acrossChord` moves it to the
// other side, where the centre of an arc of more than half a turn lies.
void arcOfBulge(Workspace& ws, dxfConv& conv, double sx, double sy, double ex, double ey,
                double b, bool acrossChord) {
    BulgeArc& r = ws.bulgeArc;
    const double turn = conv.bulgeTurn(b);
    const double radius = conv.bulgeRadius(sx, sy, ex, ey, b);
    r.ra = radius;

    const double mx = sx + (ex - sx) / 2;
    const double my = sy + (ey - sy) / 2;

    // Two points of the chord's perpendicular bisector at the radius from S.
    // A half circle's discriminant is 0 in exact arithmetic and often rounds
    // below it; both candidates are then the chord's mid point.
    double x1;
    double y1;
    double x2;
    double y2;
    double m = 0;
    double k = 0;
    if (sx != ex && sy != ey) {
        m = (ey - sy) / (ex - sx);
        k = ey - m * ex;
        const double n = -(1 / m);
        const double f = my + mx / m;
        const double q = f - sy;
        const double a = n * n + 1;
        const double bq = n * 2 * q - 2 * sx;
        const double c = sx * sx + q * q - radius * radius;
        double d = bq * bq - 4 * a * c;
        if (d < 0) d = 0;
        x1 = (std::sqrt(d) - bq) / (2 * a);
        y1 = x1 * n + f;
        x2 = (-bq - std::sqrt(d)) / (2 * a);
        y2 = x2 * n + f;
    } else if (sx == ex) {
        const double c = sx * sx + (my - sy) * (my - sy) - radius * radius;
        double d = (2 * sx) * (2 * sx) - 4 * c;
        if (d < 0) d = 0;
        x1 = (2 * sx + std::sqrt(d)) / 2;
        x2 = (2 * sx - std::sqrt(d)) / 2;
        y1 = my;
        y2 = my;
    } else {
        const double c = (mx - sx) * (mx - sx) + sy * sy - radius * radius;
        double d = (2 * sy) * (2 * sy) - 4 * c;
        if (d < 0) d = 0;
        x1 = mx;
        x2 = mx;
        y1 = (2 * sy + std::sqrt(d)) / 2;
        y2 = (2 * sy - std::sqrt(d)) / 2;
    }

    // Left of S -> E for a counter-clockwise arc, right for a clockwise one.
    // Only candidate 1 is tested, so one lying on the chord line loses.
    const bool wantLeft = (turn == 0) != acrossChord;
    bool firstCandidate;
    if (sx < ex && sy != ey) {
        const double lineY = m * x1 + k;
        firstCandidate = wantLeft ? y1 > lineY : y1 < lineY;
    } else if (ex < sx && sy != ey) {
        const double lineY = m * x1 + k;
        firstCandidate = wantLeft ? y1 < lineY : y1 > lineY;
    } else if (sx == ex && sy < ey) {
        firstCandidate = wantLeft ? x1 < sx : x1 > sx;
    } else if (sx == ex) {
        firstCandidate = wantLeft ? x1 > sx : x1 < sx;
    } else if (sx < ex) {
        firstCandidate = wantLeft ? y1 > sy : y1 < sy;
    } else {
        firstCandidate = wantLeft ? y1 < sy : y1 > sy;
    }
    r.cx = firstCandidate ? x1 : x2;
    r.cy = firstCandidate ? y1 : y2;

    twoPoint angles(ws);
    const double a1 = angles.pointAngleDeg(r.cx, r.cy, sx, sy);
    const double a2 = angles.pointAngleDeg(r.cx, r.cy, ex, ey);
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

    conv.getmidPoint(r.cx, r.cy, r.ra, r.sa, r.ea);
    r.midX = ws.arcMidPoint.x;
    r.midY = ws.arcMidPoint.y;
}

Element segmentElement(Workspace& ws, dxfConv& conv, const Vertex& from, const Vertex& to) {
    Element e;
    e.stX = from.x;
    e.stY = from.y;
    e.enX = to.x;
    e.enY = to.y;
    if (from.bulge == 0) return e;

    conv.getVertexArc(from.x, from.y, to.x, to.y, from.bulge);
    const BulgeArc& arc = ws.bulgeArc;
    e.kind = 1;
    e.midX = arc.midX;
    e.midY = arc.midY;
    e.arc.cx = arc.cx;
    e.arc.cy = arc.cy;
    e.arc.sa = arc.sa;
    e.arc.ea = arc.ea;
    e.arc.ra = arc.ra;
    e.arc.bulge = from.bulge;
    e.arc.arcLen = arc.ra * 2 * kPi * (arc.ea - arc.sa) / 360;
    return e;
}

}  // namespace

double dxfConv::bulgeTurn(double polyMount) { return polyMount > 0 ? 0 : 1; }

double dxfConv::bulgeRadius(double stpointX, double stpointY, double enpointX, double enpointY,
                            double polyMount) {
    const double chord = std::sqrt((stpointY - enpointY) * (stpointY - enpointY) +
                                   (stpointX - enpointX) * (stpointX - enpointX));
    return std::fabs((chord / 2) / std::sin(4 * std::atan(polyMount) / 2));
}

void dxfConv::getArc(double stpointX, double stpointY, double enpointX, double enpointY,
                     double polyMount) {
    // The segment fitting estimates bulges from neighbouring vertices; at a
    // sharp corner the estimate can exceed 1, and the short arc is the
    // gentler reading of it there.
    arcOfBulge(ws_, *this, stpointX, stpointY, enpointX, enpointY, polyMount, false);
}

void dxfConv::getVertexArc(double stpointX, double stpointY, double enpointX, double enpointY,
                           double polyMount) {
    arcOfBulge(ws_, *this, stpointX, stpointY, enpointX, enpointY, polyMount,
               std::fabs(polyMount) > 1);
}

void convertBulgePolyline(Workspace& ws) {
    dxfConv conv(ws);
    const int n = ws.vertexCount;
    for (int i = 0; i + 1 < n; ++i) {
        ws.mergedList[static_cast<std::size_t>(ws.mergedCount)] =
            segmentElement(ws, conv, ws.vertexList[static_cast<std::size_t>(i)],
                           ws.vertexList[static_cast<std::size_t>(i + 1)]);
        ws.mergedCount = static_cast<std::int16_t>(ws.mergedCount + 1);
        if (ws.mergedCount > kMaxElements)
            endProgramWith(ws.toolkit, messages::kElementOverflow, messages::kElementOverflowTitle);
    }

    // Every vertex may have been dropped as a duplicate: nothing to close then.
    if (n < 1) return;
    const Vertex& first = ws.vertexList[0];
    const Vertex& last = ws.vertexList[static_cast<std::size_t>(n - 1)];
    // Only the exact value 1 closes; further flag bits mean an open polyline.
    if (ws.polyFlags == 1 && (last.x != first.x || last.y != first.y)) {
        // No capacity check: with at most 3000 vertices the count stays in range.
        ws.mergedList[static_cast<std::size_t>(ws.mergedCount)] =
            segmentElement(ws, conv, last, first);
        ws.mergedCount = static_cast<std::int16_t>(ws.mergedCount + 1);
    }
}

}  // namespace arkivo
