// What the core needs of the desktop: message boxes, end of program, beep,
// the file-open dialog and HTML help. The Qt shell and the test fakes implement it.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace arkivo {

enum class MessageButtons { Ok, OkCancel };
enum class MessageResult { Ok, Cancel };

// HTML help commands, as the help viewer numbers them.
inline constexpr int kHelpDisplayTopic = 0;
inline constexpr int kHelpCloseAll = 18;

class Toolkit {
public:
    virtual ~Toolkit() = default;

    // Modal; `text` may hold "\n" line breaks. Texts and titles are UTF-8.
    virtual MessageResult messageBox(const std::string& text, const std::string& title,
                                     MessageButtons buttons = MessageButtons::Ok) = 0;

    // Ends the program at once: no confirmation, no further events. Never returns;
    // the test fake unwinds by throwing so that a test can watch what follows.
    [[noreturn]] virtual void endProgram() = 0;

    virtual void beep() = 0;

    // `filter` in the "caption|pattern|caption|pattern" form; nullopt on cancel.
    virtual std::optional<std::string> openFileDialog(const std::string& filter,
                                                      const std::string& initialDir) = 0;

    // False when the desktop could not show the file.
    virtual bool htmlHelp(const std::string& helpFile, int command) = 0;
};

// Shows `text` with an OK button, then ends the program. Whatever the toolkit
// does, nothing after the call runs.
[[noreturn]] inline void endProgramWith(Toolkit& tk, const std::string& text,
                                        const std::string& title) {
    tk.messageBox(text, title);
    tk.endProgram();
    std::abort();  // a toolkit whose end of program returns must not go on
}

}  // namespace arkivo
