// The output drawing: header, entity rows and trailer, and the entity writers
// of the corrected drawing. Every line ends with CR LF.
#pragma once

#include <string>

#include "model/shape.h"
#include "model/workspace.h"

namespace arkivo {

// Row builders: one row more in outLines (DrawingTooLarge past tableLimit).
void addLineRow(Workspace& ws, double sx, double sy, double ex, double ey);
void addArcRow(Workspace& ws, double cx, double cy, double radius, double startDeg,
               double endDeg);
void addShapeRow(Workspace& ws, const Shape& shape);

// The file as text, so that a caller can write it in one piece.
void appendHeader(std::string& out);
void appendEntityRows(std::string& out, const Workspace& ws);
void appendTrailer(std::string& out);

// Header, every row of outLines, trailer: the whole converted drawing.
std::string outputDrawing(const Workspace& ws);

// Entities of the corrected drawing (layer "1", numbers through formatCoordFix).
void putLineEntity(std::string& out, double sx, double sy, double ex, double ey);
void putCircleEntity(std::string& out, double cx, double cy, double radius);
void putArcEntity(std::string& out, double cx, double cy, double radius, double startRad,
                  double endRad);

}  // namespace arkivo
