// The four conversion conditions, with the defaults of a first start.
#pragma once

#include <cstdint>

namespace arkivo {

struct Conditions {
    double radiusTolerance = 0.2;  // a fraction of the radius
    double centreTolerance = 0.5;  // a fraction of the radius
    float lineRadius = 1000.0f;    // from this radius on an arc is written as a line
    std::int16_t groupLength = 3;  // length of arc a group reaches before it is fitted, mm
};

}  // namespace arkivo
