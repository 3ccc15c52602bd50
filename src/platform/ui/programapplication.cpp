#include "platform/ui/programapplication.h"

#include <exception>

#include "platform/cp1252.h"
#include "platform/prompts.h"

ProgramApplication::ProgramApplication(int& argc, char** argv) : QApplication(argc, argv) {}

std::string HandlerStoppedMessage(const std::string& what) {
  return "The command stopped: " + (what.empty() ? std::string("an unexpected error") : what) +
         "\r\nWhat it did before this point is kept; the program goes on.";
}

void ReportHandlerStopped(const std::string& what) {
  // A message box runs events of its own: a second stop while it is up is
  // told in the same way, one box at a time.
  static int depth = 0;
  if (depth > 2) return;
  ++depth;
  try {
    MsgBox(HandlerStoppedMessage(what), MsgButtons::Ok, MsgIcon::Critical,
           ToCp1252(QApplication::applicationName()));
  } catch (...) {
  }
  --depth;
}

bool ProgramApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    ReportHandlerStopped(e.what());
  } catch (...) {
    ReportHandlerStopped("");
  }
  return true;
}
