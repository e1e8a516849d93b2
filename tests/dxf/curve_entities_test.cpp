#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "curve_text.h"
#include "drawing_text.h"
#include "dxf/curve_entities.h"
#include "files.h"

namespace arkivo {
namespace {

using test::crlf;

SplineRead splineOf(const std::string& pairs) {
    LineReader in = LineReader::borrowing(pairs);
    return readSpline(in);
}

EllipseRead ellipseOf(const std::string& pairs) {
    LineReader in = LineReader::borrowing(pairs);
    return readEllipse(in);
}

bool samePoints(const std::vector<Point3>& a, const std::vector<Point3>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z) return false;
    return true;
}

void expectSame(const SplineCurve& a, const SplineCurve& b) {
    EXPECT_EQ(a.degree, b.degree);
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_EQ(a.knots, b.knots);
    EXPECT_EQ(a.weights, b.weights);
    EXPECT_TRUE(samePoints(a.controlPoints, b.controlPoints));
    EXPECT_TRUE(samePoints(a.fitPoints, b.fitPoints));
    EXPECT_EQ(a.hasStartTangent, b.hasStartTangent);
    EXPECT_EQ(a.hasEndTangent, b.hasEndTangent);
    EXPECT_TRUE(samePoints({a.startTangent, a.endTangent}, {b.startTangent, b.endTangent}));
    EXPECT_EQ(a.extrusion.z, b.extrusion.z);
}

SplineCurve rationalArc() {
    SplineCurve s;
    s.degree = 2;
    s.flags = 4 | 8;
    s.knots = {2.5, 2.5, 2.5, 3.75, 3.75, 5, 5, 5};
    s.weights = {1, std::sqrt(0.5), 1, std::sqrt(0.5), 1};
    s.controlPoints = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 1, 0}, {-1, 0, 0}};
    s.fitPoints = {{0.1, 0.2, 0}, {0.3, 0.4, 0}};
    s.hasStartTangent = true;
    s.startTangent = {0, 1, 0};
    s.hasEndTangent = true;
    s.endTangent = {0, -1, 0};
    s.extrusion = {0, 0, -1};
    return s;
}

TEST(curve_entities, spline_reads_every_group_exactly_with_or_without_markers) {
    const SplineCurve s = rationalArc();
    const SplineRead marked = splineOf(test::splinePairs(s, true));
    const SplineRead bare = splineOf(test::splinePairs(s, false));
    EXPECT_EQ(marked.fault, CurveFault::None);
    EXPECT_EQ(bare.fault, CurveFault::None);
    expectSame(marked.curve, s);
    expectSame(bare.curve, s);
    EXPECT_TRUE(marked.curve.rational() && marked.curve.planar() && !marked.curve.closed());
}

TEST(curve_entities, reader_stops_after_the_code_0_line_and_passes_over_extended_data) {
    const std::string text = crlf({" 71", "1", " 73", "2", " 40", "0", " 40", "0", " 40", "1", " 40", "1",
                                   " 10", "1", " 20", "2", " 10", "3", " 20", "4", "1001", "APP", "1010",
                                   "99", "1020", "99", "  0", "LINE"});
    LineReader in = LineReader::borrowing(text);
    const SplineRead r = readSpline(in);
    EXPECT_EQ(r.fault, CurveFault::None);
    ASSERT_EQ(r.curve.controlPoints.size(), 2u);
    EXPECT_EQ(r.curve.controlPoints[1].x, 3);
    EXPECT_EQ(r.curve.controlPoints[1].z, 0);  // no group 30: in the plane z = 0
    std::string_view next;
    ASSERT_TRUE(in.next(next));
    EXPECT_EQ(next, "LINE");
}

TEST(curve_entities, shared_spline_without_markers_reads_whole) {
    ARKIVO_SKIP_WITHOUT_SAMPLES();
    const std::string text = test::readFile(test::samplePath("gh-workflo-dxf2gcode/Spline_Problem.dxf"));
    LineReader in = LineReader::borrowing(text);
    std::string_view line;
    while (in.next(line) && line != "SPLINE") {
    }
    const SplineRead r = readSpline(in);
    EXPECT_EQ(r.fault, CurveFault::None);
    EXPECT_EQ(r.curve.degree, 5);
    EXPECT_TRUE(r.curve.planar());
    ASSERT_EQ(r.curve.knots.size(), 15u);
    EXPECT_EQ(r.curve.knots[0], 0.2960716011585239);  // not starting at 0
    EXPECT_EQ(r.curve.knots[6], 1.6062952070777794);  // repeated inner knots
    ASSERT_EQ(r.curve.controlPoints.size(), 9u);
    EXPECT_EQ(r.curve.controlPoints[0].x, 121.09966679259503);
    EXPECT_EQ(r.curve.controlPoints[0].y, 76.381201705220676);
}

