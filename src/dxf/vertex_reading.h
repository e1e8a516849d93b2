// One vertex being read, a VERTEX entity or a point of an LWPOLYLINE alike,
// for the converter and the viewer: the duplicate rule, spline frame points
// and mirrored planes.
#pragma once

#include <string_view>

#include "dxf/line_reader.h"
#include "model/number_text.h"
#include "model/placement.h"
#include "model/plane.h"
#include "model/workspace.h"

namespace arkivo {

// A group code line read as a number; false at the end of the text.
inline bool nextCode(LineReader& in, double& code) {
    std::string_view line;
    if (!in.next(line)) return false;
    code = readNumber(line);
    return true;
}

// A vertex that repeats the one before in x and y is overwritten by the next
// one; its bulge goes to the vertex it repeats. The first vertex of a
// polyline always counts: comparing it with the vertex before would drop a
// polyline's start at the origin. A vertex of a
// placed block is compared where it lands, so its x and y wait for each
// other.
//
// A spline-fit polyline's frame control points (VERTEX group 70 bit 16) lie
// off its curve: such a vertex is passed over as if it were not there, the
// memory of the vertex before included. A polyline seen from below has its
// x and bulges flipped before a block reference places them.
//
// `Memory` keeps the vertex before (sameX/keepX, sameY/keepY), which the
// converter and the viewer hold at different precisions, takes each bulge
// once it is read (bulgeRead), and saves and restores what it keeps
// (save/restore) and starts each vertex (start).
template <typename Memory>
class VertexReading {
public:
    VertexReading(PolylineReading& ws, Memory memory, bool first)
        : ws_(ws),
          memory_(memory),
          saved_(memory_.save()),
          curvedBefore_(ws.polylineCurved),
          first_(first),
          placed_(!ws.placements.empty()) {
        memory_.start();
        ws.checkCount(ws.vertexCount + 1);
        grownTo(ws.vertexList, ws.vertexCount + 1);
        vertex_ = &ws.vertexList[static_cast<std::size_t>(ws.vertexCount)];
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
        vertex_->bulge = readNumber(value);
        if (vertex_->bulge != 0) ws_.polylineCurved = true;
        memory_.bulgeRead(*vertex_, placed_);
    }

    void flags(std::string_view value) { frame_ = (readInt16(value) & 16) != 0; }

    void finish() {
        if (frame_) {
            memory_.restore(saved_);
            ws_.polylineCurved = curvedBefore_;
            return;
        }
        if (ws_.polylineMirrored) {
            vertex_->x = negated(vertex_->x);
            vertex_->bulge = negated(vertex_->bulge);
        }
        if (placed_) {
            placePoint(ws_.placements, vertex_->x, vertex_->y);
            if (xRead_) compareX();
            if (yRead_ && yAfterX_)
                compareY();
            else if (yRead_)
                memory_.keepY(vertex_->y);
        }
        if (duplicate_ != 2) {
            ++ws_.vertexCount;
            return;
        }
        // The segment between the two copies has no length: the bulge that
        // shapes the path on is the one of the copy read last.
        ws_.vertexList[static_cast<std::size_t>(ws_.vertexCount - 1)].bulge = vertex_->bulge;
    }

private:
    void compareX() {
        if (!first_ && memory_.sameX(vertex_->x)) duplicate_ = 1;
        memory_.keepX(vertex_->x);
    }
    void compareY() {
        if (duplicate_ == 1 && memory_.sameY(vertex_->y)) duplicate_ = 2;
        memory_.keepY(vertex_->y);
    }

    PolylineReading& ws_;
    Memory memory_;
    typename Memory::State saved_;
    bool curvedBefore_;
    bool first_;
    bool placed_;
    Vertex* vertex_;
    int duplicate_ = 0;  // 1: x as before, 2: x and y as before
    bool xRead_ = false;
    bool yRead_ = false;
    bool yAfterX_ = false;
    bool frame_ = false;
};

// What a polyline's group 70 and extrusion make of it: closed or not (bit 1
// alone), a path in the drawing plane or not (a mesh, a tilted plane), seen
// from below or not.
inline void settlePolylineKind(PolylineReading& ws, std::int16_t flags, const Extrusion& extrusion) {
    constexpr std::int16_t kClosed = 1, k3d = 8, kPolygonMesh = 16, kPolyfaceMesh = 64;
    ws.polyFlags = flags & kClosed;
    // A 3D polyline's vertices are world points whatever its extrusion says.
    const Plane plane = (flags & k3d) != 0 ? Plane::Drawing : extrusion.plane();
    const bool mesh = (flags & (kPolygonMesh | kPolyfaceMesh)) != 0;
    ws.polylineIsPath = !mesh && plane != Plane::Tilted;
    ws.polylineMirrored = plane == Plane::Mirrored;
}

// OtherEntity: another entity starts where the next vertex or the SEQEND
// should; the reader is left at its code line.
enum class VertexEnd { NextVertex, SeqEnd, EndSec, OtherEntity, EndOfFile };

// The pairs of one VERTEX entity up to the code 0 line after it, which it
// consumes. A SEQEND sets seqEndRead. At the end of the section, or where
// another entity starts, the vertex is left unfinished: its polyline is cut.
template <typename Vertex>
VertexEnd readVertexEntity(PolylineReading& ws, LineReader& in, Vertex& vertex) {
    VertexEnd end = VertexEnd::EndOfFile;
    double code = 0;
    std::string_view value;
    for (std::size_t pairStart = in.position(); nextCode(in, code) && in.next(value); pairStart = in.position()) {
        if (code == 10) {
            vertex.x(value);
        } else if (code == 20) {
            vertex.y(value);
        } else if (code == 42) {
            vertex.bulge(value);
        } else if (code == 70) {
            vertex.flags(value);
        } else if (code == 0) {
            if (value == "VERTEX") {
                end = VertexEnd::NextVertex;
                break;
            }
            if (value == "SEQEND") {
                ws.seqEndRead = true;
                end = VertexEnd::SeqEnd;
                break;
            }
            if (value == "ENDSEC") return VertexEnd::EndSec;
            in.backTo(pairStart);
            return VertexEnd::OtherEntity;
        }
    }
    vertex.finish();
    return end;
}

}  // namespace arkivo
