/*
 * Gathers the result of one conversion pass and turns it into text. ReportCollector hands out
 * callbacks that capture `this`: converter and curveConverter run the real conversion and then
 * measure it into a PolylineReport or CurveReport, and the others only count what was left out or
 * kept. beginPass must come before the pass and endPass after it, because totals() derives the
 * carried count from the rowsWritten that endPass sets. totals() and largestDeviations() return
 * pointers into the report's vectors, so they hold only while those vectors are left unchanged.
 * reportTable and viewerSummaryLine format those totals for the console table and the viewer's
 * one-line summary.
 */
#include "report/conversion_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "smoothing/convert_curve.h"
#include "smoothing/convert_polyline.h"
#include "smoothing/two_way.h"

namespace arkivo {

namespace {

// Formats one double with a caller's printf-style format, e.g. number("%.2f", 1.23456) gives
// "1.23"; the result is at most 63 characters.
std::string number(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A non-finite distance is the code's sign that there was nothing to measure against, so no number
// is printed for it.
std::string deviationText(double d) {
    return std::isfinite(d) ? number("%.6f", d) : std::string("no output");
}

// The map is ordered by name, so {"INSERT": 2, "TEXT": 3} gives "INSERT 2 (drawn as ...), TEXT 3";
// an empty map gives "none".
std::string kindsText(const std::map<std::string, long>& kinds) {
    std::string text;
    for (const auto& [name, count] : kinds) {
        if (!text.empty()) text += ", ";
        text += name + " " + std::to_string(count);
        if (name == "INSERT") text += " (drawn as the lines, arcs and polylines of its block)";
    }
    return text.empty() ? "none" : text;
}

// Any kind other than Line or Arc is named CIRCLE.
std::string kindName(Shape::Kind kind) {
    return kind == Shape::Line ? "LINE" : kind == Shape::Arc ? "ARC" : "CIRCLE";
}

// Which side the largest distance lies on, and on what there.
std::string placeText(const PolylineReport& p) {
    // Indices are zero-based in the report and one-based on screen: worstIndex 0 shows as "element
    // 1".
    if (p.worstOnOutput) return "on the output (element " + std::to_string(p.worstIndex + 1) + ")";
    return std::string("on the source (") + (p.worstIsVertex ? "vertex " : "segment ") +
           std::to_string(p.worstIndex + 1) + ")";
}

// The stretches the guard fitted again and what each became, the first few.
std::string refitsText(const ConversionReport& report) {
    // Only the first five notes are written but all are counted: seven notes give five entries and
    // then "; and 2 more". firstSeg 2 with segSpan 3 shows as "segments 3-5".
    constexpr int kShown = 5;
    std::string text;
    int shown = 0, total = 0;
    for (const PolylineReport& p : report.polylines)
        for (const RefitNote& n : p.refits) {
            // `continue` rather than `break`, so that total keeps counting past the fifth note.
            if (++total > kShown) continue;
            if (!text.empty()) text += "; ";
            text += "polyline " + std::to_string(p.number) + " segments " + std::to_string(n.firstSeg + 1) + "-" +
                    std::to_string(n.firstSeg + n.segSpan) + ": " + kindName(n.was) + " -> LINE " +
                    std::to_string(n.lines) + ", ARC " + std::to_string(n.arcs);
            ++shown;
        }
    if (total > shown) text += "; and " + std::to_string(total - shown) + " more";
    return text;
}

// One kind of curve: how many became what, and the farthest of them.
std::string curveKindText(const CurveKindTotals& k, const std::string& unit) {
    std::string text = std::to_string(k.curves) + " -> " + std::to_string(k.entitiesOut()) + " (LINE " +
                       std::to_string(k.lines) + ", ARC " + std::to_string(k.arcs) + ", CIRCLE " +
                       std::to_string(k.circles) + ")";
    // With no curve of this kind there is no worst one, and only the counts are shown.
    if (!k.worst) return text;
    const CurveReport& w = *k.worst;
    // The unit follows only a finite deviation, so "no output" stands without one.
    text += ", largest deviation " + deviationText(w.deviation) + (std::isfinite(w.deviation) ? " " + unit : "") +
            ", curve " + std::to_string(w.number) + ", " +
            (w.worstOnOutput ? "on the output (element " + std::to_string(w.worstElement + 1) + ")"
                             : std::string("on the curve")) +
            " at (" + number("%.6f", w.worstAt.x) + ", " + number("%.6f", w.worstAt.y) + ")";
    return text;
}

// The curves left out, by kind and reason, with the reason's message.
std::string curvesLeftOutText(const ConversionReport& report) {
    std::string text;
    // Reasons are nested under curve names, so the text is ordered by name and then by reason; a
    // reason with no message from curveFaultTextNamed gets no parenthesis.
    for (const auto& [name, reasons] : report.curvesLeftOut)
        for (const auto& [reason, count] : reasons) {
            if (!text.empty()) text += "; ";
            text += name + " " + std::to_string(count) + " " + reason;
            if (const std::string_view why = curveFaultTextNamed(reason); !why.empty())
                text += " (" + std::string(why) + ")";
        }
    return text.empty() ? "none" : text;
}

// Where the unit came from, for the table's "units" row.
std::string unitsText(const DrawingUnits& u) {
    const std::string code = std::to_string(u.code);
    // Chosen with no unit set reads as drawing units taken as mm; None falls through to plain
    // "mm".
    switch (u.source) {
        case UnitSource::Declared: return u.symbol() + " ($INSUNITS " + code + ")";
        case UnitSource::Unknown: return "mm ($INSUNITS " + code + " names no unit; taken as mm)";
        case UnitSource::Chosen: return u.unit ? u.symbol() + " (--units)" : "drawing units, taken as mm (--units)";
        case UnitSource::None: break;
    }
    return "mm";
}

// The summary line's end: the largest deviation in mm as before; in a
// drawing of other units, in those, followed by the limit in them and in mm.
std::string measuredAndLimitText(const ConversionReport& report, double worst) {
    const DrawingUnits& u = report.units;
    // In millimetre-like units the old form is kept: three decimals and "mm", or a dash for a
    // non-finite deviation.
    if (!u.differFromMillimetres())
        return "　最大偏差 " + (std::isfinite(worst) ? number("%.3f", worst) : std::string("—")) + " mm";
    // Three decimals would show nothing of a deviation in metres.
    const std::string measured = std::isfinite(worst) ? shortLengthText(worst) : std::string("—");
    // `!(x > 0)` is also true for NaN, so a missing, zero or non-numeric limit shows only the
    // measured value.
    if (!(report.maxDeviationMm > 0)) return "　最大偏差 " + measured + " " + u.symbol();
    return "　偏差 " + measured + " " + u.symbol() + "　最大偏差 " + lengthInUnitsText(report.maxDeviationMm, u);
}

// Right-aligns by inserting spaces on the left; longer text is left whole and widens its column.
// Width counts bytes, not characters.
std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

}  // namespace

// Source vertices per entity made from polylines: 1200 vertices into 300 entities gives 4.0. Zero
// when no entity came from polylines, so there is no division by zero.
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
        // The strict `>` keeps the first of equal deviations as the worst.
        if (!t.worst || p.deviation > t.worst->deviation) t.worst = &p;
    }
    for (const CurveReport& c : curves) {
        // Every curve kind other than Spline is counted with the ellipses.
        CurveKindTotals& k = c.kind == CurveKind::Spline ? t.splines : t.ellipses;
        ++k.curves;
        k.lines += c.lines;
        k.arcs += c.arcs;
        k.circles += c.circles;
        if (!k.worst || c.deviation > k.worst->deviation) k.worst = &c;
    }
    // Rows not made from polylines or curves were copied through: 500 rows, 300 from polylines and
    // 120 from curves give 80. Clamped so that the count never goes below zero.
    t.carried = std::max(0L, rowsWritten - t.fromPolylines() - t.fromCurves());
    t.written = !output.empty();
    return t;
}

