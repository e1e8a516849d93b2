// The stages that turn the vertices of one polyline into output rows.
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

// Both paths end here: mergedList to finalList to outLines.
void outputPolyline(Workspace& ws);
void groupByLength(Workspace& ws);
void copyToFinal(Workspace& ws, std::int64_t index);
void mergeRunToFinal(Workspace& ws, std::int64_t first, std::int64_t pastLast);
void writeFinalList(Workspace& ws);

// Chooses the path by bulgeCount and runs it.
void convertPolyline(Workspace& ws);

}  // namespace arkivo
