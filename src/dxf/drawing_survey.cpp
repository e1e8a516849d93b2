/*
 * One pass over the group pairs of a drawing fills a DrawingSurvey. surveyDrawing feeds each pair
 * to a Surveyor, which tracks the section and block definition, reads header variables, records
 * the largest handle, counts pointers and notes object owners, hatch boundaries and block
 * references. finish must run after the last pair: it closes the last open reference and nests the
 * references to find each block's largest scale and any cycle. Handles go between hexadecimal text
 * and 64-bit values through handleValue and handleText.
 */
#include "dxf/drawing_survey.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "dxf/block_scales.h"
#include "model/plane.h"

namespace arkivo {

// Any pair outside BLOCKS resets the state, so a definition never runs on past its section.
void BlockTracker::take(const Pair& p, bool inBlocks) {
    if (!inBlocks) {
        at_ = At::Outside;
        return;
    }
    // Only the first group 2 after BLOCK names the block; later ones are passed over.
    if (at_ == At::Header && p.code == 2 && !named_) {
        name_ = p.value;
        named_ = true;
        return;
    }
    if (p.code != 0) return;
    if (p.value == "BLOCK") {
        at_ = At::Header;
        named_ = false;
        name_ = {};
    } else if (p.value == "ENDBLK") {
        at_ = At::Outside;
    } else if (at_ == At::Header) {
        at_ = At::Body;
    }
}

std::string handleKey(std::string_view handle) {
    std::string key(handle);
    for (char& c : key)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // Some writers pad the value with blanks.
    key.erase(0, key.find_first_not_of(' '));
    // On an all-blank handle the line above has emptied the key; find_last_not_of then gives npos,
    // and npos + 1 wraps to 0, so this erase leaves it empty too.
    key.erase(key.find_last_not_of(' ') + 1);
    return key;
}

// Text with no small letter and no blank equals its own handleKey, which lets countPointer skip
// the copy.
bool handleKeyAlready(std::string_view handle) {
    return std::none_of(handle.begin(), handle.end(), [](char c) { return c == ' ' || (c >= 'a' && c <= 'z'); });
}

namespace {

// The handle's digits without blanks round it.
std::string_view handleDigits(std::string_view text) {
    // Only spaces are trimmed, not tabs; empty or all-blank text gives an empty view.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    // For "  1A ": first is 2 and the last non-blank is 3, so the length 3 + 1 - 2 gives "1A".
    return text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

bool hexDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    });
}

// A handle of hexadecimal digits whose value does not fit 64 bits.
bool beyondRange(std::string_view text) {
    const std::string_view digits = handleDigits(text);
    // Both a long handle and text that is no handle make handleValue fail; only the first is made
    // of hexadecimal digits.
    return hexDigits(digits) && !handleValue(digits);
}

}  // namespace

// The run starts above both the largest handle in use and $HANDSEED; there is none when a handle
// is too long or the largest is already the top value.
std::optional<std::uint64_t> DrawingSurvey::freeHandles(std::uint64_t count) const {
    constexpr std::uint64_t kLast = std::numeric_limits<std::uint64_t>::max();
    if (handleBeyondRange || largestHandle == kLast) return std::nullopt;
    const std::uint64_t first = std::max(handSeed, largestHandle + 1);
    // This keeps first + count, the next $HANDSEED, within 64 bits: with first = kLast - 2, a
    // count of up to 2 is allowed.
    if (count > kLast - first) return std::nullopt;
    return first;
}

std::optional<std::uint64_t> handleValue(std::string_view text) {
    text = handleDigits(text);
    if (text.empty()) return std::nullopt;
    // Leading zeros go but one character always stays: "0000" becomes "0" and "00FF" becomes "FF",
    // so the 16-digit limit applies to significant digits only.
    text.remove_prefix(std::min(text.find_first_not_of('0'), text.size() - 1));
    // Sixteen hexadecimal digits fill 64 bits exactly, so this check alone keeps v * 16 + digit
    // from overflowing.
    if (text.size() > 16) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return std::nullopt;
        v = v * 16 + static_cast<std::uint64_t>(digit);
    }
    return v;
}

