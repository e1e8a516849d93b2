// arkivo-convert --keep-drawing: the rest of the drawing stays, as ezdxf, an
// independent reader, sees it and as the source's lines show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "drawing_text.h"
#include "files.h"
#include "run_program.h"
#include "temp_dir.h"

namespace arkivo {
namespace {

namespace fs = std::filesystem;

// Keeps the lines that begin with word followed by a space, so "block RING" does not also pick up
// "block RINGS".
std::vector<std::string> starting(const std::vector<std::string>& lines, const std::string& word) {
    std::vector<std::string> out;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(out),
                 [&](const std::string& l) { return l.rfind(word + " ", 0) == 0; });
    return out;
}

// Extra flags go before the drawing so they are read as options; the report is always requested
// because several tests inspect it.
test::ProgramRun keep(const test::TempDir& dir, const std::string& source, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--keep-drawing", "-o", "out.dxf", "--report-json", "report.json"};
    args.insert(args.end(), more.begin(), more.end());
    args.push_back(source);
    return test::runProgram("arkivo-convert", dir.path(), dir.file(".config"), args);
}

// The checker's verdict: no fault lines, and the count of polylines replaced.
void expectFaultless(const std::vector<std::string>& check, const std::string& replaced) {
    // The checker's output must be a single line beginning with DONE, the replaced count and a
    // space; any other line is a fault and is printed on failure.
    ASSERT_FALSE(check.empty());
    EXPECT_EQ(check.size(), 1u) << check.front();
    EXPECT_EQ(check.back().rfind("DONE " + replaced + " ", 0), 0u) << check.back();
}

TEST(kept_drawing_cli, layers_texts_references_and_hatch_stay_and_each_polyline_is_smoothed_once) {
    // Each check runs on an R12 and an R2000 fixture made by the same script.
    for (const char* version : {"R12", "R2000"}) {
        SCOPED_TRACE(version);
        test::TempDir dir;
        const std::string source = dir.file("plan.dxf");
        test::supportScript("kept_fixture.py", {"make", source, version});
        const test::ProgramRun run = keep(dir, "plan.dxf");
        ASSERT_EQ(run.status, 0) << run.err;

        const auto before = test::supportScript("kept_fixture.py", {"describe", source});
        const auto after = test::supportScript("kept_fixture.py", {"describe", dir.file("out.dxf")});
        // Layers, texts, references, the hatch and block *X1 must be described identically before
        // and after.
        for (const char* kept : {"layers", "text", "insert", "hatch", "block *X1"})
            EXPECT_EQ(starting(after, kept), starting(before, kept)) << kept;
        // Checks the fixture's model space, so the comparisons are known to cover a polyline,
        // texts and references, plus a hatch for R2000.
        EXPECT_EQ(starting(before, "model"), std::vector<std::string>{version == std::string("R12")
                                                                          ? "model INSERT=3 POLYLINE=1 TEXT=2"
                                                                          : "model HATCH=1 INSERT=2 POLYLINE=1 TEXT=2"});
        // No line of the output description mentions POLYLINE, so every polyline, in model space
        // and in blocks, was replaced.
        for (const std::string& line : after) EXPECT_EQ(line.find("POLYLINE"), std::string::npos) << line;
        // The model space polyline became arcs on its layer, in its colour and linetype.
        const auto made = starting(after, "new");
        ASSERT_FALSE(made.empty());
        for (const std::string& line : made) EXPECT_NE(line.find(" ENGRAVE 3 DASHED"), std::string::npos) << line;
        // The ring became a circle in the block's own coordinates, once for both references.
        EXPECT_EQ(starting(after, "block RING"), std::vector<std::string>{"block RING CIRCLE/CUT"});

        // Two polylines count as replaced: the one in model space and the ring in block RING,
        // which is converted once however many references draw it.
        expectFaultless(test::supportScript("kept_check.py", {source, dir.file("out.dxf"), dir.file("report.json")}), "2");
        const std::string report = test::readFile(dir.file("report.json"));
        // The report records that the output kept the rest of the drawing.
        EXPECT_NE(report.find("\"outputForm\": \"kept\""), std::string::npos);
        // Rows of the documented form would name the wrong entity here.
        EXPECT_EQ(report.find("\"firstEntity\""), std::string::npos);
    }
}

TEST(kept_drawing_cli, curves_give_way_to_their_elements_with_their_properties_and_blocks_are_converted_once) {
    test::TempDir dir;
    const std::string source = dir.file("plan.dxf");
    test::supportScript("kept_fixture.py", {"make-curves", source});
    // --curves with a 0.05 deviation turns splines and ellipses into elements as well.
    const test::ProgramRun run = keep(dir, "plan.dxf", {"--curves", "--max-deviation", "0.05"});
    ASSERT_EQ(run.status, 0) << run.err;

    const auto after = test::supportScript("kept_fixture.py", {"describe", dir.file("out.dxf")});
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
    // Block OVAL is described by a single line, and that line lists arcs.
    EXPECT_NE(block[0].find("ARC/CUT"), std::string::npos) << block[0];
    expectFaultless(test::supportScript("kept_check.py", {source, dir.file("out.dxf"), dir.file("report.json")}), "2");
    for (const std::string& way :
         test::supportScript("../../scripts/deviation-both-ways", {"--ignore", "TEXT", source, dir.file("out.dxf"), "0.005"})) {
        std::istringstream in(way);
        std::string side;
        // Starts above the limit, so a line with no second field fails instead of passing.
        double distance = 1;
        in >> side >> distance;
        EXPECT_LE(distance, 0.05) << way;
    }
}

// Counted on past the last 64-bit handle, the new entities' handles would
// wrap round onto the drawing's own: the drawing is refused instead.
TEST(kept_drawing_cli, a_drawing_without_room_for_new_handles_is_refused_and_nothing_is_written) {
    for (const char* version : {"R12", "R2000"}) {
        SCOPED_TRACE(version);
        test::TempDir dir;
        test::supportScript("kept_fixture.py", {"make", dir.file("plan.dxf"), version, "FFFFFFFFFFFFFFFF"});
        const std::string source = test::readFile(dir.file("plan.dxf"));
        const test::ProgramRun run = keep(dir, "plan.dxf");
        // Refusal is status 2 with the handle message naming the drawing, no success line, no
        // output file and an unchanged source.
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("図面のハンドルに空きがないため、元の図面の他の要素を残して出力できません。\nplan.dxf"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.out.find("正常に"), std::string::npos) << run.out;
        EXPECT_FALSE(fs::exists(dir.file("out.dxf")));
        EXPECT_EQ(test::readFile(dir.file("plan.dxf")), source);
    }
}

// A 3D polyline at one height becomes entities at that height; one that
// rises stays as it was, and the report says why.
TEST(kept_drawing_cli, three_d_polylines_keep_their_heights) {
    test::TempDir dir;
    const std::string source = dir.file("heights.dxf");
    // The fixture holds one 3D polyline at a single height and one that rises.
    test::supportScript("kept_fixture.py", {"make-3d", source});
    const test::ProgramRun run = keep(dir, "heights.dxf");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> kinds;
    for (const std::string& line : test::supportScript("kept_fixture.py", {"entities", dir.file("out.dxf")})) {
        // The rising polyline keeps its heights from 0 to 9.75, and the flat one becomes a circle
        // at height 7.
        if (line.rfind("POLYLINE", 0) == 0) EXPECT_EQ(line, "POLYLINE 0..9.75");
        if (line.rfind("CIRCLE", 0) == 0) EXPECT_EQ(line, "CIRCLE 7");
        kinds.push_back(line.substr(0, line.find(' ')));
    }
    // Exactly one of each: the rising polyline is not duplicated, and the flat one is not kept
    // beside its circle.
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "POLYLINE"), 1);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "CIRCLE"), 1);
    expectFaultless(test::supportScript("kept_check.py", {source, dir.file("out.dxf"), dir.file("report.json")}), "2");
    // The report counts the rising polyline under its reason.
    EXPECT_NE(test::readFile(dir.file("report.json")).find("\"3D, not at one height\": 1"), std::string::npos);
}

