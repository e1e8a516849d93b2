// The straight path's first pass: arcs estimated through the vertices.
#pragma once

#include "model/workspace.h"

namespace arkivo {

// vertexList to segList (and chordList).
void fitSegmentChain(Workspace& ws);

}  // namespace arkivo
