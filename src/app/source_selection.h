// "参照": choosing the source drawing, its POLYLINE check, the backup copy,
// and the ENTITIES check.
#pragma once

#include <string>

#include "app/main_view.h"
#include "model/workspace.h"
#include "platform/settings_store.h"
#include "platform/toolkit.h"

namespace arkivo {

enum class SelectionOutcome {
    Cancelled,       // dialog cancelled: nothing changed
    Selected,        // srcPath set, plain backup made (or none needed)
    NumberedBackup,  // srcPath set, a numbered backup made (no ENTITIES check)
    NoPolyline,      // srcPath set, no POLYLINE: no backup
    NotEntities,     // srcPath set, no ENTITIES line
    FileFault,       // a read or a copy failed, or the drawing may not be
                     // written: srcPath cleared unless it was only read
    NotDrawingName,  // neither ".dxf" nor ".bak": srcPath cleared, no file touched
};

// Shows the file-open dialog, then selectSource on the chosen path.
SelectionOutcome browseForSource(const ConversionOptions& options, Toolkit& tk, SettingsStore& store, MainView& view,
                                 std::string& srcPath);

// Everything after the dialog has returned `chosen`.
SelectionOutcome selectSource(const ConversionOptions& options, Toolkit& tk, SettingsStore& store, MainView& view,
                              std::string& srcPath, const std::string& chosen);

// The same, also telling which backup the selection made (plain or numbered),
// or an empty path when it made none; a cancel leaves `backupPath` alone. The
// viewer shows that backup in red.
SelectionOutcome browseForSource(const ConversionOptions& options, Toolkit& tk, SettingsStore& store, MainView& view,
                                 std::string& srcPath, std::string& backupPath);
SelectionOutcome selectSource(const ConversionOptions& options, Toolkit& tk, SettingsStore& store, MainView& view,
                              std::string& srcPath, const std::string& chosen,
                              std::string& backupPath);

struct NumberedBackup {
    bool made = false;
    std::string path;  // the backup made, or the name whose copy failed
    int error = 0;     // why it failed
};

// Keeps `drawing` as the first free numbered backup ("plan_0.bak" for
// "plan.dxf", up to "plan_101.bak"), with the selection's messages; ends the
// program when every number is taken. A failed copy is not reported here.
NumberedBackup makeNumberedBackup(Toolkit& tk, const std::string& drawing);

}  // namespace arkivo
