// Settings in one INI file per application, "<config>/Arkivo/<application>.ini",
// the same file the window's Qt settings use, so both read what the other stored.
#pragma once

#include <string>
#include <string_view>

#include "platform/settings_store.h"

namespace arkivo {

class IniSettingsStore : public SettingsStore {
public:
    // `folder` holds the files; the default is where the window keeps them.
    explicit IniSettingsStore(std::string folder = defaultFolder());

    // "<XDG_CONFIG_HOME, else $HOME/.config>/Arkivo"; empty when neither is set.
    static std::string defaultFolder();

    std::string filePath(const std::string& application) const;

    std::string readSetting(const std::string& application, const std::string& section,
                            const std::string& key, const std::string& defaultValue) override;
    // Rewrites the file in one piece; every other line stays as it was.
    void storeSetting(const std::string& application, const std::string& section,
                      const std::string& key, const std::string& value) override;

private:
    std::string folder_;
};

// The value text of one "key=value" line, read as Qt's INI files hold it:
// optional double quotes, backslash escapes, ";" starting a comment.
std::string iniValueFromText(std::string_view text);

// The text to put after "key=" so that iniValueFromText gives `value` back.
std::string iniTextFromValue(std::string_view value);

}  // namespace arkivo
