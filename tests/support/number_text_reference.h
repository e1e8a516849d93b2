// The number texts of model/number_text.cpp in their plain form, without
// fast paths: every decimal read through from_chars, every coordinate written
// through printf. An oracle of its own, so that the fast paths are proven
// against the plain form, not against themselves.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

namespace arkivo::test::reference {

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads only the number at the start of the text, after blanks and tabs, and ignores what follows.
// No digits, a value out of range or a non-finite value all give 0. `tooLarge` is only ever set,
// never cleared, so callers pass it in as false.
inline double leadingNumber(std::string_view text, bool& tooLarge) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // `start` lies after the sign, so from_chars sees an unsigned number and the sign is applied
    // at the end.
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
    // A sign or point without digits, such as "-" or ".", reads as 0, while ".5" counts one digit
    // and reads on.
    if (digits == 0) return 0;
    std::size_t end = i;
    // An exponent counts only when a digit follows it: "12e" and "12e+" stop at 12.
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
    // A whole number of at most 15 digits is exact both in the 64-bit sum and in a double, so
    // from_chars is skipped: "123" gives 123.
    if (plainInteger && digits <= 15) {
        value = static_cast<double>(whole);
    } else {
        const auto r = std::from_chars(text.data() + start, text.data() + end, value,
                                       std::chars_format::general);
        // from_chars reports both too large and too small a magnitude as out of range; strtod
        // tells them apart, so "1e400" sets tooLarge and "1e-400" does not.
        if (r.ec == std::errc::result_out_of_range) {
            const std::string digitText(text.data() + start, end - start);
            tooLarge = std::fabs(std::strtod(digitText.c_str(), nullptr)) == HUGE_VAL;
        }
        if (r.ec != std::errc() || !std::isfinite(value)) return 0;
    }
    // Returning here keeps "-0" and "-0.0" from giving a negative zero.
    if (value == 0) return 0;
    return negative ? -value : value;
}

inline double readNumber(std::string_view text) {
    bool tooLarge = false;
    return leadingNumber(text, tooLarge);
}

inline bool numberTooLarge(std::string_view text) {
    bool tooLarge = false;
    leadingNumber(text, tooLarge);
    return tooLarge;
}

// %.15G and then the leading zero dropped: 0.5 gives ".5" and -0.25 gives "-.25"; zero of either
// sign gives "0".
inline std::string generalText(double value) {
    if (value == 0) return "0";
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%.15G", value);
    std::string t(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
    if (t.size() > 1 && t[0] == '0' && t[1] == '.')
        t.erase(0, 1);
    else if (t.size() > 2 && t[0] == '-' && t[1] == '0' && t[2] == '.')
        t.erase(1, 1);
    return t;
}

inline std::string plainSixDecimals(double value) {
    const int n = std::snprintf(nullptr, 0, "%.6f", value);
    std::string t(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(t.data(), t.size(), "%.6f", value);
    t.resize(static_cast<std::size_t>(n));
    // A tiny negative such as -1e-9 prints as "-0.000000" and is written without the sign.
    if (t == "-0.000000") t.erase(0, 1);
    return t;
}

inline std::string formatCoord(double value) {
    if (!std::isfinite(value)) return "0.000000";
    // The value goes round through its 15-digit text first, so the digits it is cut at are the
    // ones the general form shows.
    const double back = readNumber(generalText(value));
    // Beyond about 1.8e302, multiplying by a million overflows, and the result is written as zero.
    if (!std::isfinite(back * 1000000)) return "0.000000";
    // floor cuts towards minus infinity: 1.2345678 gives 1.234567, and -1.2345678 gives -1.234568.
    const double cut = std::floor(back * 1000000) / 1000000;

    std::string t = generalText(cut);
    // Very large or very small cuts print with an exponent in the general form, so the fixed form
    // is used instead: 1E-06 becomes "0.000001".
    if (t.find('E') != std::string::npos) return plainSixDecimals(cut);
    const std::size_t point = t.find('.');
    if (point == std::string::npos) return t + ".000000";
    // Puts back the leading zero that generalText dropped.
    if (point == 0) return "0" + t;
    const std::size_t decimals = t.size() - point - 1;
    // One to five decimals are padded to six: "2.5" becomes "2.500000".
    if (decimals >= 1 && decimals <= 5) t.append(6 - decimals, '0');
    return t;
}

}  // namespace arkivo::test::reference
