// Per-user settings: text values by application, section and key.
#pragma once

#include <string>

namespace arkivo {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual std::string readSetting(const std::string& application, const std::string& section,
                                    const std::string& key, const std::string& defaultValue) = 0;
    virtual void storeSetting(const std::string& application, const std::string& section,
                              const std::string& key, const std::string& value) = 0;
};

}  // namespace arkivo
