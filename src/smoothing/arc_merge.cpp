// Second pass of the straight path: runs of arcs of like radius and centre
// become one arc through three points of the run, and the seam of a closed
// polyline is joined. Also the merged-arc construction the length grouping
// shares.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>

#include "smoothing/geometry.h"
#include "smoothing/arc_merge.h"
#include "smoothing/run_arc.h"

namespace arkivo {

namespace {

bool samePoint(double ax, double ay, double bx, double by) { return ax == bx && ay == by; }

// Compatibility is always judged against the run's first arc, never the
// previous member, so a slowly drifting chain is cut into several runs.
bool compatible(const Workspace& ws, const Element& candidate, const Element& first) {
    return candidate.arc.ra < first.arc.ra * (1 + ws.conditions.radiusTolerance) &&
           candidate.arc.ra > first.arc.ra * (1 - ws.conditions.radiusTolerance) &&
           pointDistance(first.arc.cx, first.arc.cy, candidate.arc.cx, candidate.arc.cy) <
               first.arc.ra * ws.conditions.centreTolerance;
}

// Index of the smallest distance among entries first..last; the earlier entry
// keeps a tie.
std::size_t nearestToMiddle(std::span<const RunPoint> table, std::size_t first,
                            std::size_t last) {
    std::size_t best = first;
    for (std::size_t e = first + 1; e <= last; ++e)
        if (table[e].dist < table[best].dist) best = e;
    return best;
}

// Nearest entry to `target` by position among entries 1 .. size-2 whose point
// differs from the start point and from `avoid` (when given).
const RunPoint* nearestAt(std::span<const RunPoint> table, double target,
                          const RunPoint* avoid) {
    const RunPoint& start = table.front();
    const RunPoint* best = nullptr;
    double bestGap = 0;
    for (std::size_t e = 1; e + 1 < table.size(); ++e) {
        const RunPoint& p = table[e];
        if (samePoint(p.x, p.y, start.x, start.y)) continue;
        if (avoid && samePoint(p.x, p.y, avoid->x, avoid->y)) continue;
        const double gap = std::abs(p.pos - target);
        if (!best || gap < bestGap) {
            best = &p;
            bestGap = gap;
        }
    }
    return best;
}

}  // namespace

std::span<const RunPoint> runPointTable(Workspace& ws, const Element* run, std::int64_t count) {
    // A run is at most a whole element table.
    count = std::clamp<std::int64_t>(count, 0, static_cast<std::int64_t>(ws.runPoints.size() / 3));
    double total = 0;
    for (std::int64_t k = 0; k < count; ++k) total = total + run[k].arc.arcLen;
    const double half = total / 2;

    RunPoint* table = ws.runPoints.data();
    double c = 0;
    for (std::int64_t k = 0; k < count; ++k) {
        const Element& e = run[k];
        const double d = e.arc.arcLen;
        const double startPos = c;
        const double midPos = c + d / 2;
        const double endPos = c + d;
        RunPoint* entry = table + 3 * k;
        entry[0] = {e.stX, e.stY, std::abs(startPos - half), startPos};
        entry[1] = {e.midX, e.midY, std::abs(midPos - half), midPos};
        entry[2] = {e.enX, e.enY, std::abs(endPos - half), endPos};
        c = c + d;
    }
    return {table, static_cast<std::size_t>(count) * 3};
}

namespace {

// A run whose start and end points coincide becomes a full circle through the
// start and the points nearest a third and two thirds along the path. False,
// with `out` untouched, when the run holds no two such points.
bool ringCircle(Workspace& ws, std::span<const RunPoint> table, Element& out) {
    if (table.size() < 3) return false;
    const double length = table.back().pos;
    const RunPoint* q1 = nearestAt(table, length / 3, nullptr);
    if (!q1) return false;
    const RunPoint* q2 = nearestAt(table, 2 * length / 3, q1);
    if (!q2) return false;

    const RunPoint& start = table.front();
    const ThreePointArc circle = circleThroughThree(ws.primitives, start.x, start.y, q1->x, q1->y, q2->x, q2->y);

    ArcGeom full;
    full.cx = circle.cx;
    full.cy = circle.cy;
    full.ra = circle.ra;
    full.sa = 0;
    full.ea = 360;
    out = arcElement(ws, start.x, start.y, start.x, start.y, full);
    return true;
}

}  // namespace

Element arcOverRun(Workspace& ws, std::span<const RunPoint> table) {
    const RunPoint& start = table.front();
    const RunPoint& end = table.back();
    Element e;
    // Handing the three-point circle the start twice would keep a stale circle and force
    // retries that cannot help: a ring becomes a circle instead.
    if (samePoint(start.x, start.y, end.x, end.y) && ringCircle(ws, table, e)) return e;

    const RunPoint& middle = table[nearestToMiddle(table, 1, table.size() - 2)];
    const ThreePointArc circle =
        circleThroughThree(ws.primitives, start.x, start.y, middle.x, middle.y, end.x, end.y);

    ArcGeom arc;
    arc.cx = circle.cx;
    arc.cy = circle.cy;
    arc.ra = circle.ra;
    arc.bulge = circle.bulge;
    arc.sa = circle.sa * 180 / kPi;
    arc.ea = circle.ea * 180 / kPi;
    e = arcElement(ws, start.x, start.y, end.x, end.y, arc);
    // Measured on the radian angles the circle came with, not the degrees.
    e.arc.arcLen = circle.ra * 2 * kPi * (circle.ea - circle.sa) / kTwoPi;
    return e;
}

namespace {

// Appends a copy of segList[index].
void copyElement(Workspace& ws, std::int64_t index) {
    ws.mergedList[static_cast<std::size_t>(ws.mergedCount)] =
        copiedElement(ws, ws.segList[static_cast<std::size_t>(index)]);
    ++ws.mergedCount;
}

// Appends one arc that replaces segList[first .. last].
void buildMergedArc(Workspace& ws, std::int64_t first, std::int64_t last) {
    const Element* run = &ws.segList[static_cast<std::size_t>(first)];
    const auto table = runPointTable(ws, run, last - first + 1);
    Element& merged = ws.mergedList[static_cast<std::size_t>(ws.mergedCount)];
    merged = arcOverRun(ws, table);
    spanRun(merged, run, last - first + 1);
    ++ws.mergedCount;
}

}  // namespace

void mergeArcs(Workspace& ws) {
    const std::int64_t count = ws.segCount;
    const auto& seg = ws.segList;
    std::int64_t p = 0;
    while (p <= count - 1) {
        if (p == count - 1) {
            copyElement(ws, p);
            return;
        }
        const std::int64_t f = p;
        const Element& head = seg[static_cast<std::size_t>(f)];
        bool alone = true;
        for (std::int64_t i = f + 1; i <= count - 1; ++i) {
            if (head.kind != kArcKind) {
                copyElement(ws, f);
                p = i;
                break;
            }
            if (compatible(ws, seg[static_cast<std::size_t>(i)], head)) {
                alone = false;
                if (i == count - 1) {
                    buildMergedArc(ws, f, i);
                    return;
                }
                continue;
            }
            if (alone)
                copyElement(ws, f);
            else
                buildMergedArc(ws, f, i - 1);
            p = i;
            break;
        }
    }
}

void joinSeamArcs(Workspace& ws) {
    // A lone element would be joined with itself and vanish.
    if (ws.mergedCount < 2 || ws.polyFlags == 0) return;

    Element& a = ws.mergedList[0];
    const Element& z = ws.mergedList[static_cast<std::size_t>(ws.mergedCount - 1)];
    const bool close = z.arc.ra < a.arc.ra * (1 + ws.conditions.radiusTolerance) && z.arc.ra > a.arc.ra * (1 - ws.conditions.radiusTolerance) &&
                       pointDistance(a.arc.cx, a.arc.cy, z.arc.cx, z.arc.cy) < a.arc.ra * ws.conditions.radiusTolerance;
    if (!close) return;

    // The path runs along Z, then along A.
    const double zl = z.arc.arcLen;
    const double al = a.arc.arcLen;
    const double half = (al + zl) / 2;
    const RunPoint table[] = {
        {z.stX, z.stY, std::abs(0 - half), 0},
        {z.midX, z.midY, std::abs(zl / 2 - half), zl / 2},
        {z.enX, z.enY, std::abs(zl - half), zl},
        {a.stX, a.stY, std::abs(al - half), zl},
        {a.midX, a.midY, std::abs(al / 2 - half), zl + al / 2},
        {a.enX, a.enY, std::abs(0 - half), zl + al},
    };
    const std::int64_t firstSeg = z.firstSeg;
    const std::int64_t span = z.segSpan + a.segSpan;
    a = arcOverRun(ws, table);
    a.firstSeg = firstSeg;
    a.segSpan = span;
    --ws.mergedCount;
}

}  // namespace arkivo
