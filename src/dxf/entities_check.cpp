#include "dxf/entities_check.h"

#include <string_view>

#include "dxf/drawing_format.h"
#include "dxf/file_ops.h"
#include "dxf/line_reader.h"
#include "model/messages.h"

namespace arkivo {

namespace {

bool holdsEntitiesLine(std::string content) {
    LineReader in(std::move(content));
    std::string_view line;
    while (in.next(line))
        if (line == "ENTITIES") return true;
    return false;
}

std::string withCrLf(const std::string& content) {
    std::string out;
    out.reserve(content.size() + content.size() / 16 + 2);
    for (char ch : content) {
        if (ch == '\n') out += '\r';
        out += ch;
    }
    out += "\r\n";
    return out;
}

}  // namespace

EntitiesCheck checkEntities(Toolkit& tk, const std::string& path) {
    FileRead read = loadFile(path);
    auto& content = read.content;
    if (!content) {
        tk.messageBox(messages::cannotRead(path, read.error), messages::kReadFaultTitle);
        return EntitiesCheck::ReadFault;
    }
    if (isBinaryDxf(*content)) {
        tk.messageBox(messages::binaryDrawing(path), messages::kReadFaultTitle);
        return EntitiesCheck::ReadFault;
    }
    if (holdsEntitiesLine(*content)) return EntitiesCheck::Found;

    if (content->find('\r') == std::string::npos) {
        const std::string repaired = withCrLf(*content);
        if (const FileWrite w = writeFile(path, repaired); w.error != 0) {
            tk.messageBox(messages::cannotWrite(path, w.error), messages::kWriteFaultTitle);
            return EntitiesCheck::WriteFault;
        }
        if (holdsEntitiesLine(repaired)) return EntitiesCheck::Found;
    }
    tk.messageBox("このソフトのバックアップファイルではありません。\n"
                  "　　ファイルを指定し直してください。",
                  messages::kReadFaultTitle);
    return EntitiesCheck::Missing;
}

}  // namespace arkivo
