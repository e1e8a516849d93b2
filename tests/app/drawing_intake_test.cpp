// Real drawings as other programs write them: any line ends, meshes, flag
// bits beside "closed", spline frame points, planes seen from below.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/conversion_run.h"
#include "app/source_selection.h"
#include "app_fixture.h"
#include "drawing_text.h"
#include "dxf/entity_reader.h"
#include "dxf/entity_walk.h"
#include "dxf/writer.h"
#include "fake_viewer_window.h"
#include "files.h"
#include "report/conversion_report.h"
#include "run_program.h"
#include "smoothing/convert_polyline.h"
#include "viewer/loading.h"
#include "viewer/window_logic.h"

namespace arkivo {
namespace {

using test::crlf;
using test::drawing;
using test::readFile;

// The box texts handed to every `runConversion` call in this file; the same four texts appear as
// the "defaults" set of the expected-outputs test.
const ConditionTexts kBoxes{"20", "50", "1000", "3"};

// CR LF line ends turned into another kind.
std::string withLineEnds(const std::string& crlfText, const std::string& eol, bool mixed = false) {
    // Only a CR followed directly by LF is rewritten, so a lone CR or LF already in the text
    // passes through unchanged; when `mixed` is set, `eol` is ignored.
    std::string out;
    int n = 0;
    for (std::size_t i = 0; i < crlfText.size(); ++i) {
        if (crlfText[i] == '\r' && i + 1 < crlfText.size() && crlfText[i + 1] == '\n') {
            out += mixed ? (n++ % 3 == 0 ? "\n" : n % 3 == 1 ? "\r" : "\r\n") : eol;
            // Skips the LF of the pair just replaced, so it is not copied as an ordinary character
            // on the next pass.
            ++i;
        } else {
            out += crlfText[i];
        }
    }
    return out;
}

// The converted drawing of `source`, with the documented conversion.
std::string converted(const std::string& source) {
    // A fresh workspace per call, so no state from an earlier conversion leaks into the bytes that
    // the tests compare against.
    auto ws = Workspace::create();
    LineReader in(source);
    scanDrawing(*ws, in, convertPolyline);
    return outputDrawing(*ws);
}

// Four corners of a 10 by 10 square; `flags` goes in as the POLYLINE's group 70 text, so each test
// chooses which bits are set.
std::string square(const char* flags) {
    return test::polylineEntity({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, flags);
}

// The viewer state is built from the fixture's session, and the fake window keeps every paper
// operation so row counts can be checked against what was drawn.
struct drawing_intake : test::AppFixture {
    std::unique_ptr<ViewerState> vs = ViewerState::create(session);
    test::FakeViewerWindow win;
};

TEST_F(drawing_intake, every_kind_of_line_end_gives_the_same_output_and_viewer_rows) {
    const std::string crlfText =
        drawing(test::lineEntity("0", "0", "5", "5") + test::arcEntity("5", "5", "2", "10", "80") + test::curve() +
                square("1"));
    // The reference output comes from the CR LF text, so every other line-end form must convert to
    // exactly these bytes.
    const std::string expected = converted(crlfText);
    std::vector<ViewRow> expectedRows;
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"cr lf", crlfText},
        {"lf", withLineEnds(crlfText, "\n")},
        {"cr", withLineEnds(crlfText, "\r")},
        {"mixed", withLineEnds(crlfText, "", true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir d;
        const std::string plan = d.write("plan.dxf", c.text);
        const std::string srcPath = plan;
        EXPECT_EQ(runConversion(session, tk, store, view, srcPath, kBoxes, {}).outcome, RunOutcome::Written);
        EXPECT_EQ(readFile(plan), expected);
        // Conversion has overwritten plan.dxf, so a backup holding the source in this case's line
        // ends is put beside it before the viewer opens the pair.
        d.write("plan.bak", c.text);
        openDrawings(tk, *vs, win, plan, "");
        // Only the first `rowCount` entries of the view table are live rows, so the copy stops
        // there.
        const std::vector<ViewRow> rows(vs->viewTable.begin(), vs->viewTable.begin() + vs->rowCount);
        // The first case, CR LF, fills the reference rows, and each later case must match it.
        if (expectedRows.empty()) expectedRows = rows;
        EXPECT_EQ(rows, expectedRows);
    }
    // More than ten rows keeps the comparison from passing on an empty or near-empty table.
    EXPECT_GT(expectedRows.size(), 10u);
}

TEST_F(drawing_intake, a_bare_lf_drawing_chosen_with_browse_gets_its_backup_and_converts) {
    const std::string lf = withLineEnds(drawing(test::curve()), "\n");
    const std::string plan = dir.write("plan.dxf", lf);
    std::string srcPath;
    // Selecting the source copies it to plan.bak byte for byte and leaves plan.dxf untouched, as
    // the next checks show.
    EXPECT_EQ(selectSource(session.options, tk, store, view, srcPath, plan), SelectionOutcome::Selected);
    EXPECT_TRUE(tk.messages.empty());
    EXPECT_EQ(readFile(dir.file("plan.bak")), lf);
    EXPECT_EQ(readFile(plan), lf);

    EXPECT_EQ(runConversion(session, tk, store, view, srcPath, kBoxes, {}).outcome, RunOutcome::Written);
    // The LF drawing converts to the same bytes as its CR LF form, and the run leaves the backup
    // alone and adds no other file.
    EXPECT_EQ(readFile(plan), converted(drawing(test::curve())));
    EXPECT_EQ(readFile(dir.file("plan.bak")), lf);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"plan.bak", "plan.dxf"}));
}

