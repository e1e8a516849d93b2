/*
 * Records what is drawn on the canvas as a list of DrawOps, and keeps a log of which pixel boxes
 * changed at each revision, so the viewer can repaint only those boxes. Every drawing call goes
 * through add, which appends, or, in a resumed pass, overwrites the op named by redrawAt. A pass
 * ended by endPass is compared with the pass before it, or with the pass a clear shelved: a repeat
 * is dropped, a near match swaps the clear's whole-canvas change for the boxes of the differing
 * ops, and a larger difference logs the whole canvas. opsMeeting finds the ops touching given
 * boxes through a BoxGrid index, which follows ops_ and shelf_ as they trade places.
 */
#include "viewer/drawing_list.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace arkivo {

namespace {

// Only the whole flag of such an entry is read: changedSince returns nullopt before it would use
// the box.
constexpr PixelBox kWholeCanvas{0, 0, 0, 0};

// Byte comparison, so ops holding the same NaN fields still count as equal, which == on floats
// would not give.
bool sameOp(const DrawOp& a, const DrawOp& b) { return std::memcmp(&a, &b, sizeof(DrawOp)) == 0; }

}  // namespace

// Logged at the current revision, so each caller calls changed first to open the revision these
// boxes belong to.
void DrawingList::logCover(const DrawOp& op) {
    for (const PixelBox& b : coverOf(op)) changes_.push_back({revision_, b, false});
}

void DrawingList::changed(bool everything) {
    ++revision_;
    // The log keeps the latest changes only: a picture from before them is
    // repainted as a whole.
    constexpr std::size_t kMostLogged = 64 * kMostChangedOps;
    // Once the log holds 64 × 256 = 16384 entries, the older half goes. The cut is pushed past
    // every entry of the revision at its edge, so no revision keeps only part of its boxes. For
    // example, with cut 8192 and entries 8191 to 8195 all at revision 900, entries 0 to 8195 are
    // erased and changesFrom_ becomes 900.
    if (changes_.size() >= kMostLogged) {
        std::size_t cut = changes_.size() / 2;
        const std::uint64_t upTo = changes_[cut - 1].revision;
        while (cut < changes_.size() && changes_[cut].revision == upTo) ++cut;
        changes_.erase(changes_.begin(), changes_.begin() + static_cast<std::ptrdiff_t>(cut));
        // Revisions below changesFrom_ are refused by changedSince anyway, so their passing_ marks
        // are no longer needed.
        std::erase_if(passing_, [&](std::uint64_t r) { return r < upTo; });
        changesFrom_ = upTo;
    }
    if (everything) changes_.push_back({revision_, kWholeCanvas, true});
}

// Boxes from every later revision are joined into one list. Any whole entry among them, a revision
// older than the log, or a revision whose cleared picture a pass took back all mean the caller
// repaints everything.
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

// The ops are kept on the shelf rather than dropped, so the next pass can be compared with them.
// The old shelf comes back in ops_ and is emptied, and the index follows its list across the swap.
void DrawingList::clear() {
    const bool drawn = !ops_.empty();
    if (drawn) {
        shelf_.swap(ops_);
        indexed_ = indexed_ == Indexed::Ops ? Indexed::Shelf : Indexed::Nothing;
        shelved_ = true;
        shelfPassAtEnd_ = lastPassAtEnd_;
        shelfPassStart_ = lastPassStart_;
        // The tag is kept only if the last pass ended the list; resumePass then requires a nonzero
        // tag.
        shelfPassTag_ = lastPassAtEnd_ ? lastPassTag_ : 0;
    }
    ops_.clear();
    inPass_ = false;
    resumed_ = false;
    replacing_ = SIZE_MAX;
    lastPassAtEnd_ = false;
    // Clearing an empty canvas still moves the revision on, but logs no whole change.
    changed(drawn);
}

