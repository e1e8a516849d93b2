#include "dxf/number_text.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace arkivo {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// printf's general form without the "0" in front of the point.
std::string generalForm(double value, const char* format) {
    if (value == 0) return "0";  // negative zero too
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, format, value);
    std::string t(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
    if (t.size() > 1 && t[0] == '0' && t[1] == '.')
        t.erase(0, 1);
    else if (t.size() > 2 && t[0] == '-' && t[1] == '0' && t[2] == '.')
        t.erase(1, 1);
    return t;
}

bool hasExponent(const std::string& t) { return t.find('E') != std::string::npos; }

// Plain decimal text with 6 decimals, for the values whose general text would
// take the exponent form: a drawing's value lines must stay plain numbers.
std::string plainSixDecimals(double value) {
    const int n = std::snprintf(nullptr, 0, "%.6f", value);
    std::string t(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(t.data(), t.size(), "%.6f", value);
    t.resize(static_cast<std::size_t>(n));
    if (t == "-0.000000") t.erase(0, 1);
    return t;
}

// Values whose 6-decimal cut would overflow are written as 0 like non-finite ones.
bool outOfCoordRange(double value) { return !std::isfinite(value * 1000000); }

double roundHalfUp4(double value) { return std::floor(value * 10000 + 0.5) / 10000; }

// roundClean without the text, for magnitudes from 1e-4 up to 1e14, whose
// general text never takes the exponent form. The value is rounded to 15
// significant digits from its exact binary value, halves to even, as printf
// does; reading that text back is one correctly rounded division by a power
// of ten that a double holds exactly. The segment fitting cleans two shares
// per vertex, so the text round trip dominated the conversion time.
bool roundCleanFast(double value, double& out) {
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 1e-4 && magnitude < 1e14)) return false;
    static constexpr auto kPow10 = [] {
        std::array<std::uint64_t, 19> p{};
        p[0] = 1;
        for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
        return p;
    }();
    // magnitude = mantissa / 2^shift, shift 6..66 in this range.
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const int biasedExp = static_cast<int>(bits >> 52);
    const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int shift = 1075 - biasedExp;

    // Decimal exponent: floor(binary exponent * log10(2)) is at most one
    // short, and the digit count below settles it.
    int decimalExp = ((biasedExp - 1023) * 1233) >> 12;
    unsigned __int128 scaled = 0;
    bool exact = false;
    for (int attempt = 0; attempt < 3 && !exact; ++attempt) {
        const int digits = 14 - decimalExp;
        if (digits < 0 || digits > 18) return false;
        scaled = static_cast<unsigned __int128>(mantissa) * kPow10[digits];
        const unsigned __int128 whole = scaled >> shift;
        if (whole < kPow10[14])
            --decimalExp;
        else if (whole >= kPow10[15])
            ++decimalExp;
        else
            exact = true;
    }
    if (!exact) return false;
    const int digits = 14 - decimalExp;
    const unsigned __int128 one = 1;
    std::uint64_t rounded = static_cast<std::uint64_t>(scaled >> shift);
    const unsigned __int128 rest = scaled & ((one << shift) - 1);
    const unsigned __int128 half = one << (shift - 1);
    if (rest > half || (rest == half && (rounded & 1) != 0)) ++rounded;

    const double result = static_cast<double>(rounded) / static_cast<double>(kPow10[digits]);
    out = value < 0 ? -result : result;
    return true;
}

}  // namespace

