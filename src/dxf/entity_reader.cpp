#include "dxf/entity_reader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>

#include "dxf/blocks.h"
#include "dxf/entity_walk.h"
#include "dxf/lwpolyline_points.h"
#include "dxf/number_text.h"
#include "dxf/writer.h"
#include "model/messages.h"
#include "platform/toolkit.h"

namespace arkivo {

namespace {

enum class VertexEnd { NextVertex, SeqEnd, EndSec, EndOfFile };

// A group code line read as a number; false at the end of the text.
bool nextCode(LineReader& in, double& code) {
    std::string_view line;
    if (!in.next(line)) return false;
    code = readNumber(line);
    return true;
}

[[noreturn]] void vertexOverflow(Workspace& ws) {
    endProgramWith(ws.toolkit, messages::kVertexOverflow, messages::kVertexOverflowTitle);
}

// One vertex being read, a VERTEX entity or a point of an LWPOLYLINE alike:
// the duplicate rule, the bulge count and the vertex limit. The first vertex
// of a polyline always counts: comparing it with the vertex before would drop
// a polyline's start at the origin. A vertex of a placed block is compared
// where it lands, so its x and y wait for each other.
class VertexInProgress {
public:
    VertexInProgress(Workspace& ws, bool first)
        : ws_(ws), first_(first), placed_(!ws.placements.empty()) {
        if (ws.vertexCount < 0 || ws.vertexCount > kMaxVertices) vertexOverflow(ws);
        vertex_ = &ws.vertexList[static_cast<std::size_t>(ws.vertexCount)];
        ws.bulgeCount = 0;
        vertex_->bulge = 0;
        if (placed_) vertex_->x = vertex_->y = 0;
    }

    void x(std::string_view value) {
        vertex_->x = readNumber(value);
        if (placed_) {
            xRead_ = true;
            return;
        }
        compareX();
    }
    void y(std::string_view value) {
        vertex_->y = readNumber(value);
        if (placed_) {
            yRead_ = true;
            yAfterX_ = xRead_;
            return;
        }
        compareY();
    }
    void bulge(std::string_view value) {
        if (ws_.bulgeCount < std::numeric_limits<std::int16_t>::max()) ++ws_.bulgeCount;
        vertex_->bulge = readNumber(value);
        if (vertex_->bulge != 0) ws_.polylineCurved = true;
        if (placed_) vertex_->bulge *= bulgeSign(ws_.placements);
    }

    // A duplicate of the vertex before is overwritten by the next one.
    void finish() {
        if (placed_) {
            placePoint(ws_.placements, vertex_->x, vertex_->y);
            if (xRead_) compareX();
            if (yRead_ && yAfterX_) compareY();
            else if (yRead_) ws_.lastY = vertex_->y;
        }
        if (duplicate_ != 2) ++ws_.vertexCount;
        if (ws_.vertexCount > kMaxVertices) vertexOverflow(ws_);
    }

private:
    void compareX() {
        if (!first_ && vertex_->x == ws_.lastX) duplicate_ = 1;
        ws_.lastX = vertex_->x;
    }
    void compareY() {
        if (duplicate_ == 1 && vertex_->y == ws_.lastY) duplicate_ = 2;
        ws_.lastY = vertex_->y;
    }