// Digits are made from the lowest up, each inserted at the front; do-while gives "0" for 0. For
// 255: 15 gives "F", then 15 again gives "FF", then 0 stops.
std::string handleText(std::uint64_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string s;
    do {
        s.insert(s.begin(), kDigits[value % 16]);
        value /= 16;
    } while (value != 0);
    return s;
}

namespace {

// Holds what one pass needs between pairs: the section, the block definition, the header variable
// last named, the open INSERT and the object being read.
class Surveyor {
public:
    explicit Surveyor(DrawingSurvey& s) : s_(s) {}

    void take(const Pair& p) {
        const std::string_view before = section_;
        const std::string_view section = section_ = sections_.take(p);
        blocks_.take(p, section == "BLOCKS");
        // The first definition of a name is the one drawn.
        if (blocks_.inBody() && blocks_.name().data() != lastDefinition_.data()) {
            // A change in the name view's data pointer marks a new definition without comparing
            // text; try_emplace keeps the spelling of the first definition of each name, in any
            // capitals.
            lastDefinition_ = blocks_.name();
            definitions_.try_emplace(lastDefinition_, lastDefinition_);
        }
        // The pair that takes the tracker from HEADER to no section gives headerEnd.
        if (before == "HEADER" && section.empty()) s_.headerEnd = p.start;
        if (section == "HEADER") {
            header(p);
            return;
        }
        // Group 5 and 105 are an object's own handle; a hexadecimal handle too long for 64 bits
        // sets handleBeyondRange, after which freeHandles offers none.
        if (p.code == 5 || p.code == 105) {
            if (const auto v = handleValue(p.value)) s_.largestHandle = std::max(s_.largestHandle, *v);
            else if (beyondRange(p.value)) s_.handleBeyondRange = true;
        } else if (pointerCode(p.code)) {
            countPointer(p.value);
            // Only group 330 pointers inside a HATCH are taken as its boundaries.
            if (hatch_ && p.code == 330) s_.hatchBoundaries.insert(handleKey(p.value));
            // A new entity taking a handle a pointer names would be named by it.
            if (const auto v = handleValue(p.value)) s_.largestHandle = std::max(s_.largestHandle, *v);
        }
        // Set at each code 0, after this pair's pointers are counted, so it covers exactly the
        // pairs of one HATCH in ENTITIES or a block body.
        if (p.code == 0) hatch_ = (section == "ENTITIES" || blocks_.inBody()) && p.value == "HATCH";
        reference(p, section == "ENTITIES" || blocks_.inBody());
        if (section == "OBJECTS") object(p);
    }

    // A reference still open when the text ends is pushed only here, so this must follow the last
    // pair.
    void finish() {
        endReference();
        BlockNesting nesting = nestBlocks(refs_);
        s_.blockScale = std::move(nesting.largestScale);
        // Named as its definition names it, as the drawing of references does.
        const auto defined = definitions_.find(nesting.cycle);
        // The cycle's name is looked up in any capitals so that it takes its definition's
        // spelling; a name with no definition is kept as nestBlocks gave it.
        s_.referenceCycle = defined != definitions_.end() ? std::string(defined->second) : nesting.cycle;
    }

private:
    // Most handles are written in capitals already: only the others are copied.
    void countPointer(std::string_view value) {
        std::string key;
        // key owns the copy when one is made and lives to the end of the method, so the view k
        // stays valid for the look-up and the emplace.
        const std::string_view k = handleKeyAlready(value) ? value : std::string_view(key = handleKey(value));
        // HandleHash is transparent, so the look-up takes the view as it is; only a handle met for
        // the first time builds a string.
        if (const auto it = s_.pointers.find(k); it != s_.pointers.end())
            ++it->second;
        else
            s_.pointers.emplace(std::string(k), 1);
    }

