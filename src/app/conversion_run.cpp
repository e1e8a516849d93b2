#include "app/conversion_run.h"

#include <cerrno>
#include <new>
#include <optional>

#include "app/source_selection.h"
#include "dxf/drawing_format.h"
#include "dxf/drawing_names.h"
#include "dxf/entity_reader.h"
#include "dxf/file_ops.h"
#include "dxf/line_reader.h"
#include "dxf/writer.h"
#include "dxf/written_files.h"
#include "model/messages.h"
#include "model/number_text.h"
#include "model/settings_names.h"
#include "platform/toolkit.h"
#include "report/conversion_report.h"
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

void showSamePointMessages(Workspace& ws) {
    for (; ws.primitives.samePointAngles > 0; --ws.primitives.samePointAngles)
        ws.toolkit.messageBox("角度を計算する点が同一です。", "演算エラー");
}

std::string completionText(const std::string& outPath) {
    return "正常に" + outPath + "に出力されました。";
}

std::string outputPathFor(const std::string& srcPath) {
    return hasBakEnding(srcPath) ? withEnding(srcPath, "dxf") : srcPath;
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

    std::optional<ReportCollector> collector;
    if (options.report) {
        options.report->drawing = srcPath;
        collector.emplace(*options.report);
    }
    const PolylineConverter convert =
        collector ? collector->converter() : PolylineConverter(convertPolyline);
    const LeftOutEntity leftOut = collector ? collector->leftOut() : LeftOutEntity();

    int polylines = 0;
    std::optional<std::string> content;  // read once, held for every attempt
    for (int budget = c.lim; budget >= 0; --budget) {
        ws.primitives.coincidentPoints = false;
        storeWindowPlace(store, view);
        if (srcPath.empty()) {
            view.hideViewer();
            return endRun(RunOutcome::NoSource, "ファイル名を指定してください。",
                          "ファイル名がありません。");
        }
        ws.outLines.clear();

        if (!content) {
            FileRead read = loadFile(srcPath);
            if (!read.content)
                return endRun(RunOutcome::ReadFailed, messages::cannotRead(srcPath, read.error),
                              messages::kReadFaultTitle);
            content = std::move(read.content);
        }
        if (isBinaryDxf(*content))
            return endRun(RunOutcome::ReadFailed, messages::binaryDrawing(srcPath),
                          messages::kReadFaultTitle);
        LineReader in = LineReader::borrowing(*content);
        if (collector) collector->beginPass();
        // Tables grow with the drawing until memory (or a count) runs out:
        // then the drawing is refused, and the program goes on.
        bool tooLarge = false;
        try {
            polylines += scanDrawing(ws, in, convert, leftOut);
        } catch (const DrawingTooLarge&) {
            tooLarge = true;
        } catch (const std::bad_alloc&) {
            tooLarge = true;
        }
        if (tooLarge) {
            showSamePointMessages(ws);
            ws.outLines.clear();
            return endRun(RunOutcome::TooLarge, messages::tooLarge(srcPath), messages::kReadFaultTitle);
        }
        if (collector) collector->endPass(ws);
        showSamePointMessages(ws);
        if (ws.tooManyReferences)
            return endRun(RunOutcome::TooManyReferences, messages::tooManyReferences(srcPath),
                          messages::kReadFaultTitle);
        // Written as it reads, a cut drawing would silently lose a polyline.
        if (ws.sourceCut)
            return endRun(RunOutcome::SourceCut, "図面が途中で終わっています。\n" + srcPath,
                          messages::kReadFaultTitle);

        if (!ws.primitives.coincidentPoints) break;
        ws.conditions.lim = static_cast<std::int16_t>(ws.conditions.lim - 1);
        view.showLim(generalText(ws.conditions.lim));
    }
    result.finalLim = ws.conditions.lim;

    if (polylines == 0)
        return endRun(RunOutcome::NoPolyline, "もう一度別ファイルを選択し直してください。",
                      "ポリラインがありません。");

    result.outPath =
        options.outPathOverride.empty() ? outputPathFor(srcPath) : options.outPathOverride;
    // The source is read; its memory goes before the output's text is made.
    content.reset();
    std::optional<std::string> drawing;
    try {
        drawing = outputDrawing(ws);
    } catch (const std::bad_alloc&) {
        ws.outLines.clear();
        return endRun(RunOutcome::TooLarge, messages::tooLarge(srcPath), messages::kReadFaultTitle);
    }
    // Root could replace a file nobody may write; the program does not.
    if (writeProtected(result.outPath))
        return endRun(RunOutcome::WriteFailed, messages::cannotWrite(result.outPath, EACCES),
                      messages::kWriteFaultTitle);
    // A drawing beside its backup may have been edited since the program last
    // wrote it: kept before the result takes its place.
    std::string keptDrawing;
    if (options.outPathOverride.empty() && hasBakEnding(srcPath) && stampOf(result.outPath) &&
        !writtenUntouched(store, result.outPath)) {
        const NumberedBackup kept = makeNumberedBackup(tk, result.outPath);
        if (!kept.made)
            return endRun(RunOutcome::WriteFailed, messages::cannotBackUp(kept.path, kept.error),
                          messages::kWriteFaultTitle);
        keptDrawing = kept.path;
    }
    const FileWrite written = options.outputDescriptor >= 0 ? writeOpenFile(options.outputDescriptor, *drawing)
                                                            : writeFile(result.outPath, *drawing);
    if (written.stamp) rememberWritten(store, *written.stamp);
    if (written.error != 0) {
        // Nothing replaced: the copy just made holds what the drawing still holds.
        if (!keptDrawing.empty()) removeDuplicateCopy(keptDrawing, result.outPath);
        return endRun(RunOutcome::WriteFailed, messages::cannotWrite(result.outPath, written.error),
                      messages::kWriteFaultTitle);
    }

    result.outcome = RunOutcome::Written;
    if (options.report) options.report->output = result.outPath;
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
