// Drawings generated in memory for the benchmarks: ASCII DXF text with CR LF
// line ends, an ENTITIES section of POLYLINE entities (and LINEs at scale).
#pragma once

#include <string>

namespace arkivo::bench {

// How a VERTEX entity is written: the bare R12 form (layer, x, y, z), or the
// R14 form with handle and subclass markers that newer CAD programs write.
enum class VertexStyle { R12, R14 };

struct Drawing {
    std::string text;
    long vertices = 0;
    int polylines = 0;
    VertexStyle style = VertexStyle::R12;
};

// Closed polylines sampled from circles at 3000 vertices: one CIRCLE each.
Drawing circles(long minVertices);

// Open spirals of 3000 vertices whose radius doubles: a few ARCs each.
Drawing spirals(long minVertices);

// One open zig-zag: its segments stay straight and come out as LINEs, one
// row for a few segments, so it is kept short.
Drawing zigzag(int vertices);

// One open spiral of `vertices` vertices a millimetre apart, its radius
// growing by 2 mm a turn from 20 mm: a long sampled curve.
Drawing sampledSpiral(int vertices);

// Wavy polylines of 3000 vertices whose vertices carry bulges, with straight
// stretches; the last vertex has a group 42, so they take the bulge path.
Drawing bulgeWaves(long minVertices);

// Closed outlines of `vertices` vertices each: ellipses near round, a few
// arcs each. Coordinates in the shortest text that reads back exactly, as
// many newer programs write them (about 80 bytes a vertex): 400 outlines of
// 2500 vertices make a drawing of 80 MB.
Drawing outlines(int count, int vertices);

// A bit of everything, at least `minVertices` in all.
Drawing mixed(long minVertices, VertexStyle style = VertexStyle::R12);

// A plan at scale: one closed wavy outline of `longVertices` vertices, then
// polylines of every kind and a LINE for every 100 of their vertices, at
// least `minVertices` in all.
Drawing scaled(long minVertices, int longVertices);

}  // namespace arkivo::bench