    // A group 9 names the variable, and any other pair is read against it and then clears it, so
    // only the first value pair after each name counts.
    void header(const Pair& p) {
        if (p.code == 9) {
            variable_ = p.value;
            return;
        }
        if (variable_ == "$ACADVER" && p.code == 1) s_.version = std::string(p.value);
        if (variable_ == "$HANDLING" && p.code == 70) s_.handling = readInt16(p.value) != 0;
        if (variable_ == "$HANDSEED" && p.code == 5) {
            s_.handSeedLine.emplace(p.valueStart, p.end);
            // A value that is no handle leaves handSeed at 0, so freeHandles then starts just
            // above the largest handle.
            s_.handSeed = handleValue(p.value).value_or(0);
            if (beyondRange(p.value)) s_.handleBeyondRange = true;
        }
        variable_ = {};
    }

    // Per object: group 5 gives its handle, then the first 330 outside a 102 group is its owner;
    // 330s inside a group, any later 330, and any 330 of an object without a handle are passed
    // over.
    void object(const Pair& p) {
        if (p.code == 0) {
            objectHandle_.clear();
            ownerTaken_ = false;
        } else if (p.code == 5) {
            objectHandle_ = handleKey(p.value);
        } else if (p.code == 102) {
            // A 102 value starting with "{" opens a group; any other 102 closes it.
            inGroup_ = p.value.starts_with('{');
        } else if (p.code == 330 && !inGroup_ && !ownerTaken_ && !objectHandle_.empty()) {
            s_.objectOwner[objectHandle_] = handleKey(p.value);
            ownerTaken_ = true;
        }
    }

    // Each code 0 closes the reference in progress before perhaps opening another; only INSERTs of
    // ENTITIES or of a block body open one, and one inside a block records that block as its
    // container.
    void reference(const Pair& p, bool drawn) {
        if (p.code == 0) {
            endReference();
            if (drawn && p.value == "INSERT") {
                open_ = true;
                ref_ = BlockReference{};
                // These defaults stand for absent 41, 42, 70 and 71 groups.
                scaleX_ = scaleY_ = 1;
                columns_ = rows_ = 1;
                extrusion_ = Extrusion{};
                if (blocks_.inBody()) ref_.container = std::string(blocks_.name());
            }
            return;
        }
        if (!open_) return;
        if (p.code == 2) ref_.block = std::string(p.value);
        if (p.code == 41) scaleX_ = readNumber(p.value);
        if (p.code == 42) scaleY_ = readNumber(p.value);
        if (p.code == 70) columns_ = readInt16(p.value);
        if (p.code == 71) rows_ = readInt16(p.value);
        if (p.code >= 210 && p.code <= 230) extrusion_.take(p.code, readNumber(p.value));
    }

    void endReference() {
        if (!open_) return;
        open_ = false;
        // The recorded scale is the larger magnitude: x -2 and y 0.5 give 2.
        ref_.scale = std::max(std::abs(scaleX_), std::abs(scaleY_));
        // As the drawing of references: one of scale 0, without cells or
        // in a tilted plane draws nothing.
        if (scaleX_ != 0 && scaleY_ != 0 && columns_ > 0 && rows_ > 0 && extrusion_.plane() != Plane::Tilted)
            refs_.push_back(std::move(ref_));
    }

    DrawingSurvey& s_;
    SectionTracker sections_;
    std::string_view section_;
    BlockTracker blocks_;
    std::string_view variable_;
    bool open_ = false;
    BlockReference ref_;
    double scaleX_ = 1, scaleY_ = 1;
    int columns_ = 1, rows_ = 1;
    Extrusion extrusion_;
    std::string_view lastDefinition_;
    std::map<std::string_view, std::string_view, BlockNameLess> definitions_;
    std::string objectHandle_;
    bool inGroup_ = false;
    bool ownerTaken_ = false;
    bool hatch_ = false;  // within a HATCH entity
    std::vector<BlockReference> refs_;
};

}  // namespace

// The survey is whole only once finish has run after the last pair.
DrawingSurvey surveyDrawing(std::string_view text) {
    DrawingSurvey s;
    Surveyor surveyor(s);
    PairWalk walk(text);
    Pair p;
    while (walk.next(p)) surveyor.take(p);
    surveyor.finish();
    return s;
}

}  // namespace arkivo
