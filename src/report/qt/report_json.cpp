#include "report/qt/report_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cmath>

namespace arkivo {

namespace {

QString text(const std::string& s) { return QString::fromStdString(s); }

QJsonValue measure(double value) { return std::isfinite(value) ? QJsonValue(value) : QJsonValue(); }

QJsonObject kinds(long lines, long arcs, long circles) {
    return {{"LINE", static_cast<qint64>(lines)}, {"ARC", static_cast<qint64>(arcs)},
            {"CIRCLE", static_cast<qint64>(circles)}};
}

QJsonObject counts(const std::map<std::string, long>& byName) {
    QJsonObject o;
    for (const auto& [name, count] : byName) o.insert(text(name), static_cast<qint64>(count));
    return o;
}

// Where the largest deviation is: the point, the side it lies on, and the
// vertex or segment of the source or the element of the output, from 1.
QJsonObject place(const PolylineReport& p) {
    QJsonObject o{{"x", p.worstAt.x}, {"y", p.worstAt.y}, {"side", p.worstOnOutput ? "output" : "source"}};
    o.insert(p.worstOnOutput ? "element" : p.worstIsVertex ? "vertex" : "segment", p.worstIndex + 1);
    return o;
}

QString kindName(Shape::Kind kind) {
    return kind == Shape::Line ? "LINE" : kind == Shape::Arc ? "ARC" : "CIRCLE";
}

// The stretches fitted again: their segments from 1, the element they had
// and what they became.
QJsonArray refitsJson(const std::vector<RefitNote>& refits) {
    QJsonArray a;
    for (const RefitNote& n : refits)
        a.append(QJsonObject{{"firstSegment", static_cast<qint64>(n.firstSeg + 1)},
                             {"segments", static_cast<qint64>(n.segSpan)},
                             {"was", kindName(n.was)},
                             {"became", kinds(n.lines, n.arcs, 0)}});
    return a;
}

QJsonObject polylineJson(const PolylineReport& p, bool documentedForm) {
    QJsonObject o{{"number", p.number},
                  {"vertices", p.vertices},
                  {"closed", p.closed},
                  {"placedByBlockReference", p.placed},
                  {"entitiesOut", kinds(p.lines, p.arcs, p.circles)},
                  {"guardReplaced", p.guardReplaced},
                  {"refitted", refitsJson(p.refits)},
                  {"deviation", measure(p.deviation)}};
    if (p.vertices > 0) {
        o.insert("deviationAt", place(p));
        o.insert("firstVertex", QJsonObject{{"x", p.firstVertex.x}, {"y", p.firstVertex.y}});
    }
    // Its entities are the output's from this one on (counted from 1), as many as
    // entitiesOut says. The kept form interleaves them with the drawing's own, so
    // there the count of rows would point at the wrong entity: none is given.
    if (documentedForm) o.insert("firstEntity", static_cast<qint64>(p.firstEntity + 1));
    return o;
}

// Where a curve strays farthest: the point, the side, and the element of
// the output from 1 when it lies on one.
QJsonObject curvePlace(const CurveReport& c) {
    QJsonObject o{{"x", c.worstAt.x}, {"y", c.worstAt.y}, {"side", c.worstOnOutput ? "output" : "source"}};
    if (c.worstOnOutput) o.insert("element", c.worstElement + 1);
    return o;
}

QJsonObject curveJson(const CurveReport& c, bool documentedForm) {
    QJsonObject o{{"number", c.number},
                  {"kind", c.kind == CurveKind::Spline ? "SPLINE" : "ELLIPSE"},
                  {"placedByBlockReference", c.placed},
                  {"entitiesOut", kinds(c.lines, c.arcs, c.circles)},
                  {"deviation", measure(c.deviation)},
                  {"deviationAt", curvePlace(c)},
                  {"start", QJsonObject{{"x", c.start.x}, {"y", c.start.y}}}};
    if (documentedForm) o.insert("firstEntity", static_cast<qint64>(c.firstEntity + 1));
    return o;
}

QJsonObject curveKindJson(const CurveKindTotals& k) {
    QJsonObject o{{"curves", k.curves},
                  {"entitiesOut", kinds(k.lines, k.arcs, k.circles)},
                  {"largestDeviation", k.worst ? measure(k.worst->deviation) : QJsonValue()}};
    if (k.worst) {
        QJsonObject at = curvePlace(*k.worst);
        at.insert("curve", k.worst->number);
        o.insert("largestDeviationAt", at);
    }
    return o;
}

// The curves, when the run converted them: by kind, one by one, and those left out by reason.
void addCurves(QJsonObject& drawing, QJsonObject& totals, const ConversionReport& r, const ReportTotals& t) {
    if (!r.curvesOn) return;
    totals.insert("fromCurves", QJsonObject{{"SPLINE", curveKindJson(t.splines)}, {"ELLIPSE", curveKindJson(t.ellipses)}});
    QJsonArray curves;
    for (const CurveReport& c : r.curves) curves.append(curveJson(c, r.outputForm == "documented"));
    drawing.insert("curves", curves);
    QJsonObject leftOut;
    for (const auto& [name, reasons] : r.curvesLeftOut) leftOut.insert(text(name), counts(reasons));
    drawing.insert("curvesLeftOut", leftOut);
}

const char* sourceName(UnitSource s) {
    switch (s) {
        case UnitSource::Declared: return "declared";
        case UnitSource::Unknown: return "unknown";
        case UnitSource::Chosen: return "chosen";
        case UnitSource::None: break;
    }
    return "none";
}

// The unit every length of the drawing's report is in, and the maximum
// deviation as given and as the run kept it.
void addUnits(QJsonObject& drawing, const ConversionReport& r) {
    const DrawingUnits& u = r.units;
    drawing.insert("units", QJsonObject{{"source", sourceName(u.source)},
                                        {"code", u.code},
                                        {"symbol", text(u.symbol())},
                                        {"millimetresPerUnit", u.millimetres()}});
    drawing.insert("maxDeviation",
                   r.maxDeviationMm > 0 ? QJsonValue(QJsonObject{{"millimetres", r.maxDeviationMm},
                                                                 {"drawingUnits", u.fromMillimetres(r.maxDeviationMm)}})
                                        : QJsonValue());
}

QJsonObject drawingJson(const ConversionReport& r) {
    const ReportTotals t = r.totals();
    QJsonObject totals{{"polylines", t.polylines},
                       {"verticesIn", static_cast<qint64>(t.vertices)},
                       {"entitiesOut", static_cast<qint64>(t.entitiesOut())},
                       {"fromPolylines", kinds(t.lines, t.arcs, t.circles)},
                       {"carried", static_cast<qint64>(t.carried)},
                       {"compressionRatio", t.compression()},
                       {"guardReplaced", static_cast<qint64>(t.guardReplaced)},
                       {"largestDeviation", t.worst ? measure(t.worst->deviation) : QJsonValue()}};
    if (t.worst) {
        QJsonObject at = place(*t.worst);
        at.insert("polyline", t.worst->number);
        totals.insert("largestDeviationAt", at);
    }
    QJsonArray polylines;
    for (const PolylineReport& p : r.polylines) polylines.append(polylineJson(p, r.outputForm == "documented"));
    QJsonObject drawing{{"drawing", text(r.drawing)},
            {"output", r.output.empty() ? QJsonValue() : QJsonValue(text(r.output))},
            {"totals", totals},
            {"polylines", polylines},
            {"notCarried", counts(r.notCarried)},
            {"notCarriedInBlockReferences", counts(r.notCarriedInBlocks)},
            {"outputForm", text(r.outputForm)},
            {"polylinesKeptAsTheyWere", counts(r.keptAsTheyWere)}};
    addCurves(drawing, totals, r, t);
    addUnits(drawing, r);
    // Each path one polyline: an entry's firstEntity is that polyline, and
    // its entitiesOut are the polyline's elements.
    if (r.asPolylines) {
        drawing.insert("asPolylines", true);
        totals.insert("pathPolylines", static_cast<qint64>(t.pathPolylines));
    }
    drawing.insert("totals", totals);
    return drawing;
}

}  // namespace

QByteArray reportsJson(const std::vector<ConversionReport>& reports) {
    QJsonArray drawings;
    for (const ConversionReport& r : reports) drawings.append(drawingJson(r));
    return QJsonDocument(QJsonObject{{"drawings", drawings}}).toJson(QJsonDocument::Indented);
}

}  // namespace arkivo
