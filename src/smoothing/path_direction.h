// Which way the path runs through each piece written for it. A shape keeps
// an arc counter-clockwise; a polyline of the pieces needs the path's own
// order and direction, which only the source it was fitted to tells.
#pragma once

#include <span>
#include <vector>

#include "model/shape.h"
#include "model/workspace.h"
#include "smoothing/trace.h"

namespace arkivo {

// Sets `reversed` on each piece the source path runs backwards through: a
// line whose end comes first, an arc or circle it winds round clockwise.
// `source` is the path the pieces' segment numbers count in.
void orientPieces(std::vector<OutputPiece>& pieces, std::span<const Trace> source);

// The same for the polyline just converted in `ws`, against its vertices.
void orientPolylineOutput(Workspace& ws);

}  // namespace arkivo
