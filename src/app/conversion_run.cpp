#include "app/conversion_run.h"

#include "dxf/entity_reader.h"
#include "dxf/file_ops.h"
#include "dxf/line_reader.h"
#include "dxf/number_text.h"
#include "dxf/writer.h"
#include "model/messages.h"
#include "model/settings_names.h"
#include "platform/toolkit.h"
#include "smoothing/pipeline.h"

namespace arkivo {

namespace {

void storeWindowPlace(SettingsStore& store, MainView& view) {
    const auto topLeft = view.windowTopLeftTwips();
    if (!topLeft) return;
    using namespace settings;
    store.storeSetting(kWindowApp, kStartupSection, kTop, generalTextSingle(topLeft->first));
    store.storeSetting(kWindowApp, kStartupSection, kLeft, generalTextSingle(topLeft->second));
}

bool endsWith(const std::string& s, const char* tail) {
    const std::string t(tail);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// Every way a run ends early: a message, the idle title, nothing written.
struct RunEnd {
    Workspace& ws;
    MainView& view;
    RunResult& result;

    RunResult& operator()(RunOutcome outcome, const std::string& text, const std::string& title) {
        ws.toolkit.messageBox(text, title);
        view.setTitle(messages::kIdleTitle);
        result.outcome = outcome;
        result.finalLim = ws.conditions.lim;
        return result;
    }
};

}  // namespace

std::string completionText(const std::string& outPath) {
    return "正常に" + outPath + "に出力されました。";
}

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
    RunEnd endRun{ws, view, result};

    // Refused before anything is stored or read, so a typing slip costs nothing.
    if (const std::string fault = conditionTextsFault(boxes); !fault.empty()) {
        tk.messageBox(fault, kConditionFaultTitle);
        result.outcome = RunOutcome::BadCondition;
        result.finalLim = ws.conditions.lim;
        return result;
    }

    view.setTitle("変換中");
    const Conditions c = *conditionsFromTexts(boxes);
    ws.conditions = c;
    if (options.storeConditions) storeConditions(store, c);

    int polylines = 0;
    for (int budget = c.lim; budget >= 0; --budget) {
        ws.samePointFlag = 0;
        storeWindowPlace(store, view);
        if (srcPath.empty()) {
            view.hideViewer();
            return endRun(RunOutcome::NoSource, "ファイル名を指定してください。",
                          "ファイル名がありません。");
        }
        ws.clearOutLines();
        ws.outCount = 0;

        auto content = readWholeFile(srcPath);
        if (!content)
            return endRun(RunOutcome::ReadFailed, messages::cannotRead(srcPath),
                          messages::kReadFaultTitle);
        LineReader in(std::move(*content));
        polylines += scanDrawing(ws, in, convertPolyline);

        if (ws.samePointFlag != -1) break;
        ws.conditions.lim = static_cast<std::int16_t>(ws.conditions.lim - 1);
        view.showLim(generalText(ws.conditions.lim));
    }
    result.finalLim = ws.conditions.lim;

    if (polylines == 0)
        return endRun(RunOutcome::NoPolyline, "もう一度別ファイルを選択し直してください。",
                      "ポリラインがありません。");

    result.outPath =
        options.outPathOverride.empty() ? outputPathFor(srcPath) : options.outPathOverride;
    if (!replaceFile(result.outPath, outputDrawing(ws)))
        return endRun(RunOutcome::WriteFailed, messages::cannotWrite(result.outPath),
                      messages::kWriteFaultTitle);

    result.outcome = RunOutcome::Written;
    if (options.viewerAfter) {
        // The timer's tick beeps and restores the title.
        result.startViewerTimer = true;
    } else {
        if (options.showCompletion) tk.messageBox(completionText(result.outPath), "変換完了");
        tk.beep();
        view.setTitle(messages::kIdleTitle);
    }
    return result;
}

}  // namespace arkivo
