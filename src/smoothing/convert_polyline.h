// The stages that turn the vertices of one polyline into the shapes that
// replace it (ws.polylineOutput).
#pragma once

#include "model/workspace.h"

namespace arkivo {

// Chooses the path by bulgeCount and runs it: the polyline's shapes. With
// the fewest-elements choice and a maximum deviation, the fit instead.
void convertPolyline(Workspace& ws);

}  // namespace arkivo
