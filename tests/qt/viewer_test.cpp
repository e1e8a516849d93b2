/*
 * Drives the Qt viewer window Form5, its ViewerCanvas, and the path from frmMain into it, using
 * offscreen widgets and synthesized input. viewer_window builds Form5 lazily over a fake toolkit,
 * fake settings and a ViewerState, with a plain widget standing in for the main window, so each
 * test can seed stored settings first. The viewer_canvas tests paint DrawOps into images with
 * painted and count replays and partial repaints to check that exposes and band moves reuse the
 * cached picture. viewer_flow links a real frmMain to the viewer, converts a copy of
 * samples/plate.dxf, then checks backup and result rows, picking and output.
 */
#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include "app/qt/frmMain.h"
#include "app/qt/viewer_link.h"
#include "fake_settings.h"
#include "fake_toolkit.h"
#include "files.h"
#include "viewer/drawing.h"
#include "viewer/qt/Form5.h"
#include "viewer/qt/canvas_painting.h"
#include "viewer/qt/viewer_canvas.h"

namespace arkivo {
namespace {

namespace fs = std::filesystem;

class viewer_window : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    Form5& viewer() {
        // Built on first use, not in SetUp, so a test can fill store.values before the constructor
        // reads them; later calls return the same window.
        if (!viewer_) viewer_ = std::make_unique<Form5>(toolkit, store, *vs, &mainStandIn);
        return *viewer_;
    }
    template <typename T>
    T* child(const char* name) {
        // Finds a descendant anywhere below the window by object name; null if absent, so callers
        // that dereference expect the name to exist.
        return viewer().findChild<T*>(QString::fromLatin1(name));
    }
    std::string setting(const char* section, const char* key) {
        return store.value("Kurvane", section, key);
    }
    // The scroll bar thickness comes from the style, so expected geometries are computed from it
    // rather than fixed.
    int barExtent() { return viewer().style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &viewer()); }

    QTemporaryDir dir;
    test::FakeToolkit toolkit;
    test::FakeSettingsStore store;
    ConversionSession session;
    // Members are built in declaration order, so session exists before vs is created from it.
    std::unique_ptr<ViewerState> vs = ViewerState::create(session);
    QWidget mainStandIn;
    std::unique_ptr<Form5> viewer_;
};

TEST_F(viewer_window, holds_its_controls_under_their_names) {
    Form5& w = viewer();
    EXPECT_EQ(w.windowTitle(), "ビューア");
    // No minimise or maximise buttons, yet still resizable: minimum and maximum sizes differ.
    EXPECT_FALSE(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_NE(w.minimumSize(), w.maximumSize());

    const struct { const char* frame; const char* title; std::vector<const char*> children; } frames[] = {
        {"Frame4", "修正", {"Command6"}},
        {"Frame2", "Graph", {"Command4", "Label2", "Text1", "Label3"}},
        {"Frame3", "ARC_ajuster", {"Slider1"}},
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(f.frame);
        auto* box = child<QGroupBox>(f.frame);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->title(), QString::fromUtf8(f.title));
        // Children are searched anywhere below the box, and the failing name is printed.
        for (const char* name : f.children) EXPECT_NE(box->findChild<QWidget*>(name), nullptr) << name;
    }
    EXPECT_EQ(child<QPushButton>("Command6")->text(), "出力");
    EXPECT_EQ(child<QPushButton>("Command4")->text(), "表示");
    EXPECT_EQ(child<QLabel>("Label2")->text(), "方眼巾");
    EXPECT_EQ(child<QLabel>("Label3")->text(), "ミリ");
    EXPECT_TRUE(child<QLineEdit>("Text1")->alignment() & Qt::AlignRight);
    auto* slider = child<QSlider>("Slider1");
    // The slider runs from -10 to 10, 1 per arrow key and 5 per page, from 0; the flow test relies
    // on these steps.
    EXPECT_EQ(slider->minimum(), -10);
    EXPECT_EQ(slider->maximum(), 10);
    EXPECT_EQ(slider->singleStep(), 1);
    EXPECT_EQ(slider->pageStep(), 5);
    EXPECT_EQ(slider->value(), 0);

    auto* viewport = child<QWidget>("Picture1");
    ASSERT_NE(viewport, nullptr);
    // Picture2, the canvas, must sit inside the Picture1 viewport and be what canvasWidget
    // returns.
    EXPECT_EQ(viewport->findChild<ViewerCanvas*>("Picture2"), w.canvasWidget());
    EXPECT_NE(child<QScrollBar>("HScroll1"), nullptr);
    EXPECT_NE(child<QScrollBar>("VScroll1"), nullptr);
}

