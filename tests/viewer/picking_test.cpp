/*
 * These tests feed clicks through leftClickPick into a ViewerState of segment, circle, arc and
 * point rows. They read back which row turned to colour 3, the highlight, and which arc became
 * selectedRow. Slider changes on the fake window run sliderMoved, which changes the selected arc's
 * radius while its end points stay put; errors from that path land in the fake toolkit's messages.
 * screenAngle is checked on its own, and the last test compares firstHit with firstHitInOrder
 * after refreshView draws into a DrawingList. SetUp leaves row 0 as a point, which is never
 * picked, so a selectedRow of 0 stands for no arc selected.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "fake_toolkit.h"
#include "fake_viewer_window.h"
#include "model/angles.h"
#include "smoothing/geometry.h"
#include "viewer/drawing.h"
#include "viewer/drawing_list.h"
#include "viewer/picking.h"
#include "viewer/window_logic.h"

namespace arkivo {
namespace {

// The conversion uses the model's kPi, so angles written by the tests match those the code under
// test computes.
double degrees(double d) { return d * kPi / 180; }

// A drawing of 1000 by 1000 units in a mapping area of 1100 by 1100 pixels:
// one pixel a unit, (x, y) on the pixel (x + 50, 1050 - y).
struct viewer_picking : ::testing::Test {
    test::FakeToolkit tk;
    ConversionSession session;
    std::unique_ptr<ViewerState> vs = ViewerState::create(session);
    test::FakeViewerWindow win;

    void SetUp() override {
        vs->extentW = vs->extentH = 1000;
        vs->viewW = vs->viewH = 1100;
        vs->rowCount = 1;  // row 0: the point at the origin
        // Routing slider changes to sliderMoved lets setSliderValue behave like the user moving
        // the slider, with the same toolkit and state.
        win.sliderChanged = [this](int v) { sliderMoved(tk, *vs, win, v); };
    }
    // These map drawing units to pixels: x is shifted by 50 and y is flipped about 1050. For
    // example, (500, 500) is pixel (550, 550), and (0, 1000) is (50, 50).
    static double px(double x) { return x + 50; }
    static double py(double y) { return 1050 - y; }

    ViewRow& addRow(double kind, double colour, bool fromBackup = false) {
        ViewRow& r = vs->row(vs->rowCount++);
        r[col::kKind] = kind;
        r[col::kColour] = colour;
        // fromBackup marks a row as part of the source drawing, which the picking tests show is
        // never picked.
        r[col::kFromBackup] = fromBackup ? 1 : 0;
        return r;
    }
    int addSegment(double x1, double y1, double x2, double y2, double colour = kConvertedColour) {
        ViewRow& r = addRow(kSegmentRow, colour);
        r[col::kX1] = x1, r[col::kY1] = y1, r[col::kX2] = x2, r[col::kY2] = y2;
        // Each add helper returns the new row's index, so tests can name the rows they check.
        return vs->rowCount - 1;
    }
    int addCircle(double cx, double cy, double radius, double colour = kConvertedColour) {
        ViewRow& r = addRow(kCircleRow, colour);
        r[col::kCx] = cx, r[col::kCy] = cy, r[col::kRadius] = radius;
        return vs->rowCount - 1;
    }
    // Angles in degrees, held as loading holds them (through 0: start > end).
    int addArc(double cx, double cy, double radius, double startDeg, double endDeg,
               double colour = kConvertedColour, bool fromBackup = false) {
        ViewRow& r = addRow(kArcRow, colour, fromBackup);
        r[col::kCx] = cx, r[col::kCy] = cy, r[col::kRadius] = radius;
        r[col::kStartAngle] = degrees(startDeg);
        r[col::kEndAngle] = degrees(endDeg);
        // The end points are computed from the centre, radius and angles, so the row is
        // self-consistent; the slider tests compare against these ends.
        r[col::kX1] = cx + radius * std::cos(degrees(startDeg));
        r[col::kY1] = cy + radius * std::sin(degrees(startDeg));
        r[col::kX2] = cx + radius * std::cos(degrees(endDeg));
        r[col::kY2] = cy + radius * std::sin(degrees(endDeg));
        return vs->rowCount - 1;
    }
    // A click at `distance` pixels from the centre of (cx, cy), at `deg` as seen on the screen.
    void clickAround(double cx, double cy, double distance, double deg) {
        // Screen y grows downward, so the sine is subtracted to keep deg counter-clockwise as seen
        // on the screen.
        leftClickPick(*vs, win, px(cx) + distance * std::cos(degrees(deg)),
                      py(cy) - distance * std::sin(degrees(deg)));
    }
    // Colour 3 is what a pick writes into the highlighted row; the helper compares exactly because
    // it is a whole number.
    bool highlighted(int i) const { return vs->row(i)[col::kColour] == 3; }
    double radius(int i) const { return vs->row(i)[col::kRadius]; }
};

TEST_F(viewer_picking, a_circle_is_picked_within_10_pixels_of_its_outline) {
    const int circle = addCircle(500, 500, 100);
    const struct {
        double distance;
        bool picked;
    } cases[] = {{105, true}, {95, true}, {100, true}, {112, false}, {88, false}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        clickAround(500, 500, c.distance, 30);
        EXPECT_EQ(highlighted(circle), c.picked);
        EXPECT_EQ(vs->selectedRow, 0);  // only an arc is selected
    }
}

TEST_F(viewer_picking, an_arc_through_angle_0_is_picked_on_both_sides_and_only_on_itself) {
    const int arc = addArc(500, 500, 100, 350, 10);
    const struct {
        double deg;
        bool picked;
    } cases[] = {{5, true}, {-5, true}, {0, true}, {9, true}, {-9, true}, {20, false}, {180, false}, {-20, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deg);
        // A distance of 103 is within the outline tolerance, so only the angle decides: 0 and ±9
        // fall inside the 350 to 10 span, while ±20 and 180 do not.
        clickAround(500, 500, 103, c.deg);
        EXPECT_EQ(highlighted(arc), c.picked);
        EXPECT_EQ(vs->selectedRow, c.picked ? arc : 0);
    }
}

TEST_F(viewer_picking, an_arc_adjusted_below_angle_0_is_still_picked_on_both_sides) {
    const int arc = addArc(500, 500, 100, 300, 30);
    vs->row(arc)[col::kStartAngle] = degrees(-60);  // as the adjuster leaves it
    // -30 and 15 both lie inside -60..30, one on each side of angle 0.
    for (double deg : {-30.0, 15.0}) {
        SCOPED_TRACE(deg);
        clickAround(500, 500, 100, deg);
        EXPECT_TRUE(highlighted(arc));
    }
    clickAround(500, 500, 100, 90);
    EXPECT_FALSE(highlighted(arc));
}

TEST_F(viewer_picking, the_source_drawing_is_never_picked_nor_highlighted) {
    const int red = addArc(500, 500, 100, 0, 90, kBackupColour);
    // A backup row without a colour of its own is drawn blue once re-marked,
    // yet it stays the source's.
    const int uncoloured = addArc(500, 500, 100, 0, 90, kNoColour, true);
    // The kBackupColour arc keeps its colour. The uncoloured backup arc is recoloured
    // kConvertedColour by the pass that marks uncoloured rows, yet neither row is highlighted nor
    // selected.
    clickAround(500, 500, 100, 45);
    EXPECT_EQ(vs->row(red)[col::kColour], kBackupColour);
    EXPECT_EQ(vs->row(uncoloured)[col::kColour], kConvertedColour);
    EXPECT_EQ(vs->selectedRow, 0);

    // The same rows in the converted drawing are picked, the red one aside.
    vs->row(uncoloured)[col::kFromBackup] = 0;
    clickAround(500, 500, 100, 45);
    EXPECT_TRUE(highlighted(uncoloured));
}

TEST_F(viewer_picking, a_segment_is_picked_beside_it_between_its_ends_but_not_on_its_extension) {
    const int flat = addSegment(100, 500, 400, 600);   // slope 1/3 on the screen
    const int steep = addSegment(700, 100, 750, 400);  // steeper than 45 degrees
    // On screen the flat segment rises 100 over 300. From its midpoint (250, 550), offsets of ±9
    // pixels pick it and 12 does not. (450, 616.67) lies on its line past the end at x 400, and a
    // click on the end (100, 500) is refused.
    const struct {
        double x, y;
        int picked;  // 0 for none
    } cases[] = {
        {px(250), py(550) + 9, flat},   {px(250), py(550) - 9, flat},
        {px(250), py(550) + 12, 0},     {px(450), py(616.67), 0},  // beyond the end, on the line
        {px(100), py(500), 0},          // on an end: strictly between only
        {px(725) + 9, py(250), steep},  {px(750), py(400) - 5, 0},
        {px(700) - 1, py(100) + 20, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        leftClickPick(*vs, win, c.x, c.y);
        EXPECT_EQ(highlighted(flat), c.picked == flat);
        EXPECT_EQ(highlighted(steep), c.picked == steep);
    }
}

TEST_F(viewer_picking, a_segment_whose_ends_are_one_pixel_is_never_picked) {
    // Both ends are the same point, so nothing lies strictly between them, and even a click
    // exactly on it picks nothing.
    const int dot = addSegment(300, 300, 300, 300);
    leftClickPick(*vs, win, px(300), py(300));
    EXPECT_FALSE(highlighted(dot));
}

TEST_F(viewer_picking, of_two_items_under_the_mouse_the_lower_row_wins) {
    const int first = addCircle(500, 500, 100);
    const int second = addArc(500, 500, 102, 0, 90);
    // The click at 101 is within 10 pixels of both the radius-100 circle and the radius-102 arc.
    // The circle, at the lower row, wins, and because it is not an arc, selectedRow stays 0.
    clickAround(500, 500, 101, 45);
    EXPECT_TRUE(highlighted(first));
    EXPECT_FALSE(highlighted(second));
    EXPECT_EQ(vs->selectedRow, 0);
}

TEST_F(viewer_picking, a_new_pick_ends_the_highlight_and_blue_joins_every_uncoloured_row) {
    const int circle = addCircle(500, 500, 100);
    const int uncoloured = addSegment(0, 0, 10, 0, kNoColour);
    // Picking the circle also recolours the kNoColour segment to kConvertedColour.
    clickAround(500, 500, 100, 0);
    EXPECT_TRUE(highlighted(circle));
    EXPECT_EQ(vs->row(uncoloured)[col::kColour], kConvertedColour);
    // A click at (900, 900), far from both rows, ends the circle's highlight, and the last op on
    // the paper is drawn in pure blue.
    leftClickPick(*vs, win, px(900), py(900));
    EXPECT_EQ(vs->row(circle)[col::kColour], kConvertedColour);
    EXPECT_EQ(win.paper.ops.back().colour, (Rgb{0, 0, 255}));
}

TEST_F(viewer_picking, screen_angles_run_counter_clockwise_with_y_downward) {
    const struct {
        float dx, dy, angle;
    } cases[] = {
        {1, 0, 0},          {1, -1, static_cast<float>(std::atan(1.0f))},
        {0, -1, static_cast<float>(kHalfPi)},                 {-1, -1, static_cast<float>(kPi - std::atan(1.0f))},
        {-1, 0, static_cast<float>(kPi)},                     {-1, 1, static_cast<float>(kPi + std::atan(1.0f))},
        {0, 1, static_cast<float>(kThreeHalfPi)},             {1, 1, static_cast<float>(kTwoPi - std::atan(1.0f))},
        {0, 0, 0},
    };
    // Screen y points down, so dy of -1 is straight up at π/2, dy of 1 is 3π/2, and the zero
    // vector yields 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        // The comparison is exact in float, so the expected diagonals use the float overload of
        // std::atan.
        EXPECT_EQ(screenAngle(10, 20, 10 + c.dx, 20 + c.dy), c.angle);
    }
}

// Distance of the centre from both ends, and on which side of the chord it lies.
struct ArcShape {
    double toStart, toEnd, side;
};
// side is the cross product of the chord from (x1, y1) to (x2, y2) with the vector from (x1, y1)
// to the centre. Its sign says which side of the chord the centre is on, so a positive product of
// two sides means the same side.
ArcShape shape(const ViewRow& r) {
    const double x1 = r[col::kX1], y1 = r[col::kY1], x2 = r[col::kX2], y2 = r[col::kY2];
    const double cx = r[col::kCx], cy = r[col::kCy];
    return {pointDistance(cx, cy, x1, y1), pointDistance(cx, cy, x2, y2),
            (x2 - x1) * (cy - y1) - (y2 - y1) * (cx - x1)};
}

TEST_F(viewer_picking, the_slider_changes_the_picked_arc_through_the_same_end_points) {
    const int arc = addArc(500, 500, 10, 0, 90);
    const ViewRow before = vs->row(arc);
    // Clicking the radius-10 arc at 45 degrees on its outline selects it, which the slider steps
    // below require.
    clickAround(500, 500, 10, 45);
    ASSERT_EQ(vs->selectedRow, arc);

    const struct {
        int value;
        double radius;
    } steps[] = {{10, 11}, {-10, 9}, {0, 9}, {3, 10.3}, {-2, 9.8}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.value);
        win.setSliderValue(s.value);
        const ViewRow& r = vs->row(arc);
        EXPECT_DOUBLE_EQ(radius(arc), s.radius);
        // The end point columns must stay bit-for-bit equal; only the centre, radius and angles
        // follow the slider.
        for (int c = col::kX1; c <= col::kY2; ++c) EXPECT_EQ(r[c], before[c]);
        const ArcShape now = shape(r);
        // The two-point circle works partly in single precision.
        EXPECT_NEAR(now.toStart, s.radius, 1e-5);
        EXPECT_NEAR(now.toEnd, s.radius, 1e-5);
        EXPECT_GT(now.side * shape(before).side, 0) << "centre crossed the chord";
        EXPECT_EQ(r[col::kLength], before[col::kLength]);
        EXPECT_TRUE(highlighted(arc));
    }
    // The drawn arc still starts and ends on the same end points.
    const ViewRow& r = vs->row(arc);
    // The start angle is checked through x1 and the end angle through y2, so both angles are shown
    // to land back on the fixed end points.
    EXPECT_NEAR(r[col::kCx] + radius(arc) * std::cos(r[col::kStartAngle]), before[col::kX1], 1e-5);
    EXPECT_NEAR(r[col::kCy] + radius(arc) * std::sin(r[col::kEndAngle]), before[col::kY2], 1e-5);
}

TEST_F(viewer_picking, a_radius_below_half_the_chord_gives_the_half_circle_over_the_chord) {
    const int arc = addArc(500, 500, 10, 0, 170);  // half chord 9.96
    const ViewRow before = vs->row(arc);
    clickAround(500, 500, 10, 80);
    // -10 asks for a radius of 9, below the half chord of 9.96. The arc becomes the half circle
    // over the chord: centre at the chord's middle, radius equal to the half chord, and a span of
    // exactly π.
    win.setSliderValue(-10);

    const ViewRow& r = vs->row(arc);
    const double half = pointDistance(before[col::kX1], before[col::kY1], before[col::kX2], before[col::kY2]) / 2;
    EXPECT_EQ(radius(arc), half);
    EXPECT_NEAR(r[col::kCx], (before[col::kX1] + before[col::kX2]) / 2, 1e-9);
    EXPECT_NEAR(r[col::kCy], (before[col::kY1] + before[col::kY2]) / 2, 1e-9);
    EXPECT_NEAR(r[col::kEndAngle] - r[col::kStartAngle], kPi, 1e-9);
}

// An arc shrunk to a point: every angle the adjuster asks from its centre
// to its ends is between equal points, and each reaches the window as its
// own message.
TEST_F(viewer_picking, an_angle_between_equal_points_reaches_the_window_as_a_calculation_error) {
    // With radius 0, both end points coincide with the centre, so every angle the adjuster takes
    // from the centre to an end is between equal points.
    const int arc = addArc(500, 500, 0, 0, 90);
    // A click 5 pixels from the centre is within 10 pixels of a zero-radius outline, so the arc is
    // selected.
    clickAround(500, 500, 5, 45);
    ASSERT_EQ(vs->selectedRow, arc);
    ASSERT_TRUE(tk.messages.empty());
    win.setSliderValue(3);
    // Two messages arrive, one for the start angle and one for the end, and they come from a
    // single slider change.
    ASSERT_EQ(tk.messages.size(), 2u);  // the start and the end
    for (const auto& m : tk.messages) {
        EXPECT_EQ(m.text, "角度を計算する点が同一です。");
        EXPECT_EQ(m.title, "演算エラー");
    }
    EXPECT_EQ(session.primitives.samePointAngles, 0);
}

TEST_F(viewer_picking, without_an_arc_picked_the_slider_changes_nothing) {
    const int arc = addArc(500, 500, 10, 0, 90);
    const int circle = addCircle(200, 200, 10);
    const ViewRow arcBefore = vs->row(arc), circleBefore = vs->row(circle);

    clickAround(200, 200, 10, 0);  // the circle
    win.setSliderValue(5);
    clickAround(800, 800, 0, 0);  // nothing
    win.setSliderValue(-7);
    EXPECT_EQ(vs->selectedRow, 0);
    // The circle is not an arc, and the empty click selects nothing, so neither slider change may
    // move any coordinate column of either row.
    for (int c = col::kX1; c <= col::kRadius; ++c) {
        EXPECT_EQ(vs->row(arc)[c], arcBefore[c]);
        EXPECT_EQ(vs->row(circle)[c], circleBefore[c]);
    }
}

TEST_F(viewer_picking, a_new_pick_puts_the_slider_back_to_0_and_keeps_the_arc_adjusted) {
    const int arc = addArc(500, 500, 10, 0, 90);
    const int other = addArc(200, 200, 20, 0, 90);
    clickAround(500, 500, 10, 45);
    win.setSliderValue(10);
    // Picking another arc resets the slider to 0, without undoing the 11 the first arc was given.
    clickAround(200, 200, 20, 45);
    EXPECT_EQ(win.slider, 0);
    EXPECT_DOUBLE_EQ(radius(arc), 11);
    EXPECT_EQ(vs->selectedRow, other);
    // The new selection then scales its own radius of 20 to 21, while the first arc stays at 11.
    win.setSliderValue(5);
    EXPECT_DOUBLE_EQ(radius(other), 21);
    EXPECT_DOUBLE_EQ(radius(arc), 11);
}

TEST_F(viewer_picking, an_arc_beyond_row_65535_is_the_one_the_slider_changes) {
    const std::int64_t elsewhere = addArc(200, 200, 10, 0, 90);
    const ViewRow before = vs->row(elsewhere);
    // Points up to row 65536, which a pick passes over; the arc after them.
    vs->viewTable.resize(70000);
    vs->screenTable.resize(70000);
    vs->rowCount = 65537;
    const std::int64_t far = addArc(500, 500, 10, 0, 90);
    // far lands at 65537, past 65535; the slider must then change this row and not the arc at row
    // 1.
    ASSERT_EQ(far, 65537);

    clickAround(500, 500, 10, 45);
    EXPECT_EQ(vs->selectedRow, far);
    win.setSliderValue(10);
    EXPECT_DOUBLE_EQ(radius(far), 11);
    EXPECT_EQ(vs->row(elsewhere), before);
}

// Rows heaped over one another, some never pickable, some far off the
// canvas or not numbers at all: the index finds the row the search in table
// order finds, at every pixel, also after rows and their positions changed
// without a new drawing.
TEST_F(viewer_picking, the_index_finds_the_first_hit_in_table_order) {
    // A window whose canvas is a DrawingList, so refreshView draws into a list the test can clear
    // before each redraw.
    struct ListWindow : test::FakeViewerWindow {
        DrawingList list;
        Canvas& canvas() override { return list; }
    } listWin;
    // A fixed-seed linear congruential generator makes the layout the same on every run; next
    // scales the top 24 bits of the state into [lo, hi).
    std::uint32_t seed = 7;
    const auto next = [&](double lo, double hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * (seed >> 8) / double(1u << 24);
    };
    // 300 rows are crowded into the 400..600 square, cycling through five kinds: segments,
    // near-vertical segments, arcs, circles, and arcs in the backup colour.
    for (int k = 0; k < 300; ++k) {
        const double x = next(400, 600), y = next(400, 600);
        switch (k % 5) {
            case 0: addSegment(x, y, x + next(-60, 60), y + next(-60, 60)); break;
            case 1: addSegment(x, y, x + next(-2, 2), y + next(-80, 80)); break;
            case 2: addArc(x, y, next(1, 40), next(0, 360), next(0, 360)); break;
            case 3: addCircle(x, y, next(0, 30)); break;
            default: addArc(x, y, next(5, 30), next(0, 360), next(0, 360), kBackupColour); break;
        }
    }
    const double inf = std::numeric_limits<double>::infinity();
    // Awkward rows follow: a segment far wider than the canvas, a circle enclosing the area, a
    // huge circle whose outline grazes it, NaN and infinite ends, a point row, and a circle
    // flagged -1.
    addSegment(-1e12, 500, 1e12, 503);
    addCircle(500, 500, 5000);
    addCircle(500, -3e7, 3e7 + 510);
    addSegment(std::nan(""), 500, 600, 500);
    addSegment(inf, 500, 600, 510);
    addRow(kPointRow, kConvertedColour);
    vs->row(addCircle(520, 520, 15))[col::kFlag] = -1;
    // agree samples every 3.5 pixels over 380..680 on both axes and requires firstHit to match
    // firstHitInOrder at each sample; ASSERT stops at the first mismatch.
    const auto agree = [&](const char* when) {
        SCOPED_TRACE(when);
        for (double y = 380; y <= 680; y += 3.5)
            for (double x = 380; x <= 680; x += 3.5) {
                const std::int64_t expected = firstHitInOrder(*vs, x, y);
                ASSERT_EQ(firstHit(*vs, x, y), expected) << x << ", " << y;
            }
    };
    listWin.list.clear();
    refreshView(*vs, listWin);
    agree("as drawn");

    // These edits are made without redrawing: one row recoloured to the backup colour, one flagged
    // -1, two rows' screen coordinates moved, and one set to the highlight colour 3.
    vs->row(3)[col::kColour] = kBackupColour;
    vs->row(10)[col::kFlag] = -1;
    vs->screen(11)[scr::kCx] += 40;
    vs->screen(12)[scr::kX1] -= 30;
    vs->row(200)[col::kColour] = 3;
    agree("rows changed since");

    listWin.list.clear();
    refreshView(*vs, listWin);
    agree("drawn again");

    // A 2000-pixel mapping area moves every screen position, so the check must hold again after a
    // fresh draw.
    vs->viewW = vs->viewH = 2000;
    listWin.list.clear();
    refreshView(*vs, listWin);
    agree("another mapping");
}

}  // namespace
}  // namespace arkivo