namespace {

// The number at the start of `text`, 0 when there is none or it is out of
// range; `tooLarge` tells an overflow apart from an underflow.
double leadingNumber(std::string_view text, bool& tooLarge) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t start = i;
    std::size_t digits = 0;
    std::uint64_t whole = 0;
    while (i < n && isDigit(text[i])) {
        whole = whole * 10 + static_cast<std::uint64_t>(text[i] - '0');
        ++i;
        ++digits;
    }
    bool plainInteger = true;
    if (i < n && text[i] == '.') {
        plainInteger = false;
        ++i;
        while (i < n && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) return 0;
    std::size_t end = i;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        std::size_t j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < n && isDigit(text[j])) {
            while (j < n && isDigit(text[j])) ++j;
            end = j;
            plainInteger = false;
        }
    }

    double value = 0;
    if (plainInteger && digits <= 15) {
        value = static_cast<double>(whole);  // exact: group codes take this path
    } else {
        const auto r = std::from_chars(text.data() + start, text.data() + end, value,
                                       std::chars_format::general);
        if (r.ec == std::errc::result_out_of_range) {
            const std::string digits(text.data() + start, end - start);
            tooLarge = std::fabs(std::strtod(digits.c_str(), nullptr)) == HUGE_VAL;
        }
        if (r.ec != std::errc() || !std::isfinite(value)) return 0;
    }
    if (value == 0) return 0;
    return negative ? -value : value;
}

}  // namespace

double readNumber(std::string_view text) {
    bool tooLarge = false;
    return leadingNumber(text, tooLarge);
}

bool numberTooLarge(std::string_view text) {
    bool tooLarge = false;
    leadingNumber(text, tooLarge);
    return tooLarge;
}

double roundHalfEven(double value) {
    if (!std::isfinite(value)) return value;
    const double below = std::floor(value);
    const double rest = value - below;
    if (rest < 0.5) return below;
    if (rest > 0.5) return below + 1;
    return std::fmod(below, 2) == 0 ? below : below + 1;
}

std::int16_t readInt16(std::string_view text) {
    const double v = roundHalfEven(readNumber(text));
    if (v <= std::numeric_limits<std::int16_t>::min()) return std::numeric_limits<std::int16_t>::min();
    if (v >= std::numeric_limits<std::int16_t>::max()) return std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(v);
}

std::string generalText(double value) { return generalForm(value, "%.15G"); }

std::string generalTextSingle(float value) {
    return generalForm(static_cast<double>(value), "%.7G");
}

std::string formatCoord(double value) {
    if (!std::isfinite(value)) return "0.000000";
    const double back = readNumber(generalText(value));
    if (outOfCoordRange(back)) return "0.000000";
    const double cut = std::floor(back * 1000000) / 1000000;

    std::string t = generalText(cut);
    if (hasExponent(t)) return plainSixDecimals(cut);
    const std::size_t point = t.find('.');
    if (point == std::string::npos) return t + ".000000";
    if (point == 0) return "0" + t;
    const std::size_t decimals = t.size() - point - 1;
    if (decimals >= 1 && decimals <= 5) t.append(6 - decimals, '0');
    return t;
}

std::string formatCoordFix(double value) {
    if (!std::isfinite(value) || outOfCoordRange(value)) return "0.000000";
    std::string t = generalText(value);
    if (hasExponent(t)) return plainSixDecimals(value);

    if (t.size() > 10) {
        const std::size_t point = t.find('.');
        // Ten characters would cut into the integer part: round the value itself.
        if (point == std::string::npos || point >= 10) return plainSixDecimals(roundHalfUp4(value));
        t = generalText(roundHalfUp4(readNumber(std::string_view(t).substr(0, 10))));
    }

    if (!t.empty() && t[0] == '.')
        t.insert(0, "0");
    else if (t.size() > 1 && t[0] == '-' && t[1] == '.')
        t.insert(1, "0");

    const std::size_t point = t.find('.');
    if (point == std::string::npos) return t + ".000000";
    const std::size_t decimals = t.size() - point - 1;
    if (decimals >= 1 && decimals <= 5)
        t.append(6 - decimals, '0');
    else if (decimals > 6)
        t.resize(point + 7);
    return t;
}

double roundClean(double value) {
    double fast = 0;
    if (roundCleanFast(value, fast)) return fast;
    if (!std::isfinite(value)) return value;
    const std::string t = generalText(value);
    if (hasExponent(t)) {
        const double scaled = value * 10000000;
        if (!std::isfinite(scaled)) return value;
        return std::floor(scaled + 0.5) / 10000000;
    }
    return readNumber(t);
}

}  // namespace arkivo
