// Numbers read from and written to text, the way the drawings and boxes hold them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace arkivo {

namespace detail {
double readNumberText(std::string_view text);
}

// The number at the start of a text; 0 when there is none, and never an
// infinity or a NaN. Inline for the group code lines, which are half the
// lines of a drawing: spaces, then a few digits and nothing else.
inline double readNumber(std::string_view text) {
    const std::size_t n = text.size();
    // Most group code lines are three characters wide: "  0", " 10", "100".
    if (n == 3) {
        const auto c = static_cast<unsigned>(text[2] - '0');
        const auto b = static_cast<unsigned>(text[1] - '0');
        const auto a = static_cast<unsigned>(text[0] - '0');
        if (c <= 9) {
            if (b <= 9) {
                if (a <= 9) return a * 100 + b * 10 + c;
                if (text[0] == ' ') return b * 10 + c;
            } else if (text[1] == ' ' && text[0] == ' ') {
                return c;
            }
        }
    }
    std::size_t i = 0;
    while (i < n && text[i] == ' ') ++i;
    const std::size_t first = i;
    std::uint32_t code = 0;
    for (; i < n && i - first < 9; ++i) {
        const auto digit = static_cast<unsigned>(text[i] - '0');
        if (digit > 9) break;
        code = code * 10 + digit;
    }
    if (i == n && i != first) return code;
    return detail::readNumberText(text);
}

// True when the text starts with a number beyond the double range (which
// readNumber reads as 0).
bool numberTooLarge(std::string_view text);

// Rounds to the nearest integer, halves to the even neighbour.
double roundHalfEven(double value);

// readNumber, rounded half to even and saturated to the 16-bit range.
std::int16_t readInt16(std::string_view text);

// Shortest decimal text: 15 significant digits, no "0" before the point of a
// value between -1 and 1, exponent form outside 0.0001 to 10^15.
std::string generalText(double value);

// The same for a single-precision value (7 significant digits).
std::string generalTextSingle(float value);

// Coordinate text of the converted drawing: cut down to 6 decimals. Never in
// exponent form; a value that is not finite or too large to cut gives 0.000000.
std::string formatCoord(double value);

// Coordinate text of the corrected drawing, with the same guarantees.
std::string formatCoordFix(double value);

// Clean-up of the bulge shares: 15 significant digits, or 7 decimals for
// values small enough to take the exponent form.
double roundClean(double value);

}  // namespace arkivo