// Lines and arcs in their place would carry neither: the polyline stays,
// and ezdxf's audit finds nothing in the output it does not in the source.
TEST(kept_drawing_cli, polylines_with_extended_data_or_an_extension_dictionary_stay_as_they_were) {
    test::TempDir dir;
    const std::string source = dir.file("data.dxf");
    test::supportScript("kept_fixture.py", {"make-data", source});
    const test::ProgramRun run = keep(dir, "data.dxf");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto after = test::supportScript("kept_fixture.py", {"entities", dir.file("out.dxf")});
    // Both polylines stay, in order: one carries extended data, the other an extension dictionary.
    EXPECT_EQ(starting(after, "POLYLINE"), (std::vector<std::string>{"POLYLINE 0 xdata", "POLYLINE 0 dictionary"}));
    // One polyline is still replaced, so these are skipped one polyline at a time rather than for
    // the whole drawing.
    expectFaultless(test::supportScript("kept_check.py", {source, dir.file("out.dxf"), dir.file("report.json")}), "1");
    const std::string report = test::readFile(dir.file("report.json"));
    EXPECT_NE(report.find("\"extended data\": 1"), std::string::npos) << report;
    EXPECT_NE(report.find("\"extension dictionary\": 1"), std::string::npos) << report;
}

TEST(kept_drawing_cli, every_shared_drawing_keeps_all_it_does_not_convert) {
    ARKIVO_SKIP_WITHOUT_SAMPLES();
    // Walks every file under the sample tree and matches the .dxf extension in any case.
    for (const auto& e : fs::recursive_directory_iterator(ARKIVO_SAMPLES)) {
        std::string ext = e.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (!e.is_regular_file() || ext != ".dxf") continue;
        SCOPED_TRACE(e.path().string());
        test::TempDir dir;
        const std::string source = dir.file("source.dxf");
        fs::copy_file(e.path(), source);
        const std::string text = test::readFile(source);
        // A plain text search for the entity names after a line break decides whether a --curves
        // run is worth trying.
        const bool curves = text.find("\nSPLINE") != std::string::npos || text.find("\nELLIPSE") != std::string::npos;
        // Each path one polyline: polylines of both kinds in place, curves as new ones.
        const std::vector<std::vector<std::string>> runs = {
            {}, {"--curves"}, {"--as-polylines", "--lwpolyline", "--curves"}};
        for (const std::vector<std::string>& flags : runs) {
            // The run with --curves alone is skipped for drawings with neither SPLINE nor ELLIPSE;
            // the other two runs always happen.
            if (flags.size() == 1 && !curves) continue;
            SCOPED_TRACE(flags.empty() ? "" : flags.front());
            const test::ProgramRun run = keep(dir, "source.dxf", flags);
            // A drawing without a polyline is refused in either form.
            if (run.status == 1) continue;
            ASSERT_EQ(run.status, 0) << run.err;
            // Only the checker's single-line verdict is checked here, because the replaced count
            // varies from drawing to drawing.
            const auto check = test::supportScript("kept_check.py", {source, dir.file("out.dxf"), dir.file("report.json")});
            ASSERT_FALSE(check.empty());
            EXPECT_EQ(check.size(), 1u) << check.front();
        }
    }
}