TEST_F(viewer_window, opens_at_the_stored_place_and_size_and_lays_out_its_parts) {
    // 96 dots per inch: 15 twips a pixel.
    store.values = {{{"Kurvane", "Position", "z_xposition"}, "1500"},
                    {{"Kurvane", "Position", "z_yposition"}, "750"},
                    {{"Kurvane", "Form", "z_width"}, "9000"},
                    {{"Kurvane", "Form", "z_height"}, "6000"},
                    {{"Kurvane", "Set", "Grid"}, "0.5"}};
    viewer().showViewer();
    Form5& w = viewer();
    EXPECT_TRUE(w.isVisible());
    // Twips over 15: 1500, 750 gives 100, 50; 9000 by 6000 gives 600 by 400, plus 22 for the
    // summary line makes 422.
    EXPECT_EQ(w.pos(), QPoint(100, 50));
    // The summary line below the buttons adds its height to the stored one.
    EXPECT_EQ(w.size(), QSize(600, 422));
    EXPECT_EQ(child<QLineEdit>("Text1")->text(), "0.5");

    const int bar = barExtent();
    // The viewport starts 70 down and is narrowed by one bar thickness and shortened by a bar plus
    // 98; the canvas fills it at 0,0 and viewW and viewH follow.
    const QRect viewport(0, 70, 600 - bar, 400 - bar - 98);
    EXPECT_EQ(w.viewport()->geometry(), viewport);
    EXPECT_EQ(w.canvasWidget()->geometry(), QRect(QPoint(0, 0), viewport.size()));
    EXPECT_EQ(vs->viewW, viewport.width());
    EXPECT_EQ(vs->viewH, viewport.height());
    // The horizontal bar sits just below the viewport and the vertical one to its right; an
    // unzoomed canvas leaves no horizontal range.
    EXPECT_EQ(child<QScrollBar>("HScroll1")->geometry(), QRect(0, viewport.bottom() + 1, viewport.width(), bar));
    EXPECT_EQ(child<QScrollBar>("VScroll1")->geometry(), QRect(viewport.width(), 70, bar, viewport.height()));
    EXPECT_EQ(child<QScrollBar>("HScroll1")->maximum(), 0);
    EXPECT_TRUE(child<QScrollBar>("VScroll1")->isVisible());

    // Six buttons 64 apart and 65 wide, so neighbours overlap by one pixel, on the bottom of the
    // 400 stored height: 400 - 25 = 375.
    const struct { const char* name; const char* caption; int left; } buttons[] = {
        {"Command1", "領域拡大", 0}, {"Command2", "領域縮小", 64}, {"Command3", "フィット", 128},
        {"Command5", "枠拡大", 192}, {"Command7", "拡大", 256},     {"Command8", "縮小", 320}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.name);
        auto* button = child<QPushButton>(b.name);
        EXPECT_EQ(button->text(), QString::fromUtf8(b.caption));
        EXPECT_EQ(button->geometry(), QRect(b.left, 375, 65, 25));
    }
    // The summary label lies below the stored height at 400, inset 4 each side: 600 - 8 = 592.
    EXPECT_EQ(child<QLabel>("Label4")->geometry(), QRect(4, 400, 592, 22));

    // A 522 outer height leaves 500 without the label, so buttons go to 475 and the label to 500,
    // and viewH follows.
    w.resize(700, 522);
    EXPECT_EQ(w.viewport()->size(), QSize(700 - bar, 500 - bar - 98));
    EXPECT_EQ(vs->viewH, 500 - bar - 98);
    EXPECT_EQ(child<QPushButton>("Command8")->y(), 475);
    EXPECT_EQ(child<QLabel>("Label4")->y(), 500);
}

