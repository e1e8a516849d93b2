// Readers of the SPLINE and ELLIPSE entities: their group pairs, after the
// entity's name and up to the next code 0, read exactly into curve values.
// Pairs they do not know (handles, layers, subclass markers, extended data)
// are passed over, so writers that leave the markers out read the same.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "dxf/line_reader.h"
#include "model/curves.h"

namespace arkivo {

struct SplineRead {
    SplineCurve curve;
    CurveFault fault = CurveFault::None;  // the first fault met, or checkSpline's
};

struct EllipseRead {
    EllipseCurve curve;
    CurveFault fault = CurveFault::None;
};

// Takes one group pair at a time, for a caller that walks the pairs itself.
class SplinePairs {
public:
    void take(double code, std::string_view value);
    // The spline read, with its counts compared and its values checked.
    SplineRead finish();

private:
    double number(std::string_view value);
    std::int64_t count(std::string_view value);
    void coordinate(std::vector<Point3>& points, int axis, double value);

    SplineRead read_;
    std::int64_t knotCount_ = -1;  // 72, 73, 74 as written; -1 when absent
    std::int64_t controlCount_ = -1;
    std::int64_t fitCount_ = -1;
};

class EllipsePairs {
public:
    void take(double code, std::string_view value);
    EllipseRead finish();

private:
    EllipseRead read_;
};

// Called just after the entity name: reads its pairs and the code line 0
// that ends it, so that the next line is the name of the entity after it.
SplineRead readSpline(LineReader& in);
EllipseRead readEllipse(LineReader& in);

}  // namespace arkivo
