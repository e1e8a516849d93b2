/*
 * Turns vertexList into mergedList, one element per segment: a straight line, or the arc
 * vertexBulgeArc gives when the segment's starting vertex has a bulge. When polyFlags is 1 and the
 * last vertex differs from the first, one closing segment back to the start is added.
 */
#include <cmath>

#include "smoothing/bulge_conversion.h"
#include "smoothing/bulge_geometry.h"
#include "smoothing/geometry.h"
#include "smoothing/run_arc.h"

namespace arkivo {

namespace {

Element segmentElement(Workspace& ws, const Vertex& from, const Vertex& to, std::int64_t index) {
    Element e;
    e.stX = from.x;
    e.stY = from.y;
    e.enX = to.x;
    e.enY = to.y;
    if (from.bulge != 0) {
        const BulgeArc arc = vertexBulgeArc(ws.primitives, from.x, from.y, to.x, to.y, from.bulge);
        // The arc element replaces every field, so the segment index and span are set only after
        // it.
        e = bulgeArcElement(arc, from.x, from.y, to.x, to.y, from.bulge);
    }
    e.firstSeg = index;
    e.segSpan = 1;
    return e;
}

}  // namespace

void convertBulgePolyline(Workspace& ws) {
    const std::int64_t n = ws.vertexCount;
    // Four vertices give segments 0 to 2.
    for (std::int64_t i = 0; i + 1 < n; ++i) {
        ws.mergedList[static_cast<std::size_t>(ws.mergedCount)] =
            segmentElement(ws, ws.vertexList[static_cast<std::size_t>(i)],
                           ws.vertexList[static_cast<std::size_t>(i + 1)], i);
        ++ws.mergedCount;
    }

    // Every vertex may have been dropped as a duplicate: nothing to close then.
    if (n < 1) return;
    const Vertex& first = ws.vertexList[0];
    const Vertex& last = ws.vertexList[static_cast<std::size_t>(n - 1)];
    if (ws.polyFlags == 1 && (last.x != first.x || last.y != first.y)) {
        ws.mergedList[static_cast<std::size_t>(ws.mergedCount)] =
            segmentElement(ws, last, first, n - 1);
        ++ws.mergedCount;
    }
}

}  // namespace arkivo
