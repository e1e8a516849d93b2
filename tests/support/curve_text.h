// SPLINE and ELLIPSE entities written out as group pairs from curve values,
// with or without the subclass markers that some writers leave
// out, and a drawing an independent reader accepts around them.
#pragma once

#include <string>

#include "drawing_text.h"
#include "model/curves.h"

namespace arkivo::test {

inline void addPair(std::string& out, const char* code, double value) {
    out += code;
    out += "\r\n" + num(value) + "\r\n";
}

inline void addPoint(std::string& out, int first, const Point3& p) {
    const std::string codes[] = {std::to_string(first), std::to_string(first + 10), std::to_string(first + 20)};
    const double values[] = {p.x, p.y, p.z};
    for (int i = 0; i < 3; ++i) addPair(out, (std::string(first < 100 ? " " : "") + codes[i]).c_str(), values[i]);
}

// The entity's pairs after its name, up to its end.
inline std::string splinePairs(const SplineCurve& s, bool markers) {
    std::string out = markers ? crlf({"100", "AcDbEntity", "  8", "0", "100", "AcDbSpline"})
                              : crlf({"  8", "0"});
    addPoint(out, 210, {s.extrusion.x, s.extrusion.y, s.extrusion.z});
    out += crlf({" 70", std::to_string(s.flags), " 71", std::to_string(s.degree), " 72",
                 std::to_string(s.knots.size()), " 73", std::to_string(s.controlPoints.size()), " 74",
                 std::to_string(s.fitPoints.size())});
    for (double k : s.knots) addPair(out, " 40", k);
    for (double w : s.weights) addPair(out, " 41", w);
    for (const Point3& p : s.controlPoints) addPoint(out, 10, p);
    for (const Point3& p : s.fitPoints) addPoint(out, 11, p);
    if (s.hasStartTangent) addPoint(out, 12, s.startTangent);
    if (s.hasEndTangent) addPoint(out, 13, s.endTangent);
    return out;
}

inline std::string ellipsePairs(const EllipseCurve& e, bool markers) {
    std::string out = markers ? crlf({"100", "AcDbEntity", "  8", "0", "100", "AcDbEllipse"})
                              : crlf({"  8", "0"});
    addPoint(out, 10, e.centre);
    addPoint(out, 11, e.majorAxis);
    addPoint(out, 210, {e.extrusion.x, e.extrusion.y, e.extrusion.z});
    addPair(out, " 40", e.ratio);
    addPair(out, " 41", e.startParam);
    addPair(out, " 42", e.endParam);
    return out;
}

inline std::string splineEntity(const SplineCurve& s, bool markers = true) {
    return crlf({"  0", "SPLINE"}) + splinePairs(s, markers);
}
inline std::string ellipseEntity(const EllipseCurve& e, bool markers = true) {
    return crlf({"  0", "ELLIPSE"}) + ellipsePairs(e, markers);
}

// A drawing of the version that has these entities, with `entities` in
// its ENTITIES section.
inline std::string curvesDrawing(const std::string& entities) {
    return crlf({"  0", "SECTION", "  2", "HEADER", "  9", "$ACADVER", "  1", "AC1015", "  0", "ENDSEC"}) +
           drawing(entities);
}

}  // namespace arkivo::test