TEST(kept_drawing_cli, the_stored_choice_is_the_default_and_either_flag_overrides_it) {
    test::TempDir dir;
    test::supportScript("kept_fixture.py", {"make", dir.file("plan.dxf"), "R2000"});
    fs::create_directories(dir.file(".config/Arkivo"));
    // A stored keep=1 makes the kept form the default.
    dir.write(".config/Arkivo/Kurvane.ini", "[Flg]\nkeep=1\n");
    const auto form = [&](std::vector<std::string> flags) {
        flags.insert(flags.end(), {"-o", "out.dxf", "plan.dxf"});
        const test::ProgramRun run = test::runProgram("arkivo-convert", dir.path(), dir.file(".config"), flags);
        EXPECT_EQ(run.status, 0) << run.err;
        // The documented form starts directly with a HEADER whose first variable is $EXTMIN; any
        // other start is taken as kept.
        return test::readFile(dir.file("out.dxf")).rfind("  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$EXTMIN", 0) == 0
                   ? "documented"
                   : "kept";
    };
    EXPECT_STREQ(form({}), "kept");
    EXPECT_STREQ(form({"--no-keep-drawing"}), "documented");
    dir.write(".config/Arkivo/Kurvane.ini", "[Flg]\nkeep=0\n");
    EXPECT_STREQ(form({}), "documented");
    EXPECT_STREQ(form({"--keep-drawing"}), "kept");

    // Both flags together are refused with 2 before anything is written.
    const test::ProgramRun both = test::runProgram("arkivo-convert", dir.path(), dir.file(".config"),
                                                   {"--keep-drawing", "--no-keep-drawing", "-o", "x.dxf", "plan.dxf"});
    EXPECT_EQ(both.status, 2);
    EXPECT_FALSE(fs::exists(dir.file("x.dxf")));
}

