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
        shelfPassTag_ = lastPassAtEnd_ ? lastPassTag_ : 0;
    }
    ops_.clear();
    inPass_ = false;
    resumed_ = false;
    replacing_ = SIZE_MAX;
    lastPassAtEnd_ = false;
    changed(drawn);
}

void DrawingList::add(const DrawOp& op) {
    if (replacing_ != SIZE_MAX) {
        const std::size_t at = replacing_;
        replacing_ = SIZE_MAX;
        if (at < ops_.size()) {
            replaced_.emplace_back(at, ops_[at]);
            ops_[at] = op;
            return;
        }
    }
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

void DrawingList::tagPass(std::uint64_t tag) {
    if (lastPassAtEnd_ && !inPass_) lastPassTag_ = tag;
}

bool DrawingList::resumePass(std::uint64_t tag, std::size_t ops) {
    if (tag == 0 || inPass_ || !ops_.empty() || !shelved_ || !shelfPassAtEnd_ || shelfPassStart_ != 0 ||
        shelfPassTag_ != tag || shelf_.size() != ops)
        return false;
    ops_.swap(shelf_);
    inPass_ = true;
    passStart_ = 0;
    resumed_ = true;
    resumedLength_ = ops;
    replaced_.clear();
    return true;
}

void DrawingList::redrawAt(std::size_t op) {
    if (resumed_) replacing_ = op;
}

// Recorded as the same pass drawn anew after the clear would be.
void DrawingList::endResumedPass() {
    resumed_ = false;
    replacing_ = SIZE_MAX;
    const std::uint64_t clearedAt = revision_;
    bool comparable = ops_.size() == resumedLength_;
    // Each operation against what it was before its first replacement.
    std::stable_sort(replaced_.begin(), replaced_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::pair<std::size_t, DrawOp>> differing;
    for (std::size_t k = 0; comparable && k < replaced_.size(); ++k) {
        const auto& [at, before] = replaced_[k];
        if (k > 0 && replaced_[k - 1].first == at) continue;
        if (!sameOp(before, ops_[at])) differing.push_back(replaced_[k]);
        comparable = differing.size() <= kMostChangedOps;
    }
    replaced_.clear();
    if (!comparable || !settleCleared(clearedAt)) {
        changed(true);
    } else {
        for (const auto& [at, before] : differing) {
            changes_.push_back({revision_, boundsOf(before), false});
            changes_.push_back({revision_, boundsOf(ops_[at]), false});
        }
    }
    shelved_ = false;
    lastPassAtEnd_ = true;
    lastPassStart_ = 0;
    lastPassTag_ = 0;
}

// The clear before a pass that took back its picture but for a few boxes:
// its whole change gives way to the boxes the caller adds. False, with
// nothing done, where the clear's change is no longer in the log.
bool DrawingList::settleCleared(std::uint64_t clearedAt) {
    // The change the clear recorded is the last whole one, unless the log
    // was emptied since.
    const bool clearLogged = !changes_.empty() && changes_.back().revision == clearedAt && changes_.back().whole;
    if (!clearLogged) return false;
    changes_.pop_back();
    passing_.push_back(clearedAt);
    changed(false);
    return true;
}

void DrawingList::endPass() {
    if (!inPass_) return;
    inPass_ = false;
    if (resumed_) {
        endResumedPass();
        return;
    }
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
    lastPassTag_ = 0;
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
    if (!comparable || !settleCleared(clearedAt)) {
        changed(true);
        return;
    }
    for (std::size_t i = 0; i < shelfPassStart_; ++i) changes_.push_back({revision_, boundsOf(shelf_[i]), false});
    for (const std::size_t i : differing) {
        changes_.push_back({revision_, boundsOf(before[i]), false});
        changes_.push_back({revision_, boundsOf(ops_[i]), false});
    }
}

}  // namespace arkivo
