/*
 * Builds benchmark drawings as ASCII DXF text in memory, with CR LF line ends: an ENTITIES section
 * of POLYLINE entities, plus LINE entities in scaled. Each public generator opens the section with
 * begin, adds shapes until the running vertex count reaches its target, and closes with end. The
 * add functions compute points and pass them to putPolyline. putPolyline writes them in the plain
 * or R14 vertex form set by the drawing's style and updates the vertex and polyline counts.
 * gridOrigin places each shape by its index.
 */
#include "drawings.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

namespace arkivo::bench {

namespace {

constexpr double kTurn = 6.283185307179586;
// A target of 1,000,000 therefore takes 334 circles and stops at 1,002,000 vertices.
constexpr int kPolylineVertices = 3000;

struct Point {
    double x, y, bulge;
};

void put(std::string& out, std::string_view line) {
    out += line;
    out += "\r\n";
}

// Coordinates as many CAD programs write them, fixed with 6 decimals; bulges
// in full, since 6 decimals would flatten the small ones.
void putCoord(std::string& out, double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    out.append(buf, r.ptr);
    out += "\r\n";
}

// The shortest text that reads back to the same double.
void putExact(std::string& out, double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
    out += "\r\n";
}

void putHandle(std::string& out, long handle) {
    char buf[32];
    // Base 16 in lower case with no prefix: 0x10a is written as 10a.
    const auto r = std::to_chars(buf, buf + sizeof buf, handle, 16);
    out.append(buf, r.ptr);
    out += "\r\n";
}

enum class CoordText { Fixed6, Exact };

void putPolyline(Drawing& d, const std::vector<Point>& points, int flags, bool bulges,
                 CoordText coords = CoordText::Fixed6) {
    auto putValue = [&](double v) {
        if (coords == CoordText::Exact)
            putExact(d.text, v);
        else
            putCoord(d.text, v);
    };
    std::string& out = d.text;
    const bool r14 = d.style == VertexStyle::R14;
    // Group 66 set to 1 says that vertices follow, and 70 carries the flags, where 1 marks a
    // closed polyline.
    for (std::string_view line : {"  0", "POLYLINE", "  8", "0", " 66", "1", " 10", "0.0", " 20",
                                  "0.0", " 30", "0.0", " 70"})
        put(out, line);
    put(out, std::to_string(flags));
    for (const Point& p : points) {
        if (r14) {
            put(out, "  0");
            put(out, "VERTEX");
            put(out, "  5");
            // The handle is 0x100 plus the vertex's index in the whole drawing, so R14 handles
            // never repeat within it. Both branches count the vertex.
            putHandle(out, 0x100 + d.vertices++);
            for (std::string_view line : {"100", "AcDbEntity", "  8", "0", "100", "AcDbVertex", "100",
                                          "AcDb2dVertex", " 10"})
                put(out, line);
        } else {
            for (std::string_view line : {"  0", "VERTEX", "  8", "0", " 10"}) put(out, line);
            ++d.vertices;
        }
        putValue(p.x);
        put(out, " 20");
        putValue(p.y);
        put(out, " 30");
        put(out, "0.0");
        if (bulges) {
            put(out, " 42");
            putExact(out, p.bulge);
        }
    }
    for (std::string_view line : {"  0", "SEQEND", "  8", "0"}) put(out, line);
    ++d.polylines;
}

void begin(Drawing& d) {
    for (std::string_view line : {"  0", "SECTION", "  2", "ENTITIES"}) put(d.text, line);
}

void end(Drawing& d) {
    for (std::string_view line : {"  0", "ENDSEC", "  0", "EOF"}) put(d.text, line);
}

// Positions on a grid, so that no two polylines share a vertex.
void gridOrigin(int index, double& x, double& y) {
    // Forty columns 700 apart, starting at 1000: index 41 gets (1700, 1700).
    x = 1000.0 + 700.0 * (index % 40);
    y = 1000.0 + 700.0 * (index / 40);
}

void addCircle(Drawing& d, int index) {
    double cx, cy;
    gridOrigin(index, cx, cy);
    // Radii run from 60 to 305, below half the 700 spacing. The angles stop one step short of a
    // full turn, and the closed flag joins the ends.
    const double r = 60 + 5 * (index % 50);
    std::vector<Point> points;
    for (int k = 0; k < kPolylineVertices; ++k) {
        const double a = kTurn * k / kPolylineVertices;
        points.push_back({cx + r * std::cos(a), cy + r * std::sin(a), 0});
    }
    putPolyline(d, points, 1, false);
}

void addSpiral(Drawing& d, int index) {
    double cx, cy;
    gridOrigin(index, cx, cy);
    const double r0 = 80 + 2 * (index % 20);
    std::vector<Point> points;
    for (int k = 0; k < kPolylineVertices; ++k) {
        // t runs from 0 to 1 inclusive: one and a half turns while the radius doubles, reaching at
        // most 236 when r0 is 118.
        const double t = static_cast<double>(k) / (kPolylineVertices - 1);
        const double a = 1.5 * kTurn * t;
        const double r = r0 * (1 + t);
        points.push_back({cx + r * std::cos(a), cy + r * std::sin(a), 0});
    }
    putPolyline(d, points, 0, false);
}

// A wave walked in chords of 0.005 whose heading swings by up to 60 degrees;
// every vertex's bulge is the arc that turns the heading to the next chord's.
// Every 500th chord starts a straight stretch of 20.
void addBulgeWave(Drawing& d, int index) {
    double x, y;
    gridOrigin(index, x, y);
    const double chord = 0.005;
    const double swing = kTurn / 6;
    auto heading = [&](int k) { return swing * std::sin(kTurn * k / 1000.0 + index); };
    std::vector<Point> points;
    for (int k = 0; k < kPolylineVertices; ++k) {
        const bool straight = k % 500 < 20 || k == kPolylineVertices - 1;
        const double turn = heading(k + 1) - heading(k);
        // A bulge is the tangent of a quarter of the arc's turning angle. An arc's chord points
        // halfway between its start and end headings, hence h. The last vertex is straight because
        // no segment follows it.
        const double bulge = straight ? 0 : std::tan(turn / 4);
        points.push_back({x, y, bulge});
        const double h = straight ? heading(k) : heading(k) + turn / 2;
        x += chord * std::cos(h);
        y += chord * std::sin(h);
    }
    putPolyline(d, points, 0, true);
}

void addZigzag(Drawing& d, int vertices, int index) {
    double x, y;
    gridOrigin(index, x, y);
    std::vector<Point> points;
    // Steps of 0.5 across alternate between 0 and 0.4 up, so every inner vertex is a corner.
    for (int k = 0; k < vertices; ++k) points.push_back({x + 0.5 * k, y + 0.4 * (k % 2), 0});
    putPolyline(d, points, 0, false);
}

// An ellipse of half-axes near 210 and 175, sampled at even steps of its angle parameter.
void addOutline(Drawing& d, int vertices, int index) {
    double cx, cy;
    gridOrigin(index, cx, cy);
    // a is 208 to 212 and b is 174 to 176.
    const double a = 208 + (index % 5), b = 174 + (index % 3);
    std::vector<Point> points;
    for (int k = 0; k < vertices; ++k) {
        const double t = kTurn * k / vertices;
        points.push_back({cx + a * std::cos(t), cy + b * std::sin(t), 0});
    }
    putPolyline(d, points, 1, false, CoordText::Exact);
}

// A closed outline whose radius swings by 6 % twelve times round.
void addWavyOutline(Drawing& d, int vertices) {
    std::vector<Point> points;
    for (int k = 0; k < vertices; ++k) {
        const double t = kTurn * k / vertices;
        // A radius of 4700 to 5300 about (-6000, -6000) reaches at most -700, clear of the grid
        // shapes, which all lie at 695 or more.
        const double r = 5000 + 300 * std::sin(12 * t);
        points.push_back({-6000 + r * std::cos(t), -6000 + r * std::sin(t), 0});
    }
    putPolyline(d, points, 1, false);
}

void addLine(Drawing& d, int index) {
    double x, y;
    gridOrigin(index, x, y);
    for (std::string_view line : {"  0", "LINE", "  8", "0", " 10"}) put(d.text, line);
    putCoord(d.text, x - 300);
    put(d.text, " 20");
    // The start's y rises by 0.01 per index, up to 9.99, and repeats every 1000 lines.
    putCoord(d.text, y - 300 + 0.01 * (index % 1000));
    put(d.text, " 11");
    putCoord(d.text, x + 300);
    put(d.text, " 21");
    putCoord(d.text, y - 300);
}

}  // namespace

Drawing scaled(long minVertices, int longVertices) {
    Drawing d;
    begin(d);
    addWavyOutline(d, longVertices);
    long lines = 0;
    // i starts at 1, so the cycle opens with a spiral, then a bulge wave, then a circle.
    for (int i = 1; d.vertices < minVertices; ++i) {
        switch (i % 3) {
            case 0: addCircle(d, i); break;
            case 1: addSpiral(d, i); break;
            default: addBulgeWave(d, i); break;
        }
        // Tops the lines up to one per 100 vertices written so far: at 12,000 vertices there are
        // 120.
        for (; lines < d.vertices / 100; ++lines) addLine(d, static_cast<int>(lines));
    }
    end(d);
    return d;
}

Drawing outlines(int count, int vertices) {
    Drawing d;
    begin(d);
    for (int i = 0; i < count; ++i) addOutline(d, vertices, i);
    end(d);
    return d;
}

Drawing circles(long minVertices) {
    Drawing d;
    begin(d);
    for (int i = 0; d.vertices < minVertices; ++i) addCircle(d, i);
    end(d);
    return d;
}

Drawing spirals(long minVertices) {
    Drawing d;
    begin(d);
    for (int i = 0; d.vertices < minVertices; ++i) addSpiral(d, i);
    end(d);
    return d;
}

Drawing zigzag(int vertices) {
    Drawing d;
    begin(d);
    addZigzag(d, vertices, 0);
    end(d);
    return d;
}

Drawing sampledSpiral(int vertices) {
    Drawing d;
    begin(d);
    std::vector<Point> points;
    double a = 0;
    for (int k = 0; k < vertices; ++k) {
        // Centred at the origin, with the radius growing by 2 each turn from 20.
        const double r = 20 + 2 * a / kTurn;
        points.push_back({r * std::cos(a), r * std::sin(a), 0});
        a += 1 / r;  // about 1 mm along the curve
    }
    putPolyline(d, points, 0, false);
    end(d);
    return d;
}

Drawing bulgeWaves(long minVertices) {
    Drawing d;
    begin(d);
    for (int i = 0; d.vertices < minVertices; ++i) addBulgeWave(d, i);
    end(d);
    return d;
}

Drawing mixed(long minVertices, VertexStyle style) {
    Drawing d;
    // Set before any polyline is written, so every vertex takes the chosen form.
    d.style = style;
    begin(d);
    // The zigzag takes grid index 0 and the loop starts at 1. For 1,000,000 the loop stops after
    // 333 polylines, at 1,000,500 vertices.
    addZigzag(d, 1500, 0);
    for (int i = 1; d.vertices < minVertices; ++i) {
        switch (i % 3) {
            case 0: addCircle(d, i); break;
            case 1: addSpiral(d, i); break;
            default: addBulgeWave(d, i); break;
        }
    }
    end(d);
    return d;
}

}  // namespace arkivo::bench
