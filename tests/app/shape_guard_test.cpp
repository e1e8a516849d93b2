// The shape guard: an output element farther than the chosen distance from
// its stretch of polyline is written as that stretch; the rest stays as fitted.
#include <gtest/gtest.h>

#include <cmath>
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

// Holds the output file's text and the report the run filled in, for one conversion.
struct Guarded {
    std::string output;
    ConversionReport report;
};

struct shapeGuard : test::AppFixture {
    // Each call starts from a new workspace so earlier runs leave no state. part.dxf is read and
    // then removed so the next call's output can't be confused with it.
    Guarded convert(const std::string& drawingText, double maxDeviation,
                    const ConditionTexts& conditions = {"20", "50", "1000", "3"}) {
        ws = Workspace::create();
        session.options.maxDeviation = maxDeviation;
        const std::string src = dir.write("part.bak", drawingText);
        Guarded g;
        RunOptions options;
        options.report = &g.report;
        const RunResult r = runConversion(session, tk, store, view, src, conditions, options);
        EXPECT_EQ(r.outcome, RunOutcome::Written);
        g.output = test::readFile(dir.file("part.dxf"));
        std::filesystem::remove(dir.file("part.dxf"));
        return g;
    }
};

// The entities of an output, each as its name and its number texts.
std::vector<std::string> entitiesOf(const std::string& output) {
    std::vector<std::string> entities;
    // The body starts at the first entity's name; 15 is the length of "ENTITIES\r\n  0\r\n" (8 + 2
    // + 3 + 2).
    const std::string body = output.substr(output.find("ENTITIES\r\n  0\r\n") + 15);
    std::size_t at = 0;
    while (true) {
        const std::size_t end = body.find("\r\n", at);
        const std::string name = body.substr(at, end - at);
        // Reading stops at the first name other than LINE, ARC or CIRCLE, such as the ENDSEC that
        // closes the section.
        if (name != "LINE" && name != "ARC" && name != "CIRCLE") break;
        std::string entity = name;
        // An entity runs up to the next "  0" group, and its lines are read in code/value pairs.
        std::size_t next = body.find("\r\n  0\r\n", end);
        for (std::size_t p = end + 2; p < next;) {
            const std::size_t e = body.find("\r\n", p);
            const std::string code = body.substr(p, e - p);
            const std::size_t ve = body.find("\r\n", e + 2);
            if (code == " 10" || code == " 20" || code == " 11" || code == " 21" || code == " 40" ||
                code == " 50" || code == " 51")
                entity += " " + body.substr(e + 2, ve - e - 2);
            p = ve + 2;
        }
        entities.push_back(entity);
        // Adding 7 skips "\r\n  0\r\n" to the next entity's name.
        at = next + 7;
    }
    return entities;
}

// n points are evenly spaced round a circle of radius r centred at (100, 100); i stops at n-1, so
// the first point is not repeated.
std::vector<VertexText> sampledCircle(int n, double r) {
    std::vector<VertexText> points;
    for (int i = 0; i < n; ++i)
        points.emplace_back(100 + r * std::cos(i * 2 * M_PI / n), 100 + r * std::sin(i * 2 * M_PI / n));
    return points;
}

TEST_F(shapeGuard, leaves_a_closely_sampled_circle_as_fitted) {
    const std::string text = test::drawing(test::polylineEntity(sampledCircle(360, 50), "1"));
    const Guarded off = convert(text, 0);
    const Guarded on = convert(text, 0.01);
    EXPECT_EQ(on.output, off.output);
    // Each 1° chord on radius 50 has a sagitta of 50(1 - cos 0.5°) ≈ 0.0019, well under 0.01. A
    // fit that follows the circle therefore stays within the distance, and nothing may be
    // replaced.
    EXPECT_EQ(on.report.totals().guardReplaced, 0);
}

