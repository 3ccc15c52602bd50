#include "store/ui/startroutine.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <QWidget>

#include "platform/prompts.h"
#include "platform/settings.h"
#include "platform/singleinstance.h"
#include "store/projectfile.h"

void ProjectBusyPointer(bool busy) {
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

QWidget* Main(const StartRoutine& routine) {
  const bool alone = routine.acquireInstance ? routine.acquireInstance(routine.title)
                                             : AcquireSingleInstance(routine.title);
  if (!alone) {
    MsgBox("Previous instance already running!", MsgButtons::Ok, MsgIcon::None, routine.title);
    return nullptr;
  }

  // Before the main window loads: its load may open the last project.
  SetBusyPointerHandler(ProjectBusyPointer);
  QWidget* main = routine.loadMainWindow ? routine.loadMainWindow() : nullptr;
  if (!main) return nullptr;

  QWidget* splash = routine.makeSplash ? routine.makeSplash() : nullptr;
  if (splash) {
    splash->show();
    // The window system maps the window on its own time: wait (briefly) until
    // it can be drawn, then paint it once. Nothing else runs during the wait.
    QElapsedTimer mapped;
    mapped.start();
    while (splash->windowHandle() && !splash->windowHandle()->isExposed() && mapped.elapsed() < 1000)
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    splash->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }

  const int seconds = SplashSeconds(GetSetting(routine.title, "frmMain", "Top", ""));
  if (routine.onSplashWait) routine.onSplashWait(seconds);
  BusyWait(seconds, routine.clock, routine.pauseMs);

  if (splash) {
    splash->close();
    delete splash;
  }
  main->show();
  return main;
}
