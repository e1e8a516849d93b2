/*
 * Gives frmMain two hooks: the first shows the viewer, and the second hides it.
 */
#include "app/qt/viewer_link.h"

#include "app/qt/frmMain.h"
#include "viewer/qt/Form5.h"

namespace arkivo {

void linkViewer(frmMain& main, Form5& viewer) {
    main.setViewerHooks(
        [&main, &viewer] {
            // Path, backup and summary are read from the main window each time the hook fires, not
            // when it is linked.
            viewer.showAfterRun(main.sourcePath(), main.backupPath(), main.conversionSummary());
        },
        [&viewer] { viewer.hideViewer(); });
}

}  // namespace arkivo
