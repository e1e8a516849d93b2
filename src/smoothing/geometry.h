// Distances, directions, the circle through three points, the circle of given
// radius through two points, the point halfway along an arc, and the arc of a
// bulge segment. The smoothing results depend on every rounding here, so the
// formulas keep their order.
#pragma once

#include "model/angles.h"
#include "model/workspace.h"

namespace arkivo {

double pointDistance(double x1, double y1, double x2, double y2);
double chordAngle(double a, double b);

// Circle through three points, into ws.threePointArc (may set samePointFlag).
class inkAngle {
public:
    explicit inkAngle(Workspace& ws) : ws_(ws) {}
    void cir_3point(double startX, double startY, double midX, double midY, double endX,
                    double endY);
    double pointAngleRad(double fromX, double fromY, double toX, double toY);

private:
    Workspace& ws_;
};

// Circle of given radius through two points, into ws.twoPointArc.
class twoPoint {
public:
    explicit twoPoint(Workspace& ws) : ws_(ws) {}
    void cir_2point(double firstX, double firstY, double secondX, double secondY,
                    double rootpointX, double rootpointY, double rootRadius);
    double snapDistance(double x1, double y1, double x2, double y2);
    double pointAngleDeg(double fromX, double fromY, double toX, double toY);

private:
    Workspace& ws_;
};

// Arc mid points (ws.arcMidPoint) and bulge segments (ws.bulgeArc).
class dxfConv {
public:
    explicit dxfConv(Workspace& ws) : ws_(ws) {}
    void getmidPoint(double cx, double cy, double ra, double sa, double ea);
    void getArc(double stpointX, double stpointY, double enpointX, double enpointY,
                double polyMount);
    double bulgeTurn(double polyMount);
    double bulgeRadius(double stpointX, double stpointY, double enpointX, double enpointY,
                       double polyMount);
    // getArc, except that a bulge above 1 in magnitude gives the arc of more
    // than half a turn that a drawing's vertex means, its centre across the chord.
    void getVertexArc(double stpointX, double stpointY, double enpointX, double enpointY,
                      double polyMount);

private:
    Workspace& ws_;
};

}  // namespace arkivo
