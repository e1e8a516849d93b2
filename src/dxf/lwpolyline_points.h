// The points of an LWPOLYLINE, for the converter and the viewer alike: each
// point starts at its x, a group 42 belongs to the point before it, and group
// 70 gives the flags; widths and elevation are passed over.
#pragma once

#include <optional>
#include <string_view>

#include "dxf/line_reader.h"
#include "model/number_text.h"
#include "dxf/vertex_reading.h"
#include "model/plane.h"
#include "model/workspace.h"

namespace arkivo {

// Reads up to the code 0 line that ends the entity, which it consumes. `emplace`
// puts a fresh Point into the optional it is given (`first` for the first
// point); a Point takes x, y and bulge and is finished when the next one
// starts. True when the entity ended before the file did; `any` tells whether
// it had a point.
// Its flags and extrusion, which may follow the points, settled before them.
inline void readLwKind(PolylineReading& ws, const LineReader& in) {
    LineReader ahead = in.lookAhead();
    std::int16_t flags = 0;
    Extrusion extrusion;
    std::string_view line, value;
    while (ahead.next(line)) {
        const double code = readNumber(line);
        if (code == 0 || !ahead.next(value)) break;
        if (code == 70)
            flags = readInt16(value);
        else if (code >= 210 && code <= 230)
            extrusion.take(code, readNumber(value));
    }
    settlePolylineKind(ws, flags, extrusion);
}

template <typename Point, typename Emplace>
bool readLwPoints(PolylineReading& ws, LineReader& in, Emplace emplace, bool& any) {
    readLwKind(ws, in);
    std::optional<Point> point;
    bool ended = false;
    std::string_view line;
    std::string_view value;
    while (in.next(line)) {
        const double code = readNumber(line);
        if (code == 0) {
            ended = true;
            break;
        }
        if (!in.next(value)) break;
        if (code == 10) {
            const bool first = !point;
            if (point) point->finish();
            emplace(point, first);
            point->x(value);
        } else if (point && code == 20) {
            point->y(value);
        } else if (point && code == 42) {
            point->bulge(value);
        }
    }
    if (point) point->finish();
    any = point.has_value();
    return ended;
}

}  // namespace arkivo
