#include "model/number_text.h"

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

// The number of an unsigned text (digits, point, exponent) through
// from_chars; 0 when it is out of range, `tooLarge` telling an overflow apart.
[[gnu::noinline]] double fromCharsNumber(const char* first, const char* last, bool& tooLarge) {
    double value = 0;
    const auto r = std::from_chars(first, last, value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        const std::string digitText(first, last);
        tooLarge = std::fabs(std::strtod(digitText.c_str(), nullptr)) == HUGE_VAL;
    }
    if (r.ec != std::errc() || !std::isfinite(value)) return 0;
    return value;
}

// 10^0 to 10^22, every one of them exact in a double.
constexpr double kExactPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The number at the start of `text`, 0 when there is none or it is out of
// range; `tooLarge` tells an overflow apart from an underflow.
//
// A plain decimal text (no exponent) whose digits, the point left out, make
// an integer of at most 2^53 with at most 22 of them after the point is read
// as that integer divided by a power of ten: both are exact doubles, so the
// one correctly rounded division gives the correctly rounded value that
// from_chars gives (Clinger's fast path). Coordinates with 6 decimals, as
// most drawings hold them, take it; the number reading was a tenth of the
// conversion time. Everything else goes to from_chars.
double leadingNumber(std::string_view text, bool& tooLarge) {
    const char* p = text.data();
    const char* const last = p + text.size();
    while (p < last && (*p == ' ' || *p == '\t')) ++p;
    bool negative = false;
    if (p < last && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    const char* const start = p;
    // Every digit, the point left out; it wraps beyond 19 digits, which the
    // fast path refuses.
    std::uint64_t mantissa = 0;
    auto digitsInto = [&] {
        const char* from = p;
        for (unsigned d; p < last && (d = static_cast<unsigned>(*p - '0')) <= 9; ++p)
            mantissa = mantissa * 10 + d;
        return static_cast<std::size_t>(p - from);
    };
    std::size_t digits = digitsInto();
    std::size_t fractionDigits = 0;
    if (p < last && *p == '.') {
        ++p;
        fractionDigits = digitsInto();
        digits += fractionDigits;
    }
    if (digits == 0) return 0;
    const char* end = p;
    bool exponent = false;
    if (p < last && (*p == 'E' || *p == 'e')) {
        const char* q = p + 1;
        if (q < last && (*q == '+' || *q == '-')) ++q;
        if (q < last && isDigit(*q)) {
            while (q < last && isDigit(*q)) ++q;
            end = q;
            exponent = true;
        }
    }

    const double value =
        !exponent && digits <= 19 && mantissa <= (std::uint64_t{1} << 53) && fractionDigits <= 22
            ? static_cast<double>(mantissa) / kExactPow10[fractionDigits]
            : fromCharsNumber(start, end, tooLarge);
    if (value == 0) return 0;
    return negative ? -value : value;
}

}  // namespace

namespace detail {

double readNumberText(std::string_view text) {
    bool tooLarge = false;
    return leadingNumber(text, tooLarge);
}

}  // namespace detail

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

namespace {

// formatCoord without printf, for the values that give most of a drawing's
// coordinates: those that round (to 15 digits, as the general text does) to
// at least 0.0001 and at most 10^9 in magnitude. Their 6-decimal cut is an
// integer M of 100 to 10^15 - 1 millionths, and the cut value is the double
// nearest to M / 10^6; a decimal of at most 15 digits comes back unchanged
// from the 15-digit general text of its nearest double, so that text is M's
// digits with the point before the last six, trailing zeros dropped. The
// padding below then gives what the text path gives. Formatting the rows
// dominated the conversion of drawings that come out as many lines.
bool formatCoordFast(double value, std::string& out) {
    double back = 0;
    if (!roundCleanFast(value, back)) return false;
    const double cut = std::floor(back * 1000000);
    const double magnitude = std::fabs(cut);
    if (!(magnitude >= 100 && magnitude < 1e15)) return false;
    const auto millionths = static_cast<std::uint64_t>(magnitude);
    const std::uint64_t whole = millionths / 1000000;
    auto fraction = static_cast<std::uint32_t>(millionths % 1000000);

    char buf[32];
    char* p = buf;
    if (cut < 0) *p++ = '-';
    if (whole != 0) {
        p = std::to_chars(p, buf + sizeof buf, whole).ptr;
    } else if (cut > 0) {
        // The text's ".5" is written "0.5", without the padding to 6 decimals.
        *p++ = '0';
        *p++ = '.';
        int decimals = 6;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --decimals;
        }
        for (int k = decimals - 1; k >= 0; --k) {
            p[k] = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        out.assign(buf, static_cast<std::size_t>(p + decimals - buf));
        return true;
    }
    *p++ = '.';
    for (int k = 5; k >= 0; --k) {
        p[k] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    out.assign(buf, static_cast<std::size_t>(p + 6 - buf));
    return true;
}

}  // namespace

std::string formatCoord(double value) {
    if (!std::isfinite(value)) return "0.000000";
    if (std::string fast; formatCoordFast(value, fast)) return fast;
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
