#include "app/conversion_run.h"

#include <new>
#include <optional>

#include "app/source_selection.h"
#include "dxf/drawing_format.h"
#include "dxf/drawing_names.h"
#include "dxf/entity_reader.h"
#include "dxf/header_units.h"
#include "files/file_ops.h"
#include "dxf/kept_drawing.h"
#include "dxf/line_reader.h"
#include "files/links.h"
#include "dxf/writer.h"
#include "dxf/written_files.h"
#include "model/messages.h"
#include "model/number_text.h"
#include "model/settings_names.h"
#include "platform/toolkit.h"
#include "report/conversion_report.h"
#include "smoothing/convert_curve.h"
#include "smoothing/convert_polyline.h"

namespace arkivo {

namespace {

void storeWindowPlace(SettingsStore& store, MainView& view) {
    const auto topLeft = view.windowTopLeftTwips();
    if (!topLeft) return;
    using namespace settings;
    store.storeSetting(kWindowApp, kStartupSection, kTop, generalTextSingle(topLeft->first));
    store.storeSetting(kWindowApp, kStartupSection, kLeft, generalTextSingle(topLeft->second));
}

}  // namespace

void showSamePointMessages(Workspace& ws, Toolkit& tk) {
    for (; ws.primitives.samePointAngles > 0; --ws.primitives.samePointAngles)
        tk.messageBox("角度を計算する点が同一です。", "演算エラー");
}

std::string completionText(const std::string& outPath) {
    return "正常に" + outPath + "に出力されました。";
}

std::string outputPathFor(const std::string& srcPath) {
    return hasBakEnding(srcPath) ? withEnding(srcPath, "dxf") : srcPath;
}

namespace {

// One "変換": its attempts over lim, each a pass over the drawing read once,
// then the output. Every way it ends early shows a message, restores the
// idle title and writes nothing.
class ConversionRun {
public:
    ConversionRun(ConversionSession& session, Toolkit& tk, SettingsStore& store, MainView& view,
                  const std::string& srcPath, const RunOptions& options)
        : session_(session), own_(Workspace::forRun(session.options)), ws_(*own_), tk_(tk), store_(store),
          view_(view), srcPath_(srcPath), options_(options) {
        ws_.primitives.lastCircle = session.primitives.lastCircle;
        ws_.primitives.lastMidPoint = session.primitives.lastMidPoint;
    }
    ConversionRun(const ConversionRun&) = delete;
    ConversionRun& operator=(const ConversionRun&) = delete;
    ~ConversionRun() {
        session_.primitives.lastCircle = ws_.primitives.lastCircle;
        session_.primitives.lastMidPoint = ws_.primitives.lastMidPoint;
    }

    RunResult run(const ConditionTexts& boxes) {
        // Refused before anything is stored or read, so a typing slip costs nothing.
        if (const std::string fault = conditionTextsFault(boxes); !fault.empty()) {
            tk_.messageBox(fault, kConditionFaultTitle);
            result_.outcome = RunOutcome::BadCondition;
            result_.finalLim = ws_.conditions.groupLength;
            return result_;
        }
        view_.setTitle("変換中");
        const Conditions c = *conditionsFromTexts(boxes);
        ws_.conditions = c;
        if (options_.storeConditions) storeConditions(store_, c);
        prepareReport();

        for (int budget = c.groupLength; budget >= 0; --budget) {
            if (!attempt()) return result_;
            if (!ws_.primitives.coincidentPoints) break;
            ws_.conditions.groupLength = static_cast<std::int16_t>(ws_.conditions.groupLength - 1);
            view_.showLim(generalText(ws_.conditions.groupLength));
        }
        result_.finalLim = ws_.conditions.groupLength;
        if (polylines_ == 0)
            return end(RunOutcome::NoPolyline, "もう一度別ファイルを選択し直してください。", "ポリラインがありません。");
        if (!write()) return result_;
        finish();
        return result_;
    }

private:
    RunResult& end(RunOutcome outcome, const std::string& text, const std::string& title) {
        tk_.messageBox(text, title);
        view_.setTitle(messages::kIdleTitle);
        result_.outcome = outcome;
        result_.finalLim = ws_.conditions.groupLength;
        return result_;
    }

