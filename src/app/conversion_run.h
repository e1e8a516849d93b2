// "変換": the conversion run with its attempts over lim, its messages and the
// output file.
#pragma once

#include <cstdint>
#include <string>

#include "app/condition_texts.h"
#include "app/main_view.h"
#include "model/workspace.h"
#include "platform/settings_store.h"
#include "platform/toolkit.h"

namespace arkivo {

struct ConversionReport;

enum class RunOutcome {
    Written,       // output written (completion shown, or viewer timer to start)
    NoSource,      // srcPath empty
    NoPolyline,    // no POLYLINE in any attempt, or no attempt at all
    BadCondition,  // lim outside the 16-bit range: nothing stored, nothing read
    ReadFailed,    // the source could not be read
    SourceCut,     // the source ends inside a polyline: nothing written
    TooManyReferences,  // its block references would take too long: nothing written
    ReferenceCycle,     // a block is drawn inside itself: nothing written
    TooLarge,      // its tables would not fit the memory there is: nothing written
    NoHandleLeft,  // kept whole, it has no handle left for the new entities: nothing written
    WriteFailed,   // the output, or the copy of the drawing it replaces, could not be written
};

struct RunResult {
    RunOutcome outcome = RunOutcome::NoSource;
    std::string outPath;
    std::int16_t finalLim = 0;      // what the "収束目標" box shows afterwards
    bool startViewerTimer = false;  // "表示する" was selected and the file was written
};

struct RunOptions {
    bool viewerAfter = false;      // "表示する"
    bool storeConditions = true;   // the headless converter stores nothing
    std::string outPathOverride;   // non-empty: write here instead (headless -o)
    int outputDescriptor = -1;     // not -1: -o named standard output, written there as it is
    bool showCompletion = true;    // the headless converter prints it itself
    ConversionReport* report = nullptr;  // filled with what the written pass did
};

// The run makes its own state from `session`'s options as they are when it
// starts; only the primitives' memory goes back into the session, however
// the run ends.
RunResult runConversion(ConversionSession& session, Toolkit& tk, SettingsStore& store, MainView& view,
                        const std::string& srcPath, const ConditionTexts& boxes,
                        const RunOptions& options);

// One "角度を計算する点が同一です。" for every angle the geometry was asked
// between equal points since the last call.
void showSamePointMessages(Workspace& ws, Toolkit& tk);

// "正常に" + outPath + "に出力されました。"
std::string completionText(const std::string& outPath);

// The output path rule: ".bak" sources (in any capitals) write the ".dxf" of
// the same name.
std::string outputPathFor(const std::string& srcPath);

}  // namespace arkivo
