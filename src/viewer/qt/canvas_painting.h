// Painting the retained drawing list with QPainter: only the operations that
// may touch the clip rectangle, each with the primitive the canvas asked for.
#pragma once

#include <QRect>

#include <vector>

#include "viewer/drawing_list.h"

class QPainter;

namespace arkivo {

// `painter` maps canvas pixels; `clip` is the part of the canvas wanted, in
// canvas pixels. The painter's pen is left set.
void paintDrawOps(QPainter& painter, const std::vector<DrawOp>& ops, const QRect& clip);

// The same picture of the list within `parts` of `clip` only: every
// operation is shaped as for the whole of `clip`, so the pixels in the parts
// are those the whole would have there. Only the operations the list's index
// offers for the parts are looked at.
void paintDrawOps(QPainter& painter, DrawingList& list, const QRect& clip, const std::vector<QRect>& parts);

}  // namespace arkivo
