/*
 * Writes a converted path back into the drawing's text as one polyline, in one of two ways.
 * rewrittenPolyline walks the old entity's pairs and copies them, swapping in the path's vertices.
 * For an LWPOLYLINE the new rows go where the old rows were; for a POLYLINE the header is
 * rewritten and new VERTEX entities are appended. appendNewPolyline instead builds a fresh entity
 * from the facts alone. Every entity written takes the next handle from the shared counter, so the
 * counts from inPlaceHandles and newPolylineHandles must match the takes done here.
 */
#include "dxf/kept_path.h"

#include <string>

#include "dxf/drawing_survey.h"
#include "dxf/pair_walk.h"
#include "model/number_text.h"
#include "model/plane.h"

namespace arkivo {

namespace {

// Curve fit (2), spline fit (4), 3D (8) and the mesh bits: the new vertices
// are a plain path. Closed (1) and linetype generation (128) stay.
constexpr std::int16_t kKeptFlags = 1 | 128;

// Returns the current handle and moves the counter past it; an empty counter stays empty, and the
// entity is written without a group 5.
std::optional<std::uint64_t> take(std::optional<std::uint64_t>& handle) {
    std::optional<std::uint64_t> h = handle;
    if (handle) ++*handle;
    return h;
}

// Seen from below, a polyline's own x runs against the world's, and so do its turns.
PathVertex inPlane(const PathVertex& v, const PolylineFacts& f) {
    // For example, the vertex (3, 2) with bulge 0.5 is written as (-3, 2) with bulge -0.5.
    if (f.extrusion.plane() != Plane::Mirrored) return v;
    return {negated(v.x), v.y, negated(v.bulge)};
}

void vertexPlace(std::string& out, const PathVertex& v) {
    appendPair(out, 10, formatCoord(v.x));
    appendPair(out, 20, formatCoord(v.y));
}

void widthAndBulge(std::string& out, const PathVertex& v, double width) {
    // The same width is written as start and end; zero and a zero bulge are left out.
    if (width != 0) {
        appendPair(out, 40, generalText(width));
        appendPair(out, 41, generalText(width));
    }
    if (v.bulge != 0) appendPair(out, 42, bulgeText(v.bulge));
}

// One VERTEX of a 2D POLYLINE, owned by `owner`, from its "  0" line on.
void appendVertex(std::string& out, const PathVertex& v, const PolylineFacts& f, std::optional<std::uint64_t>& handle,
                  const EntityForm& form, std::string_view owner, double width) {
    out += "  0\r\nVERTEX\r\n";
    appendEntityPart(out, f, take(handle), form, owner);
    if (form.subclassMarkers) {
        appendPair(out, 100, "AcDbVertex");
        appendPair(out, 100, "AcDb2dVertex");
    }
    vertexPlace(out, v);
    // Each vertex stands at the polyline's elevation, so a 3D polyline becomes flat at one height.
    appendPair(out, 30, formatCoord(f.elevation));
    widthAndBulge(out, v, width);
}

// A pair copied with its code line as it was written.
void copyPair(std::string& out, std::string_view text, const Pair& p) {
    // The slice from the pair's start to its value includes the code line's own padding and line
    // end; the end is stripped and CRLF added, so " 10" keeps its alignment.
    std::string_view code = text.substr(p.start, p.valueStart - p.start);
    while (!code.empty() && (code.back() == '\n' || code.back() == '\r')) code.remove_suffix(1);
    out += code;
    out += "\r\n";
    out += p.value;
    out += "\r\n";
}

// The POLYLINE's own pairs, as a plain 2D polyline's at its height.
void rewriteHeader(std::string& out, std::string_view text, std::size_t from, std::size_t to, const PolylineFacts& f) {
    const bool was3d = (f.flags & 8) != 0;
    PairWalk walk(text, from, to);
    Pair p;
    while (walk.next(p)) {
        if (p.code == 70) {
            // Only bits 1 and 128 survive, e.g. a closed 3D polyline's 9 becomes 1.
            appendPair(out, 70, std::to_string(f.flags & kKeptFlags));
        } else if (p.code == 100 && p.value == "AcDb3dPolyline") {
            appendPair(out, 100, "AcDb2dPolyline");
        } else if (p.code == 30 && was3d) {
            appendPair(out, 30, formatCoord(f.elevation));
        } else {
            copyPair(out, text, p);
        }
    }
}

bool hasCode(std::string_view text, std::size_t from, std::size_t to, int code) {
    PairWalk walk(text, from, to);
    Pair p;
    while (walk.next(p))
        if (p.code == code) return true;
    return false;
}

// The LWPOLYLINE's pairs with the path's rows where its first row stood.
void rewriteLwRows(std::string& out, std::string_view text, std::size_t from, const PathPolyline& path,
                   const PolylineFacts& f) {
    // Rows without widths of their own take the constant width.
    const double width = hasCode(text, from, f.end, 43) ? 0 : f.constantWidth;
    PairWalk walk(text, from, f.end);
    Pair p;
    bool rowsWritten = false;
    while (walk.next(p)) {
        const int c = static_cast<int>(p.code);
        if (c == 90) {
            // The vertex count follows the path, not the old rows.
            appendPair(out, 90, std::to_string(path.vertices.size()));
        } else if (c == 10 || c == 20 || c == 40 || c == 41 || c == 42 || c == 91) {
            // Every old row pair is dropped; at the first 10 all the path's rows are written once,
            // in its place.
            if (c != 10 || rowsWritten) continue;
            rowsWritten = true;
            for (const PathVertex& v : path.vertices) {
                const PathVertex w = inPlane(v, f);
                vertexPlace(out, w);
                widthAndBulge(out, w, width);
            }
        } else {
            copyPair(out, text, p);
        }
    }
}

}  // namespace

std::size_t inPlaceHandles(const PathPolyline& path, const PolylineFacts& facts) {
    return facts.lw ? 0 : path.vertices.size();
}

std::string rewrittenPolyline(std::string_view text, std::size_t nameStart, const PathPolyline& path,
                              const PolylineFacts& f, std::optional<std::uint64_t>& handle, const EntityForm& form) {
    std::string out;
    // The name line is a value line alone: read it as one.
    LineReader nameLine = LineReader::borrowing(text.substr(nameStart));
    std::string_view n;
    nameLine.next(n);
    out += n;
    out += "\r\n";
    // afterName is the offset in `text` of the first pair after the name line.
    const std::size_t afterName = nameStart + nameLine.position();
    if (f.lw) {
        rewriteLwRows(out, text, afterName, path, f);
        return out;
    }
    rewriteHeader(out, text, afterName, f.firstVertex, f);
    // Vertices name their owner only where subclass markers are written.
    const std::string owner = form.subclassMarkers ? f.handle : std::string();
    for (const PathVertex& v : path.vertices) appendVertex(out, inPlane(v, f), f, handle, form, owner, f.constantWidth);
    return out;
}

std::size_t newPolylineHandles(const PathPolyline& path, const EntityForm& form) {
    // One for an LWPOLYLINE; for a POLYLINE, the entity, each VERTEX and the SEQEND, e.g. 5
    // vertices take 7.
    return form.subclassMarkers ? 1 : path.vertices.size() + 2;
}

void appendNewPolyline(std::string& out, const PathPolyline& path, const PolylineFacts& f,
                       std::optional<std::uint64_t>& handle, const EntityForm& form) {
    const std::string closed = path.closed ? "1" : "0";
    if (form.subclassMarkers) {
        out += "LWPOLYLINE\r\n";
        appendEntityPart(out, f, take(handle), form, f.owner);
        appendPair(out, 100, "AcDbPolyline");
        appendPair(out, 90, std::to_string(path.vertices.size()));
        appendPair(out, 70, closed);
        if (f.elevation != 0) appendPair(out, 38, formatCoord(f.elevation));
        for (const PathVertex& v : path.vertices) {
            vertexPlace(out, v);
            widthAndBulge(out, v, 0);
        }
        return;
    }
    out += "POLYLINE\r\n";
    appendEntityPart(out, f, take(handle), form, f.owner);
    // Group 66 set to 1 announces the VERTEX entities that follow; the polyline's own point is
    // zero, and its vertices carry the positions.
    appendPair(out, 66, "1");
    appendPair(out, 10, "0.000000");
    appendPair(out, 20, "0.000000");
    appendPair(out, 30, formatCoord(f.elevation));
    appendPair(out, 70, closed);
    // New vertices carry no owner and no width.
    for (const PathVertex& v : path.vertices) appendVertex(out, v, f, handle, form, {}, 0);
    // The SEQEND takes the last handle and names no owner.
    out += "  0\r\nSEQEND\r\n";
    appendEntityPart(out, f, take(handle), form, {});
}

}  // namespace arkivo