    Workspace& ws_;
    bool first_;
    bool placed_;
    Vertex* vertex_;
    int duplicate_ = 0;  // 1: x as before, 2: x and y as before
    bool xRead_ = false;
    bool yRead_ = false;
    bool yAfterX_ = false;
};

VertexEnd readOneVertex(Workspace& ws, LineReader& in, bool first) {
    VertexInProgress vertex(ws, first);
    VertexEnd end = VertexEnd::EndOfFile;
    double code = 0;
    std::string_view value;
    while (nextCode(in, code) && in.next(value)) {
        if (code == 10) {
            vertex.x(value);
        } else if (code == 20) {
            vertex.y(value);
        } else if (code == 42) {
            vertex.bulge(value);
        } else if (code == 0) {
            if (value == "VERTEX") {
                end = VertexEnd::NextVertex;
                break;
            }
            if (value == "SEQEND") {
                ws.seqEndSeen = 1;
                end = VertexEnd::SeqEnd;
                break;
            }
            if (value == "ENDSEC") return VertexEnd::EndSec;
        }
    }

    vertex.finish();
    return end;
}

bool isZero(double d) { return std::bit_cast<std::uint64_t>(d) == 0; }

bool isClear(const Vertex& v) { return isZero(v.x) && isZero(v.y) && isZero(v.bulge); }

bool isClear(const Element& e) {
    const ArcGeom& a = e.arc;
    return e.kind == 0 && isZero(e.stX) && isZero(e.stY) && isZero(e.midX) && isZero(e.midY) &&
           isZero(e.enX) && isZero(e.enY) && isZero(a.cx) && isZero(a.cy) && isZero(a.sa) &&
           isZero(a.ea) && isZero(a.ra) && isZero(a.bulge) && isZero(a.arcLen) && e.firstSeg == 0 &&
           e.segSpan == 0;
}

// How far a table must be cleared to look fully cleared: at least to `bound`,
// and on over any entries written beyond it (a stage that shrank its count,
// or the viewer's loader, which fills vertexList too).
template <typename Table>
int writtenExtent(const Table& table, int bound) {
    const int size = static_cast<int>(table.size());
    int n = std::clamp(bound, 0, size);
    while (n < size && !isClear(table[static_cast<std::size_t>(n)])) ++n;
    return n;
}

int countBound(const Workspace& ws) {
    const int most = std::max({static_cast<int>(ws.vertexCount), static_cast<int>(ws.segCount),
                               static_cast<int>(ws.mergedCount), static_cast<int>(ws.finalCount)});
    return most + 2;
}

void clearVertices(Workspace& ws) {
    ws.clearVertexList(writtenExtent(ws.vertexList, countBound(ws)));
    ws.polylineCurved = false;
}

// A placed polyline is drawn unless a non-uniform scale would make an ellipse
// of one of its arcs, which the output cannot hold.
bool placedDrawable(const Workspace& ws) {
    return ws.placements.empty() || !ws.polylineCurved || placementsUniform(ws.placements);
}

void convertIfDrawable(Workspace& ws, const PolylineConverter& convert) {
    if (placedDrawable(ws))
        convert(ws);
    else
        ws.polylineLeftOut = true;
}

// The end of a block's text ends its polyline, which is then left out; only
// the end of the drawing itself cuts the drawing.
void markCut(Workspace& ws) {
    if (ws.placements.empty()) ws.sourceCut = true;
}

// Every polyline, converted or not, leaves the state as the program started with.
void resetPolylineState(Workspace& ws) {
    const int bound = countBound(ws);
    ws.clearVertexList(writtenExtent(ws.vertexList, bound));
    ws.clearMergedList(writtenExtent(ws.mergedList, bound));
    ws.clearFinalList(writtenExtent(ws.finalList, bound));
    ws.vertexCount = 0;
    ws.segCount = 0;
    ws.mergedCount = 0;
    ws.finalCount = 0;
    ws.polyFlags = 0;
    ws.seqEndSeen = 0;
    ws.lastX = 0;
    ws.lastY = 0;
    ws.polylineCurved = false;
}

// Reads group code and value pairs up to the next code 0 (or the end of the
// text), keeping the values of `codes` as numbers; the rest is passed over.
template <std::size_t N>
void readKeptCodes(LineReader& in, const int (&codes)[N], double (&values)[N]) {
    double code = 0;
    std::string_view value;
    while (nextCode(in, code)) {
        if (code == 0 || !in.next(value)) return;
        for (std::size_t i = 0; i < N; ++i) {
            if (code == codes[i]) {
                values[i] = readNumber(value);
                break;
            }
        }
    }
}

}  // namespace

PolylineStart readPolylineStart(Workspace& ws, LineReader& in) {
    double code = 0;
    std::string_view value;
    while (nextCode(in, code) && in.next(value)) {
        if (code == 70) {
            ws.polyFlags = readInt16(value);
        } else if (code == 0) {
            if (value == "VERTEX") return PolylineStart::Vertices;
            // Reading on would swallow the entities up to the next
            // polyline's vertices.
            if (value == "SEQEND") return PolylineStart::NoVertices;
            if (value == "ENDSEC") {
                in.skipToEnd();
                return PolylineStart::SectionEnd;
            }
        }
    }
    return PolylineStart::FileEnd;
}

void readPolyline(Workspace& ws, LineReader& in, const PolylineConverter& convert) {
    clearVertices(ws);
    ws.polyFlags = 0;
    ws.seqEndSeen = 0;

    const PolylineStart start = readPolylineStart(ws, in);
    if (start == PolylineStart::FileEnd) markCut(ws);
    const bool hasVertices = start == PolylineStart::Vertices;

    if (hasVertices) {
        bool first = true;
        while (ws.seqEndSeen == 0) {
            if (in.atEnd()) {
                markCut(ws);
                break;
            }
            const VertexEnd end = readOneVertex(ws, in, first);
            first = false;
            // An unfinished polyline is never converted; its section is over,
            // and the rest of the file goes with it.
            if (end == VertexEnd::EndSec) {
                in.skipToEnd();
                break;
            }
        }
        if (ws.seqEndSeen == 1 && convert) convertIfDrawable(ws, convert);
    }
    resetPolylineState(ws);
}

void readLwPolyline(Workspace& ws, LineReader& in, const PolylineConverter& convert) {
    clearVertices(ws);
    ws.polyFlags = 0;
    ws.seqEndSeen = 0;

    bool any = false;
    const bool ended = readLwPoints<VertexInProgress>(
        ws, in, [&](std::optional<VertexInProgress>& p, bool first) { p.emplace(ws, first); }, any);
    if (!ended) markCut(ws);
    // Without points it is a polyline without vertices, which is not converted.
    if (ended && any && convert) convertIfDrawable(ws, convert);
    resetPolylineState(ws);
}

std::optional<Shape> readLineValues(Workspace& ws, LineReader& in) {
    static constexpr int codes[] = {10, 20, 11, 21};
    double v[4] = {};
    readKeptCodes(in, codes, v);
    if (!ws.placements.empty()) {
        placePoint(ws.placements, v[0], v[1]);
        placePoint(ws.placements, v[2], v[3]);
    }
    return Shape{Shape::Line, {v[0], v[1], v[2], v[3], 0}};
}

std::optional<Shape> readArcValues(Workspace& ws, LineReader& in) {
    static constexpr int codes[] = {10, 20, 40, 50, 51};
    Shape e{Shape::Arc, {}};
    double(&v)[5] = e.values;
    readKeptCodes(in, codes, v);
    // Placed angles come out in 0 to 360, so the turn below leaves them alone.
    if (!ws.placements.empty() && !placeArc(ws.placements, v[0], v[1], v[2], v[3], v[4]))
        return std::nullopt;
    if (v[3] < 0) v[3] += 360;
    if (v[4] < 0) v[4] += 360;
    return e;
}

std::optional<Shape> readCircleValues(Workspace& ws, LineReader& in) {
    static constexpr int codes[] = {10, 20, 40};
    double v[3] = {};
    readKeptCodes(in, codes, v);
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
        leftOut(line, true);
    return true;
}

namespace {

void noteLeftOutPolyline(Workspace& ws, std::string_view name, const LeftOutEntity& leftOut) {
    if (!ws.polylineLeftOut) return;
    ws.polylineLeftOut = false;
    if (leftOut) leftOut(name, true);
}

}  // namespace

int scanDrawing(Workspace& ws, LineReader& in, const PolylineConverter& convert,
                const LeftOutEntity& leftOut) {
    ws.sourceCut = false;
    int polylines = 0;
    forEachDrawnEntity(ws, in, [&](std::string_view name, LineReader& from) -> std::optional<ReaderEnd> {
        if (name == "POLYLINE") {
            ++polylines;
            readPolyline(ws, from, convert);
            noteLeftOutPolyline(ws, name, leftOut);
            return ReaderEnd::AtCode;
        }
        if (ws.lwpolylineToo && name == "LWPOLYLINE") {
            ++polylines;
            readLwPolyline(ws, from, convert);
            noteLeftOutPolyline(ws, name, leftOut);
            return ReaderEnd::AtName;
        }
        if (readCarriedEntity(ws, from, name, leftOut)) return ReaderEnd::AtName;
        if (leftOut) leftOut(name, !ws.placements.empty());
        return std::nullopt;
    });
    return polylines;
}

}  // namespace arkivo
