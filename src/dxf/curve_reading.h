// SPLINE and ELLIPSE entities handed on to be converted: the one place where
// a pass over the drawing meets a curve, so that the documented output, the
// kept drawing and the source selection read them alike. The reader knows
// nothing of their geometry: the converter, a callback as for polylines,
// flattens and fits them.
#pragma once

#include <functional>
#include <string_view>

#include "dxf/line_reader.h"
#include "model/curves.h"
#include "model/workspace.h"

namespace arkivo {

// Turns the curve, placed by ws.placements, into the shapes of
// ws.polylineOutput; returns why it was left out, or CurveFault::None when it
// was converted.
using CurveConverter = std::function<CurveFault(Workspace& ws, const CurveRead& curve)>;

bool isCurveName(std::string_view name);

// Called just after a "SPLINE" or "ELLIPSE" name line: reads the entity and
// the code 0 line that ends it, so that the name of the next one follows.
CurveRead readCurve(LineReader& in, std::string_view name);

struct CurveHandled {
    // A curve of the drawing plane with sound values: a path to convert,
    // counted as a polyline is, whether or not its conversion keeps it.
    bool counts = false;
    // Why it was left out (its shapes are then none); None when converted.
    CurveFault fault = CurveFault::None;
};

// Reads the curve and hands it to `convert` (when given), leaving its shapes
// in ws.polylineOutput for the caller to write where the curve stood.
CurveHandled convertCurveEntity(Workspace& ws, LineReader& in, std::string_view name,
                                const CurveConverter& convert);

}  // namespace arkivo
