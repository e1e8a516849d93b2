/*
 * Checks the routines that read and write numbers as text. readNumber reads the number at the
 * start of a text, and readInt16 rounds that number and clamps it. generalText and
 * generalTextSingle print 15 or 7 significant digits, and formatCoord and formatCoordFix print
 * 6-decimal coordinates. roundClean rounds a value as its 15-digit text would read back. Table
 * tests pin exact cases. The randomized tests compare each fast routine bit for bit with its twin
 * in test::reference, over proofValues() values drawn from a seeded ValueSource, so a failing
 * value comes back on every run.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "model/number_text.h"
#include "number_text_reference.h"

namespace arkivo {
namespace {

// Non-finite inputs for the rounding and coordinate cases; a NaN result is checked with isnan or
// through its text, since NaN never compares equal.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Each case is a text and the value readNumber must give. Leading spaces and tabs are skipped.
// Reading stops at the first character that cannot continue the number, and an exponent with no
// digits ("1e", "3E-") is ignored. Text with no leading digit, hex, nan, inf, full-width digits
// and any value out of double range ("1e400", "1e-400") all read as 0.
TEST(number_text, reads_the_number_at_the_start_of_a_text) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"10", 10},          {"  0", 0},          {" 10", 10},         {"\t-2.5", -2.5},
        {"+7", 7},           {".5", 0.5},         {"5.", 5},           {"-.5", -0.5},
        {"1e3", 1000},       {"1E+2", 100},       {"2.5e-1x", 0.25},   {"1e", 1},
        {"1e+", 1},          {"3E-", 3},          {"12abc", 12},       {"1.2.3", 1.2},
        {"1 2", 1},          {"4,5", 4},          {"abc", 0},          {"", 0},
        {".", 0},            {"-", 0},            {"+.e5", 0},         {"- 5", 0},
        {"0x1A", 0},         {"nan", 0},          {"inf", 0},          {"-Infinity", 0},
        {"1e400", 0},        {"-1e400", 0},       {"1e-400", 0},       {"  \t 42 ", 42},
        {"1540.000000", 1540}, {"-3.125", -3.125},
        {"1234567890123456789", 1234567890123456789.0},
        {"0.1000000000000000055511151231257827", 0.1},
        {"\xef\xbc\x91\xef\xbc\x92", 0},  // full-width digits
    };
    for (const auto& c : cases) {
        // The text appears in any failure message, so a failing case can be found among the many
        // in the table.
        SCOPED_TRACE(c.text);
        // Exact equality: the long "0.1000…" text must round to the very double the literal 0.1
        // gives.
        EXPECT_EQ(readNumber(c.text), c.value);
    }
}

// EXPECT_EQ cannot tell -0 from 0, so the sign bit is checked directly: a negative zero text must
// come back as +0.
TEST(number_text, negative_zero_reads_as_zero) {
    EXPECT_FALSE(std::signbit(readNumber("-0")));
    EXPECT_FALSE(std::signbit(readNumber("-0.0e5")));
}

// Halves go to the even neighbour (0.5→0, 1.5→2, 2.5→2, -3.5→-4), other fractions go to the
// nearest integer, anything beyond the int16 range clamps to 32767 or -32768, and unreadable text
// gives readNumber's 0.
TEST(number_text, int16_rounds_halves_to_even_and_saturates) {
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"70", 70},       {"0.5", 0},       {"1.5", 2},        {"2.5", 2},
        {"3.5", 4},       {"-2.5", -2},     {"-3.5", -4},      {"2.6", 3},
        {"-0.4", 0},      {"32767.4", 32767}, {"40000", 32767}, {"-40000", -32768},
        {"1e300", 32767}, {"-1e300", -32768}, {"abc", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(readInt16(c.text), c.value);
    }
}

// Infinity and NaN must pass through unchanged. The last value is an odd whole number too large to
// carry a fraction, so rounding must return it as it is rather than move it to an even neighbour.
TEST(number_text, round_half_even_keeps_non_finite_values) {
    EXPECT_EQ(roundHalfEven(kInf), kInf);
    EXPECT_TRUE(std::isnan(roundHalfEven(kNaN)));
    EXPECT_EQ(roundHalfEven(4503599627370497.0), 4503599627370497.0);
}

// A value and the exact text a formatter must produce for it.
struct TextCase {
    double value;
    const char* text;
};

// The text has at most 15 significant digits, drops trailing zeros, has no 0 before the point, and
// prints -0 as "0". Exponent form with "E", a sign and two digits is used below 1e-4 (0.00001 →
// "1E-05") or once the rounded value reaches 1e15. 999999999999999.9 rounds to 1e15 and so prints
// "1E+15". 9.999999999999999e-05 rounds up to .0001 and stays in fixed form, so the choice follows
// the rounded value.
TEST(number_text, general_text_has_15_digits_and_no_zero_before_the_point) {
    const TextCase cases[] = {
        {0.5, ".5"},
        {-0.5, "-.5"},
        {12, "12"},
        {2.50, "2.5"},
        {0, "0"},
        {-0.0, "0"},
        {1.0 / 3, ".333333333333333"},
        {-2.0 / 3, "-.666666666666667"},
        {0.1 + 0.2, ".3"},
        {123456.789, "123456.789"},
        {0.0001, ".0001"},
        {9.999999999999999e-05, ".0001"},
        {0.00001, "1E-05"},
        {-0.000012345, "-1.2345E-05"},
        {999999999999999, "999999999999999"},
        {999999999999999.9, "1E+15"},
        {1e15, "1E+15"},
        {1e100, "1E+100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(generalText(c.value), c.text);
    }
}

// The same rules at 7 digits for floats: 3.14159265f rounds to 3.141593, and 1e7f needs 8 digits
// and so takes exponent form.
TEST(number_text, single_precision_general_text_has_7_digits) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.1f, ".1"},          {0.3f, ".3"},      {-0.25f, "-.25"},   {1000.0f, "1000"},
        {3.14159265f, "3.141593"}, {1234567.0f, "1234567"}, {1e7f, "1E+07"}, {-0.0f, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(generalTextSingle(c.value), c.text);
    }
}

TEST(number_text, coordinates_of_the_converted_drawing_are_cut_to_6_decimals) {
    const TextCase cases[] = {
        {12, "12.000000"},
        {12.5, "12.500000"},
        {0.5, "0.5"},
        {0.25, "0.25"},
        {0.123456789, "0.123456"},
        {-0.5, "-.500000"},
        {0, "0.000000"},
        {-0.0, "0.000000"},
        {1.005, "1.004999"},
        {1.2345678, "1.234567"},
        {-1.2345678, "-1.234568"},
        {0.0000004, "0.000000"},
        {-0.0000004, "-0.000001"},
        {-0.000001, "-0.000001"},
        {0.0000123, "0.000012"},
        {270, "270.000000"},
        {1234567890.1234567, "1234567890.123460"},
        {1e15, "1000000000000000.000000"},
        {1e20, "100000000000000000000.000000"},
        {kInf, "0.000000"},
        {-kInf, "0.000000"},
        {kNaN, "0.000000"},
        {1e303, "0.000000"},
        {-std::numeric_limits<double>::max(), "0.000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatCoord(c.value), c.text);
    }
}

// formatCoordFix always writes "0." before the point and 6 decimals. Zero, -0 and a tiny negative
// that rounds away all print unsigned, and non-finite or huge values give "0.000000".
TEST(number_text, coordinates_of_the_corrected_drawing_have_6_decimals) {
    const TextCase cases[] = {
        {12, "12.000000"},
        {0.5, "0.500000"},
        {-0.5, "-0.500000"},
        {0.25, "0.250000"},
        {-0.25, "-0.250000"},
        {0, "0.000000"},
        {-0.0, "0.000000"},
        {1.234567, "1.234567"},
        {123.45678912, "123.456800"},
        {-123.45678912, "-123.456800"},
        {3.14159265, "3.141592"},
        {0.1234567891, "0.123500"},
        {0.0000123, "0.000012"},
        {-0.0000004, "0.000000"},
        {12345678901.5, "12345678901.500000"},
        {1234567890.12345, "1234567890.123500"},
        {1e20, "100000000000000000000.000000"},
        {kInf, "0.000000"},
        {kNaN, "0.000000"},
        {1e303, "0.000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatCoordFix(c.value), c.text);
    }
}

// In the ordinary range 15 significant digits are kept (0.1+0.2 → 0.3). Tiny values are rounded to
// 7 decimals instead: -4.9e-8 rounds to 0, 6e-8 to 1e-7, 0.0000123456 to 123e-7. Infinity passes
// through.
TEST(number_text, round_clean_keeps_15_digits_or_7_decimals_for_tiny_values) {
    const struct {
        double value;
        double clean;
    } cases[] = {
        {0.1 + 0.2, 0.3},
        {1.0 / 3, 0.333333333333333},
        {0.5, 0.5},
        {1e-8, 0},
        {-4.9e-8, 0},
        {6e-8, 1 / 1e7},
        {0.0000123456, 123 / 1e7},
        {-0.0000123456, -123 / 1e7},
        {2e15, 2e15},
        {kInf, kInf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(roundClean(c.value), c.clean);
    }
}

// roundClean skips the text for ordinary magnitudes; it must still give what
// reading back its 15-digit general text gives, halves and borders included.
TEST(number_text, round_clean_agrees_with_its_text_at_halves_and_borders) {
    // Each value is checked against the text route, both signs.
    std::vector<double> values = {
        1.000030517578125,    // 1 + 2^-15: exactly halfway at the 15th digit
        1.000030517578375,    // not a tie: 16 digits
        2.0000152587890625,   // 2 + 2^-16
        123456.789012345678,  // 15 digits spread over both sides of the point
        99999999999999.99,    // just below the top of the range: rounds up to 1e14
        0.99999999999999994,  // rounds up to 1
        -0.30000000000000004,
    };
    // Powers of ten from 1e-4 to 1e14 with their neighbours one step each way: the values where
    // the 15-digit text gains a digit or changes form.
    for (int k = -4; k <= 14; ++k) {
        const double p = std::pow(10.0, k);
        values.push_back(p);
        values.push_back(std::nextafter(p, 0.0));
        values.push_back(std::nextafter(p, 1e300));
    }
    for (double v : values) {
        SCOPED_TRACE(testing::Message() << std::setprecision(17) << v);
        // Value equality, so a -0 against a 0 would not count as a difference here.
        EXPECT_EQ(roundClean(v), readNumber(generalText(v)));
        EXPECT_EQ(roundClean(-v), readNumber(generalText(-v)));
    }
}

// The fast paths against the plain number texts
// (tests/support/number_text_reference.h), on values of every kind a drawing
// or a conversion gives and on the borders of each path. The count is
// ARKIVO_PROOF_VALUES when set (a release build runs hundreds of millions in
// minutes), else a count the sanitizer build runs in a second or two.
long proofValues() {
    // An unset or empty variable gives the default; any other text is read with atol.
    const char* v = std::getenv("ARKIVO_PROOF_VALUES");
    return v && *v ? std::atol(v) : 200000;
}

// Deterministic values from raw 64-bit draws, the same on every library.
class ValueSource {
public:
    // Every other draw is built from these raw bits, so the order of calls fixes every value that
    // follows.
    std::uint64_t bits() { return rng_(); }
    // The top 53 bits divided by 2^53 give evenly spaced values in [0, 1), each exactly
    // representable.
    double unit() { return static_cast<double>(bits() >> 11) / 9007199254740992.0; }  // [0, 1)
    // n must be positive; below(1) always gives 0.
    int below(int n) { return static_cast<int>(bits() % static_cast<std::uint64_t>(n)); }
    // The low bit of a fresh draw picks the sign.
    double sign(double v) { return bits() & 1 ? -v : v; }
    // Up to `most` representable doubles away, either way.
    double nudged(double v, int most) {
        // k is drawn from -most to most. Each turn steps v one representable double toward k's
        // sign and k one toward 0, so |k| steps are taken; with most = 3 and k = 2, v moves two
        // doubles up.
        for (int k = below(2 * most + 1) - most; k != 0; k += k > 0 ? -1 : 1)
            v = std::nextafter(v, k > 0 ? 1e308 : -1e308);
        return v;
    }

    // A value of one of the kinds below, chosen at random.
    double coordinate() {
        // Six kinds, each drawn with equal chance.
        switch (below(6)) {
            case 0:  // any magnitude a coordinate, radius or angle may have
                // 10^(-7 + 24u) spans 1e-7 to 1e17, and the factor in [1, 2) fills the gaps
                // between powers.
                return sign(std::pow(10.0, -7 + 24 * unit()) * (1 + unit()));
            case 1: {  // next to a 6-decimal cut
                // k below 1e15 divided by 1e6 is a value with at most 6 decimals, then moved up to
                // 3 doubles either side of the cut.
                const auto k = static_cast<double>(bits() % 1000000000000000u);
                return sign(nudged(k / 1e6, 3));
            }
            case 2: {  // next to a tie at the 15th digit
                // m is a 15-digit integer, so m + 0.5 sits halfway at the 15th significant digit.
                // It is scaled by 10^-19 to 10^2 and moved up to 2 doubles away.
                const auto m = static_cast<double>(100000000000000u + bits() % 900000000000000u);
                return sign(nudged((m + 0.5) * std::pow(10.0, below(22) - 19), 2));
            }
            case 3:  // where a drawing's points lie
                return sign(20000 * unit());
            case 4:  // few decimals, as a drawing's texts read back
                // An integer of up to 7 digits scaled down by 10^0 to 10^-7.
                return sign(std::round(unit() * 1e7) / std::pow(10.0, below(8)));
            default: {  // any finite double
                double v;
                // Random bit patterns cover subnormals and the largest magnitudes; only infinities
                // and NaNs are drawn again.
                do v = std::bit_cast<double>(bits());
                while (!std::isfinite(v));
                return v;
            }
        }
    }

    // A text a drawing's value or group code line may hold, chosen at random.
    std::string numberText() {
        // 512 bytes hold the longest text below: a 309-digit double with up to 20 decimals.
        char buf[512];
        const double v = coordinate();
        std::string t;
        // Cases 7 and 8 both fall to the default, so plain digit runs come up twice as often as
        // each printf form.
        switch (below(9)) {
            case 0: std::snprintf(buf, sizeof buf, "%.6f", v); t = buf; break;
            case 1: std::snprintf(buf, sizeof buf, "%.15G", v); t = buf; break;
            case 2: std::snprintf(buf, sizeof buf, "%.17g", v); t = buf; break;
            // to_chars writes the shortest text that reads back exactly and adds no terminator, so
            // the text is taken up to the returned end pointer.
            case 3: t.assign(buf, std::to_chars(buf, buf + sizeof buf, v).ptr); break;
            case 4: std::snprintf(buf, sizeof buf, "%.*f", below(21), v); t = buf; break;
            case 5: std::snprintf(buf, sizeof buf, "%.*e", below(20), v); t = buf; break;
            case 6: {  // a group code
                // Up to 3 leading spaces, then 1 to 11 digits.
                t.assign(static_cast<std::size_t>(below(4)), ' ');
                for (int k = below(11) + 1; k > 0; --k) t += static_cast<char>('0' + below(10));
                break;
            }
            default: {  // digits with a point anywhere, or none
                // 1 to 26 digits; point runs from -1 (no point) to digits (a trailing point).
                const int digits = below(26) + 1;
                // For example, digits = 3 with point = 0 gives ".123", and with point = 3 gives
                // "123.".
                const int point = below(digits + 2) - 1;
                // One draw decides whether there is a sign, and a second decides which sign.
                if (bits() & 1) t += bits() & 1 ? '-' : '+';
                for (int k = 0; k < digits; ++k) {
                    if (k == point) t += '.';
                    t += static_cast<char>('0' + below(10));
                }
                if (point == digits) t += '.';
                break;
            }
        }
        // Empty strings are repeated so most texts carry no extra. The endings include a half
        // exponent, a second point and a stray digit after a space, all of which readNumber must
        // stop before or read as part of the number.
        static const char* const before[] = {"", "", "", " ", "  ", "\t", " \t "};
        static const char* const after[] = {"", "", "", " ", "x", "e", "E+", "e-3", ".5", "1"};
        return before[below(7)] + t + after[below(10)];
    }

private:
    // A fixed seed, so every run draws the same values.
    std::mt19937_64 rng_{20};
};

TEST(number_text, reading_agrees_with_from_chars_on_every_kind_of_text) {
    ValueSource source;
    const long n = proofValues();
    long differ = 0;
    for (long i = 0; i < n; ++i) {
        const std::string t = source.numberText();
        // Both readers see the same text; numberTooLarge must agree too, not only the value.
        const double fast = readNumber(t);
        const double slow = test::reference::readNumber(t);
        // Comparing bit patterns tells -0 from +0, which comparing doubles would not.
        const bool same = std::bit_cast<std::uint64_t>(fast) == std::bit_cast<std::uint64_t>(slow) &&
                          numberTooLarge(t) == test::reference::numberTooLarge(t);
        // Only the first ten differences are listed; the total is reported once at the end.
        if (!same && ++differ <= 10)
            ADD_FAILURE() << "\"" << t << "\": " << std::setprecision(17) << fast << ", before " << slow;
    }
    EXPECT_EQ(differ, 0) << "of " << n << " texts";
}

// The texts sit on both sides of 2^53, hold 19 and 20 digit runs, long runs of leading zeros and
// values far below one, and include spaces inside or around the digits.
TEST(number_text, reading_takes_the_borders_of_its_fast_path_as_from_chars_does) {
    const char* const texts[] = {
        "9007199254740992",      "9007199254740993",     "9007199254740992.0",
        "900719925474099.3",     "9007199254740.9931",   "0.9007199254740993",
        "1234567890123456789",   "12345678901234567890", "0.1234567890123456789",
        "1.0000000000000000000000", "0.0000000000000000000001", "0.00000000000000000000001",
        "999999999",             "1000000000",           "  4294967296",
        "00000000000000000001",  "-0.000000",            "+.5",
        "1e22",                  "1.5E-3",               "100000000000000000000000",
        // Digit runs that end on, before and after a word of eight bytes.
        "1234567",               "12345678",             "123456789",
        "1234567.",              "1234567.8",            "0.1234567",
        "-12.345678",            "12345678.87654321",    "1234.567890",
        "  10",                  " 1 0",                 "1 2",
        "9 ",                    " 9",                   "099",
    };
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(readNumber(t)),
                  std::bit_cast<std::uint64_t>(test::reference::readNumber(t)));
    }
}

TEST(number_text, coordinates_agree_with_the_printf_texts_on_every_kind_of_value) {
    ValueSource source;
    const long n = proofValues();
    long differ = 0;
    for (long i = 0; i < n; ++i) {
        const double v = source.coordinate();
        // The text is compared character for character with the printf-based reference.
        const std::string fast = formatCoord(v);
        const std::string slow = test::reference::formatCoord(v);
        if (fast != slow && ++differ <= 10)
            ADD_FAILURE() << std::setprecision(17) << v << ": \"" << fast << "\", before \"" << slow << "\"";
    }
    EXPECT_EQ(differ, 0) << "of " << n << " values";
}

// The coordinate texts start from roundClean's fast path: it must stay what
// reading back the 15-digit printf text gives, on every kind of value too.
TEST(number_text, round_clean_agrees_with_its_printf_text_on_every_kind_of_value) {
    ValueSource source;
    const long n = proofValues();
    long differ = 0;
    for (long i = 0; i < n; ++i) {
        const double v = source.coordinate();
        // Beyond the fast path roundClean keeps 7 decimals of a tiny value instead.
        if (!(std::fabs(v) >= 1e-4 && std::fabs(v) < 1e14)) continue;
        const double fast = roundClean(v);
        const double slow = test::reference::readNumber(test::reference::generalText(v));
        if (std::bit_cast<std::uint64_t>(fast) != std::bit_cast<std::uint64_t>(slow) && ++differ <= 10)
            ADD_FAILURE() << std::setprecision(17) << v << ": " << fast << ", text " << slow;
    }
    EXPECT_EQ(differ, 0) << "of " << n << " values";
}

TEST(number_text, coordinates_take_the_borders_of_their_fast_path_as_the_printf_texts_do) {
    // Values just around 1e-4, 1e9 and 1e14, halves at the sixth decimal, and decimals such as
    // 1.005 and 2.675 whose nearest double lies just off the written value.
    std::vector<double> values = {1e-4, 1e-4 - 1e-19, 1e-4 + 1e-19, 0.0001001, 0.00009999995,
                                  0.000099999999999999995, 1e9, 999999999.999999, 999999999.9999995,
                                  1e14, 99999999999999.99, 0.5, 0.25, 0.0000125, -0.0001,
                                  -0.00009999999, 1.005, 2.675, 1234567.1234565};
    for (int k = -6; k <= 16; ++k) {
        const double p = std::pow(10.0, k);
        // Each power of ten from 1e-6 to 1e16, its two neighbouring doubles, and three quarters of
        // it, each taken with both signs.
        for (double v : {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300), p / 2 + p / 4})
            for (double s : {v, -v}) values.push_back(s);
    }
    for (double v : values) {
        SCOPED_TRACE(testing::Message() << std::setprecision(17) << v);
        EXPECT_EQ(formatCoord(v), test::reference::formatCoord(v));
    }
}

}  // namespace
}  // namespace arkivo
