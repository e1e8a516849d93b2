// arkivo-convert --keep-drawing: the rest of the drawing stays, as ezdxf, an
// independent reader, sees it and as the source's lines show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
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

namespace fs = std::filesystem;
using test::shellQuoted;

// What a script of tests/support printed, one line an entry.
std::vector<std::string> script(const std::string& name, const std::vector<std::string>& args) {
    test::TempDir scratch;
    std::string cmd = "/usr/bin/python3 " + shellQuoted(std::string(ARKIVO_SOURCE_DIR) + "/tests/support/" + name);
    for (const auto& a : args) cmd += " " + shellQuoted(a);
    cmd += " >" + shellQuoted(scratch.file("out")) + " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << test::readFile(scratch.file("out"));
    std::vector<std::string> lines;
    std::istringstream in(test::readFile(scratch.file("out")));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> starting(const std::vector<std::string>& lines, const std::string& word) {
    std::vector<std::string> out;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(out),
                 [&](const std::string& l) { return l.rfind(word + " ", 0) == 0; });
    return out;
}

test::ProgramRun keep(const test::TempDir& dir, const std::string& source, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--keep-drawing", "-o", "out.dxf", "--report-json", "report.json"};
    args.insert(args.end(), more.begin(), more.end());
    args.push_back(source);
    return test::runProgram("arkivo-convert", dir.path(), dir.file(".config"), args);
}

// The checker's verdict: no fault lines, and the count of polylines replaced.
void expectFaultless(const std::vector<std::string>& check, const std::string& replaced) {
    ASSERT_FALSE(check.empty());
    EXPECT_EQ(check.size(), 1u) << check.front();
    EXPECT_EQ(check.back().rfind("DONE " + replaced + " ", 0), 0u) << check.back();
}

TEST(kept_drawing_cli, layers_texts_references_and_hatch_stay_and_each_polyline_is_smoothed_once) {
    for (const char* version : {"R12", "R2000"}) {
        SCOPED_TRACE(version);
        test::TempDir dir;
        const std::string source = dir.file("plan.dxf");
        script("kept_fixture.py", {"make", source, version});
        const test::ProgramRun run = keep(dir, "plan.dxf");
        ASSERT_EQ(run.status, 0) << run.err;

        const auto before = script("kept_fixture.py", {"describe", source});
        const auto after = script("kept_fixture.py", {"describe", dir.file("out.dxf")});
        for (const char* kept : {"layers", "text", "insert", "hatch", "block *X1"})
            EXPECT_EQ(starting(after, kept), starting(before, kept)) << kept;
        EXPECT_EQ(starting(before, "model"), std::vector<std::string>{version == std::string("R12")
                                                                          ? "model INSERT=3 POLYLINE=1 TEXT=2"
                                                                          : "model HATCH=1 INSERT=2 POLYLINE=1 TEXT=2"});
        for (const std::string& line : after) EXPECT_EQ(line.find("POLYLINE"), std::string::npos) << line;
        // The model space polyline became arcs on its layer, in its colour and linetype.
        const auto made = starting(after, "new");
        ASSERT_FALSE(made.empty());
        for (const std::string& line : made) EXPECT_NE(line.find(" ENGRAVE 3 DASHED"), std::string::npos) << line;
        // The ring became a circle in the block's own coordinates, once for both references.
        EXPECT_EQ(starting(after, "block RING"), std::vector<std::string>{"block RING CIRCLE/CUT"});

        expectFaultless(script("kept_check.py", {source, dir.file("out.dxf"), dir.file("report.json")}), "2");
        const std::string report = test::readFile(dir.file("report.json"));
        EXPECT_NE(report.find("\"outputForm\": \"kept\""), std::string::npos);
        // Rows of the documented form would name the wrong entity here.
        EXPECT_EQ(report.find("\"firstEntity\""), std::string::npos);
    }
}

