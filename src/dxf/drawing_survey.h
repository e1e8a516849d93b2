// What a copy of a drawing that replaces some of its entities must know of
// the whole drawing first: its version and handles, which handles other
// objects point to, and the largest scale each block is drawn at.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "dxf/block_names.h"
#include "dxf/pair_walk.h"

namespace arkivo {

// Where a pair stands in the BLOCKS section: outside a block definition, in
// its header (name, base point) or among its entities.
class BlockTracker {
public:
    void take(const Pair& p, bool inBlocks);
    bool inBody() const { return at_ == At::Body; }
    std::string_view name() const { return name_; }
    // Names starting with "*" are the program's own (dimensions, hatches,
    // paper space), drawn by the entities that own them.
    bool anonymous() const { return name_.starts_with('*'); }

private:
    enum class At { Outside, Header, Body };
    At at_ = At::Outside;
    bool named_ = false;
    std::string_view name_;
};

// Counts by handle, looked up by a view of the handle's text.
struct HandleHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using HandleCounts = std::unordered_map<std::string, long, HandleHash, std::equal_to<>>;

struct DrawingSurvey {
    std::string version;  // $ACADVER, empty when the header has none
    bool handling = false;  // $HANDLING other than 0
    // The value line of $HANDSEED: [start, end) with its line end.
    std::optional<std::pair<std::size_t, std::size_t>> handSeedLine;
    std::uint64_t handSeed = 0;
    // Where the header's ENDSEC code line starts, for a $HANDSEED it lacks.
    std::optional<std::size_t> headerEnd;
    std::uint64_t largestHandle = 0;  // of every group 5 and 105, and every pointer's
    // A handle or $HANDSEED of more than 64 bits: no handle above it is known.
    bool handleBeyondRange = false;
    // Pointer pairs (groups 320 to 369, 390 to 399, 480, 481, 1005) by the
    // handle they name, in capitals.
    HandleCounts pointers;
    // The handles a HATCH names (in capitals): the boundaries it follows.
    std::unordered_set<std::string> hatchBoundaries;
    // The owner (group 330) of each object of the OBJECTS section by handle,
    // both in capitals: an entity's extension dictionary names it so.
    std::unordered_map<std::string, std::string> objectOwner;
    // The largest |x or y scale| each block is drawn at, nested references
    // multiplied out, by name in any capitals; blocks no reference draws are
    // absent.
    std::map<std::string, double, BlockNameLess> blockScale;
    // The block that references draw inside itself, which refuses the
    // drawing; empty when none.
    std::string referenceCycle;

    // AC1012 and later write handles, owners and subclass markers; older
    // drawings write handles only when $HANDLING says so.
    bool subclassMarkers() const { return version >= "AC1012"; }
    bool usesHandles() const { return subclassMarkers() || handling; }
    // The first of `count` new handles, above every handle in use and
    // $HANDSEED, with the $HANDSEED that follows them still in 64 bits;
    // nullopt when there is no such room.
    std::optional<std::uint64_t> freeHandles(std::uint64_t count) const;
};

DrawingSurvey surveyDrawing(std::string_view text);

// Group codes whose value names another object by its handle.
inline bool pointerCode(double code) {
    return (code >= 320 && code <= 369) || (code >= 390 && code <= 399) || code == 480 || code == 481 ||
           code == 1005;
}

// A handle in capitals, as the pointer counts key it.
std::string handleKey(std::string_view handle);

// True when the text is a key already: no small letters, no blanks.
bool handleKeyAlready(std::string_view handle);

// A handle's hexadecimal value; nullopt when it is none or needs more than
// 64 bits (leading zeros apart).
std::optional<std::uint64_t> handleValue(std::string_view text);

// Upper-case hexadecimal, without leading zeros.
std::string handleText(std::uint64_t value);

}  // namespace arkivo