// A polyline on `layer` in colour 3, with its SEQEND unless it is `cut`.
std::string ownPolyline(const std::string& layer, bool cut = false) {
    // Group 66 set to 1 announces that VERTEX entities follow, which a SEQEND normally closes.
    std::string text = test::crlf({"  0", "POLYLINE", "  8", layer, " 62", "3", " 66", "1", " 70", "0"});
    // Ten vertices from 0 to 90 degrees trace a quarter circle of radius 10 about (80, 0), so the
    // polyline can become a single arc.
    for (int a = 0; a <= 90; a += 10) {
        const double r = 3.141592653589793 * a / 180;
        text += test::crlf({"  0", "VERTEX", "  8", layer, " 10", test::num(80 + 10 * std::cos(r)), " 20",
                            test::num(10 * std::sin(r))});
    }
    return cut ? text : text + test::crlf({"  0", "SEQEND", "  8", layer});
}

// What a polyline is, and which drawings are refused, is the same in either
// form, converted to another file or in place.
TEST(kept_drawing_cli, both_forms_agree_on_unfinished_polylines_and_nested_references) {
    const std::string line = test::lineEntity("0", "20", "10", "20");
    // D20 holds the polyline and each Dk from D19 down to D1 inserts D(k+1), so inserting D1
    // reaches it through 20 levels.
    std::string deep = test::blockDefinition("D20", "0", "0", ownPolyline("DEEP"));
    for (int k = 19; k >= 1; --k)
        deep += test::blockDefinition("D" + std::to_string(k), "0", "0",
                                      test::insertEntity("D" + std::to_string(k + 1), "1", "0"));
    const std::string noPolyline = "ポリラインがありません。: もう一度別ファイルを選択し直してください。\n";
    const std::string noPolylineSelected =
        "ポリラインがありません。: もう一度別のファイルかバックアップファイルを指定してください。\n";
    // Refused cases give a status and the exact error. The self-reference case inserts SELF into a
    // block named Self and still reports a cycle, so block names are matched without regard to
    // case.
    const struct {
        const char* name;
        std::string text;
        int status;
        std::string err;          // for "source.dxf"; written: the totals' "polylines"
        std::string errSelected;  // in place, where it differs
    } cases[] = {
        {"SEQEND missing where another entity starts",
         test::drawing(ownPolyline("FIRST", true) + line + ownPolyline("OTHER")), 0, "\"polylines\": 1,", ""},
        {"SEQEND missing before ENDSEC, the only polyline", test::drawing(ownPolyline("FIRST", true) + line), 1,
         noPolyline, noPolylineSelected},
        {"the drawing ends inside its polyline",
         test::crlf({"  0", "SECTION", "  2", "ENTITIES"}) + line + ownPolyline("FIRST", true), 2,
         "読み込みエラー: 図面が途中で終わっています。\nsource.dxf\n", ""},
        {"a polyline 20 references deep", test::drawingWithBlocks(deep, test::insertEntity("D1", "0", "0")), 0,
         "\"polylines\": 1,", ""},
        {"a block drawn inside itself",
         test::drawingWithBlocks(
             test::blockDefinition("Self", "0", "0", ownPolyline("B") + test::insertEntity("T", "0", "0")) +
                 test::blockDefinition("T", "0", "0", test::insertEntity("SELF", "1", "0")),
             test::insertEntity("Self", "0", "0")),
         2, "読み込みエラー: ブロック「Self」の参照が循環しています。\nsource.dxf\n", ""},
    };
    // Each case runs in both output forms, once written to out.dxf and once in place.
    for (const auto& c : cases)
        for (const char* form : {"--no-keep-drawing", "--keep-drawing"})
            for (bool inPlace : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + ", " + form + (inPlace ? ", in place" : ""));
                test::TempDir dir;
                dir.write("source.dxf", c.text);
                std::vector<std::string> args = {form, "--report-json", "report.json"};
                if (!inPlace) args.insert(args.end(), {"-o", "out.dxf"});
                args.push_back("source.dxf");
                const test::ProgramRun run = test::runProgram("arkivo-convert", dir.path(), dir.file(".config"), args);
                EXPECT_EQ(run.status, c.status) << run.err;
                // Accepted cases are checked by the report's polyline count: the unfinished
                // polyline is not counted, the one after it is.
                if (c.status == 0) {
                    EXPECT_NE(test::readFile(dir.file("report.json")).find(c.err), std::string::npos);
                    continue;
                }
                // In place, the no-polyline message uses its wording for a selected drawing; the
                // other messages are the same either way.
                EXPECT_EQ(run.err, inPlace && !c.errSelected.empty() ? c.errSelected : c.err);
                // Refused: the drawing stays as it was, and no backup is left.
                EXPECT_EQ(test::readFile(dir.file("source.dxf")), c.text);
                EXPECT_FALSE(fs::exists(dir.file("source.bak")));
                EXPECT_FALSE(fs::exists(dir.file("out.dxf")));
            }
}

