// Elements that a measure from the source's vertices and segment midpoints
// passes, but that stray far from their stretch: the guard fits them again,
// and the report gives their true distance before and the kept one after.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "report/conversion_report.h"
#include "smoothing/deviation.h"
#include "smoothing/length_group.h"

namespace arkivo {
namespace {

struct Case {
    const char* name;
    std::vector<Vertex> vertices;
    Element element;
    double trueDeviation;
    bool onOutput;
};

Element arcElement(double cx, double cy, double r, double sa, double ea, std::int64_t span) {
    Element e;
    e.kind = kArcKind;
    e.arc = {cx, cy, sa, ea, r, 0, 0};
    e.segSpan = span;
    return e;
}

Element lineElement(double sx, double sy, double ex, double ey, std::int64_t span) {
    Element e;
    e.stX = sx, e.stY = sy, e.enX = ex, e.enY = ey;
    e.segSpan = span;
    return e;
}

Vertex onCircle(double cx, double cy, double r, double deg) {
    return {cx + r * std::cos(deg * M_PI / 180), cy + r * std::sin(deg * M_PI / 180), 0};
}

std::vector<Case> cases() {
    std::vector<Vertex> sixty;
    for (int a = 0; a <= 60; a += 2) sixty.push_back(onCircle(0, 0, 100, a));
    return {
        {"an arc of almost a whole turn round a short straight stretch",
         {onCircle(0, 5, 5, 269.8), {0, 0, 0}, onCircle(0, 5, 5, 270.2)},
         arcElement(0, 5, 5, 270.2, 269.8, 2), 10, true},
        {"an arc bulging far out between two distant vertices", sixty, arcElement(0, 0, 100, 0, 360, 30),
         200 * std::sin(75 * M_PI / 180), true},
        {"a line cutting across a loop",
         {{0, 0, 0}, {50, -0.01, 1000}, {50, 0.01, 0}, {100, 0, 0}},
         lineElement(0, 0, 100, 0, 3), 0.02 * (1 + 1e6) / 4000, false},  // the loop's radius
    };
}

// The polyline of a case with its one element, shaped with the guard at `limit`.
std::unique_ptr<Workspace> shaped(const Case& c, double limit) {
    auto ws = Workspace::create();
    ws->vertexCount = static_cast<std::int64_t>(c.vertices.size());
    for (std::size_t i = 0; i < c.vertices.size(); ++i) ws->vertexList[i] = c.vertices[i];
    ws->bulgeCount = 1;  // the segments as the vertices and their bulges give them
    ws->finalList[0] = c.element;
    ws->finalCount = 1;
    ws->maxDeviation = limit;
    shapeFinalList(*ws);
    return ws;
}

TEST(refit_report, what_the_source_points_miss_is_measured_both_ways_and_fitted_again) {
    const double limit = 0.05;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        auto unguarded = shaped(c, 0);
        ASSERT_EQ(unguarded->polylineOutput.size(), 1u);
        const OutputPiece& element = unguarded->polylineOutput[0];
        EXPECT_LE(stretchDeviation(*unguarded, 0, element.segSpan, element.shape), limit);

        const PolylineReport before = measurePolyline(*unguarded);
        EXPECT_NEAR(before.deviation, c.trueDeviation, 0.002);
        EXPECT_EQ(before.worstOnOutput, c.onOutput);

        auto guarded = shaped(c, limit);
        const PolylineReport after = measurePolyline(*guarded);
        EXPECT_LE(after.deviation, limit);
        EXPECT_EQ(after.guardReplaced, 1);
        ASSERT_EQ(after.refits.size(), 1u);
        EXPECT_EQ(after.refits[0].segSpan, element.segSpan);
        EXPECT_EQ(after.refits[0].was, element.shape.kind);
        EXPECT_EQ(after.refits[0].lines + after.refits[0].arcs, after.entitiesOut());
        EXPECT_LT(after.entitiesOut(), static_cast<int>(c.vertices.size()));
    }
}

}  // namespace
}  // namespace arkivo
