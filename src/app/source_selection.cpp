#include "app/source_selection.h"

#include <new>
#include <string_view>

#include "dxf/blocks.h"
#include "dxf/drawing_format.h"
#include "dxf/drawing_names.h"
#include "dxf/entities_check.h"
#include "dxf/entity_reader.h"
#include "dxf/entity_walk.h"
#include "files/file_ops.h"
#include "dxf/line_reader.h"
#include "files/links.h"
#include "model/messages.h"
#include "model/settings_names.h"
#include "platform/toolkit.h"

namespace arkivo {

namespace {

constexpr int kLastBackupNumber = 101;

std::string readLastFolder(SettingsStore& store) {
    return store.readSetting(settings::kConditionsApp, settings::kPathSection, settings::kLastFolder, "");
}

void storeLastFolder(SettingsStore& store, const std::string& folder) {
    store.storeSetting(settings::kConditionsApp, settings::kPathSection, settings::kLastFolder, folder);
}

void reportUnreadable(Toolkit& tk, const std::string& path, int error) {
    tk.messageBox(messages::cannotRead(path, error), messages::kReadFaultTitle);
}

enum class PolylineScan { Found, None, TooManyReferences, ReferenceCycle, TooLarge };

PolylineScan scanForPolyline(Workspace& ws, std::string_view content) {
    LineReader in = LineReader::borrowing(content);
    bool found = false;
    forEachDrawnEntity(ws, in, [&](std::string_view name, LineReader& from) -> std::optional<ReaderEnd> {
        // Only a finished path counts, as in the conversion: a drawing of
        // meshes holds no polyline to smooth. One the end of the file cuts
        // goes on to the conversion, which refuses the cut drawing.
        if (name == "POLYLINE") {
            const bool finished = readPolyline(ws, from, {});
            found = ws.polylineIsPath && (finished || ws.sourceCut);
            return found ? ReaderEnd::Stop : ReaderEnd::AtCode;
        }
        if (ws.lwpolylineToo && name == "LWPOLYLINE") {
            const bool finished = readLwPolyline(ws, from, {});
            found = ws.polylineIsPath && (finished || ws.sourceCut);
            return found ? ReaderEnd::Stop : ReaderEnd::AtName;
        }
        if (readCarriedEntity(ws, from, name)) return ReaderEnd::AtName;
        // A curve the run would convert counts as its polyline would.
        if (ws.convertsCurves() && isCurveName(name)) {
            found = convertCurveEntity(ws, from, name, {}).counts;
            return found ? ReaderEnd::Stop : ReaderEnd::AtName;
        }
        return std::nullopt;
    });
    if (found) return PolylineScan::Found;
    if (!ws.referenceCycle.empty()) return PolylineScan::ReferenceCycle;
    return ws.tooManyReferences ? PolylineScan::TooManyReferences : PolylineScan::None;
}

// What the look for a polyline found, and the block drawn inside itself
// when that is why the conversion would refuse the drawing.
struct PolylineLook {
    PolylineScan scan = PolylineScan::TooLarge;
    std::string cycle;
};

// Why the conversion would refuse the drawing, as it would say it.
std::string refusal(const PolylineLook& look, const std::string& srcPath) {
    if (look.scan == PolylineScan::TooLarge) return messages::tooLarge(srcPath);
    if (look.scan == PolylineScan::ReferenceCycle) return messages::referenceCycle(look.cycle, srcPath);
    return messages::tooManyReferences(srcPath);
}

// Looks for a POLYLINE of the drawing, in the ENTITIES section or drawn there
// by a block reference; the LINE, ARC and CIRCLE entities before it are read
// as the conversion reads them, so a drawing too large is refused here too.
PolylineLook holdsPolyline(const ConversionOptions& options, std::string_view content) {
    PolylineLook look;
    try {
        // A reading of its own: nothing of it reaches the conversion.
        const auto ws = Workspace::forRun(options);
        look.scan = scanForPolyline(*ws, content);
        look.cycle = ws->referenceCycle;
    } catch (const DrawingTooLarge&) {
    } catch (const std::bad_alloc&) {
    }
    return look;
}

// A ".dxf" drawing: refused unless it is text, may be written and holds a
// polyline; then copied to its backup, plain or numbered. nullopt when the
// selection goes on with the ENTITIES check.
std::optional<SelectionOutcome> checkAndBackUp(const ConversionOptions& options, Toolkit& tk, MainView& view,
                                               std::string& srcPath, std::string_view content,
                                               std::string& backupPath) {
    // Without its backup, or when it may not be written, the drawing must not
    // be offered for conversion, which writes over it.
    auto refuse = [&](const std::string& text) {
        tk.messageBox(text, messages::kWriteFaultTitle);
        srcPath.clear();
        view.showPath(srcPath);
        return SelectionOutcome::FileFault;
    };
    if (isBinaryDxf(content)) {
        tk.messageBox(messages::binaryDrawing(srcPath), messages::kReadFaultTitle);
        return SelectionOutcome::FileFault;
    }
    if (const int refusal = writeRefusal(srcPath)) return refuse(messages::cannotWrite(srcPath, refusal));
    const PolylineLook look = holdsPolyline(options, content);
    const PolylineScan scan = look.scan;
    // The conversion would refuse it: no backup for a drawing that cannot be converted.
    if (scan != PolylineScan::Found && scan != PolylineScan::None) {
        tk.messageBox(refusal(look, srcPath), messages::kReadFaultTitle);
        return SelectionOutcome::FileFault;
    }
    if (scan == PolylineScan::None) {
        tk.messageBox("もう一度別のファイルかバックアップファイルを指定してください。", "ポリラインがありません。");
        view.setTitle(messages::kIdleTitle);
        return SelectionOutcome::NoPolyline;
    }
    // Another program (or a second conversion) may take a name between
    // the look and the copy: a taken name counts as an existing backup.
    const std::string plainBackup = withEnding(srcPath, "bak");
    FileCopy plain{NewFile::Taken};
    if (!pathExists(plainBackup)) plain = copyToNewFile(srcPath, plainBackup);
    if (plain.outcome == NewFile::Failed) return refuse(messages::cannotBackUp(plainBackup, plain.error));
    if (plain.outcome == NewFile::Made) backupPath = plainBackup;
    if (plain.outcome == NewFile::Taken) {
        const NumberedBackup numbered = makeNumberedBackup(tk, srcPath);
        if (!numbered.made) return refuse(messages::cannotBackUp(numbered.path, numbered.error));
        backupPath = numbered.path;
        return SelectionOutcome::NumberedBackup;
    }
    return std::nullopt;
}

}  // namespace

NumberedBackup makeNumberedBackup(Toolkit& tk, const std::string& drawing) {
    tk.messageBox("バックアップが存在します。\n"
                  "　主ファイル名を変更してバックアップファイルを作成します。",
                  "確認");
    const std::string stem = drawing.substr(0, drawing.size() < 4 ? 0 : drawing.size() - 4);
    for (int n = 0; n <= kLastBackupNumber; ++n) {
        const std::string numbered = stem + "_" + std::to_string(n) + ".bak";
        if (pathExists(numbered)) continue;
        const FileCopy made = copyToNewFile(drawing, numbered);
        if (made.outcome == NewFile::Taken) continue;
        if (made.outcome == NewFile::Failed) return {false, numbered, made.error};
        tk.messageBox("バックアップのファイルは・・・\n" + numbered + " にします。", "主ファイル名の変更");
        return {true, numbered, 0};
    }
    endProgramWith(tk, "バックアップのファイルが生成できません。\nプログラムを終了します。",
                   "ファイルが異常です。");
}

SelectionOutcome browseForSource(const ConversionOptions& options, Toolkit& tk, SettingsStore& store, MainView& view,
                                 std::string& srcPath) {
    std::string backupPath;
    return browseForSource(options, tk, store, view, srcPath, backupPath);
}

SelectionOutcome selectSource(const ConversionOptions& options, Toolkit& tk, SettingsStore& store, MainView& view,
                              std::string& srcPath, const std::string& chosen) {
    std::string backupPath;
    return selectSource(options, tk, store, view, srcPath, chosen, backupPath);
}

SelectionOutcome browseForSource(const ConversionOptions& options, Toolkit& tk, SettingsStore& store, MainView& view,
                                 std::string& srcPath, std::string& backupPath) {
    const std::string initName = readLastFolder(store);
    const auto chosen = tk.openFileDialog(
        "図面ファイル (*.dxf)|*.dxf|バックアップファイル (*.bak)|*.bak", initName);
    if (!chosen) return SelectionOutcome::Cancelled;
    return selectSource(options, tk, store, view, srcPath, *chosen, backupPath);
}

SelectionOutcome selectSource(const ConversionOptions& options, Toolkit& tk, SettingsStore& store, MainView& view,
                              std::string& srcPath, const std::string& chosen,
                              std::string& backupPath) {
    backupPath.clear();

    // A drawing is converted in place, so only names whose backup and output
    // names are known may become the source.
    if (!hasDxfEnding(chosen) && !hasBakEnding(chosen)) {
        tk.messageBox("変換できるのは .dxf と .bak のファイルです。", "ファイルエラー");
        srcPath.clear();
        view.showPath(srcPath);
        return SelectionOutcome::NotDrawingName;
    }
    srcPath = chosen;

    std::string initName = readLastFolder(store);
    const auto slash = srcPath.rfind('/');
    if (slash != std::string::npos) initName = srcPath.substr(0, slash + 1);
    storeLastFolder(store, initName);
    view.showPath(srcPath);

    // Read once: the POLYLINE scan and the ENTITIES check look at the same text.
    FileRead read = loadFile(srcPath);
    const auto& content = read.content;
    if (!content) {
        reportUnreadable(tk, srcPath, read.error);
        return SelectionOutcome::FileFault;
    }
    if (hasDxfEnding(srcPath)) {
        if (const auto ended = checkAndBackUp(options, tk, view, srcPath, *content, backupPath)) return *ended;
    }

    const EntitiesVerdict verdict = checkEntitiesIn(srcPath, *content);
    if (verdict.outcome == EntitiesCheck::Found) return SelectionOutcome::Selected;
    tk.messageBox(verdict.message, messages::kReadFaultTitle);
    return verdict.outcome == EntitiesCheck::Missing ? SelectionOutcome::NotEntities
                                                     : SelectionOutcome::FileFault;
}

}  // namespace arkivo
