/*
 * Reads the block definitions of a drawing and draws each INSERT by handing every entity of the
 * block it names, at any depth, to the caller's entity reader, with the placements that put it in
 * the world. forEachDrawnEntity walks the top-level entities and gives each INSERT to drawInsert,
 * which reads it into a Reference and lets a Drawer expand it. The Drawer keeps one frame per
 * block being drawn and one placement per frame on the shared PolylineReading. BlockTable scans
 * the whole text for definitions the first time a name is looked up. A work budget and the set of
 * open blocks stop runaway or self-nesting drawings, and the reason is recorded on the
 * PolylineReading.
 */
#include "dxf/blocks.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "model/number_text.h"
#include "model/plane.h"

namespace arkivo {

namespace {

// One INSERT as its group codes give it; absent codes leave a single cell at scale 1 with no
// rotation.
struct Reference {
    std::string name;
    double x = 0;
    double y = 0;
    double scaleX = 1;
    double scaleY = 1;
    double rotation = 0;
    int columns = 1;
    int rows = 1;
    double columnSpacing = 0;
    double rowSpacing = 0;
    Extrusion extrusion;
};

// A reference seen from below is placed as the world sees it.
void turnToWorld(Reference& ref) {
    // Only a mirrored plane changes the reference here; tilted ones are left out later, in enter.
    if (ref.extrusion.plane() != Plane::Mirrored) return;
    ref.x = negated(ref.x);
    ref.rotation = negated(ref.rotation);
    ref.scaleX = negated(ref.scaleX);
    ref.columnSpacing = negated(ref.columnSpacing);
}

ReaderEnd readReference(LineReader& in, Reference& ref) {
    std::string_view line;
    std::string_view value;
    while (in.next(line)) {
        const double code = readNumber(line);
        // A code of 0 ends the reference with the next entity's name still unread, so the result
        // is always AtName.
        if (code == 0 || !in.next(value)) break;
        if (code == 2)
            ref.name = std::string(value);
        else if (code == 10)
            ref.x = readNumber(value);
        else if (code == 20)
            ref.y = readNumber(value);
        else if (code == 41)
            ref.scaleX = readNumber(value);
        else if (code == 42)
            ref.scaleY = readNumber(value);
        else if (code == 50)
            ref.rotation = readNumber(value);
        else if (code == 70)
            ref.columns = readInt16(value);
        else if (code == 71)
            ref.rows = readInt16(value);
        else if (code == 44)
            ref.columnSpacing = readNumber(value);
        else if (code == 45)
            ref.rowSpacing = readNumber(value);
        else if (code >= 210 && code <= 230)
            ref.extrusion.take(code, readNumber(value));
    }
    turnToWorld(ref);
    return ReaderEnd::AtName;
}

// Draws a reference and every reference nested in it with a stack of its
// own, not the call stack: a chain of blocks may be as deep as the drawing
// makes it.
class Drawer {
public:
    Drawer(PolylineReading& ws, BlockTable& blocks, const EntityReader& read, const LeftOutEntity& leftOut)
        : ws_(ws), blocks_(blocks), read_(read), leftOut_(leftOut) {}

    // False when the drawing must stop.
    bool draw(const Reference& ref) {
        // On a normal end every cell's placement has already been popped by nextCell, so this
        // erase only matters when drawing stopped part way.
        const std::size_t outside = ws_.placements.size();
        bool go = enter(ref);
        while (go && !frames_.empty()) go = step();
        // Stopped, the placements of the blocks being drawn go too.
        ws_.placements.erase(ws_.placements.begin() + static_cast<std::ptrdiff_t>(outside), ws_.placements.end());
        frames_.clear();
        drawn_.clear();
        return go;
    }

private:
    // A block being drawn: the reference that draws it, its cell, and the
    // reading of its entities in that cell.
    struct Frame {
        const BlockDefinition* block;
        Reference ref;
        int column = 0;
        int row = 0;
        std::optional<LineReader> in;
        bool atName = false;
    };

