#include "report/conversion_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "smoothing/pipeline.h"

namespace arkivo {

namespace {

constexpr double kInfinite = std::numeric_limits<double>::infinity();

// A source point to measure, with the distance to the piece written for its
// own segments: no nearest piece can be farther, so the points are measured
// exactly only while that bound can still beat the largest found.
struct Candidate {
    PathPoint at;
    double bound = kInfinite;
    bool vertex = true;
    std::int64_t index = 0;
};

struct Box {
    double minX = -kInfinite, minY = -kInfinite, maxX = kInfinite, maxY = kInfinite;

    double distanceFrom(double x, double y) const {
        const double dx = std::max({minX - x, 0.0, x - maxX});
        const double dy = std::max({minY - y, 0.0, y - maxY});
        return std::sqrt(dx * dx + dy * dy);
    }
};

Box boxOf(const Shape& s) {
    const double(&v)[5] = s.values;
    for (double value : v)
        if (!std::isfinite(value)) return {};
    if (s.kind == Shape::Line)
        return {std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3])};
    const double r = std::abs(v[2]);
    return {v[0] - r, v[1] - r, v[0] + r, v[1] + r};
}

std::string number(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string deviationText(double d) {
    return std::isfinite(d) ? number("%.6f", d) : std::string("no output");
}

std::string kindsText(const std::map<std::string, long>& kinds) {
    std::string text;
    for (const auto& [name, count] : kinds) {
        if (!text.empty()) text += ", ";
        text += name + " " + std::to_string(count);
        if (name == "INSERT") text += " (drawn as the lines, arcs and polylines of its block)";
    }
    return text.empty() ? "none" : text;
}

std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

}  // namespace

double ReportTotals::compression() const {
    return fromPolylines() > 0 ? static_cast<double>(vertices) / static_cast<double>(fromPolylines()) : 0;
}

ReportTotals ConversionReport::totals() const {
    ReportTotals t;
    for (const PolylineReport& p : polylines) {
        ++t.polylines;
        t.vertices += p.vertices;
        t.lines += p.lines;
        t.arcs += p.arcs;
        t.circles += p.circles;
        t.guardReplaced += p.guardReplaced;
        if (!t.worst || p.deviation > t.worst->deviation) t.worst = &p;
    }
    t.carried = std::max(0L, rowsWritten - t.fromPolylines());
    t.written = !output.empty();
    return t;
}

std::vector<const PolylineReport*> ConversionReport::largestDeviations(std::size_t count) const {
    std::vector<const PolylineReport*> order;
    order.reserve(polylines.size());
    for (const PolylineReport& p : polylines) order.push_back(&p);
    std::stable_sort(order.begin(), order.end(),
                     [](const PolylineReport* a, const PolylineReport* b) { return a->deviation > b->deviation; });
    if (order.size() > count) order.resize(count);
    return order;
}

namespace {

// The pieces written for a polyline, ready to be measured against: each one's
// distance and box, and the piece written for each converted segment.
struct MeasuredPieces {
    std::vector<ShapeDistance> distances;
    std::vector<Box> boxes;
    std::vector<std::int64_t> owner;

    explicit MeasuredPieces(const Workspace& ws) : owner(static_cast<std::size_t>(std::max<std::int64_t>(convertedSegmentCount(ws), 0)), -1) {
        const std::vector<OutputPiece>& pieces = ws.polylineOutput;
        const auto total = static_cast<std::int64_t>(owner.size());
        for (std::size_t i = 0; i < pieces.size() && total > 0; ++i)
            for (std::int64_t j = 0; j < pieces[i].segSpan; ++j)
                owner[static_cast<std::size_t>((pieces[i].firstSeg + j) % total)] = static_cast<std::int64_t>(i);
        distances.reserve(pieces.size());
        boxes.reserve(pieces.size());
        for (const OutputPiece& piece : pieces) {
            distances.emplace_back(piece.shape);
            boxes.push_back(boxOf(piece.shape));
        }
    }