TEST_F(drawing_intake, meshes_are_left_out_and_reported) {
    // Flags 16 and 64 mark the two squares as meshes, so only the curve should be converted.
    const std::string mixed = drawing(square("16") + test::curve() + square("64"));
    ConversionReport report;
    RunOptions options;
    options.report = &report;
    const std::string plan = dir.write("plan.dxf", mixed);
    ASSERT_EQ(runConversion(session, tk, store, view, plan, kBoxes, options).outcome, RunOutcome::Written);
    EXPECT_EQ(readFile(plan), converted(drawing(test::curve())));
    EXPECT_EQ(report.polylines.size(), 1u);
    // Both squares are counted under POLYLINE as not carried, while only the curve shows in
    // `report.polylines`.
    EXPECT_EQ(report.notCarried["POLYLINE"], 2);

    // A drawing of meshes only has no polyline, for the selection and the run.
    const std::string meshes = dir.write("meshes.dxf", drawing(square("16") + square("80")));
    std::string srcPath;
    tk.messages.clear();
    EXPECT_EQ(selectSource(session.options, tk, store, view, srcPath, meshes), SelectionOutcome::NoPolyline);
    EXPECT_EQ(runConversion(session, tk, store, view, meshes, kBoxes, {}).outcome, RunOutcome::NoPolyline);
}

TEST(drawing_intake_flags, closed_means_bit_1_alone) {
    const std::string closed = converted(drawing(square("1")));
    const std::string open = converted(drawing(square("0")));
    ASSERT_NE(closed, open);
    // 129 = 128 + 1, 131 = 128 + 2 + 1, 133 = 128 + 4 + 1: bit 1 is set in each, so the other bits
    // must not change the output.
    for (const char* flags : {"129", "131", "133"}) {
        SCOPED_TRACE(flags);
        EXPECT_EQ(converted(drawing(square(flags))), closed);
    }
    // None of these has bit 1 set, so each must convert like the open square.
    for (const char* flags : {"128", "2", "4", "8"}) {
        SCOPED_TRACE(flags);
        EXPECT_EQ(converted(drawing(square(flags))), open);
    }
}

TEST(drawing_intake_frame, spline_frame_points_are_passed_over) {
    // A frame point between two equal vertices: the second is still a repeat of the first.
    auto vertex = [](const char* x, const char* y, const char* flags) {
        return crlf({"  0", "VERTEX", "  8", "0", " 10", x, " 20", y, " 70", flags});
    };
    // Vertices flagged 16 are frame points and are dropped, leaving (0,0), (10,1), (10,1), (20,4),
    // (30,9); the second (10,1) is then removed as a repeat, giving the four points of `plain`.
    const std::string withFrame =
        crlf({"  0", "POLYLINE", "  8", "0", " 66", "1", " 70", "4"}) + vertex("50", "50", "16") +
        vertex("0", "0", "8") + vertex("10", "1", "8") + vertex("90", "90", "16") + vertex("10", "1", "8") +
        vertex("20", "4", "8") + vertex("30", "9", "8") + vertex("70", "0", "16") + crlf({"  0", "SEQEND"});
    const std::string plain = test::polylineEntity({{0, 0}, {10, 1}, {20, 4}, {30, 9}}, "0");
    EXPECT_EQ(converted(drawing(withFrame)), converted(drawing(plain)));
}