TEST_F(shapeGuard, keeps_a_square_as_its_four_edges) {
    const std::string square =
        test::drawing(test::polylineEntity({{0.0, 0.0}, {100.0, 0.0}, {100.0, 100.0}, {0.0, 100.0}}, "1"));
    const std::vector<std::string> edges{
        "LINE 0.000000 0.000000 100.000000 0.000000", "LINE 100.000000 0.000000 100.000000 100.000000",
        "LINE 100.000000 100.000000 0.000000 100.000000", "LINE 0.000000 100.000000 0.000000 0.000000"};
    EXPECT_NE(entitiesOf(convert(square, 0).output), edges);  // unguarded it loops
    // Every distance tried, down to 1e-9, must give exactly the four edges with zero deviation and
    // count at least one replacement.
    for (double d : {1.0, 0.5, 0.01, 1e-9}) {
        SCOPED_TRACE(d);
        const Guarded g = convert(square, d);
        EXPECT_EQ(entitiesOf(g.output), edges);
        EXPECT_GT(g.report.totals().guardReplaced, 0);
        EXPECT_DOUBLE_EQ(g.report.polylines.at(0).deviation, 0);
    }
}

TEST_F(shapeGuard, keeps_the_edges_of_an_outline_and_fits_its_curve) {
    // A slot end: three straight edges and a half circle of radius 25 sampled
    // at 60 vertices from (100, 0) round to (100, 50).
    std::vector<VertexText> outline{{0.0, 50.0}, {0.0, 0.0}};
    // Angles run from -π/2 to +π/2 in steps of π/60 around the centre (100, 25), giving a radius
    // of 25.
    for (int i = 0; i <= 60; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 60;
        outline.emplace_back(100 + 25 * std::cos(a), 25 + 25 * std::sin(a));
    }
    const double d = 0.05;
    const Guarded g = convert(test::drawing(test::polylineEntity(outline, "1")), d);
    const std::vector<std::string> entities = entitiesOf(g.output);
    // The left and bottom edges must come out as exact lines; on failure the whole entity list is
    // printed.
    for (const char* edge : {"LINE 0.000000 50.000000 0.000000 0.000000", "LINE 0.000000 0.000000 100.000000 0.000000"})
        EXPECT_NE(std::find(entities.begin(), entities.end(), edge), entities.end())
            << edge << " in\n" << testing::PrintToString(entities);
    // The top edge may take in the curve's last step, which stays within d of it.
    EXPECT_TRUE(entities.back().starts_with("LINE 10") && entities.back().ends_with(" 0.000000 50.000000"))
        << entities.back();
    // Arcs centred near x = 100 carry the half circle. Fewer than 20 entities shows the curve was
    // not written vertex by vertex, and the worst deviation stays within d.
    int arcs = 0;
    for (const std::string& e : entities) arcs += e.starts_with("ARC 100.0") ? 1 : 0;
    EXPECT_GE(arcs, 1);
    EXPECT_LT(entities.size(), 20u);
    EXPECT_LE(g.report.polylines.at(0).deviation, d);
}

TEST_F(shapeGuard, leaves_bulge_arcs_written_as_they_are_unchanged) {
    const std::string text = test::drawing(test::polylineEntity(
        {{"0.0", "0.0", "0.5"}, {"10.0", "0.0", "-0.3"}, {"20.0", "5.0", "1.5"}, {"30.0", "5.0", "0"}}));
    // With these condition texts the bulge arcs are written as they are, so a guard of 0.001 must
    // change nothing.
    const ConditionTexts eachOnItsOwn{"20", "50", "1000", "0"};
    EXPECT_EQ(convert(text, 0.001, eachOnItsOwn).output, convert(text, 0, eachOnItsOwn).output);
}

TEST_F(shapeGuard, holds_every_polyline_of_the_fixtures_within_the_distance) {
    // Runs every input drawing with d = 0.05. Polylines of one vertex are skipped, and 1e-9 allows
    // for rounding in the measured deviation.
    for (const std::string& path : test::inputDrawings()) {
        SCOPED_TRACE(path);
        const std::string source = test::readFile(path);
        ws = Workspace::create();
        session.options.maxDeviation = 0.05;
        ConversionReport report;
        RunOptions options;
        options.report = &report;
        const std::string src = dir.write("fixture.bak", source);
        // The run's outcome is not checked, only the deviations in its report.
        runConversion(session, tk, store, view, src, {"20", "50", "1000", "3"}, options);
        for (const PolylineReport& p : report.polylines)
            if (p.vertices > 1) EXPECT_LE(p.deviation, 0.05 + 1e-9) << "polyline " << p.number;
    }
}

}  // namespace
}  // namespace arkivo