// The entities after a polyline without its SEQEND keep their own layer
// and colour; the polyline itself stays as it was.
TEST(kept_drawing_cli, the_entities_after_a_polyline_without_seqend_keep_their_own_properties) {
    test::TempDir dir;
    const std::string cut = ownPolyline("FIRST", true);
    // A LINE on its own layer LINES with no colour, to show it does not inherit FIRST's
    // properties.
    const std::string line = test::crlf({"  0", "LINE", "  8", "LINES", " 10", "0", " 20", "20", " 11", "10", " 21", "20"});
    dir.write("source.dxf", test::drawing(cut + line + ownPolyline("OTHER")));
    const test::ProgramRun run = keep(dir, "source.dxf");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string out = test::readFile(dir.file("out.dxf"));
    // The cut polyline and the line appear verbatim, and OTHER follows as an ARC keeping its layer
    // and colour 3.
    EXPECT_NE(out.find(cut + line + "  0\r\nARC\r\n  8\r\nOTHER\r\n 62\r\n3\r\n"), std::string::npos) << out;
    // FIRST appears nowhere after the cut polyline, so no new entity took the unfinished
    // polyline's layer.
    EXPECT_EQ(out.find("FIRST", out.find(cut) + cut.size()), std::string::npos);
    const std::string report = test::readFile(dir.file("report.json"));
    // The report counts the polyline without a SEQEND as unfinished.
    EXPECT_NE(report.find("\"unfinished\": 1"), std::string::npos) << report;
}

}  // namespace
}  // namespace arkivo
