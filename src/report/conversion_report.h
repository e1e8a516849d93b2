// What one conversion did to a drawing: per polyline, what it became and how
// far the output strays from it; over the drawing, the totals and the
// entities the output does not carry. Observes the run, changes nothing in it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "dxf/entity_reader.h"
#include "dxf/kept_drawing.h"
#include "model/workspace.h"
#include "smoothing/deviation.h"
#include "smoothing/two_way.h"

namespace arkivo {

struct PolylineReport {
    int number = 0;  // in reading order, from 1; a placed block's copies count each
    int vertices = 0;
    bool closed = false;
    bool placed = false;  // drawn by a block reference
    int lines = 0;
    int arcs = 0;
    int circles = 0;
    int guardReplaced = 0;
    // The largest distance between the polyline's path and the output
    // written for it, either way; infinite when nothing was written for it.
    double deviation = 0;
    PathPoint worstAt;
    bool worstOnOutput = false;  // on an output element, else on the source
    bool worstIsVertex = true;   // a vertex of the source
    // The vertex, the source segment, or the output element it lies on (from 0).
    int worstIndex = 0;
    // The stretches the guard fitted again.
    std::vector<RefitNote> refits;
    // Where it is: its first vertex as read, and the place of the first
    // entity written for it among the output's entities (from 0).
    PathPoint firstVertex;
    long firstEntity = 0;

    int entitiesOut() const { return lines + arcs + circles; }
};

// A SPLINE or ELLIPSE converted: what it became and how far that strays
// from the exact curve, either way.
struct CurveReport {
    int number = 0;  // among the curves converted, in reading order, from 1
    CurveKind kind = CurveKind::Spline;
    bool placed = false;  // drawn by a block reference
    int lines = 0;
    int arcs = 0;
    int circles = 0;
    double deviation = 0;
    PathPoint worstAt;
    bool worstOnOutput = false;  // on an output element, else on the curve
    int worstElement = 0;        // that element, from 0
    // Where it starts as drawn, and the place of the first entity written
    // for it among the output's entities (from 0).
    PathPoint start;
    long firstEntity = 0;

    int entitiesOut() const { return lines + arcs + circles; }
};

// The curves of one kind: how many were converted, what they became, and
// the one that strays farthest (the first on a tie).
struct CurveKindTotals {
    int curves = 0;
    long lines = 0;
    long arcs = 0;
    long circles = 0;
    const CurveReport* worst = nullptr;

    long entitiesOut() const { return lines + arcs + circles; }
};

struct ReportTotals {
    int polylines = 0;
    long vertices = 0;
    long lines = 0;
    long arcs = 0;
    long circles = 0;
    long carried = 0;  // LINE, ARC and CIRCLE entities copied as they are
    CurveKindTotals splines;
    CurveKindTotals ellipses;
    long guardReplaced = 0;
    const PolylineReport* worst = nullptr;  // largest deviation, the first on a tie
    bool written = false;                   // the pass reported is in an output file
    // Each path was written as one polyline of its elements: how many were.
    bool asPolylines = false;
    long pathPolylines = 0;

    long fromPolylines() const { return lines + arcs + circles; }
    long fromCurves() const { return splines.entitiesOut() + ellipses.entitiesOut(); }
    // The entities the paths became.
    long fromPaths() const { return asPolylines ? pathPolylines : fromPolylines() + fromCurves(); }
    // What the pass reported made; out only when it was written.
    long entitiesMade() const { return fromPaths() + carried; }
    long entitiesOut() const { return written ? entitiesMade() : 0; }
    // Vertices in for each entity the polylines became; 0 when they became none.
    double compression() const;
};

struct ConversionReport {
    std::string drawing;
    std::string output;  // empty when nothing was written
    std::vector<PolylineReport> polylines;
    long rowsWritten = 0;
    // By entity name: those of the ENTITIES section, and those that block
    // references place, counted once for each placement.
    std::map<std::string, long> notCarried;
    std::map<std::string, long> notCarriedInBlocks;
    // "documented", or "kept" when the rest of the drawing was kept.
    std::string outputForm = "documented";
    // Polylines the kept drawing holds as they were, by reason.
    std::map<std::string, long> keptAsTheyWere;
    // The run converted SPLINE and ELLIPSE entities: they are reported.
    bool curvesOn = false;
    std::vector<CurveReport> curves;
    // Each path was written as one polyline ("経路をポリラインで書く").
    bool asPolylines = false;
    // Curves left out, by entity name and then reason (a CurveFault's name,
    // or why the kept drawing holds one as it was), counted once for each
    // placement.
    std::map<std::string, std::map<std::string, long>> curvesLeftOut;
    // The unit the drawing's lengths (the deviations too) are in, and the
    // maximum deviation as given, in mm; 0 for off.
    DrawingUnits units;
    double maxDeviationMm = 0;

    ReportTotals totals() const;
    // The polylines by falling deviation, the earlier first on a tie.
    std::vector<const PolylineReport*> largestDeviations(std::size_t count) const;
};

// Measures the polyline just converted in `ws` (its vertices, flags and the
// pieces written for it).
PolylineReport measurePolyline(const Workspace& ws);

// Fills a report while a conversion runs; each pass over the drawing starts
// it afresh, so that the pass that is written is the one reported.
class ReportCollector {
public:
    explicit ReportCollector(ConversionReport& report) : report_(report) {}

    void beginPass();
    // The conversion of each polyline, followed by its measurement.
    PolylineConverter converter();
    LeftOutEntity leftOut();
    KeptPolyline keptPolyline();
    // The conversion of each curve, measured, or its reason counted when it
    // was left out.
    CurveConverter curveConverter();
    KeptCurve keptCurve();
    void endPass(const Workspace& ws);

private:
    ConversionReport& report_;
};

// The report as the headless converter prints it: the totals, then the
// `top` polylines of largest deviation. Every line ends with a newline.
std::string reportTable(const ConversionReport& report, std::size_t top = 5);

// The viewer's line on what the conversion did: polylines (and curves, when
// any were converted), their vertices, the entities made of them and the
// largest deviation in mm.
std::string viewerSummaryLine(const ConversionReport& report);

}  // namespace arkivo
