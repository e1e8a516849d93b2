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

namespace {

constexpr PixelBox kWholeCanvas{0, 0, 0, 0};

bool sameOp(const DrawOp& a, const DrawOp& b) { return std::memcmp(&a, &b, sizeof(DrawOp)) == 0; }

}  // namespace

void DrawingList::changed(bool everything, const PixelBox* box) {
    ++revision_;
    // A long run of small changes costs more to look up than to repaint.
    if (changes_.size() >= 4 * kMostChangedOps) {
        changes_.clear();
        passing_.clear();
        changesFrom_ = revision_;
        return;
    }
    if (everything)
        changes_.push_back({revision_, kWholeCanvas, true});
    else if (box)
        changes_.push_back({revision_, *box, false});
}

std::optional<std::vector<PixelBox>> DrawingList::changedSince(std::uint64_t revision) const {
    if (revision == revision_) return std::vector<PixelBox>{};
    if (revision < changesFrom_ || revision > revision_) return std::nullopt;
    if (std::find(passing_.begin(), passing_.end(), revision) != passing_.end()) return std::nullopt;
    std::vector<PixelBox> boxes;
    for (const Change& c : changes_) {
        if (c.revision <= revision) continue;
        if (c.whole) return std::nullopt;
        boxes.push_back(c.box);
    }
    return boxes;
}

void DrawingList::clear() {
    const bool drawn = !ops_.empty();
    if (drawn) {
        shelf_.swap(ops_);
        shelved_ = true;
        shelfPassAtEnd_ = lastPassAtEnd_;
        shelfPassStart_ = lastPassStart_;
    }
    ops_.clear();
    inPass_ = false;
    lastPassAtEnd_ = false;
    changed(drawn);
}

void DrawingList::add(const DrawOp& op) {
    ops_.push_back(op);
    if (!inPass_) {
        lastPassAtEnd_ = false;
        shelved_ = false;
        const PixelBox box = boundsOf(op);
        changed(false, &box);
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
    if (shelved_ && passStart_ == 0)
        compareWithShelf();
    else if (length <= kMostChangedOps) {
        changed(false);
        for (std::size_t i = passStart_; i < ops_.size(); ++i)
            changes_.push_back({revision_, boundsOf(ops_[i]), false});
    } else {
        changed(true);
    }
    shelved_ = false;
    lastPassAtEnd_ = true;
    lastPassStart_ = passStart_;
}

// The first pass after a clear against the pass the clear took away: where
// they agree, the clear and the pass together changed no pixel.
void DrawingList::compareWithShelf() {
    const std::uint64_t clearedAt = revision_;
    const std::size_t length = ops_.size();
    std::vector<std::size_t> differing;
    bool comparable = shelfPassAtEnd_ && shelf_.size() - shelfPassStart_ == length &&
                      shelfPassStart_ <= kMostChangedOps;
    const DrawOp* before = shelf_.data() + shelfPassStart_;
    constexpr std::size_t kBlock = 64;
    for (std::size_t at = 0; comparable && at < length; at += kBlock) {
        const std::size_t n = std::min(kBlock, length - at);
        if (std::memcmp(before + at, ops_.data() + at, n * sizeof(DrawOp)) == 0) continue;
        for (std::size_t i = at; i < at + n; ++i)
            if (!sameOp(before[i], ops_[i])) differing.push_back(i);
        comparable = differing.size() <= kMostChangedOps;
    }
    // The change the clear recorded is the last whole one, unless the log
    // was emptied since.
    const bool clearLogged = !changes_.empty() && changes_.back().revision == clearedAt && changes_.back().whole;
    if (!comparable || !clearLogged) {
        changed(true);
        return;
    }
    changes_.pop_back();
    passing_.push_back(clearedAt);
    changed(false);
    for (std::size_t i = 0; i < shelfPassStart_; ++i) changes_.push_back({revision_, boundsOf(shelf_[i]), false});
    for (const std::size_t i : differing) {
        changes_.push_back({revision_, boundsOf(before[i]), false});
        changes_.push_back({revision_, boundsOf(ops_[i]), false});
    }
}

}  // namespace arkivo
