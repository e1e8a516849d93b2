#include <gtest/gtest.h>

#include "dxf/drawing_names.h"

namespace arkivo {
namespace {

TEST(drawing_names, dxf_and_bak_count_in_any_capitals_at_the_very_end) {
    const struct { const char* path; const char* letters; bool expected; } cases[] = {
        {"plan.dxf", "dxf", true},   {"plan.DXF", "dxf", true},  {"plan.Dxf", "dxf", true},
        {"plan.dXf", "dxf", true},   {"plan.BaK", "bak", true},  {"plan.bak", "dxf", false},
        {"plan.dxf.txt", "dxf", false}, {"xf", "dxf", false},    {"", "bak", false},
        {"/a/dxf", "dxf", true},     {"plan.dxg", "dxf", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " / " + c.letters);
        EXPECT_EQ(endsWithAnyCase(c.path, c.letters), c.expected);
    }
}

}  // namespace
}  // namespace arkivo
