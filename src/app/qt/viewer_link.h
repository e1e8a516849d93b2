// Plugs the result viewer into the main window: the timer's tick shows it and
// loads the drawings of the last selection, and a run without a source hides it.
#pragma once

namespace arkivo {

class frmMain;
class Form5;

void linkViewer(frmMain& main, Form5& viewer);

}  // namespace arkivo
