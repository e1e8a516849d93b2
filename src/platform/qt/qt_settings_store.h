// The settings store on QSettings: one INI file per application,
// "<config folder>/Arkivo/<application>.ini", the file the headless
// converter reads too.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/settings_store.h"

class QSettings;

namespace arkivo {

class QtSettingsStore : public SettingsStore {
public:
    QtSettingsStore();
    ~QtSettingsStore() override;

    std::string readSetting(const std::string& application, const std::string& section,
                            const std::string& key, const std::string& defaultValue) override;
    // Written through to the file at once: the program may end without notice.
    void storeSetting(const std::string& application, const std::string& section,
                      const std::string& key, const std::string& value) override;

    std::string fileName(const std::string& application);

private:
    QSettings& settingsFor(const std::string& application);
    // False when the application's file is something other than a regular
    // file (a FIFO, a device, a folder): it then counts as absent.
    bool usable(const std::string& application);

    std::map<std::string, std::unique_ptr<QSettings>> files_;
    std::map<std::string, bool> usable_;
};

}  // namespace arkivo
