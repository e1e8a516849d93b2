#include "app/help.h"

#include <sys/stat.h>

namespace arkivo {

namespace {

bool isFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

void openHelp(Toolkit& tk, const std::string& chmPath, const std::string& manualPath) {
    // Most desktops have no viewer for the compiled help: the manual is the
    // way out when the desktop cannot show it.
    std::string tried;
    for (const std::string& path : {chmPath, manualPath}) {
        if (!isFile(path)) continue;
        if (tk.htmlHelp(path, kHelpDisplayTopic)) return;
        tried = path;
    }
    if (tried.empty())
        tk.messageBox("ヘルプファイルが見つかりません。\n" + chmPath + "\n" + manualPath, "ヘルプ");
    else
        tk.messageBox("ヘルプを表示できるプログラムがありません。\n" + tried, "ヘルプ");
}

}  // namespace arkivo
