// First pass of the straight path: every segment of the vertex chain becomes a
// line or an arc whose bulge is estimated from the circles through each
// vertex and its two neighbours.
#include <cstddef>

#include "model/number_text.h"
#include "smoothing/bulge_geometry.h"
#include "smoothing/geometry.h"
#include "smoothing/run_arc.h"
#include "smoothing/segment_fit.h"

namespace arkivo {

namespace {

// The part of a circle's bulge that falls to a segment of length `len` whose
// neighbour across the circle's middle vertex has length `other`. Cleaned so
// that rounding noise far below any drawing's precision reads as a straight.
double share(double bulge, double len, double other) {
    return roundClean(bulge * len / (len + other));
}

// `knownLen`, when given, is the length already measured between the same points.
Chord chordBetween(const Vertex& from, const Vertex& to, const double* knownLen = nullptr) {
    Chord c;
    c.stX = from.x;
    c.stY = from.y;
    c.enX = to.x;
    c.enY = to.y;
    c.len = knownLen ? *knownLen : pointDistance(from.x, from.y, to.x, to.y);
    return c;
}

void countSegment(Workspace& ws) { ++ws.segCount; }

bool samePoint(const Vertex& a, const Vertex& b) { return a.x == b.x && a.y == b.y; }

// The back and fore bulge shares of every segment from the circles through
// each inner vertex and its two neighbours.
void estimateShares(Workspace& ws) {
    const std::int64_t n = ws.vertexCount;
    const auto& v = ws.vertexList;
    auto& chords = ws.chordList;
    const ThreePointArc& circle = ws.primitives.lastCircle;

    // The circle at vertex m serves segment m - 1 forward and segment m
    // backward, asked for twice in a row with the same points. The second
    // call would change nothing, so it is made only when the first may have
    // shown a message (a centre on one of its points), to show it again.
    std::int64_t latestCircle = -1;
    auto circleAt = [&](std::int64_t m) {
        const Vertex& a = v[static_cast<std::size_t>(m - 1)];
        const Vertex& b = v[static_cast<std::size_t>(m)];
        const Vertex& c = v[static_cast<std::size_t>(m + 1)];
        const bool centreOnPoint = (circle.cx == a.x && circle.cy == a.y) ||
                                   (circle.cx == c.x && circle.cy == c.y);
        if (m == latestCircle && !centreOnPoint) return;
        circleThroughThree(ws.primitives, a.x, a.y, b.x, b.y, c.x, c.y);
        latestCircle = m;
    };

    double nextLen = 0;  // length of segment i + 1, once the fore share needed it
    for (std::int64_t i = 0; i <= n - 2; ++i) {
        const std::int64_t k = ws.segCount;
        Chord& c = chords[static_cast<std::size_t>(k)];
        c = chordBetween(v[i], v[i + 1], i == 0 ? nullptr : &nextLen);
        if (i != 0) {
            circleAt(i);
            c.backBulge = share(circle.bulge, c.len, chords[static_cast<std::size_t>(k - 1)].len);
        }
        if (i != n - 2) {
            circleAt(i + 1);
            nextLen = pointDistance(v[i + 1].x, v[i + 1].y, v[i + 2].x, v[i + 2].y);
            c.foreBulge = share(circle.bulge, c.len, nextLen);
        }
        countSegment(ws);
    }
}

// The shares at the two ends: a closing segment, a seam, or open ends.
void closeChain(Workspace& ws) {
    const std::int64_t n = ws.vertexCount;
    const auto& v = ws.vertexList;
    auto& chords = ws.chordList;
    const ThreePointArc& circle = ws.primitives.lastCircle;
    Primitives& prim = ws.primitives;
    const Vertex& first = v[0];
    const Vertex& last = v[static_cast<std::size_t>(n - 1)];
    const std::int64_t k = ws.segCount;
    Chord& head = chords[0];
    Chord& tail = chords[static_cast<std::size_t>(k - 1)];

    if (ws.polyFlags == 1 && !samePoint(first, last)) {
        // Closed with a gap: the closing segment takes its estimates from the
        // circles on both sides of it and hands them on to its neighbours.
        Chord& closing = chords[static_cast<std::size_t>(k)];
        closing = chordBetween(last, first);
        const Vertex& beforeLast = v[static_cast<std::size_t>(n - 2)];
        circleThroughThree(prim, beforeLast.x, beforeLast.y, last.x, last.y, first.x, first.y);
        closing.backBulge = share(circle.bulge, closing.len, tail.len);
        tail.foreBulge = share(circle.bulge, tail.len, closing.len);
        circleThroughThree(prim, last.x, last.y, first.x, first.y, v[1].x, v[1].y);
        closing.foreBulge = share(circle.bulge, closing.len, head.len);
        head.backBulge = share(circle.bulge, head.len, closing.len);
        ws.segCount = k + 1;
    } else if (samePoint(first, last) && (ws.polyFlags == 0 || ws.polyFlags == 1)) {
        // A ring whose last vertex repeats the first: the seam vertex has
        // neighbours on both sides already.
        const Vertex& beforeLast = v[static_cast<std::size_t>(n - 2)];
        circleThroughThree(prim, beforeLast.x, beforeLast.y, first.x, first.y, v[1].x, v[1].y);
        head.backBulge = share(circle.bulge, head.len, tail.len);
        tail.foreBulge = share(circle.bulge, tail.len, head.len);
    } else {
        // Open ends have a single estimate; doubling it survives the mean.
        head.foreBulge = head.foreBulge * 2;
        tail.backBulge = tail.backBulge * 2;
    }
}

// Each chord becomes an arc of the mean of its two shares, or a line.
void chordsToElements(Workspace& ws) {
    for (std::int64_t s = 0; s < ws.segCount; ++s) {
        Chord& c = ws.chordList[static_cast<std::size_t>(s)];
        Element& e = ws.segList[static_cast<std::size_t>(s)];
        if (c.backBulge + c.foreBulge != 0) {
            c.bulge = (c.backBulge + c.foreBulge) / 2;
            const BulgeArc arc = bulgeSegmentArc(ws.primitives, c.stX, c.stY, c.enX, c.enY, c.bulge);
            e = bulgeArcElement(arc, c.stX, c.stY, c.enX, c.enY, c.bulge);
        } else {
            c.bulge = 0;
            e = lineElement(c.stX, c.stY, c.enX, c.enY);
        }
        e.firstSeg = s;
        e.segSpan = 1;
    }
}

}  // namespace

void fitSegmentChain(Workspace& ws) {
    const auto& v = ws.vertexList;
    if (ws.vertexCount == 2) {
        ws.segList[0] = lineElement(v[0].x, v[0].y, v[1].x, v[1].y);
        ws.segList[0].segSpan = 1;
        ws.segCount = 1;
        return;
    }
    if (ws.vertexCount < 2) return;

    estimateShares(ws);
    closeChain(ws);
    chordsToElements(ws);
}

}  // namespace arkivo
