// arkivo-convert --curves: each kind of SPLINE and ELLIPSE becomes few lines,
// arcs and circles that ezdxf, reading both drawings, finds within the limit
// of its own flattening of the source, both ways
// (tests/support/two_way_check.py, sampled every tenth of the limit).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "curve_kinds.h"
#include "curve_text.h"
#include "files.h"
#include "run_program.h"
#include "temp_dir.h"

namespace arkivo {
namespace {

using test::shellQuoted;

// Matches the --max-deviation given to the converter; the checker receives it as the limit and a
// tenth of it as its sampling step.
constexpr double kLimit = 0.05;

// Counts of the output entities that one curve became, as the checker prints them.
struct Elements {
    int lines = 0, arcs = 0, circles = 0;
    int total() const { return lines + arcs + circles; }
};

struct CurveCase {
    const char* name;
    std::string blocks;    // a BLOCKS section's blocks, when the case has any
    std::string entities;  // the ENTITIES section's
    int curves;            // converted, each placement counted
    Elements most;         // the elements of each curve, at most
    bool exact = false;    // exactly those
};

// Puts a HEADER section naming $ACADVER in front of the drawing, and adds a BLOCKS section only
// when the case has blocks.
std::string withHeader(const std::string& blocks, const std::string& entities) {
    const std::string header =
        test::crlf({"  0", "SECTION", "  2", "HEADER", "  9", "$ACADVER", "  1", "AC1015", "  0", "ENDSEC"});
    return header + (blocks.empty() ? test::drawing(entities) : test::drawingWithBlocks(blocks, entities));
}

// A spline given only by fit points and both end tangents, with no control points or knots set
// here.
SplineCurve fitPointsOnly() {
    SplineCurve fit;
    fit.fitPoints = {{0, 0, 0}, {10, 5, 0}, {20, 5, 0}, {35, -10, 0}, {40, 0, 0}};
    fit.hasStartTangent = fit.hasEndTangent = true;
    fit.startTangent = {0, 1, 0};
    fit.endTangent = {0.6, 0.8, 0};
    return fit;
}

std::vector<CurveCase> cases() {
    using test::ellipseEntity;
    using test::splineEntity;
    using test::splineKind;
    // A full turn in radians, the end parameter of a closed ellipse that starts at 0.
    const double turn = 2 * M_PI;
    // One ellipse inside block OVAL; the three INSERTs below place it mirrored in x, doubled, and
    // stretched with a rotation of 30, so curves counts three.
    const EllipseCurve inBlock = test::ellipseOf({5, 5, 0}, {20, 8, 0}, 0.4, 0.3, 5.5);
    // exact is set where the result is fixed: the degree 1 spline must become three lines, and the
    // rational full circle and the ratio 1 ellipse a single circle each.
    return {
        {"spline_degree_1", "", splineEntity(splineKind("degree 1")), 1, {3, 0, 0}, true},
        {"spline_degree_2", "", splineEntity(splineKind("degree 2, knots from 5")), 1, {1, 2, 0}},
        {"spline_degree_3", "", splineEntity(splineKind("degree 3")), 1, {0, 13, 0}},
        {"spline_degree_5", "", splineEntity(splineKind("degree 5, wiggly")), 1, {1, 9, 0}},
        {"spline_rational_circle", "", splineEntity(splineKind("full circle")), 1, {0, 0, 1}, true},
        {"spline_periodic", "", splineEntity(splineKind("periodic")), 1, {1, 7, 0}},
        {"spline_fit_points_only", "", splineEntity(fitPointsOnly()), 1, {0, 10, 0}},
        {"spline_without_subclass_markers", "", splineEntity(splineKind("degree 3"), false), 1, {0, 13, 0}},
        {"ellipse_full", "", ellipseEntity(test::ellipseOf({10, 20, 0}, {30, 0, 0}, 0.5, 0, turn)), 1, {0, 10, 0}},
        {"ellipse_partial", "", ellipseEntity(test::ellipseOf({10, 20, 0}, {30, 0, 0}, 0.5, 0.5, 2.5)), 1,
         {0, 3, 0}},
        {"ellipse_ratio_1", "", ellipseEntity(test::ellipseOf({-4, 0, 0}, {0, 12, 0}, 1, 0, turn)), 1,
         {0, 0, 1}, true},
        {"ellipse_rotated", "", ellipseEntity(test::ellipseOf({100, 50, 0}, {30, 40, 0}, 0.2, 0, turn)), 1,
         {0, 13, 0}},
        {"ellipse_mirrored", "",
         ellipseEntity(test::ellipseOf({147.5, 137.5, 0}, {67.5, 0, 0}, 0.259259259259, 2.0261796611360516,
                                       7.4728948738744689, -1)),
         1, {0, 14, 0}},
        {"ellipse_in_a_block_scaled_minus_1_and_2",
         test::blockDefinition("OVAL", "5", "5", ellipseEntity(inBlock)),
         test::insertEntity("OVAL", "100", "0", {" 41", "-1", " 42", "1"}) +
             test::insertEntity("OVAL", "0", "100", {" 41", "2", " 42", "2"}) +
             test::insertEntity("OVAL", "-100", "0", {" 41", "2", " 42", "0.5", " 50", "30"}),
         3, {0, 10, 0}},
    };
}

// What two_way_check.py printed, one line an entry; its exit status in `status`.
std::vector<std::string> twoWayCheck(const test::TempDir& dir, int& status) {
    // Runs the checker with the system python3, passing the source, output, report, limit and
    // sampling step, each shell-quoted.
    std::string cmd = "/usr/bin/python3 " + shellQuoted(std::string(ARKIVO_SOURCE_DIR) + "/tests/support/two_way_check.py");
    for (const std::string& a : {dir.file("drawing.dxf"), dir.file("out.dxf"), dir.file("report.json"),
                                 std::to_string(kLimit), std::to_string(kLimit / 10)})
        cmd += " " + shellQuoted(a);
    // Both output streams go to the check file, which is read back line by line and also printed
    // when an assertion fails.
    cmd += " >" + shellQuoted(dir.file("check")) + " 2>&1";
    const int raw = std::system(cmd.c_str());
    // std::system returns a wait status; a run that did not exit normally, such as one ended by a
    // signal, gives -1.
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::vector<std::string> lines;
    std::istringstream in(test::readFile(dir.file("check")));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const CurveCase& c, std::ostream* os) { *os << c.name; }

struct curves_cli : ::testing::TestWithParam<CurveCase> {};

TEST_P(curves_cli, keeps_within_the_limit_of_ezdxfs_flattening_in_few_elements) {
    const CurveCase& c = GetParam();
    test::TempDir dir;
    dir.write("drawing.dxf", withHeader(c.blocks, c.entities));
    const test::ProgramRun run =
        test::runProgram("arkivo-convert", dir.path(), dir.file(".config"),
                         {"--curves", "--max-deviation", "0.05", "--report-json", "report.json", "-o", "out.dxf",
                          "drawing.dxf"});
    ASSERT_EQ(run.status, 0) << run.err;

    int status = 0;
    const std::vector<std::string> said = twoWayCheck(dir, status);
    // Exit 3 from the checker means ezdxf could not be imported, which skips the test rather than
    // failing it.
    if (status == 3) GTEST_SKIP() << "/usr/bin/python3 cannot import ezdxf (Debian package python3-ezdxf)";
    ASSERT_EQ(status, 0) << test::readFile(dir.file("check"));
    int made = 0;
    for (const std::string& line : said) {
        std::istringstream in(line);
        std::string word, kind, l, a, ci;
        Elements e;
        // An elements line is the word elements, a kind, and then three label and count pairs; the
        // labels are read and dropped.
        if (in >> word && word == "elements" && in >> kind >> l >> e.lines >> a >> e.arcs >> ci >> e.circles) {
            SCOPED_TRACE(line);
            ++made;
            EXPECT_LE(e.total(), c.most.total());
            // Each curve may use no more elements in total than the case allows, and exactly that
            // many of each kind when exact is set.
            if (c.exact) EXPECT_EQ(std::tie(e.lines, e.arcs, e.circles), std::tie(c.most.lines, c.most.arcs, c.most.circles));
        }
        int listed = 0, matched = 0;
        double largest = 0;
        std::istringstream counts(line);
        // A curves line gives how many curves were listed and matched and the largest distance
        // found; all must match and stay within kLimit.
        if (counts >> word && word == "curves" && counts >> listed >> word >> matched >> word >> largest) {
            EXPECT_EQ(listed, c.curves);
            EXPECT_EQ(matched, c.curves);
            EXPECT_LE(largest, kLimit);
        }
    }
    // The checker prints one elements line per converted curve, so a placement the converter
    // skipped lowers made below c.curves.
    EXPECT_EQ(made, c.curves) << test::readFile(dir.file("check"));
}

// Each instance is named by its case name, which must therefore be a valid test name.
INSTANTIATE_TEST_SUITE_P(kinds, curves_cli, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<CurveCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace arkivo
