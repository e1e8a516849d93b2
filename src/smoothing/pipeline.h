// The stages that turn the vertices of one polyline into output rows.
#pragma once

#include <cstdint>
#include <vector>

#include "model/workspace.h"

namespace arkivo {

// Bulge path: vertexList to mergedList, one element per segment.
void convertBulgePolyline(Workspace& ws);

// Straight path, first pass: vertexList to segList (and chordList).
void fitSegmentChain(Workspace& ws);

// Straight path, second pass: segList to mergedList, then the seam join.
void mergeArcs(Workspace& ws);
void joinSeamArcs(Workspace& ws);

// A copy of an element with its arc length and mid point computed afresh from
// its arc (a line, whose arc fields are 0, gets length 0 and mid point 0, 0).
Element copiedElement(Workspace& ws, const Element& source);

// The two steps of mergeArcs: append a copy of segList[index], or one arc that
// replaces segList[first .. last].
void copyElement(Workspace& ws, std::int16_t index);
void buildMergedArc(Workspace& ws, std::int16_t first, std::int16_t last);

// One entry of the point table of a merge: a point of the run, its distance
// value for choosing the middle point, and its position along the path.
struct RunPoint {
    double x = 0;
    double y = 0;
    double dist = 0;
    double pos = 0;
};

// The three points of a run laid end to end: start, mid and end of each element.
std::vector<RunPoint> runPointTable(const Element* run, int count);

// The arc through the start of the run, the table entry nearest the middle of
// the path and the end of the run (kind 1, end points in run order), or the
// full circle when the run closes on itself.
Element arcOverRun(Workspace& ws, const std::vector<RunPoint>& table);

// A run whose start and end points coincide becomes a full circle through the
// start and the points nearest a third and two thirds along the path. False,
// with `out` untouched, when the run holds no two such points.
bool ringCircle(Workspace& ws, const std::vector<RunPoint>& table, Element& out);

// Both paths end here: mergedList to finalList to outLines.
void outputPolyline(Workspace& ws);
void groupByLength(Workspace& ws);
void copyToFinal(Workspace& ws, std::int16_t index);
void mergeRunToFinal(Workspace& ws, std::int16_t first, std::int16_t pastLast);
void writeFinalList(Workspace& ws);

// Chooses the path by bulgeCount and runs it.
void convertPolyline(Workspace& ws);

}  // namespace arkivo
