// Where both paths end: the merged elements grouped by length and made the
// polyline's shapes.
#pragma once

#include <cstdint>

#include "model/workspace.h"

namespace arkivo {

// mergedList to finalList to the shapes.
void shapePolyline(Workspace& ws);
void groupByLength(Workspace& ws);
void copyToFinal(Workspace& ws, std::int64_t index);
void mergeRunToFinal(Workspace& ws, std::int64_t first, std::int64_t pastLast);
void shapeFinalList(Workspace& ws);

}  // namespace arkivo
