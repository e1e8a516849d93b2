// How the block references of a drawing nest: the largest scale each block
// is drawn at, for a copy of the drawing that converts a block's polylines
// where they stand, and the block drawn inside itself that refuses it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "dxf/block_names.h"

namespace arkivo {

// A block reference that draws something, met in the ENTITIES section
// (container empty) or in a block definition.
struct BlockReference {
    std::string container;
    std::string block;
    double scale = 1;  // the larger of |x scale| and |y scale|
};

struct BlockNesting {
    // The largest scale each block is drawn at, nested references multiplied
    // out; blocks no reference draws are absent. Empty when a block is drawn
    // inside itself.
    std::map<std::string, double, BlockNameLess> largestScale;
    // The first block met inside itself, in the order the references draw;
    // empty when none is.
    std::string cycle;
};

// `references` in file order; at any depth, without recursion.
BlockNesting nestBlocks(const std::vector<BlockReference>& references);

}  // namespace arkivo
