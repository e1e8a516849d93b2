// Block definitions, and the block references (INSERT) that draw them where
// they are placed: each entity of the block is read as if it stood in the
// ENTITIES section, through ws.placements.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string_view>

#include "dxf/block_names.h"
#include "dxf/entity_walk.h"
#include "dxf/line_reader.h"
#include "model/workspace.h"

namespace arkivo {

struct BlockDefinition {
    std::string_view name;
    double baseX = 0;
    double baseY = 0;
    // From the code line of its first entity to the code line of its ENDBLK.
    std::string_view entities;
    // Every code 0 pair in it, vertices and sequence ends included: what one
    // drawing of the block costs.
    long entityCount = 0;
};

// The blocks of one drawing by name in any capitals, the first definition of
// a name winning. Read at the first look-up, so a drawing without references
// pays nothing.
class BlockTable {
public:
    // `drawing` must outlive the table.
    explicit BlockTable(std::string_view drawing) : drawing_(drawing) {}

    const BlockDefinition* find(std::string_view name);

private:
    void read();

    std::string_view drawing_;
    bool read_ = false;
    std::map<std::string_view, BlockDefinition, BlockNameLess> blocks_;
};

// Cells placed plus block entities visited in one pass, beyond which the
// drawing is refused: deep arrays of arrays would otherwise run for hours.
// Placing costs a step for each reference an entity stands in: a cell more
// than 16 references deep counts once for each 16 of them.
inline constexpr long kMaxReferenceWork = 1'000'000;
inline constexpr long kLevelsPerVisit = 16;

// Reads one entity from `in`, just after its name line, as forEachEntity's
// callback does.
using EntityReader = std::function<std::optional<ReaderEnd>(std::string_view name, LineReader& in)>;

// Told of every entity the output does not carry, by name; `inBlock` when a
// block reference placed it.
using LeftOutEntity = std::function<void(std::string_view name, bool inBlock)>;

// Called just after an "INSERT" name line of the ENTITIES section: reads the
// reference, then hands every entity of its block to `read`, cell by cell and
// in file order, with the reference's placement on ws.placements; nested
// references are drawn where they stand, at any depth. Returns Stop when the
// work bound was passed (ws.tooManyReferences is then set), a block is met
// inside itself (ws.referenceCycle then names it) or `read` asked to stop.
// A reference in a tilted plane draws nothing and goes to `leftOut`.
ReaderEnd drawInsert(PolylineReading& ws, LineReader& in, BlockTable& blocks, const EntityReader& read,
                     const LeftOutEntity& leftOut = {});

// forEachEntity with block references drawn: `read` gets every other entity
// of the ENTITIES section and every entity the references place. Starts a
// new count of the work.
void forEachDrawnEntity(PolylineReading& ws, LineReader& in, const EntityReader& read,
                        const LeftOutEntity& leftOut = {});

}  // namespace arkivo
