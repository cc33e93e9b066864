#pragma once
// A modal window over the main window must never be lost: minimised on its own it would leave the
// main window on screen, blocked, with nothing to show why or where the window went.
class QWidget;

namespace orv {

// From now on, while `mainWindow` lives: every modal dialog shown without an owner is owned by it
// (the window manager keeps it above the main window, minimises it with it and gives it no task
// bar entry of its own). While a modal window blocks the main window, the two are minimised
// together even where the window manager minimises the modal window alone, and the main window
// back on screen or activated (a click on it) brings the modal windows back, the topmost in
// front and active.
void keepModalsReachable(QWidget *mainWindow);

} // namespace orv
