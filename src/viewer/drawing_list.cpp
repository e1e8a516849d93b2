#include "viewer/drawing_list.h"

#include <algorithm>
#include <cstring>

namespace arkivo {

PixelBox boundsOf(const DrawOp& op) {
    switch (op.kind) {
        case DrawOp::Pixel:
            return {op.x1 - 1, op.y1 - 1, op.x1 + 2, op.y1 + 2};
        case DrawOp::Line:
            return {std::min(op.x1, op.x2) - 1, std::min(op.y1, op.y2) - 1,
                    std::max(op.x1, op.x2) + 2, std::max(op.y1, op.y2) + 2};
        case DrawOp::Circle:
        case DrawOp::Arc:
            break;
    }
    return {op.x1 - op.r - 1, op.y1 - op.r - 1, op.x1 + op.r + 2, op.y1 + op.r + 2};
}

void DrawingList::clear() {
    ops_.clear();
    inPass_ = false;
    lastPassAtEnd_ = false;
    ++revision_;
}

void DrawingList::add(const DrawOp& op) {
    ops_.push_back(op);
    if (!inPass_) {
        lastPassAtEnd_ = false;
        ++revision_;
    }
}

void DrawingList::setPixel(float x, float y, Rgb colour) {
    DrawOp op;
    op.kind = DrawOp::Pixel;
    op.x1 = x;
    op.y1 = y;
    op.colour = colour;
    add(op);
}

void DrawingList::line(float x1, float y1, float x2, float y2, Rgb colour) {
    DrawOp op;
    op.kind = DrawOp::Line;
    op.x1 = x1;
    op.y1 = y1;
    op.x2 = x2;
    op.y2 = y2;
    op.colour = colour;
    add(op);
}

void DrawingList::circle(float cx, float cy, float r, Rgb colour) {
    DrawOp op;
    op.kind = DrawOp::Circle;
    op.x1 = cx;
    op.y1 = cy;
    op.r = r;
    op.colour = colour;
    add(op);
}

void DrawingList::arc(float cx, float cy, float r, double startRad, double endRad, Rgb colour) {
    DrawOp op;
    op.kind = DrawOp::Arc;
    op.x1 = cx;
    op.y1 = cy;
    op.r = r;
    op.startRad = startRad;
    op.endRad = endRad;
    op.colour = colour;
    add(op);
}

void DrawingList::beginPass() {
    if (inPass_) endPass();
    inPass_ = true;
    passStart_ = ops_.size();
}

void DrawingList::endPass() {
    if (!inPass_) return;
    inPass_ = false;
    const std::size_t length = ops_.size() - passStart_;
    // Byte for byte, so that a pass holding a NaN still matches itself.
    const bool repeat = lastPassAtEnd_ && passStart_ - lastPassStart_ == length &&
                        (length == 0 ||
                         std::memcmp(ops_.data() + lastPassStart_, ops_.data() + passStart_,
                                     length * sizeof(DrawOp)) == 0);
    if (repeat) {
        ops_.resize(passStart_);
        return;
    }
    lastPassAtEnd_ = true;
    lastPassStart_ = passStart_;
    ++revision_;
}

}  // namespace arkivo
