// The canvas repaints where its picture changed: the pieces an operation is
// covered by hold every pixel it paints, and a changed row asks the screen
// for the pixels along it only.
#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QTest>
#include <QWidget>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "viewer/drawing_list.h"
#include "viewer/qt/canvas_painting.h"
#include "viewer/qt/viewer_canvas.h"

namespace arkivo {
namespace {

// A second colour, so a row drawn again can differ from the first.
constexpr Rgb kBlue{0, 0, 255}, kGreen{0, 255, 0};

// Each case draws one operation into an image covering clip. Every pixel it inks must lie inside
// one of the pieces coverOf gives and must pass mayTouch. The cases include lines far beyond the
// canvas, a circle smaller than a pixel, circles and arcs large enough to be drawn as chords, and
// a clip far from the origin.
TEST(canvas_repaint, every_pixel_an_operation_paints_lies_in_its_pieces_and_where_it_may_touch) {
    struct Case {
        const char* what;
        std::function<void(DrawingList&)> draw;
        QRect clip;
    };
    const QRect near(0, 0, 200, 200);
    const Case cases[] = {
        {"flat line", [](DrawingList& l) { l.line(10.3f, 20.7f, 180.2f, 22.1f, kBlue); }, near},
        {"steep line", [](DrawingList& l) { l.line(50.5f, 5.2f, 52.1f, 190.8f, kBlue); }, near},
        {"diagonal drawn backwards", [](DrawingList& l) { l.line(190, 190, 3.5f, 7.25f, kBlue); }, near},
        {"line far beyond the canvas", [](DrawingList& l) { l.line(-1e7f, 60.5f, 1e7f, 140.5f, kBlue); }, near},
        {"circle below a pixel", [](DrawingList& l) { l.circle(100.5f, 100.5f, 0.4f, kBlue); }, near},
        {"small circle", [](DrawingList& l) { l.circle(60.2f, 70.7f, 9.4f, kBlue); }, near},
        {"circle", [](DrawingList& l) { l.circle(100, 100, 95.3f, kBlue); }, near},
        {"circle drawn as chords", [](DrawingList& l) { l.circle(100, 5090, 5000, kBlue); }, near},
        {"arc through angle 0", [](DrawingList& l) { l.arc(100, 100, 80, 5.9, 0.7, kBlue); }, near},
        {"arc", [](DrawingList& l) { l.arc(100.3f, 99.6f, 60, 1, 4, kBlue); }, near},
        {"arc with equal ends", [](DrawingList& l) { l.arc(90, 90, 30.5f, 2, 2, kBlue); }, near},
        {"arc drawn as chords", [](DrawingList& l) { l.arc(-2900, 100, 3000.5f, 6.25, 0.03, kBlue); }, near},
        {"far part of a large circle", [](DrawingList& l) { l.circle(20050, 100050, 100000, kBlue); },
         QRect(20000, 0, 100, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawingList list;
        c.draw(list);
        // Each case draws exactly one operation, so the first is the one painted.
        const DrawOp op = list.ops().front();
        QImage image(c.clip.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            // Moves the clip's top-left corner to the image origin, so image pixel (px, py) is
            // canvas point (clip.left() + px, clip.top() + py).
            p.translate(-c.clip.topLeft());
            paintDrawOps(p, list.ops(), c.clip);
        }
        const std::vector<PixelBox> pieces = coverOf(op);
        int inked = 0;
        for (int py = 0; py < image.height(); ++py)
            for (int px = 0; px < image.width(); ++px) {
                if (image.pixel(px, py) == qRgb(255, 255, 255)) continue;
                ++inked;
                const float x = static_cast<float>(c.clip.left() + px), y = static_cast<float>(c.clip.top() + py);
                // As the canvas turns a piece into whole pixels.
                const bool held = std::any_of(pieces.begin(), pieces.end(), [&](const PixelBox& b) {
                    // A pixel's unit square counts as held when it overlaps the piece; a piece
                    // whose left edge is 10.3 holds pixel 10, since 10 + 1 > 10.3.
                    return x + 1 > b.left && x < b.right && y + 1 > b.top && y < b.bottom;
                });
                ASSERT_TRUE(held) << "pixel " << x << ", " << y;
                ASSERT_TRUE(mayTouch(op, {x, y, x + 1, y + 1})) << "pixel " << x << ", " << y;
            }
        // Guards against a case that paints nothing and would pass every check above without
        // proving anything.
        EXPECT_GT(inked, 0);
    }
}

// The regions the canvas is asked to paint.
class PaintRegions : public QObject {
public:
    // Paint regions are merged as they arrive; returning false lets the canvas go on painting.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) asked += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
    QRegion asked;
};

TEST(canvas_repaint, a_row_drawn_in_another_colour_asks_the_screen_for_the_pixels_along_it_only) {
    QWidget viewport;
    viewport.resize(400, 300);
    ViewerCanvas canvas(&viewport);
    canvas.setGeometry(0, 0, 400, 300);
    // One pass draws the line and the circle; only the circle's colour changes between passes.
    auto rows = [&](Rgb circle) {
        canvas.beginPass();
        canvas.line(10, 10, 390, 290, kBlue);
        canvas.circle(200, 150, 120, circle);
        canvas.endPass();
    };
    rows(kBlue);
    viewport.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewport));
    QApplication::processEvents();
    PaintRegions spy;
    // The filter goes in after the first exposure, so the initial full paint is not counted.
    canvas.installEventFilter(&spy);

    // As a pick draws: the canvas cleared, the rows drawn again.
    canvas.clear();
    // Only the circle's colour differs from the previous picture.
    rows(kGreen);
    QApplication::processEvents();
    EXPECT_TRUE(spy.asked.contains(QPoint(320, 150)));   // on the circle
    EXPECT_FALSE(spy.asked.contains(QPoint(200, 150)));  // its middle
    EXPECT_FALSE(spy.asked.contains(QPoint(40, 32)));    // on the line, away from the circle
    // The grab confirms the asked region was actually painted green.
    EXPECT_EQ(viewport.grab().toImage().pixelColor(320, 150), QColor(0, 255, 0));

    // A clear that no pass takes back empties the whole picture.
    spy.asked = QRegion();
    // A clear with no pass after it; the whole canvas must then be asked to repaint.
    canvas.clear();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(spy.asked.contains(QRect(0, 0, 400, 300)));
}

}  // namespace
}  // namespace arkivo
