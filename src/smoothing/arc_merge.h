// The straight path's second pass: neighbouring arcs of one circle merged.
#pragma once

#include "model/workspace.h"

namespace arkivo {

// segList to mergedList, then the seam join of a closed polyline.
void mergeArcs(Workspace& ws);
void joinSeamArcs(Workspace& ws);

}  // namespace arkivo
