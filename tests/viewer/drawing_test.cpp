/*
 * Tests the viewer's drawing path from end to end, starting from an empty table of rows in each
 * fixture test. updateMapping and refreshView fit a ViewerState's extents into its view, fill the
 * screen table and hand one DrawOp per drawable row to the window's canvas, whose paper records
 * operations, clears and passes. lineColour and pointColour pick pens from colour numbers, and
 * gridRequested checks the width typed in the window before drawing yellow lines under the rows or
 * taking them away. The DrawingList tests cover the retained canvas alone: it drops a repeated
 * pass, reports the boxes changed since a revision, and resumes a pass so that only changed rows
 * are handed over. addRow and area build the state row by row before any refresh is asked for.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "fake_toolkit.h"
#include "fake_viewer_window.h"
#include "model/angles.h"
#include "viewer/drawing.h"
#include "viewer/drawing_list.h"
#include "viewer/window_logic.h"

namespace arkivo {
namespace {

struct viewer_drawing : ::testing::Test {
    test::FakeToolkit tk;
    ConversionSession session;
    std::unique_ptr<ViewerState> vs = ViewerState::create(session);
    test::FakeViewerWindow win;

    // Appends by raising rowCount, so rows are numbered in the order added; the caller fills every
    // column beyond kind and colour.
    ViewRow& addRow(double kind, double colour) {
        ViewRow& r = vs->row(vs->rowCount++);
        r[col::kKind] = kind;
        r[col::kColour] = colour;
        return r;
    }
    // Extents are in drawing units and the view in pixels; nothing is mapped until updateMapping
    // or refreshView runs.
    void area(float w, float h, std::int16_t viewW, std::int16_t viewH) {
        vs->extentW = w;
        vs->extentH = h;
        vs->viewW = viewW;
        vs->viewH = viewH;
    }
    const std::vector<DrawOp>& ops() { return win.paper.ops; }
};

// The scale keeps a tenth of the extent as margin: 800 / (400 * 1.1) = 800 / 440 ≈ 1.818, while
// units per pixel uses the bare extent, 400 / 800 = 0.5. The drawing spans about 727 pixels, so x
// 0 lands at (800 - 727) / 2 ≈ 36; y is flipped, the 364-pixel height leaves 118 above and below,
// and y 0 lands at 600 - 0 - 118 = 482.
TEST_F(viewer_drawing, the_wider_drawing_fills_the_width_and_is_centred) {
    area(400, 200, 800, 600);
    addRow(kPointRow, 5);  // (0, 0)
    ViewRow& line = addRow(kSegmentRow, 5);
    line[col::kX2] = 400;
    line[col::kY2] = 200;
    refreshView(*vs, win);

    EXPECT_EQ(vs->viewScale, static_cast<float>(800.0 / 440.0));
    EXPECT_EQ(vs->unitsPerPixel, 0.5f);
    EXPECT_EQ(vs->screen(0)[scr::kX1], 36);
    EXPECT_EQ(vs->screen(0)[scr::kY1], 482);
    EXPECT_EQ(vs->screen(1)[scr::kX2], static_cast<float>(400 * static_cast<double>(vs->viewScale) + 36));
    EXPECT_EQ(vs->screen(1)[scr::kY2], static_cast<float>(600 - 200 * static_cast<double>(vs->viewScale) - 118));
    // The point row takes the darker point pen of colour 5 and the segment the line pen; a first
    // refresh shows the window and draws without clearing the paper.
    EXPECT_EQ(win.shown, 1);
    ASSERT_EQ(ops().size(), 2u);
    EXPECT_EQ(ops()[0].kind, DrawOp::Pixel);
    EXPECT_EQ(ops()[0].colour, (Rgb{0, 0, 128}));
    EXPECT_EQ(ops()[1].colour, (Rgb{0, 0, 255}));
    EXPECT_EQ(win.paper.clears, 0);
}

// The height is the tighter fit here: 600 / (400 * 1.1) for the scale and 400 / 600 units a pixel.
TEST_F(viewer_drawing, the_taller_drawing_fills_the_height) {
    area(200, 400, 800, 600);
    updateMapping(*vs);
    EXPECT_EQ(vs->viewScale, static_cast<float>(600 / 440.0));
    EXPECT_EQ(vs->unitsPerPixel, static_cast<float>(400 / 600.0));
}

TEST_F(viewer_drawing, a_drawing_of_zero_width_keeps_the_mapping_and_without_one_sits_in_the_middle) {
    // With no width there is no scale, and the point lands in the middle of the 800 x 600 view
    // whatever its x.
    area(0, 50, 800, 600);
    addRow(kPointRow, 1)[col::kX1] = 30;
    refreshView(*vs, win);
    EXPECT_EQ(vs->viewScale, 0);
    EXPECT_EQ(vs->screen(0)[scr::kX1], 400);
    EXPECT_EQ(vs->screen(0)[scr::kY1], 300);

    // A mapping of 0.5 units a pixel is made first; the later zero-width area, even in a smaller
    // view, leaves it as it was.
    area(400, 200, 800, 600);
    updateMapping(*vs);
    area(0, 50, 400, 300);
    updateMapping(*vs);
    EXPECT_EQ(vs->unitsPerPixel, 0.5f);
}

TEST_F(viewer_drawing, every_kind_records_where_it_was_drawn) {
    area(100, 100, 110, 110);  // one pixel a unit, margins 5
    ViewRow& line = addRow(kSegmentRow, 1);
    line[col::kX1] = 10, line[col::kY1] = 20, line[col::kX2] = 30, line[col::kY2] = 40;
    ViewRow& circle = addRow(kCircleRow, 3);
    circle[col::kCx] = 50, circle[col::kCy] = 50, circle[col::kRadius] = 10;
    ViewRow& arc = addRow(kArcRow, -1);
    arc[col::kX1] = 60, arc[col::kY1] = 50, arc[col::kX2] = 50, arc[col::kY2] = 60;
    arc[col::kCx] = 50, arc[col::kCy] = 50, arc[col::kRadius] = 10;
    arc[col::kStartAngle] = 0, arc[col::kEndAngle] = kHalfPi;
    refreshView(*vs, win);

    // The scale is 110 / (100 * 1.1) = 1 with 5 pixels of margin, so x maps to x + 5 and y to 110
    // - y - 5: the segment (10, 20)-(30, 40) becomes (15, 85)-(35, 65), and the arc's ends (60,
    // 50) and (50, 60) become (65, 55) and (55, 45) around the centre (55, 55), radius unchanged.
    // Colour 1 draws red, 3 green and -1 black.
    EXPECT_EQ(vs->viewScale, static_cast<float>(110 / 110.0));
    EXPECT_EQ(std::vector<double>(vs->screen(0).begin() + 1, vs->screen(0).begin() + 5),
              (std::vector<double>{15, 85, 35, 65}));
    EXPECT_EQ(std::vector<double>(vs->screen(1).begin() + 5, vs->screen(1).end()),
              (std::vector<double>{55, 55, 10}));
    EXPECT_EQ(std::vector<double>(vs->screen(2).begin() + 1, vs->screen(2).end()),
              (std::vector<double>{65, 55, 55, 45, 55, 55, 10}));
    ASSERT_EQ(ops().size(), 3u);
    EXPECT_EQ(ops()[0].colour, (Rgb{255, 0, 0}));
    EXPECT_EQ(ops()[1].kind, DrawOp::Circle);
    EXPECT_EQ(ops()[1].colour, (Rgb{0, 255, 0}));
    EXPECT_EQ(ops()[2].kind, DrawOp::Arc);
    EXPECT_EQ(ops()[2].colour, (Rgb{0, 0, 0}));
}

// A start of 6.1 above an end of 0.2 sweeps through angle 0 and reaches the canvas as stored;
// drawRows draws straight onto the canvas, so no refresh is needed.
TEST_F(viewer_drawing, an_arc_through_angle_0_is_drawn_from_its_start_on) {
    area(100, 100, 110, 110);
    ViewRow& arc = addRow(kArcRow, 5);
    arc[col::kRadius] = 10;
    arc[col::kStartAngle] = 6.1;
    arc[col::kEndAngle] = 0.2;
    ViewRow& adjusted = addRow(kArcRow, 5);
    adjusted[col::kStartAngle] = -0.5;
    adjusted[col::kEndAngle] = 1;
    drawRows(*vs, win.canvas());
    ASSERT_EQ(ops().size(), 2u);
    EXPECT_EQ(ops()[0].startRad, 6.1);
    EXPECT_EQ(ops()[0].endRad, 0.2);
    // A negative angle is drawn a turn further on; the table keeps it.
    EXPECT_EQ(ops()[1].startRad, -0.5 + kTwoPi);
    EXPECT_EQ(adjusted[col::kStartAngle], -0.5);
}

// The line pen knows only the whole numbers 1 to 6 and is black for anything else, fractions
// included; the point pen differs at 4 and 5 and takes 4.6 to the pen of 5 and 2.5 to that of 2.
TEST_F(viewer_drawing, colour_numbers_choose_the_pen) {
    struct Case {
        double number;
        Rgb line, point;
    };
    const Case cases[] = {
        {1, {255, 0, 0}, {255, 0, 0}},     {2, {255, 255, 0}, {255, 255, 0}},
        {3, {0, 255, 0}, {0, 255, 0}},     {4, {0, 255, 255}, {0, 0, 255}},
        {5, {0, 0, 255}, {0, 0, 128}},     {6, {255, 0, 255}, {255, 0, 255}},
        {-1, {0, 0, 0}, {0, 0, 0}},        {0, {0, 0, 0}, {0, 0, 0}},
        {7, {0, 0, 0}, {0, 0, 0}},         {4.6, {0, 0, 0}, {0, 0, 128}},
        {2.5, {0, 0, 0}, {255, 255, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(lineColour(c.number), c.line);
        EXPECT_EQ(pointColour(c.number), c.point);
    }
}

TEST_F(viewer_drawing, the_grid_is_spaced_by_the_width_in_pixels_and_drawn_under_the_rows) {
    area(400, 200, 800, 600);
    updateMapping(*vs);  // 0.5 units a pixel
    addRow(kPointRow, 5);
    // The window's offsets, negated, give where the grid lines start: horizontal lines run from x
    // 100 to 1100 and vertical ones from y 50 to 1050, each 1000 pixels long, 2 pixels apart at
    // 0.5 units a pixel.
    win.left = -100;
    win.top = -50;
    gridRequested(tk, *vs, win);

    EXPECT_TRUE(tk.messages.empty());
    EXPECT_EQ(win.gridButton, "消去");
    // 300 horizontal lines (2 to 600) and 400 vertical ones (2 to 800), then the row.
    ASSERT_EQ(ops().size(), 701u);
    const DrawOp& first = ops()[0];
    EXPECT_EQ(first.kind, DrawOp::Line);
    EXPECT_EQ(first.colour, (Rgb{255, 255, 0}));
    EXPECT_EQ((std::vector<float>{first.x1, first.y1, first.x2, first.y2}),
              (std::vector<float>{100, 2, 1100, 2}));
    EXPECT_EQ(ops()[299].y1, 600);
    const DrawOp& vertical = ops()[300];
    EXPECT_EQ((std::vector<float>{vertical.x1, vertical.y1, vertical.x2, vertical.y2}),
              (std::vector<float>{2, 50, 2, 1050}));
    EXPECT_EQ(ops()[699].x1, 800);
    EXPECT_EQ(ops()[700].kind, DrawOp::Pixel);

    // A second request takes the grid away: the paper is cleared once and only the row is drawn
    // again.
    gridRequested(tk, *vs, win);
    EXPECT_EQ(win.gridButton, "表示");
    EXPECT_EQ(win.paper.clears, 1);
    ASSERT_EQ(ops().size(), 1u);
    EXPECT_EQ(ops()[0].kind, DrawOp::Pixel);
}

// Spaced 3 pixels, horizontal lines from 3 to 600 make 200; vertical lines stop at 699 short of
// 700, so one more at 702, the first at or beyond the edge, makes 234.
TEST_F(viewer_drawing, the_last_grid_line_is_the_first_at_or_beyond_the_area) {
    area(400, 200, 700, 600);
    vs->unitsPerPixel = 0.3f;  // width 1: 3.33 pixels, rounded to 3
    gridRequested(tk, *vs, win);
    ASSERT_EQ(ops().size(), 200u + 234u);
    EXPECT_EQ(ops()[199].y1, 600);
    EXPECT_EQ(ops()[433].x1, 702);
}

TEST_F(viewer_drawing, a_grid_finer_than_a_pixel_or_without_a_mapping_is_refused) {
    struct Case {
        const char* width;
        float unitsPerPixel;
    };
    const Case cases[] = {{"0.2", 0.5f}, {"1", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        tk.messages.clear();
        win.gridWidth = c.width;
        vs->unitsPerPixel = c.unitsPerPixel;
        gridRequested(tk, *vs, win);
        ASSERT_EQ(tk.messages.size(), 1u);
        EXPECT_EQ(tk.messages[0].text, "表示画面が大きすぎます。");
        EXPECT_EQ(tk.messages[0].title, "グラフエラー");
        EXPECT_EQ(win.gridButton, "表示");
        EXPECT_EQ(win.gridWidth, c.width);
        EXPECT_TRUE(ops().empty());
        EXPECT_EQ(win.paper.passes, 0);
    }
}

TEST_F(viewer_drawing, a_grid_width_out_of_range_puts_1_back_into_the_box) {
    // At 0.01 units a pixel every width in range is many pixels wide, so only the range check can
    // refuse one.
    vs->unitsPerPixel = 0.01f;
    for (const char* width : {"0.15", "1.01", "", "x", "-1"}) {
        SCOPED_TRACE(width);
        tk.messages.clear();
        win.gridWidth = width;
        gridRequested(tk, *vs, win);
        ASSERT_EQ(tk.messages.size(), 1u);
        EXPECT_EQ(tk.messages[0].text, "0.2ミリ以上１ミリ以下を指定してください。");
        EXPECT_EQ(tk.messages[0].title, "グラフエラー");
        EXPECT_EQ(win.gridWidth, "1");
        EXPECT_EQ(win.gridButton, "表示");
        EXPECT_EQ(win.paper.passes, 0);
    }
    // " .5mm" is accepted: the number read from it, 0.5, lies in range despite the leading space
    // and the trailing unit.
    for (const char* width : {"0.2", "1", " .5mm"}) {
        SCOPED_TRACE(width);
        tk.messages.clear();
        win.gridWidth = width;
        // Set back before each width, since a grid shown turns the button text over.
        win.gridButton = "表示";
        gridRequested(tk, *vs, win);
        EXPECT_TRUE(tk.messages.empty());
        EXPECT_EQ(win.gridButton, "消去");
    }
}

// The retained canvas: drawing the same rows again over themselves changes
// nothing, so such a pass is not kept.
TEST(drawing_list, a_pass_repeating_the_one_before_is_dropped) {
    DrawingList list;
    auto pass = [&](float x) {
        list.beginPass();
        list.line(0, 0, x, 5, {0, 0, 255});
        list.arc(3, 3, 2, 6.1, 0.2, {255, 0, 0});
        list.endPass();
    };
    // An identical second pass adds nothing: still two operations and the same revision.
    pass(10);
    const auto drawn = list.revision();
    pass(10);
    EXPECT_EQ(list.ops().size(), 2u);
    EXPECT_EQ(list.revision(), drawn);

    pass(11);  // a changed pass lies over the one before
    EXPECT_EQ(list.ops().size(), 4u);
    EXPECT_NE(list.revision(), drawn);

    list.line(0, 0, 1, 1, {255, 255, 0});  // a grid line after the pass
    // The same pass is kept this time, 4 + 1 + 2 = 7, since the operation before it is the grid
    // line, not the pass it repeats.
    pass(11);
    EXPECT_EQ(list.ops().size(), 7u);

    // After a clear there is no pass to compare with, so the next pass is kept whole.
    list.clear();
    EXPECT_TRUE(list.ops().empty());
    pass(11);
    EXPECT_EQ(list.ops().size(), 2u);
}

// What a repaint of the picture kept at an earlier revision must cover.
TEST(drawing_list, a_clear_and_a_pass_change_only_where_the_rows_drawn_differ) {
    static constexpr Rgb blue{0, 0, 255}, green{0, 255, 0}, yellow{255, 255, 0};
    auto box = [](const DrawOp& op) {
        const PixelBox b = boundsOf(op);
        return std::tuple(b.left, b.top, b.right, b.bottom);
    };
    auto pass = [](DrawingList& list, Rgb second, float secondX) {
        list.beginPass();
        list.line(0, 0, 10, 5, blue);
        list.line(20, 20, secondX, 30, second);
        list.circle(50, 50, 4, blue);
        list.endPass();
    };
    // The pieces of the operations a change touches: each where it was and where it is.
    auto pieces = [](std::initializer_list<std::array<float, 4>> lines) {
        // Each line is drawn alone in its own list, so coverOf yields exactly that operation's
        // pieces; the counts are summed.
        std::size_t n = 0;
        for (const auto& l : lines) {
            DrawingList one;
            one.line(l[0], l[1], l[2], l[3], blue);
            n += coverOf(one.ops().front()).size();
        }
        return static_cast<int>(n);
    };
    struct Case {
        const char* what;
        std::function<void(DrawingList&)> change;  // after the first pass
        bool whole;
        int boxes;  // when not whole
    };
    // Drawing the same rows again reports an empty list, not a whole repaint; a recoloured row
    // covers its pieces twice, old and new in one place; a moved row covers the old and new line;
    // a line after the pass covers only itself. A clear left alone, followed by an operation
    // outside a pass, or by fewer operations needs a whole repaint.
    const Case cases[] = {
        {"the same rows again", [&](DrawingList& l) { l.clear(), pass(l, blue, 40); }, false, 0},
        {"one row in another colour", [&](DrawingList& l) { l.clear(), pass(l, green, 40); }, false,
         pieces({{20, 20, 40, 30}, {20, 20, 40, 30}})},
        {"one row moved", [&](DrawingList& l) { l.clear(), pass(l, blue, 90); }, false,
         pieces({{20, 20, 40, 30}, {20, 20, 90, 30}})},
        {"a grid line drawn", [&](DrawingList& l) { l.line(0, 9, 99, 9, yellow); }, false, pieces({{0, 9, 99, 9}})},
        {"a clear alone", [&](DrawingList& l) { l.clear(); }, true, 0},
        {"a clear, then another row", [&](DrawingList& l) { l.clear(), l.line(1, 1, 2, 2, blue); }, true, 0},
        {"a clear, then fewer rows",
         [&](DrawingList& l) {
             l.clear();
             l.beginPass();
             l.line(0, 0, 10, 5, blue);
             l.endPass();
         },
         true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawingList list;
        pass(list, blue, 40);
        const auto kept = list.revision();
        c.change(list);
        const auto changed = list.changedSince(kept);
        // No value means the whole picture must be repainted; a value lists the boxes, possibly
        // none.
        ASSERT_EQ(!changed, c.whole);
        if (changed) {
            EXPECT_EQ(static_cast<int>(changed->size()), c.boxes);
        }
    }

    // The recoloured row: where it was and where it is, the same pieces,
    // within its box.
    DrawingList list;
    pass(list, blue, 40);
    const auto kept = list.revision();
    // Copied before the clear, which empties the list's operations.
    const DrawOp before = list.ops()[1];
    list.clear();
    const auto cleared = list.revision();
    pass(list, green, 40);
    const auto changed = list.changedSince(kept);
    ASSERT_TRUE(changed);
    const std::vector<PixelBox> cover = coverOf(before);
    // The change lists the old line's pieces, then the recoloured line's in the same places, so
    // box i matches cover[i % n] and every box lies within the line's bounds.
    ASSERT_EQ(changed->size(), 2 * cover.size());
    const auto [left, top, right, bottom] = box(before);
    for (std::size_t i = 0; i < changed->size(); ++i) {
        const PixelBox& b = (*changed)[i];
        const PixelBox& c = cover[i % cover.size()];
        EXPECT_EQ(std::tuple(b.left, b.top, b.right, b.bottom), std::tuple(c.left, c.top, c.right, c.bottom));
        EXPECT_TRUE(b.left >= left && b.top >= top && b.right <= right && b.bottom <= bottom);
    }
    // A picture kept while the canvas stood empty is wholly out of date.
    EXPECT_FALSE(list.changedSince(cleared));
    // Against the current revision nothing has changed: an empty list, not a whole repaint.
    EXPECT_TRUE(list.changedSince(list.revision())->empty());
}

// A canvas that keeps what was drawn, counting the operations it is handed;
// or one that never resumes a pass, so that every pass is drawn in full.
class CountingList : public Canvas {
public:
    explicit CountingList(bool resumes) : resumes_(resumes) {}
    void clear() override { list.clear(); }
    // Only the four drawing calls are counted; clears and pass control go through uncounted.
    void setPixel(float x, float y, Rgb c) override { ++drawn, list.setPixel(x, y, c); }
    void line(float x1, float y1, float x2, float y2, Rgb c) override { ++drawn, list.line(x1, y1, x2, y2, c); }
    void circle(float cx, float cy, float r, Rgb c) override { ++drawn, list.circle(cx, cy, r, c); }
    void arc(float cx, float cy, float r, double sa, double ea, Rgb c) override {
        ++drawn, list.arc(cx, cy, r, sa, ea, c);
    }
    void beginPass() override { list.beginPass(); }
    void endPass() override { list.endPass(); }
    void tagPass(std::uint64_t tag) override { list.tagPass(tag); }
    // With resumes_ false every resumption is refused, so drawRows must hand every row over.
    bool resumePass(std::uint64_t tag, std::size_t ops) override { return resumes_ && list.resumePass(tag, ops); }
    void redrawAt(std::size_t op) override { list.redrawAt(op); }
    DrawingList list;
    int drawn = 0;

private:
    bool resumes_;
};

// After a change, a clear and a pass draw only the rows changed where the
// mapping and the rows in use are those of the pass before, on a canvas
// holding that pass alone; the picture, its changed parts and every pixel
// position are those of a pass over every row.
TEST_F(viewer_drawing, a_pass_after_rows_changed_draws_those_rows_only_and_the_same_picture) {
    struct Case {
        const char* what;
        std::function<void(ViewerState&)> change;
        int drawn;  // operations handed to the canvas; 4 rows to start with
        bool lineOver = false;
    };
    // A recolour, a moved arc or a changed kind hands over one operation, and a row written and
    // written back hands over two. A row of no drawable kind, an added row, another mapping, a
    // line lying after the pass, or emptied tables redraws every drawable row.
    const Case cases[] = {
        {"nothing", [](ViewerState&) {}, 0},
        {"one row recoloured", [](ViewerState& v) { v.row(2)[col::kColour] = 3; }, 1},
        {"one arc moved", [](ViewerState& v) { v.row(3)[col::kCx] += 7; }, 1},
        {"the same row twice, back as it was",
         [](ViewerState& v) {
             v.row(1)[col::kX2] += 5;
             v.row(1)[col::kX2] -= 5;
         },
         2},
        {"a segment made a circle", [](ViewerState& v) { v.row(1)[col::kKind] = kCircleRow; }, 1},
        {"a row of no kind drawn", [](ViewerState& v) { v.row(2)[col::kKind] = 7; }, 3},
        {"a row added", [](ViewerState& v) { v.row(v.rowCount++)[col::kKind] = kSegmentRow; }, 5},
        {"another mapping", [](ViewerState& v) { v.viewW = 700; }, 4},
        {"a line drawn over the pass", [](ViewerState&) {}, 4, true},
        {"the tables emptied", [](ViewerState& v) { v.clearTables(), v.rowCount = 4; }, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto state = ViewerState::create(session);
        ViewerState& v = *state;
        v.extentW = 400, v.extentH = 200, v.viewW = 800, v.viewH = 600;
        const auto add = [&](double kind, double colour) -> ViewRow& {
            ViewRow& r = v.row(v.rowCount++);
            r[col::kKind] = kind, r[col::kColour] = colour;
            return r;
        };
        add(kPointRow, 5);
        ViewRow& s = add(kSegmentRow, 1);
        s[col::kX2] = 300, s[col::kY2] = 100, s[col::kCx] = 50, s[col::kRadius] = 20;
        add(kCircleRow, 5)[col::kRadius] = 40;
        ViewRow& a = add(kArcRow, -1);
        a[col::kCx] = 200, a[col::kCy] = 100, a[col::kRadius] = 50, a[col::kEndAngle] = 2;

        // The canvas drawn on last is the one whose pass may be resumed.
        CountingList skipping(true), full(false);
        for (CountingList* canvas : {&full, &skipping}) {
            // Each canvas is cleared first so that it holds this pass alone, unless lineOver puts
            // a line after it.
            canvas->clear();
            drawRows(v, *canvas);
            if (c.lineOver) canvas->line(0, 5, 99, 5, {255, 255, 0});
        }
        c.change(v);
        // Revisions before the change, to compare what each canvas reports as changed afterwards.
        const auto shownSkipping = skipping.list.revision(), shownFull = full.list.revision();
        skipping.drawn = 0;
        skipping.clear();
        drawRows(v, skipping);
        // Positions from the resumed pass, kept because the full pass after it writes the same
        // table again.
        const std::vector<ScreenRow> positions(v.screenTable.begin(), v.screenTable.begin() + v.rowCount);
        full.clear();
        drawRows(v, full);

        EXPECT_EQ(skipping.drawn, c.drawn);
        ASSERT_EQ(skipping.list.ops().size(), full.list.ops().size());
        // Compared byte for byte: the lists must match operation for operation, colours and angles
        // included, not only in count.
        EXPECT_EQ(std::memcmp(skipping.list.ops().data(), full.list.ops().data(),
                              full.list.ops().size() * sizeof(DrawOp)),
                  0);
        EXPECT_TRUE(std::equal(positions.begin(), positions.end(), v.screenTable.begin()));
        // Tuples let a whole repaint (no value) and a list of boxes compare as one pair.
        const auto boxes = [](const std::optional<std::vector<PixelBox>>& b) {
            std::vector<std::tuple<float, float, float, float>> out;
            if (b)
                for (const PixelBox& p : *b) out.emplace_back(p.left, p.top, p.right, p.bottom);
            return std::pair(b.has_value(), out);
        };
        EXPECT_EQ(boxes(skipping.list.changedSince(shownSkipping)), boxes(full.list.changedSince(shownFull)));
    }
}

}  // namespace
}  // namespace arkivo
