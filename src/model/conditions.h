// The four conversion conditions, with the defaults of a first start.
#pragma once

#include <cstdint>

namespace arkivo {

struct Conditions {
    double rad = 0.2;     // radius tolerance, a fraction
    double offset = 0.5;  // centre tolerance, a fraction of the radius
    float line = 1000.0f; // from this radius on an arc is written as a line
    std::int16_t lim = 3; // convergence target, mm
};

}  // namespace arkivo
