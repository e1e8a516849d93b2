// The extents of both loaded drawings, and their shift that puts the
// lower-left corner at the origin.
#pragma once

#include "viewer/viewer_state.h"

namespace arkivo {

// The extents of rows 1 on (an arc by the sides of its circle it passes too)
// into extentW, extentH, originX and originY.
void computeExtents(ViewerState& vs);
// Every row moved by the origin.
void moveToOrigin(ViewerState& vs);

}  // namespace arkivo
