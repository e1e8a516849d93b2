/*
 * Tests declaredUnitCode, which reads the group 70 value of $INSUNITS in a DXF text's HEADER
 * section. It returns the whole number written there, even one that names no unit. It returns -1
 * when that value is not a whole number. It returns nullopt when the header lacks the variable,
 * the text has no header or is empty, or the same name appears only inside an entity.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "drawing_text.h"
#include "dxf/header_units.h"

namespace arkivo {
namespace {

// Builds a header holding $ACADVER and then $INSUNITS with the raw group 70 value given, so
// spacing and bad text reach the parser unchanged, followed by a drawing with one LINE.
std::string headerWith(const std::string& value) {
    return test::crlf({"  0", "SECTION", "  2", "HEADER", "  9", "$ACADVER", "  1", "AC1015", "  9", "$INSUNITS",
                       " 70", value, "  0", "ENDSEC"}) +
           test::drawing(test::lineEntity("0", "0", "1", "1"));
}

TEST(header_units, the_header_declares_the_unit_and_nothing_else_does) {
    const struct {
        const char* name;
        std::string text;
        std::optional<int> code;
    } cases[] = {
        {"inches", headerWith("     1"), 1},
        {"metres", headerWith("6"), 6},
        {"unitless", headerWith("0"), 0},
        {"a code no unit has", headerWith("99"), 99},
        {"no whole number", headerWith("1.5"), -1},
        {"no number", headerWith("inch"), -1},
        {"a header without it",
         test::crlf({"  0", "SECTION", "  2", "HEADER", "  9", "$ACADVER", "  1", "AC1015", "  0", "ENDSEC"}) +
             test::drawing(""),
         std::nullopt},
        {"no header", test::drawing(test::lineEntity("0", "0", "1", "1")), std::nullopt},
        // The same words in a text entity name no unit.
        {"in an entity",
         test::drawing(test::crlf({"  0", "TEXT", "  8", "0", "  9", "$INSUNITS", " 70", "1"})), std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(declaredUnitCode(c.text), c.code);
    }
}

}  // namespace
}  // namespace arkivo
