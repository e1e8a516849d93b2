// "ヘルプ(&H)": the compiled help beside the program when it is there, else
// the HTML manual that ships with the program; a message when neither opens.
#pragma once

#include <string>

#include "platform/toolkit.h"

namespace arkivo {

void openHelp(Toolkit& tk, const std::string& chmPath, const std::string& manualPath);

}  // namespace arkivo