// Numbers of a line of text, as the script prints them.
std::vector<double> numbersOf(const std::string& line) {
    // Reads whitespace-separated numbers until the first token that does not parse, which is how
    // the script's repr output is read back.
    std::istringstream in(line);
    std::vector<double> v;
    double d = 0;
    while (in >> d) v.push_back(d);
    return v;
}

// The exit status is 0 only when python3 runs and the import succeeds; all output is discarded.
bool ezdxfPresent() { return std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") == 0; }

// Stir_1's arcs and circles, 20 and 2 of them on mirrored planes, land where
// an independent reader's transform from their plane to the world puts them.
TEST(drawing_intake_planes, mirrored_arcs_land_where_ezdxf_places_them) {
    ARKIVO_SKIP_WITHOUT_SAMPLES();
    if (!ezdxfPresent()) GTEST_SKIP() << "/usr/bin/python3 cannot import ezdxf (Debian package python3-ezdxf)";
    const std::string path = test::samplePath("gh-joco-nz-dxf2gcode-plasma/Stir_1.dxf");
    // Per arc: world centre, radius, and its start and end points running
    // counter-clockwise in the world (a mirrored arc runs the other way).
    const std::string script =
        "import sys, ezdxf\n"
        "d = ezdxf.readfile(sys.argv[1])\n"
        "for e in d.modelspace():\n"
        "    t = e.dxftype()\n"
        "    if t not in ('ARC', 'CIRCLE'): continue\n"
        "    c = e.ocs().to_wcs(e.dxf.center)\n"
        "    if t == 'CIRCLE': print(repr(c.x), repr(c.y), repr(e.dxf.radius)); continue\n"
        "    s, n = e.start_point, e.end_point\n"
        "    if e.dxf.extrusion.z < 0: s, n = n, s\n"
        "    print(repr(c.x), repr(c.y), repr(e.dxf.radius), repr(s.x), repr(s.y), repr(n.x), repr(n.y))\n";
    test::TempDir dir;
    const std::string scriptPath = dir.write("placed.py", script);
    const std::string outPath = dir.file("placed.txt");
    ASSERT_EQ(std::system(("/usr/bin/python3 " + test::shellQuoted(scriptPath) + " " + test::shellQuoted(path) +
                           " >" + test::shellQuoted(outPath))
                              .c_str()),
              0);
    // The script prints one line per ARC or CIRCLE in modelspace order, and the walk below reads
    // one line for each entity it meets, so the two must meet the entities in the same order.
    std::istringstream expected(readFile(outPath));

    auto ws = Workspace::create();
    LineReader in(readFile(path));
    int arcs = 0;
    int mirrored = 0;
    forEachEntity(in, [&](std::string_view name) -> std::optional<ReaderEnd> {
        if (name != "ARC" && name != "CIRCLE") return std::nullopt;
        const std::size_t at = in.position();
        // Searches the entity's raw text, from the reader's position up to the next group 0, for a
        // 230 value of -1; this assumes CR LF line ends in the sample file.
        const bool isMirrored = in.text().substr(at, in.text().find("\n  0", at) - at).find("\n230\r\n-1") !=
                                std::string_view::npos;
        mirrored += isMirrored ? 1 : 0;
        const auto shape = name == "ARC" ? readArcValues(*ws, in) : readCircleValues(*ws, in);
        std::string line;
        std::getline(expected, line);
        const auto want = numbersOf(line);
        SCOPED_TRACE(line);
        EXPECT_TRUE(shape.has_value());
        // Even after a failed read the walk is told it stands at a name, so it carries on with the
        // next entity.
        if (!shape) return ReaderEnd::AtName;
        const double* v = shape->values;
        EXPECT_NEAR(v[0], want[0], 1e-9);
        EXPECT_NEAR(v[1], want[1], 1e-9);
        EXPECT_NEAR(v[2], want[2], 1e-9);
        // Circles print three numbers, so only arc lines have seven.
        if (name == "ARC" && want.size() == 7) {
            // Values 3 and 4 are the start and end angles in degrees; turning them into points on
            // the world circle lets them be compared with the script's counter-clockwise start and
            // end points.
            const double sa = v[3] * 3.141592653589793 / 180, ea = v[4] * 3.141592653589793 / 180;
            EXPECT_NEAR(v[0] + v[2] * std::cos(sa), want[3], 1e-9);
            EXPECT_NEAR(v[1] + v[2] * std::sin(sa), want[4], 1e-9);
            EXPECT_NEAR(v[0] + v[2] * std::cos(ea), want[5], 1e-9);
            EXPECT_NEAR(v[1] + v[2] * std::sin(ea), want[6], 1e-9);
        }
        ++arcs;
        return ReaderEnd::AtName;
    });
    EXPECT_GT(arcs, 20);
    // The sample holds 20 mirrored arcs and 2 mirrored circles, so at least 20 must be found as
    // mirrored, or the check never exercises mirrored planes.
    EXPECT_GE(mirrored, 20);
}

TEST(drawing_intake_planes, a_tilted_arc_is_left_out_and_a_line_stays_a_world_line) {
    // An extrusion of (1, 0, 0) sets the arc's plane on edge to the world XY plane, so the arc
    // cannot be drawn there.
    const std::string tilted = crlf({"  0", "ARC", " 10", "1", " 20", "2", " 40", "3", " 50", "0", " 51", "90",
                                     "210", "1", "220", "0", "230", "0"});
    const std::string line = crlf({"  0", "LINE", " 10", "1", " 20", "2", " 11", "3", " 21", "4", "230", "-1"});
    auto ws = Workspace::create();
    LineReader in(drawing(tilted + line));
    std::vector<std::string> leftOut;
    scanDrawing(*ws, in, convertPolyline, [&](std::string_view name, bool) { leftOut.emplace_back(name); });
    EXPECT_EQ(leftOut, (std::vector<std::string>{"ARC"}));
    ASSERT_EQ(ws->outLines.size(), 1);
    // The LINE's 230 of -1 does not mirror it: cell 8 keeps 1.000000, the 1 it was given, rather
    // than a mirrored value.
    EXPECT_EQ(ws->outLines.cells(0)[8], "1.000000");
}

// A plan far beyond the old fixed tables: one polyline of 10,000 vertices
// among 20,000 carried lines.
std::string largePlan() {
    std::string entities = test::manyLines(20000);
    std::vector<test::VertexText> points;
    for (int i = 0; i < 10000; ++i) {
        // t runs from 0 to 9.999 radians, about 1.59 turns around a circle of radius 500 centred
        // at (1000, 1000).
        const double t = i * 0.001;
        points.push_back({1000 + 500 * std::cos(t), 1000 + 500 * std::sin(t)});
    }
    return drawing(entities + test::polylineEntity(points, "0"));
}

TEST(drawing_intake_scale, a_plan_beyond_the_old_tables_converts_and_reads_back) {
    test::TempDir dir;
    dir.write("large.dxf", largePlan());
    const std::string config = dir.file("config");
    const auto r = test::runProgram("arkivo-convert", dir.path(), config, {"-o", "out.dxf", "large.dxf"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The skip comes after the exit-status check, so the conversion itself is still tested on
    // machines without ezdxf.
    if (!ezdxfPresent()) GTEST_SKIP() << "/usr/bin/python3 cannot import ezdxf (Debian package python3-ezdxf)";
    const std::string countPath = dir.file("count.txt");
    // The documented output has no tables: the reader's recover mode takes it.
    const std::string cmd = "/usr/bin/python3 -c \"import sys; from ezdxf import recover; "
                            "m = recover.readfile(sys.argv[1])[0].modelspace(); "
                            "print(len(m.query('LINE')), len(m.query('ARC')) + len(m.query('CIRCLE')))\" " +
                            test::shellQuoted(dir.file("out.dxf")) + " >" + test::shellQuoted(countPath);
    // The command prints two numbers: the LINE count, then the ARC and CIRCLE count together.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const auto counts = numbersOf(readFile(countPath));
    ASSERT_EQ(counts.size(), 2u);
    // The 20,000 source lines must all come through, and the polyline must give at least one arc
    // or circle.
    EXPECT_GE(counts[0], 20000);
    EXPECT_GE(counts[1], 1);
}

TEST_F(drawing_intake, the_viewer_draws_every_row_of_a_plan_beyond_the_old_tables) {
    // The backup and the drawing hold the same plan, and the viewer reads both, which doubles the
    // rows.
    dir.write("large.bak", largePlan());
    dir.write("large.dxf", largePlan());
    openDrawings(tk, *vs, win, dir.file("large.dxf"), "");
    EXPECT_TRUE(tk.messages.empty());
    // Twice 20,000 lines and 9,999 segments.
    EXPECT_EQ(vs->rowCount, 2 * (20000 + 9999));
    // One paper operation per row, so no row is dropped when drawing.
    EXPECT_EQ(static_cast<std::int64_t>(win.paper.ops.size()), vs->rowCount);
}

}  // namespace
}  // namespace arkivo
