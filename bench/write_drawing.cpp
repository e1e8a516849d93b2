// Writes one of the benchmark's generated drawings to a file, for profiling
// arkivo-convert itself and for the output comparison of scripts/compare-outputs.
//   arkivo_bench_drawing NAME FILE
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <string>

#include "drawings.h"

int main(int argc, char** argv) {
    using namespace arkivo::bench;
    const std::map<std::string, std::function<Drawing()>> drawings = {
        {"outlines_80MB", [] { return outlines(400, 2500); }},
        // A conversion long enough to be interrupted at any moment of it.
        {"outlines_30MB", [] { return outlines(150, 2500); }},
        // Small enough to seed the fuzz targets (at most 64 KB an input).
        {"outlines_small", [] { return outlines(4, 100); }},
        {"zigzag_small", [] { return zigzag(400); }},
        {"mixed_1M", [] { return mixed(1000000); }},
        {"mixed_r14_1M", [] { return mixed(1000000, VertexStyle::R14); }},
        {"circles_1M", [] { return circles(1000000); }},
        {"spirals_1M", [] { return spirals(1000000); }},
        {"bulge_waves_1M", [] { return bulgeWaves(1000000); }},
        {"zigzag_3000", [] { return zigzag(3000); }},
        {"scaled_1M", [] { return scaled(1000000, 200000); }},
        {"scaled_4M", [] { return scaled(4000000, 200000); }},
    };
    const auto it = argc == 3 ? drawings.find(argv[1]) : drawings.end();
    if (it == drawings.end()) {
        std::cerr << "usage: arkivo_bench_drawing NAME FILE\nNAME is one of:";
        for (const auto& [name, make] : drawings) std::cerr << ' ' << name;
        std::cerr << '\n';
        return 2;
    }
    const Drawing d = it->second();
    std::ofstream out(argv[2], std::ios::binary);
    out << d.text;
    out.close();
    if (!out) {
        std::cerr << "arkivo_bench_drawing: cannot write " << argv[2] << '\n';
        return 2;
    }
    std::cout << it->first << ": " << d.polylines << " polylines, " << d.vertices << " vertices, "
              << d.text.size() << " bytes\n";
    return 0;
}