    std::int64_t ownerOf(std::int64_t segment) const {
        return segment < 0 || segment >= static_cast<std::int64_t>(owner.size()) ? -1
                                                                                  : owner[static_cast<std::size_t>(segment)];
    }
    double ownDistance(std::int64_t piece, const PathPoint& at) const {
        return piece < 0 ? kInfinite : distances[static_cast<std::size_t>(piece)](at.x, at.y);
    }
    double nearest(const Candidate& c) const {
        double d = c.bound;
        for (std::size_t i = 0; i < distances.size(); ++i) {
            if (!(boxes[i].distanceFrom(c.at.x, c.at.y) < d)) continue;
            d = std::min(d, distances[i](c.at.x, c.at.y));
        }
        return d;
    }
};

void countPieces(PolylineReport& r, const std::vector<OutputPiece>& pieces) {
    for (const OutputPiece& p : pieces) {
        if (p.shape.kind == Shape::Line) ++r.lines;
        else if (p.shape.kind == Shape::Arc) ++r.arcs;
        else ++r.circles;
    }
}

// Every vertex and segment midpoint of the path as a drawing program draws
// it (closing segment included), each bounded by the pieces of its own segments.
std::vector<Candidate> candidatePoints(const Workspace& ws, const MeasuredPieces& m, bool closed) {
    const std::int64_t n = ws.vertexCount;
    const auto& v = ws.vertexList;
    const Vertex& first = v[0];
    const Vertex& last = v[static_cast<std::size_t>(n - 1)];
    const bool closing = closed && n >= 2 && (last.x != first.x || last.y != first.y);
    const std::int64_t segments = n - 1 + (closing ? 1 : 0);
    std::vector<Candidate> points;
    points.reserve(static_cast<std::size_t>(n + segments));
    for (std::int64_t i = 0; i < n; ++i) {
        Candidate c{{v[static_cast<std::size_t>(i)].x, v[static_cast<std::size_t>(i)].y}, kInfinite, true, i};
        const std::int64_t ownBefore = m.ownerOf(i > 0 ? i - 1 : (closing ? n - 1 : -1));
        const std::int64_t ownAfter = m.ownerOf(i < segments ? i : -1);
        c.bound = m.ownDistance(ownBefore, c.at);
        if (ownAfter != ownBefore) c.bound = std::min(c.bound, m.ownDistance(ownAfter, c.at));
        points.push_back(c);
    }
    for (std::int64_t k = 0; k < segments; ++k) {
        Candidate c{segmentMidpoint(ws, k), kInfinite, false, k};
        c.bound = m.ownDistance(m.ownerOf(k), c.at);
        points.push_back(c);
    }
    return points;
}

// Starting from the point of largest bound, only points whose bound beats the
// largest distance found so far are measured against every piece: as a rule
// the piece of a point's own segments is the nearest, and that first point
// settles it.
void findLargestDistance(PolylineReport& r, const std::vector<Candidate>& points, const MeasuredPieces& m) {
    auto take = [&](const Candidate& c, double d) {
        r.deviation = d;
        r.worstAt = c.at;
        r.worstIsVertex = c.vertex;
        r.worstIndex = c.index;
    };
    if (points.empty()) return;
    const auto top = std::max_element(points.begin(), points.end(),
                                      [](const Candidate& a, const Candidate& b) { return a.bound < b.bound; });
    take(*top, m.nearest(*top));
    for (const Candidate& c : points) {
        if (!(c.bound > r.deviation) || &c == &*top) continue;
        const double d = m.nearest(c);
        if (d > r.deviation) take(c, d);
    }
}

}  // namespace

PolylineReport measurePolyline(const Workspace& ws) {
    PolylineReport r;
    r.vertices = ws.vertexCount;
    r.closed = (ws.polyFlags & 1) != 0;
    r.placed = !ws.placements.empty();
    r.guardReplaced = ws.guardReplaced;
    countPieces(r, ws.polylineOutput);
    if (ws.vertexCount < 1) return r;
    const MeasuredPieces m(ws);
    findLargestDistance(r, candidatePoints(ws, m, r.closed), m);
    return r;
}

void ReportCollector::beginPass() {
    report_.polylines.clear();
    report_.notCarried.clear();
    report_.notCarriedInBlocks.clear();
    report_.keptAsTheyWere.clear();
    report_.rowsWritten = 0;
}

PolylineConverter ReportCollector::converter() {
    return [this](Workspace& ws) {
        convertPolyline(ws);
        PolylineReport r = measurePolyline(ws);
        r.number = static_cast<std::int64_t>(report_.polylines.size()) + 1;
        report_.polylines.push_back(r);
    };
}

