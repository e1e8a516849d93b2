#include "dxf/path_polyline.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "model/angles.h"
#include "dxf/writer.h"
#include "model/number_text.h"

namespace arkivo {

namespace {

struct Point {
    double x = 0;
    double y = 0;
};

// Worked out from the angles, an arc's end carries the noise of cos and
// sin: a point of the grid it misses by that noise is taken, so that a
// vertex at 60 is not written as 59.999999 (or 0 as -0.000001).
double snapped(double v) {
    constexpr double kGrid = 1e9;
    if (!(std::abs(v) < 1e6)) return v;
    const double near = std::round(v * kGrid) / kGrid;
    return std::abs(near - v) <= 1e-11 * (1 + std::abs(v)) ? near + 0.0 : v;
}

Point onCircle(const double (&v)[5], double degrees) {
    const double a = degrees * kPi / 180;
    return {snapped(v[0] + v[2] * std::cos(a)), snapped(v[1] + v[2] * std::sin(a))};
}

// Counter-clockwise from the start angle to the end angle, in (0, 360].
double sweepDegrees(const double (&v)[5]) {
    double sweep = std::fmod(v[4] - v[3], 360.0);
    if (sweep <= 0) sweep += 360;
    return sweep;
}

struct Walked {
    Point from, to;
    double bulge = 0;
};

Walked walked(const OutputPiece& p) {
    const double(&v)[5] = p.shape.values;
    if (p.shape.kind == Shape::Line) {
        const Point a{v[0], v[1]}, b{v[2], v[3]};
        return p.reversed ? Walked{b, a, 0} : Walked{a, b, 0};
    }
    const Point a = onCircle(v, v[3]), b = onCircle(v, v[4]);
    const double bulge = std::tan(sweepDegrees(v) * kPi / 180 / 4);
    return p.reversed ? Walked{b, a, -bulge} : Walked{a, b, bulge};
}

// Ends that differ only by the rounding of an arc's angles are one point.
bool samePoint(Point a, Point b) {
    const double scale = 1 + std::abs(a.x) + std::abs(a.y);
    return std::abs(a.x - b.x) <= 1e-9 * scale && std::abs(a.y - b.y) <= 1e-9 * scale;
}

PathPolyline circlePolyline(const OutputPiece& p) {
    const double(&v)[5] = p.shape.values;
    const double turn = p.reversed ? -1 : 1;
    return {{{v[0] + v[2], v[1], turn}, {v[0] - v[2], v[1], turn}}, true};
}

}  // namespace

PathPolyline pathPolyline(std::span<const OutputPiece> pieces, PathClosing closing) {
    if (pieces.size() == 1 && pieces[0].shape.kind == Shape::Circle) return circlePolyline(pieces[0]);
    PathPolyline out;
    if (pieces.empty()) return out;
    out.vertices.reserve(pieces.size() + 1);
    Point end;
    for (const OutputPiece& p : pieces) {
        const Walked w = walked(p);
        // Each element starts where the one before ended: the vertex is shared.
        out.vertices.push_back({w.from.x, w.from.y, w.bulge});
        end = w.to;
    }
    const PathVertex& first = out.vertices.front();
    const bool returns = samePoint(end, {first.x, first.y});
    out.closed = closing == PathClosing::Flagged || (closing == PathClosing::Returns && returns);
    if (!out.closed || !returns) out.vertices.push_back({end.x, end.y, 0});
    return out;
}

std::string bulgeText(double bulge) {
    if (!std::isfinite(bulge)) return "0.000000";
    char buffer[64];
    const auto [end, fault] = std::to_chars(buffer, buffer + sizeof buffer, bulge, std::chars_format::fixed, 12);
    if (fault != std::errc()) return "0.000000";
    std::string text(buffer, end);
    const std::size_t point = text.find('.');
    while (text.size() > point + 7 && text.back() == '0') text.pop_back();
    if (text == "-0.000000") text = "0.000000";
    return text;
}

void addPathRow(Workspace& ws, const PathPolyline& path) {
    ws.checkCount(ws.outLines.size() + 1);
    std::string row = "POLYLINE\r\n  8\r\nBASELAYER\r\n  6\r\nCONTINUOUS\r\n 62\r\n1\r\n 66\r\n1\r\n";
    row += " 10\r\n0.000000\r\n 20\r\n0.000000\r\n 30\r\n0.000000\r\n 70\r\n";
    row += path.closed ? "1\r\n" : "0\r\n";
    for (const PathVertex& v : path.vertices) {
        row += "  0\r\nVERTEX\r\n  8\r\nBASELAYER\r\n 10\r\n" + formatCoord(v.x) + "\r\n 20\r\n" + formatCoord(v.y) + "\r\n";
        if (v.bulge != 0) row += " 42\r\n" + bulgeText(v.bulge) + "\r\n";
    }
    // The row's last line is added with its line end, as every row's "  0".
    row += "  0\r\nSEQEND\r\n  8\r\nBASELAYER\r\n  0";
    ws.outLines.add({row});
}

void addOutputRows(Workspace& ws) {
    if (!ws.asPolylines) {
        for (const OutputPiece& piece : ws.polylineOutput) addShapeRow(ws, piece.shape);
        return;
    }
    if (!ws.polylineOutput.empty()) addPathRow(ws, pathPolyline(ws.polylineOutput, PathClosing::Returns));
}

}  // namespace arkivo