TEST(kept_drawing_cli, curves_give_way_to_their_elements_with_their_properties_and_blocks_are_converted_once) {
    test::TempDir dir;
    const std::string source = dir.file("plan.dxf");
    script("kept_fixture.py", {"make-curves", source});
    const test::ProgramRun run = keep(dir, "plan.dxf", {"--curves", "--max-deviation", "0.05"});
    ASSERT_EQ(run.status, 0) << run.err;

    const auto after = script("kept_fixture.py", {"describe", dir.file("out.dxf")});
    for (const std::string& line : after) {
        EXPECT_EQ(line.find("SPLINE"), std::string::npos) << line;
        EXPECT_EQ(line.find("ELLIPSE"), std::string::npos) << line;
    }
    const auto made = starting(after, "new");
    ASSERT_FALSE(made.empty());
    for (const std::string& line : made) EXPECT_NE(line.find(" ENGRAVE 3 DASHED"), std::string::npos) << line;
    // The block's ellipse became arcs in the block, within the limit where it is drawn twice as large.
    const auto block = starting(after, "block OVAL");
    ASSERT_EQ(block.size(), 1u);
    EXPECT_NE(block[0].find("ARC/CUT"), std::string::npos) << block[0];
    expectFaultless(script("kept_check.py", {source, dir.file("out.dxf"), dir.file("report.json")}), "2");
    for (const std::string& way :
         script("../../scripts/deviation-both-ways", {"--ignore", "TEXT", source, dir.file("out.dxf"), "0.005"})) {
        std::istringstream in(way);
        std::string side;
        double distance = 1;
        in >> side >> distance;
        EXPECT_LE(distance, 0.05) << way;
    }
}

TEST(kept_drawing_cli, every_shared_drawing_keeps_all_it_does_not_convert) {
    ARKIVO_SKIP_WITHOUT_SAMPLES();
    for (const auto& e : fs::recursive_directory_iterator(ARKIVO_SAMPLES)) {
        std::string ext = e.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (!e.is_regular_file() || ext != ".dxf") continue;
        SCOPED_TRACE(e.path().string());
        test::TempDir dir;
        const std::string source = dir.file("source.dxf");
        fs::copy_file(e.path(), source);
        const std::string text = test::readFile(source);
        const bool curves = text.find("\nSPLINE") != std::string::npos || text.find("\nELLIPSE") != std::string::npos;
        for (const bool withCurves : {false, true}) {
            if (withCurves && !curves) continue;
            const test::ProgramRun run = keep(dir, "source.dxf", withCurves ? std::vector<std::string>{"--curves"}
                                                                            : std::vector<std::string>{});
            // A drawing without a polyline is refused in either form.
            if (run.status == 1) continue;
            ASSERT_EQ(run.status, 0) << run.err;
            const auto check = script("kept_check.py", {source, dir.file("out.dxf"), dir.file("report.json")});
            ASSERT_FALSE(check.empty());
            EXPECT_EQ(check.size(), 1u) << check.front();
        }
    }
}

TEST(kept_drawing_cli, the_stored_choice_is_the_default_and_either_flag_overrides_it) {
    test::TempDir dir;
    script("kept_fixture.py", {"make", dir.file("plan.dxf"), "R2000"});
    fs::create_directories(dir.file(".config/Arkivo"));
    dir.write(".config/Arkivo/Kurvane.ini", "[Flg]\nkeep=1\n");
    const auto form = [&](std::vector<std::string> flags) {
        flags.insert(flags.end(), {"-o", "out.dxf", "plan.dxf"});
        const test::ProgramRun run = test::runProgram("arkivo-convert", dir.path(), dir.file(".config"), flags);
        EXPECT_EQ(run.status, 0) << run.err;
        return test::readFile(dir.file("out.dxf")).rfind("  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$EXTMIN", 0) == 0
                   ? "documented"
                   : "kept";
    };
    EXPECT_STREQ(form({}), "kept");
    EXPECT_STREQ(form({"--no-keep-drawing"}), "documented");
    dir.write(".config/Arkivo/Kurvane.ini", "[Flg]\nkeep=0\n");
    EXPECT_STREQ(form({}), "documented");
    EXPECT_STREQ(form({"--keep-drawing"}), "kept");

    const test::ProgramRun both = test::runProgram("arkivo-convert", dir.path(), dir.file(".config"),
                                                   {"--keep-drawing", "--no-keep-drawing", "-o", "x.dxf", "plan.dxf"});
    EXPECT_EQ(both.status, 2);
    EXPECT_FALSE(fs::exists(dir.file("x.dxf")));
}

}  // namespace
}  // namespace arkivo
