// Inside the smoothing stages: building elements, and the arc through three
// points of a run of elements that both the merging and the grouping make.
#pragma once

#include <span>

#include "model/workspace.h"

namespace arkivo {

// Length of an arc between degree angles, as every stage measures it.
double arcLengthDeg(double ra, double sa, double ea);

// A line element as the segment fitting makes it, its mid point halfway.
Element lineElement(double sx, double sy, double ex, double ey);

// An arc element from S to E on `arc`, with its arc length from the degree
// angles and its mid point halfway along the arc.
Element arcElement(Workspace& ws, double sx, double sy, double ex, double ey, const ArcGeom& arc);

// The arc element of a bulge segment from S to E on its arc `b`.
Element bulgeArcElement(const BulgeArc& b, double sx, double sy, double ex, double ey, double bulge);

// A copy of an element with its arc length and mid point computed afresh from
// its arc (a line, whose arc fields are 0, gets length 0 and mid point 0, 0).
Element copiedElement(Workspace& ws, const Element& source);

// Gives `merged` the source segments of `count` elements from `run` on.
void spanRun(Element& merged, const Element* run, std::int64_t count);

// The three points of a run laid end to end: start, mid and end of each
// element, in ws.runPoints (RunPoint, model/workspace.h).
std::span<const RunPoint> runPointTable(Workspace& ws, const Element* run, std::int64_t count);

// The arc through the start of the run, the table entry nearest the middle of
// the path and the end of the run (end points in run order), or the full
// circle when the run closes on itself.
Element arcOverRun(Workspace& ws, std::span<const RunPoint> table);

}  // namespace arkivo