TEST_F(viewer_window, opens_at_the_default_place_and_size_when_none_is_stored) {
    viewer().showViewer();
    // With nothing stored the window uses its built-in place and size, 22 taller for the summary
    // line, and grid width 1.
    EXPECT_EQ(viewer().pos(), QPoint(212, 236));
    EXPECT_EQ(viewer().size(), QSize(607, 485 + 22));
    EXPECT_EQ(child<QLineEdit>("Text1")->text(), "1");
}

TEST_F(viewer_window, closing_stores_its_place_size_and_grid_width_and_shows_the_main_window) {
    viewer().showViewer();
    viewer().move(30, 45);
    viewer().resize(500, 442);
    child<QLineEdit>("Text1")->setText("0.4");
    ASSERT_FALSE(mainStandIn.isVisible());

    // Closing hides the viewer and shows the widget it was given as main window.
    EXPECT_TRUE(viewer().close());
    EXPECT_FALSE(viewer().isVisible());
    EXPECT_TRUE(mainStandIn.isVisible());
    // Stored in twips at 15 a pixel: 30, 45 gives 450, 675; width 500 gives 7500; height 442 less
    // the 22-pixel line is 420, giving 6300.
    EXPECT_EQ(setting("Position", "z_xposition"), "450");
    EXPECT_EQ(setting("Position", "z_yposition"), "675");
    EXPECT_EQ(setting("Form", "z_width"), "7500");
    EXPECT_EQ(setting("Form", "z_height"), "6300");
    EXPECT_EQ(setting("Set", "Grid"), "0.4");

    // Changed after closing, so reopening must reload 0.4 from the store rather than keep the
    // box's text.
    child<QLineEdit>("Text1")->setText("1");
    viewer().showViewer();
    EXPECT_EQ(viewer().pos(), QPoint(30, 45));
    EXPECT_EQ(viewer().size(), QSize(500, 442));
    EXPECT_EQ(child<QLineEdit>("Text1")->text(), "0.4");
}

TEST_F(viewer_window, the_grid_button_and_enter_in_the_width_box_toggle_the_grid) {
    // Extents are set so the grid has an area to cover; its first op is yellow.
    vs->extentW = 100;
    vs->extentH = 100;
    viewer().showViewer();
    auto* button = child<QPushButton>("Command4");
    button->click();
    EXPECT_EQ(button->text(), "消去");
    const auto& ops = viewer().canvasWidget()->drawing().ops();
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops[0].colour, (Rgb{255, 255, 0}));

    // Return in the width box acts as the button again: the grid goes and no message is raised
    // about the width.
    QTest::keyClick(child<QLineEdit>("Text1"), Qt::Key_Return);
    EXPECT_EQ(button->text(), "表示");
    EXPECT_TRUE(viewer().canvasWidget()->drawing().ops().empty());
    EXPECT_TRUE(toolkit.messages.empty());
}

// A drawing of one diagonal line over extents of 400 x 300.
void oneLine(ViewerState& vs) {
    vs.extentW = 400;
    vs.extentH = 300;
    vs.rowCount = 1;
    // Only the end point and the kind and colour columns are set; the rest of row(0) is left as it
    // is.
    ViewRow& r = vs.row(0);
    r[col::kKind] = kSegmentRow;
    r[col::kColour] = 5;
    r[col::kX2] = 400;
    r[col::kY2] = 300;
}

