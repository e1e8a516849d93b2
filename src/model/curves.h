// SPLINE and ELLIPSE entities as a drawing stores them, exactly: the values
// the reader fills and the curve geometry evaluates, and the checks that tell
// why one cannot be drawn. Both entities hold world coordinates; their
// extrusion direction only says which way their plane faces.
#pragma once

#include <vector>

#include "model/plane.h"

namespace arkivo {

struct Point3 {
    double x = 0;
    double y = 0;
    double z = 0;
};

// Higher degrees are no drawing program's; the evaluation keeps its
// intermediate points on the stack up to this degree.
inline constexpr int kMaxSplineDegree = 25;

// Magnitude beyond which a value is refused: sums of squares of coordinates
// and weighted points must stay far from the double range.
inline constexpr double kMaxCurveValue = 1e100;

struct SplineCurve {
    int degree = 3;                    // 71
    int flags = 0;                     // 70
    std::vector<double> knots;         // 40
    std::vector<double> weights;       // 41; empty: every weight is 1
    std::vector<Point3> controlPoints; // 10/20/30
    std::vector<Point3> fitPoints;     // 11/21/31
    bool hasStartTangent = false;
    bool hasEndTangent = false;
    Point3 startTangent;               // 12/22/32
    Point3 endTangent;                 // 13/23/33
    Extrusion extrusion;               // 210/220/230

    bool closed() const { return (flags & 1) != 0; }
    bool periodic() const { return (flags & 2) != 0; }
    bool rational() const { return (flags & 4) != 0; }
    bool planar() const { return (flags & 8) != 0; }
    // Only fit points: the curve is the cubic through them.
    bool fitOnly() const { return controlPoints.empty() && !fitPoints.empty(); }
};

struct EllipseCurve {
    Point3 centre;     // 10/20/30
    Point3 majorAxis;  // 11/21/31, from the centre to the end of the major axis
    double ratio = 1;  // 40, minor over major
    double startParam = 0;  // 41, radians
    double endParam = 0;    // 42
    Extrusion extrusion;    // 210/220/230

    // The parameter range it runs counter-clockwise about its extrusion:
    // in (0, 2π]. Equal parameters, or parameters a whole turn apart (to
    // within rounding of the written 2π), make a full ellipse.
    double span() const;
    bool full() const;
};

// Why a curve cannot be drawn.
enum class CurveFault {
    None,
    NotANumber,           // a value is no number: NaN, infinity, other text
    ValueTooLarge,        // a value beyond kMaxCurveValue or the double range
    DegreeOutOfRange,     // degree below 1 or above kMaxSplineDegree
    NoControlPoints,      // neither control points nor fit points
    TooFewControlPoints,  // fewer than degree + 1
    CountMismatch,        // 72, 73 or 74 disagree with the values that follow
    KnotCountWrong,       // knots other than control points + degree + 1
    KnotsDecreasing,
    EmptyDomain,          // knots[degree] == knots[control points]
    WeightCountWrong,     // weights given, but not one per control point
    WeightNotPositive,
    TooFewFitPoints,      // fewer than two distinct fit points
    RatioOutOfRange,      // ellipse ratio not in (0, 1]
    MajorAxisZero,
    ExtrusionZero,
    Tilted,               // its plane is not the drawing plane: left out
    OutOfPlane,           // its points leave its plane by more than the tolerance
    BadTolerance,         // a flattening tolerance that is not a positive number
};

// A short English name ("knots_decreasing") and the user's message.
const char* curveFaultName(CurveFault fault);
const char* curveFaultText(CurveFault fault);

// The first fault of the curve's values, or CurveFault::None.
CurveFault checkSpline(const SplineCurve& spline);
CurveFault checkEllipse(const EllipseCurve& ellipse);

// The fault of one read value: not finite, or beyond kMaxCurveValue.
CurveFault valueFault(double value);

// Fit points with repeats in a row dropped; a closed spline's list ends
// where it starts.
std::vector<Point3> distinctFitPoints(const SplineCurve& spline);

}  // namespace arkivo
