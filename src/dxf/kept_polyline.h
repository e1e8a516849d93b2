// One polyline of a drawing kept whole: what its own pairs say (properties,
// handle, owner, widths, where it ends), and the entities written in its
// place, in the drawing's own form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/plane.h"
#include "model/shape.h"

namespace arkivo {

struct PolylineFacts {
    bool lw = false;
    // A SPLINE or ELLIPSE read for its own pairs: it ends as an LWPOLYLINE
    // does, and has no width, elevation or flags of a polyline.
    bool curve = false;
    // POLYLINE: its SEQEND was met; LWPOLYLINE: the code 0 that ends it was.
    bool finished = false;
    // Where the code line of the pair after it starts (or reading stopped),
    // and for an LWPOLYLINE where the value line of that pair starts.
    std::size_t end = 0;
    std::size_t endName = 0;
    std::string handle;  // group 5
    std::string owner;   // group 330 outside a 102 group
    // The properties the new entities take, as written, the first of each code.
    std::vector<std::pair<int, std::string>> properties;
    // POLYLINE group 30, LWPOLYLINE group 38; for a 3D polyline the height
    // its vertices share, in the world's plane.
    double elevation = 0;
    std::int16_t flags = 0;
    Extrusion extrusion;
    // False for a 3D polyline whose vertices lie at more than one height.
    bool level = true;
    // Extended data (group 1001 on) on it or on any of its entities.
    bool extendedData = false;
    // An extension dictionary on one of its vertices or its sequence end.
    bool partDictionary = false;
    bool width = false;  // a width other than 0 on it or a vertex
    // Its vertices' start and end widths, as drawn: all one (that width),
    // or not.
    bool widthsVary = false;
    double constantWidth = 0;
    // Extended data or an extension dictionary on one of its VERTEX
    // entities, which a rewrite of its vertices would lose.
    bool vertexExtendedData = false;
    bool vertexDictionary = false;
    // POLYLINE: where the code lines of its first VERTEX and of its SEQEND
    // start (0 when it has none).
    std::size_t firstVertex = 0;
    std::size_t seqEnd = 0;
    // Pointer pairs within its own entities naming its own handle: its
    // vertices and sequence end name it as their owner.
    long selfPointers = 0;
    // Its extension dictionaries (360 in its {ACAD_XDICTIONARY group), which
    // name it as their owner.
    std::vector<std::string> dictionaries;
};

// Reads the polyline whose name line ends at `afterName`, up to the code 0
// that follows its SEQEND (POLYLINE) or its last pair (LWPOLYLINE). Any name
// other than VERTEX and SEQEND before that (the end of its section or block,
// another entity) leaves it unfinished, ending where that name stands.
PolylineFacts readPolylineFacts(std::string_view text, std::size_t afterName, bool lw);
// The same for a SPLINE or ELLIPSE, up to the code 0 that ends it; its
// elevation is left for the caller, who knows its points.
PolylineFacts readCurveFacts(std::string_view text, std::size_t afterName);

// How new entities are written into a drawing of this kind.
struct EntityForm {
    bool subclassMarkers = false;  // AC1012 and later: 100 and 330
};

// A group pair as the documented writer writes it, every line ended by CR LF.
void appendPair(std::string& out, int code, std::string_view value);

// The part every entity made for the polyline starts with: its handle, its
// owner and the polyline's properties (layer, linetype, colour, ...).
void appendEntityPart(std::string& out, const PolylineFacts& facts, std::optional<std::uint64_t> handle,
                      const EntityForm& form, std::string_view owner);

// One new entity for `shape`, from its name line on, every line ended by
// CR LF, without the "  0" that precedes the next entity. In world
// coordinates with the default extrusion, at the polyline's elevation; with
// `handle` when the drawing uses handles.
void appendKeptEntity(std::string& out, const Shape& shape, const PolylineFacts& facts,
                      std::optional<std::uint64_t> handle, const EntityForm& form);

}  // namespace arkivo