std::vector<const PolylineReport*> ConversionReport::largestDeviations(std::size_t count) const {
    std::vector<const PolylineReport*> order;
    order.reserve(polylines.size());
    for (const PolylineReport& p : polylines) order.push_back(&p);
    // A stable sort, so polylines with equal deviations stay in conversion order; with count 0 the
    // list comes back empty.
    std::stable_sort(order.begin(), order.end(),
                     [](const PolylineReport* a, const PolylineReport* b) { return a->deviation > b->deviation; });
    if (order.size() > count) order.resize(count);
    return order;
}

namespace {

void countPieces(PolylineReport& r, const std::vector<OutputPiece>& pieces) {
    for (const OutputPiece& p : pieces) {
        if (p.shape.kind == Shape::Line) ++r.lines;
        else if (p.shape.kind == Shape::Arc) ++r.arcs;
        else ++r.circles;
    }
}

}  // namespace

PolylineReport measurePolyline(const Workspace& ws) {
    PolylineReport r;
    r.vertices = ws.vertexCount;
    // Bit 1 of the polyline flags is read as "closed".
    r.closed = (ws.polyFlags & 1) != 0;
    r.placed = !ws.placements.empty();
    r.guardReplaced = ws.guardReplaced;
    r.refits = ws.polylineRefits;
    countPieces(r, ws.polylineOutput);
    // With no vertices only the counts are filled in, and the deviation keeps its default.
    if (ws.vertexCount < 1) return r;
    r.firstVertex = {ws.vertexList[0].x, ws.vertexList[0].y};
    const Farthest f = polylineDeviation(ws);
    r.deviation = f.distance;
    r.worstAt = f.at;
    r.worstOnOutput = f.onOutput;
    r.worstIsVertex = !f.onOutput && f.atVertex;
    // The index of the source vertex when the farthest point is one, otherwise f.index, which is
    // an output element or a source segment.
    r.worstIndex = static_cast<int>(r.worstIsVertex ? f.vertex : f.index);
    return r;
}

