// A converted path as one polyline: its vertices are the ends of its
// elements in the path's order and direction, each arc a bulge. Whatever
// made the path (a polyline, a curve, a chain of entities) hands it over as
// ordered pieces, each marked when the path runs it backwards.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "model/shape.h"
#include "model/workspace.h"

namespace arkivo {

struct PathVertex {
    double x = 0;
    double y = 0;
    double bulge = 0;  // tan(sweep / 4), negative where the path turns clockwise
};

struct PathPolyline {
    std::vector<PathVertex> vertices;
    bool closed = false;
};

// Whether the polyline is written closed: where the path comes back to its
// start (Returns), as the source says whatever the ends (Flagged), or never.
enum class PathClosing { Returns, Flagged, Open };

// The polyline of `pieces`. A circle is two half-circle bulges, closed.
// Closed, the last element runs back to the first vertex; open, the path's
// end is a vertex of its own.
PathPolyline pathPolyline(std::span<const OutputPiece> pieces, PathClosing closing);

// A bulge as a plain decimal, to 12 decimals at most and 6 at least.
std::string bulgeText(double bulge);

// The documented output's row for the path: a POLYLINE on "BASELAYER", its
// VERTEX entities and its SEQEND, as one row of outLines.
void addPathRow(Workspace& ws, const PathPolyline& path);

// The rows of the path just converted (ws.polylineOutput): one polyline
// with ws.asPolylines, else a row for each piece.
void addOutputRows(Workspace& ws);

}  // namespace arkivo
