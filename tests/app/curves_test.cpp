// SPLINE and ELLIPSE in the conversion run: curves that cannot be drawn are
// left out with their reason in the report, never a crash; a curve counts
// as a path to convert, for the selection and the run, only with the option
// and a maximum deviation.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>

#include "app/conversion_run.h"
#include "app/source_selection.h"
#include "app_fixture.h"
#include "curve_kinds.h"
#include "curve_text.h"
#include "files.h"
#include "report/conversion_report.h"

namespace arkivo {
namespace {

// The same four condition texts as the other run tests.
const ConditionTexts kBoxes{"20", "50", "1000", "3"};

// Replaces only the first occurrence of from; when from is absent, text comes back unchanged.
std::string withValue(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Curves are on, with a maximum deviation of 0.05, unless a test changes the session. Every run
// writes to out.dxf and fills the report only when one is passed in.
struct curves : test::AppFixture {
    curves() {
        session.options.curves = true;
        session.options.maxDeviation = 0.05;
    }
    RunResult run(const std::string& src, ConversionReport* report = nullptr) {
        RunOptions options;
        options.report = report;
        options.outPathOverride = dir.file("out.dxf");
        return runConversion(session, tk, store, view, src, kBoxes, options);
    }
};

TEST_F(curves, a_curve_that_cannot_be_drawn_is_left_out_with_its_reason_and_the_rest_converted) {
    // Each spline case copies this degree 1 spline and breaks one field through the lambda.
    const SplineCurve line = test::splineKind("degree 1");
    auto spline = [&](auto change) {
        SplineCurve s = line;
        change(s);
        return test::splineEntity(s);
    };
    // Centre at the origin, major axis of 30 along x, ratio 0.5, parameters from 0 to 1; each
    // ellipse case copies and breaks it.
    const EllipseCurve oval = test::ellipseOf({0, 0, 0}, {30, 0, 0}, 0.5, 0, 1);
    auto ellipse = [&](auto change) {
        EllipseCurve e = oval;
        change(e);
        return test::ellipseEntity(e);
    };
    const struct {
        const char* name;
        std::string entity;
        const char* kind;
        const char* reason;
    } cases[] = {
        {"degree 0", spline([](SplineCurve& s) { s.degree = 0; }), "SPLINE", "degree_out_of_range"},
        {"degree 50", spline([](SplineCurve& s) { s.degree = 50; }), "SPLINE", "degree_out_of_range"},
        {"knots decreasing", spline([](SplineCurve& s) { s.knots = {0, 0, 2, 1, 3, 3}; }), "SPLINE",
         "knots_decreasing"},
        {"too few knots", spline([](SplineCurve& s) { s.knots.pop_back(); }), "SPLINE", "knot_count_wrong"},
        {"too few control points", spline([](SplineCurve& s) { s.degree = 5; }), "SPLINE",
         "too_few_control_points"},
        {"weight 0", spline([](SplineCurve& s) { s.weights = {1, 0, 1, 1}; }), "SPLINE", "weight_not_positive"},
        {"weight negative", spline([](SplineCurve& s) { s.weights = {1, 1, -2, 1}; }), "SPLINE",
         "weight_not_positive"},
        {"1e308", spline([](SplineCurve& s) { s.controlPoints[1].x = 1e308; }), "SPLINE", "value_too_large"},
        {"NaN text", withValue(test::splineEntity(line), " 10\r\n10\r\n", " 10\r\nNaN\r\n"), "SPLINE",
         "not_a_number"},
        {"tilted", spline([](SplineCurve& s) { s.extrusion = {1, 0, 0}; }), "SPLINE", "tilted"},
        {"out of its plane", spline([](SplineCurve& s) { s.controlPoints[2].z = 3; }), "SPLINE", "out_of_plane"},
        {"ratio 0", ellipse([](EllipseCurve& e) { e.ratio = 0; }), "ELLIPSE", "ratio_out_of_range"},
        {"ratio 1e308", ellipse([](EllipseCurve& e) { e.ratio = 1e308; }), "ELLIPSE", "value_too_large"},
        {"major axis 0", ellipse([](EllipseCurve& e) { e.majorAxis = {0, 0, 0}; }), "ELLIPSE", "major_axis_zero"},
        {"ellipse NaN text", withValue(test::ellipseEntity(oval), " 40\r\n0.5\r\n", " 40\r\nnan\r\n"), "ELLIPSE",
         "not_a_number"},
    };
    // A valid ellipse is put after each broken curve, so the run still writes and the broken one
    // is the only curve left out.
    const std::string good = test::ellipseEntity(test::ellipseOf({0, 50, 0}, {20, 0, 0}, 0.5, 0, 2));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConversionReport report;
        const std::string src = dir.write("plan.dxf", test::curvesDrawing(c.entity + good));
        ASSERT_EQ(run(src, &report).outcome, RunOutcome::Written);
        // Only the good ellipse is counted among the converted curves.
        EXPECT_EQ(report.curves.size(), 1u);
        // The broken curve is counted once under its reason, and once among the entities of its
        // kind that were not carried.
        EXPECT_EQ(report.curvesLeftOut[c.kind][c.reason], 1);
        EXPECT_EQ(report.notCarried[c.kind], 1);
        const std::string table = reportTable(report);
        // The report table lists each reason on a line of this fixed layout.
        EXPECT_NE(table.find(std::string("curves left out     ") + c.kind + " 1 " + c.reason), std::string::npos)
            << table;
    }
}

TEST_F(curves, a_drawing_of_curves_alone_is_converted_only_with_the_option_and_a_limit) {
    // Ratio 1 over a full turn of 2π is a circle.
    const std::string ellipse = test::ellipseEntity(test::ellipseOf({10, 20, 0}, {30, 0, 0}, 1, 0, 6.283185307179586));
    const std::string content = test::curvesDrawing(test::lineEntity("0", "0", "5", "5") + ellipse);
    for (const auto& [on, limit, selected] :
         {std::tuple{true, 0.05, true}, std::tuple{false, 0.05, false}, std::tuple{true, 0.0, false}}) {
        SCOPED_TRACE(std::to_string(on) + " " + std::to_string(limit));
        session.options.curves = on;
        session.options.maxDeviation = limit;
        // Rewriting plan.dxf and removing any plan.bak from an earlier round gives each round the
        // same folder.
        const std::string plan = dir.write("plan.dxf", content);
        std::filesystem::remove(dir.file("plan.bak"));
        std::string srcPath;
        EXPECT_EQ(selectSource(session.options, tk, store, view, srcPath, plan),
                  selected ? SelectionOutcome::Selected : SelectionOutcome::NoPolyline);
        EXPECT_EQ(run(plan).outcome, selected ? RunOutcome::Written : RunOutcome::NoPolyline);
    }
    // The ellipse of ratio 1 is one circle, written after the line, in its place.
    const std::string out = test::readFile(dir.file("out.dxf"));
    // out.dxf comes from the first round, the only one that writes.
    const std::size_t line = out.find("\r\nLINE\r\n"), circle = out.find("\r\nCIRCLE\r\n");
    ASSERT_NE(circle, std::string::npos);
    EXPECT_LT(line, circle);
    EXPECT_EQ(out.find("\r\nARC\r\n"), std::string::npos);
}

}  // namespace
}  // namespace arkivo
