#pragma once
// The windows of the running program other than its main window, as the
// main windows' way out sees them: real windows (loaded, shown or hidden),
// not menus, tooltips or other popups.
#include <functional>

class QWidget;

// A real window of the program: not a menu, tooltip or other popup.
bool IsProgramWindow(const QWidget* w);

// A window that holds work the user has not saved and asks about it when
// it is unloaded ("Save Changes?"). The program's way out asks every such
// window before it hides or unloads anything, so that a Cancel there keeps
// the program, the window and its work.
class UnsavedWorkWindow {
 public:
  // Asks about the unsaved work, if there is any: true when the window may
  // be unloaded (nothing unsaved, No, or Yes and saved), false when the
  // user keeps it (Cancel, or a save that failed). The window stays as it
  // is either way; its unload during the way out asks nothing more.
  virtual bool LetUnsavedWorkGo() = 0;

 protected:
  ~UnsavedWorkWindow() = default;
};

// Asks every loaded window other than `main` that holds unsaved work, the
// last loaded first, until one keeps its work: false then (the way out is
// over, every window as it was), else true.
bool OtherProgramWindowsLetGo(const QWidget* main);

// True when a window other than `main` is loaded.
bool OtherProgramWindowsLoaded(const QWidget* main);

// Closes every window other than `main`, the last loaded first, each with
// its close event (where it unloads), a dialog hidden by OK or Cancel too.
// Closing one window may delete others: a window gone by its turn is
// skipped, and one that fails to close is left as it is.
void CloseOtherProgramWindows(const QWidget* main);

// True while CloseOtherProgramWindows closes them: the program's own way
// out, which has asked OtherProgramWindowsLetGo first. A window that asks
// before its close box unloads it asks nothing then.
bool ClosingProgramWindows();

// Keeps the program from running on with no window: once `main` has shown,
// whenever another window of the program hides or closes while `main` is
// hidden, and once the events of that moment are handled no window of the
// program shows, `main` shows again. Nothing is done during the program's own
// way out (CloseOtherProgramWindows, or while `leaving` returns true), for a
// window the window manager minimised, or after `main` is destroyed. Called
// once, by the main window when it is made.
//
// The program then ends only by the main window's own way out: Qt's ending
// of the event loop when the last window it counts closes is turned off (it
// does not count a window owned by the hidden main window, such as the plot,
// and would end the program, past the way out's questions, when a window
// without an owner closed while such a window still showed).
void ShowMainWindowWhenLastWindowGoes(QWidget* main, std::function<bool()> leaving);

// How a window shown modally by ShowWindowModal went away.
enum class ModalEnd {
  Hidden,    // hidden by its own command (OK, Close, a pick): the caller reads it
  Unloaded,  // unloaded by its close event (the close box): nothing to read
};

// Shows a top-level window (not a dialog with exec()) application-modal,
// as it stands or maximised, and waits until it hides or is unloaded. An
// unloaded window holds nothing the caller asked for, and one with
// WA_DeleteOnClose is gone (or about to go) with it: after Unloaded the
// caller reads nothing of it.
ModalEnd ShowWindowModal(QWidget* window, bool maximized = false);
