/*
 * Checks SPLINE and ELLIPSE values read from a drawing, returns the first fault found, and maps
 * each fault to a short name and a Japanese message through one table. checkSpline screens every
 * number first, then the degree, then either the fit points or the knot structure; checkEllipse
 * screens its numbers, then the ratio, the major axis and the extrusion. Ellipse spans are
 * measured against the exact full turn, with a slack for writers' rounded 2π. Nothing here keeps
 * state between calls.
 */
#include "model/curves.h"

#include <cmath>
#include <cstddef>
#include <numbers>

namespace arkivo {

namespace {

// Ellipse parameters are true radians as the drawing program wrote them, so
// the full turn here is the exact one, not the smoothing's rounded π.
constexpr double kTurn = 2 * std::numbers::pi;
// Writers round 2π to 15 or 16 digits; a span this close to a turn is one.
constexpr double kTurnSlack = 1e-9;

// One table row, tying an enum value to its name and its message.
struct Fault {
    CurveFault fault;
    const char* name;
    const char* text;
};

constexpr Fault kFaults[] = {
    {CurveFault::None, "none", ""},
    {CurveFault::NotANumber, "not_a_number", "数値として読めない値があります。"},
    {CurveFault::ValueTooLarge, "value_too_large", "数値が大きすぎます。"},
    {CurveFault::DegreeOutOfRange, "degree_out_of_range", "次数が 1 から 25 の範囲にありません。"},
    {CurveFault::NoControlPoints, "no_control_points", "制御点がありません。"},
    {CurveFault::TooFewControlPoints, "too_few_control_points", "制御点が次数に対して足りません。"},
    {CurveFault::CountMismatch, "count_mismatch", "点またはノットの個数が記載された個数と一致しません。"},
    {CurveFault::KnotCountWrong, "knot_count_wrong", "ノットの個数が制御点の個数と次数に合いません。"},
    {CurveFault::KnotsDecreasing, "knots_decreasing", "ノットの値が減少しています。"},
    {CurveFault::EmptyDomain, "empty_domain", "曲線のパラメータ範囲が空です。"},
    {CurveFault::WeightCountWrong, "weight_count_wrong", "重みの個数が制御点の個数と一致しません。"},
    {CurveFault::WeightNotPositive, "weight_not_positive", "重みが正の数ではありません。"},
    {CurveFault::TooFewFitPoints, "too_few_fit_points", "フィット点が 2 点未満です。"},
    {CurveFault::RatioOutOfRange, "ratio_out_of_range", "楕円の軸の比が 0 より大きく 1 以下ではありません。"},
    {CurveFault::MajorAxisZero, "major_axis_zero", "楕円の長軸の長さが 0 です。"},
    {CurveFault::ExtrusionZero, "extrusion_zero", "押し出し方向の長さが 0 です。"},
    {CurveFault::Tilted, "tilted", "図面の平面にない曲線は変換しません。"},
    {CurveFault::OutOfPlane, "out_of_plane", "曲線が平面から許容誤差を超えて外れています。"},
    {CurveFault::BadTolerance, "bad_tolerance", "許容誤差が正の数ではありません。"},
};

const Fault& faultOf(CurveFault fault) {
    for (const Fault& f : kFaults)
        if (f.fault == fault) return f;
    // An enum value absent from the table gets the None row: name "none" and an empty message.
    return kFaults[0];
}

CurveFault pointFault(const Point3& p) {
    for (double v : {p.x, p.y, p.z})
        if (CurveFault f = valueFault(v); f != CurveFault::None) return f;
    return CurveFault::None;
}

template <class T, class Each>
CurveFault firstFault(const std::vector<T>& values, Each each) {
    for (const T& v : values)
        if (CurveFault f = each(v); f != CurveFault::None) return f;
    return CurveFault::None;
}

CurveFault valuesFault(const SplineCurve& s) {
    const Extrusion& e = s.extrusion;
    // The order is knots, weights, control points, fit points, both tangents, then the extrusion;
    // the first fault wins. Tangents are screened even when the has-flags are false, and their
    // zero defaults pass.
    CurveFault f = firstFault(s.knots, valueFault);
    if (f == CurveFault::None) f = firstFault(s.weights, valueFault);
    if (f == CurveFault::None) f = firstFault(s.controlPoints, pointFault);
    if (f == CurveFault::None) f = firstFault(s.fitPoints, pointFault);
    if (f == CurveFault::None) f = pointFault(s.startTangent);
    if (f == CurveFault::None) f = pointFault(s.endTangent);
    if (f == CurveFault::None) f = pointFault({e.x, e.y, e.z});
    return f;
}

// Runs only after checkSpline has put the degree in 1..25. Example: degree 3 with 4 control points
// needs exactly 8 knots, and the domain knots[3] to knots[4] must not be empty. The count check
// before it keeps knots[n] in range.
CurveFault knotsFault(const SplineCurve& s) {
    const std::size_t n = s.controlPoints.size();
    const auto p = static_cast<std::size_t>(s.degree);
    if (n < p + 1) return CurveFault::TooFewControlPoints;
    if (s.knots.size() != n + p + 1) return CurveFault::KnotCountWrong;
    for (std::size_t i = 1; i < s.knots.size(); ++i)
        if (s.knots[i] < s.knots[i - 1]) return CurveFault::KnotsDecreasing;
    if (!(s.knots[p] < s.knots[n])) return CurveFault::EmptyDomain;
    // No weights at all is accepted and means every weight is 1.
    if (!s.weights.empty() && s.weights.size() != n) return CurveFault::WeightCountWrong;
    for (double w : s.weights)
        if (!(w > 0)) return CurveFault::WeightNotPositive;
    return CurveFault::None;
}

// Exact equality with no tolerance: points that differ in the last bit count as distinct.
bool samePoint(const Point3& a, const Point3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

const char* curveFaultName(CurveFault fault) { return faultOf(fault).name; }
const char* curveFaultText(CurveFault fault) { return faultOf(fault).text; }

CurveFault valueFault(double value) {
    if (std::isnan(value)) return CurveFault::NotANumber;
    if (!(std::fabs(value) <= kMaxCurveValue)) return CurveFault::ValueTooLarge;
    return CurveFault::None;
}

// Example: fit points A, A, B, C on a closed spline give A, B, C, A. The extra reserved slot is
// for that closing point.
std::vector<Point3> distinctFitPoints(const SplineCurve& s) {
    std::vector<Point3> out;
    out.reserve(s.fitPoints.size() + 1);
    for (const Point3& p : s.fitPoints)
        if (out.empty() || !samePoint(out.back(), p)) out.push_back(p);
    // A single distinct point is never closed back onto itself.
    if (s.closed() && out.size() > 1 && !samePoint(out.front(), out.back())) out.push_back(out.front());
    return out;
}

CurveFault checkSpline(const SplineCurve& s) {
    if (CurveFault f = valuesFault(s); f != CurveFault::None) return f;
    if (s.degree < 1 || s.degree > kMaxSplineDegree) return CurveFault::DegreeOutOfRange;
    if (s.controlPoints.empty() && s.fitPoints.empty()) return CurveFault::NoControlPoints;
    if (s.fitOnly()) {
        std::size_t distinct = 0;
        // Counts the same points distinctFitPoints keeps, without allocating. Example: A, B, A
        // closed counts 3, less the return to A gives 2 and passes; A, A closed counts 1 and
        // fails.
        for (std::size_t i = 0; i < s.fitPoints.size(); ++i)
            if (i == 0 || !samePoint(s.fitPoints[i], s.fitPoints[i - 1])) ++distinct;
        // A closed list that came back to its start has one point less.
        if (distinct > 1 && s.closed() && samePoint(s.fitPoints.front(), s.fitPoints.back())) --distinct;
        return distinct < 2 ? CurveFault::TooFewFitPoints : CurveFault::None;
    }
    return knotsFault(s);
}

CurveFault checkEllipse(const EllipseCurve& e) {
    for (const Point3& p : {e.centre, e.majorAxis, Point3{e.extrusion.x, e.extrusion.y, e.extrusion.z}})
        if (CurveFault f = pointFault(p); f != CurveFault::None) return f;
    for (double v : {e.ratio, e.startParam, e.endParam})
        if (CurveFault f = valueFault(v); f != CurveFault::None) return f;
    // NaN is already excluded above; a ratio of exactly 1 is a circle and passes.
    if (!(e.ratio > 0 && e.ratio <= 1)) return CurveFault::RatioOutOfRange;
    const Point3& a = e.majorAxis;
    if (a.x == 0 && a.y == 0 && a.z == 0) return CurveFault::MajorAxisZero;
    if (e.extrusion.x == 0 && e.extrusion.y == 0 && e.extrusion.z == 0) return CurveFault::ExtrusionZero;
    return CurveFault::None;
}

// fmod keeps the sign of the difference, hence the added turn. Example: start 1, end 0.5 gives
// -0.5, then 2π - 0.5. Start 0, end 6.283185307179586 falls within the slack and returns the full
// turn.
double EllipseCurve::span() const {
    double s = std::fmod(endParam - startParam, kTurn);
    if (s < 0) s += kTurn;
    if (s <= kTurnSlack || s >= kTurn - kTurnSlack) return kTurn;
    return s;
}

// Exact comparison holds because span returns kTurn itself whenever it treats the span as full.
bool EllipseCurve::full() const { return span() == kTurn; }

}  // namespace arkivo
