/*
 * Sets up the Qt application, installs the call-backs the rest of the program works through, then
 * gives Main a routine that knows how to build the main window and the splash. The installs come
 * before Main, so they are in place while the window loads. If Main returns a window, the event
 * loop runs until exit is called, and its code becomes the program's.
 */
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include "datasheet/ui/webui.h"
#include "description/ui/frmDescription.h"
#include "desctext/ui/approxlocationtools.h"
#include "desctext/ui/frmDescEdit.h"
#include "desctext/ui/frmRefObj.h"
#include "desctext/ui/frmSpellIt.h"
#include "desctext/ui/toreachtool.h"
#include "parvane/ui/frmmain.h"
#include "platform/ui/keyringsecrets.h"
#include "platform/ui/programapplication.h"
#include "platform/ui/programicon.h"
#include "platform/ui/qtprompts.h"
#include "projectforms/ui/frmPosition.h"
#include "projectforms/ui/smalldialogs.h"
#include "store/programversion.h"
#include "store/programwide.h"
#include "store/ui/fieldbinding.h"
#include "store/ui/startroutine.h"

int main(int argc, char** argv) {
  // Every handler runs under its notify(): a throw ends the handler, not the program.
  ProgramApplication app(argc, argv);
  QApplication::setApplicationName("Parvane");
  QApplication::setWindowIcon(ProgramIcon("Parvane"));
  QApplication::setApplicationVersion(QString::fromStdString(ProgramVersionText()));
  strProgramTitle = "Parvane";
  InstallQtPrompts();
  UseTextViewerForReadOnlyTexts();
  InstallSecrets(MakeKeyringSecrets());
  InstallSpellChecker();
  InstallRefObjComposer();
  InstallSearchAndReplace();
  // The form is looked up at each call, so the command gets the state shown at that moment.
  InstallApproxLocation([] { return BoxText(DescriptionForm()->cboState->currentText()); });
  InstallToReach([] {
    return std::pair(BoxText(PositionForm()->txtLatitude->text()),
                     BoxText(PositionForm()->txtLongitude->text()));
  });

  StartRoutine routine;
  routine.title = "Parvane";
  routine.loadMainWindow = []() -> QWidget* {
    auto* w = new frmMain();
    w->endProgram = [] {};  // nothing runs yet; main() returns instead
    if (!w->Form_Load()) {
      delete w;
      return nullptr;
    }
    w->endProgram = [] { QCoreApplication::exit(0); };
    InstallWebUi(w);
    return w;
  };
  routine.makeSplash = []() -> QWidget* { return new frmQZVSplash(); };

  QWidget* main = Main(routine);
  if (!main) return 0;
  const int rc = QApplication::exec();
  // Deleted while app still lives, because the window's destructor takes its event filter off
  // qApp.
  delete main;
  return rc;
}
