/*
 * Starts the program: it sets the application's identity, installs the prompts and secrets, and
 * lets the start routine build the main window before the event loop runs. What ending the program
 * means depends on the stage, so the main window's endProgram is set twice.
 */
#include <QApplication>

#include "lumbrate/ui/lumbrateprompts.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/ui/keyringsecrets.h"
#include "platform/ui/programapplication.h"
#include "platform/ui/programicon.h"
#include "platform/ui/qtprompts.h"
#include "projectforms/ui/smalldialogs.h"
#include "store/programversion.h"
#include "store/programwide.h"
#include "store/ui/startroutine.h"

int main(int argc, char** argv) {
  // Every handler runs under its notify(): a throw ends the handler, not the program.
  ProgramApplication app(argc, argv);
  QApplication::setApplicationName("Lumbrate");
  QApplication::setWindowIcon(ProgramIcon("Lumbrate"));
  QApplication::setApplicationVersion(QString::fromStdString(ProgramVersionText()));
  // Set before any window is made, because windows pass this title along when they read and save
  // their placement.
  strProgramTitle = "Lumbrate";
  InstallPrompts(std::make_shared<LumbratePrompts>());
  InstallSecrets(MakeKeyringSecrets());

  StartRoutine routine;
  routine.title = "Lumbrate";
  routine.loadMainWindow = []() -> QWidget* {
    auto* w = new frmMain();
    w->endProgram = [] {};  // nothing runs yet; main() returns instead
    if (!w->Form_Load()) {
      delete w;
      return nullptr;
    }
    // QCoreApplication::exit() acts only on a running event loop, so this handler goes in once
    // loading has succeeded.
    w->endProgram = [] { QCoreApplication::exit(0); };
    return w;
  };
  routine.makeSplash = []() -> QWidget* { return new frmQZVSplash(); };

  QWidget* main = Main(routine);
  if (!main) return 0;
  const int rc = QApplication::exec();
  // Deleted by hand while app still exists, since widgets must not outlive the application object.
  delete main;
  return rc;
}
