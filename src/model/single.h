// Rounding to single precision where the documented arithmetic asks for it.
#pragma once

#include <limits>

namespace arkivo {

// A value beyond the float range becomes an infinity, as the processor's own
// rounding gives it, instead of a conversion whose result is undefined.
inline float toSingle(double v) {
    constexpr double most = std::numeric_limits<float>::max();
    if (v > most) return std::numeric_limits<float>::infinity();
    if (v < -most) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

}  // namespace arkivo
