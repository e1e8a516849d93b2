/*
 * Tests the length unit table: codes 1 to 24, each with a word, a symbol and a size in
 * millimetres, found back by word or symbol. It also tests drawingUnits, which picks a chosen code
 * over a declared one and records the source. Finally it tests lengthInUnitsText, which shows a
 * millimetre limit in the drawing's unit.
 */
#include <gtest/gtest.h>

#include <optional>

#include "model/length_units.h"

namespace arkivo {
namespace {

// Codes outside 1 to 24 give no unit, and "drawing" names code 0. Name lookup is case-sensitive,
// so "INCH" is not found.
TEST(length_units, each_declared_code_is_its_unit_in_millimetres) {
    const struct {
        int code;
        const char* word;
        double mm;
    } cases[] = {
        {1, "inch", 25.4},           {2, "foot", 304.8},       {3, "mile", 1609344},
        {4, "mm", 1},                {5, "cm", 10},            {6, "m", 1000},
        {7, "km", 1e6},              {8, "microinch", 25.4e-6}, {9, "mil", 0.0254},
        {10, "yard", 914.4},         {11, "angstrom", 1e-7},   {12, "nm", 1e-6},
        {13, "micron", 1e-3},        {14, "dm", 100},          {15, "dam", 1e4},
        {16, "hm", 1e5},             {17, "Gm", 1e12},         {18, "au", 1.495978707e14},
        {19, "light-year", 9.4607304725808e18}, {20, "parsec", 3.0856775814913673e19},
        {21, "us-foot", 304.8006096012192},     {22, "us-inch", 25.4000508001016},
        {23, "us-yard", 914.4018288036576},     {24, "us-mile", 1609347.2186944373},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const std::optional<LengthUnit> u = unitOfCode(c.code);
        ASSERT_TRUE(u);
        EXPECT_EQ(std::string(u->word), c.word);
        // The tolerance scales with each unit, since sizes range from 1e-7 to about 3e19 mm.
        EXPECT_NEAR(u->millimetres, c.mm, c.mm * 1e-12);
        EXPECT_EQ(unitCodeNamed(c.word), c.code);
        EXPECT_EQ(unitCodeNamed(u->symbol), c.code);
    }
    for (int code : {0, -1, 25, 99}) EXPECT_FALSE(unitOfCode(code)) << code;
    EXPECT_EQ(unitCodeNamed("drawing"), 0);
    EXPECT_FALSE(unitCodeNamed("furlong"));
    EXPECT_FALSE(unitCodeNamed("INCH"));
}

// A chosen code always wins, and a chosen 0 means millimetres with source Chosen. A declared code
// that is absent or 0 gives source None. A declared code outside the table gives source Unknown.
// In all three cases, lengths stay in millimetres.
TEST(length_units, a_choice_beats_the_declaration_and_no_or_an_unknown_unit_reads_as_millimetres) {
    const struct {
        std::optional<int> declared, chosen;
        UnitSource source;
        double limitOf1mm;
        const char* symbol;
    } cases[] = {
        {std::nullopt, std::nullopt, UnitSource::None, 1, "mm"},
        {0, std::nullopt, UnitSource::None, 1, "mm"},
        {1, std::nullopt, UnitSource::Declared, 1 / 25.4, "in"},
        {6, std::nullopt, UnitSource::Declared, 0.001, "m"},
        {4, std::nullopt, UnitSource::Declared, 1, "mm"},
        {99, std::nullopt, UnitSource::Unknown, 1, "mm"},
        {-1, std::nullopt, UnitSource::Unknown, 1, "mm"},
        {1, 0, UnitSource::Chosen, 1, "mm"},  // --units drawing: as before units were read
        {std::nullopt, 2, UnitSource::Chosen, 1 / 304.8, "ft"},
        {6, 5, UnitSource::Chosen, 0.1, "cm"},
    };
    for (const auto& c : cases) {
        // A value of -100 marks an absent code in the trace.
        SCOPED_TRACE(testing::Message() << c.declared.value_or(-100) << " " << c.chosen.value_or(-100));
        const DrawingUnits u = drawingUnits(c.declared, c.chosen);
        EXPECT_EQ(u.source, c.source);
        EXPECT_DOUBLE_EQ(u.fromMillimetres(1), c.limitOf1mm);
        EXPECT_EQ(u.symbol(), c.symbol);
    }
    // Without a unit a length is the very number given: outputs stay byte for byte.
    EXPECT_EQ(drawingUnits(std::nullopt, std::nullopt).fromMillimetres(0.1), 0.1);
}

// The examples show the converted length with two significant figures and trailing zeros dropped,
// followed by the millimetre value in parentheses. For example, 1 mm / 25.4 is 0.03937, shown as
// "0.039 in".
TEST(length_units, a_limit_reads_in_the_drawings_unit_then_as_given) {
    EXPECT_EQ(lengthInUnitsText(1, drawingUnits(1, std::nullopt)), "0.039 in (1 mm)");
    EXPECT_EQ(lengthInUnitsText(1, drawingUnits(6, std::nullopt)), "0.001 m (1 mm)");
    EXPECT_EQ(lengthInUnitsText(0.05, drawingUnits(2, std::nullopt)), "0.00016 ft (0.05 mm)");
    EXPECT_EQ(lengthInUnitsText(2.5, drawingUnits(13, std::nullopt)), "2500 µm (2.5 mm)");
    EXPECT_EQ(lengthInUnitsText(25, drawingUnits(5, std::nullopt)), "2.5 cm (25 mm)");
}

}  // namespace
}  // namespace arkivo
