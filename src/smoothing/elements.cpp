/*
 * Builds the line and arc Elements that the conversion stages work with. Each element keeps its
 * start, end and a midpoint, and an arc also keeps its geometry and length. The arc builders start
 * from lineElement. spanRun and copiedElement carry the range of source segments an element stands
 * for.
 */
#include "smoothing/geometry.h"
#include "smoothing/run_arc.h"

namespace arkivo {

// Radius 2 with a 90° sweep gives 2·2π·90/360 = π.
double arcLengthDeg(double ra, double sa, double ea) { return ra * 2 * kPi * (ea - sa) / 360; }

Element lineElement(double sx, double sy, double ex, double ey) {
    Element e;
    e.kind = kLineKind;
    e.stX = sx;
    e.stY = sy;
    e.enX = ex;
    e.enY = ey;
    e.midX = (sx + ex) / 2;
    e.midY = (sy + ey) / 2;
    return e;
}

Element arcElement(Workspace& ws, double sx, double sy, double ex, double ey, const ArcGeom& arc) {
    Element e = lineElement(sx, sy, ex, ey);
    e.kind = kArcKind;
    e.arc = arc;
    e.arc.arcLen = arcLengthDeg(arc.ra, arc.sa, arc.ea);
    // The midpoint is taken on the arc, replacing the chord midpoint set by lineElement.
    const ArcMidPoint mid = arcMidPoint(ws.primitives, arc.cx, arc.cy, arc.ra, arc.sa, arc.ea);
    e.midX = mid.x;
    e.midY = mid.y;
    return e;
}

Element bulgeArcElement(const BulgeArc& b, double sx, double sy, double ex, double ey, double bulge) {
    Element e = lineElement(sx, sy, ex, ey);
    e.kind = kArcKind;
    e.midX = b.midX;
    e.midY = b.midY;
    e.arc = {b.cx, b.cy, b.sa, b.ea, b.ra, bulge, arcLengthDeg(b.ra, b.sa, b.ea)};
    return e;
}

void spanRun(Element& merged, const Element* run, std::int64_t count) {
    merged.firstSeg = run[0].firstSeg;
    std::int64_t span = 0;
    // Merged spans add up: runs of 2 and 3 segments give 5, starting at the first run's firstSeg.
    for (std::int64_t k = 0; k < count; ++k) span += run[k].segSpan;
    merged.segSpan = span;
}

Element copiedElement(Workspace& ws, const Element& s) {
    Element t = arcElement(ws, s.stX, s.stY, s.enX, s.enY, s.arc);
    // Kind and segment range are put back after arcElement rebuilds the rest.
    t.kind = s.kind;
    t.firstSeg = s.firstSeg;
    t.segSpan = s.segSpan;
    return t;
}

}  // namespace arkivo