TEST_F(viewer_window, the_navigation_buttons_zoom_scroll_and_fit_the_canvas) {
    oneLine(*vs);
    viewer().showViewer();
    ViewerCanvas* canvas = viewer().canvasWidget();
    const QSize port = viewer().viewport()->size();
    auto* hBar = child<QScrollBar>("HScroll1");
    auto* vBar = child<QScrollBar>("VScroll1");
    child<QPushButton>("Command4")->click();
    ASSERT_EQ(child<QPushButton>("Command4")->text(), "消去");

    // Zoom-in removes the grid and scales the canvas to 1.5 times the viewport, rounded: a 500 by
    // 300 port becomes 750 by 450.
    child<QPushButton>("Command7")->click();  // 拡大
    EXPECT_EQ(child<QPushButton>("Command4")->text(), "表示");
    const QSize zoomed(static_cast<int>(std::nearbyint(port.width() / 2.0 * 3)),
                       static_cast<int>(std::nearbyint(port.height() / 2.0 * 3)));
    EXPECT_EQ(canvas->size(), zoomed);
    EXPECT_EQ(vs->viewW, zoomed.width());
    // The bar's range is how far the canvas overhangs the viewport, and each bar's value mirrors
    // the canvas offset; zooming in leaves a non-zero horizontal scroll.
    EXPECT_EQ(hBar->maximum(), zoomed.width() - port.width());
    EXPECT_EQ(hBar->value(), -canvas->x());
    EXPECT_EQ(vBar->value(), -canvas->y());
    EXPECT_GT(hBar->value(), 0);

    // Moving the bars moves the canvas: top and far right give x = -maximum, y = 0, and the
    // drawing is still one op.
    vBar->setValue(0);
    hBar->setValue(hBar->maximum());
    EXPECT_EQ(canvas->pos(), QPoint(-hBar->maximum(), 0));
    EXPECT_EQ(canvas->drawing().ops().size(), 1u);

    // Fit returns the canvas to the viewport rectangle, with nothing to scroll and zoom factor 1.
    child<QPushButton>("Command3")->click();  // フィット
    EXPECT_EQ(canvas->geometry(), QRect(QPoint(0, 0), port));
    EXPECT_EQ(hBar->maximum(), 0);
    EXPECT_EQ(vs->zoomFactor, 1);
}

TEST_F(viewer_window, a_drag_zooms_into_its_rectangle_drawn_over_the_cached_picture) {
    oneLine(*vs);
    viewer().showViewer();
    ViewerCanvas* canvas = viewer().canvasWidget();
    const QSize port = viewer().viewport()->size();
    child<QPushButton>("Command5")->click();  // 枠拡大
    // The drag covers the middle quarter, from 3/8 to 5/8 of each side, so its middle is the
    // viewport's middle.
    const QPoint start(port.width() * 3 / 8, port.height() * 3 / 8);
    const QPoint end(start.x() + port.width() / 4, start.y() + port.height() / 4);
    // The grid is shown first to check that the press removes it.
    child<QPushButton>("Command4")->click();  // the grid shown
    QTest::mousePress(canvas, Qt::LeftButton, {}, start);
    EXPECT_EQ(child<QPushButton>("Command4")->text(), "表示");
    // Two moves put the band on screen; the grab paints it, so the replay count read next is the
    // baseline.
    QTest::mouseMove(canvas, end - QPoint(10, 10));
    QTest::mouseMove(canvas, end);
    viewer().viewport()->grab();
    const int replays = canvas->replays();
    QTest::mouseMove(canvas, end + QPoint(1, 1));
    // After the last one-pixel move the band's top and bottom edges show black at start.y and
    // end.y.
    const QImage shot = viewer().viewport()->grab().toImage();
    EXPECT_EQ(canvas->replays(), replays);  // the rectangle moved, the drawing was not replayed
    EXPECT_EQ(shot.pixelColor(start.x() + 5, start.y()), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(start.x() + 5, end.y()), QColor(Qt::black));

    // Release disarms frame zoom and zooms by a whole factor of at least 3; a 400-wide port at
    // factor 3 gives a 1200-wide canvas.
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, end);
    EXPECT_EQ(vs->frameZoomArmed, 0);
    EXPECT_GE(vs->zoomFactor, 3);
    EXPECT_EQ(canvas->width(), port.width() * vs->zoomFactor);
    // The rectangle's middle is in the middle of the viewport.
    const QPoint middle = (start + end) / 2 * vs->zoomFactor + canvas->pos();
    // Within one zoom factor, because the rectangle's middle is integer-halved before it is
    // scaled.
    EXPECT_NEAR(middle.x(), port.width() / 2, vs->zoomFactor);
    EXPECT_NEAR(middle.y(), port.height() / 2, vs->zoomFactor);
    // The band is gone from the picture after release.
    EXPECT_NE(viewer().viewport()->grab().toImage().pixelColor(start.x() + 5, start.y()), QColor(Qt::black));
}