TEST(curve_entities, ellipse_reads_every_group_exactly) {
    EllipseCurve e;
    e.centre = {147.5, 137.5, 0.25};
    e.majorAxis = {67.499999999999986, -0.5, 0};
    e.ratio = 0.259259259259;
    e.startParam = 2.0261796611360516;
    e.endParam = 7.4728948738744689;
    e.extrusion = {0, 0, -1};
    for (bool markers : {true, false}) {
        const EllipseRead r = ellipseOf(test::ellipsePairs(e, markers) + crlf({"1001", "TCAD", "  0", "ARC"}));
        EXPECT_EQ(r.fault, CurveFault::None);
        EXPECT_EQ(r.curve.centre.z, 0.25);
        EXPECT_EQ(r.curve.majorAxis.x, 67.499999999999986);
        EXPECT_EQ(r.curve.majorAxis.y, -0.5);
        EXPECT_EQ(r.curve.ratio, 0.259259259259);
        EXPECT_EQ(r.curve.startParam, 2.0261796611360516);
        EXPECT_EQ(r.curve.endParam, 7.4728948738744689);
        EXPECT_EQ(r.curve.extrusion.z, -1);
    }
}

// A degree 2 spline of three control points, with the first `replaced`
// lines of its text replaced.
std::string splineWith(const std::string& replaced, const std::string& by) {
    std::string t = crlf({" 70", "8", " 71", "2", " 72", "6", " 73", "3", " 74", "0", " 40", "0", " 40", "0",
                          " 40", "0", " 40", "1", " 40", "1", " 40", "1", " 10", "0", " 20", "0", " 30", "0",
                          " 10", "1", " 20", "1", " 30", "0", " 10", "2", " 20", "0", " 30", "0"});
    if (!replaced.empty()) {
        const std::size_t at = t.find(replaced);
        EXPECT_NE(at, std::string::npos) << replaced;
        t.replace(at, replaced.size(), by);
    }
    return t;
}

std::string erased(std::string text, const std::string& piece) {
    return text.erase(text.find(piece), piece.size());
}