    void prepareReport() {
        if (options_.report) {
            options_.report->drawing = srcPath_;
            collector_.emplace(*options_.report);
        }
        convert_ = collector_ ? collector_->converter() : PolylineConverter(convertPolyline);
        leftOut_ = collector_ ? collector_->leftOut() : LeftOutEntity();
        curves_ = collector_ ? collector_->curveConverter() : CurveConverter(convertCurve);
        if (options_.report) options_.report->curvesOn = ws_.convertsCurves();
        if (ws_.keepDrawing) {
            kept_.emplace();
            if (options_.report) options_.report->outputForm = "kept";
        }
    }

    // One attempt; false when the run ended.
    bool attempt() {
        ws_.primitives.coincidentPoints = false;
        storeWindowPlace(store_, view_);
        if (srcPath_.empty()) {
            view_.hideViewer();
            end(RunOutcome::NoSource, "ファイル名を指定してください。", "ファイル名がありません。");
            return false;
        }
        ws_.outLines.clear();
        if (!content_) {
            FileRead read = loadFile(srcPath_);
            if (!read.content) {
                end(RunOutcome::ReadFailed, messages::cannotRead(srcPath_, read.error), messages::kReadFaultTitle);
                return false;
            }
            content_ = std::move(read.content);
            takeDrawingUnits();
        }
        if (isBinaryDxf(*content_)) {
            end(RunOutcome::ReadFailed, messages::binaryDrawing(srcPath_), messages::kReadFaultTitle);
            return false;
        }
        return scan();
    }

    // The limits are typed in mm: taken into the drawing's units before the
    // first pass, in every output form and mode.
    void takeDrawingUnits() {
        const ConversionOptions& o = session_.options;
        ws_.units = drawingUnits(declaredUnitCode(*content_), o.units);
        ws_.maxDeviation = ws_.units.fromMillimetres(o.maxDeviation);
        if (options_.report) {
            options_.report->units = ws_.units;
            options_.report->maxDeviationMm = o.maxDeviation;
        }
    }

    // The pass over the drawing; false when the run ended.
    bool scan() {
        LineReader in = LineReader::borrowing(*content_);
        if (collector_) collector_->beginPass();
        // Tables grow with the drawing until memory (or a count) runs out:
        // then the drawing is refused, and the program goes on.
        bool tooLarge = false;
        try {
            if (kept_)
                polylines_ += kept_->convert(ws_, *content_, convert_,
                                             collector_ ? collector_->keptPolyline() : KeptPolyline(), curves_,
                                             collector_ ? collector_->keptCurve() : KeptCurve());
            else
                polylines_ += scanDrawing(ws_, in, convert_, leftOut_, curves_);
        } catch (const DrawingTooLarge&) {
            tooLarge = true;
        } catch (const std::bad_alloc&) {
            tooLarge = true;
        }
        showSamePointMessages(ws_, tk_);
        if (tooLarge) {
            ws_.outLines.clear();
            end(RunOutcome::TooLarge, messages::tooLarge(srcPath_), messages::kReadFaultTitle);
            return false;
        }
        if (collector_) collector_->endPass(ws_);
        // Kept, every other entity of the drawing is carried as it was.
        if (collector_ && kept_) options_.report->rowsWritten += kept_->carried();
        if (ws_.tooManyReferences) {
            end(RunOutcome::TooManyReferences, messages::tooManyReferences(srcPath_), messages::kReadFaultTitle);
            return false;
        }
        if (!ws_.referenceCycle.empty()) {
            end(RunOutcome::ReferenceCycle, messages::referenceCycle(ws_.referenceCycle, srcPath_),
                messages::kReadFaultTitle);
            return false;
        }
        // Written as it reads, a cut drawing would silently lose a polyline.
        if (ws_.sourceCut) {
            end(RunOutcome::SourceCut, "図面が途中で終わっています。\n" + srcPath_, messages::kReadFaultTitle);
            return false;
        }
        return true;
    }