TEST_F(viewer_window, resizing_while_zoomed_fits_the_drawing_at_the_canvas_corner) {
    oneLine(*vs);
    viewer().showViewer();
    child<QPushButton>("Command7")->click();
    child<QPushButton>("Command7")->click();
    const QSize zoomed = viewer().canvasWidget()->size();
    // Growing the window while zoomed puts the canvas at 0,0 with its zoomed size kept; viewW,
    // viewH and the bar range follow the new viewport.
    viewer().resize(viewer().width() + 40, viewer().height() + 30);
    const QSize port = viewer().viewport()->size();
    EXPECT_EQ(viewer().canvasWidget()->geometry(), QRect(QPoint(0, 0), zoomed));
    EXPECT_EQ(vs->viewW, port.width());
    EXPECT_EQ(vs->viewH, port.height());
    EXPECT_EQ(child<QScrollBar>("HScroll1")->maximum(), zoomed.width() - port.width());
}

TEST_F(viewer_window, coming_back_to_the_window_hides_the_rectangle_and_redraws) {
    oneLine(*vs);
    viewer().showViewer();
    ViewerCanvas* canvas = viewer().canvasWidget();
    child<QPushButton>("Command5")->click();
    // A frame-zoom drag left unfinished, its band's top edge crossing 60,40.
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(40, 40));
    QTest::mouseMove(canvas, QPoint(80, 70));
    QTest::mouseMove(canvas, QPoint(90, 80));
    ASSERT_EQ(viewer().viewport()->grab().toImage().pixelColor(60, 40), QColor(Qt::black));

    // Activating the main window and then the viewer is the return; the band must then be gone and
    // the line drawn again as one op.
    mainStandIn.show();
    mainStandIn.activateWindow();
    viewer().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&viewer()));
    EXPECT_NE(viewer().viewport()->grab().toImage().pixelColor(60, 40), QColor(Qt::black));
    EXPECT_EQ(canvas->drawing().ops().size(), 1u);
}

// What the canvas paints: an image of `ops` over the given canvas rectangle.
QImage painted(const std::vector<DrawOp>& ops, const QRect& clip) {
    // The white fill matches the canvas background the grabs are compared with.
    QImage image(clip.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // Maps canvas coordinates into the image: with a clip at 20000,0, canvas point 20005,50 lands
    // on 5,50.
    p.translate(-clip.topLeft());
    paintDrawOps(p, ops, clip);
    return image;
}

// True if the pixel or any of its eight neighbours is not white, so a stroke one pixel off still
// counts; x and y must lie a pixel inside the image.
bool inked(const QImage& image, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.pixelColor(x + dx, y + dy) != Qt::white) return true;
    return false;
}

TEST(viewer_canvas, an_arc_from_6_1_to_0_2_radians_runs_through_angle_0) {
    DrawingList list;
    // Start 6.1 exceeds end 0.2, so the arc wraps through angle 0 instead of sweeping back across
    // the left.
    list.arc(50, 50, 30, 6.1, 0.2, {0, 0, 255});
    const QImage image = painted(list.ops(), QRect(0, 0, 100, 100));
    EXPECT_TRUE(inked(image, 80, 50));    // angle 0, on the right
    EXPECT_TRUE(inked(image, 79, 45));    // just above it: 0.17 rad
    EXPECT_TRUE(inked(image, 79, 55));    // just below it: 6.11 rad
    EXPECT_FALSE(inked(image, 20, 50));   // the left half is not drawn
    EXPECT_FALSE(inked(image, 50, 20));
    // The point at angle 0, 30 right of the centre, carries the arc's own colour.
    EXPECT_EQ(image.pixelColor(80, 50), QColor(0, 0, 255));
}

TEST(viewer_canvas, a_huge_arc_is_drawn_where_it_crosses_the_visible_part) {
    // Centre 100000 pixels below, top of the circle on row 50 of a canvas
    // zoomed far beyond the viewport.
    DrawingList list;
    // Centre y 100050 less radius 100000 puts the top on row 50; the arc spans 0.02 radians, some
    // 2000 pixels, far wider than the 100-pixel clip.
    list.arc(20050, 100050, 100000, 1.5607963, 1.5807963, {255, 0, 0});
    list.circle(20050, 100050, 100000, {255, 0, 0});
    const QRect visible(20000, 0, 100, 100);
    const QImage image = painted(list.ops(), visible);
    EXPECT_TRUE(inked(image, 50, 50));
    // Column 5 is 45 pixels from the top, where the circle drops only about 0.01 pixel, so it is
    // still on row 50.
    EXPECT_TRUE(inked(image, 5, 50));
    // Rows 10 above and below stay clear, so both curves are drawn at their true row.
    EXPECT_FALSE(inked(image, 50, 40));
    EXPECT_FALSE(inked(image, 50, 60));
}

