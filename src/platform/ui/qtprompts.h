#pragma once
// The prompts seam shown on screen: message boxes, input boxes and file
// dialogs as Qt windows, modal over the active window (or, when none of the
// program's windows has the focus, the modal one or the last active one). Text crosses here from
// the program's Windows-1252 bytes to QString and back.
//
// A Yes/No (or Abort/Retry/Ignore) box takes no answer from Esc or its
// close box; a box with Cancel takes Cancel. A save dialog never asks its
// own overwrite question, whatever FileDialogRequest::confirmOverwrite
// says: the commands ask their own. An input box is as wide as its title
// and its proposed text, within the screen.
#include "platform/prompts.h"

#include <QMessageBox>
#include <QStringList>

class QWidget;

class QtPrompts : public PromptSink {
 public:
  MsgResult message(const std::string& text, MsgButtons buttons, MsgIcon icon,
                    const std::string& title) override;
  bool input(const std::string& prompt, const std::string& title, const std::string& defaultValue,
             std::string& answer) override;
  std::string openFile(const FileDialogRequest& req) override;
  std::vector<std::string> openFiles(const FileDialogRequest& req) override;
  std::string saveFile(const FileDialogRequest& req) override;
  std::string chooseFolder(const std::string& title, const std::string& folder) override;
  bool choosePrinter(const std::string& title, PrinterChoice& choice) override;
};

// Makes a QtPrompts the installed sink (the programs call this at start-up).
void InstallQtPrompts();

// "Desc (*.x)|*.x|All (*.*)|*.*" pairs as Qt name filters: each description
// keeps its text, its pattern list follows in brackets, ";" between patterns
// becomes a blank, "*.*" becomes "*" (every file, dot or not), and an
// extension pattern is offered in lower and upper case, since file names
// here are case-sensitive. An empty filter gives no list (every file).
QStringList QtNameFilters(const std::string& filter);

// The window title a box gets: the given title, or the application name
// when it is empty.
QString PromptTitle(const std::string& title);

// The width `window` needs for a window manager to show `title` whole in the
// title bar above it, with the frame's buttons beside it, capped at the
// available screen's width. The title bar's font is the window manager's
// (twm's "fixed" is wider than the application's font for most titles), so
// the title is measured in the application's font and in the fixed-pitch
// one, and the wider counts. Every box and small dialog that is narrower
// than its title by nature (a short text, a fixed narrow size) is made at
// least this wide.
int TitleRoom(const QWidget& window, const QString& title);
