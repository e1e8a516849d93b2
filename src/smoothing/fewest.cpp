// The fewest-elements conversion: no stages, the polyline's own path fitted
// within the maximum deviation.
#include <cstddef>

#include "smoothing/fitter.h"
#include "smoothing/fewest.h"
#include "smoothing/trace.h"

namespace arkivo {

void fitWholePolyline(Workspace& ws) {
    ws.polylineOutput.clear();
    ws.guardReplaced = 0;
    ws.polylineRefits.clear();
    const std::int64_t n = ws.vertexCount;
    if (n < 2) return;
    const Vertex& first = ws.vertexList[0];
    const Vertex& last = ws.vertexList[static_cast<std::size_t>(n - 1)];
    const bool ring = first.x == last.x && first.y == last.y;
    const bool closing = ws.polyFlags == 1 && !ring;
    // The segments are counted as the straight path counts them, for the
    // pieces' places in the polyline.
    ws.segCount = n - 1 + (closing ? 1 : 0);
    const std::vector<Trace> path = sourceTraces(ws, 0, ws.segCount);
    const FitLimits limits{.deviation = ws.maxDeviation, .lineRadius = ws.conditions.lineRadius, .lookBack = true, .thorough = true};
    const bool closed = closing || (ring && n > 2);
    for (const FittedPiece& p : closed ? fitClosedPath(path, limits) : fitStretch(path, limits))
        ws.polylineOutput.push_back({p.shape, p.first, p.span});
}

}  // namespace arkivo
