#include "app/source_selection.h"

#include <string_view>

#include "dxf/file_ops.h"
#include "dxf/entities_check.h"
#include "dxf/entity_reader.h"
#include "dxf/line_reader.h"
#include "model/messages.h"
#include "model/settings_names.h"
#include "platform/toolkit.h"

namespace arkivo {

namespace {

constexpr int kLastBackupNumber = 101;

bool endsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

void reportUnreadable(Toolkit& tk, const std::string& path) {
    tk.messageBox(messages::cannotRead(path), messages::kReadFaultTitle);
}

// Looks for a "POLYLINE" line; the LINE, ARC and CIRCLE entities before it are
// read as the conversion reads them, so an overflowing drawing ends here too.
bool holdsPolyline(Workspace& ws, std::string content) {
    // These rows are never written; starting from an empty table keeps a
    // repeated selection from piling them up into an overflow.
    ws.clearOutLines();
    ws.outCount = 0;
    LineReader in(std::move(content));
    std::string_view line;
    while (in.next(line)) {
        if (line == "POLYLINE") return true;
        readCarriedEntity(ws, in, line);
    }
    return false;
}

}  // namespace

SelectionOutcome browseForSource(Workspace& ws, SettingsStore& store, MainView& view,
                                 std::string& srcPath) {
    std::string backupPath;
    return browseForSource(ws, store, view, srcPath, backupPath);
}

SelectionOutcome selectSource(Workspace& ws, SettingsStore& store, MainView& view,
                              std::string& srcPath, const std::string& chosen) {
    std::string backupPath;
    return selectSource(ws, store, view, srcPath, chosen, backupPath);
}

SelectionOutcome browseForSource(Workspace& ws, SettingsStore& store, MainView& view,
                                 std::string& srcPath, std::string& backupPath) {
    const std::string initName = store.readSetting(settings::kConditionsApp, settings::kPathSection, settings::kLastFolder, "");
    const auto chosen = ws.toolkit.openFileDialog(
        "図面ファイル (*.dxf)|*.dxf|バックアップファイル (*.bak)|*.bak", initName);
    if (!chosen) return SelectionOutcome::Cancelled;
    return selectSource(ws, store, view, srcPath, *chosen, backupPath);
}

SelectionOutcome selectSource(Workspace& ws, SettingsStore& store, MainView& view,
                              std::string& srcPath, const std::string& chosen,
                              std::string& backupPath) {
    Toolkit& tk = ws.toolkit;
    srcPath = chosen;
    backupPath.clear();

    std::string initName = store.readSetting(settings::kConditionsApp, settings::kPathSection, settings::kLastFolder, "");
    const auto slash = srcPath.rfind('/');
    if (slash != std::string::npos) initName = srcPath.substr(0, slash + 1);
    store.storeSetting(settings::kConditionsApp, settings::kPathSection, settings::kLastFolder, initName);
    view.showPath(srcPath);

    if (endsWith(srcPath, "dxf") || endsWith(srcPath, "DXF")) {
        auto content = readWholeFile(srcPath);
        if (!content) {
            reportUnreadable(tk, srcPath);
            return SelectionOutcome::FileFault;
        }
        if (!holdsPolyline(ws, std::move(*content))) {
            tk.messageBox("もう一度別のファイルかバックアップファイルを指定してください。",
                          "ポリラインがありません。");
            view.setTitle(messages::kIdleTitle);
            return SelectionOutcome::NoPolyline;
        }

        // Without its backup the drawing must not be offered for conversion,
        // which writes over it.
        auto backupFailed = [&](const std::string& backup) {
            tk.messageBox("バックアップファイルを作成できません。\n" + backup, messages::kWriteFaultTitle);
            srcPath.clear();
            view.showPath(srcPath);
            return SelectionOutcome::FileFault;
        };

        const std::string plainBackup = srcPath.substr(0, srcPath.size() - 3) + "bak";
        if (!pathExists(plainBackup)) {
            if (!copyToNewFile(srcPath, plainBackup)) return backupFailed(plainBackup);
            backupPath = plainBackup;
        } else {
            tk.messageBox("バックアップが存在します。\n"
                          "　主ファイル名を変更してバックアップファイルを作成します。",
                          "確認");
            const std::string stem = srcPath.substr(0, srcPath.size() < 4 ? 0 : srcPath.size() - 4);
            for (int n = 0; n <= kLastBackupNumber; ++n) {
                const std::string numbered = stem + "_" + std::to_string(n) + ".bak";
                if (pathExists(numbered)) continue;
                if (!copyToNewFile(srcPath, numbered)) return backupFailed(numbered);
                backupPath = numbered;
                tk.messageBox("バックアップのファイルは・・・\n" + numbered + " にします。",
                              "主ファイル名の変更");
                return SelectionOutcome::NumberedBackup;
            }
            endProgramWith(tk, "バックアップのファイルが生成できません。\nプログラムを終了します。",
                           "ファイルが異常です。");
        }
    }

    switch (checkEntities(tk, srcPath)) {
        case EntitiesCheck::Found: return SelectionOutcome::Selected;
        case EntitiesCheck::Missing: return SelectionOutcome::NotEntities;
        default: return SelectionOutcome::FileFault;
    }
}

}  // namespace arkivo
