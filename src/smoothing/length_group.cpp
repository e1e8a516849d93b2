// Last stage of a polyline: consecutive elements are grouped by their summed
// arc length against the convergence target, each group of two or more
// becomes one arc through three points, and every result becomes one shape.
#include <cmath>
#include <cstddef>
#include <limits>
#include <span>
#include <utility>

#include "model/single.h"
#include "smoothing/deviation.h"
#include "smoothing/fitter.h"
#include "smoothing/geometry.h"
#include "smoothing/length_group.h"
#include "smoothing/run_arc.h"
#include "smoothing/trace.h"
#include "smoothing/two_way.h"

namespace arkivo {

namespace {

// Additions of lengths the repeated passes may make before they are skipped.
constexpr double kPassAdditionBudget = 1e7;

void copyEachFrom(Workspace& ws, std::int64_t from) {
    for (std::int64_t k = from; k < ws.mergedCount; ++k) copyToFinal(ws, k);
}

}  // namespace

void copyToFinal(Workspace& ws, std::int64_t index) {
    ws.finalList[static_cast<std::size_t>(ws.finalCount)] =
        copiedElement(ws, ws.mergedList[static_cast<std::size_t>(index)]);
    ++ws.finalCount;
}

void mergeRunToFinal(Workspace& ws, std::int64_t first, std::int64_t pastLast) {
    const Element* run = &ws.mergedList[static_cast<std::size_t>(first)];
    const auto table = runPointTable(ws, run, pastLast - first);
    Element t = arcOverRun(ws, table);
    spanRun(t, run, pastLast - first);
    // The direction only shows when the arc is written as a line.
    if (!(ws.primitives.lastCircle.bulge > 0)) {
        std::swap(t.stX, t.enX);
        std::swap(t.stY, t.enY);
    }
    ws.finalList[static_cast<std::size_t>(ws.finalCount)] = t;
    ++ws.finalCount;
}

void groupByLength(Workspace& ws) {
    const std::int64_t count = ws.mergedCount;
    const double target = static_cast<double>(ws.conditions.groupLength);
    std::int64_t p = 0;
    double s = 0;
    for (;;) {
        if (p > count - 1) return;
        if (p == count - 1) {
            copyToFinal(ws, p);
            return;
        }
        const std::int64_t r = p;
        std::int64_t n = 0;
        const double before = s;
        bool closed = false;
        for (std::int64_t i = p + 1; i <= count; ++i) {
            s = s + ws.mergedList[static_cast<std::size_t>(i - 1)].arc.arcLen;
            n = n + 1;
            if (s > target) {
                if (n == 1)
                    copyToFinal(ws, p);
                else
                    mergeRunToFinal(ws, r, i);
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

namespace {

// The element as its row writes it: a line, or an arc too large for one, as
// a LINE from its start to its end; a whole turn as a CIRCLE.
Shape writtenShape(const Workspace& ws, const Element& e) {
    if (e.kind == kLineKind || ws.conditions.lineRadius <= toSingle(e.arc.ra))
        return {Shape::Line, {e.stX, e.stY, e.enX, e.enY, 0}};
    const ArcGeom& a = e.arc;
    const bool fullTurn = (a.sa == 0 && a.ea == 360) || (a.sa == 360 && a.ea == 0);
    return {fullTurn ? Shape::Circle : Shape::Arc, {a.cx, a.cy, a.ra, a.sa, a.ea}};
}

void writePiece(Workspace& ws, const Shape& shape, std::int64_t firstSeg, std::int64_t segSpan) {
    ws.polylineOutput.push_back({shape, firstSeg, segSpan});
}

// A stretch whose element strays: fitted again within the limit, each new
// piece standing for its own part of the stretch.
void refitStretch(Workspace& ws, const Element& e, const Shape& was, std::span<const Trace> stretch) {
    const std::int64_t total = convertedSegmentCount(ws);
    RefitNote note{e.firstSeg, e.segSpan, was.kind};
    for (const FittedPiece& p : fitStretch(stretch, {ws.maxDeviation, ws.conditions.lineRadius})) {
        writePiece(ws, p.shape, (e.firstSeg + p.first) % total, p.span);
        ++(p.shape.kind == Shape::Line ? note.lines : note.arcs);
    }
    ws.polylineRefits.push_back(note);
    ++ws.guardReplaced;
}

}  // namespace

void shapeFinalList(Workspace& ws) {
    ws.polylineOutput.clear();
    ws.guardReplaced = 0;
    ws.polylineRefits.clear();
    const double guard = ws.maxDeviation;
    for (std::int64_t i = 0; i < ws.finalCount; ++i) {
        const Element& e = ws.finalList[static_cast<std::size_t>(i)];
        const Shape shape = writtenShape(ws, e);
        if (guard > 0 && e.segSpan > 0) {
            const std::vector<Trace> stretch = sourceTraces(ws, e.firstSeg, e.segSpan);
            if (!withinBothWays(stretch, shape, guard)) {
                refitStretch(ws, e, shape, stretch);
                continue;
            }
        }
        writePiece(ws, shape, e.firstSeg, e.segSpan);
    }
}

void shapePolyline(Workspace& ws) {
    groupByLength(ws);
    shapeFinalList(ws);
}

}  // namespace arkivo
