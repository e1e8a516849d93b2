// Last stage of a polyline: consecutive elements are grouped by their summed
// arc length against the convergence target, each group of two or more
// becomes one arc through three points, and every result becomes one row.
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

#include "dxf/writer.h"
#include "smoothing/geometry.h"
#include "smoothing/pipeline.h"
#include "smoothing/run_arc.h"

namespace arkivo {

namespace {

// The radius as the single-precision threshold sees it; radii beyond the
// float range count as infinitely large rather than overflowing the cast.
float asSingle(double value) {
    if (value > FLT_MAX) return std::numeric_limits<float>::infinity();
    if (value < -FLT_MAX) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// Additions of lengths the repeated passes may make before they are skipped.
constexpr double kPassAdditionBudget = 1e7;

void copyEachFrom(Workspace& ws, int from) {
    for (int k = from; k < ws.mergedCount; ++k) copyToFinal(ws, static_cast<std::int16_t>(k));
}

}  // namespace

void copyToFinal(Workspace& ws, std::int16_t index) {
    ws.finalList[static_cast<std::size_t>(ws.finalCount)] =
        copiedElement(ws, ws.mergedList[static_cast<std::size_t>(index)]);
    ws.finalCount = static_cast<std::int16_t>(ws.finalCount + 1);
}

void mergeRunToFinal(Workspace& ws, std::int16_t first, std::int16_t pastLast) {
    const auto table = runPointTable(ws, &ws.mergedList[static_cast<std::size_t>(first)], pastLast - first);
    Element t = arcOverRun(ws, table);
    // The direction only shows when the arc is written as a line.
    if (!(ws.threePointArc.bulge > 0)) {
        std::swap(t.stX, t.enX);
        std::swap(t.stY, t.enY);
    }
    ws.finalList[static_cast<std::size_t>(ws.finalCount)] = t;
    ws.finalCount = static_cast<std::int16_t>(ws.finalCount + 1);
}

void groupByLength(Workspace& ws) {
    const int count = ws.mergedCount;
    const double target = static_cast<double>(ws.conditions.lim);
    int p = 0;
    double s = 0;
    for (;;) {
        if (p > count - 1) return;
        if (p == count - 1) {
            copyToFinal(ws, static_cast<std::int16_t>(p));
            return;
        }
        const int r = p;
        int n = 0;
        const double before = s;
        bool closed = false;
        for (int i = p + 1; i <= count; ++i) {
            s = s + ws.mergedList[static_cast<std::size_t>(i - 1)].arc.arcLen;
            n = n + 1;
            if (s > target) {
                if (n == 1)
                    copyToFinal(ws, static_cast<std::int16_t>(p));
                else
                    mergeRunToFinal(ws, static_cast<std::int16_t>(r), static_cast<std::int16_t>(i));
                p = i;
                s = 0;
                closed = true;
                break;
            }
        }
        if (closed) continue;

        // The next pass goes over the same elements and adds their lengths
        // again. When that cannot raise the sum (a tail of lines, or lengths
        // below its precision) it would never end: each is copied on its own.
        const double gain = s - before;
        if (!(gain > 0)) {
            copyEachFrom(ws, p);
            return;
        }
        // Lengths that are tiny against lim would take billions of passes;
        // beyond a budget the passes that cannot reach lim are skipped at once.
        const double passesLeft = (target - s) / gain;
        if (passesLeft * (count - p) > kPassAdditionBudget)
            s = s + std::floor(passesLeft - 1) * gain;
    }
}

void writeFinalList(Workspace& ws) {
    for (int i = 0; i < ws.finalCount; ++i) {
        const Element& e = ws.finalList[static_cast<std::size_t>(i)];
        if (e.kind == kLineKind)
            addLineRow(ws, e.stX, e.stY, e.enX, e.enY);
        else if (ws.conditions.line <= asSingle(e.arc.ra))
            addLineRow(ws, e.stX, e.stY, e.enX, e.enY);
        else
            addArcRow(ws, e.arc.cx, e.arc.cy, e.arc.ra, e.arc.sa, e.arc.ea);
    }
}

void outputPolyline(Workspace& ws) {
    groupByLength(ws);
    writeFinalList(ws);
}

}  // namespace arkivo