void DrawingList::add(const DrawOp& op) {
    // The pending replacement is used once. An index past the end falls through and is appended
    // instead.
    if (replacing_ != SIZE_MAX) {
        const std::size_t at = replacing_;
        replacing_ = SIZE_MAX;
        if (at < ops_.size()) {
            if (indexed_ == Indexed::Ops && at < indexedCount_) unindexed(at);
            // Only the op as it was is saved here; endResumedPass compares it with the op that
            // finally stands there.
            replaced_.emplace_back(at, ops_[at]);
            ops_[at] = op;
            return;
        }
    }
    ops_.push_back(op);
    // Outside a pass, each op is a change of its own. Inside one, endPass decides what to log.
    if (!inPass_) {
        lastPassAtEnd_ = false;
        shelved_ = false;
        changed(false);
        logCover(op);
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
    // Opening a pass while one is open ends the open one first.
    if (inPass_) endPass();
    inPass_ = true;
    passStart_ = ops_.size();
}

void DrawingList::tagPass(std::uint64_t tag) {
    // The tag names the pass just kept, and only while nothing has been drawn after it.
    if (lastPassAtEnd_ && !inPass_) lastPassTag_ = tag;
}

bool DrawingList::resumePass(std::uint64_t tag, std::size_t ops) {
    // The shelf is taken back only when nothing has been drawn since the clear, the shelf holds
    // one tagged pass starting at 0, and its length matches `ops`. The caller then redraws only
    // the ops it names through redrawAt.
    if (tag == 0 || inPass_ || !ops_.empty() || !shelved_ || !shelfPassAtEnd_ || shelfPassStart_ != 0 ||
        shelfPassTag_ != tag || shelf_.size() != ops)
        return false;
    ops_.swap(shelf_);
    indexed_ = indexed_ == Indexed::Shelf ? Indexed::Ops : Indexed::Nothing;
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
    // Ops appended past the resumed length rule out the box-by-box comparison.
    bool comparable = ops_.size() == resumedLength_;
    // Each operation against what it was before its first replacement.
    std::stable_sort(replaced_.begin(), replaced_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::pair<std::size_t, DrawOp>> differing;
    for (std::size_t k = 0; comparable && k < replaced_.size(); ++k) {
        const auto& [at, before] = replaced_[k];
        // The stable sort puts the first replacement of each index first, so later replacements of
        // that index are skipped.
        if (k > 0 && replaced_[k - 1].first == at) continue;
        if (!sameOp(before, ops_[at])) differing.push_back(replaced_[k]);
        // More than 256 differing ops end the comparison; the whole canvas is then logged as
        // changed.
        comparable = differing.size() <= kMostChangedOps;
    }
    replaced_.clear();
    if (!comparable || !settleCleared(clearedAt)) {
        changed(true);
    } else {
        // Both covers are logged: the old op's pixels must be painted over and the new op's drawn.
        for (const auto& [at, before] : differing) {
            logCover(before);
            logCover(ops_[at]);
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
    // The whole-canvas entry of the clear is removed. passing_ keeps pictures taken at the cleared
    // revision from being repaired by the boxes alone.
    changes_.pop_back();
    passing_.push_back(clearedAt);
    // A new revision for the boxes the caller logs next.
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
    // A repeat is dropped and the revision stays as it was. For example, a last pass at 10..19 and
    // a new one at 20..29 match when their 10 ops are equal byte for byte; ops_ is then cut back
    // to 20.
    if (repeat) {
        ops_.resize(passStart_);
        // An index counting ops beyond the cut length no longer fits the list.
        if (indexed_ == Indexed::Ops && indexedCount_ > ops_.size()) indexed_ = Indexed::Nothing;
        return;
    }
    // The first pass after a clear is compared with the pass the clear shelved.
    if (shelved_ && passStart_ == 0)
        compareWithShelf();
    else if (length <= kMostChangedOps) {
        changed(false);
        for (std::size_t i = passStart_; i < ops_.size(); ++i)
            logCover(ops_[i]);
    } else {
        changed(true);
    }
    shelved_ = false;
    lastPassAtEnd_ = true;
    // This pass becomes the one the next pass is compared with; it has no tag until tagPass gives
    // one.
    lastPassStart_ = passStart_;
    lastPassTag_ = 0;
}

// The first pass after a clear against the pass the clear took away: where
// they agree, the clear and the pass together changed no pixel.
void DrawingList::compareWithShelf() {
    const std::uint64_t clearedAt = revision_;
    const std::size_t length = ops_.size();
    std::vector<std::size_t> differing;
    // Ops that stood before the shelved pass are now gone and must each be logged, so at most 256
    // of them are allowed.
    bool comparable = shelfPassAtEnd_ && shelf_.size() - shelfPassStart_ == length &&
                      shelfPassStart_ <= kMostChangedOps;
    const DrawOp* before = shelf_.data() + shelfPassStart_;
    constexpr std::size_t kBlock = 64;
    // Blocks of 64 ops are compared in one memcmp; ops are compared one by one only inside a block
    // that differs.
    for (std::size_t at = 0; comparable && at < length; at += kBlock) {
        const std::size_t n = std::min(kBlock, length - at);
        if (std::memcmp(before + at, ops_.data() + at, n * sizeof(DrawOp)) == 0) continue;
        for (std::size_t i = at; i < at + n; ++i)
            if (!sameOp(before[i], ops_[i])) differing.push_back(i);
        comparable = differing.size() <= kMostChangedOps;
    }
    if (!comparable || !settleCleared(clearedAt)) {
        changed(true);
        if (indexed_ == Indexed::Shelf) indexed_ = Indexed::Nothing;
        return;
    }
    shelfTaken(differing);
    // Ops drawn before the shelved pass are no longer drawn, so their covers changed too.
    for (std::size_t i = 0; i < shelfPassStart_; ++i) logCover(shelf_[i]);
    for (const std::size_t i : differing) {
        logCover(before[i]);
        logCover(ops_[i]);
    }
}

// The pass just drawn holds the shelf's operations but `differing`: an index
// of the shelf serves it, where the operations keep their places.
void DrawingList::shelfTaken(const std::vector<std::size_t>& differing) {
    if (indexed_ != Indexed::Shelf) return;
    // Shelf indices match ops_ indices only when the shelved pass began at op 0.
    if (shelfPassStart_ != 0) {
        indexed_ = Indexed::Nothing;
        return;
    }
    indexed_ = Indexed::Ops;
    for (const std::size_t i : differing)
        if (i < indexedCount_) unindexed(i);
}

void DrawingList::unindexed(std::size_t op) {
    // Past 4096 replaced ops the index is dropped; opsMeeting rebuilds it on its next call.
    if (replacedSinceIndex_.size() >= kMostUnindexed) {
        indexed_ = Indexed::Nothing;
        replacedSinceIndex_.clear();
        return;
    }
    replacedSinceIndex_.push_back(op);
}

void DrawingList::makeIndex(const PixelBox& within) {
    indexed_ = Indexed::Nothing;
    replacedSinceIndex_.clear();
    // Index entries hold 32-bit op numbers; a longer list gets no index and opsMeeting tests every
    // op.
    if (ops_.size() > std::numeric_limits<std::uint32_t>::max()) return;
    std::vector<BoxGrid::Entry> entries;
    for (std::size_t i = 0; i < ops_.size(); ++i) {
        const PixelBox b = boundsOf(ops_[i]);
        // Only ops meeting `within` are indexed; ops outside the shown part are never looked up.
        if (meets(b, within)) entries.push_back({static_cast<std::uint32_t>(i), b.left, b.top, b.right, b.bottom});
    }
    index_.build(entries);
    indexed_ = Indexed::Ops;
    indexedCount_ = ops_.size();
    indexedWithin_ = within;
}

std::vector<std::size_t> DrawingList::opsMeeting(const std::vector<PixelBox>& boxes, const PixelBox& within) {
    const PixelBox& was = indexedWithin_;
    const bool sameWithin = was.left == within.left && was.top == within.top && was.right == within.right &&
                            was.bottom == within.bottom;
    // The index is reused for the same `within` when at most 4096 ops were appended since it was
    // made.
    const bool current = indexed_ == Indexed::Ops && sameWithin && indexedCount_ <= ops_.size() &&
                         ops_.size() - indexedCount_ <= kMostUnindexed;
    if (!current) makeIndex(within);
    std::vector<std::size_t> found;
    const auto touchesAny = [&](std::size_t i) {
        return std::any_of(boxes.begin(), boxes.end(), [&](const PixelBox& b) { return mayTouch(ops_[i], b); });
    };
    if (indexed_ != Indexed::Ops) {
        for (std::size_t i = 0; i < ops_.size(); ++i)
            if (touchesAny(i)) found.push_back(i);
        return found;
    }
    // Each box asks the index for its own cells: every operation tested
    // against every box would cost the product of both.
    std::vector<std::uint32_t> inCells;
    for (const PixelBox& b : boxes) {
        inCells.clear();
        index_.collect(b.left, b.top, b.right, b.bottom, inCells);
        for (const std::uint32_t i : inCells)
            if (mayTouch(ops_[i], b)) found.push_back(i);
    }
    // Replaced since the index was made: the index may place them wrongly.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    // The same op may be listed more than once, as unindexed records every replacement.
    std::vector<std::size_t> moved(replacedSinceIndex_);
    std::sort(moved.begin(), moved.end());
    found.erase(std::remove_if(found.begin(), found.end(),
                               [&](std::size_t i) { return std::binary_search(moved.begin(), moved.end(), i); }),
                found.end());
    for (const std::size_t i : moved)
        if (touchesAny(i)) found.push_back(i);
    // Ops appended since the index was made are tested directly.
    for (std::size_t i = indexedCount_; i < ops_.size(); ++i)
        if (touchesAny(i)) found.push_back(i);
    // Sorting again restores drawing order and removes ops found both in the cells and among the
    // moved ones.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

}  // namespace arkivo
