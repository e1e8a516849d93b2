// An independent check of the promise the maximum deviation makes: every
// shared drawing is converted by the program, and ezdxf compares each source
// polyline's path with the entities made from it, both ways, sampled every
// tenth of the limit and at every vertex (tests/support/two_way_check.py);
// with --curves, each SPLINE and ELLIPSE of the drawings that hold any too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "drawing_text.h"
#include "dxf/header_units.h"
#include "model/length_units.h"
#include "files.h"
#include "run_program.h"
#include "temp_dir.h"

namespace arkivo {
namespace {

namespace fs = std::filesystem;

struct Mode {
    const char* name;
    std::vector<std::string> options;
    double limit;             // mm; drawing units where inDrawingUnits
    bool curvesOnly = false;  // run on the drawings with curves alone
    // The limit in drawing units whatever the drawing declares: at 0.05 mm
    // an inch drawing's ellipses, and its check every tenth of the limit,
    // take minutes. Its unit is checked at 1 mm.
    bool inDrawingUnits = false;
};

const Mode kModes[] = {
    {"default", {}, 1},  // the default keeps every polyline within 1 mm
    {"guard", {"--max-deviation", "0.05", "--units", "drawing"}, 0.05, false, true},
    {"fewest", {"--max-deviation", "0.05", "--fewest", "--units", "drawing"}, 0.05, false, true},
    {"curves", {"--curves"}, 1, true},
    {"curves_005", {"--max-deviation", "0.05", "--curves", "--units", "drawing"}, 0.05, true, true},
    // Each path one polyline of bulges: the same paths, one polyline each.
    {"polylines", {"--as-polylines"}, 1},
    {"fewest_polylines", {"--max-deviation", "0.05", "--fewest", "--curves", "--as-polylines", "--units", "drawing"}, 0.05,
     false, true},
};

bool holdsCurves(const std::string& drawing) {
    const std::string text = test::readFile(drawing);
    return text.find("\nSPLINE") != std::string::npos || text.find("\nELLIPSE") != std::string::npos;
}

std::vector<std::string> sharedDrawings() {
    std::vector<std::string> found;
    if (!test::samplesPresent()) return found;
    for (const auto& e : fs::recursive_directory_iterator(ARKIVO_SAMPLES)) {
        std::string ext = e.path().extension().string();
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (e.is_regular_file() && ext == ".dxf") found.push_back(e.path().string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

struct Case {
    const Mode* mode;
    std::string drawing;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.mode->name << " " << c.drawing; }

// One case a mode and a drawing, so that each runs alone and in parallel.
std::vector<Case> cases() {
    std::vector<Case> out;
    for (const Mode& m : kModes)
        for (const std::string& d : sharedDrawings())
            if (!m.curvesOnly || holdsCurves(d)) out.push_back({&m, d});
    return out;
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name = std::string(info.param.mode->name) + "_" + fs::path(info.param.drawing).stem().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

struct two_way_check : ::testing::TestWithParam<Case> {};

// drawing.dxf in `dir`, converted in `mode` and checked; false when it held
// no polyline.
bool convertedWithinBothWays(const Mode& mode, const test::TempDir& dir) {
    std::vector<std::string> args = mode.options;
    args.insert(args.end(), {"--report-json", "report.json", "-o", "out.dxf", "drawing.dxf"});
    const test::ProgramRun run = test::runProgram("arkivo-convert", dir.path(), dir.file(".config"), args);
    // No polyline: nothing to compare, and nothing written.
    if (run.status == 1) {
        EXPECT_NE(run.err.find("ポリラインがありません。"), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(dir.file("out.dxf")));
        return false;
    }
    EXPECT_EQ(run.status, 0) << run.err;
    if (run.status != 0) return true;

    // What the run keeps, in the drawing's own unit.
    const double limit = mode.inDrawingUnits
                             ? mode.limit
                             : drawingUnits(declaredUnitCode(test::readFile(dir.file("drawing.dxf"))), std::nullopt)
                                   .fromMillimetres(mode.limit);
    const double step = limit / 10;
    std::string cmd = "/usr/bin/python3 " +
                      test::shellQuoted(std::string(ARKIVO_SOURCE_DIR) + "/tests/support/two_way_check.py");
    for (const std::string& a : {dir.file("drawing.dxf"), dir.file("out.dxf"), dir.file("report.json"),
                                 test::num(limit), test::num(step)})
        cmd += " " + test::shellQuoted(a);
    cmd += " >" + test::shellQuoted(dir.file("check")) + " 2>&1";
    const int status = std::system(cmd.c_str());
    const std::string said = test::readFile(dir.file("check"));
    EXPECT_EQ(status, 0) << said;
    EXPECT_EQ(said.find("polylines"), 0u) << said;
    return true;
}

TEST_P(two_way_check, keeps_within_the_limit_both_ways) {
    test::TempDir dir;
    fs::copy_file(GetParam().drawing, dir.file("drawing.dxf"));
    convertedWithinBothWays(*GetParam().mode, dir);
}

// A vertex repeated where only the second copy bulges a quarter turn: the
// arc it carries is part of the path, and the output keeps to it.
TEST(two_way_measure, a_repeated_vertex_keeps_the_arc_its_second_copy_carries) {
    test::TempDir dir;
    dir.write("drawing.dxf", test::drawing(test::polylineEntity(
                                 {{"0", "0"}, {"10", "0"}, {"10", "0", "0.414213562373095"}, {"20", "10"}, {"20", "20"}})));
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        EXPECT_TRUE(convertedWithinBothWays(mode, dir));
    }
}

INSTANTIATE_TEST_SUITE_P(shared_drawings, two_way_check, ::testing::ValuesIn(cases()), caseName);
// Without the shared drawings there is nothing to instantiate.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(two_way_check);

}  // namespace
}  // namespace arkivo
