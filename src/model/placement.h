// Where a block reference puts the entities of its block: the move, scale,
// rotation and array cell of one reference, and the chain of them that nested
// references make.
#pragma once

#include <vector>

namespace arkivo {

struct Placement {
    double baseX = 0;  // the block's base point
    double baseY = 0;
    double scaleX = 1;
    double scaleY = 1;
    double rotation = 0;  // degrees
    double cosT = 1;
    double sinT = 0;
    double insertX = 0;
    double insertY = 0;
    double cellX = 0;  // column × column spacing
    double cellY = 0;  // row × row spacing

    Placement(double bx, double by, double ix, double iy, double sx, double sy, double rotationDeg,
              double cellOffsetX, double cellOffsetY);

    bool uniform() const;   // |sx| = |sy|: a circle stays a circle
    bool mirrored() const;  // exactly one scale negative: the turning sense flips

    void point(double& x, double& y) const;
    // Degrees, as the arc is written; the results lie in 0 <= a < 360.
    void arcAngles(double& startDeg, double& endDeg) const;
};

// Placements from the outermost reference to the innermost; an entity of the
// innermost block goes through them from the back.
using Placements = std::vector<Placement>;

void placePoint(const Placements& chain, double& x, double& y);
bool placementsUniform(const Placements& chain);
// How much the chain enlarges a length at most: the product of each
// placement's larger |scale|; 1 for an empty chain.
double largestScale(const Placements& chain);
// -1 when an odd number of the placements mirror, else 1.
double bulgeSign(const Placements& chain);
// False when the circle becomes an ellipse, which the output cannot hold.
bool placeCircle(const Placements& chain, double& cx, double& cy, double& radius);
bool placeArc(const Placements& chain, double& cx, double& cy, double& radius, double& startDeg,
              double& endDeg);

}  // namespace arkivo
