/*
 * Reads a SPLINE or ELLIPSE entity into one CurveRead and hands it to an optional converter that
 * fills ws.polylineOutput. The output is emptied before conversion and again whenever a fault is
 * left, so a refused curve writes nothing.
 */
#include "dxf/curve_reading.h"

#include "dxf/curve_entities.h"

namespace arkivo {

bool isCurveName(std::string_view name) { return name == "SPLINE" || name == "ELLIPSE"; }

CurveRead readCurve(LineReader& in, std::string_view name) {
    CurveRead read;
    // Any name other than "SPLINE" is read as an ellipse.
    if (name == "SPLINE") {
        SplineRead s = readSpline(in);
        read.spline = std::move(s.curve);
        read.fault = s.fault;
    } else {
        EllipseRead e = readEllipse(in);
        read.kind = CurveKind::Ellipse;
        read.ellipse = e.curve;
        read.fault = e.fault;
    }
    return read;
}

CurveHandled convertCurveEntity(Workspace& ws, LineReader& in, std::string_view name,
                                const CurveConverter& convert) {
    const CurveRead curve = readCurve(in, name);
    CurveHandled handled{curve.drawFault() == CurveFault::None, curve.drawFault()};
    ws.polylineOutput.clear();
    // counts is fixed by the read alone, so a curve the converter refuses still counts.
    if (convert) handled.fault = convert(ws, curve);
    if (handled.fault != CurveFault::None) ws.polylineOutput.clear();
    return handled;
}

}  // namespace arkivo
