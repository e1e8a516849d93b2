// What every benchmark runs the core with: a toolkit that counts messages and
// stops the program when a generated drawing would end it (the figures would
// be a lie), and settings that always give the defaults.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/settings_store.h"
#include "platform/toolkit.h"

namespace arkivo::bench {

class BenchToolkit : public Toolkit {
public:
    MessageResult messageBox(const std::string& text, const std::string& title,
                             MessageButtons) override {
        ++messages;
        last = title + ": " + text;
        return MessageResult::Ok;
    }
    [[noreturn]] void endProgram() override {
        std::fprintf(stderr, "arkivo benchmark: the program would end here (%s)\n", last.c_str());
        std::abort();
    }
    void beep() override {}
    std::optional<std::string> openFileDialog(const std::string&, const std::string&) override {
        return std::nullopt;
    }
    bool htmlHelp(const std::string&, int) override { return false; }

    long messages = 0;
    std::string last;
};

class DefaultSettings : public SettingsStore {
public:
    std::string readSetting(const std::string&, const std::string&, const std::string&,
                            const std::string& defaultValue) override {
        return defaultValue;
    }
    void storeSetting(const std::string&, const std::string&, const std::string&,
                      const std::string&) override {}
};

}  // namespace arkivo::bench
