/*
 * Connects the window's loading, buttons and slider to the viewer routines and shows each notice
 * they return as a message box, beeping after those that ask for it.
 */
#include "viewer/window_logic.h"

#include "viewer/corrected_output.h"
#include "viewer/drawing.h"
#include "viewer/loading.h"
#include "viewer/picking.h"

namespace arkivo {

void showNotices(Toolkit& tk, const Notices& notices) {
    // Each notice's box comes before its beep, and notices follow their list order.
    for (const Notice& n : notices) {
        tk.messageBox(n.text, n.title);
        if (n.beepAfter) tk.beep();
    }
}

void openDrawings(Toolkit& tk, ViewerState& vs, ViewerWindow& win, const std::string& srcPath,
                  const std::string& madeBackup) {
    showNotices(tk, loadViewer(vs, win, srcPath, madeBackup));
}

void gridRequested(Toolkit& tk, ViewerState& vs, ViewerWindow& win) { showNotices(tk, toggleGrid(vs, win)); }

void sliderMoved(Toolkit& tk, ViewerState& vs, ViewerWindow& win, int value) {
    showNotices(tk, adjustArc(vs, win, value));
}

void outputRequested(Toolkit& tk, ViewerState& vs, ViewerWindow& win, SettingsStore& store) {
    const CorrectedWrite result = writeCorrected(vs, win, store);
    showNotices(tk, result.notices);
    // A write that did not happen leaves the canvas as it is; a written drawing is cleared and
    // drawn again only after its messages.
    if (!result.written) return;
    win.canvas().clear();
    refreshView(vs, win);
}

}  // namespace arkivo
