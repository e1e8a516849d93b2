// arkivo-convert --as-polylines: each converted path one polyline, in the
// path's order and direction, read back by ezdxf; in the kept form the
// polyline keeps its entity, its handle and what points to it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "files.h"
#include "run_program.h"
#include "temp_dir.h"

namespace arkivo {
namespace {

// "kind handle layer closed width vertices... marks": the words from `from` on.
std::string words(const std::string& line, int from) {
    std::istringstream in(line);
    std::string w, out;
    for (int i = 0; in >> w; ++i)
        if (i >= from) out += (out.empty() ? "" : " ") + w;
    return out;
}

// The fixture's paths as they are drawn: exact lines and arcs, which the
// conversion gives back; the fewest fit makes the two half circles one
// circle, which starts at angle 0 and keeps its clockwise turn.
const std::vector<std::string> kFewest = {"--max-deviation", "0.05", "--fewest"};

std::vector<std::string> expectedPaths(const std::vector<std::string>& source, bool fewest) {
    std::vector<std::string> expected;
    for (const std::string& line : source) {
        if (line.rfind("group", 0) == 0) continue;
        std::string l = line;
        const std::string circle = "70.0000,0.0000,-1.0000 80.0000,0.0000,-1.0000";
        if (const auto at = l.find(circle); fewest && at != std::string::npos)
            l.replace(at, circle.size(), "80.0000,0.0000,-1.0000 70.0000,0.0000,-1.0000");
        expected.push_back(l);
    }
    return expected;
}

struct as_polylines_cli : ::testing::Test {
    test::TempDir dir;
    std::vector<std::string> source;
    void SetUp() override {
        test::supportScript("kept_fixture.py", {"make-paths", dir.file("paths.dxf")});
        source = test::supportScript("kept_fixture.py", {"paths", dir.file("paths.dxf")});
    }
    std::vector<std::string> convert(std::vector<std::string> flags) {
        flags.insert(flags.end(), {"--lwpolyline", "--as-polylines", "--report-json", "report.json", "-o", "out.dxf",
                                   "paths.dxf"});
        const test::ProgramRun run = test::runProgram("arkivo-convert", dir.path(), dir.file(".config"), flags);
        EXPECT_EQ(run.status, 0) << run.err;
        return test::supportScript("kept_fixture.py", {"paths", dir.file("out.dxf")});
    }
};

TEST_F(as_polylines_cli, the_documented_form_writes_each_path_as_one_polyline_in_its_direction) {
  for (const bool fewest : {false, true}) {
    SCOPED_TRACE(fewest ? "fewest" : "stages");
    const std::vector<std::string> out = convert(fewest ? kFewest : std::vector<std::string>{});
    const std::vector<std::string> expected = expectedPaths(source, fewest);
    ASSERT_EQ(out.size(), expected.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        SCOPED_TRACE(expected[i]);
        EXPECT_EQ(words(out[i], 0).substr(0, 9), "POLYLINE ");
        EXPECT_EQ(words(out[i], 2).substr(0, 10), "BASELAYER ");
        // Closed or open, and the vertices with their bulges (widths and data stay behind).
        EXPECT_EQ(words(out[i], 3).substr(0, 6), words(expected[i], 3).substr(0, 6));
        std::string vertices = words(expected[i], 5);
        vertices = vertices.substr(0, vertices.find(" xdata")).substr(0, vertices.find(" dictionary"));
        EXPECT_EQ(words(out[i], 5), vertices);
    }
  }
}

TEST_F(as_polylines_cli, the_kept_form_keeps_each_entity_its_handle_group_data_and_width) {
    std::vector<std::string> flags = kFewest;
    flags.push_back("--keep-drawing");
    const std::vector<std::string> out = convert(flags);
    std::vector<std::string> expected = expectedPaths(source, true);
    expected.push_back("group G1 33");
    // The 2D POLYLINE keeps its handle; its vertices are new, its SEQEND the same.
    EXPECT_EQ(out, expected);
    const std::vector<std::string> check =
        test::supportScript("kept_check.py", {dir.file("paths.dxf"), dir.file("out.dxf"), dir.file("report.json")});
    EXPECT_EQ(check, std::vector<std::string>{"DONE 8 8"});
    // The associative hatch still follows its boundary as it was.
    const std::string report = test::readFile(dir.file("report.json"));
    EXPECT_NE(report.find("\"associative hatch boundary\": 1"), std::string::npos) << report;
    EXPECT_NE(report.find("\"asPolylines\": true"), std::string::npos) << report;
}

TEST_F(as_polylines_cli, a_choice_given_both_ways_is_refused_and_the_stored_one_is_the_default) {
    const test::ProgramRun both = test::runProgram("arkivo-convert", dir.path(), dir.file(".config"),
                                                   {"--as-polylines", "--no-as-polylines", "-o", "x.dxf", "paths.dxf"});
    EXPECT_EQ(both.status, 2);
    std::filesystem::create_directories(dir.file(".config/Arkivo"));
    dir.write(".config/Arkivo/Kurvane.ini", "[Flg]\nasPolylines=1\nlwpolyline=1\n");
    const test::ProgramRun stored =
        test::runProgram("arkivo-convert", dir.path(), dir.file(".config"), {"-o", "x.dxf", "paths.dxf"});
    ASSERT_EQ(stored.status, 0) << stored.err;
    EXPECT_NE(test::readFile(dir.file("x.dxf")).find("\r\nPOLYLINE\r\n"), std::string::npos);
    const test::ProgramRun off = test::runProgram("arkivo-convert", dir.path(), dir.file(".config"),
                                                  {"--no-as-polylines", "-o", "x.dxf", "paths.dxf"});
    ASSERT_EQ(off.status, 0) << off.err;
    EXPECT_EQ(test::readFile(dir.file("x.dxf")).find("POLYLINE"), std::string::npos);
}

}  // namespace
}  // namespace arkivo
