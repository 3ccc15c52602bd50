/*
 * Finds the guide page for a window by walking up its chain of owners, and hands that page to the
 * desktop. An application-wide event filter sends plain F1 presses down the same path. It can be
 * installed only once the application object exists.
 */
#include "store/ui/programhelp.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <filesystem>

#include "platform/prompts.h"
#include "platform/ui/desktopopen.h"
#include "store/helpguide.h"
#include "store/programwide.h"
#include "platform/disk.h"

namespace {

bool IsFile(const std::string& path) {
  return !path.empty() && disk::IsFile(path);
}

class HelpKey : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F1 ||
        (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
      return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Qt offers a key press to the native window object first; letting that one pass brings the
    // press on to a widget, where the walk can start.
    if (!widget) return false;
    ShowProgramHelp(widget);
    return true;
  }
};

}  // namespace

void ShowProgramHelp(QWidget* window) {
  if (!IsFile(strHelpFile)) {
    MsgBox("The help file was not found:\r\n" + strHelpFile, MsgButtons::Ok, MsgIcon::Exclamation,
           strProgramTitle);
    return;
  }
  if (!window) window = QApplication::activeWindow();
  std::string page = strHelpFile;
  for (QWidget* w = window ? window->window() : nullptr; w;
       w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
    const std::string found = HelpPageFor(strHelpFile, w->objectName().toStdString());
    // Getting the guide file itself back counts as no page, so the walk goes on to the owner; for
    // frmMain that answer is final.
    if (found != strHelpFile || w->objectName() == "frmMain") {
      page = found;
      break;
    }
  }
  OpenWithDesktopOrSay(page, "The help file could not be opened.\r\nOpen it in a web browser:", strProgramTitle);
}

void InstallHelpKey() {
  static HelpKey* filter = nullptr;
  if (filter || !qApp) return;
  filter = new HelpKey(qApp);
  qApp->installEventFilter(filter);
}
