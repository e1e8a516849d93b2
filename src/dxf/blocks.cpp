#include "dxf/blocks.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "model/number_text.h"
#include "model/plane.h"

namespace arkivo {

namespace {

// The reference that nests deeper than this is not drawn; the one in the
// ENTITIES section is the first.
constexpr std::size_t kMaxLevel = 16;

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

class Drawer {
public:
    Drawer(PolylineReading& ws, BlockTable& blocks, const EntityReader& read, const LeftOutEntity& leftOut)
        : ws_(ws), blocks_(blocks), read_(read), leftOut_(leftOut) {}

    // False when the drawing must stop.
    bool draw(const Reference& ref) {
        if (ref.extrusion.plane() == Plane::Tilted) {
            if (leftOut_) leftOut_("INSERT", !ws_.placements.empty());
            return true;
        }
        if (chain_.size() >= kMaxLevel) return true;
        const BlockDefinition* block = blocks_.find(ref.name);
        if (!block) return true;
        // A block drawn inside itself would never end.
        if (std::find(chain_.begin(), chain_.end(), block->name) != chain_.end()) return true;
        if (ref.scaleX == 0 || ref.scaleY == 0 || ref.columns <= 0 || ref.rows <= 0) return true;

        chain_.push_back(block->name);
        bool go = true;
        for (int c = 0; go && c < ref.columns; ++c) {
            for (int q = 0; go && q < ref.rows; ++q) {
                ws_.referenceWork += 1 + block->entityCount;
                if (ws_.referenceWork > kMaxReferenceWork) {
                    ws_.tooManyReferences = true;
                    go = false;
                    break;
                }
                ws_.placements.emplace_back(block->baseX, block->baseY, ref.x, ref.y, ref.scaleX,
                                            ref.scaleY, ref.rotation, c * ref.columnSpacing,
                                            q * ref.rowSpacing);
                go = drawCell(*block);
                ws_.placements.pop_back();
            }
        }
        chain_.pop_back();
        return go;
    }

private:
    bool drawCell(const BlockDefinition& block) {
        LineReader in = LineReader::borrowing(block.entities);
        return !forEachBlockEntity(in, [&](std::string_view name) -> std::optional<ReaderEnd> {
            if (name == "INSERT") {
                Reference inner;
                const ReaderEnd end = readReference(in, inner);
                return draw(inner) ? end : ReaderEnd::Stop;
            }
            return read_(name, in);
        });
    }

    PolylineReading& ws_;
    BlockTable& blocks_;
    const EntityReader& read_;
    const LeftOutEntity& leftOut_;
    std::vector<std::string_view> chain_;
};

}  // namespace

const BlockDefinition* BlockTable::find(std::string_view name) {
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
            const std::size_t beforeCode = in.position();
            if (!in.next(line)) break;
            const std::size_t afterCode = in.position();
            if (!in.next(value)) break;
            const double code = readNumber(line);
            if (at_ == At::Header) header(code, value, beforeCode);
            if (at_ == At::Body) {
                if (code == 0) body(value, afterCode);
                continue;
            }
            if (at_ == At::Outside) outside(code, value);
        }
        if (at_ == At::Header) begin_ = drawing_.size();
        if (at_ != At::Outside) finish(drawing_.size());
    }

private:
    enum class At { Outside, Header, Body };

    void header(double code, std::string_view value, std::size_t beforeCode) {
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
        if (name == "ENDBLK" || name == "ENDSEC") {
            finish(afterCode);
            if (name == "ENDSEC") inBlocks_ = false;
        } else {
            ++block_.entityCount;
        }
    }

    void outside(double code, std::string_view value) {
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
    read_ = true;
    // The first definition of a name wins.
    BlockSectionWalk(drawing_, [this](const BlockDefinition& b) { blocks_.emplace(b.name, b); }).run();
}

ReaderEnd drawInsert(PolylineReading& ws, LineReader& in, BlockTable& blocks, const EntityReader& read,
                     const LeftOutEntity& leftOut) {
    Reference ref;
    const ReaderEnd end = readReference(in, ref);
    Drawer drawer(ws, blocks, read, leftOut);
    return drawer.draw(ref) ? end : ReaderEnd::Stop;
}

void forEachDrawnEntity(PolylineReading& ws, LineReader& in, const EntityReader& read,
                        const LeftOutEntity& leftOut) {
    ws.referenceWork = 0;
    ws.referencesMet = 0;
    ws.tooManyReferences = false;
    ws.placements.clear();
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
