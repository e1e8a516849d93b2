/*
 * Maps block entities into the world through a chain of reference placements. Each Placement works
 * out the cosine and sine of its rotation once, when it is built, and point reuses them. The chain
 * functions walk from the innermost placement, at the back, out to the first. placeArc moves the
 * centre and radius through placeCircle, then turns both angles through every placement in the
 * same order.
 */
#include "model/placement.h"

#include <cmath>

namespace arkivo {

namespace {

// The pi of the reference's rotation: a full double, not the conversion's own.
constexpr double kRotationPi = 3.141592653589793;

// A huge scale can overflow to an infinity or NaN; it becomes 0, so no such value reaches the
// written text.
double finiteOrZero(double v) { return std::isfinite(v) ? v : 0; }

double wholeTurns(double deg) {
    if (!std::isfinite(deg)) return 0;
    // fmod keeps the sign of deg: -90 gives -90, which the next line turns into 270.
    double a = std::fmod(deg, 360.0);
    if (a < 0) a += 360;
    // A tiny negative angle rounds up to a full turn.
    if (a >= 360) a -= 360;
    return a;
}

}  // namespace

Placement::Placement(double bx, double by, double ix, double iy, double sx, double sy,
                     double rotationDeg, double cellOffsetX, double cellOffsetY)
    : baseX(bx), baseY(by), scaleX(sx), scaleY(sy), rotation(rotationDeg), insertX(ix),
      insertY(iy), cellX(cellOffsetX), cellY(cellOffsetY) {
    const double t = rotationDeg * kRotationPi / 180;
    cosT = std::cos(t);
    sinT = std::sin(t);
}

bool Placement::uniform() const { return std::fabs(scaleX) == std::fabs(scaleY); }

bool Placement::mirrored() const { return (scaleX < 0) != (scaleY < 0); }

void Placement::point(double& x, double& y) const {
    // The base point is moved to the origin and scaled, and the cell offset is added before
    // rotating. Example: base (1,0), scale 2, rotation 90, insert (10,0): x=2 gives u=2, v=0, then
    // (10,2).
    const double u = (x - baseX) * scaleX + cellX;
    const double v = (y - baseY) * scaleY + cellY;
    x = finiteOrZero(insertX + (u * cosT - v * sinT));
    y = finiteOrZero(insertY + (u * sinT + v * cosT));
}

void Placement::arcAngles(double& startDeg, double& endDeg) const {
    const double sa = startDeg, ea = endDeg;
    if (scaleX > 0 && scaleY > 0) {
        startDeg = sa + rotation;
        endDeg = ea + rotation;
    } else if (scaleX < 0 && scaleY < 0) {
        // Two negative scales make a half-turn, so the ends stay in order.
        startDeg = sa + 180 + rotation;
        endDeg = ea + 180 + rotation;
    } else if (scaleX < 0) {
        // A mirror runs the arc the other way: its ends change places.
        startDeg = 180 - ea + rotation;
        endDeg = 180 - sa + rotation;
    } else {
        // Only y mirrors: 0..90 becomes -90..0, which wholeTurns makes 270..0.
        startDeg = -ea + rotation;
        endDeg = -sa + rotation;
    }
    startDeg = wholeTurns(startDeg);
    endDeg = wholeTurns(endDeg);
}

void placePoint(const Placements& chain, double& x, double& y) {
    for (auto p = chain.rbegin(); p != chain.rend(); ++p) p->point(x, y);
}

bool placementsUniform(const Placements& chain) {
    for (const Placement& p : chain)
        if (!p.uniform()) return false;
    return true;
}

double largestScale(const Placements& chain) {
    double scale = 1;
    // Scales (2,-3) then (0.5,0.5) give 3 × 0.5 = 1.5.
    for (const Placement& p : chain) scale *= std::fmax(std::fabs(p.scaleX), std::fabs(p.scaleY));
    return scale;
}

double bulgeSign(const Placements& chain) {
    double sign = 1;
    for (const Placement& p : chain)
        if (p.mirrored()) sign = -sign;
    return sign;
}

bool placeCircle(const Placements& chain, double& cx, double& cy, double& radius) {
    // The uniform check comes before any mapping, so on false cx, cy and radius are unchanged.
    if (!placementsUniform(chain)) return false;
    for (auto p = chain.rbegin(); p != chain.rend(); ++p) {
        p->point(cx, cy);
        // Uniform means |scaleX| = |scaleY|, so either scale gives the radius.
        radius = finiteOrZero(radius * std::fabs(p->scaleX));
    }
    return true;
}

bool placeArc(const Placements& chain, double& cx, double& cy, double& radius, double& startDeg,
              double& endDeg) {
    if (!placeCircle(chain, cx, cy, radius)) return false;
    for (auto p = chain.rbegin(); p != chain.rend(); ++p) p->arcAngles(startDeg, endDeg);
    return true;
}

}  // namespace arkivo
