// The plane an entity lies in, told by its extrusion direction (groups 210,
// 220, 230). A CAD program's mirror command writes (0, 0, -1): the entity's
// own x axis then points the other way, and read as world coordinates it
// would land mirrored about the y axis.
#pragma once

namespace arkivo {

enum class Plane {
    Drawing,   // (0, 0, z > 0): its coordinates are the world's
    Mirrored,  // (0, 0, z < 0): seen from below, x and turning sense flip
    Tilted,    // anything else: not in the drawing plane, not drawn
};

struct Extrusion {
    double x = 0;
    double y = 0;
    double z = 1;

    Plane plane() const {
        if (x != 0 || y != 0 || !(z > 0 || z < 0)) return Plane::Tilted;
        return z > 0 ? Plane::Drawing : Plane::Mirrored;
    }

    // Takes a group pair; false when the code is none of the three.
    bool take(double code, double value) {
        if (code == 210)
            x = value;
        else if (code == 220)
            y = value;
        else if (code == 230)
            z = value;
        else
            return false;
        return true;
    }
};

// 0 - v, so that a zero stays +0 where -v would give -0.
inline double negated(double v) { return 0 - v; }

// An arc seen from below, as the world sees it: centre x and angles flip.
inline void mirrorArc(double& cx, double& startDeg, double& endDeg) {
    cx = negated(cx);
    const double start = 180 - endDeg;
    endDeg = 180 - startDeg;
    startDeg = start;
}

}  // namespace arkivo
