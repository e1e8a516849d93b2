#include "dxf/entity_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <optional>

#include "dxf/blocks.h"
#include "dxf/entity_walk.h"
#include "dxf/lwpolyline_points.h"
#include "dxf/path_polyline.h"
#include "model/number_text.h"
#include "dxf/vertex_reading.h"
#include "dxf/writer.h"
#include "model/plane.h"

namespace arkivo {

namespace {

// The converter keeps the vertex before at full precision, and counts the
// bulges, which choose the conversion's path.
class ConvertedMemory {
public:
    struct State {
        double lastX, lastY;
        std::int16_t bulgeCount;
    };
    explicit ConvertedMemory(PolylineReading& ws) : ws_(ws) {}
    State save() const { return {ws_.lastX, ws_.lastY, ws_.bulgeCount}; }
    void restore(const State& s) {
        ws_.lastX = s.lastX;
        ws_.lastY = s.lastY;
        ws_.bulgeCount = s.bulgeCount;
    }
    void start() { ws_.bulgeCount = 0; }
    bool sameX(double x) const { return x == ws_.lastX; }
    bool sameY(double y) const { return y == ws_.lastY; }
    void keepX(double x) { ws_.lastX = x; }
    void keepY(double y) { ws_.lastY = y; }
    void bulgeRead(Vertex& v, bool placed) {
        if (ws_.bulgeCount < std::numeric_limits<std::int16_t>::max()) ++ws_.bulgeCount;
        if (placed) v.bulge *= bulgeSign(ws_.placements);
    }

private:
    PolylineReading& ws_;
};

using ConvertedVertex = VertexReading<ConvertedMemory>;

VertexEnd readOneVertex(PolylineReading& ws, LineReader& in) {
    // The first vertex counted, not the first read: that may be a frame point.
    ConvertedVertex vertex(ws, ConvertedMemory(ws), ws.vertexCount == 0);
    return readVertexEntity(ws, in, vertex);
}

// The converter makes the polyline's shapes; they become its rows here.
void convertIfDrawable(Workspace& ws, const PolylineConverter& convert) {
    if (polylineDrawable(ws)) {
        ws.makeRoomFor(ws.vertexCount);
        ws.polylineOutput.clear();
        convert(ws);
        addOutputRows(ws);
    } else {
        ws.polylineLeftOut = true;
    }
}

// The end of a block's text ends its polyline, which is then left out; only
// the end of the drawing itself cuts the drawing.
void markCut(Workspace& ws) {
    if (ws.placements.empty()) ws.sourceCut = true;
}

// Reads group code and value pairs up to the next code 0 (or the end of the
// text), keeping the values of `codes` as numbers; the rest is passed over.
template <std::size_t N>
void readKeptCodes(LineReader& in, const int (&codes)[N], double (&values)[N], const OtherPair& other) {
    double code = 0;
    std::string_view value;
    while (nextCode(in, code)) {
        if (code == 0 || !in.next(value)) return;
        const auto kept = std::find(std::begin(codes), std::end(codes), code);
        if (kept != std::end(codes))
            values[kept - std::begin(codes)] = readNumber(value);
        else if (other)
            other(code, value);
    }
}

}  // namespace

bool polylineDrawable(const PolylineReading& ws) {
    if (!ws.polylineIsPath) return false;
    return ws.placements.empty() || !ws.polylineCurved || placementsUniform(ws.placements);
}

PolylineStart readPolylineStart(PolylineReading& ws, LineReader& in) {
    std::int16_t flags = 0;
    Extrusion extrusion;
    double code = 0;
    std::string_view value;
    PolylineStart start = PolylineStart::FileEnd;
    for (std::size_t pairStart = in.position(); nextCode(in, code) && in.next(value); pairStart = in.position()) {
        if (code == 70) {
            flags = readInt16(value);
        } else if (code >= 210 && code <= 230) {
            extrusion.take(code, readNumber(value));
        } else if (code == 0) {
            if (value == "VERTEX") {
                start = PolylineStart::Vertices;
                break;
            }
            // Reading on would swallow the entities up to the next
            // polyline's vertices.
            if (value == "SEQEND") {
                start = PolylineStart::NoVertices;
                break;
            }
            if (value == "ENDSEC") {
                in.skipToEnd();
                start = PolylineStart::SectionEnd;
                break;
            }
            in.backTo(pairStart);
            start = PolylineStart::OtherEntity;
            break;
        }
    }
    settlePolylineKind(ws, flags, extrusion);
    return start;
}

bool readPolyline(Workspace& ws, LineReader& in, const PolylineConverter& convert) {
    ws.clearVertices();
    ws.polyFlags = 0;
    ws.seqEndRead = false;

    const PolylineStart start = readPolylineStart(ws, in);
    if (start == PolylineStart::FileEnd) markCut(ws);
    bool finished = start == PolylineStart::NoVertices;

    if (start == PolylineStart::Vertices) {
        while (!ws.seqEndRead) {
            if (in.atEnd()) {
                markCut(ws);
                break;
            }
            const VertexEnd end = readOneVertex(ws, in);
            // An unfinished polyline is never converted. At the end of its
            // section the rest of the file goes with it; an entity that
            // starts in its place is read as it stands.
            if (end == VertexEnd::EndSec) {
                in.skipToEnd();
                break;
            }
            if (end == VertexEnd::OtherEntity) break;
        }
        finished = ws.seqEndRead;
        if (finished && convert) convertIfDrawable(ws, convert);
    }
    ws.endPolyline();
    return finished;
}

bool readLwPolyline(Workspace& ws, LineReader& in, const PolylineConverter& convert) {
    ws.clearVertices();
    ws.polyFlags = 0;
    ws.seqEndRead = false;

    bool any = false;
    const bool ended = readLwPoints<ConvertedVertex>(
        ws, in,
        [&](std::optional<ConvertedVertex>& p, bool first) { p.emplace(ws, ConvertedMemory(ws), first); },
        any);
    if (!ended) markCut(ws);
    // Without points it is a polyline without vertices, which is not converted.
    if (ended && any && convert) convertIfDrawable(ws, convert);
    ws.endPolyline();
    return ended;
}

std::optional<Shape> readLineValues(PolylineReading& ws, LineReader& in, const OtherPair& other) {
    static constexpr int codes[] = {10, 20, 11, 21};
    double v[4] = {};
    readKeptCodes(in, codes, v, other);
    if (!ws.placements.empty()) {
        placePoint(ws.placements, v[0], v[1]);
        placePoint(ws.placements, v[2], v[3]);
    }
    return Shape{Shape::Line, {v[0], v[1], v[2], v[3], 0}};
}

std::optional<Shape> readArcAsPlaced(PolylineReading& ws, LineReader& in, const OtherPair& other) {
    static constexpr int codes[] = {10, 20, 40, 50, 51, 210, 220, 230};
    double v[8] = {0, 0, 0, 0, 0, 0, 0, 1};
    readKeptCodes(in, codes, v, other);
    const Plane plane = Extrusion{v[5], v[6], v[7]}.plane();
    if (plane == Plane::Tilted) return std::nullopt;
    if (plane == Plane::Mirrored) mirrorArc(v[0], v[3], v[4]);
    if (!ws.placements.empty() && !placeArc(ws.placements, v[0], v[1], v[2], v[3], v[4]))
        return std::nullopt;
    return Shape{Shape::Arc, {v[0], v[1], v[2], v[3], v[4]}};
}

std::optional<Shape> readArcValues(PolylineReading& ws, LineReader& in, const OtherPair& other) {
    std::optional<Shape> arc = readArcAsPlaced(ws, in, other);
    if (!arc) return arc;
    // Placed angles come out in 0 to 360, so the turn leaves them alone.
    double* v = arc->values;
    if (v[3] < 0) v[3] += 360;
    if (v[4] < 0) v[4] += 360;
    return arc;
}

std::optional<Shape> readCircleValues(PolylineReading& ws, LineReader& in, const OtherPair& other) {
    static constexpr int codes[] = {10, 20, 40, 210, 220, 230};
    double v[6] = {0, 0, 0, 0, 0, 1};
    readKeptCodes(in, codes, v, other);
    const Plane plane = Extrusion{v[3], v[4], v[5]}.plane();
    if (plane == Plane::Tilted) return std::nullopt;
    if (plane == Plane::Mirrored) v[0] = negated(v[0]);
    if (!ws.placements.empty() && !placeCircle(ws.placements, v[0], v[1], v[2])) return std::nullopt;
    return Shape{Shape::Circle, {v[0], v[1], v[2], 0, 360}};
}

bool readCarriedEntity(Workspace& ws, LineReader& in, std::string_view line,
                       const LeftOutEntity& leftOut) {
    std::optional<Shape> shape;
    if (line == "LINE")
        shape = readLineValues(ws, in);
    else if (line == "ARC")
        shape = readArcValues(ws, in);
    else if (line == "CIRCLE")
        shape = readCircleValues(ws, in);
    else
        return false;
    if (shape)
        addShapeRow(ws, *shape);
    else if (leftOut)
        leftOut(line, !ws.placements.empty());
    return true;
}

namespace {

// Counts a polyline just read that is one of the drawing's: a path that its
// end finished. An unfinished one, or one left out, the output does not carry.
void countPolyline(Workspace& ws, bool finished, int& polylines, std::string_view name,
                   const LeftOutEntity& leftOut) {
    if (finished && ws.polylineIsPath) ++polylines;
    const bool leftOutHere = ws.polylineLeftOut || !finished;
    ws.polylineLeftOut = false;
    if (leftOutHere && leftOut) leftOut(name, !ws.placements.empty());
}

}  // namespace

int scanDrawing(Workspace& ws, LineReader& in, const PolylineConverter& convert,
                const LeftOutEntity& leftOut, const CurveConverter& curves) {
    ws.sourceCut = false;
    int polylines = 0;
    const EntityReader read = [&](std::string_view name, LineReader& from) -> std::optional<ReaderEnd> {
        // A mesh, or a polyline in a tilted plane, is no path to smooth.
        if (name == "POLYLINE") {
            countPolyline(ws, readPolyline(ws, from, convert), polylines, name, leftOut);
            return ReaderEnd::AtCode;
        }
        if (ws.lwpolylineToo && name == "LWPOLYLINE") {
            countPolyline(ws, readLwPolyline(ws, from, convert), polylines, name, leftOut);
            return ReaderEnd::AtName;
        }
        if (readCarriedEntity(ws, from, name, leftOut)) return ReaderEnd::AtName;
        if (ws.convertsCurves() && isCurveName(name)) {
            const CurveHandled curve = convertCurveEntity(ws, from, name, curves);
            if (curve.counts) ++polylines;
            addOutputRows(ws);
            if (curve.fault != CurveFault::None && leftOut) leftOut(name, !ws.placements.empty());
            return ReaderEnd::AtName;
        }
        if (leftOut) leftOut(name, !ws.placements.empty());
        return std::nullopt;
    };
    forEachDrawnEntity(ws, in, read, leftOut);
    return polylines;
}

}  // namespace arkivo