TEST(viewer_canvas, an_expose_or_the_drag_rectangle_repaints_without_replaying_the_list) {
    QWidget viewport;
    viewport.resize(200, 150);
    ViewerCanvas canvas(&viewport);
    // Canvas point 2000,1000 shows at the viewport's corner, so the line crosses 50,50 and the
    // circle's right edge is at 120,75.
    canvas.setGeometry(-2000, -1000, 15 * 200, 15 * 150);  // zoomed 15 times
    auto rows = [&] {
        canvas.beginPass();
        canvas.line(2000, 1000, 2100, 1100, {0, 0, 255});
        canvas.circle(2100, 1075, 20, {255, 0, 0});
        canvas.endPass();
    };
    rows();
    viewport.show();

    QImage shot = viewport.grab().toImage();
    // The first paint replays the list once.
    EXPECT_EQ(canvas.replays(), 1);
    EXPECT_EQ(shot.pixelColor(50, 50), QColor(0, 0, 255));
    EXPECT_EQ(shot.pixelColor(120, 75), QColor(255, 0, 0));

    // The band and the same rows drawn again after this paint must be served from the cached
    // picture, leaving the count at 1.
    viewport.grab();
    canvas.setBandLine(0, QLineF(2010, 1010, 2190, 1010));
    canvas.setBandVisible(true);
    rows();  // the same rows again over themselves
    shot = viewport.grab().toImage();
    EXPECT_EQ(canvas.replays(), 1);
    // The band at canvas y 1010 shows on viewport row 10, across x 10 to 190.
    EXPECT_EQ(shot.pixelColor(150, 10), QColor(0, 0, 0));
    EXPECT_EQ(shot.pixelColor(50, 50), QColor(0, 0, 255));

    // Scrolling 50 pixels exposes canvas the cache lacks, so the list is replayed; the line's
    // point 2050,1050 now shows at 0,50.
    canvas.move(-2050, -1000);  // scrolled: another part of the canvas shows
    shot = viewport.grab().toImage();
    EXPECT_EQ(canvas.replays(), 2);
    EXPECT_EQ(shot.pixelColor(0, 50), QColor(0, 0, 255));

    // Clearing replays an empty drawing, leaving white.
    canvas.clear();
    shot = viewport.grab().toImage();
    EXPECT_EQ(canvas.replays(), 3);
    EXPECT_EQ(shot.pixelColor(0, 50), QColor(255, 255, 255));
}

TEST(viewer_canvas, a_pick_repaints_where_the_picture_changed_as_a_whole_repaint_would) {
    QWidget viewport;
    viewport.resize(200, 150);
    ViewerCanvas canvas(&viewport);
    // The offset shows canvas x 300 to 500 and y 200 to 350, the rectangle named visible below.
    canvas.setGeometry(-300, -200, 900, 700);  // zoomed
    // Rows crowded over the visible part, one of them highlighted in turn,
    // and curves wider than the view that are drawn as chords of it.
    auto rows = [&](int highlighted, float moved) {
        canvas.beginPass();
        for (int i = 0; i < 60; ++i) {
            const Rgb colour = i == highlighted ? Rgb{0, 255, 0} : Rgb{0, 0, 255};
            // Rows start near the view's corner and step 4.5 by 2.7, so most of the 60 overlap it;
            // the shape cycles line, circle, arc by i % 3.
            const float x = 290 + 4.5f * static_cast<float>(i), y = 190 + 2.7f * static_cast<float>(i % 50);
            if (i % 3 == 0) canvas.line(x, y, x + 37.3f, y + 11.6f, colour);
            // Row 7 is a circle and is the only row moved, in the third step only.
            if (i % 3 == 1) canvas.circle(x, y + (i == 7 ? moved : 0), 9.4f, colour);
            if (i % 3 == 2) canvas.arc(x, y, 13.2f, 5.9, 0.7, colour);
        }
        // Red shapes far larger than the view: a circle whose top at y 300 is inside it, an arc
        // whose angle-0 point at x 400.5 is inside it, and a line reaching 1e7 either side.
        canvas.circle(380, 5300, 5000, {255, 0, 0});
        canvas.arc(-2600, 260, 3000.5f, -0.3, 0.3, {255, 0, 0});
        canvas.line(-1e7f, 230, 1e7f, 241, {255, 0, 0});
        canvas.endPass();
    };
    rows(-1, 0);
    viewport.show();
    viewport.grab();
    const QRect visible(300, 200, 200, 150);
    const struct {
        int highlighted;
        float moved;
    } steps[] = {{12, 0}, {31, 0}, {31, 6.5f}, {-1, 0}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.highlighted);
        // As a pick draws: the canvas cleared, the rows drawn again.
        canvas.clear();
        rows(step.highlighted, step.moved);
        // Converted to the Format_RGB32 that painted produces, so both images share one pixel
        // format.
        const QImage shot = viewport.grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(canvas.replays(), 1);
        // Each partial repaint must match a whole repaint of the same ops pixel for pixel, while
        // the replay count stays at 1.
        EXPECT_TRUE(shot == painted(canvas.drawing().ops(), visible));
    }
    // One partial repaint per step, four in all.
    EXPECT_EQ(canvas.partialRepaints(), 4);
}

