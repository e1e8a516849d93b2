// The check that a file is a drawing of ours to read: it must have a line
// "ENTITIES". A file without any CR is taken for bare-LF line ends and
// repaired to CR LF first; a file with CRs is never rewritten.
#pragma once

#include <string>

#include "platform/toolkit.h"

namespace arkivo {

enum class EntitiesCheck {
    Found,       // the file has (now) an ENTITIES line
    Missing,     // still none: "このソフトのバックアップファイルではありません。" was shown
    ReadFault,   // the file could not be read, or is a binary DXF: shown
    WriteFault,  // the repair could not be written: shown, the file unchanged
};

EntitiesCheck checkEntities(Toolkit& tk, const std::string& path);

}  // namespace arkivo
