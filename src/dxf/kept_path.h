// A converted path written into a drawing kept whole, as one polyline: in
// place of the vertices of the polyline it was (the entity, its handle and
// everything else it carries stay), or as a new polyline where a curve stood.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dxf/kept_polyline.h"
#include "dxf/path_polyline.h"

namespace arkivo {

// New handles the rewrite of a POLYLINE takes: one for each new VERTEX; an
// LWPOLYLINE keeps its rows in itself.
std::size_t inPlaceHandles(const PathPolyline& path, const PolylineFacts& facts);

// The polyline whose name line starts at `nameStart` in `text`, from its name
// line up to its SEQEND (POLYLINE) or its end (LWPOLYLINE), with the path's
// vertices in place of its own, in its own plane. A 3D or fitted POLYLINE
// becomes a plain 2D one at its height, as bulges need.
std::string rewrittenPolyline(std::string_view text, std::size_t nameStart, const PathPolyline& path,
                              const PolylineFacts& facts, std::optional<std::uint64_t>& handle,
                              const EntityForm& form);

// Handles a new polyline for the path takes: an LWPOLYLINE one; a POLYLINE
// one, one for each vertex and one for its SEQEND.
std::size_t newPolylineHandles(const PathPolyline& path, const EntityForm& form);

// The new polyline, from its name line on, without the "  0" that precedes
// the next entity: an LWPOLYLINE where the drawing knows it (AC1012 and
// later), else a POLYLINE. In world coordinates, at the facts' elevation.
void appendNewPolyline(std::string& out, const PathPolyline& path, const PolylineFacts& facts,
                       std::optional<std::uint64_t>& handle, const EntityForm& form);

}  // namespace arkivo
