// In-memory SettingsStore for tests; every store is also logged in order.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/settings_store.h"

namespace arkivo::test {

// The application, section and key together name one setting, so the same key under two sections
// is two settings.
class FakeSettingsStore : public SettingsStore {
public:
    using Key = std::tuple<std::string, std::string, std::string>;

    std::string readSetting(const std::string& application, const std::string& section,
                            const std::string& key, const std::string& defaultValue) override {
        auto it = values.find({application, section, key});
        // A stored empty string comes back as stored, not as the default.
        return it == values.end() ? defaultValue : it->second;
    }
    void storeSetting(const std::string& application, const std::string& section,
                      const std::string& key, const std::string& value) override {
        values[{application, section, key}] = value;
        // `stores` keeps every call, repeats of the same value included, so a test sees how many
        // writes happened and in what order; `values` keeps only the last value of each key.
        stores.push_back({{application, section, key}, value});
    }

    // Empty string when nothing is stored.
    std::string value(const std::string& application, const std::string& section,
                      const std::string& key) const {
        auto it = values.find({application, section, key});
        // A stored empty string and a missing setting look the same here; a test that must tell
        // them apart uses `values` directly.
        return it == values.end() ? std::string() : it->second;
    }

    std::map<Key, std::string> values;
    std::vector<std::pair<Key, std::string>> stores;
};

}  // namespace arkivo::test
