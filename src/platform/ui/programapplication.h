#pragma once
// The application object of both programs.
//
// Every handler of a menu command, a button or a key runs from an event that
// the application delivers, so notify() is the one place every handler
// passes. A throw that reaches it (a value from a setting, a typed box, a
// selection or a file name that a handler could not use) ends that handler
// with a message, never the program: what the handler did before the throw
// is kept, the other windows and their unsaved work stay as they were, and
// the next command runs as usual.
#include <QApplication>
#include <string>

class ProgramApplication : public QApplication {
 public:
  ProgramApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// The message shown when a handler stopped on `what` (the throw's text).
std::string HandlerStoppedMessage(const std::string& what);

// Shows HandlerStoppedMessage(what) through the prompts, titled with the
// application's name; a throw while it is shown is swallowed. For a
// dispatch of the program's own that catches before the event returns.
void ReportHandlerStopped(const std::string& what);
