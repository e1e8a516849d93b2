// The angle constants every computation shares. The results depend on every
// rounding, so the quarter and three-quarter turns derive from this pi and
// not from a more precise one.
#pragma once

namespace arkivo {

inline constexpr double kPi = 3.141592653589;
inline constexpr double kHalfPi = 1.5707963267945;
inline constexpr double kThreeHalfPi = 4.7123889803834995;
inline constexpr double kTwoPi = 6.283185307178;

}  // namespace arkivo
