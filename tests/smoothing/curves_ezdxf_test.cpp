// The exact curves as read and evaluated here, against what an independent
// reader (Debian's python3-ezdxf) evaluates for the same entities: the
// kinds of SPLINE and ELLIPSE written out, and those of the shared drawings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "curve_kinds.h"
#include "curve_text.h"
#include "dxf/curve_entities.h"
#include "dxf/pair_walk.h"
#include "files.h"
#include "run_program.h"
#include "smoothing/curves.h"
#include "temp_dir.h"

namespace arkivo {
namespace {

// Each curve is sampled at kSteps + 1 evenly spaced parameters, the same count passed to the ezdxf
// script.
constexpr int kSteps = 32;

// One curve read here, ready to evaluate over its domain.
struct Exact {
    std::string kind;
    std::function<Point3(double)> at;
    double start = 0, end = 0;
};

Exact exactOf(const SplineRead& r) {
    EXPECT_EQ(r.fault, CurveFault::None) << curveFaultName(r.fault);
    // The path sits behind a shared_ptr so the lambda, and with it Exact, can be copied. Start and
    // end bound the sampled domain.
    auto path = std::make_shared<SplinePath>(*SplinePath::build(r.curve));
    return {"SPLINE", [path](double u) { return path->at(u); }, path->start(), path->end()};
}

Exact exactOf(const EllipseRead& r) {
    EXPECT_EQ(r.fault, CurveFault::None) << curveFaultName(r.fault);
    auto path = std::make_shared<EllipsePath>(*EllipsePath::build(r.curve));
    return {"ELLIPSE", [path](double t) { return path->at(t); }, path->start(), path->end()};
}

// The SPLINE and ELLIPSE entities of the ENTITIES section, in order.
std::vector<Exact> curvesOf(const std::string& text) {
    std::vector<Exact> out;
    PairWalk walk(text);
    SectionTracker section;
    Pair p;
    bool more = walk.next(p);
    // more tells whether p holds a pair not yet classified. readEntity stops on the next group 0
    // and leaves it in p, so the loop classifies that entity instead of skipping it.
    while (more) {
        // section.take sees every pair, so the current section is known when a group 0 arrives.
        const bool entity = section.take(p) == "ENTITIES" && p.code == 0;
        const auto readEntity = [&](auto pairs) {
            while ((more = walk.next(p)) && p.code != 0) pairs.take(p.code, p.value);
            out.push_back(exactOf(pairs.finish()));
        };
        if (entity && p.value == "SPLINE")
            readEntity(SplinePairs());
        else if (entity && p.value == "ELLIPSE")
            readEntity(EllipsePairs());
        else
            more = walk.next(p);
    }
    return out;
}

// ezdxf's points of each curve of the drawing: kind, then x y z per step.
std::vector<std::pair<std::string, std::vector<Point3>>> ezdxfCurves(const std::string& path) {
    const std::string script = std::string(ARKIVO_SOURCE_DIR) + "/tests/support/ezdxf_curves.py";
    test::TempDir tmp;
    const std::string listing = tmp.file("ezdxf.txt");
    // The script's listing is redirected into a temporary file. A non-zero exit fails the test,
    // but the listing is still parsed.
    const std::string cmd = "/usr/bin/python3 " + test::shellQuoted(script) + " " + test::shellQuoted(path) + " " +
                            std::to_string(kSteps) + " >" + test::shellQuoted(listing);
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::vector<std::pair<std::string, std::vector<Point3>>> out;
    std::istringstream lines(test::readFile(listing));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        std::vector<Point3> points;
        // Reads x y z triples until the line runs out.
        for (Point3 q; words >> q.x >> q.y >> q.z;) points.push_back(q);
        out.emplace_back(kind, points);
    }
    return out;
}

// Same points at the same share of the domain, to 1e-9 of the curve's size.
void expectSameCurves(const std::string& drawingPath, const std::vector<Exact>& ours,
                      const std::vector<std::string>& names) {
    const auto theirs = ezdxfCurves(drawingPath);
    ASSERT_EQ(theirs.size(), ours.size());
    for (std::size_t c = 0; c < ours.size(); ++c) {
        SCOPED_TRACE(c < names.size() ? names[c] : std::to_string(c));
        EXPECT_EQ(theirs[c].first, ours[c].kind);
        const std::vector<Point3>& points = theirs[c].second;
        ASSERT_EQ(points.size(), static_cast<std::size_t>(kSteps + 1));
        // The bounding box of ezdxf's points sets the scale. The tolerance is 1e-9 of its
        // diagonal, or 1e-9 absolute for curves smaller than 1.
        double lo[2] = {points[0].x, points[0].y}, hi[2] = {lo[0], lo[1]};
        for (const Point3& q : points) {
            lo[0] = std::min(lo[0], q.x), lo[1] = std::min(lo[1], q.y);
            hi[0] = std::max(hi[0], q.x), hi[1] = std::max(hi[1], q.y);
        }
        const double near = 1e-9 * std::max(1.0, std::hypot(hi[0] - lo[0], hi[1] - lo[1]));
        for (int i = 0; i <= kSteps; ++i) {
            // Takes the point i/kSteps of the way from start to end, so both readers must use the
            // same parameterisation for the points to match.
            const Point3 p = ours[c].at(ours[c].start + (ours[c].end - ours[c].start) * i / kSteps);
            const Point3& q = points[static_cast<std::size_t>(i)];
            EXPECT_LE(std::hypot(p.x - q.x, p.y - q.y, p.z - q.z), near) << "step " << i;
        }
    }
}

// True when the system python3 cannot import ezdxf. The tests then skip rather than fail.
bool ezdxfMissing() { return std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0; }

#define SKIP_WITHOUT_EZDXF()                                                                        \
    if (ezdxfMissing()) GTEST_SKIP() << "/usr/bin/python3 cannot import ezdxf (Debian package python3-ezdxf)"

TEST(curves_ezdxf, every_kind_evaluates_as_ezdxf_evaluates_it) {
    SKIP_WITHOUT_EZDXF();
    // Every spline and ellipse kind goes into one drawing. Names are collected in the same order
    // so that each comparison can be traced to its kind.
    std::string entities;
    std::vector<std::string> names;
    for (const auto& k : test::splineKinds()) {
        entities += test::splineEntity(k.curve);
        names.push_back("SPLINE " + k.name);
    }
    // Fit points alone: where both end tangents are stored, the cubic through
    // them is the one ezdxf makes too.
    SplineCurve fit;
    fit.fitPoints = {{0, 0, 0}, {10, 5, 0}, {20, 5, 0}, {35, -10, 0}, {40, 0, 0}};
    fit.hasStartTangent = fit.hasEndTangent = true;
    fit.startTangent = {0, 1, 0};
    fit.endTangent = {0.6, 0.8, 0};
    entities += test::splineEntity(fit);
    names.push_back("SPLINE fit points with tangents");
    for (const auto& k : test::ellipseKinds()) {
        entities += test::ellipseEntity(k.curve);
        names.push_back("ELLIPSE " + k.name);
    }
    test::TempDir tmp;
    const std::string text = test::curvesDrawing(entities);
    // The curves compared here are parsed from the same text that was written to the file for
    // ezdxf.
    expectSameCurves(tmp.write("kinds.dxf", text), curvesOf(text), names);
}

TEST(curves_ezdxf, shared_drawings_evaluate_as_ezdxf_evaluates_them) {
    ARKIVO_SKIP_WITHOUT_SAMPLES();
    SKIP_WITHOUT_EZDXF();
    for (const char* name : {"gh-workflo-dxf2gcode/Inkspace_dxf_export_kreis_splines.dxf",
                             "gh-workflo-dxf2gcode/Ellipsenboegen_einfach.dxf"}) {
        SCOPED_TRACE(name);
        const std::string path = test::samplePath(name);
        const std::vector<Exact> ours = curvesOf(test::readFile(path));
        // No names are passed for the sample drawings. Each drawing must yield at least five
        // curves.
        EXPECT_GE(ours.size(), 5u);
        expectSameCurves(path, ours, {});
    }
}

// ezdxf refuses a SPLINE without its subclass markers: what is read here
// is written back with them for it to evaluate.
TEST(curves_ezdxf, a_spline_without_markers_evaluates_as_ezdxf_evaluates_it_with_them) {
    ARKIVO_SKIP_WITHOUT_SAMPLES();
    SKIP_WITHOUT_EZDXF();
    const std::string text = test::readFile(test::samplePath("gh-workflo-dxf2gcode/Spline_Problem.dxf"));
    LineReader in = LineReader::borrowing(text);
    std::string_view line;
    // Advances to the first line reading SPLINE, so readSpline starts on that entity's pairs.
    while (in.next(line) && line != "SPLINE") {
    }
    const SplineRead read = readSpline(in);
    ASSERT_EQ(read.fault, CurveFault::None);
    // The curve is written back with splineEntity, which must add the AcDbSpline marker. ezdxf's
    // evaluation of that entity is then compared with what curvesOf reads from the original text.
    const std::string entity = test::splineEntity(read.curve);
    EXPECT_EQ(entity.find("AcDbSpline") != std::string::npos, true);
    test::TempDir tmp;
    expectSameCurves(tmp.write("marked.dxf", test::curvesDrawing(entity)), curvesOf(text), {});
}

}  // namespace
}  // namespace arkivo
