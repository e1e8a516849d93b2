/*
 * These tests drive the viewer's navigation functions against a shared ViewerState and a
 * FakeNavigationWindow that reads that state by reference. They then read back the canvas
 * placement, the scroll bar values, the four rubber-band lines and the fake paper's clear, pass
 * and op counts. SetUp gives the drawing a 400 by 300 extent with one segment ending at its far
 * corner, and fits the canvas to an 800 by 600 viewport, so every test starts from Place{0, 0,
 * 800, 600}. The drag helper arms rectangle zoom first, so each call runs one complete press, move
 * and release gesture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fake_navigation_window.h"
#include "viewer/drawing.h"
#include "viewer/navigation.h"

namespace arkivo {
namespace {

using test::BandLine;

struct viewer_navigation : ::testing::Test {
    void SetUp() override {
        // The extent is set before the row is added and before fitted(), so the fake window fits a
        // 400 by 300 drawing into 800 by 600.
        vs->extentW = 400;
        vs->extentH = 300;
        ViewRow& line = addRow(kSegmentRow, 5);
        line[col::kX2] = 400, line[col::kY2] = 300;
        win.fitted(800, 600);
    }
    ViewRow& addRow(double kind, double colour) {
        // Rows are appended at rowCount and the count is bumped, so indices follow insertion order
        // after the segment SetUp puts at row 0.
        ViewRow& r = vs->row(vs->rowCount++);
        r[col::kKind] = kind;
        r[col::kColour] = colour;
        return r;
    }
    // A left-button drag with the rectangle zoom armed.
    PickRequest drag(int x1, int y1, int x2, int y2) {
        // Arming before every drag makes each call a fresh gesture, even when an earlier drag left
        // the zoom disarmed; the PickRequest returned is the one the release produced.
        armRectangleZoom(*vs, win);
        canvasPressed(*vs, win, true, x1, y1);
        canvasMoved(*vs, win, x2, y2);
        return canvasReleased(*vs, win, x2, y2);
    }
    struct Place {
        int left, top, width, height;
        // Comparing the four fields as one value lets a single EXPECT_EQ check both position and
        // size, and operator<< makes failures and SCOPED_TRACE readable.
        friend bool operator==(const Place&, const Place&) = default;
        friend std::ostream& operator<<(std::ostream& o, const Place& c) {
            return o << c.width << "x" << c.height << " at " << c.left << "," << c.top;
        }
    };
    // left and top are the canvas's offset inside the viewport, and they turn negative once the
    // canvas is larger than the viewport and scrolled.
    Place canvas() const { return {win.left, win.top, win.width, win.height}; }

    // Members initialise in declaration order: vs needs session to exist first, and win needs *vs,
    // so this order must be kept.
    ConversionSession session;
    std::unique_ptr<ViewerState> vs = ViewerState::create(session);
    test::FakeNavigationWindow win{*vs};
};

TEST_F(viewer_navigation, zoom_steps_in_and_out_keep_the_middle_of_the_viewport_in_the_middle) {
    // Canvas sizes in eighths of the viewport after each press: 1.5, 2.25,
    // 3.375 and 4.5 times in; then 3.6 times (n = 4) out.
    const struct Step {
        void (*press)(ViewerState&, NavigationWindow&);
        Place after;
    } steps[] = {
        {zoomIn, {-200, -150, 1200, 900}},    {zoomIn, {-500, -375, 1800, 1350}},
        {zoomIn, {-950, -712, 2700, 2025}},   {zoomIn, {-1400, -1049, 3600, 2700}},
        {zoomOut, {-1040, -779, 2880, 2160}},
    };
    // Each expected Place keeps the viewport middle (400, 300) on the same canvas point. For
    // example, after the first press, the 1200 by 900 canvas at -200, -150 puts its own middle
    // (600, 450) at 600 - 200 = 400 and 450 - 150 = 300.
    for (const Step& s : steps) {
        s.press(*vs, win);
        SCOPED_TRACE(::testing::Message() << s.after);
        EXPECT_EQ(canvas(), s.after);
        EXPECT_EQ(vs->viewW, s.after.width);
        EXPECT_EQ(vs->viewH, s.after.height);
        // The scroll position is the negated canvas offset, the range is the width beyond the
        // viewport, and the large step is a twentieth of that range. For 1200 wide: max 400, large
        // step 20.
        EXPECT_EQ(win.posH, -s.after.left);
        EXPECT_EQ(win.posV, -s.after.top);
        EXPECT_EQ(win.maxH, s.after.width - 800);
        EXPECT_EQ(win.largeH, (s.after.width - 800) / 20);
    }
    EXPECT_EQ(vs->zoomFactor, 2);
    // Redrawn into the new mapping area.
    EXPECT_EQ(win.paper.ops.size(), 1u);
    // The expected quotient is narrowed to float before comparing, so the exact equality matches
    // the precision viewScale is held in.
    EXPECT_EQ(vs->viewScale, static_cast<float>(2880 / 440.0));
}

TEST_F(viewer_navigation, zooming_out_from_3_375_gives_2_25_and_from_2_25_fits) {
    for (int i = 0; i < 3; ++i) zoomIn(*vs, win);
    zoomOut(*vs, win);
    // Zooming out from 3.375 times gives 2.25 times, so the 2700 by 2025 canvas becomes 1800 by
    // 1350.
    EXPECT_EQ(win.width, 1800);
    EXPECT_EQ(win.height, 1350);
    // The zoom is armed by hand to show that the zoom out that returns to the fitted view also
    // disarms a pending rectangle zoom.
    vs->frameZoomArmed = 1;
    zoomOut(*vs, win);
    EXPECT_EQ(canvas(), (Place{0, 0, 800, 600}));
    EXPECT_EQ(vs->viewW, 800);
    EXPECT_EQ(win.maxH, 0);
    EXPECT_EQ(win.posV, 0);
    EXPECT_EQ(vs->zoomFactor, 1);
    EXPECT_EQ(vs->frameZoomArmed, 0);
}

TEST_F(viewer_navigation, refused_steps_change_nothing) {
    struct Case {
        const char* what;
        void (*press)(ViewerState&, NavigationWindow&);
        int height;  // canvas height; the width follows the viewport's proportions
        std::int16_t centre;
    };
    const Case cases[] = {
        {"zoom out when fitted", zoomOut, 600, 0},
        {"zoom in at a magnification of 16", zoomIn, 16 * 600 - 300, 300},
        {"zoom in at 20", zoomIn, 20 * 600, 300},
        {"shrink without margins", shrinkMargin, 600, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The width is 4/3 of the height, matching the 800 by 600 viewport. For example, 16 × 600
        // - 300 = 9300 high makes 12400 wide.
        win.width = c.height * 4 / 3;
        win.height = c.height;
        win.left = win.top = 0;
        vs->zoomCentreX = vs->zoomCentreY = c.centre;
        vs->zoomFactor = 2;
        // Snapshots of row 0, the extent and the zoom state let any partial change by a refused
        // step show up in the checks below.
        const ViewRow row = vs->row(0);
        const float extent = vs->extentW;
        c.press(*vs, win);
        EXPECT_EQ(win.height, c.height);
        EXPECT_EQ(win.left, 0);
        EXPECT_EQ(vs->zoomFactor, 2);
        EXPECT_EQ(vs->row(0), row);
        EXPECT_EQ(vs->extentW, extent);
    }
    // One step below: a magnification of 15.4 rounds to 15 and is taken.
    win.height = 9240, win.width = 12320;
    vs->zoomCentreX = vs->zoomCentreY = 300;
    zoomIn(*vs, win);
    EXPECT_EQ(win.height, 9856);
}

TEST_F(viewer_navigation, a_zoom_beyond_32767_pixels_or_refused_by_the_canvas_is_abandoned_whole) {
    // Wider than tall: the height would fit, the width not.
    win.fitted(1000, 600);
    drag(480, 290, 505, 300);  // 25 x 10: factor 40, 24000 x 40000 pixels
    EXPECT_EQ(canvas(), (Place{0, 0, 1000, 600}));
    EXPECT_EQ(vs->viewW, 1000);
    EXPECT_EQ(vs->viewH, 600);
    EXPECT_EQ(vs->zoomFactor, 1);
    EXPECT_EQ(vs->frameZoomArmed, 0);
    EXPECT_FALSE(win.bandVisible);
    EXPECT_EQ(win.paper.ops.size(), 1u);  // drawn afresh as it was

    // With largestCanvas at 1000, the fake canvas refuses any growth, so the zoom in is dropped
    // and the fitted placement stays.
    win.largestCanvas = 1000;
    zoomIn(*vs, win);
    EXPECT_EQ(canvas(), (Place{0, 0, 1000, 600}));
    EXPECT_EQ(vs->viewW, 1000);

    // The canvas may take it now: a quarter rectangle zooms by 4 as if the
    // failures had not been.
    win.largestCanvas = 32767;
    // 250 by 150 is a quarter of 1000 by 600 in each direction, so the factor is 4 and the width
    // 1000 × 4 = 4000; the earlier failures left nothing behind.
    drag(375, 225, 625, 375);
    EXPECT_EQ(vs->zoomFactor, 4);
    EXPECT_EQ(win.width, 4000);
}

TEST_F(viewer_navigation, a_rectangle_zooms_its_centre_into_the_middle_of_the_viewport) {
    struct Case {
        int x1, y1, x2, y2;
        std::int16_t factor;
        Place after;
    };
    // Worked cases. A 200 by 150 rectangle centred on (400, 300) gives factor 4, a 3200 by 2400
    // canvas and left -(400 × 4 - 400) = -1200. The corner rectangle's centre (710, 530) × 4 -
    // (400, 300) = (2440, 1820) is held to the largest offsets 3200 - 800 = 2400 and 2400 - 600 =
    // 1800. The 20 by 200 rectangle gives 600 / 200 = 3.
    const Case cases[] = {
        // A quarter of the viewport in its middle, dragged either way.
        {300, 225, 500, 375, 4, {-1200, -900, 3200, 2400}},
        {500, 375, 300, 225, 4, {-1200, -900, 3200, 2400}},
        // In the bottom right corner: kept within the canvas.
        {620, 460, 800, 600, 4, {-2400, -1800, 3200, 2400}},
        // Taller than the viewport's proportions: the height decides.
        {390, 200, 410, 400, 3, {-800, -600, 2400, 1800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
        // fitView before each drag makes every case zoom from the fitted 800 by 600 canvas, not
        // from the previous case's result.
        fitView(*vs, win);
        const auto pick = drag(c.x1, c.y1, c.x2, c.y2);
        EXPECT_FALSE(pick.wanted);
        EXPECT_EQ(vs->zoomFactor, c.factor);
        EXPECT_EQ(canvas(), c.after);
        EXPECT_EQ(vs->viewW, c.after.width);
        EXPECT_EQ(win.posH, -c.after.left);
        EXPECT_EQ(vs->startX, 0);
        EXPECT_EQ(vs->frameZoomArmed, 0);
        EXPECT_FALSE(win.bandVisible);
        // The last band line is emptied as well as hidden, so no stale line is left once the zoom
        // is taken.
        EXPECT_EQ(win.band[3], BandLine{});
    }
}

TEST_F(viewer_navigation, a_rectangle_as_large_as_the_view_zooms_nothing) {
    zoomIn(*vs, win);
    const Place zoomed = canvas();
    // After one zoom in, the visible part is 200..1000 by 150..750. This rectangle spans almost
    // all of it, and the checks show zoomFactor 1 with the canvas left where it was.
    drag(201, 151, 999, 749);
    EXPECT_EQ(vs->zoomFactor, 1);
    EXPECT_EQ(canvas(), zoomed);
    EXPECT_EQ(vs->zoomCentreX, 0);
    EXPECT_EQ(vs->frameZoomArmed, 0);
    EXPECT_FALSE(win.bandVisible);
}

TEST_F(viewer_navigation, a_drag_from_column_0_or_row_0_is_no_drag) {
    // A press on x 0 or y 0 starts no rectangle. The release is neither a zoom nor a pick, and the
    // zoom stays armed for a real drag.
    for (const auto& start : {std::pair{0, 100}, std::pair{100, 0}}) {
        const auto pick = drag(start.first, start.second, 400, 300);
        EXPECT_FALSE(pick.wanted);
        EXPECT_FALSE(win.bandVisible);
        EXPECT_EQ(canvas(), (Place{0, 0, 800, 600}));
        EXPECT_EQ(vs->frameZoomArmed, 1);  // still waiting for a drag
    }
}

TEST_F(viewer_navigation, a_rectangle_without_width_or_height_is_a_click_where_it_started) {
    // These ends give zero width, zero height, or both, when measured from the press at (100,
    // 100).
    const struct { int x2, y2; } ends[] = {{100, 300}, {400, 100}, {100, 100}};
    for (const auto& e : ends) {
        SCOPED_TRACE(::testing::Message() << e.x2 << "," << e.y2);
        const auto pick = drag(100, 100, e.x2, e.y2);
        EXPECT_TRUE(pick.wanted);
        // The pick is reported at the press point, not the release point, and the zoom is disarmed
        // without changing the canvas.
        EXPECT_EQ(pick.x, 100);
        EXPECT_EQ(pick.y, 100);
        EXPECT_EQ(vs->zoomFactor, 1);
        EXPECT_EQ(canvas(), (Place{0, 0, 800, 600}));
        EXPECT_EQ(vs->frameZoomArmed, 0);
        EXPECT_EQ(vs->startX, 0);
        EXPECT_FALSE(win.bandVisible);
    }
}

TEST_F(viewer_navigation, the_rectangle_follows_the_mouse_one_move_behind_without_redrawing) {
    zoomIn(*vs, win);  // visible part: 200..1000 x 150..750
    armRectangleZoom(*vs, win);
    // The counters are taken after arming, so the last two checks prove that tracking the band
    // neither cleared nor redrew the paper.
    const int clears = win.paper.clears, passes = win.paper.passes;
    canvasPressed(*vs, win, true, 300, 200);
    canvasMoved(*vs, win, 400, 260);
    EXPECT_TRUE(win.bandVisible);
    EXPECT_EQ(win.band[0], BandLine{});  // nothing to show yet
    canvasMoved(*vs, win, 450, 280);
    // The second move draws the rectangle of the first: corners (300, 200) and (400, 260), as top,
    // bottom, left and right lines.
    EXPECT_EQ(win.band[0], (BandLine{300, 200, 400, 200}));
    EXPECT_EQ(win.band[1], (BandLine{300, 260, 400, 260}));
    EXPECT_EQ(win.band[2], (BandLine{300, 200, 300, 260}));
    EXPECT_EQ(win.band[3], (BandLine{400, 200, 400, 260}));

    canvasMoved(*vs, win, 1001, 300);  // right of the visible part: ignored
    canvasMoved(*vs, win, 500, 900);   // below it: taken at the bottom edge
    EXPECT_EQ(win.band[3], (BandLine{400, 200, 400, 260}));
    canvasMoved(*vs, win, 500, 500);
    // One move behind: the band now shows the move to (500, 900), with its y held at the visible
    // bottom edge, 750.
    EXPECT_EQ(win.band[1], (BandLine{300, 750, 500, 750}));
    EXPECT_EQ(win.paper.clears, clears);
    EXPECT_EQ(win.paper.passes, passes);
}

TEST_F(viewer_navigation, margin_steps_shift_the_coordinates_and_a_fit_takes_them_away) {
    ViewRow& arc = addRow(kArcRow, 5);
    // Columns x1 through radius get distinct values of 0.1 × column, so any column that a margin
    // step shifts or fails to restore shows up.
    for (int c = col::kX1; c <= col::kRadius; ++c) arc[static_cast<std::size_t>(c)] = 0.1 * c;
    ViewRow& point = addRow(kPointRow, 5);
    point[col::kX1] = 7.3;
    point[col::kCx] = 1;
    const ViewRow arcBefore = arc, pointBefore = point;

    // After two grows, each extent has gained 80 (400 to 480, 300 to 380), while the arc's centre
    // y moved by 40, half of that. Angles and the point's kCx are left untouched.
    growMargin(*vs, win);
    growMargin(*vs, win);
    EXPECT_EQ(vs->marginSteps, 2);
    EXPECT_EQ(vs->extentW, 480);
    EXPECT_EQ(vs->extentH, 380);
    EXPECT_DOUBLE_EQ(arc[col::kCy], 1.0 + 40);
    EXPECT_EQ(arc[col::kStartAngle], arcBefore[col::kStartAngle]);
    EXPECT_EQ(point[col::kCx], 1);
    shrinkMargin(*vs, win);
    // One shrink takes back one grow: 480 becomes 440.
    EXPECT_EQ(vs->extentW, 440);
    growMargin(*vs, win);

    zoomIn(*vs, win);
    // Fitting after a zoom removes every margin step and undoes all coordinate shifts to within
    // 1e-12, bringing the extent back to 400 by 300.
    fitView(*vs, win);
    EXPECT_EQ(vs->marginSteps, 0);
    EXPECT_EQ(vs->extentW, 400);
    EXPECT_EQ(vs->extentH, 300);
    for (int c = 0; c < kViewCols; ++c) {
        EXPECT_NEAR(arc[static_cast<std::size_t>(c)], arcBefore[static_cast<std::size_t>(c)], 1e-12) << c;
        EXPECT_NEAR(point[static_cast<std::size_t>(c)], pointBefore[static_cast<std::size_t>(c)], 1e-12) << c;
    }
    EXPECT_EQ(canvas(), (Place{0, 0, 800, 600}));
    // The screen table is recomputed from the restored rows: the segment's x2 of 400 maps to 400 ×
    // viewScale + 36 in float.
    EXPECT_EQ(vs->screen(0)[scr::kX2], static_cast<float>(400 * static_cast<double>(vs->viewScale) + 36));
}

TEST_F(viewer_navigation, buttons_and_presses_on_the_canvas_set_the_grid_button_back) {
    // Each labelled button, and a right-button press on the canvas, must set the grid button back
    // to kGridShow.
    const std::vector<std::pair<const char*, std::function<void()>>> actions = {
        {"拡大", [&] { zoomIn(*vs, win); }},
        {"縮小", [&] { zoomOut(*vs, win); }},
        {"枠拡大", [&] { armRectangleZoom(*vs, win); }},
        {"フィット", [&] { fitView(*vs, win); }},
        {"領域拡大", [&] { growMargin(*vs, win); }},
        {"領域縮小", [&] { shrinkMargin(*vs, win); }},
        {"right button", [&] { canvasPressed(*vs, win, false, 10, 10); }},
    };
    for (const auto& [what, act] : actions) {
        SCOPED_TRACE(what);
        // The grid button is reset to kGridHide before each action, so each action is checked on
        // its own.
        win.gridButton = kGridHide;
        act();
        EXPECT_EQ(win.gridButton, kGridShow);
    }
}

TEST_F(viewer_navigation, presses_leave_picking_to_the_left_button_when_no_zoom_is_armed) {
    // With no zoom armed, a left press asks for a pick at its own float coordinates; the right
    // button never asks for one.
    auto pick = canvasPressed(*vs, win, true, 12.5f, 40);
    EXPECT_TRUE(pick.wanted);
    EXPECT_EQ(pick.x, 12.5f);
    EXPECT_FALSE(canvasPressed(*vs, win, false, 12, 40).wanted);
    armRectangleZoom(*vs, win);
    // Once armed, the left press starts a rectangle instead, and its start point is stored as
    // integers.
    EXPECT_FALSE(canvasPressed(*vs, win, true, 12.5f, 40.5f).wanted);
    EXPECT_EQ(vs->startX, 12);  // halves to the even integer
    EXPECT_EQ(vs->startY, 40);
}

TEST_F(viewer_navigation, scrolling_moves_the_canvas_and_redraws_it) {
    for (int i = 0; i < 2; ++i) zoomIn(*vs, win);
    const int clears = win.paper.clears;
    // Two zoom ins give an 1800 by 1350 canvas, so positions 100 and 50 lie within range and move
    // the canvas to -100, -50.
    win.setScrollPositions(100, 50);
    EXPECT_EQ(win.left, -100);
    EXPECT_EQ(win.top, -50);
    // The horizontal bar clears, the vertical one draws over.
    EXPECT_EQ(win.paper.clears, clears + 1);
    EXPECT_EQ(win.paper.ops.size(), 2u);

    // Coming back to the window: the rectangle hidden, the canvas drawn afresh.
    win.bandVisible = true;
    win.band[0] = {1, 2, 3, 4};
    windowActivated(*vs, win);
    EXPECT_FALSE(win.bandVisible);
    EXPECT_EQ(win.band[0], BandLine{});
    // That makes two clears since the snapshot, one from the scroll and one from reactivation, and
    // the paper now holds a single fresh op.
    EXPECT_EQ(win.paper.clears, clears + 2);
    EXPECT_EQ(win.paper.ops.size(), 1u);
}

}  // namespace
}  // namespace arkivo
