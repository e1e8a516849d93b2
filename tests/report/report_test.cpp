// The conversion report: deviations measured against the source path, the
// totals, the entities left out, and a report that changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <filesystem>
#include <string>
#include <vector>

#include "app/conversion_run.h"
#include "app_fixture.h"
#include "drawing_text.h"
#include "files.h"
#include "report/conversion_report.h"

namespace arkivo {
namespace {

using test::VertexText;

// Pairs the report a run filled in with the text of the file it wrote.
struct Converted {
    ConversionReport report;
    std::string output;  // empty when nothing was written
};

// Each convert builds a fresh workspace and writes the drawing text to part.bak in the fixture's
// directory. It runs the whole conversion from that file, then deletes part.dxf, so every convert
// in a test starts without an earlier output beside it.
struct report : test::AppFixture {
    // The default condition texts are 20, 50, 1000 and 3. Passing withReport false leaves
    // options.report unset, so the run fills no report; the byte-comparison test relies on this.
    Converted convert(const std::string& drawingText, ConditionTexts conditions = {"20", "50", "1000", "3"},
                bool withReport = true) {
        ws = Workspace::create();
        const std::string src = dir.write("part.bak", drawingText);
        Converted run;
        RunOptions options;
        if (withReport) options.report = &run.report;
        const RunResult r = runConversion(session, tk, store, view, src, conditions, options);
        // Output is read only when the run wrote a file; any other outcome leaves output empty.
        if (r.outcome == RunOutcome::Written) run.output = test::readFile(r.outPath);
        std::filesystem::remove(dir.file("part.dxf"));
        return run;
    }
};

// The n points lie at radius r and angle i*step, starting at (r, 0). With step = 2π/n they go once
// round the circle, and the first point is not repeated at the end.
std::vector<VertexText> sampledCircle(int n, double r, double step) {
    std::vector<VertexText> points;
    for (int i = 0; i < n; ++i) points.emplace_back(r * std::cos(i * step), r * std::sin(i * step));
    return points;
}

TEST_F(report, a_closely_sampled_circle_deviates_by_less_than_a_hundredth) {
    // With 3000 samples the step is about 0.0020944 rad. The chord's sagitta, 50*(1 -
    // cos(step/2)), is about 2.74e-5, so the lower bound below is about 1.37e-5.
    const double step = 2 * M_PI / 3000;
    // The flag text "1" is what makes the polyline closed; the test checks p.closed.
    const Converted run = convert(test::drawing(test::polylineEntity(sampledCircle(3000, 50, step), "1")));
    ASSERT_EQ(run.report.polylines.size(), 1u);
    const PolylineReport& p = run.report.polylines[0];
    EXPECT_EQ(p.vertices, 3000);
    EXPECT_TRUE(p.closed);
    EXPECT_LT(p.deviation, 0.01);
    // A chord's midpoint lies inside the circle by its sagitta; nothing
    // measured can be nearer than that to a path through the vertices.
    EXPECT_GT(p.deviation, 50 * (1 - std::cos(step / 2)) * 0.5);
    // Fewer than 300 entities means, on average, more than ten vertices are folded into each
    // element.
    EXPECT_LT(p.entitiesOut(), 3000 / 10);
}

TEST_F(report, a_zigzag_folded_into_one_line_deviates_by_its_height) {
    std::vector<VertexText> zigzag;
    // The vertices run (0,0), (10,10), (20,0) and so on up to (80,0), with the peaks at the odd
    // indices.
    for (int i = 0; i < 9; ++i) zigzag.emplace_back(i * 10.0, (i % 2) * 10.0);
    // Every arc is written as its chord, and one group takes the whole path:
    // a single LINE along the base, the peaks 10 above it.
    const Converted run = convert(test::drawing(test::polylineEntity(zigzag)), {"20", "50", "1", "1000"});
    ASSERT_EQ(run.report.polylines.size(), 1u);
    const PolylineReport& p = run.report.polylines[0];
    EXPECT_EQ(p.lines, 1);
    EXPECT_EQ(p.entitiesOut(), 1);
    EXPECT_DOUBLE_EQ(p.deviation, 10);
    // The first peak, vertex 1 at (10,10), is 10 off the base line. It is reported as the worst,
    // ahead of the later peaks at the same distance.
    EXPECT_TRUE(p.worstIsVertex);
    EXPECT_EQ(p.worstIndex, 1);
    EXPECT_DOUBLE_EQ(p.worstAt.x, 10);
    EXPECT_DOUBLE_EQ(p.worstAt.y, 10);
    // Compression is vertices in over entities out: 9 / 1.
    EXPECT_DOUBLE_EQ(run.report.totals().compression(), 9);
}

TEST_F(report, bulge_arcs_written_as_they_are_deviate_by_nothing) {
    const struct {
        const char* name;
        std::vector<VertexText> points;
        const char* flags;
    } cases[] = {
        {"open", {{"0.0", "0.0", "0.5"}, {"10.0", "0.0", "-0.3"}, {"20.0", "5.0", "1.5"}, {"30.0", "5.0", "0"}}, "0"},
        {"closed", {{"0.0", "0.0", "0.25"}, {"40.0", "0.0", "0.4"}, {"40.0", "30.0", "-0.2"}, {"0.0", "30.0", "0.3"}}, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A target of 0 leaves every arc of a bulge on its own.
        const Converted run = convert(test::drawing(test::polylineEntity(c.points, c.flags)), {"20", "50", "1000", "0"});
        ASSERT_EQ(run.report.polylines.size(), 1u);
        const PolylineReport& p = run.report.polylines[0];
        EXPECT_EQ(p.arcs, static_cast<int>(c.points.size()) - (c.flags[0] == '1' ? 0 : 1));
        EXPECT_LT(p.deviation, 1e-9);
    }
}

// The same TEXT appears once at the top level and once inside block B, so it is counted once in
// each tally.
TEST_F(report, what_the_output_does_not_carry_is_counted_by_kind) {
    const std::string text = test::crlf({"  0", "TEXT", "  8", "0", " 10", "1", " 20", "1", "  1", "note"});
    const std::string blocks =
        test::blockDefinition("B", "0", "0", test::lineEntity("0", "0", "5", "5") + text) +
        test::blockDefinition("R", "0", "0",
                              test::circleEntity("0", "0", "3") +
                                  test::polylineEntity({{"0", "0", "0.5"}, {"10", "0", "0"}}));
    // Stretched, the round block would need ellipses: its circle and its
    // curved polyline are left out.
    const std::string entities = test::polylineEntity({{0.0, 0.0}, {10.0, 1.0}, {20.0, 4.0}}) + text +
                                 test::insertEntity("B", "50", "50") +
                                 test::insertEntity("R", "80", "80", {" 41", "2.0", " 42", "1.0"}) +
                                 test::lwpolylineEntity({{0.0, 0.0}, {5.0, 5.0}}) +
                                 test::lineEntity("0", "0", "9", "9");
    const Converted run = convert(test::drawingWithBlocks(blocks, entities));
    // Both INSERTs, the LWPOLYLINE and the top-level TEXT go into the top-level tally. The single
    // old-style POLYLINE is the only one that counts as a converted polyline.
    const std::map<std::string, long> top{{"INSERT", 2}, {"LWPOLYLINE", 1}, {"TEXT", 1}};
    const std::map<std::string, long> inBlocks{{"CIRCLE", 1}, {"POLYLINE", 1}, {"TEXT", 1}};
    EXPECT_EQ(run.report.notCarried, top);
    EXPECT_EQ(run.report.notCarriedInBlocks, inBlocks);
    const ReportTotals t = run.report.totals();
    EXPECT_EQ(t.polylines, 1);
    EXPECT_EQ(t.carried, 2);  // the LINE, and the block's LINE where it is placed
    // The totals must agree with the rows the run says it wrote.
    EXPECT_EQ(t.entitiesOut(), run.report.rowsWritten);
}

// The drawing is converted in two passes over one polyline. The report must hold only the pass
// that was written, so there is one row and it is numbered 1.
TEST_F(report, only_the_pass_that_is_written_is_reported) {
    // Fails at a target of 3 and converts at 2: two passes over one polyline.
    const Converted run = convert(test::testData("retry_small_loop.dxf"));
    ASSERT_FALSE(run.output.empty());
    EXPECT_EQ(run.report.polylines.size(), 1u);
    EXPECT_EQ(run.report.polylines[0].number, 1);
}

// Every input drawing is run under four condition sets, once with a report and once without. The
// two outputs must match, and they are both empty when nothing was written.
TEST_F(report, a_report_changes_no_byte_of_the_output) {
    for (const std::string& path : test::inputDrawings()) {
        SCOPED_TRACE(path);
        const std::string source = test::readFile(path);
        for (const ConditionTexts& c :
             {ConditionTexts{"20", "50", "1000", "3"}, ConditionTexts{"1", "1", "1000", "3"},
              ConditionTexts{"20", "50", "10", "3"}, ConditionTexts{"20", "50", "1000", "0"}}) {
            const Converted with = convert(source, c, true);
            const Converted without = convert(source, c, false);
            EXPECT_EQ(with.output, without.output);
        }
    }
}

// The seven polylines have deviations of i*0.5, except polyline 3, whose infinite deviation stands
// for no output. In descending order that gives 3, 7, 6, 5, 4, so the fifth entry is polyline 4.
TEST_F(report, the_table_names_the_worst_polylines_first) {
    ConversionReport r;
    for (int i = 1; i <= 7; ++i) {
        PolylineReport p;
        p.number = i;
        p.vertices = 10;
        p.lines = 1;
        p.deviation = i == 3 ? std::numeric_limits<double>::infinity() : i * 0.5;
        r.polylines.push_back(p);
    }
    r.output = "out.dxf";
    r.rowsWritten = 9;
    r.notCarried = {{"TEXT", 2}};
    // Returns pointers into r.polylines, largest deviation first, at most the count asked for.
    const auto worst = r.largestDeviations(5);
    ASSERT_EQ(worst.size(), 5u);
    EXPECT_EQ(worst[0]->number, 3);  // nothing written for it counts as the worst
    EXPECT_EQ(worst[1]->number, 7);
    EXPECT_EQ(worst[4]->number, 4);
    const std::string table = reportTable(r);
    EXPECT_NE(table.find("  polylines           7\n"), std::string::npos);
    // The vertex total is 7 polylines of 10 vertices each, which is 70.
    EXPECT_NE(table.find("  vertices in         70\n"), std::string::npos);
    // The 2 carried entities are the 9 rows written less the 7 lines from polylines.
    EXPECT_NE(table.find("(LINE 7, ARC 0, CIRCLE 0 from polylines; 2 carried as they were)"), std::string::npos);
    // Compression uses the polyline elements only: 70 vertices over 7 lines gives 10.00.
    EXPECT_NE(table.find("  compression         10.00 : 1\n"), std::string::npos);
    EXPECT_NE(table.find("  largest deviation   no output, polyline 3"), std::string::npos);
    EXPECT_NE(table.find("  not carried         TEXT 2\n"), std::string::npos);

    // Not written, the same conversion puts nothing out.
    r.output.clear();
    // With no output name the entity count reads 0, yet the table still gives the 9 the file would
    // have held.
    EXPECT_NE(reportTable(r).find("  entities out        0, nothing was written (it would have held 9: LINE 7, "),
              std::string::npos);
}

TEST_F(report, a_kept_drawing_names_its_form_and_the_polylines_it_kept_as_they_were) {
    ConversionReport r;
    r.output = "out.dxf";
    // An empty outputForm prints no form line at all.
    EXPECT_EQ(reportTable(r).find("output form"), std::string::npos);
    r.outputForm = "kept";
    r.keptAsTheyWere = {{"width", 1}, {"referenced", 2}};
    const std::string table = reportTable(r);
    EXPECT_NE(table.find("  output form         kept\n"), std::string::npos);
    // The kept reasons appear in name order, referenced before width, not in the order they were
    // assigned.
    EXPECT_NE(table.find("  polylines kept      referenced 2, width 1\n"), std::string::npos);
}

TEST_F(report, the_viewer_line_counts_polylines_vertices_and_elements_with_the_largest_deviation) {
    ConversionReport r;
    // An empty report still prints every count as 0 and the deviation to three decimals.
    EXPECT_EQ(viewerSummaryLine(r), "ポリライン 0 本　頂点 0 → 要素 0　最大偏差 0.000 mm");
    for (double deviation : {0.25, 1.23456}) {
        PolylineReport p;
        p.vertices = 12;
        p.lines = 2;
        p.arcs = 1;
        p.circles = 1;
        p.deviation = deviation;
        r.polylines.push_back(p);
    }
    // Each polyline has 12 vertices and 2 + 1 + 1 = 4 elements, so two polylines give 24 vertices
    // and 8 elements. The larger deviation, 1.23456, is rounded to 1.235.
    EXPECT_EQ(viewerSummaryLine(r), "ポリライン 2 本　頂点 24 → 要素 8　最大偏差 1.235 mm");
    // Curves are counted beside the polylines, their elements and deviation with theirs.
    CurveReport c;
    c.arcs = 5;
    c.deviation = 2.5;
    r.curves = {c, c};
    // Only the second curve is an ellipse, and its smaller deviation of 0.5 leaves 2.5 as the
    // largest.
    r.curves[1].kind = CurveKind::Ellipse;
    r.curves[1].deviation = 0.5;
    // The two curves add 5 arcs each, so 8 + 10 = 18 elements; curves add nothing to the vertex
    // count.
    EXPECT_EQ(viewerSummaryLine(r), "ポリライン 2 本　曲線 2 本　頂点 24 → 要素 18　最大偏差 2.500 mm");
}

// In a drawing of other units every length is in those, and the limit given
// in mm is shown in them too; without a unit nothing changes.
TEST_F(report, a_drawing_in_inches_reports_in_inches_with_the_limit_in_both) {
    ConversionReport r;
    PolylineReport p;
    p.vertices = 12;
    p.arcs = 2;
    p.deviation = 0.021;
    r.polylines.push_back(p);
    // A limit of 1 mm is shown only once the drawing has a unit.
    r.maxDeviationMm = 1;
    EXPECT_EQ(viewerSummaryLine(r), "ポリライン 1 本　頂点 12 → 要素 2　最大偏差 0.021 mm");
    EXPECT_EQ(reportTable(r).find("units"), std::string::npos);

    r.units = drawingUnits(1, std::nullopt);
    // In inches the polyline's own 0.021 is shown beside the limit, and 1 mm converts to 0.03937
    // in, printed as 0.039.
    EXPECT_EQ(viewerSummaryLine(r), "ポリライン 1 本　頂点 12 → 要素 2　偏差 0.021 in　最大偏差 0.039 in (1 mm)");
    const std::string table = reportTable(r);
    EXPECT_NE(table.find("  units               in ($INSUNITS 1)\n"), std::string::npos) << table;
    EXPECT_NE(table.find("  maximum deviation   0.039 in (1 mm)\n"), std::string::npos) << table;
    EXPECT_NE(table.find("  largest deviation   0.021000 in, polyline 0"), std::string::npos) << table;
    EXPECT_NE(table.find("deviation (in)\n"), std::string::npos) << table;

    r.maxDeviationMm = 0;
    // $INSUNITS 6 is metres. With the limit set to 0 its part is dropped, and 0.00042 keeps its
    // digits instead of rounding to 0.000.
    r.units = drawingUnits(6, std::nullopt);
    r.polylines[0].deviation = 0.00042;
    EXPECT_EQ(viewerSummaryLine(r), "ポリライン 1 本　頂点 12 → 要素 2　最大偏差 0.00042 m");
    // A $INSUNITS code that names no unit falls back to mm, and the table says so.
    r.units = drawingUnits(99, std::nullopt);
    EXPECT_NE(reportTable(r).find("  units               mm ($INSUNITS 99 names no unit; taken as mm)\n"),
              std::string::npos);
}

TEST_F(report, curves_are_reported_by_kind_with_their_farthest_point_and_those_left_out_by_reason) {
    session.options.curves = true;
    session.options.maxDeviation = 0.05;
    // The first ellipse has ratio 1 and a parameter range of a full turn around centre (5,5), with
    // major axis (10,0). It is a whole circle and is written as one CIRCLE.
    const std::string circle = test::crlf({"  0", "ELLIPSE", " 10", "5", " 20", "5", " 11", "10", " 21", "0", " 40", "1",
                                           " 41", "0", " 42", "6.283185307179586"});
    // A ratio of 0 is outside the accepted range, so this ellipse is left out under
    // ratio_out_of_range.
    const std::string flat = test::crlf({"  0", "ELLIPSE", " 10", "5", " 20", "5", " 11", "10", " 21", "0", " 40", "0"});
    const Converted run = convert(test::drawing(circle + flat + test::lineEntity("0", "0", "1", "1")));
    ASSERT_FALSE(run.output.empty());
    const ReportTotals t = run.report.totals();
    EXPECT_EQ(t.ellipses.curves, 1);
    EXPECT_EQ(t.ellipses.circles, 1);
    EXPECT_EQ(t.carried, 1);
    ASSERT_EQ(run.report.curves.size(), 1u);
    EXPECT_LT(run.report.curves[0].deviation, 0.05);
    EXPECT_EQ(run.report.curves[0].firstEntity, 0);
    const std::string table = reportTable(run.report);
    // The two entities out are the CIRCLE from the curve and the LINE carried as it was.
    EXPECT_NE(table.find("  entities out        2 (LINE 0, ARC 0, CIRCLE 0 from polylines; 1 from curves; 1 carried"),
              std::string::npos)
        << table;
    EXPECT_NE(table.find("  curves, ELLIPSE     1 -> 1 (LINE 0, ARC 0, CIRCLE 1), largest deviation 0.0"),
              std::string::npos)
        << table;
    EXPECT_NE(table.find("  curves left out     ELLIPSE 1 ratio_out_of_range (楕円の軸の比が 0 より大きく 1 以下ではありません。)\n"),
              std::string::npos)
        << table;
    // Without the option the report is as it was: no curve lines.
    session.options.curves = false;
    // With the option off, even a drawing holding a curve produces no curve lines in the table.
    EXPECT_EQ(reportTable(convert(test::drawing(circle + test::curve())).report).find("curves"), std::string::npos);
}

}  // namespace
}  // namespace arkivo
