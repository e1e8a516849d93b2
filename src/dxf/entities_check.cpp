/*
 * Decides whether a drawing's text can be read: a binary DXF is refused first, then the text must
 * hold a line that is exactly "ENTITIES".
 */
#include "dxf/entities_check.h"

#include "dxf/drawing_format.h"
#include "dxf/line_reader.h"
#include "model/messages.h"

namespace arkivo {

namespace {

// Any matching line counts, code or value, anywhere in the file; the pair structure is not
// checked.
bool holdsEntitiesLine(std::string_view content) {
    LineReader in = LineReader::borrowing(content);
    std::string_view line;
    while (in.next(line))
        if (line == "ENTITIES") return true;
    return false;
}

}  // namespace

EntitiesVerdict checkEntitiesIn(const std::string& path, std::string_view content) {
    if (isBinaryDxf(content)) return {EntitiesCheck::ReadFault, messages::binaryDrawing(path)};
    // An empty verdict is Found with no message.
    if (holdsEntitiesLine(content)) return {};
    return {EntitiesCheck::Missing,
            "このソフトのバックアップファイルではありません。\n"
            "　　ファイルを指定し直してください。"};
}

}  // namespace arkivo