TEST(curve_entities, bad_splines_give_their_reason) {
    const std::string w = crlf({" 41", "1", " 41", "1"});
    const struct {
        const char* name;
        std::string text;
        CurveFault fault;
    } cases[] = {
        {"well formed", splineWith("", ""), CurveFault::None},
        {"degree 0", splineWith(" 71\r\n2", " 71\r\n0"), CurveFault::DegreeOutOfRange},
        {"degree 26", splineWith(" 71\r\n2", " 71\r\n26"), CurveFault::DegreeOutOfRange},
        {"degree 1e9", splineWith(" 71\r\n2", " 71\r\n1e9"), CurveFault::DegreeOutOfRange},
        {"knots decreasing", splineWith(" 40\r\n1\r\n 40\r\n1\r\n 40\r\n1", " 40\r\n1\r\n 40\r\n0.5\r\n 40\r\n1"),
         CurveFault::KnotsDecreasing},
        {"too few knots", erased(splineWith(" 72\r\n6", " 72\r\n5"), " 40\r\n1\r\n"), CurveFault::KnotCountWrong},
        {"72 disagrees", splineWith(" 72\r\n6", " 72\r\n7"), CurveFault::CountMismatch},
        {"73 disagrees", splineWith(" 73\r\n3", " 73\r\n4"), CurveFault::CountMismatch},
        {"74 disagrees", splineWith(" 74\r\n0", " 74\r\n2"), CurveFault::CountMismatch},
        {"negative count", splineWith(" 73\r\n3", " 73\r\n-3"), CurveFault::CountMismatch},
        {"empty domain", splineWith(" 40\r\n1\r\n 40\r\n1\r\n 40\r\n1", " 40\r\n0\r\n 40\r\n0\r\n 40\r\n0"),
         CurveFault::EmptyDomain},
        {"weights", splineWith(" 10\r\n0", w + crlf({" 41", "2"}) + " 10\r\n0"), CurveFault::None},
        {"weight 0", splineWith(" 10\r\n0", w + crlf({" 41", "0"}) + " 10\r\n0"), CurveFault::WeightNotPositive},
        {"weight negative", splineWith(" 10\r\n0", w + crlf({" 41", "-1"}) + " 10\r\n0"),
         CurveFault::WeightNotPositive},
        {"two weights for three points", splineWith(" 10\r\n0", w + " 10\r\n0"), CurveFault::WeightCountWrong},
        {"nan knot", splineWith(" 40\r\n0", " 40\r\nnan"), CurveFault::NotANumber},
        {"inf coordinate", splineWith(" 20\r\n1", " 20\r\ninf"), CurveFault::NotANumber},
        {"text after a number", splineWith(" 20\r\n1", " 20\r\n1.5mm"), CurveFault::NotANumber},
        {"1e308 coordinate", splineWith(" 20\r\n1", " 20\r\n1e308"), CurveFault::ValueTooLarge},
        {"1e400 knot", splineWith(" 40\r\n0", " 40\r\n-1e400"), CurveFault::ValueTooLarge},
        {"no points", crlf({" 70", "8", " 71", "3", " 72", "0", " 73", "0", " 74", "0"}),
         CurveFault::NoControlPoints},
        {"fewer points than degree + 1",
         crlf({" 71", "3", " 40", "0", " 40", "0", " 40", "0", " 40", "1", " 40", "1", " 40", "1", " 10", "0",
               " 20", "0", " 10", "1", " 20", "0"}),
         CurveFault::TooFewControlPoints},
        {"one fit point, repeated", crlf({" 71", "3", " 74", "2", " 11", "1", " 21", "2", " 11", "1", " 21", "2"}),
         CurveFault::TooFewFitPoints},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(splineOf(c.text).fault, c.fault) << curveFaultName(splineOf(c.text).fault);
    }
}

TEST(curve_entities, bad_ellipses_give_their_reason) {
    const auto text = [](const char* ratio, const char* majorX, const char* z, const char* start = "0") {
        return crlf({" 10", "5", " 20", "5", " 30", "0", " 11", majorX, " 21", "0", " 31", "0", "210", "0", "220",
                     "0", "230", z, " 40", ratio, " 41", start, " 42", "1"});
    };
    const struct {
        const char* name;
        std::string text;
        CurveFault fault;
    } cases[] = {
        {"well formed", text("0.5", "3", "1"), CurveFault::None},
        {"ratio 1", text("1", "3", "1"), CurveFault::None},
        {"ratio 0", text("0", "3", "1"), CurveFault::RatioOutOfRange},
        {"ratio above 1", text("1.0000001", "3", "1"), CurveFault::RatioOutOfRange},
        {"ratio negative", text("-0.5", "3", "1"), CurveFault::RatioOutOfRange},
        {"ratio nan", text("NaN", "3", "1"), CurveFault::NotANumber},
        {"no ratio", text("", "3", "1"), CurveFault::NotANumber},
        {"major axis 0", text("0.5", "0", "1"), CurveFault::MajorAxisZero},
        {"extrusion 0", text("0.5", "3", "0"), CurveFault::ExtrusionZero},
        {"huge major axis", text("0.5", "1e308", "1"), CurveFault::ValueTooLarge},
        {"infinite start", text("0.5", "3", "1", "1.#INF"), CurveFault::NotANumber},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ellipseOf(c.text).fault, c.fault) << curveFaultName(ellipseOf(c.text).fault);
    }
}

TEST(curve_entities, every_fault_has_a_name_and_a_message) {
    for (int f = static_cast<int>(CurveFault::NotANumber); f <= static_cast<int>(CurveFault::BadTolerance); ++f) {
        const auto fault = static_cast<CurveFault>(f);
        SCOPED_TRACE(f);
        EXPECT_STRNE(curveFaultName(fault), "none");
        EXPECT_STRNE(curveFaultText(fault), "");
    }
}

}  // namespace
}  // namespace arkivo
