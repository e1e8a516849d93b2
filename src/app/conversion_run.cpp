#include "app/conversion_run.h"

#include "app/file_ops.h"
#include "dxf/entity_reader.h"
#include "dxf/line_reader.h"
#include "dxf/number_text.h"
#include "dxf/writer.h"
#include "platform/toolkit.h"
#include "smoothing/pipeline.h"

namespace arkivo {

namespace {

constexpr const char* kIdleTitle = "Arkivo";

void storeWindowPlace(SettingsStore& store, MainView& view) {
    const auto topLeft = view.windowTopLeftTwips();
    if (!topLeft) return;
    store.storeSetting("Merovan", "Startup", "Top", generalTextSingle(topLeft->first));
    store.storeSetting("Merovan", "Startup", "Left", generalTextSingle(topLeft->second));
}

bool endsWith(const std::string& s, const char* tail) {
    const std::string t(tail);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

}  // namespace

std::string outputPathFor(const std::string& srcPath) {
    if (endsWith(srcPath, "bak") || endsWith(srcPath, "BAK"))
        return srcPath.substr(0, srcPath.size() - 3) + "dxf";
    return srcPath;
}

RunResult runConversion(Workspace& ws, SettingsStore& store, MainView& view,
                        const std::string& srcPath, const ConditionTexts& boxes,
                        const RunOptions& options) {
    Toolkit& tk = ws.toolkit;
    RunResult result;

    // Refused before anything is stored or read, so a typing slip costs nothing.
    const std::string fault = conditionTextsFault(boxes);
    if (!fault.empty()) {
        tk.messageBox(fault, kConditionFaultTitle);
        result.outcome = RunOutcome::BadCondition;
        result.finalLim = ws.lim;
        return result;
    }

    view.setTitle("変換中");
    const Conditions c = *conditionsFromTexts(boxes);
    ws.rad = c.rad;
    ws.offset = c.offset;
    ws.line = c.line;
    ws.lim = c.lim;
    if (options.storeConditions) storeConditions(store, c);

    int polylines = 0;
    for (int budget = c.lim; budget >= 0; --budget) {
        ws.samePointFlag = 0;
        storeWindowPlace(store, view);
        if (srcPath.empty()) {
            tk.messageBox("ファイル名を指定してください。", "ファイル名がありません。");
            view.hideViewer();
            view.setTitle(kIdleTitle);
            result.outcome = RunOutcome::NoSource;
            result.finalLim = ws.lim;
            return result;
        }
        ws.clearOutLines();
        ws.outCount = 0;

        auto content = readWholeFile(srcPath);
        if (!content) {
            tk.messageBox("ファイルを読み込めません。\n" + srcPath, "読み込みエラー");
            view.setTitle(kIdleTitle);
            result.outcome = RunOutcome::ReadFailed;
            result.finalLim = ws.lim;
            return result;
        }
        LineReader in(std::move(*content));
        polylines += scanDrawing(ws, in, convertPolyline);

        if (ws.samePointFlag != -1) break;
        ws.lim = static_cast<std::int16_t>(ws.lim - 1);
        view.showLim(generalText(ws.lim));
    }
    result.finalLim = ws.lim;

    if (polylines == 0) {
        tk.messageBox("もう一度別ファイルを選択し直してください。", "ポリラインがありません。");
        view.setTitle(kIdleTitle);
        result.outcome = RunOutcome::NoPolyline;
        return result;
    }

    result.outPath =
        options.outPathOverride.empty() ? outputPathFor(srcPath) : options.outPathOverride;
    std::string text;
    appendHeader(text);
    appendEntityRows(text, ws);
    appendTrailer(text);
    if (!replaceFile(result.outPath, text)) {
        tk.messageBox("ファイルに書き込めません。\n" + result.outPath, "書き込みエラー");
        view.setTitle(kIdleTitle);
        result.outcome = RunOutcome::WriteFailed;
        return result;
    }

    result.outcome = RunOutcome::Written;
    if (options.viewerAfter) {
        // The timer's tick beeps and restores the title.
        result.startViewerTimer = true;
    } else {
        tk.messageBox("正常に" + result.outPath + "に出力されました。", "変換完了");
        tk.beep();
        view.setTitle(kIdleTitle);
    }
    return result;
}

}  // namespace arkivo