void ReportCollector::beginPass() {
    report_.polylines.clear();
    report_.curves.clear();
    report_.curvesLeftOut.clear();
    report_.notCarried.clear();
    report_.notCarriedInBlocks.clear();
    report_.keptAsTheyWere.clear();
    report_.rowsWritten = 0;
}

PolylineConverter ReportCollector::converter() {
    return [this](Workspace& ws) {
        // Read before converting because the conversion appends this polyline's rows, so this is
        // the index of its first row.
        const long firstEntity = ws.outLines.size();  // its rows follow the conversion
        convertPolyline(ws);
        PolylineReport r = measurePolyline(ws);
        r.firstEntity = firstEntity;
        // One-based, in conversion order.
        r.number = static_cast<std::int64_t>(report_.polylines.size()) + 1;
        report_.polylines.push_back(r);
    };
}

CurveConverter ReportCollector::curveConverter() {
    return [this](Workspace& ws, const CurveRead& curve) {
        const long firstEntity = ws.outLines.size();
        const CurveFault fault = convertCurve(ws, curve);
        // A curve that fails is only counted, by curve name and fault name, and gets no
        // CurveReport; curve numbers therefore count only converted curves. The fault still goes
        // back to the caller.
        if (fault != CurveFault::None) {
            ++report_.curvesLeftOut[curve.name()][curveFaultName(fault)];
            return fault;
        }
        CurveReport r;
        r.number = static_cast<int>(report_.curves.size()) + 1;
        r.kind = curve.kind;
        r.placed = !ws.placements.empty();
        for (const OutputPiece& p : ws.polylineOutput) {
            if (p.shape.kind == Shape::Line) ++r.lines;
            else if (p.shape.kind == Shape::Arc) ++r.arcs;
            else ++r.circles;
        }
        const CurveMeasure m = curveDeviation(ws, curve);
        const Farthest& f = m.farthest;
        r.deviation = f.distance;
        r.worstAt = f.at;
        r.worstOnOutput = f.onOutput;
        // Element 0 stands for "no element" when the farthest point lies on the curve itself.
        r.worstElement = f.onOutput ? static_cast<int>(f.index) : 0;
        r.start = m.start;
        r.firstEntity = firstEntity;
        report_.curves.push_back(r);
        return fault;
    };
}

KeptCurve ReportCollector::keptCurve() {
    return [this](std::string_view name, std::string_view reason) {
        // Counted with the faults, so curvesLeftOutText lists both kinds of reason together.
        ++report_.curvesLeftOut[std::string(name)][std::string(reason)];
    };
}

LeftOutEntity ReportCollector::leftOut() {
    return [this](std::string_view name, bool inBlock) {
        // Parts of an entity, not entities: the end of a reference's attributes.
        if (name == "SEQEND" || name == "VERTEX") return;
        // inBlock chooses the map, so entities inside blocks get their own row in the table.
        ++(inBlock ? report_.notCarriedInBlocks : report_.notCarried)[std::string(name)];
    };
}

KeptPolyline ReportCollector::keptPolyline() {
    return [this](std::string_view reason) { ++report_.keptAsTheyWere[std::string(reason)]; };
}

