// The fewest-elements mode's fit of a whole polyline.
#pragma once

#include "model/workspace.h"

namespace arkivo {

// Every segment of the polyline fitted with the fewest lines and arcs
// within the maximum deviation; a closed one may become one circle.
void fitWholePolyline(Workspace& ws);

}  // namespace arkivo
