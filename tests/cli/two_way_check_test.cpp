// An independent check of the promise the maximum deviation makes: every
// shared drawing is converted by the program, and ezdxf compares each source
// polyline's path with the entities made from it, both ways, sampled every
// tenth of the limit and at every vertex (tests/support/two_way_check.py).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "drawing_text.h"
#include "files.h"
#include "run_program.h"
#include "temp_dir.h"

namespace arkivo {
namespace {

namespace fs = std::filesystem;

struct Mode {
    const char* name;
    std::vector<std::string> options;
    double limit;
};

std::vector<std::string> sharedDrawings() {
    std::vector<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(ARKIVO_SAMPLES)) {
        std::string ext = e.path().extension().string();
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (e.is_regular_file() && ext == ".dxf") found.push_back(e.path().string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// drawing.dxf in `dir`, converted and checked.
void expectWithinBothWays(const Mode& mode, const test::TempDir& dir) {
    std::vector<std::string> args = mode.options;
    args.insert(args.end(), {"--report-json", "report.json", "-o", "out.dxf", "drawing.dxf"});
    const test::ProgramRun run = test::runProgram("arkivo-convert", dir.path(), dir.file(".config"), args);
    if (run.status == 1) return;  // no polyline: nothing to compare
    ASSERT_EQ(run.status, 0) << run.err;

    const double step = mode.limit / 10;
    std::string cmd = "/usr/bin/python3 " +
                      test::shellQuoted(std::string(ARKIVO_SOURCE_DIR) + "/tests/support/two_way_check.py");
    for (const std::string& a : {dir.file("drawing.dxf"), dir.file("out.dxf"), dir.file("report.json"),
                                 std::to_string(mode.limit), std::to_string(step)})
        cmd += " " + test::shellQuoted(a);
    cmd += " >" + test::shellQuoted(dir.file("check")) + " 2>&1";
    const int status = std::system(cmd.c_str());
    const std::string said = test::readFile(dir.file("check"));
    EXPECT_EQ(status, 0) << said;
    EXPECT_EQ(said.find("polylines"), 0u) << said;
}

void expectWithinBothWays(const Mode& mode) {
    for (const std::string& drawing : sharedDrawings()) {
        SCOPED_TRACE(drawing);
        test::TempDir dir;
        fs::copy_file(drawing, dir.file("drawing.dxf"));
        expectWithinBothWays(mode, dir);
    }
}

TEST(two_way_check, the_default_keeps_every_polyline_within_1_mm) {
    ARKIVO_SKIP_WITHOUT_SAMPLES();
    expectWithinBothWays({"default", {}, 1});
}

TEST(two_way_check, the_guard_at_0_05_mm_keeps_within_it) {
    ARKIVO_SKIP_WITHOUT_SAMPLES();
    expectWithinBothWays({"guard", {"--max-deviation", "0.05"}, 0.05});
}

// A vertex repeated where only the second copy bulges a quarter turn: the
// arc it carries is part of the path, and the output keeps to it.
TEST(two_way_check, a_repeated_vertex_keeps_the_arc_its_second_copy_carries) {
    test::TempDir dir;
    dir.write("drawing.dxf", test::drawing(test::polylineEntity(
                                 {{"0", "0"}, {"10", "0"}, {"10", "0", "0.414213562373095"}, {"20", "10"}, {"20", "20"}})));
    for (const Mode& mode : {Mode{"guard", {"--max-deviation", "0.05"}, 0.05},
                             Mode{"fewest", {"--max-deviation", "0.05", "--fewest"}, 0.05}}) {
        SCOPED_TRACE(mode.name);
        expectWithinBothWays(mode, dir);
        EXPECT_TRUE(fs::exists(dir.file("out.dxf")));
    }
}

TEST(two_way_check, the_fewest_elements_at_0_05_mm_keep_within_it) {
    ARKIVO_SKIP_WITHOUT_SAMPLES();
    expectWithinBothWays({"fewest", {"--max-deviation", "0.05", "--fewest"}, 0.05});
}

}  // namespace
}  // namespace arkivo
