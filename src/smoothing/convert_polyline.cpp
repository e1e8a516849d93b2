// A whole polyline, once its SEQEND has been read: the bulge path when its
// last vertex carried a bulge, else the straight path. Both end in its shapes.
#include "smoothing/arc_merge.h"
#include "smoothing/bulge_conversion.h"
#include "smoothing/convert_polyline.h"
#include "smoothing/fewest.h"
#include "smoothing/length_group.h"
#include "smoothing/segment_fit.h"

namespace arkivo {

void convertPolyline(Workspace& ws) {
    ws.startPolyline(ws.vertexCount);
    if (ws.fewest && ws.maxDeviation > 0) {
        fitWholePolyline(ws);
        return;
    }
    if (ws.bulgeCount != 0) {
        convertBulgePolyline(ws);
        shapePolyline(ws);
        return;
    }
    fitSegmentChain(ws);
    mergeArcs(ws);
    joinSeamArcs(ws);
    shapePolyline(ws);
}

}  // namespace arkivo
