#pragma once
// The windows of the running program other than its main window, as the
// main windows' way out sees them: real windows (loaded, shown or hidden),
// not menus, tooltips or other popups.
class QWidget;

// True when a window other than `main` is loaded.
bool OtherProgramWindowsLoaded(const QWidget* main);

// Closes every window other than `main`, the last loaded first. Closing one
// window may delete others: a window gone by its turn is skipped, and one
// that fails to close is left as it is.
void CloseOtherProgramWindows(const QWidget* main);

// True while CloseOtherProgramWindows closes them: the program's own way
// out. A window that asks before its close box unloads it asks nothing then.
bool ClosingProgramWindows();
