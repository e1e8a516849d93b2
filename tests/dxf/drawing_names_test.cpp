#include <gtest/gtest.h>

#include "dxf/drawing_names.h"

namespace arkivo {
namespace {

TEST(drawing_names, dxf_and_bak_count_in_any_capitals_at_the_very_end) {
    const struct { const char* path; bool dxf, bak; } cases[] = {
        {"plan.dxf", true, false},  {"plan.DXF", true, false},     {"plan.Dxf", true, false},
        {"plan.dXf", true, false},  {"plan.BaK", false, true},     {"plan.bak", false, true},
        {"plan.dxf.txt", false, false}, {"xf", false, false},      {"", false, false},
        {"/a/dxf", true, false},    {"plan.dxg", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(hasDxfEnding(c.path), c.dxf);
        EXPECT_EQ(hasBakEnding(c.path), c.bak);
    }
    EXPECT_EQ(withEnding("plan.Dxf", "bak"), "plan.bak");
    EXPECT_EQ(withEnding("ak", "dxf"), "dxf");
}

}  // namespace
}  // namespace arkivo
