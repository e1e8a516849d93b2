// The check that a file is a drawing of ours to read: it must have a line
// "ENTITIES". The file is only looked at, never rewritten.
#pragma once

#include <string>
#include <string_view>

#include "platform/toolkit.h"

namespace arkivo {

enum class EntitiesCheck {
    Found,      // the file has an ENTITIES line
    Missing,    // none: "このソフトのバックアップファイルではありません。" was shown
    ReadFault,  // the file could not be read, or is a binary DXF: shown
};

EntitiesCheck checkEntities(Toolkit& tk, const std::string& path);

// The check on a drawing already read, and the message it calls for (empty
// text when the ENTITIES line is found), for a caller that shows it itself.
struct EntitiesVerdict {
    EntitiesCheck check = EntitiesCheck::Found;
    std::string text;
    std::string title;
};
EntitiesVerdict judgeEntitiesIn(const std::string& path, std::string_view content);

// The same on a drawing already read from `path`.
EntitiesCheck checkEntitiesIn(Toolkit& tk, const std::string& path, std::string_view content);

}  // namespace arkivo
