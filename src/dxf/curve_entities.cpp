#include "dxf/curve_entities.h"

#include <cmath>

#include "model/number_text.h"

namespace arkivo {

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// Digits with at most one point among them, at least one digit; false
// when there are none.
bool digitsWithPoint(std::string_view t, std::size_t& i) {
    std::size_t digits = 0;
    while (i < t.size() && digit(t[i])) ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && digit(t[i])) ++i, ++digits;
    }
    return digits > 0;
}

// A curve is read exactly, so a value must be a whole number text: sign,
// digits with a point, exponent, and spaces around. "nan", "1.#INF" or a
// number with text after it is none (readNumber would take it as 0 or cut).
bool wholeNumberText(std::string_view t) {
    std::size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (!digitsWithPoint(t, i)) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (i >= t.size() || !digit(t[i])) return false;
        while (i < t.size() && digit(t[i])) ++i;
    }
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    return i == t.size();
}

// The value of a number text, and its fault if any.
double curveNumber(std::string_view text, CurveFault& fault) {
    if (!wholeNumberText(text)) {
        if (fault == CurveFault::None) fault = CurveFault::NotANumber;
        return 0;
    }
    if (numberTooLarge(text)) {
        if (fault == CurveFault::None) fault = CurveFault::ValueTooLarge;
        return 0;
    }
    const double v = readNumber(text);
    if (fault == CurveFault::None) fault = valueFault(v);
    return v;
}

void setAxis(Point3& p, int axis, double value) {
    if (axis == 0)
        p.x = value;
    else if (axis == 1)
        p.y = value;
    else
        p.z = value;
}

// 10 to 33 and 210 to 230: which point of the entity (the tens: 1 for 10,
// 20, 30) and which axis.
int axisOf(int code) { return code >= 210 ? (code - 210) / 10 : code / 10 - 1; }

// The code as an int; -1 for one no group has.
int groupCode(double code) {
    if (!(code >= 0 && code < 10000) || code != std::floor(code)) return -1;
    return static_cast<int>(code);
}

bool countMatches(std::int64_t written, std::size_t listed) {
    return written < 0 || static_cast<std::size_t>(written) == listed;
}

template <class Pairs>
auto readPairs(LineReader& in, Pairs& pairs) {
    std::string_view codeLine;
    std::string_view value;
    while (in.next(codeLine)) {
        const double code = readNumber(codeLine);
        if (code == 0 || !in.next(value)) break;
        pairs.take(code, value);
    }
    return pairs.finish();
}

}  // namespace

double SplinePairs::number(std::string_view value) { return curveNumber(value, read_.fault); }

std::int64_t SplinePairs::count(std::string_view value) {
    const double v = number(value);
    // A count that is no whole number cannot agree with the values listed.
    if (!(v >= 0 && v <= 1e9 && v == std::floor(v))) {
        if (read_.fault == CurveFault::None) read_.fault = CurveFault::CountMismatch;
        return -1;
    }
    return static_cast<std::int64_t>(v);
}

// A group 10 (or 11) starts the next point; its 20 and 30 fill it in, and
// a 20 or 30 without a 10 before it starts one too.
void SplinePairs::coordinate(std::vector<Point3>& points, int axis, double value) {
    if (axis == 0 || points.empty()) points.emplace_back();
    setAxis(points.back(), axis, value);
}

void SplinePairs::take(double code, std::string_view value) {
    SplineCurve& s = read_.curve;
    const int c = groupCode(code);
    switch (c) {
        case 70: s.flags = readInt16(value); break;
        case 71: {
            const double d = number(value);
            // Out of range either way; clamped so that it fits an int.
            s.degree = d == std::floor(d) && std::fabs(d) <= kMaxSplineDegree ? static_cast<int>(d) : -1;
            break;
        }
        case 72: knotCount_ = count(value); break;
        case 73: controlCount_ = count(value); break;
        case 74: fitCount_ = count(value); break;
        case 40: s.knots.push_back(number(value)); break;
        case 41: s.weights.push_back(number(value)); break;
        case 10: case 20: case 30: coordinate(s.controlPoints, axisOf(c), number(value)); break;
        case 11: case 21: case 31: coordinate(s.fitPoints, axisOf(c), number(value)); break;
        case 12: case 22: case 32:
            s.hasStartTangent = true;
            setAxis(s.startTangent, axisOf(c), number(value));
            break;
        case 13: case 23: case 33:
            s.hasEndTangent = true;
            setAxis(s.endTangent, axisOf(c), number(value));
            break;
        case 210: case 220: case 230: s.extrusion.take(code, number(value)); break;
        default: break;
    }
}

SplineRead SplinePairs::finish() {
    const SplineCurve& s = read_.curve;
    if (read_.fault == CurveFault::None &&
        !(countMatches(knotCount_, s.knots.size()) && countMatches(controlCount_, s.controlPoints.size()) &&
          countMatches(fitCount_, s.fitPoints.size())))
        read_.fault = CurveFault::CountMismatch;
    if (read_.fault == CurveFault::None) read_.fault = checkSpline(s);
    return std::move(read_);
}

void EllipsePairs::take(double code, std::string_view value) {
    EllipseCurve& e = read_.curve;
    const int c = groupCode(code);
    switch (c) {
        case 10: case 20: case 30: setAxis(e.centre, axisOf(c), curveNumber(value, read_.fault)); break;
        case 11: case 21: case 31: setAxis(e.majorAxis, axisOf(c), curveNumber(value, read_.fault)); break;
        case 40: e.ratio = curveNumber(value, read_.fault); break;
        case 41: e.startParam = curveNumber(value, read_.fault); break;
        case 42: e.endParam = curveNumber(value, read_.fault); break;
        case 210: case 220: case 230: e.extrusion.take(code, curveNumber(value, read_.fault)); break;
        default: break;
    }
}

EllipseRead EllipsePairs::finish() {
    if (read_.fault == CurveFault::None) read_.fault = checkEllipse(read_.curve);
    return std::move(read_);
}

SplineRead readSpline(LineReader& in) {
    SplinePairs pairs;
    return readPairs(in, pairs);
}

EllipseRead readEllipse(LineReader& in) {
    EllipsePairs pairs;
    return readPairs(in, pairs);
}

}  // namespace arkivo
