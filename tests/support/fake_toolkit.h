// Recording Toolkit for tests: remembers every message, answers dialogs from a
// script, and turns the end of the program into an exception a test can catch.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/toolkit.h"

namespace arkivo::test {

struct ProgramEnded {
    std::string lastText;   // the message shown just before the end, if any
    std::string lastTitle;
};

struct RecordedMessage {
    std::string text;
    std::string title;
    MessageButtons buttons;
};

class FakeToolkit : public Toolkit {
public:
    MessageResult messageBox(const std::string& text, const std::string& title,
                             MessageButtons buttons) override;
    [[noreturn]] void endProgram() override;
    void beep() override { ++beeps; }
    std::optional<std::string> openFileDialog(const std::string& filter,
                                              const std::string& initialDir) override;
    bool htmlHelp(const std::string& helpFile, int command) override;

    // Script: answers for OK/Cancel boxes (default Ok) and for the file dialog
    // (default cancel).
    std::deque<MessageResult> answers;
    std::deque<std::optional<std::string>> dialogAnswers;

    std::vector<RecordedMessage> messages;
    std::vector<std::pair<std::string, std::string>> dialogs;  // filter, initial folder
    std::vector<std::pair<std::string, int>> helpCalls;
    bool helpOpens = true;  // whether the desktop shows the help it is given
    int beeps = 0;
    bool ended = false;
};

}  // namespace arkivo::test