class viewer_flow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Links the main window to this viewer before any test step, so a conversion can show it.
        linkViewer(window, viewer);
    }
    std::string folder() const { return dir.path().toStdString(); }
    std::string copySample(const std::string& name) {
        const std::string path = folder() + "/" + name;
        // copy_file fails if the target exists, so each name is copied once per test.
        fs::copy_file(ARKIVO_SOURCE_DIR "/samples/plate.dxf", path);
        return path;
    }
    // Rows by colour number.
    int rowsOf(double colour) const {
        // Compares the colour column exactly: 5 for result rows, 1 for backup rows, -1 for rows
        // without colour.
        int n = 0;
        for (int i = 0; i < vs->rowCount; ++i) n += vs->row(i)[col::kColour] == colour;
        return n;
    }
    // The LINE, ARC and CIRCLE entities of a file.
    static int entitiesIn(const std::string& path) {
        const std::string text = test::readFile(path);
        int n = 0;
        for (const char* name : {"\r\nLINE\r\n", "\r\nARC\r\n", "\r\nCIRCLE\r\n"})
            for (auto at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) ++n;
        return n;
    }

    QTemporaryDir dir;
    test::FakeToolkit toolkit;
    test::FakeSettingsStore store;
    ConversionSession session;
    std::unique_ptr<ViewerState> vs = ViewerState::create(session);
    frmMain window{toolkit, store, session};
    // Declared after window and vs, so both exist when the viewer is built and outlive it.
    Form5 viewer{toolkit, store, *vs, &window};
};