    // Starts drawing the block `ref` names, at its first cell.
    bool enter(const Reference& ref) {
        if (ref.extrusion.plane() == Plane::Tilted) {
            if (leftOut_) leftOut_("INSERT", !ws_.placements.empty());
            return true;
        }
        const BlockDefinition* block = blocks_.find(ref.name);
        if (!block) return true;
        // A zero scale or an empty array draws nothing, and the drawing goes on.
        if (ref.scaleX == 0 || ref.scaleY == 0 || ref.columns <= 0 || ref.rows <= 0) return true;
        // A block drawn inside itself would never end: the drawing is refused.
        if (!drawn_.insert(block).second) {
            ws_.referenceCycle = std::string(block->name);
            return false;
        }
        frames_.push_back(Frame{block, ref, 0, 0, std::nullopt, false});
        return startCell();
    }

    bool startCell() {
        Frame& f = frames_.back();
        const long depth = static_cast<long>(frames_.size());
        // Work is counted per cell and covers the block's entities plus one. At depth 1 a block of
        // 9 entities adds 10 per cell, so a 3 by 4 array adds 120. Deeper frames multiply this by
        // one more for every kLevelsPerVisit levels.
        ws_.referenceWork += (1 + f.block->entityCount) * (1 + (depth - 1) / kLevelsPerVisit);
        if (ws_.referenceWork > kMaxReferenceWork) {
            ws_.tooManyReferences = true;
            return false;
        }
        // The innermost placement is pushed last, so the entity reader sees the whole nested
        // chain, outermost first.
        ws_.placements.emplace_back(f.block->baseX, f.block->baseY, f.ref.x, f.ref.y, f.ref.scaleX, f.ref.scaleY,
                                    f.ref.rotation, f.column * f.ref.columnSpacing, f.row * f.ref.rowSpacing);
        // Each cell reads the definition's entity text again from its start.
        f.in.emplace(LineReader::borrowing(f.block->entities));
        f.atName = false;
        return true;
    }

    // The cell after the one just drawn, rows inside columns; the block is
    // left after its last.
    bool nextCell() {
        ws_.placements.pop_back();
        Frame& f = frames_.back();
        // Rows advance before columns: 2 columns of 3 rows go (0,0), (0,1), (0,2), (1,0), (1,1),
        // (1,2).
        if (++f.row == f.ref.rows) {
            f.row = 0;
            ++f.column;
        }
        if (f.column < f.ref.columns) return startCell();
        // The block is erased before pop_back, since popping leaves f dangling.
        drawn_.erase(f.block);
        frames_.pop_back();
        return true;
    }

    // The next entity of the innermost block being drawn.
    bool step() {
        Frame& f = frames_.back();
        std::string_view name;
        if (!nextBlockEntity(*f.in, f.atName, name)) return nextCell();
        if (name == "INSERT") {
            Reference inner;
            // atName is stored before enter, because the frame pushed by enter may move frames_
            // and leave f dangling.
            f.atName = readReference(*f.in, inner) == ReaderEnd::AtName;
            return enter(inner);
        }
        // Stop ends the whole drawing; a reader that gives nothing leaves the next read not at a
        // name.
        const std::optional<ReaderEnd> end = read_(name, *f.in);
        if (end == ReaderEnd::Stop) return false;
        f.atName = end == ReaderEnd::AtName;
        return true;
    }

    PolylineReading& ws_;
    BlockTable& blocks_;
    const EntityReader& read_;
    const LeftOutEntity& leftOut_;
    std::vector<Frame> frames_;
    std::unordered_set<const BlockDefinition*> drawn_;
};

}  // namespace

const BlockDefinition* BlockTable::find(std::string_view name) {
    // The section is scanned once, on the first lookup.
    if (!read_) read();
    const auto it = blocks_.find(name);
    return it == blocks_.end() ? nullptr : &it->second;
}

namespace {

// The BLOCKS section walked pair by pair: outside a definition, in its header
// (name and base point) and in its body, up to its ENDBLK (or the section's
// end). Each definition goes to `found` with its entities' text.
class BlockSectionWalk {
public:
    BlockSectionWalk(std::string_view drawing, std::function<void(const BlockDefinition&)> found)
        : drawing_(drawing), found_(std::move(found)) {}

