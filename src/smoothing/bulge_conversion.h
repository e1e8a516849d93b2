// The bulge path: a polyline with bulges made one element per segment.
#pragma once

#include "model/workspace.h"

namespace arkivo {

// vertexList to mergedList, one element per segment.
void convertBulgePolyline(Workspace& ws);

}  // namespace arkivo
