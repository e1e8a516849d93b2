// Small drawings written out as text, each line ended by CR LF.
#pragma once

#include <charconv>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace arkivo::test {

// Lines, each ended by CR LF.
inline std::string crlf(std::initializer_list<std::string_view> lines) {
    std::string out;
    for (std::string_view l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

// The shortest text that reads back as the same double.
inline std::string num(double v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

inline std::string lineEntity(const std::string& x1, const std::string& y1, const std::string& x2,
                              const std::string& y2) {
    return crlf({"  0", "LINE", "  8", "0", " 10", x1, " 20", y1, " 11", x2, " 21", y2});
}

inline std::string arcEntity(const std::string& cx, const std::string& cy, const std::string& r,
                             const std::string& startDeg, const std::string& endDeg) {
    return crlf({"  0", "ARC", "  8", "0", " 10", cx, " 20", cy, " 40", r, " 50", startDeg, " 51", endDeg});
}

inline std::string circleEntity(const std::string& cx, const std::string& cy, const std::string& r) {
    return crlf({"  0", "CIRCLE", "  8", "0", " 10", cx, " 20", cy, " 40", r});
}

// One vertex as a drawing program writes it; an empty bulge writes no group 42.
struct VertexText {
    std::string x, y, bulge;
    VertexText(std::string vx, std::string vy, std::string b = {})
        : x(std::move(vx)), y(std::move(vy)), bulge(std::move(b)) {}
    VertexText(double vx, double vy) : x(num(vx)), y(num(vy)) {}
    VertexText(double vx, double vy, double b) : x(num(vx)), y(num(vy)), bulge(num(b)) {}
};

inline std::string vertexEntities(const std::vector<VertexText>& points) {
    std::string out;
    for (const VertexText& p : points) {
        out += crlf({"  0", "VERTEX", "  8", "0", " 10", p.x, " 20", p.y, " 30", "0.0"});
        if (!p.bulge.empty()) out += crlf({" 42", p.bulge});
    }
    return out;
}

inline std::string polylineEntity(const std::vector<VertexText>& points,
                                  const std::string& flags = "0") {
    return crlf({"  0", "POLYLINE", "  8", "0", " 66", "1", " 70", flags}) + vertexEntities(points) +
           crlf({"  0", "SEQEND", "  8", "0"});
}

// The same outline as the lightweight entity of newer drawings, with the
// groups those programs write around the points.
inline std::string lwpolylineEntity(const std::vector<VertexText>& points,
                                    const std::string& flags = "0") {
    std::string out = crlf({"  0", "LWPOLYLINE", "  5", "2A", "100", "AcDbEntity", "  8", "0", "100",
                            "AcDbPolyline", " 90", std::to_string(points.size()), " 70", flags, " 43", "0.0"});
    for (const VertexText& p : points) {
        out += crlf({" 10", p.x, " 20", p.y});
        if (!p.bulge.empty()) out += crlf({" 42", p.bulge});
    }
    return out;
}

// The entities in an ENTITIES section, then the end of the file.
inline std::string drawing(const std::string& entities) {
    return crlf({"  0", "SECTION", "  2", "ENTITIES"}) + entities + crlf({"  0", "ENDSEC", "  0", "EOF"});
}

// A BLOCK with its base point, its entities and its ENDBLK.
inline std::string blockDefinition(const std::string& name, const std::string& baseX,
                                   const std::string& baseY, const std::string& entities) {
    return crlf({"  0", "BLOCK", "  8", "0", "  2", name, " 70", "0", " 10", baseX, " 20", baseY, " 30", "0.0"}) +
           entities + crlf({"  0", "ENDBLK", "  8", "0"});
}

// A block reference; `groups` are further code and value lines (scales 41/42,
// rotation 50, columns and rows 70/71 with spacings 44/45).
inline std::string insertEntity(const std::string& name, const std::string& x, const std::string& y,
                                const std::vector<std::string_view>& groups = {}) {
    std::string out = crlf({"  0", "INSERT", "  8", "0", "  2", name, " 10", x, " 20", y, " 30", "0.0"});
    for (std::string_view g : groups) {
        out += g;
        out += "\r\n";
    }
    return out;
}

// A BLOCKS section with `blocks`, then an ENTITIES section with `entities`.
inline std::string drawingWithBlocks(const std::string& blocks, const std::string& entities) {
    return crlf({"  0", "SECTION", "  2", "BLOCKS"}) + blocks + crlf({"  0", "ENDSEC"}) +
           crlf({"  0", "SECTION", "  2", "ENTITIES"}) + entities + crlf({"  0", "ENDSEC", "  0", "EOF"});
}

// A gentle curve of five vertices: converts without any coincident points.
inline std::string curve() {
    return polylineEntity({{"10", "1"}, {"20", "3"}, {"30", "6"}, {"40", "10"}, {"50", "15"}});
}

// Runs straight back to the vertex it came from, so every conversion of it
// meets two equal points in a three-point circle.
inline std::string retrace() { return polylineEntity({{"1", "1"}, {"10", "1"}, {"1", "1"}}); }

inline std::string manyLines(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += lineEntity(std::to_string(i), "0", std::to_string(i), "5");
    return out;
}

}  // namespace arkivo::test
