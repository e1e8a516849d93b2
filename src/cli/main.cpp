// arkivo-convert: the source selection and the conversion run of the main
// window, without a window, for scripts and batch work.
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/conditions.h"
#include "app/conversion_run.h"
#include "app/ini_settings.h"
#include "app/main_view.h"
#include "app/source_selection.h"
#include "model/workspace.h"
#include "platform/toolkit.h"

namespace {

using namespace arkivo;

// Exit statuses, for scripts.
constexpr int kWritten = 0;
constexpr int kNothingWritten = 1;  // a message of the system: no polyline, no file
constexpr int kBadUsageOrFile = 2;  // bad usage, or a file that cannot be read or written
constexpr int kProgramEnded = 3;    // table overflow, backups exhausted

constexpr const char* kUsage =
    "usage: arkivo-convert [options] DRAWING\n"
    "  -o, --output FILE           read DRAWING only, write the result to FILE; no backup is made\n"
    "  --radius-tolerance PERCENT  as the \"半径許容範囲\" box (default: the stored condition, 20)\n"
    "  --centre-tolerance PERCENT  as the \"中心誤差\" box (default: stored, 50)\n"
    "  --line-radius R             as the \"R 以上は線分にする\" box (default: stored, 1000)\n"
    "  --target MM                 as the \"収束目標\" box (default: stored, 3)\n"
    "  -h, --help\n";

struct ProgramEnd {};

// Messages become lines: the completion on standard output, the rest on
// standard error as "title: text".
class ConsoleToolkit : public Toolkit {
public:
    MessageResult messageBox(const std::string& text, const std::string& title,
                             MessageButtons) override {
        if (title == "変換完了") std::cout << text << '\n';
        else std::cerr << title << ": " << text << '\n';
        return MessageResult::Ok;
    }
    [[noreturn]] void endProgram() override { throw ProgramEnd{}; }
    void beep() override {}
    std::optional<std::string> openFileDialog(const std::string&, const std::string&) override {
        return std::nullopt;
    }
    void htmlHelp(const std::string&, int) override {}
};

class NoWindow : public MainView {
public:
    void setTitle(const std::string&) override {}
    void showPath(const std::string&) override {}
    void showLim(const std::string&) override {}
    std::optional<std::pair<float, float>> windowTopLeftTwips() override { return std::nullopt; }
    void hideViewer() override {}
};

// The window's settings as defaults; the converter itself leaves them alone.
class ReadOnlySettings : public SettingsStore {
public:
    std::string readSetting(const std::string& application, const std::string& section,
                            const std::string& key, const std::string& defaultValue) override {
        return store_.readSetting(application, section, key, defaultValue);
    }
    void storeSetting(const std::string&, const std::string&, const std::string&,
                      const std::string&) override {}

private:
    IniSettingsStore store_;
};

struct Arguments {
    bool help = false;
    std::string drawing;
    std::optional<std::string> output;
    std::optional<std::string> rad, offset, line, lim;
};

// nullopt after reporting a usage fault.
std::optional<Arguments> parseArguments(int argc, char** argv) {
    Arguments a;
    std::vector<std::string> drawings;
    auto fail = [](const std::string& why) -> std::optional<Arguments> {
        std::cerr << "arkivo-convert: " << why << '\n' << kUsage;
        return std::nullopt;
    };
    bool optionsDone = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (optionsDone || arg.empty() || arg[0] != '-' || arg == "-") {
            drawings.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsDone = true;
            continue;
        }
        if (arg == "-h" || arg == "--help") {
            a.help = true;
            continue;
        }
        std::string name = arg;
        std::optional<std::string> value;
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        std::optional<std::string>* slot = nullptr;
        if (name == "-o" || name == "--output") slot = &a.output;
        else if (name == "--radius-tolerance") slot = &a.rad;
        else if (name == "--centre-tolerance") slot = &a.offset;
        else if (name == "--line-radius") slot = &a.line;
        else if (name == "--target") slot = &a.lim;
        else return fail("unknown option " + arg);
        if (!value) {
            if (i + 1 >= argc) return fail("missing value for " + name);
            value = argv[++i];
        }
        *slot = *value;
    }
    if (a.help) return a;
    if (drawings.size() != 1)
        return fail(drawings.empty() ? "no DRAWING given" : "more than one DRAWING given");
    if (a.output && a.output->empty()) return fail("empty output file name");
    a.drawing = drawings.front();
    return a;
}

int exitStatusOf(SelectionOutcome outcome) {
    switch (outcome) {
        case SelectionOutcome::Selected:
        case SelectionOutcome::NumberedBackup: return kWritten;
        case SelectionOutcome::FileFault: return kBadUsageOrFile;
        default: return kNothingWritten;
    }
}

int exitStatusOf(RunOutcome outcome) {
    switch (outcome) {
        case RunOutcome::Written: return kWritten;
        case RunOutcome::NoSource:
        case RunOutcome::NoPolyline: return kNothingWritten;
        default: return kBadUsageOrFile;
    }
}

int convert(const Arguments& args, Toolkit& tk) {
    ReadOnlySettings store;
    NoWindow view;
    ConditionTexts boxes = conditionTexts(readConditions(store));
    if (args.rad) boxes.rad = *args.rad;
    if (args.offset) boxes.offset = *args.offset;
    if (args.line) boxes.line = *args.line;
    if (args.lim) boxes.lim = *args.lim;
    // Refused before the selection, so that a slip in a condition makes no backup.
    if (const std::string fault = conditionTextsFault(boxes); !fault.empty()) {
        tk.messageBox(fault, kConditionFaultTitle);
        return kBadUsageOrFile;
    }

    auto ws = Workspace::create(tk);
    std::string srcPath;
    RunOptions options;
    options.storeConditions = false;
    if (args.output) {
        srcPath = args.drawing;
        options.outPathOverride = *args.output;
    } else if (!args.drawing.empty()) {
        const int status = exitStatusOf(selectSource(*ws, store, view, srcPath, args.drawing));
        if (status != kWritten) return status;
    }
    return exitStatusOf(runConversion(*ws, store, view, srcPath, boxes, options).outcome);
}

}  // namespace

int main(int argc, char** argv) {
    const auto args = parseArguments(argc, argv);
    if (!args) return kBadUsageOrFile;
    if (args->help) {
        std::cout << kUsage;
        return kWritten;
    }
    ConsoleToolkit tk;
    int status;
    try {
        status = convert(*args, tk);
    } catch (const ProgramEnd&) {
        status = kProgramEnded;
    }
    std::cout.flush();
    std::cerr.flush();
    return status;
}
