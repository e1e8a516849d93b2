/*
 * Runs whole DXF texts through scanDrawing with convertPolyline and checks the rows it writes to
 * outLines. Cell 0 of a row holds the entity name. Cells 8 and 10 hold a line's first point or a
 * circle's centre; cells 12 and 14 hold a line's end point, and cell 12 holds a circle's radius.
 * The helpers build an ENTITIES section of POLYLINE entities with CR LF line ends. They write a
 * group 42 only for a non-zero bulge, unless lastBulge asks for one on the final vertex. In every
 * test the count scanDrawing returns equals the number of POLYLINE entities in the text.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "dxf/entity_reader.h"
#include "dxf/line_reader.h"
#include "model/number_text.h"
#include "model/workspace.h"
#include "smoothing/convert_polyline.h"

namespace arkivo {
namespace {

struct Point {
    double x, y, bulge;
};

// Writes v as the shortest text that reads back to the same double, so coordinates arrive
// unchanged.
std::string number(double v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

void put(std::string& out, std::initializer_list<std::string> lines) {
    for (const std::string& line : lines) out += line + "\r\n";
}

// A POLYLINE entity; `lastBulge` writes a group 42 for the last vertex even
// when its bulge is 0.
std::string polylineText(const std::vector<Point>& points, int flags, bool lastBulge = false) {
    std::string out;
    // Group 66 = 1 announces that VERTEX entities follow, and group 70 carries the polyline flags.
    put(out, {"  0", "POLYLINE", "  8", "0", " 66", "1", " 70", std::to_string(flags)});
    for (std::size_t k = 0; k < points.size(); ++k) {
        const Point& p = points[k];
        put(out, {"  0", "VERTEX", "  8", "0", " 10", number(p.x), " 20", number(p.y)});
        if (p.bulge != 0 || (lastBulge && k + 1 == points.size())) put(out, {" 42", number(p.bulge)});
    }
    put(out, {"  0", "SEQEND"});
    return out;
}

std::string drawing(const std::string& entities) {
    std::string out;
    put(out, {"  0", "SECTION", "  2", "ENTITIES"});
    out += entities;
    put(out, {"  0", "ENDSEC", "  0", "EOF"});
    return out;
}

// Places count points evenly from angle 0 round the circle, without repeating the first, all with
// bulge 0.
std::vector<Point> circlePoints(int count, double cx, double cy, double r) {
    std::vector<Point> out;
    for (int k = 0; k < count; ++k) {
        const double a = 2 * 3.141592653589793 * k / count;
        out.push_back({cx + r * std::cos(a), cy + r * std::sin(a), 0});
    }
    return out;
}

struct ConvertPolyline : ::testing::Test {
    std::unique_ptr<Workspace> ws = Workspace::create();

    int scan(const std::string& text) {
        // Clears the output and the equal-point report so an earlier scan in the same test cannot
        // show through.
        ws->outLines.clear();
        ws->primitives.coincidentPoints = false;
        LineReader in(text);
        return scanDrawing(*ws, in, convertPolyline);
    }
    std::vector<std::string> rowNames() const {
        std::vector<std::string> names;
        for (std::int64_t r = 0; r < ws->outLines.size(); ++r) names.emplace_back(row(r)[0]);
        return names;
    }
    std::vector<std::string_view> row(std::int64_t r) const { return ws->outLines.cells(r); }
};

TEST_F(ConvertPolyline, only_a_group_42_on_the_last_vertex_chooses_the_bulge_path) {
    const std::vector<Point> curve = {{10, 0, 0},
                                      {7.0710678118654755, 7.0710678118654755, 0},
                                      {0, 10, 0},
                                      {-7.0710678118654755, 7.0710678118654755, 0}};
    const std::vector<Point> bulged = {{1, 1, 1}, {3, 1, 0}, {5, 1, 0}};
    struct Case {
        const char* name;
        std::vector<Point> points;
        bool lastBulge;
        std::vector<std::string> rows;
    };
    // Bulges are used only when the last vertex has a group 42, even one of 0. With that group,
    // the four points on the radius-10 circle stay three LINEs. Without it they are fitted into
    // one ARC, and the bulge 1 on the first of three collinear points is ignored, giving two
    // LINEs.
    const Case cases[] = {
        {"curve without bulges is fitted", curve, false, {"ARC"}},
        {"a zero group 42 at the end keeps the segments straight", curve, true, {"LINE", "LINE", "LINE"}},
        {"inner bulges without one at the end are not used", bulged, false, {"LINE", "LINE"}},
        {"a group 42 at the end uses every bulge", bulged, true, {"ARC", "LINE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scan(drawing(polylineText(c.points, 0, c.lastBulge))), 1);
        EXPECT_EQ(rowNames(), c.rows);
    }
}

TEST_F(ConvertPolyline, a_circle_sampled_at_72_vertices_comes_out_as_that_circle) {
    struct Case {
        const char* name;
        int flags;
        bool repeatFirst;
    };
    for (const Case& c : {Case{"closed", 1, false}, Case{"ring repeating its first vertex", 0, true}}) {
        SCOPED_TRACE(c.name);
        // Seventy-two points on the radius-50 circle about (100, 100) must give one CIRCLE. The
        // ring is closed either by flag 1 or by repeating the first point with flag 0. Its centre
        // and radius print as 100.000000 and 50.000000.
        auto points = circlePoints(72, 100, 100, 50);
        if (c.repeatFirst) points.push_back(points.front());
        scan(drawing(polylineText(points, c.flags)));
        ASSERT_EQ(rowNames(), std::vector<std::string>{"CIRCLE"});
        EXPECT_EQ(row(0)[8], "100.000000");
        EXPECT_EQ(row(0)[10], "100.000000");
        EXPECT_EQ(row(0)[12], "50.000000");
        EXPECT_FALSE(ws->primitives.coincidentPoints);
        EXPECT_EQ(ws->primitives.samePointAngles, 0);
    }
}

TEST_F(ConvertPolyline, every_polyline_of_a_drawing_is_converted_between_carried_entities) {
    std::string entities;
    put(entities, {"  0", "LINE", "  8", "0", " 10", "1", " 20", "2", " 11", "3", " 21", "4"});
    entities += polylineText(circlePoints(72, 100, 100, 50), 1);
    entities += polylineText({{1, 0, 0}, {5, 0, 0}, {10, 0, 0}}, 0);
    put(entities, {"  0", "CIRCLE", "  8", "0", " 10", "7", " 20", "8", " 40", "9"});
    // The LINE and CIRCLE entities pass through around the two polylines. The sampled circle
    // becomes a CIRCLE, and the three collinear points stay two LINEs, 1→5 and 5→10. The vertex
    // table is empty again afterwards.
    EXPECT_EQ(scan(drawing(entities)), 2);
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"LINE", "CIRCLE", "LINE", "LINE", "CIRCLE"}));
    EXPECT_EQ(row(2)[8], "1.000000");
    EXPECT_EQ(row(2)[12], "5.000000");
    EXPECT_EQ(row(3)[8], "5.000000");
    EXPECT_EQ(row(3)[12], "10.000000");
    EXPECT_EQ(ws->vertexCount, 0);
}

// What one polyline leaves in the tables never reaches the next: each comes
// out as it does from a fresh workspace.
TEST_F(ConvertPolyline, a_polyline_converts_alike_after_any_other) {
    std::vector<Point> wave;
    for (int k = 0; k < 400; ++k) wave.push_back({0.5 * k, 20 * std::sin(0.05 * k), 0});
    std::vector<Point> bulged = circlePoints(90, 0, 0, 30);
    for (Point& p : bulged) p.bulge = 0.05;
    const std::string before[] = {polylineText(circlePoints(200, 50, 50, 40), 1), polylineText(wave, 0),
                                  polylineText(bulged, 1, true)};
    const std::string after[] = {polylineText({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, 0),
                                 polylineText(circlePoints(12, 5, 5, 3), 0),
                                 polylineText({{0, 0, 0.4}, {4, 0, 0}, {4, 3, 0.2}}, 1, true)};
    // Each second polyline is first converted alone. Then, for each earlier polyline, a new
    // workspace converts both, and the tail of the combined output must equal the lone result byte
    // for byte.
    for (const std::string& second : after) {
        scan(drawing(second));
        const std::string alone(ws->outLines.text());
        for (const std::string& first : before) {
            ws = Workspace::create();
            scan(drawing(first + second));
            const std::string_view both = ws->outLines.text();
            ASSERT_GE(both.size(), alone.size());
            EXPECT_EQ(both.substr(both.size() - alone.size()), alone);
        }
        // Gives the next lone conversion a fresh workspace too.
        ws = Workspace::create();
    }
}

// 2990 segments along a gentle curve, then 10 straight ones: the straight
// tail must reach the output, one LINE per segment, in order.
TEST_F(ConvertPolyline, a_3000_vertex_polyline_ending_in_straight_segments_finishes) {
    struct Case {
        const char* name;
        bool bulgePath;
    };
    for (const Case& c : {Case{"bulge path", true}, Case{"straight path", false}}) {
        SCOPED_TRACE(c.name);
        std::vector<Point> points;
        const double r = 2000;
        for (int k = 0; k < 2991; ++k) {
            const double a = 0.0005 * k;  // 1 unit of arc per segment
            // On the bulge path each vertex gets tan(θ/4) for its 0.0005-rad step, so the bulges
            // describe the same circle the points lie on.
            points.push_back({10 + r * std::sin(a), 10 + r - r * std::cos(a),
                              c.bulgePath ? std::tan(0.0005 / 4) : 0});
        }
        const Point corner = points.back();
        // The corner starts the straight tail, so its bulge is 0. Nine more vertices follow, 5
        // units apart straight up, for 3000 in all.
        points.back().bulge = 0;
        for (int k = 1; k <= 9; ++k) points.push_back({corner.x, corner.y + 5.0 * k, 0});
        ASSERT_EQ(points.size(), 3000u);
        EXPECT_EQ(scan(drawing(polylineText(points, 0, c.bulgePath))), 1);
        ASSERT_GT(ws->outLines.size(), 9);
        // The last eight rows must be the tail segments after the first one. Row k runs at x =
        // corner.x from corner.y + 5(k+1) to corner.y + 5(k+2).
        for (int k = 0; k < 8; ++k) {
            SCOPED_TRACE(k);
            const auto line = row(ws->outLines.size() - 8 + k);
            EXPECT_EQ(line[0], "LINE");
            EXPECT_EQ(line[8], formatCoord(corner.x));
            EXPECT_EQ(line[10], formatCoord(corner.y + 5.0 * (k + 1)));
            EXPECT_EQ(line[14], formatCoord(corner.y + 5.0 * (k + 2)));
        }
    }
}

}  // namespace
}  // namespace arkivo
