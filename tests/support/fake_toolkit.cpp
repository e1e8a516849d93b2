/*
 * Implements the scripted Toolkit calls. Each one first records its arguments for the test, then
 * answers from the front of its script queue or from a default. endProgram throws ProgramEnded
 * instead of returning, so a test can catch the end of the program.
 */
#include "fake_toolkit.h"

namespace arkivo::test {

MessageResult FakeToolkit::messageBox(const std::string& text, const std::string& title,
                                      MessageButtons buttons) {
    messages.push_back({text, title, buttons});
    // A box with only OK offers no choice, so it takes nothing from the script; `answers` is used
    // up only by boxes that do.
    if (buttons == MessageButtons::Ok) return MessageResult::Ok;
    if (answers.empty()) return MessageResult::Ok;
    const MessageResult r = answers.front();
    answers.pop_front();
    return r;
}

void FakeToolkit::endProgram() {
    ended = true;
    ProgramEnded e;
    if (!messages.empty()) {
        // The exception carries the last message shown, so a test can check what the user saw just
        // before the end; both texts stay empty when no message came first.
        e.lastText = messages.back().text;
        e.lastTitle = messages.back().title;
    }
    throw e;
}

std::optional<std::string> FakeToolkit::openFileDialog(const std::string& filter,
                                                       const std::string& initialDir) {
    dialogs.emplace_back(filter, initialDir);
    if (dialogAnswers.empty()) return std::nullopt;
    auto r = dialogAnswers.front();
    dialogAnswers.pop_front();
    return r;
}

bool FakeToolkit::htmlHelp(const std::string& helpFile, int command) {
    helpCalls.emplace_back(helpFile, command);
    return helpOpens;
}

}  // namespace arkivo::test