void ReportCollector::endPass(const Workspace& ws) {
    // The reference itself is not in the output, though what it draws is.
    if (ws.referencesMet > 0) report_.notCarried["INSERT"] += ws.referencesMet;
    // Must run after the last conversion: totals() takes the carried count from this row count.
    report_.rowsWritten = ws.outLines.size();
}

std::string reportTable(const ConversionReport& report, std::size_t top) {
    const ReportTotals t = report.totals();
    std::string s;
    auto row = [&](const char* label, const std::string& value) {
        s += "  ";
        s += label;
        // Pads each label to 20 columns; the longest label here, "not carried, blocks", is 19
        // characters long, so at least one space always follows.
        s.append(20 - std::string_view(label).size(), ' ');
        s += value + "\n";
    };
    const std::string unit = report.units.symbol();
    s += "Report\n";
    if (report.units.source != UnitSource::None) row("units", unitsText(report.units));
    if (report.units.differFromMillimetres() && report.maxDeviationMm > 0)
        row("maximum deviation", lengthInUnitsText(report.maxDeviationMm, report.units));
    row("polylines", std::to_string(t.polylines));
    row("vertices in", std::to_string(t.vertices));
    std::string kinds = "LINE " + std::to_string(t.lines) + ", ARC " + std::to_string(t.arcs) + ", CIRCLE " +
                        std::to_string(t.circles) + " from polylines; ";
    if (report.curvesOn) kinds += std::to_string(t.fromCurves()) + " from curves; ";
    kinds += std::to_string(t.carried) + " carried as they were";
    // When nothing was written, the row still says what the output would have held.
    if (!t.written)
        row("entities out", "0, nothing was written (it would have held " +
                                std::to_string(t.entitiesMade()) + ": " + kinds + ")");
    else
        row("entities out", std::to_string(t.entitiesOut()) + " (" + kinds + ")");
    // A dash instead of a ratio when no entity came from polylines.
    row("compression", t.fromPolylines() > 0 ? number("%.2f", t.compression()) + " : 1" : std::string("-"));
    if (t.worst) {
        const PolylineReport& w = *t.worst;
        const std::string where = deviationText(w.deviation) + (std::isfinite(w.deviation) ? " " + unit : "") +
                                  ", polyline " + std::to_string(w.number) + ", " + placeText(w) + " at (" +
                                  number("%.6f", w.worstAt.x) + ", " + number("%.6f", w.worstAt.y) + ")";
        row("largest deviation", where);
    } else {
        row("largest deviation", "-");
    }
    if (report.curvesOn) {
        row("curves, SPLINE", curveKindText(t.splines, unit));
        row("curves, ELLIPSE", curveKindText(t.ellipses, unit));
        row("curves left out", curvesLeftOutText(report));
    }
    row("guard replaced", std::to_string(t.guardReplaced));
    if (t.guardReplaced > 0) row("re-fitted", refitsText(report));
    row("not carried", kindsText(report.notCarried));
    if (!report.notCarriedInBlocks.empty()) row("not carried, blocks", kindsText(report.notCarriedInBlocks));
    // The output form and the polylines kept as they were appear only for a form other than
    // "documented".
    if (report.outputForm != "documented") {
        row("output form", report.outputForm);
        row("polylines kept", kindsText(report.keptAsTheyWere));
    }

    const auto worst = report.largestDeviations(top);
    // With top set to 0, or with no polylines, the table ends before the per-polyline rows.
    if (worst.empty()) return s;
    s += "Largest deviations\n";
    s += "  polyline  vertices  closed  LINE   ARC  CIRCLE  guard  deviation (" + unit + ")\n";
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
    // Starts at 0 when there is no polyline, so curves alone can still supply the worst value.
    double worst = t.worst ? t.worst->deviation : 0.0;
    for (const CurveKindTotals* k : {&t.splines, &t.ellipses})
        if (k->worst && !(k->worst->deviation <= worst)) worst = k->worst->deviation;
    const int curves = t.splines.curves + t.ellipses.curves;
    // The curve count appears only when some curve was converted.
    return "ポリライン " + std::to_string(t.polylines) + " 本" +
           (curves > 0 ? "　曲線 " + std::to_string(curves) + " 本" : std::string()) + "　頂点 " +
           std::to_string(t.vertices) + " → 要素 " + std::to_string(t.fromPolylines() + t.fromCurves()) +
           measuredAndLimitText(report, worst);
}

}  // namespace arkivo
