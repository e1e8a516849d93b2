/*
 * Tests the maximum deviation setting in millimetres and the fewest flag. maxDeviationFault and
 * maxDeviationFromText agree on which typed texts are taken; the first gives the refusal message
 * and the second the value. readMaxDeviation and storeMaxDeviation keep the value under
 * Kurvane/jouken/maxDeviation in the short number form, falling back to 1.0. readFewest is on only
 * for the stored text "1". drawingUnitNote builds the note on the chosen drawing's unit.
 */
#include <gtest/gtest.h>

#include <optional>

#include "app/max_deviation.h"
#include "fake_settings.h"

namespace arkivo {
namespace {

const std::string kNotAValue =
    "最大偏差には 0 以上の数値 (mm) を半角で入力してください。\n0 で無効になります。";
const std::string kTooLarge = "数値が大きすぎます。";

TEST(max_deviation, a_typed_text_is_taken_only_when_it_is_a_whole_non_negative_number) {
    // An empty fault means the text is taken, and each listed case with a fault expects no value.
    // Underflow such as 1e-400 reads as 0 and is taken, while overflow either way gets the
    // too-large message rather than the not-a-number one. 0.12345678901234567 keeps 15 significant
    // digits: 0.123456789012346.
    const struct {
        const char* text;
        std::optional<double> mm;  // nullopt: refused
        const char* fault;
    } cases[] = {
        {"0", 0.0, ""},
        {"0.05", 0.05, ""},
        {".5", 0.5, ""},  // the form the boxes and the store write
        {" 2 ", 2.0, ""},
        {"\t+1e-2", 0.01, ""},
        {"-0", 0.0, ""},
        {"1e-400", 0.0, ""},  // too small reads as 0, as in the boxes
        {"1e300", 1e300, ""},  // harmless: nothing strays that far
        {"0.12345678901234567", 0.123456789012346, ""},  // as stored, 15 digits
        {"", std::nullopt, kNotAValue.c_str()},
        {"   ", std::nullopt, kNotAValue.c_str()},
        {"abc", std::nullopt, kNotAValue.c_str()},
        {"1.5mm", std::nullopt, kNotAValue.c_str()},
        {"1,5", std::nullopt, kNotAValue.c_str()},
        {"1e", std::nullopt, kNotAValue.c_str()},
        {".", std::nullopt, kNotAValue.c_str()},
        {"１．５", std::nullopt, kNotAValue.c_str()},  // full-width digits
        {"-0.1", std::nullopt, kNotAValue.c_str()},
        {"nan", std::nullopt, kNotAValue.c_str()},
        {"inf", std::nullopt, kNotAValue.c_str()},
        {"0x10", std::nullopt, kNotAValue.c_str()},
        {"1e400", std::nullopt, kTooLarge.c_str()},
        {"-1e400", std::nullopt, kTooLarge.c_str()},
        // Cut to 15 digits it would pass the largest double.
        {"1.7976931348623157e308", std::nullopt, kTooLarge.c_str()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("[") + c.text + "]");
        // Both functions see the same text, so a case fails if they disagree on taking it.
        EXPECT_EQ(maxDeviationFault(c.text), c.fault);
        EXPECT_EQ(maxDeviationFromText(c.text), c.mm);
    }
}

TEST(max_deviation, is_stored_in_the_boxes_number_form_and_read_back) {
    test::FakeSettingsStore store;
    EXPECT_EQ(readMaxDeviation(store), 1.0);  // a new user's
    // Each value, including 0 and 1e300, must read back exactly.
    for (const double mm : {0.25, 3.0, 0.0, 1e300}) {
        SCOPED_TRACE(mm);
        storeMaxDeviation(store, mm);
        EXPECT_EQ(readMaxDeviation(store), mm);
    }
    // The leading zero is dropped when storing, as maxDeviationText writes 0.25, while 0 stays
    // "0".
    storeMaxDeviation(store, 0.25);
    EXPECT_EQ(store.value("Kurvane", "jouken", "maxDeviation"), ".25");
    EXPECT_EQ(maxDeviationText(0.25), ".25");
    EXPECT_EQ(maxDeviationText(0), "0");
}

TEST(max_deviation, a_stored_value_the_dialog_would_refuse_reads_as_the_default) {
    // Every text the dialog would refuse, including -1 and the infinities, falls back to 1.0 and
    // is not clamped.
    for (const char* stored : {"", "abc", "-1", "nan", "inf", "-inf", "1e400", "2mm"}) {
        SCOPED_TRACE(stored);
        test::FakeSettingsStore store;
        store.values[{"Kurvane", "jouken", "maxDeviation"}] = stored;
        EXPECT_EQ(readMaxDeviation(store), 1.0);
    }
}

TEST(max_deviation, the_fewest_choice_is_on_only_when_stored_as_1) {
    test::FakeSettingsStore store;
    EXPECT_FALSE(readFewest(store));
    storeFewest(store, true);
    EXPECT_EQ(store.value("Kurvane", "Flg", "fewest"), "1");
    EXPECT_TRUE(readFewest(store));
    // Only the exact text "1" counts, so "11", "true" and "yes" stay off.
    for (const char* stored : {"0", "", "yes", "true", "11"}) {
        SCOPED_TRACE(stored);
        store.values[{"Kurvane", "Flg", "fewest"}] = stored;
        EXPECT_FALSE(readFewest(store));
    }
}

}  // namespace
}  // namespace arkivo

namespace arkivo {
namespace {

// With no drawing chosen, no declared unit, code 0 or an unknown code, the note says so; the last
// three treat the drawing as mm. A second line with the limit in the drawing's unit appears only
// for a non-mm unit and a non-zero limit. For example, 1 mm is 1/25.4 ≈ 0.0394, shown as 0.039 in,
// and 0.5 mm is 0.0005 m.
TEST(max_deviation, the_dialog_names_the_chosen_drawings_unit_and_the_limit_in_it) {
    const struct {
        bool chosen;
        std::optional<int> declared;
        double mm;
        const char* note;
    } cases[] = {
        {false, std::nullopt, 1, "図面の単位: 図面が選ばれていません"},
        {true, std::nullopt, 1, "図面の単位: 指定なし (mm として扱います)"},
        {true, 0, 1, "図面の単位: 指定なし (mm として扱います)"},
        {true, 4, 1, "図面の単位: ミリメートル (mm)"},
        {true, 1, 1, "図面の単位: インチ (in)\n最大偏差 0.039 in (1 mm)"},
        {true, 6, 0.5, "図面の単位: メートル (m)\n最大偏差 0.0005 m (0.5 mm)"},
        {true, 6, 0, "図面の単位: メートル (m)"},
        {true, 42, 1, "図面の単位: 不明なコード 42 (mm として扱います)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(drawingUnitNote(c.chosen, c.declared, c.mm), c.note);
    }
}

}  // namespace
}  // namespace arkivo
