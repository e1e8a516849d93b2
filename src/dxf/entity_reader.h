// Readers of the entities a drawing is scanned for: POLYLINE with its
// vertices, and the LINE, ARC and CIRCLE entities that are carried over.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "dxf/blocks.h"
#include "dxf/line_reader.h"
#include "model/shape.h"
#include "model/workspace.h"

namespace arkivo {

// Turns the polyline in vertexList into the shapes of ws.polylineOutput (the
// smoothing), which the reader then writes as its rows.
using PolylineConverter = std::function<void(Workspace&)>;

// Called just after a "POLYLINE" line; reads to the SEQEND, converts, resets.
// A polyline cut short is unfinished: it is not converted, and is none of the
// drawing's polylines. Cut by "ENDSEC" or the end of the file it takes the
// rest of the file with it; cut by the start of another entity it ends there,
// and the reader is left at that entity's code line. One without vertices
// ends at its SEQEND. True when it was finished.
bool readPolyline(Workspace& ws, LineReader& in, const PolylineConverter& convert);

// How a polyline's own group pairs (after its "POLYLINE" line) end.
enum class PolylineStart {
    Vertices,     // at its first VERTEX: the vertices follow
    NoVertices,   // at its SEQEND: a polyline without vertices ends there
    SectionEnd,   // at an ENDSEC: the rest of the file has been passed over
    OtherEntity,  // where another entity starts: left at its code line
    FileEnd,      // the file ended first
};

// Whether the polyline just read can be drawn: a path in the drawing plane (no
// mesh, not tilted) whose block placement, if any, makes no ellipse of an arc.
bool polylineDrawable(const PolylineReading& ws);

// Reads those pairs, setting polyFlags from group 70. Shared by every reader
// of polylines, so that they agree on where a polyline starts and ends.
PolylineStart readPolylineStart(PolylineReading& ws, LineReader& in);

// Called just after an "LWPOLYLINE" name line, when lwpolylineToo is set: reads
// its points into vertexList as the VERTEX entities of a POLYLINE with the same
// flags would be read, converts, resets. Returns after the code 0 line that
// ends it; true when there was one (the file did not end first).
bool readLwPolyline(Workspace& ws, LineReader& in, const PolylineConverter& convert);

// A group pair of a LINE, ARC or CIRCLE that its reader passes over, for a
// caller that keeps more of the entity (the viewer: layer, linetype, colour).
using OtherPair = std::function<void(double code, std::string_view value)>;

// Called just after the entity name: the LINE, ARC or CIRCLE as its reader
// reads it, before it becomes a row; nullopt when its block reference leaves
// it out (a circle or arc that a non-uniform scale makes an ellipse) or its
// plane is tilted.
std::optional<Shape> readLineValues(PolylineReading& ws, LineReader& in, const OtherPair& other = {});
std::optional<Shape> readArcValues(PolylineReading& ws, LineReader& in, const OtherPair& other = {});
std::optional<Shape> readCircleValues(PolylineReading& ws, LineReader& in, const OtherPair& other = {});
// The ARC with its angles as mirrored and placed, not yet brought into 0 to
// 360 as readArcValues brings them.
std::optional<Shape> readArcAsPlaced(PolylineReading& ws, LineReader& in, const OtherPair& other = {});


// Hands `line` to the matching LINE, ARC or CIRCLE reader, whose entity
// becomes one row of outLines, or goes to `leftOut` when its block reference
// leaves it out; false when the line names none of them.
bool readCarriedEntity(Workspace& ws, LineReader& in, std::string_view line,
                       const LeftOutEntity& leftOut = {});

// One pass over a whole drawing as the conversion run makes it: every
// POLYLINE of the ENTITIES section goes to readPolyline, every LINE, ARC and
// CIRCLE to its reader, any other entity to `leftOut`. Returns the number of
// polylines met.
int scanDrawing(Workspace& ws, LineReader& in, const PolylineConverter& convert,
                const LeftOutEntity& leftOut = {});

}  // namespace arkivo
