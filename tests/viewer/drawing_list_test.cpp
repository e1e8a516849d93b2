#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <random>
#include <vector>

#include "viewer/drawing_list.h"

namespace arkivo {
namespace {

constexpr Rgb kBlue{0, 0, 255}, kGreen{0, 255, 0};

// Operations of every kind scattered over a canvas of 2000 x 1500 pixels,
// from dots to circles wider than the canvas and lines running far off it.
struct Scatter {
    std::mt19937 random{7};
    float at(float most) { return std::uniform_real_distribution<float>(-50, most)(random); }
    float size(float most) { return std::uniform_real_distribution<float>(0, most)(random); }

    void draw(Canvas& c, int k, Rgb colour) {
        const float x = at(2000), y = at(1500);
        switch (k % 7) {
            case 0: c.line(x, y, x + size(40), y + size(40) - 20, colour); break;
            case 1: c.line(x, y, at(2000), at(1500), colour); break;
            case 2: c.circle(x, y, size(12), colour); break;
            case 3: c.arc(x, y, size(30), size(6.3f), size(6.3f), colour); break;
            case 4: c.setPixel(x, y, colour); break;
            case 5: c.circle(x, y, k % 5 == 0 ? 2500 : size(400), colour); break;
            default: c.line(-1e7f, y, 1e7f, y + size(20), colour); break;
        }
    }
    void pass(DrawingList& list, int n) {
        list.beginPass();
        for (int k = 0; k < n; ++k) draw(list, k, kBlue);
        list.endPass();
    }
};

void replay(Canvas& c, const DrawOp& op) {
    switch (op.kind) {
        case DrawOp::Pixel: c.setPixel(op.x1, op.y1, op.colour); break;
        case DrawOp::Line: c.line(op.x1, op.y1, op.x2, op.y2, op.colour); break;
        case DrawOp::Circle: c.circle(op.x1, op.y1, op.r, op.colour); break;
        case DrawOp::Arc: c.arc(op.x1, op.y1, op.r, op.startRad, op.endRad, op.colour); break;
    }
}

// What the index finds against a walk over every operation, for boxes from
// a pixel to most of the part of the canvas shown, `within`.
void expectIndexAgrees(DrawingList& list, Scatter& s, const PixelBox& within) {
    const float w = within.right - within.left, h = within.bottom - within.top;
    for (int q = 0; q < 40; ++q) {
        const float side = q % 4 == 0 ? s.size(std::min(w, h)) : s.size(30);
        const float x = within.left + s.size(w - side), y = within.top + s.size(h - side);
        const float x2 = within.left + s.size(w - 3), y2 = within.top + s.size(h - 3);
        const std::vector<PixelBox> boxes = {{x, y, x + side, y + side}, {x2, y2, x2 + 3, y2 + 3}};
        std::vector<std::size_t> walked;
        for (std::size_t i = 0; i < list.ops().size(); ++i)
            for (const PixelBox& b : boxes)
                if (mayTouch(list.ops()[i], b)) {
                    walked.push_back(i);
                    break;
                }
        ASSERT_EQ(list.opsMeeting(boxes, within), walked) << "query " << q;
    }
}

// The index is made once and then follows the list through clears, passes
// taken back with a few operations changed, and operations added after.
TEST(drawing_list, the_index_finds_what_a_walk_over_every_operation_finds_as_the_list_changes) {
    constexpr int kOps = 3000;
    Scatter s;
    DrawingList list;
    // A pass drawn again with operation `changed` recoloured, through the
    // canvas's resumed pass or as a whole pass compared with the one before.
    auto redraw = [&](bool resumed, std::size_t changed) {
        const std::vector<DrawOp> before = list.ops();
        list.tagPass(11);
        list.clear();
        if (resumed) {
            ASSERT_TRUE(list.resumePass(11, before.size()));
            list.redrawAt(changed);
            const DrawOp& op = before[changed];
            list.circle(op.x1 + 3, op.y1, 20, kGreen);
        } else {
            list.beginPass();
            for (std::size_t i = 0; i < before.size(); ++i) {
                DrawOp op = before[i];
                if (i == changed) op.x1 += 40;
                replay(list, op);
            }
        }
        list.endPass();
    };
    const std::function<void()> steps[] = {
        [&] { s.pass(list, kOps); },
        [&] { redraw(true, 17); },
        [&] { redraw(true, 2400); },
        [&] { s.draw(list, 1, kGreen), s.draw(list, 5, kGreen); },
        [&] { list.clear(), s.pass(list, kOps / 2); },
        [&] {
            list.clear();
            list.beginPass();
            for (int k = 0; k < 500; ++k) list.line(k, 0, k + 3, 600, kBlue);
            list.endPass();
        },
        [&] { redraw(false, 123); },
        [&] { list.clear(); },
    };
    // The whole canvas shown, then a part of it scrolled to and back.
    const PixelBox shown[] = {{-2, -2, 2002, 1502}, {598, 398, 1402, 1002}};
    for (std::size_t step = 0; step < std::size(steps); ++step) {
        SCOPED_TRACE(step);
        steps[step]();
        for (const std::size_t view : {step % 2, std::size_t{0}}) expectIndexAgrees(list, s, shown[view]);
    }
}

// A change repaints along what changed: the middle of a large circle and the
// far corner of a long diagonal are not part of it.
TEST(drawing_list, a_change_to_a_long_line_or_a_large_circle_covers_the_pixels_along_it) {
    struct Case {
        const char* what;
        std::function<void(DrawingList&, Rgb)> draw;
        float x, y;  // a pixel well away from it
    };
    const Case cases[] = {
        {"circle", [](DrawingList& l, Rgb c) { l.circle(500, 400, 300, c); }, 500, 400},
        {"arc", [](DrawingList& l, Rgb c) { l.arc(500, 400, 300, 0.5, 5.5, c); }, 500, 400},
        {"diagonal", [](DrawingList& l, Rgb c) { l.line(0, 0, 900, 700, c); }, 800, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawingList list;
        auto pass = [&](Rgb colour) {
            list.beginPass();
            c.draw(list, colour);
            list.endPass();
        };
        pass(kBlue);
        const auto kept = list.revision();
        list.clear();
        pass(kGreen);
        const auto changed = list.changedSince(kept);
        ASSERT_TRUE(changed);
        EXPECT_GT(changed->size(), 2u);
        for (const PixelBox& b : *changed) {
            EXPECT_FALSE(meets(b, {c.x, c.y, c.x + 1, c.y + 1}));
            EXPECT_LE(b.right - b.left, 40);
        }
    }
}

}  // namespace
}  // namespace arkivo
