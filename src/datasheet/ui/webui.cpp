/*
 * Connects the web code to the user interface. InstallWebUi fills the shared hooks with the log-in
 * dialog, a wait that keeps windows painted and a busy cursor; ProcessingProgress and AskHeldPids
 * do the same for a download's progress and its question about held marks.
 */
#include "datasheet/ui/webui.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QThread>

#include "datasheet/ui/frmLogin.h"
#include "datasheet/webimport.h"
#include "datasheet/webrequest.h"
#include "platform/cp1252.h"
#include "platform/prompts.h"
#include "projectforms/ui/smalldialogs.h"

void PauseWithoutInput(int seconds) {
  QElapsedTimer clock;
  clock.start();
  // A turn handles events for up to 50 ms and sleeps 20 ms, so the wait can overrun a little;
  // clicks and keys stay queued meanwhile. The LL makes the product 64 bits wide, like elapsed().
  while (clock.elapsed() < seconds * 1000LL) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
    QThread::msleep(20);
  }
}

void InstallWebUi(QWidget* owner) {
  // The hook may be called after the window is gone; the dialog then gets a null owner instead of
  // a dangling one.
  QPointer<QWidget> main(owner);
  WebHooks& hooks = CurrentWebHooks();
  hooks.login = [main] {
    frmLogin* dlg = LoginDialog(main);
    dlg->exec();
    return LoginAnswer{dlg->LoginSucceeded, ToCp1252(dlg->txtUserName->text()),
                       ToCp1252(dlg->txtPassword->text())};
  };
  hooks.wait = PauseWithoutInput;
  // Override cursors stack, so two calls with true need two with false; a false with none set does
  // nothing.
  hooks.busy = [](bool on) {
    if (on)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (QApplication::overrideCursor())
      QApplication::restoreOverrideCursor();
  };
}

DownloadProgress ProcessingProgress() {
  DownloadProgress p;
  p.setMaximum = [](int maximum) { ProcessingDialog()->Prgb->setMaximum(maximum); };
  p.setValue = [](int value) { ProcessingDialog()->Prgb->setValue(value); };
  p.setInfo = [](const std::string& info) {
    dlgProcessing* d = ProcessingDialog();
    d->lblInfo->setText(FromCp1252(info));
    // Draws at once, so the new text shows even while the caller keeps the event loop waiting.
    d->repaint();
  };
  return p;
}

HeldPidsAnswer AskHeldPids(const std::vector<HeldMark>& held, const std::string& title) {
  switch (MsgBox(HeldPidsQuestion(held), MsgButtons::YesNoCancelDefaultNo, MsgIcon::Exclamation, title)) {
    case MsgResult::Yes: return HeldPidsAnswer::Replace;
    case MsgResult::No: return HeldPidsAnswer::Skip;
    default: return HeldPidsAnswer::Cancel;
  }
}
