#include "dxf/blocks.h"

#include <algorithm>
#include <string>
#include <vector>

#include "dxf/number_text.h"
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
    Drawer(Workspace& ws, BlockTable& blocks, const EntityReader& read, const LeftOutEntity& leftOut)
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

    Workspace& ws_;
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

void BlockTable::read() {
    read_ = true;
    enum class At { Outside, Header, Body };
    At at = At::Outside;
    bool inBlocks = false;
    bool sectionOpened = false;
    bool named = false;
    BlockDefinition block;
    std::size_t begin = 0;

    auto finish = [&](std::size_t end) {
        block.entities = drawing_.substr(begin, end - begin);
        if (named) blocks_.emplace(block.name, block);
        at = At::Outside;
    };

    LineReader in = LineReader::borrowing(drawing_);
    std::string_view line;
    std::string_view value;
    for (;;) {
        const std::size_t beforeCode = in.position();
        if (!in.next(line)) break;
        const std::size_t afterCode = in.position();
        if (!in.next(value)) break;
        const double code = readNumber(line);

        if (at == At::Header) {
            if (code == 2 && !named) {
                block.name = value;
                named = true;
            } else if (code == 10) {
                block.baseX = readNumber(value);
            } else if (code == 20) {
                block.baseY = readNumber(value);
            } else if (code == 0) {
                begin = beforeCode;
                at = At::Body;
            }
        }
        if (at == At::Body && code == 0) {
            if (value == "ENDBLK" || value == "ENDSEC") {
                finish(afterCode);
                if (value == "ENDSEC") inBlocks = false;
            } else {
                ++block.entityCount;
            }
            continue;
        }
        if (at != At::Outside) continue;

        if (sectionOpened) {
            sectionOpened = false;
            if (code == 2) {
                inBlocks = value == "BLOCKS";
                continue;
            }
        }
        if (code != 0) continue;
        if (value == "SECTION") {
            sectionOpened = true;
            inBlocks = false;
        } else if (value == "ENDSEC") {
            inBlocks = false;
        } else if (inBlocks && value == "BLOCK") {
            at = At::Header;
            named = false;
            block = BlockDefinition{};
        }
    }
    if (at == At::Header) begin = drawing_.size();
    if (at != At::Outside) finish(drawing_.size());
}

ReaderEnd drawInsert(Workspace& ws, LineReader& in, BlockTable& blocks, const EntityReader& read,
                     const LeftOutEntity& leftOut) {
    Reference ref;
    const ReaderEnd end = readReference(in, ref);
    Drawer drawer(ws, blocks, read, leftOut);
    return drawer.draw(ref) ? end : ReaderEnd::Stop;
}

void forEachDrawnEntity(Workspace& ws, LineReader& in, const EntityReader& read,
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