    // The output over outPath; false when the run ended.
    bool write() {
        result_.outPath = options_.outPathOverride.empty() ? outputPathFor(srcPath_) : options_.outPathOverride;
        // The source is read; its memory goes before the output's text is
        // made, unless the output copies it.
        if (!kept_) content_.reset();
        std::optional<std::string> drawing;
        try {
            drawing = kept_ ? kept_->output() : outputDrawing(ws_);
            content_.reset();
        } catch (const std::bad_alloc&) {
            ws_.outLines.clear();
            end(RunOutcome::TooLarge, messages::tooLarge(srcPath_), messages::kReadFaultTitle);
            return false;
        }
        if (!drawing) {
            end(RunOutcome::NoHandleLeft, messages::noHandleLeft(srcPath_), messages::kReadFaultTitle);
            return false;
        }
        // Refused before a drawing beside it is kept: a file nobody may write
        // (root could; the program does not), a loop of links, a link planted
        // in a shared folder.
        if (const int refusal = writeRefusal(result_.outPath)) {
            end(RunOutcome::WriteFailed, messages::cannotWrite(result_.outPath, refusal), messages::kWriteFaultTitle);
            return false;
        }
        // Named apart from the drawing, the output may have become it since
        // the run began (a link made meanwhile): the drawing has no backup.
        if (!options_.outPathOverride.empty() && sameFile(result_.outPath, srcPath_)) {
            end(RunOutcome::WriteFailed, messages::wouldReplaceDrawing(result_.outPath), messages::kWriteFaultTitle);
            return false;
        }
        std::string keptDrawing;
        if (!keepEditedDrawing(keptDrawing)) return false;
        const FileWrite written = options_.outputDescriptor >= 0 ? writeOpenFile(options_.outputDescriptor, *drawing)
                                                                 : writeFile(result_.outPath, *drawing);
        if (written.stamp) rememberWritten(store_, *written.stamp);
        if (written.error != 0) {
            // Nothing replaced: the copy just made holds what the drawing still holds.
            if (!keptDrawing.empty()) removeDuplicateCopy(keptDrawing, result_.outPath);
            end(RunOutcome::WriteFailed, messages::cannotWrite(result_.outPath, written.error),
                messages::kWriteFaultTitle);
            return false;
        }
        return true;
    }

    // A drawing beside its backup may have been edited since the program last
    // wrote it: kept before the result takes its place. False when the run ended.
    bool keepEditedDrawing(std::string& kept) {
        if (!options_.outPathOverride.empty() || !hasBakEnding(srcPath_) || !stampOf(result_.outPath) ||
            writtenUntouched(store_, result_.outPath))
            return true;
        const NumberedBackup backup = makeNumberedBackup(tk_, result_.outPath);
        if (!backup.made) {
            end(RunOutcome::WriteFailed, messages::cannotBackUp(backup.path, backup.error), messages::kWriteFaultTitle);
            return false;
        }
        kept = backup.path;
        return true;
    }

    void finish() {
        result_.outcome = RunOutcome::Written;
        if (options_.report) options_.report->output = result_.outPath;
        if (options_.viewerAfter) {
            // The timer's tick beeps and restores the title.
            result_.startViewerTimer = true;
            return;
        }
        if (options_.showCompletion) tk_.messageBox(completionText(result_.outPath), "変換完了");
        tk_.beep();
        view_.setTitle(messages::kIdleTitle);
    }

    ConversionSession& session_;
    std::unique_ptr<Workspace> own_;
    Workspace& ws_;
    Toolkit& tk_;
    SettingsStore& store_;
    MainView& view_;
    const std::string& srcPath_;
    const RunOptions& options_;
    RunResult result_;
    std::optional<ReportCollector> collector_;
    std::optional<KeptDrawing> kept_;  // set when the output keeps the rest of the drawing
    PolylineConverter convert_;
    LeftOutEntity leftOut_;
    CurveConverter curves_;
    std::optional<std::string> content_;  // read once, held for every attempt
    int polylines_ = 0;
};

}  // namespace

RunResult runConversion(ConversionSession& session, Toolkit& tk, SettingsStore& store, MainView& view,
                        const std::string& srcPath, const ConditionTexts& boxes,
                        const RunOptions& options) {
    try {
        return ConversionRun(session, tk, store, view, srcPath, options).run(boxes);
    } catch (const std::bad_alloc&) {
        // Memory ran out where no table was being filled (the run's own
        // state, a message): refused as a drawing too large, and the run's
        // state is gone with it.
        tk.messageBox(messages::tooLarge(srcPath), messages::kReadFaultTitle);
        view.setTitle(messages::kIdleTitle);
        RunResult refused;
        refused.outcome = RunOutcome::TooLarge;
        return refused;
    }
}

}  // namespace arkivo
