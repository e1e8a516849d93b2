/*
 * Tests the viewer's output of a corrected drawing from end to end. The fixture writes a source
 * drawing, plan.bak, and a converted drawing, plan.dxf, and opens both into one viewer state.
 * Tests pick an arc of the converted drawing with a simulated left click, move the slider, then
 * call outputRequested. Each test checks what reached plan.dxf, byte for byte or as read back by
 * this project's reader and by ezdxf, along with the toolkit's messages and beeps. Failure cases
 * check that the message gives the path and the reason, and that the files and the view table do
 * not change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "drawing_text.h"
#include "dxf/entity_reader.h"
#include "dxf/written_files.h"
#include "dxf/line_reader.h"
#include "model/number_text.h"
#include "dxf/writer.h"
#include "fake_settings.h"
#include "fake_toolkit.h"
#include "fake_viewer_window.h"
#include "independent_reader.h"
#include "recording_file_layer.h"
#include "files.h"
#include "model/angles.h"
#include "temp_dir.h"
#include "viewer/corrected_output.h"
#include "viewer/loading.h"
#include "viewer/picking.h"
#include "viewer/window_logic.h"

namespace arkivo {
namespace {

namespace fs = std::filesystem;
using test::crlf;
using test::drawing;

// Entities as the converter writes them: every one with group 62.
std::string converted(const std::string& name, std::initializer_list<std::string_view> pairs,
                      bool coloured = true) {
    // Layer and linetype come before group 62, the same order the expected output of the first
    // test uses.
    std::string text = crlf({"  0", name, "  8", "BASELAYER", "  6", "CONTINUOUS"});
    // With coloured false the 62 pair is left out, which is how the converted CIRCLE is built.
    if (coloured) text += crlf({" 62", "1"});
    return text + crlf(pairs);
}

// The source: a polyline, a LINE and a CIRCLE without a colour of their own
// and a red ARC; the converted drawing carries the LINE and the CIRCLE over.
const std::string kBackup =
    test::polylineEntity({{100.5, 200.25}, {110, 205}, {120, 212}, {130, 221}}) +
    test::lineEntity("100.5", "200.25", "150", "200.25") +
    test::circleEntity("160", "240", "5") +
    crlf({"  0", "ARC", "  8", "0", " 62", "7", " 10", "120", " 20", "230", " 40", "10", " 50", "0",
          " 51", "90"});
// The first ARC stands apart from the source's ARC. The last ARC has the source ARC's centre and
// radius but runs from 350 to 10 degrees, across zero.
const std::string kConverted =
    converted("ARC", {" 10", "140.5", " 20", "180.25", " 40", "10", " 50", "0", " 51", "90"}) +
    converted("LINE", {" 10", "100.5", " 20", "200.25", " 11", "150", " 21", "200.25"}) +
    converted("CIRCLE", {" 10", "160", " 20", "240", " 40", "5"}, false) +
    converted("ARC", {" 10", "120", " 20", "230", " 40", "10", " 50", "350", " 51", "10"});

// As the conversion writes it: the documented header and trailer around the
// entities (the header ends with the "  0" before the first of them).
std::string documented(const std::string& entities) {
    std::string text;
    appendHeader(text);
    // Each entity text starts with "  0" and CRLF, and the header already ends with that pair, so
    // it is cut once from the front: "  0\r\nARC..." becomes "ARC...".
    text += entities.substr(std::string_view("  0\r\n").size());
    // Closes the last entity, since the trailer follows directly.
    text += crlf({"  0"});
    appendTrailer(text);
    return text;
}

struct viewer_corrected_output : ::testing::Test {
    test::FakeToolkit tk;
    ConversionSession session;
    std::unique_ptr<ViewerState> vs = ViewerState::create(session);
    test::FakeViewerWindow win;
    test::FakeSettingsStore store;
    test::TempDir dir;

    // The 800 by 800 view gives the screen rows real sizes for picking. Wiring the slider callback
    // lets win.setSliderValue reach sliderMoved as a user's drag would.
    void SetUp() override {
        vs->viewW = vs->viewH = 800;
        win.sliderChanged = [this](int v) { sliderMoved(tk, *vs, win, v); };
        load();
    }
    void load() {
        // Both files are written again on each load, so a test that changed plan.dxf gets the
        // fixture's drawings back before the next opening.
        dir.write("plan.bak", drawing(kBackup));
        dir.write("plan.dxf", documented(kConverted));
        openDrawings(tk, *vs, win, dir.file("plan.dxf"), "");
    }
    std::string written() { return test::readFile(dir.file("plan.dxf")); }

    // Every coordinate 20 further on, as one margin step moves them.
    void marginStep() {
        for (int i = 0; i < vs->rowCount; ++i) {
            ViewRow& r = vs->row(i);
            // Arc and circle rows stop the shift at kCy and other rows stop at kY2, so only the
            // columns up to that point move.
            const int last = r[col::kKind] == kArcRow || r[col::kKind] == kCircleRow ? col::kCy : col::kY2;
            for (int c = col::kX1; c <= last; ++c) r[c] += 20;
        }
        // The extent grows by 40, that is 20 on each side, matching the shift of every coordinate.
        vs->extentW += 40;
        vs->extentH += 40;
        ++vs->marginSteps;
    }
    // A left click on row i's outline.
    void clickOn(int i) {
        const ScreenRow& s = vs->screen(i);
        // Aims at the point 45 degrees round from (s[5], s[6]) at distance s[7]. The y value is
        // subtracted because y grows downward on the screen, so the click lands on the outline and
        // not at the centre.
        leftClickPick(*vs, win, s[5] + s[7] * std::cos(kPi / 4), s[6] - s[7] * std::sin(kPi / 4));
    }
    int firstArcOfConverted() const {
        // Starts at row 1 and returns 0 when no arc of the converted drawing is found; every
        // caller asserts against that 0.
        for (int i = 1; i < vs->rowCount; ++i)
            if (vs->row(i)[col::kKind] == kArcRow && vs->row(i)[col::kFromBackup] == 0) return i;
        return 0;
    }
};

TEST_F(viewer_corrected_output, with_nothing_adjusted_rewrites_the_converted_drawing_once_in_its_own_form) {
    // Paths are shown relative to the test folder, which is why the expected calls read "plan.dxf"
    // and ".".
    test::RecordingFileLayer layer(dir.path());
    {
        // Calls go through the recording layer only while this scope lives, so loading in SetUp is
        // not recorded.
        FileLayerScope scope(layer);
        outputRequested(tk, *vs, win, store);
    }
    // On the disk before it takes the drawing's place, and its folder after.
    EXPECT_EQ(layer.only({"fsync", "rename"}),
              (std::vector<std::string>{"fsync <tmp>", "rename <tmp> -> plan.dxf", "fsync ."}));

    // Written numbers have six decimals and the colour is padded to six characters as "     1",
    // while the layer becomes "1" whatever it was in the file.
    std::string expected;
    appendHeader(expected);
    expected += crlf({"ARC", "  8", "1", "  6", "CONTINUOUS", " 62", "     1", " 10", "140.500000", " 20",
                      "180.250000", " 40", "10.000000", " 50", "0.000000", " 51", "90.000000", "  0"});
    expected += crlf({"LINE", "  8", "1", "  6", "CONTINUOUS", " 62", "     1", " 10", "100.500000", " 20",
                      "200.250000", " 11", "150.000000", " 21", "200.250000", "  0"});
    // Without a colour of its own in the converted file, it joins the drawing.
    expected += crlf({"CIRCLE", "  8", "1", "  6", "CONTINUOUS", " 62", "     1", " 10", "160.000000",
                      " 20", "240.000000", " 40", "5.000000", "  0"});
    // The arc across zero keeps its 350 and 10 degrees as they were read; the angles are not
    // normalised.
    expected += crlf({"ARC", "  8", "1", "  6", "CONTINUOUS", " 62", "     1", " 10", "120.000000", " 20",
                      "230.000000", " 40", "10.000000", " 50", "350.000000", " 51", "10.000000", "  0"});
    appendTrailer(expected);
    EXPECT_EQ(written(), expected);

    ASSERT_EQ(tk.messages.size(), 1u);
    EXPECT_EQ(tk.messages[0].text, "正常に" + dir.file("plan.dxf") + "に上書きされました。");
    EXPECT_EQ(tk.messages[0].title, "修正完了");
    // Only a successful output beeps; the failure tests below expect the beep count to stay the
    // same.
    EXPECT_EQ(tk.beeps, 1);
    // No temporary file is left beside the drawing after the rename.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"plan.bak", "plan.dxf"}));
    // A conversion from plan.bak may write over it again without keeping it.
    EXPECT_TRUE(writtenUntouched(store, dir.file("plan.dxf")));

    // The source's LINE and CIRCLE without a colour are re-marked and drawn
    // blue all the same.
    int blueSourceRows = 0;
    // Row 0 is skipped here, as it is in firstArcOfConverted.
    for (int i = 1; i < vs->rowCount; ++i)
        if (vs->row(i)[col::kFromBackup] == 1 && vs->row(i)[col::kColour] == kConvertedColour)
            ++blueSourceRows;
    EXPECT_EQ(blueSourceRows, 2);
}

TEST_F(viewer_corrected_output, an_adjusted_arc_reads_back_with_its_new_radius_through_the_same_end_points) {
    // This is the ARC at (140.5, 180.25) with radius 10, running from 0 to 90 degrees.
    const int arc = firstArcOfConverted();
    ASSERT_NE(arc, 0);
    clickOn(arc);
    ASSERT_EQ(vs->selectedRow, arc);
    // From radius 10, slider 7 writes 10.700000 below, and slider 10 writes 11 in the kept-drawing
    // test.
    win.setSliderValue(7);
    outputRequested(tk, *vs, win, store);

    auto back = Workspace::create();
    LineReader in(written());
    // The callback does nothing; only outLines is needed to read the file back.
    scanDrawing(*back, in, [](Workspace&) {});
    // Four entities, the same count that was written: no entity is added or dropped.
    ASSERT_EQ(back->outLines.size(), 4);
    const auto cells = back->outLines.cells(0);
    ASSERT_EQ(cells[0], "ARC");
    // Within an entity's cells the values sit at odd places after their group codes: 8 and 10 for
    // the centre, 12 for the radius, and 14 and 16 for the angles.
    const double cx = readNumber(cells[8]), cy = readNumber(cells[10]), r = readNumber(cells[12]);
    const double sa = readNumber(cells[14]) * kPi / 180, ea = readNumber(cells[16]) * kPi / 180;
    EXPECT_EQ(cells[12], "10.700000");
    // The arc of the file ran from (150.5, 180.25) to (140.5, 190.25). The
    // corrected form rounds a number of more than ten characters to 4
    // decimals, centre and angles alike: that is the written precision.
    const double precision = 1e-4;
    EXPECT_NEAR(cx + r * std::cos(sa), 150.5, precision);
    EXPECT_NEAR(cy + r * std::sin(sa), 180.25, precision);
    EXPECT_NEAR(cx + r * std::cos(ea), 140.5, precision);
    EXPECT_NEAR(cy + r * std::sin(ea), 190.25, precision);
    // The centre moved away from the chord, on the side it was.
    EXPECT_LT(cx, 140.5);
    EXPECT_LT(cy, 180.25);
}

// A converted file that kept the rest of its drawing: a text, the arc to
// adjust with a handle and a layer of its own, and an arc left alone.
TEST_F(viewer_corrected_output, in_a_kept_drawing_only_the_adjusted_arcs_centre_radius_and_angles_change) {
    // The ARC to adjust carries a handle (5), its own colour (62) and a z value (30). These groups
    // must come through unchanged, along with the TEXT.
    const std::string kept = drawing(
        crlf({"  0", "TEXT", "  8", "LABELS", " 10", "1", " 20", "2", " 40", "3", "  1", "A"}) +
        crlf({"  0", "ARC", "  5", "3A", "  8", "CUT", " 62", "3", " 10", "140.5", " 20", "180.25", " 30", "0.000000",
              " 40", "10", " 50", "0", " 51", "90"}) +
        crlf({"  0", "ARC", "  8", "CUT", " 10", "120", " 20", "230", " 40", "10", " 50", "350", " 51", "10"}));
    // Replaces the fixture's plan.dxf before opening, so only this drawing is loaded as the
    // converted one.
    dir.write("plan.dxf", kept);
    openDrawings(tk, *vs, win, dir.file("plan.dxf"), "");
    const int arc = firstArcOfConverted();
    ASSERT_NE(arc, 0);
    clickOn(arc);
    ASSERT_EQ(vs->selectedRow, arc);
    win.setSliderValue(10);
    outputRequested(tk, *vs, win, store);

    const auto linesOf = [](const std::string& text) {
        std::vector<std::string> lines;
        // Splits at each CRLF; text after the last CRLF is not kept, which is the same for both
        // files compared here.
        for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
            lines.push_back(text.substr(at, end - at));
        return lines;
    };
    const auto before = linesOf(kept), after = linesOf(written());
    // An equal line count shows the arc was rewritten in place, with no groups added or removed.
    ASSERT_EQ(after.size(), before.size());
    std::map<std::string, double> changed;
    // Lines are read as pairs of code and value, so the value at i is keyed by the group code at i
    // - 1.
    for (std::size_t i = 1; i < before.size(); i += 2)
        if (after[i] != before[i]) changed[before[i - 1]] = readNumber(after[i]);
    // Exactly five values changed: the centre x and y, the radius and the two angles. The handle,
    // layer, colour and z value stay as they were.
    ASSERT_EQ(changed.size(), 5u) << written();
    EXPECT_EQ(changed.count(" 10") + changed.count(" 20") + changed.count(" 40") + changed.count(" 50") +
                  changed.count(" 51"), 5u);
    // A slider value of 10 gives 10 + 1 = 11.
    EXPECT_EQ(changed[" 40"], 11);
    // Through the same end points, (150.5, 180.25) and (140.5, 190.25), to 6 decimals.
    const double cx = changed[" 10"], cy = changed[" 20"], r = changed[" 40"];
    const double sa = changed[" 50"] * kPi / 180, ea = changed[" 51"] * kPi / 180;
    EXPECT_NEAR(cx + r * std::cos(sa), 150.5, 1e-5);
    EXPECT_NEAR(cy + r * std::sin(sa), 180.25, 1e-5);
    EXPECT_NEAR(cx + r * std::cos(ea), 140.5, 1e-5);
    EXPECT_NEAR(cy + r * std::sin(ea), 190.25, 1e-5);
    EXPECT_EQ(tk.messages.back().title, "修正完了");
}

// Where an adjusted arc of a kept file cannot be written in place, nothing
// is written and the message says why.
TEST_F(viewer_corrected_output, in_a_kept_drawing_an_adjustment_that_cannot_be_written_is_reported_and_nothing_changes) {
    // The arc is the same one the fixture adjusts: centre (140.5, 180.25), radius 10, from 0 to 90
    // degrees.
    const std::string arc =
        crlf({"  0", "ARC", "  8", "CUT", " 10", "140.5", " 20", "180.25", " 40", "10", " 50", "0", " 51", "90"});
    const std::string text = crlf({"  0", "TEXT", "  8", "LABELS", " 10", "1", " 20", "2", " 40", "3", "  1", "A"});
    const struct {
        const char* what;
        std::string loaded;
        std::string onDisk;  // what the file holds when "出力" is pressed
        const char* reason;
    } cases[] = {
        {"drawn by a block reference",
         test::drawingWithBlocks(test::blockDefinition("B", "0", "0", arc), text + test::insertEntity("B", "0", "0")),
         "", "ブロック参照で描かれた円弧です。"},
        // The same arc in the world, seen from below.
        {"in a plane seen from below",
         drawing(text + crlf({"  0", "ARC", "  8", "CUT", " 10", "-140.5", " 20", "180.25", " 40", "10", " 50", "90",
                              " 51", "180", "230", "-1.0"})),
         "", "図面と異なる平面の円弧です。"},
        {"changed since it was loaded", drawing(text + arc), drawing(text + arc + arc),
         "読み込んだ後にファイルが変更されています。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("plan.dxf", c.loaded);
        tk.messages.clear();
        openDrawings(tk, *vs, win, dir.file("plan.dxf"), "");
        const int row = firstArcOfConverted();
        ASSERT_NE(row, 0);
        clickOn(row);
        ASSERT_EQ(vs->selectedRow, row);
        win.setSliderValue(10);
        // An empty onDisk means the file holds at output just what it held when loaded.
        const std::string onDisk = c.onDisk.empty() ? c.loaded : c.onDisk;
        // Written after loading and adjusting, so in the third case the file on disk differs from
        // the one that was read.
        dir.write("plan.dxf", onDisk);
        // A copy of the table, kept to show that a refused output leaves the view untouched.
        const auto table = vs->viewTable;
        const int beeps = tk.beeps;

        outputRequested(tk, *vs, win, store);
        ASSERT_FALSE(tk.messages.empty());
        EXPECT_EQ(tk.messages.back().text,
                  "修正した円弧をファイルに書き込めません。\n" + dir.file("plan.dxf") + "\n" + c.reason);
        EXPECT_EQ(tk.messages.back().title, "書き込みエラー");
        // A refused output gives no beep.
        EXPECT_EQ(tk.beeps, beeps);
        EXPECT_EQ(written(), onDisk);
        EXPECT_TRUE(vs->viewTable == table);
    }
}

// The file's entities as written: the name, then the numbers of its point,
// radius and angle groups in the order they stand.
std::vector<std::pair<std::string, std::vector<std::string>>> entitiesAsWritten(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    std::vector<std::pair<std::string, std::vector<std::string>>> out;
    std::size_t i = 0;
    while (i < lines.size() && lines[i] != "ENTITIES") ++i;
    // Only LINE, ARC and CIRCLE are collected; any other name ends the list.
    for (i += 2; i < lines.size() && (lines[i] == "LINE" || lines[i] == "ARC" || lines[i] == "CIRCLE");) {
        out.push_back({lines[i], {}});
        // Reads code and value pairs until the next "  0". Layer (8), linetype (6) and colour (62)
        // are skipped, so only points, radius and angles remain.
        for (++i; i + 1 < lines.size() && lines[i] != "  0"; i += 2) {
            const double code = readNumber(lines[i]);
            if (code != 8 && code != 6 && code != 62) out.back().second.push_back(lines[i + 1]);
        }
        // Steps past the "  0" to the next entity's name.
        ++i;
    }
    return out;
}

TEST_F(viewer_corrected_output, an_independent_reader_reads_the_corrected_file_as_written) {
    const int arc = firstArcOfConverted();
    ASSERT_NE(arc, 0);
    clickOn(arc);
    win.setSliderValue(7);
    outputRequested(tk, *vs, win, store);

    // The Python reader ezdxf reads the file at correctedPath, the same path that written() reads.
    const auto read = test::readWithEzdxf({vs->correctedPath}).at(vs->correctedPath);
    // The file is accepted if ezdxf reads it strictly or by recovering the trailer.
    EXPECT_TRUE(read.reader == "strict" || read.reader == test::kTrailerRecovery) << read.reader;
    const auto entities = entitiesAsWritten(written());
    ASSERT_EQ(entities.size(), 4u);
    ASSERT_EQ(read.entities.size(), entities.size());
    for (std::size_t i = 0; i < entities.size(); ++i) {
        SCOPED_TRACE("entity " + std::to_string(i));
        const auto& r = read.entities[i];
        const auto& [kind, numbers] = entities[i];
        // Each entity the independent reader returns gives its kind, then two cells that the
        // checks below expect to be "1", then the numbers.
        ASSERT_EQ(r.size(), 3 + numbers.size());
        EXPECT_EQ(r[0], kind);
        EXPECT_EQ(r[1], "1");
        EXPECT_EQ(r[2], "1");
        for (std::size_t k = 0; k < numbers.size(); ++k)
            EXPECT_EQ(std::strtod(r[3 + k].c_str(), nullptr), std::strtod(numbers[k].c_str(), nullptr));
    }
}

TEST_F(viewer_corrected_output, margin_steps_and_a_new_loading_leave_the_written_coordinates_as_they_were) {
    const int arc = firstArcOfConverted();
    clickOn(arc);
    // A negative value shrinks the arc: from radius 10, slider -4 gives 9.6.
    win.setSliderValue(-4);
    outputRequested(tk, *vs, win, store);
    const std::string plain = written();

    // The two steps shift every coordinate by 40 in the view, yet the output must match the output
    // before them.
    marginStep();
    marginStep();
    outputRequested(tk, *vs, win, store);
    EXPECT_EQ(written(), plain);

    // A new loading starts without margins, though the steps were not undone.
    load();
    outputRequested(tk, *vs, win, store);
    std::string unadjusted = written();
    load();
    // The margin step comes after a load and is not undone before the next load; that next load
    // alone has to clear it.
    marginStep();
    load();
    outputRequested(tk, *vs, win, store);
    EXPECT_EQ(written(), unadjusted);
}

TEST_F(viewer_corrected_output, a_path_that_cannot_be_written_is_reported_and_nothing_changes) {
    const int arc = firstArcOfConverted();
    clickOn(arc);
    win.setSliderValue(5);

    const struct {
        const char* what;
        std::string path;
        // Each lambda captures nothing, so it converts to this plain function pointer.
        void (*prepare)(const test::TempDir&);
        const char* reason;
    } cases[] = {
        {"write-protected", dir.file("plan.dxf"),
         [](const test::TempDir& d) {
             // Write permission is not restored afterward; the later cases use other paths.
             fs::permissions(d.file("plan.dxf"), fs::perms::owner_write | fs::perms::group_write |
                                                     fs::perms::others_write,
                             fs::perm_options::remove);
         },
         "アクセスが許可されていません。"},
        {"vanished folder", dir.file("gone/plan.dxf"), [](const test::TempDir&) {}, "No such file or directory"},
        {"through a regular file", dir.file("plan.bak/plan.dxf"), [](const test::TempDir&) {}, "Not a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare(dir);
        // Set directly, so output is aimed at the path under test and not at the loaded plan.dxf.
        vs->correctedPath = c.path;
        // The snapshot of the folder, checked after output to show that nothing changed on disk.
        const auto files = test::snapshot(dir.path());
        const auto table = vs->viewTable;
        tk.messages.clear();

        outputRequested(tk, *vs, win, store);
        ASSERT_EQ(tk.messages.size(), 1u);
        EXPECT_EQ(tk.messages[0].text, "ファイルに書き込めません。\n" + c.path + "\n" + c.reason);
        EXPECT_EQ(tk.messages[0].title, "書き込みエラー");
        EXPECT_EQ(tk.beeps, 0);
        // Nothing is created, changed or left behind by the failed write.
        EXPECT_EQ(test::snapshot(dir.path()), files);
        EXPECT_EQ(dir.names(), (std::vector<std::string>{"plan.bak", "plan.dxf"}));
        EXPECT_TRUE(vs->viewTable == table);
    }
}

}  // namespace
}  // namespace arkivo
