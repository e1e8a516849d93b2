// The source's SPLINE and ELLIPSE entities in the viewer, when the run
// converts them: read as the walk meets them, each with the block references
// that place it, and drawn as segment rows once the rest of the drawing is
// in, flattened within a quarter of the finest pixel the canvas can show of
// the drawing (32767 pixels across its extent).
#pragma once

#include <string_view>
#include <vector>

#include "dxf/line_reader.h"
#include "model/curves.h"
#include "model/placement.h"
#include "viewer/viewer_state.h"

namespace arkivo {

class CurveRows {
public:
    // Whether the drawing being loaded shows its curves: the backup, when
    // the session converts them.
    static bool shown(const ViewerState& vs);

    // Called just after the curve's name line; reads it to the code 0 that ends it.
    void take(const PolylineReading& reading, LineReader& in, std::string_view name);
    // The curves taken, as rows after those loaded, in vs.loadColour; a
    // curve that cannot be drawn adds none.
    void addRows(ViewerState& vs);

private:
    struct Placed {
        CurveRead curve;
        Placements placements;
    };
    std::vector<Placed> curves_;
};

}  // namespace arkivo