    void run() {
        LineReader in = LineReader::borrowing(drawing_);
        std::string_view line;
        std::string_view value;
        for (;;) {
            // The code line's position is kept so that a body starts at the code of its first
            // entity and ends after the code of ENDBLK, before that name.
            const std::size_t beforeCode = in.position();
            if (!in.next(line)) break;
            const std::size_t afterCode = in.position();
            if (!in.next(value)) break;
            const double code = readNumber(line);
            // When header meets code 0 it switches to Body, so the same pair falls into the body
            // check below and counts as the first entity, unless it is ENDBLK.
            if (at_ == At::Header) header(code, value, beforeCode);
            if (at_ == At::Body) {
                if (code == 0) body(value, afterCode);
                continue;
            }
            if (at_ == At::Outside) outside(code, value);
        }
        // A definition cut off inside its header gets empty entity text.
        if (at_ == At::Header) begin_ = drawing_.size();
        // A definition that never reaches ENDBLK still counts, running to the end of the text.
        if (at_ != At::Outside) finish(drawing_.size());
    }

private:
    enum class At { Outside, Header, Body };

    void header(double code, std::string_view value, std::size_t beforeCode) {
        // Only the first code 2 names the block; later ones are ignored.
        if (code == 2 && !named_) {
            block_.name = value;
            named_ = true;
        } else if (code == 10) {
            block_.baseX = readNumber(value);
        } else if (code == 20) {
            block_.baseY = readNumber(value);
        } else if (code == 0) {
            begin_ = beforeCode;
            at_ = At::Body;
        }
    }

    void body(std::string_view name, std::size_t afterCode) {
        // ENDSEC also closes an open definition, as well as the section.
        if (name == "ENDBLK" || name == "ENDSEC") {
            finish(afterCode);
            if (name == "ENDSEC") inBlocks_ = false;
        } else {
            ++block_.entityCount;
        }
    }

    void outside(double code, std::string_view value) {
        // The pair right after SECTION names the section, and only BLOCKS opens definitions.
        if (sectionOpened_) {
            sectionOpened_ = false;
            if (code == 2) {
                inBlocks_ = value == "BLOCKS";
                return;
            }
        }
        if (code != 0) return;
        if (value == "SECTION") {
            sectionOpened_ = true;
            inBlocks_ = false;
        } else if (value == "ENDSEC") {
            inBlocks_ = false;
        } else if (inBlocks_ && value == "BLOCK") {
            at_ = At::Header;
            named_ = false;
            block_ = BlockDefinition{};
        }
    }

    void finish(std::size_t end) {
        block_.entities = drawing_.substr(begin_, end - begin_);
        // A definition without a name is dropped.
        if (named_) found_(block_);
        at_ = At::Outside;
    }

    std::string_view drawing_;
    std::function<void(const BlockDefinition&)> found_;
    At at_ = At::Outside;
    bool inBlocks_ = false;
    bool sectionOpened_ = false;
    bool named_ = false;
    BlockDefinition block_;
    std::size_t begin_ = 0;
};

}  // namespace

void BlockTable::read() {
    // Set before walking, so later lookups never rescan, even when no block is found.
    read_ = true;
    // The first definition of a name wins.
    BlockSectionWalk(drawing_, [this](const BlockDefinition& b) { blocks_.emplace(b.name, b); }).run();
}

ReaderEnd drawInsert(PolylineReading& ws, LineReader& in, BlockTable& blocks, const EntityReader& read,
                     const LeftOutEntity& leftOut) {
    Reference ref;
    const ReaderEnd end = readReference(in, ref);
    Drawer drawer(ws, blocks, read, leftOut);
    // A stopped drawing turns whatever ended the reference into Stop.
    return drawer.draw(ref) ? end : ReaderEnd::Stop;
}

void forEachDrawnEntity(PolylineReading& ws, LineReader& in, const EntityReader& read,
                        const LeftOutEntity& leftOut) {
    // The budget, the counters and the placements are reset once per walk, so the work limit
    // covers every INSERT in the drawing together, not each one.
    ws.referenceWork = 0;
    ws.referencesMet = 0;
    ws.tooManyReferences = false;
    ws.referenceCycle.clear();
    ws.placements.clear();
    // The table looks over the whole text, not just from the reader's position, and reads nothing
    // until an INSERT names a block.
    BlockTable blocks(in.text());
    forEachEntity(in, [&](std::string_view name) -> std::optional<ReaderEnd> {
        if (name == "INSERT") {
            ++ws.referencesMet;
            return drawInsert(ws, in, blocks, read, leftOut);
        }
        return read(name, in);
    });
}

}  // namespace arkivo
