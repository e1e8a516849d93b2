/*
 * Writes a repeatable ASCII DXF drawing of cubic SPLINE entities. dragonSplines writes the header
 * and the ENTITIES section and calls addSpline for each index. addSpline seeds a Numbers generator
 * from that index and draws a point list with outline or stroke. It then hands the list to
 * putClosed, putOpen or putFitOnly, which write the common head through putHead and then the knots
 * and points. Each spline depends only on its own index, so the first 1,000 splines of a
 * 100,000-spline drawing are the same text as a 1,000-spline drawing.
 */
#include "curve_drawings.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

namespace arkivo::bench {

namespace {

constexpr double kTurn = 6.283185307179586;

struct Point {
    double x, y;
};

// splitmix64: the same numbers on every machine, from the curve's index.
class Numbers {
public:
    explicit Numbers(std::uint64_t seed) : state_(seed) {}
    // In [0, 1).
    double next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        z ^= z >> 31;
        // Keeps the top 53 bits and scales them by 2^-53, so every result is a multiple of 2^-53
        // below 1.
        return static_cast<double>(z >> 11) * 0x1.0p-53;
    }
    double between(double lo, double hi) { return lo + (hi - lo) * next(); }

private:
    std::uint64_t state_;
};

void put(std::string& out, std::string_view line) {
    out += line;
    out += "\r\n";
}

// The shortest text that reads back to the same double, as newer programs write.
void putValue(std::string& out, std::string_view code, double v) {
    put(out, code);
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
    out += "\r\n";
}

void putPoints(std::string& out, const std::vector<Point>& points, std::string_view x, std::string_view y,
               std::string_view z) {
    for (const Point& p : points) {
        putValue(out, x, p.x);
        putValue(out, y, p.y);
        putValue(out, z, 0);
    }
}

void putHead(std::string& out, int flags, std::size_t knots, std::size_t controls, std::size_t fits) {
    for (std::string_view line : {"  0", "SPLINE", "100", "AcDbEntity", "  8", "DRAAK", "100", "AcDbSpline",
                                  "210", "0", "220", "0", "230", "1", " 70"})
        put(out, line);
    put(out, std::to_string(flags));
    put(out, " 71");
    put(out, "3");
    // The counts go through putValue as doubles, and a whole double such as 12.0 is written as
    // "12".
    putValue(out, " 72", static_cast<double>(knots));
    putValue(out, " 73", static_cast<double>(controls));
    putValue(out, " 74", static_cast<double>(fits));
}

// A scale or a limb: points round a centre whose distance swings with a
// few lobes and some noise, so the outline bends both ways.
std::vector<Point> outline(Numbers& n, Point centre, int count) {
    // These three draws come first and the per-point draws follow; changing their order changes
    // that spline's points. Radii of 15 to 60, swung by up to 40 %, stay between 9 and 84 from the
    // centre, which is the middle of a 200-unit cell.
    const double r = n.between(15, 60), lobes = std::floor(n.between(2, 6)), phase = n.between(0, kTurn);
    std::vector<Point> points;
    for (int k = 0; k < count; ++k) {
        // Each angle is jittered by at most a fifth of a step, so neighbouring points stay at
        // least 0.6 of a step apart and keep going round in order.
        const double a = kTurn * (k + n.between(-0.2, 0.2)) / count;
        const double rk = r * (1 + 0.3 * std::sin(lobes * a + phase) + n.between(-0.1, 0.1));
        points.push_back({centre.x + rk * std::cos(a), centre.y + rk * std::sin(a)});
    }
    return points;
}

// A spine or a whisker: a wave along a heading.
std::vector<Point> stroke(Numbers& n, Point start, int count) {
    const double heading = n.between(0, kTurn), step = n.between(4, 10), height = n.between(3, 15);
    const double c = std::cos(heading), s = std::sin(heading);
    std::vector<Point> points;
    for (int k = 0; k < count; ++k) {
        // With 20 points and a step of 10, the stroke runs 190 along its heading.
        const double along = step * k, across = height * std::sin(0.9 * k) + n.between(-1, 1);
        points.push_back({start.x + along * c - across * s, start.y + along * s + across * c});
    }
    return points;
}

// Periodic: the first three points again at the end, uniform knots.
void putClosed(CurveDrawing& d, std::vector<Point> points) {
    // Eight points become 11 control points, with 15 knots numbered 0 to 14.
    for (int k = 0; k < 3; ++k) points.push_back(points[static_cast<std::size_t>(k)]);
    const std::size_t knots = points.size() + 4;
    // In DXF, flag bits 1, 2 and 8 mark a spline as closed, periodic and planar; no fit points are
    // written.
    putHead(d.text, 1 | 2 | 8, knots, points.size(), 0);
    for (std::size_t k = 0; k < knots; ++k) putValue(d.text, " 40", static_cast<double>(k));
    putPoints(d.text, points, " 10", " 20", " 30");
}

// Clamped: four equal knots at either end.
void putOpen(CurveDrawing& d, const std::vector<Point>& points) {
    // Needs at least 4 points, which the 8-to-20 counts give. For 8 points, inner is 4 and the 12
    // knots are 0,0,0,0,1,2,3,4,5,5,5,5.
    const std::size_t inner = points.size() - 4, knots = points.size() + 4;
    putHead(d.text, 8, knots, points.size(), 0);
    for (std::size_t k = 0; k < knots; ++k) {
        const std::size_t v = k < 4 ? 0 : k - 4 < inner ? k - 3 : inner + 1;
        putValue(d.text, " 40", static_cast<double>(v));
    }
    putPoints(d.text, points, " 10", " 20", " 30");
}

void putFitOnly(CurveDrawing& d, const std::vector<Point>& points) {
    // Writes no knots or control points, only fit points under codes 11, 21 and 31.
    putHead(d.text, 8, 0, 0, points.size());
    putPoints(d.text, points, " 11", " 21", " 31");
}

void addSpline(CurveDrawing& d, int index) {
    Numbers n(static_cast<std::uint64_t>(index) + 1);
    // Rows hold 250 cells of 200, so index 251 sits in the cell at (200, 200).
    const Point cell{200.0 * (index % 250), 200.0 * (index / 250)};
    // floor(next() * 13) is 0 to 12, so a spline has 8 to 20 points.
    const int count = 8 + static_cast<int>(n.next() * 13);
    const int kind = index % 10;
    if (kind < 6)
        putClosed(d, outline(n, {cell.x + 100, cell.y + 100}, count));
    else if (kind < 9)
        putOpen(d, stroke(n, {cell.x + 20, cell.y + 100}, count));
    else
        putFitOnly(d, stroke(n, {cell.x + 20, cell.y + 100}, count));
    ++d.splines;
}

}  // namespace

CurveDrawing dragonSplines(int count) {
    CurveDrawing d;
    for (std::string_view line :
         {"  0", "SECTION", "  2", "HEADER", "  9", "$ACADVER", "  1", "AC1015", "  0", "ENDSEC", "  0", "SECTION",
          "  2", "ENTITIES"})
        put(d.text, line);
    for (int i = 0; i < count; ++i) addSpline(d, i);
    for (std::string_view line : {"  0", "ENDSEC", "  0", "EOF"}) put(d.text, line);
    return d;
}

}  // namespace arkivo::bench
