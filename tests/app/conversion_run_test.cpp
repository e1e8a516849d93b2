/*
 * Drives runConversion end to end through AppFixture, whose fake toolkit, settings store and
 * recording view capture message boxes, beeps, stored settings, window titles and lim attempts,
 * while files live in a temporary folder. Each test writes a small drawing and runs one conversion
 * with the condition texts of kBoxes or a variant. It then checks the RunResult outcome together
 * with those side effects and the bytes left on disk. The retry tests compare the retried output
 * with a separate run started at the lim where the retries stopped. The refusal tests check that
 * no file changed, and outputPathFor is checked on its own at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "app/conversion_run.h"
#include "app_fixture.h"
#include "drawing_text.h"
#include "fake_settings.h"
#include "fake_toolkit.h"
#include "files.h"
#include "recording_view.h"
#include "temp_dir.h"

namespace arkivo {
namespace {

using test::drawing;
using test::readFile;

// Default condition texts; the fourth is lim, the only one withLim replaces. The first test finds
// the first two stored as ".2" and ".5", not as typed, while line and lim are stored unchanged.
const ConditionTexts kBoxes{"20", "50", "1000", "3"};

// Copies kBoxes with only lim changed, so a case differs from the default in that one box.
ConditionTexts withLim(const std::string& lim) {
    ConditionTexts t = kBoxes;
    t.lim = lim;
    return t;
}

// Each recorded store is a (key tuple, value) pair, and those whose third key element equals key
// are counted, whatever the other two are. Repeated writes of one setting therefore count
// separately: four Top writes for four attempts in the retry test, where store.value would only
// show the last.
int storesOf(const test::FakeSettingsStore& store, const std::string& key) {
    int n = 0;
    for (const auto& [k, v] : store.stores)
        if (std::get<2>(k) == key) ++n;
    return n;
}

// Adds a run helper that passes the fixture's session, toolkit, store and view, so a test only
// names the source, the condition texts and the options.
struct conversion_run : test::AppFixture {
    RunResult run(const std::string& src, const ConditionTexts& boxes = kBoxes,
                  const RunOptions& options = {}) {
        return runConversion(session, tk, store, view, src, boxes, options);
    }
};

TEST_F(conversion_run, writes_the_drawing_stores_the_conditions_and_reports_completion) {
    // The pair's first value is stored under Top and its second under Left, and 2880.0 comes back
    // as "2880", without a decimal part.
    view.topLeft = std::pair{1440.5f, 2880.0f};
    const std::string src = dir.write("plan.dxf", drawing(test::lineEntity("12.5", "0", "3", "4") + test::curve()));

    const RunResult r = run(src);

    EXPECT_EQ(r.outcome, RunOutcome::Written);
    // A .dxf source is written over in place, because outputPathFor only changes a name ending in
    // bak.
    EXPECT_EQ(r.outPath, src);
    EXPECT_EQ(r.finalLim, 3);
    EXPECT_FALSE(r.startViewerTimer);
    ASSERT_EQ(tk.messages.size(), 1u);
    EXPECT_EQ(tk.messages[0].text, "正常に" + src + "に出力されました。");
    EXPECT_EQ(tk.messages[0].title, "変換完了");
    EXPECT_EQ(tk.beeps, 1);
    // The working title is set for the run and then set back to the program title.
    EXPECT_EQ(view.titles, (std::vector<std::string>{"変換中", "Arkivo"}));

    EXPECT_EQ(store.value("Kurvane", "jouken", "rad"), ".2");
    EXPECT_EQ(store.value("Kurvane", "jouken", "offset"), ".5");
    EXPECT_EQ(store.value("Kurvane", "jouken", "line"), "1000");
    EXPECT_EQ(store.value("Kurvane", "jouken", "lim"), "3");
    EXPECT_EQ(store.value("Merovan", "Startup", "Top"), "1440.5");
    EXPECT_EQ(store.value("Merovan", "Startup", "Left"), "2880");

    const std::string out = readFile(src);
    // The output starts with the HEADER section and uses CRLF line ends, and the entity's 12.5 is
    // written with six decimals.
    EXPECT_EQ(out.rfind("  0\r\nSECTION\r\n  2\r\nHEADER\r\n", 0), 0u);
    EXPECT_NE(out.find("LINE\r\n  8\r\nBASELAYER\r\n  6\r\nCONTINUOUS\r\n 62\r\n1\r\n 10\r\n12.500000\r\n"),
              std::string::npos);
    // The curve's POLYLINE does not reach the output under that name.
    EXPECT_EQ(out.find("POLYLINE"), std::string::npos);
    // The end of the file is compared byte for byte against this exact trailer.
    const std::string trailer = "  0\r\nENDSEC\r\n0\r\nENDSEC\r\n  0\r\nEOF\r\n";
    EXPECT_EQ(out.substr(out.size() - trailer.size()), trailer);
}

TEST_F(conversion_run, with_the_viewer_option_starts_the_timer_instead_of_reporting) {
    const std::string src = dir.write("plan.dxf", drawing(test::curve()));

    RunOptions options;
    options.viewerAfter = true;
    const RunResult r = run(src, kBoxes, options);

    EXPECT_EQ(r.outcome, RunOutcome::Written);
    EXPECT_TRUE(r.startViewerTimer);
    EXPECT_TRUE(tk.messages.empty());
    EXPECT_EQ(tk.beeps, 0);
    // With viewerAfter the run leaves reporting to the caller's timer, so the working title is
    // never set back here.
    EXPECT_EQ(view.titles, (std::vector<std::string>{"変換中"}));
    // No window position to keep.
    EXPECT_EQ(storesOf(store, "Top"), 0);
}

TEST_F(conversion_run, coincident_points_repeat_the_attempt_with_a_lower_lim) {
    view.topLeft = std::pair{0.0f, 0.0f};
    const std::string content = drawing(test::retrace());
    const std::string src = dir.write("plan.dxf", content);
    const std::string atZero = dir.write("zero.dxf", content);

    const RunResult r = run(src);

    EXPECT_EQ(r.outcome, RunOutcome::Written);
    // Every attempt that meets coincident points lowers lim by one. At lim 0 they still appear, so
    // lim drops to -1, where no further attempt is made, and the run reports -1 as its final lim.
    EXPECT_EQ(r.finalLim, -1);
    EXPECT_EQ(view.lims, (std::vector<std::string>{"2", "1", "0", "-1"}));
    EXPECT_EQ(storesOf(store, "Top"), 4);  // one per attempt
    // The lowered values are only shown in the view; the stored lim stays the typed "3".
    EXPECT_EQ(store.value("Kurvane", "jouken", "lim"), "3");

    // What is written is the pass made with lim 0.
    test::FakeToolkit tk0;
    // A fresh session, toolkit and view keep this reference run from inheriting anything the first
    // run left in the fixture.
    ConversionSession fresh0;
    test::RecordingView view0;
    runConversion(fresh0, tk0, store, view0, atZero, withLim("0"), {});
    EXPECT_EQ(readFile(src), readFile(atZero));
}

TEST_F(conversion_run, the_retries_stop_at_the_first_attempt_without_coincident_points) {
    // Its grouping meets coincident points at lim 3, not at lim 2.
    const std::string content = test::testData("retry_small_loop.dxf");
    const std::string src = dir.write("plan.dxf", content);
    const std::string atTwo = dir.write("two.dxf", content);

    const RunResult r = run(src);

    EXPECT_EQ(r.outcome, RunOutcome::Written);
    EXPECT_EQ(r.finalLim, 2);
    // Lim 3 met coincident points and lim 2 did not, so there was exactly one lowering.
    EXPECT_EQ(view.lims, (std::vector<std::string>{"2"}));
    test::FakeToolkit tk2;
    ConversionSession fresh2;
    test::RecordingView view2;
    // Started directly at lim 2, the run never retries (view2.lims stays empty), and its bytes
    // must match the retried run.
    EXPECT_EQ(runConversion(fresh2, tk2, store, view2, atTwo, withLim("2"), {}).finalLim, 2);
    EXPECT_TRUE(view2.lims.empty());
    EXPECT_EQ(readFile(src), readFile(atTwo));
}

TEST_F(conversion_run, a_negative_lim_makes_no_attempt) {
    const std::string content = drawing(test::curve());
    const std::string src = dir.write("plan.dxf", content);

    const RunResult r = run(src, withLim("-1"));

    // A negative lim is refused with the same outcome and box as a drawing without polylines, and
    // the source is left untouched.
    EXPECT_EQ(r.outcome, RunOutcome::NoPolyline);
    ASSERT_EQ(tk.messages.size(), 1u);
    EXPECT_EQ(tk.messages[0].text, "もう一度別ファイルを選択し直してください。");
    EXPECT_EQ(tk.messages[0].title, "ポリラインがありません。");
    EXPECT_EQ(view.titles, (std::vector<std::string>{"変換中", "Arkivo"}));
    EXPECT_EQ(readFile(src), content);
}

TEST_F(conversion_run, a_drawing_without_polylines_writes_nothing) {
    const std::string content = drawing(test::lineEntity("0", "0", "1", "1"));
    const std::string src = dir.write("plan.bak", content);

    EXPECT_EQ(run(src).outcome, RunOutcome::NoPolyline);
    EXPECT_EQ(tk.messages.at(0).title, "ポリラインがありません。");
    // A .bak source would be written to plan.dxf, but no file of that name appears.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"plan.bak"}));
}

TEST_F(conversion_run, without_a_source_asks_for_a_file_name) {
    view.topLeft = std::pair{0.0f, 0.0f};

    const RunResult r = run("");

    EXPECT_EQ(r.outcome, RunOutcome::NoSource);
    ASSERT_EQ(tk.messages.size(), 1u);
    EXPECT_EQ(tk.messages[0].text, "ファイル名を指定してください。");
    EXPECT_EQ(tk.messages[0].title, "ファイル名がありません。");
    // The run hides the viewer once and still stores the window position and the typed lim before
    // it refuses the empty source.
    EXPECT_EQ(view.viewerHidden, 1);
    EXPECT_EQ(view.titles, (std::vector<std::string>{"変換中", "Arkivo"}));
    EXPECT_EQ(storesOf(store, "Top"), 1);
    EXPECT_EQ(store.value("Kurvane", "jouken", "lim"), "3");
}

TEST_F(conversion_run, a_condition_out_of_range_is_refused_before_anything_is_stored_or_read) {
    struct Case {
        ConditionTexts boxes;
        const char* message;
    };
    // 32768 is one past the top of the lim range; "1e39" is too large for the third box.
    const Case cases[] = {
        {withLim("32768"), "収束目標は -32768 から 32767 の範囲で指定してください。"},
        {{"20", "50", "1e39", "3"}, "線分にする半径が大きすぎます。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        tk.messages.clear();
        // The source does not exist, so a ReadFailed outcome here would show that validation came
        // after reading.
        const RunResult r = run(dir.file("missing.dxf"), c.boxes);
        EXPECT_EQ(r.outcome, RunOutcome::BadCondition);
        ASSERT_EQ(tk.messages.size(), 1u);
        EXPECT_EQ(tk.messages[0].text, c.message);
        EXPECT_EQ(tk.messages[0].title, "入力エラー");
    }
    // Checked once after both cases: neither case stored a setting or set a title.
    EXPECT_TRUE(store.stores.empty());
    EXPECT_TRUE(view.titles.empty());
}

TEST_F(conversion_run, an_unreadable_source_is_reported_and_nothing_written) {
    const std::string src = dir.file("missing.dxf");

    EXPECT_EQ(run(src).outcome, RunOutcome::ReadFailed);
    ASSERT_EQ(tk.messages.size(), 1u);
    // The box carries the path and the system's error text on separate lines.
    EXPECT_EQ(tk.messages[0].text, "ファイルを読み込めません。\n" + src + "\nNo such file or directory");
    EXPECT_EQ(tk.messages[0].title, "読み込みエラー");
    EXPECT_EQ(view.titles.back(), "Arkivo");
    EXPECT_TRUE(dir.names().empty());
}

TEST_F(conversion_run, an_unwritable_output_is_reported_and_leaves_every_file_as_it_was) {
    const std::string content = drawing(test::curve());
    const std::string bak = dir.write("plan.bak", content);
    // plan.bak maps to plan.dxf, which is made a folder so that the write fails.
    std::filesystem::create_directory(dir.file("plan.dxf"));  // where the output should go
    dir.write("afile", "not a folder");

    struct Case {
        const char* name;
        RunOptions options;
        std::string outPath;
        const char* reason;
    };
    const Case cases[] = {
        {"output name taken by a folder", {}, dir.file("plan.dxf"), "Is a directory"},
        {"output inside a file", {.outPathOverride = dir.file("afile/out.dxf")},
         dir.file("afile/out.dxf"), "Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tk.messages.clear();
        const RunResult r = run(bak, kBoxes, c.options);
        EXPECT_EQ(r.outcome, RunOutcome::WriteFailed);
        ASSERT_EQ(tk.messages.size(), 1u);
        EXPECT_EQ(tk.messages[0].text, "ファイルに書き込めません。\n" + c.outPath + "\n" + c.reason);
        EXPECT_EQ(tk.messages[0].title, "書き込みエラー");
        EXPECT_EQ(tk.beeps, 0);
        // Both failures leave no partial or temporary file behind and rename nothing.
        EXPECT_EQ(dir.names(), (std::vector<std::string>{"afile", "plan.bak", "plan.dxf"}));
        EXPECT_EQ(readFile(bak), content);
        EXPECT_EQ(readFile(dir.file("afile")), "not a folder");
    }
}

TEST_F(conversion_run, a_drawing_past_the_table_limit_is_refused_and_the_program_goes_on) {
    const std::string content = drawing(test::manyLines(5001) + test::curve());
    const std::string src = dir.write("plan.dxf", content);
    // 5001 lines plus the curve exceed a table limit of 5000.
    session.options.tableLimit = 5000;
    const RunResult r = run(src);
    EXPECT_EQ(r.outcome, RunOutcome::TooLarge);
    ASSERT_EQ(tk.messages.size(), 1u);
    EXPECT_EQ(tk.messages[0].text, "図面が大きすぎます。\n" + src);
    EXPECT_EQ(tk.messages[0].title, "読み込みエラー");
    // The refusal is reported without ending the program.
    EXPECT_FALSE(tk.ended);
    EXPECT_EQ(view.titles.back(), "Arkivo");
    EXPECT_EQ(readFile(src), content);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"plan.dxf"}));

    // Raised above the drawing's size, the same source converts, so the refusal left nothing that
    // blocks a later run.
    session.options.tableLimit = 6000;
    tk.messages.clear();
    EXPECT_EQ(run(src).outcome, RunOutcome::Written);
}

// A run refused part way (here by the table limit, standing in for memory
// running out) leaves nothing behind: the next run in the same window writes
// the bytes a fresh start writes, in either output form.
TEST_F(conversion_run, a_run_refused_part_way_leaves_nothing_to_the_next) {
    std::vector<test::VertexText> wave;
    // Sixty-one vertices at x = 0 to 60, with y = 3·sin(x/5) as the height.
    for (int i = 0; i <= 60; ++i) wave.emplace_back(i, 3 * std::sin(i / 5.0));
    // Drawn at half size, the block's polyline is fitted to twice the limit.
    const std::string content = test::drawingWithBlocks(
        test::blockDefinition("WAVE", "0", "0", test::polylineEntity(wave)),
        test::insertEntity("WAVE", "0", "0", {" 41", "0.5", " 42", "0.5"}) + test::polylineEntity(wave));
    // Both output forms are checked, since each may build different tables.
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept form" : "documented form");
        ConversionOptions options;
        options.keepDrawing = keep;
        options.maxDeviation = 1;
        options.fewest = true;
        const std::string src = dir.write("plan.dxf", content);
        RunOptions to;
        to.outPathOverride = dir.file("out.dxf");

        // A fresh session gives the reference bytes for these options.
        ConversionSession fresh{options, {}};
        ASSERT_EQ(runConversion(fresh, tk, store, view, src, kBoxes, to).outcome, RunOutcome::Written);
        const std::string expected = readFile(dir.file("out.dxf"));

        session.options = options;
        // A limit of 40 makes the run stop part way, after some tables are built.
        session.options.tableLimit = 40;
        ASSERT_EQ(run(src, kBoxes, to).outcome, RunOutcome::TooLarge);
        // Restoring the limit lets the same fixture session run again; its output must equal the
        // fresh one.
        session.options.tableLimit = options.tableLimit;
        ASSERT_EQ(run(src, kBoxes, to).outcome, RunOutcome::Written);
        EXPECT_EQ(readFile(dir.file("out.dxf")), expected);
    }
}

TEST(output_path, a_backup_name_writes_the_drawing_of_the_same_name) {
    // Only the last three characters are compared, in any capitals, and replaced by lower-case
    // "dxf". So "/d/planbak" becomes "/d/plandxf" even without a dot, while "ak", being shorter
    // than three characters, comes back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"/d/plan.bak", "/d/plan.dxf"},
        {"/d/PLAN.BAK", "/d/PLAN.dxf"},
        {"/d/plan.Bak", "/d/plan.dxf"},  // any capitals
        {"/d/plan.dxf", "/d/plan.dxf"},
        {"/d/planbak", "/d/plandxf"},
        {"ak", "ak"},
    };
    for (const auto& [src, out] : cases) {
        SCOPED_TRACE(src);
        EXPECT_EQ(outputPathFor(src), out);
    }
}

}  // namespace
}  // namespace arkivo

namespace arkivo {
namespace {

// An angle asked between equal points deep in the smoothing (here circles
// through points too far apart for their squares) reaches the user through
// the run, one box each, before the completion; the drawing is still written.
TEST_F(conversion_run, same_point_faults_of_the_geometry_are_shown_by_the_run) {
    // The x values are far enough apart that squaring their distances overflows, which triggers
    // the same-point angle fault.
    const std::string src = dir.write(
        "plan.dxf", drawing(test::polylineEntity({{"0", "0"}, {"1e300", "1"}, {"2e300", "5"}, {"3e300", "0"}})));
    EXPECT_EQ(run(src).outcome, RunOutcome::Written);
    // Ten fault boxes followed by the completion box; each fault is shown on its own box.
    ASSERT_EQ(tk.messages.size(), 11u);
    for (std::size_t i = 0; i + 1 < tk.messages.size(); ++i) {
        EXPECT_EQ(tk.messages[i].text, "角度を計算する点が同一です。");
        EXPECT_EQ(tk.messages[i].title, "演算エラー");
    }
    EXPECT_EQ(tk.messages.back().title, "変換完了");
    EXPECT_FALSE(tk.ended);
    // After the run has shown the faults, the geometry's same-point count is back at zero.
    EXPECT_EQ(ws->primitives.samePointAngles, 0);
}

}  // namespace
}  // namespace arkivo