TEST_F(viewer_flow, a_run_with_the_viewer_shows_the_backup_in_red_under_the_result_in_blue) {
    const std::string drawing = copySample("plate.dxf");
    // browseClicked takes its file from the fake dialog answers, making the copy the selected
    // source.
    toolkit.dialogAnswers = {drawing};
    window.browseClicked();
    window.convertClicked();
    // Converting alone does not show the viewer; the timer tick after it does.
    EXPECT_FALSE(viewer.isVisible());
    window.timerTick();

    EXPECT_TRUE(viewer.isVisible());
    EXPECT_TRUE(toolkit.messages.empty());
    EXPECT_EQ(vs->correctedPath, drawing);
    const int blue = entitiesIn(drawing);
    ASSERT_GT(blue, 0);
    // Blue rows match the result's entities one for one.
    EXPECT_EQ(rowsOf(5), blue);
    EXPECT_GT(rowsOf(1), blue);  // the source's polylines, one row a segment
    EXPECT_EQ(rowsOf(-1), 2);    // the source's own LINE and ARC carry no colour
    EXPECT_EQ(rowsOf(1) + rowsOf(5) + rowsOf(-1), vs->rowCount);
    // Red rows first: the backup is read before the result.
    EXPECT_EQ(vs->row(0)[col::kColour], 1);
    EXPECT_EQ(vs->row(vs->rowCount - 1)[col::kColour], 5);
    // Each row becomes exactly one canvas op.
    EXPECT_EQ(static_cast<int>(viewer.canvasWidget()->drawing().ops().size()), vs->rowCount);

    // With the main window hidden, closing the viewer must show it again.
    window.hide();
    EXPECT_TRUE(viewer.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(viewer.isVisible());
}

TEST_F(viewer_flow, the_red_drawing_is_the_numbered_backup_the_selection_made) {
    // plan.bak holds an older version: one line.
    test::writeFile(folder() + "/plate.bak",
                    "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nLINE\r\n 62\r\n1\r\n 10\r\n0\r\n"
                    " 20\r\n0\r\n 11\r\n1\r\n 21\r\n1\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
    window.chooseSource(QString::fromStdString(copySample("plate.dxf")));
    // plate.bak already exists, so the backup takes the numbered name plate_0.bak.
    EXPECT_EQ(window.backupPath(), folder() + "/plate_0.bak");
    window.convertClicked();
    window.timerTick();
    // More than one red row shows the backup shown is plate_0.bak, the sample's copy, not the
    // one-line plate.bak.
    EXPECT_GT(rowsOf(1), 1);
    EXPECT_EQ(rowsOf(5), entitiesIn(folder() + "/plate.dxf"));
}

TEST_F(viewer_flow, a_click_picks_an_arc_the_slider_keys_change_it_and_output_writes_it_once) {
    const std::string drawing = copySample("plate.dxf");
    toolkit.dialogAnswers = {drawing};
    window.browseClicked();
    window.convertClicked();
    window.timerTick();
    const int entities = entitiesIn(drawing);

    // Searches from row 1 for a blue row of kind 2 whose screen radius exceeds 20 pixels, so a
    // click lands on it; arc stays 0 if none is found.
    int arc = 0;
    for (int i = 1; i < vs->rowCount && !arc; ++i)
        if (vs->row(i)[col::kKind] == 2 && vs->row(i)[col::kColour] == 5 && vs->screen(i)[7] > 20) arc = i;
    ASSERT_NE(arc, 0);
    const double radius = vs->row(arc)[col::kRadius];
    const double sa = vs->row(arc)[col::kStartAngle], ea = vs->row(arc)[col::kEndAngle];
    // When start exceeds end the arc wraps past 0, so 2π is added first: 6.0 to 0.4 gives about
    // 6.34, just past 2π, which cos and sin accept.
    const double mid = sa <= ea ? (sa + ea) / 2 : (sa + ea + 6.283185307178) / 2;
    const ScreenRow& s = vs->screen(arc);
    // Screen columns 5 and 6 are used as the centre and 7 as the radius in pixels; the sine is
    // subtracted because screen rows grow downward.
    const QPoint onArc(static_cast<int>(std::lround(s[5] + s[7] * std::cos(mid))),
                       static_cast<int>(std::lround(s[6] - s[7] * std::sin(mid))));
    QTest::mouseClick(viewer.canvasWidget(), Qt::LeftButton, {}, onArc);
    ASSERT_EQ(vs->selectedRow, arc);
    // The picked row is recoloured to 3.
    EXPECT_EQ(vs->row(arc)[col::kColour], 3);

    auto* slider = viewer.findChild<QSlider*>("Slider1");
    // PageUp adds 5 and Left takes 1, leaving 4.
    QTest::keyClick(slider, Qt::Key_PageUp);
    QTest::keyClick(slider, Qt::Key_Left);
    EXPECT_EQ(slider->value(), 4);
    const double before = static_cast<float>(radius);
    // Value 4 grows the radius by 4 percent, e.g. 10 to 10.4, starting from the old radius rounded
    // to float.
    EXPECT_DOUBLE_EQ(vs->row(arc)[col::kRadius], before + before * 4 / 100);

    viewer.findChild<QPushButton*>("Command6")->click();
    // Output raises exactly one message, titled 修正完了.
    ASSERT_EQ(toolkit.messages.size(), 1u);
    EXPECT_EQ(toolkit.messages[0].title, "修正完了");
    EXPECT_EQ(entitiesIn(drawing), entities);  // the source's own entities not added again
    // The written file carries group 62 with value 1, padded to six columns.
    EXPECT_NE(test::readFile(drawing).find("\r\n 62\r\n     1\r\n"), std::string::npos);

    // Another click ends the selection and sets the slider back to 0.
    QTest::mouseClick(viewer.canvasWidget(), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(vs->selectedRow, 0);
}

}  // namespace
}  // namespace arkivo
