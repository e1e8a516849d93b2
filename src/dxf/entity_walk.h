// A drawing walked as what it is: pairs of a group code line and a value
// line, of which only the entities of the ENTITIES section are drawn. A block
// definition, a layer named "LINE" or a text reading "CIRCLE" is no entity.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "dxf/line_reader.h"

namespace arkivo {

// Where an entity's reader stopped.
enum class ReaderEnd {
    AtName,  // it read the code 0 line that ends the entity: a name follows
    AtCode,  // it stopped after a value line: a group code follows
    Stop,    // the walk is over
};

// Hands every entity of the ENTITIES section to `onEntity`, positioned just
// after its name line; nullopt from it means the entity was not read.
void forEachEntity(LineReader& in,
                   const std::function<std::optional<ReaderEnd>(std::string_view name)>& onEntity);

// The name of the next entity of a block's text, where every code 0 pair
// names an entity, after one whose reader stopped as `atName` says (false
// before the first); false at the end of the text.
bool nextBlockEntity(LineReader& in, bool& atName, std::string_view& name);

}  // namespace arkivo
