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

EntitiesVerdict judgeEntitiesIn(const std::string& path, std::string_view content) {
    if (isBinaryDxf(content)) return {EntitiesCheck::ReadFault, messages::binaryDrawing(path), messages::kReadFaultTitle};
    if (holdsEntitiesLine(content)) return {};
    return {EntitiesCheck::Missing,
            "このソフトのバックアップファイルではありません。\n"
            "　　ファイルを指定し直してください。",
            messages::kReadFaultTitle};
}

EntitiesCheck checkEntitiesIn(Toolkit& tk, const std::string& path, std::string_view content) {
    const EntitiesVerdict verdict = judgeEntitiesIn(path, content);
    if (verdict.check != EntitiesCheck::Found) tk.messageBox(verdict.text, verdict.title);
    return verdict.check;
}

}  // namespace arkivo
