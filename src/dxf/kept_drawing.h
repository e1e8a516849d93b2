// The drawing kept whole: its text copied line by line, each converted
// polyline replaced in its place by the entities made for it, in the
// ENTITIES section and in the blocks (in the block's own coordinates).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dxf/drawing_survey.h"
#include "dxf/entity_reader.h"
#include "dxf/kept_polyline.h"
#include "dxf/path_polyline.h"
#include "model/shape.h"
#include "model/workspace.h"

namespace arkivo {

// Told of every polyline kept as it was, with the reason.
using KeptPolyline = std::function<void(std::string_view reason)>;
// Told of every SPLINE or ELLIPSE kept as it was for a reason of the kept
// drawing (kept::kReferenced, ...), with its name; those its converter
// leaves out, that converter tells of.
using KeptCurve = std::function<void(std::string_view name, std::string_view reason)>;

namespace kept {
inline constexpr const char* kLwpolyline = "LWPOLYLINE";  // while that option is off
inline constexpr const char* kNotFlat = "mesh or tilted";
inline constexpr const char* kNotLevel = "3D, not at one height";
inline constexpr const char* kWidth = "width";
inline constexpr const char* kExtendedData = "extended data";
inline constexpr const char* kExtensionDictionary = "extension dictionary";
inline constexpr const char* kReferenced = "referenced";
// Written as one polyline in its place, it would leave a hatch following
// the boundary it had.
inline constexpr const char* kHatchBoundary = "associative hatch boundary";
inline constexpr const char* kAnonymousBlock = "anonymous block";
inline constexpr const char* kUnfinished = "unfinished";
inline constexpr const char* kNoOutput = "no output";
}  // namespace kept

class KeptDrawing {
public:
    // One pass over `text` (which must outlive the object): each polyline that
    // can be converted goes through `convert`, with the maximum deviation of
    // a block's polylines divided by the largest scale the block is drawn
    // at; with ws.convertsCurves(), each SPLINE and ELLIPSE through `curves`
    // alike. Returns the number of polylines met that are paths, and of such
    // curves.
    int convert(Workspace& ws, std::string_view text, const PolylineConverter& convert,
                const KeptPolyline& kept = {}, const CurveConverter& curves = {},
                const KeptCurve& keptCurve = {});

    // The drawing with the polylines of the last pass replaced; new handles
    // are counted up from $HANDSEED, which is raised past the last. Nullopt
    // when the drawing has no room for them: no handle is left above the
    // largest in use and $HANDSEED.
    std::optional<std::string> output() const;

    // Entities of the ENTITIES section copied as they were in the last pass.
    long carried() const { return carried_; }

private:
    // What stands in its place: its elements as entities, its own entity
    // with the path's vertices (from its name line to its SEQEND, or its
    // end), or a new polyline of the path.
    enum class Form { Entities, InPlace, NewPolyline };
    struct Replaced {
        std::size_t from = 0;  // its name line
        std::size_t to = 0;    // the code line of the entity after it
        PolylineFacts facts;
        std::vector<Shape> shapes;
        Form form = Form::Entities;
        PathPolyline path;
    };

    std::size_t handlesFor(const Replaced& r, const EntityForm& form) const;
    std::string textFor(const Replaced& r, std::optional<std::uint64_t>& handle, const EntityForm& form) const;

    struct Pass;
    std::string_view text_;
    DrawingSurvey survey_;
    std::vector<Replaced> replaced_;
    long carried_ = 0;
};

}  // namespace arkivo
