// The check that a file is a drawing of ours to read: it must have a line
// "ENTITIES". The file is only looked at, never rewritten.
#pragma once

#include <string>
#include <string_view>


namespace arkivo {

enum class EntitiesCheck {
    Found,      // the file has an ENTITIES line
    Missing,    // none: "このソフトのバックアップファイルではありません。"
    ReadFault,  // a binary DXF, which this reader cannot take
};

// What the check found, and unless Found, the message the caller shows
// under messages::kReadFaultTitle.
struct EntitiesVerdict {
    EntitiesCheck outcome = EntitiesCheck::Found;
    std::string message;
};

// The check on a drawing already read from `path`.
EntitiesVerdict checkEntitiesIn(const std::string& path, std::string_view content);

}  // namespace arkivo
