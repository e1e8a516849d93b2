#include "dxf/entities_check.h"

#include "dxf/drawing_format.h"
#include "dxf/file_ops.h"
#include "dxf/line_reader.h"
#include "model/messages.h"

namespace arkivo {

namespace {

bool holdsEntitiesLine(std::string_view content) {
    LineReader in = LineReader::borrowing(content);
    std::string_view line;
    while (in.next(line))
        if (line == "ENTITIES") return true;
    return false;
}

}  // namespace

EntitiesCheck checkEntities(Toolkit& tk, const std::string& path) {
    FileRead read = loadFile(path);
    auto& content = read.content;
    if (!content) {
        tk.messageBox(messages::cannotRead(path, read.error), messages::kReadFaultTitle);
        return EntitiesCheck::ReadFault;
    }
    return checkEntitiesIn(tk, path, *content);
}

EntitiesCheck checkEntitiesIn(Toolkit& tk, const std::string& path, std::string_view content) {
    if (isBinaryDxf(content)) {
        tk.messageBox(messages::binaryDrawing(path), messages::kReadFaultTitle);
        return EntitiesCheck::ReadFault;
    }
    if (holdsEntitiesLine(content)) return EntitiesCheck::Found;
    tk.messageBox("このソフトのバックアップファイルではありません。\n"
                  "　　ファイルを指定し直してください。",
                  messages::kReadFaultTitle);
    return EntitiesCheck::Missing;
}

}  // namespace arkivo
