#include "platform/qt/qt_settings_store.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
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

bool QtSettingsStore::usable(const std::string& application) {
    auto [it, fresh] = usable_.try_emplace(application, true);
    if (fresh) {
        // Where the user scope keeps its INI files; asked before QSettings
        // opens anything, since a FIFO there would block the program.
        const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                             QStringLiteral("/Arkivo/") + QString::fromStdString(application) +
                             QStringLiteral(".ini");
        const QFileInfo info(path);
        it->second = !info.exists() || info.isFile();
    }
    return it->second;
}

std::string QtSettingsStore::readSetting(const std::string& application,
                                         const std::string& section, const std::string& key,
                                         const std::string& defaultValue) {
    if (!usable(application)) return defaultValue;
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
    // Something other than a settings file under that name is not replaced.
    if (!usable(application)) return;
    QSettings& s = settingsFor(application);
    s.setValue(keyOf(section, key), QString::fromStdString(value));
    s.sync();
}

std::string QtSettingsStore::fileName(const std::string& application) {
    return settingsFor(application).fileName().toStdString();
}

}  // namespace arkivo