LeftOutEntity ReportCollector::leftOut() {
    return [this](std::string_view name, bool inBlock) {
        // Parts of an entity, not entities: the end of a reference's attributes.
        if (name == "SEQEND" || name == "VERTEX") return;
        ++(inBlock ? report_.notCarriedInBlocks : report_.notCarried)[std::string(name)];
    };
}

KeptPolyline ReportCollector::keptPolyline() {
    return [this](std::string_view reason) { ++report_.keptAsTheyWere[std::string(reason)]; };
}

void ReportCollector::endPass(const Workspace& ws) {
    // The reference itself is not in the output, though what it draws is.
    if (ws.referencesMet > 0) report_.notCarried["INSERT"] += ws.referencesMet;
    report_.rowsWritten = ws.outLines.size();
}

std::string reportTable(const ConversionReport& report, std::size_t top) {
    const ReportTotals t = report.totals();
    std::string s;
    auto row = [&](const char* label, const std::string& value) {
        s += "  ";
        s += label;
        s.append(20 - std::string_view(label).size(), ' ');
        s += value + "\n";
    };
    s += "Report\n";
    row("polylines", std::to_string(t.polylines));
    row("vertices in", std::to_string(t.vertices));
    const std::string kinds = "LINE " + std::to_string(t.lines) + ", ARC " + std::to_string(t.arcs) +
                              ", CIRCLE " + std::to_string(t.circles) + " from polylines; " +
                              std::to_string(t.carried) + " carried as they were";
    if (!t.written)
        row("entities out", "0, nothing was written (it would have held " +
                                std::to_string(t.entitiesMade()) + ": " + kinds + ")");
    else
        row("entities out", std::to_string(t.entitiesOut()) + " (" + kinds + ")");
    row("compression", t.fromPolylines() > 0 ? number("%.2f", t.compression()) + " : 1" : std::string("-"));
    if (t.worst) {
        const PolylineReport& w = *t.worst;
        std::string where = deviationText(w.deviation) + (std::isfinite(w.deviation) ? " mm" : "") +
                            ", polyline " + std::to_string(w.number) + ", " +
                            (w.worstIsVertex ? "vertex " : "midpoint of segment ") +
                            std::to_string(w.worstIndex + 1) + " at (" + number("%.6f", w.worstAt.x) + ", " +
                            number("%.6f", w.worstAt.y) + ")";
        row("largest deviation", where);
    } else {
        row("largest deviation", "-");
    }
    row("guard replaced", std::to_string(t.guardReplaced));
    row("not carried", kindsText(report.notCarried));
    if (!report.notCarriedInBlocks.empty()) row("not carried, blocks", kindsText(report.notCarriedInBlocks));
    if (report.outputForm != "documented") {
        row("output form", report.outputForm);
        row("polylines kept", kindsText(report.keptAsTheyWere));
    }

    const auto worst = report.largestDeviations(top);
    if (worst.empty()) return s;
    s += "Largest deviations\n";
    s += "  polyline  vertices  closed  LINE   ARC  CIRCLE  guard  deviation (mm)\n";
    for (const PolylineReport* p : worst) {
        s += "  " + padded(std::to_string(p->number), 8) + "  " + padded(std::to_string(p->vertices), 8) + "  " +
             padded(p->closed ? "yes" : "no", 6) + "  " + padded(std::to_string(p->lines), 4) + "  " +
             padded(std::to_string(p->arcs), 4) + "  " + padded(std::to_string(p->circles), 6) + "  " +
             padded(std::to_string(p->guardReplaced), 5) + "  " + padded(deviationText(p->deviation), 14) + "\n";
    }
    return s;
}

std::string viewerSummaryLine(const ConversionReport& report) {
    const ReportTotals t = report.totals();
    const double worst = t.worst ? t.worst->deviation : 0.0;
    return "ポリライン " + std::to_string(t.polylines) + " 本　頂点 " + std::to_string(t.vertices) +
           " → 要素 " + std::to_string(t.fromPolylines()) + "　最大偏差 " +
           (std::isfinite(worst) ? number("%.3f", worst) : std::string("—")) + " mm";
}

}  // namespace arkivo
