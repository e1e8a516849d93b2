#include "platform/qt/qt_settings_store.h"

#include <QSettings>
#include <QStringList>

namespace arkivo {

namespace {
QString keyOf(const std::string& section, const std::string& key) {
    return QString::fromStdString(section + "/" + key);
}
}  // namespace

QtSettingsStore::QtSettingsStore() = default;
QtSettingsStore::~QtSettingsStore() = default;

QSettings& QtSettingsStore::settingsFor(const std::string& application) {
    auto& slot = files_[application];
    if (!slot) {
        slot = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                           QStringLiteral("Arkivo"),
                                           QString::fromStdString(application));
        // Only the user's own file counts, as for the headless converter.
        slot->setFallbacksEnabled(false);
    }
    return *slot;
}

std::string QtSettingsStore::readSetting(const std::string& application,
                                         const std::string& section, const std::string& key,
                                         const std::string& defaultValue) {
    QSettings& s = settingsFor(application);
    const QString k = keyOf(section, key);
    if (!s.contains(k)) return defaultValue;
    const QVariant v = s.value(k);
    // An unquoted value with commas (written by another tool) reads as a list.
    if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(u',').toStdString();
    return v.toString().toStdString();
}

void QtSettingsStore::storeSetting(const std::string& application, const std::string& section,
                                   const std::string& key, const std::string& value) {
    QSettings& s = settingsFor(application);
    s.setValue(keyOf(section, key), QString::fromStdString(value));
    s.sync();
}

std::string QtSettingsStore::fileName(const std::string& application) {
    return settingsFor(application).fileName().toStdString();
}

}  // namespace arkivo
