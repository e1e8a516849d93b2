// The stages that turn the vertices of one polyline into the shapes that
// replace it (ws.polylineOutput).
#pragma once

#include <cstdint>

#include "model/workspace.h"

namespace arkivo {

// Bulge path: vertexList to mergedList, one element per segment.
void convertBulgePolyline(Workspace& ws);

// Straight path, first pass: vertexList to segList (and chordList).
void fitSegmentChain(Workspace& ws);

// Straight path, second pass: segList to mergedList, then the seam join.
void mergeArcs(Workspace& ws);
void joinSeamArcs(Workspace& ws);

// Both paths end here: mergedList to finalList to the shapes.
void shapePolyline(Workspace& ws);
void groupByLength(Workspace& ws);
void copyToFinal(Workspace& ws, std::int64_t index);
void mergeRunToFinal(Workspace& ws, std::int64_t first, std::int64_t pastLast);
void shapeFinalList(Workspace& ws);

// Every segment of the polyline fitted with the fewest lines and arcs
// within the maximum deviation; a closed one may become one circle.
void fitWholePolyline(Workspace& ws);

// Chooses the path by bulgeCount and runs it: the polyline's shapes. With
// the fewest-elements choice and a maximum deviation, the fit instead.
void convertPolyline(Workspace& ws);

}  // namespace arkivo
