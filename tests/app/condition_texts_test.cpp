/*
 * Checks how the four condition boxes become Conditions and back. The percentage boxes rad and
 * offset are divided by 100, line is kept as a float, and lim as a 16-bit integer rounded half to
 * even. A number out of range is refused with a message naming its box. Settings are stored as
 * decimal text under Kurvane/jouken and read back, giving the defaults when nothing is stored or
 * the stored line lies beyond float range.
 */
#include <gtest/gtest.h>

#include <limits>

#include "app/condition_texts.h"
#include "fake_settings.h"

namespace arkivo {
namespace {

TEST(conditions, boxes_show_percentages_without_a_leading_zero) {
    const ConditionTexts defaults = conditionTexts(Conditions{});
    EXPECT_EQ(defaults.rad, "20");
    EXPECT_EQ(defaults.offset, "50");
    EXPECT_EQ(defaults.line, "1000");
    EXPECT_EQ(defaults.lim, "3");

    // 0.004 is 0.4 percent, shown as ".4" with no leading zero.
    const ConditionTexts small = conditionTexts(Conditions{0.004, 0.125, 2.5f, -1});
    EXPECT_EQ(small.rad, ".4");
    EXPECT_EQ(small.offset, "12.5");
    EXPECT_EQ(small.line, "2.5");
    EXPECT_EQ(small.lim, "-1");
}

TEST(conditions, lim_is_rounded_half_to_even_and_kept_in_sixteen_bits) {
    struct Case {
        const char* text;
        std::optional<int> lim;
    };
    // Half-way values go to the even neighbour (2.5 to 2, 3.5 to 4, -2.5 to -2); text is read as
    // far as it is a number, so "4mm" gives 4, and "abc" or an empty box gives 0.
    const Case cases[] = {
        {"2.5", 2},     {"3.5", 4},          {"2.6", 3},       {"-2.5", -2},
        {"-1", -1},     {"abc", 0},          {"", 0},          {"4mm", 4},
        {"32767.4", 32767}, {"32767.5", std::nullopt}, {"-32768.5", -32768},
        {"-32769", std::nullopt}, {"1e9", std::nullopt},
    };
    // 32767.5 rounds to 32768, one past the 16-bit maximum, so it is refused, while -32768.5
    // rounds to the even -32768 and is kept.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto taken = conditionsFromTexts({"20", "50", "1000", c.text});
        ASSERT_EQ(taken.has_value(), c.lim.has_value());
        if (taken) {
            EXPECT_EQ(taken->groupLength, *c.lim);
        }
        // The fault text is empty exactly when the texts are taken.
        EXPECT_EQ(conditionTextsFault({"20", "50", "1000", c.text}).empty(), c.lim.has_value());
    }
    EXPECT_EQ(conditionTextsFault({"20", "50", "1000", "40000"}),
              "収束目標は -32768 から 32767 の範囲で指定してください。");
}

TEST(conditions, percent_boxes_are_divided_and_line_is_single_precision) {
    // An empty rad box reads as a tolerance of 0.
    const auto c = conditionsFromTexts({"", "12.5", "1000.1", "3"});
    ASSERT_TRUE(c);
    EXPECT_EQ(c->radiusTolerance, 0.0);
    EXPECT_EQ(c->centreTolerance, 0.125);
    // 1000.1 is compared as the float nearest it, not as the double.
    EXPECT_EQ(c->lineRadius, 1000.1f);
}

// The largest float and the next double above it.
const char* const kFloatMax = "3.4028234663852886e38";
const char* const kBeyondFloatMax = "3.402823466385289e38";

TEST(conditions, a_line_beyond_single_precision_is_refused) {
    // Numbers below the lowest float are refused as well as those above the largest.
    for (const char* text : {"1e39", kBeyondFloatMax, "-3.5e38"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(conditionsFromTexts({"20", "50", text, "3"}));
        EXPECT_EQ(conditionTextsFault({"20", "50", text, "3"}), "線分にする半径が大きすぎます。");
    }
    EXPECT_TRUE(conditionsFromTexts({"20", "50", "1e38", "3"}));
    // The largest float itself is taken exactly, with no fault text.
    const auto atMax = conditionsFromTexts({"20", "50", kFloatMax, "3"});
    ASSERT_TRUE(atMax);
    EXPECT_EQ(atMax->lineRadius, std::numeric_limits<float>::max());
    EXPECT_EQ(conditionTextsFault({"20", "50", kFloatMax, "3"}), "");
}

// On reading, a line beyond float range is no error: it falls back to the default 1000.
TEST(conditions, a_stored_line_beyond_single_precision_reads_as_the_default) {
    const struct {
        const char* stored;
        float line;
    } cases[] = {
        {kFloatMax, std::numeric_limits<float>::max()},
        {kBeyondFloatMax, 1000.0f},
        {"1e39", 1000.0f},
        {"-1e39", 1000.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        test::FakeSettingsStore store;
        store.values[{"Kurvane", "jouken", "line"}] = c.stored;
        EXPECT_EQ(readConditions(store).lineRadius, c.line);
    }
}

// Each box refuses a number beyond the double range with its own message; an underflowing 1e-400
// is not refused, and 1e308 is taken even as a percentage.
TEST(conditions, a_number_beyond_the_double_range_is_refused_in_every_box) {
    const struct {
        ConditionTexts texts;
        const char* fault;
    } cases[] = {
        {{"1e400", "50", "1000", "3"}, "数値が大きすぎます。"},
        {{"20", "-1E999x", "1000", "3"}, "数値が大きすぎます。"},
        {{"20", "50", "1e400", "3"}, "線分にする半径が大きすぎます。"},
        {{"20", "50", "1000", "1e400"}, "収束目標は -32768 から 32767 の範囲で指定してください。"},
        {{"1e-400", "50", "1000", "3"}, ""},  // too small reads as 0, as ever
        {{"1e308", "50", "1000", "3"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texts.rad + " " + c.texts.offset + " " + c.texts.line + " " + c.texts.lim);
        EXPECT_EQ(conditionTextsFault(c.texts), c.fault);
        EXPECT_EQ(conditionsFromTexts(c.texts).has_value(), std::string(c.fault).empty());
    }
}

TEST(conditions, are_stored_as_decimal_text_and_read_back) {
    test::FakeSettingsStore store;
    const Conditions empty = readConditions(store);
    EXPECT_EQ(empty.radiusTolerance, 0.2);
    EXPECT_EQ(empty.centreTolerance, 0.5);
    EXPECT_EQ(empty.lineRadius, 1000.0f);
    EXPECT_EQ(empty.groupLength, 3);

    // The stored text holds the fraction, not the percentage: 0.004 is stored as ".004" though the
    // box shows ".4".
    storeConditions(store, Conditions{0.004, 0.5, 123.4f, -1});
    EXPECT_EQ(store.value("Kurvane", "jouken", "rad"), ".004");
    EXPECT_EQ(store.value("Kurvane", "jouken", "offset"), ".5");
    EXPECT_EQ(store.value("Kurvane", "jouken", "line"), "123.4");
    EXPECT_EQ(store.value("Kurvane", "jouken", "lim"), "-1");
    const Conditions back = readConditions(store);
    EXPECT_EQ(back.radiusTolerance, 0.004);
    EXPECT_EQ(back.centreTolerance, 0.5);
    // 123.4f survives the trip through its decimal text.
    EXPECT_EQ(back.lineRadius, 123.4f);
    EXPECT_EQ(back.groupLength, -1);
}

}  // namespace
}  // namespace arkivo
