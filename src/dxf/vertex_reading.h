// One vertex being read, a VERTEX entity or a point of an LWPOLYLINE alike,
// for the converter and the viewer: the duplicate rule and the vertex limit.
#pragma once

#include <string_view>

#include "dxf/line_reader.h"
#include "dxf/number_text.h"
#include "model/messages.h"
#include "model/placement.h"
#include "model/workspace.h"
#include "platform/toolkit.h"

namespace arkivo {

// A group code line read as a number; false at the end of the text.
inline bool nextCode(LineReader& in, double& code) {
    std::string_view line;
    if (!in.next(line)) return false;
    code = readNumber(line);
    return true;
}

[[noreturn]] inline void vertexOverflow(Workspace& ws) {
    endProgramWith(ws.toolkit, messages::kVertexOverflow, messages::kVertexOverflowTitle);
}

// A vertex that repeats the one before in x and y is overwritten by the next
// one. The first vertex of a polyline always counts: comparing it with the
// vertex before would drop a polyline's start at the origin. A vertex of a
// placed block is compared where it lands, so its x and y wait for each
// other.
//
// `Memory` keeps the vertex before (sameX/keepX, sameY/keepY), which the
// converter and the viewer hold at different precisions, and takes each
// bulge once it is read (bulgeRead).
template <typename Memory>
class VertexReading {
public:
    VertexReading(Workspace& ws, Memory memory, bool first)
        : ws_(ws), memory_(memory), first_(first), placed_(!ws.placements.empty()) {
        if (ws.vertexCount < 0 || ws.vertexCount > kMaxVertices) vertexOverflow(ws);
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

    void finish() {
        if (placed_) {
            placePoint(ws_.placements, vertex_->x, vertex_->y);
            if (xRead_) compareX();
            if (yRead_ && yAfterX_)
                compareY();
            else if (yRead_)
                memory_.keepY(vertex_->y);
        }
        if (duplicate_ != 2) ++ws_.vertexCount;
        if (ws_.vertexCount > kMaxVertices) vertexOverflow(ws_);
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

    Workspace& ws_;
    Memory memory_;
    bool first_;
    bool placed_;
    Vertex* vertex_;
    int duplicate_ = 0;  // 1: x as before, 2: x and y as before
    bool xRead_ = false;
    bool yRead_ = false;
    bool yAfterX_ = false;
};

enum class VertexEnd { NextVertex, SeqEnd, EndSec, EndOfFile };

// The pairs of one VERTEX entity up to the code 0 line after it, which it
// consumes. A SEQEND sets seqEndSeen. At the end of the section the vertex
// is left unfinished: its polyline is cut.
template <typename Vertex>
VertexEnd readVertexEntity(Workspace& ws, LineReader& in, Vertex& vertex) {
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

}  // namespace arkivo
