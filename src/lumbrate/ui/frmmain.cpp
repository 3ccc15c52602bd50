#include "leveling/common/marksource.h"
#include "leveling/check/lvlcheck.h"
#include "leveling/editors/ui/dlglvldefaults.h"
#include "lumbrate/ui/frmmain.h"

#include <QAction>
#include <QApplication>
#include <QThread>
#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <filesystem>

#include "datasheet/ui/webui.h"
#include "filetools/ui/frmEdit.h"
#include "platform/cp1252.h"
#include "platform/disk.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "platform/userturn.h"
#include "platform/settings.h"
#include "store/programwide.h"
#include "store/helpguide.h"
#include "store/startup.h"
#include "store/ui/fieldbinding.h"
#include "store/ui/programhelp.h"
#include "store/ui/placement.h"
#include "store/ui/programwindows.h"
#include "platform/fileops.h"

namespace fs = std::filesystem;

namespace {

const char* const kTitle = "Lumbrate";

// Placement of the main window: 9600 x 7200 twips and the top left corner
// of the screen until the user moves it.
const WindowPlacement kMainPlacement{kTitle, "frmMain", true, 9600, 7200,
                                     WindowPlacement::FirstPlace::TopLeft};

}  // namespace

frmMain::frmMain(fs::path programFolder, QWidget* parent)
    : QMainWindow(parent), programFolder_(std::move(programFolder)) {
  setObjectName("frmMain");
  setWindowTitle(kTitle);
  if (programFolder_.empty())
    programFolder_ = fs::path(QCoreApplication::applicationDirPath().toStdString());
  PlaceProgramWindows();  // every window whole on the screen, from its first showing
  ButtonsTakeFocusFirst();  // a pressed button takes the focus before it acts
  endProgram = [] { QCoreApplication::exit(0); };
  showModal = [](QDialog& d) { d.exec(); };
  showLevelingDefaults = [this] { return LevelingDefaultsDialog(this)->ShowModal(); };
  checkLvlFile = &CheckLvlFile;
  today = [] { return QDate::currentDate(); };
  now = [] { return Now(); };
  screenWidthTwips = [] {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().width() * kTwipsPerPixel : 0;
  };
  // Cyan background; whatever a command draws on it goes when a file is
  // created or opened.
  auto* centre = new QWidget(this);
  centre->setObjectName("picBackground");
  centre->setAutoFillBackground(true);
  QPalette pal = centre->palette();
  pal.setColor(QPalette::Window, QColor(0, 255, 255));
  centre->setPalette(pal);
  setCentralWidget(centre);
  BuildMenus();
  WireMenus();
  qApp->installEventFilter(this);
  InstallHelpKey();
  InstallMainHooks(this);
  // The windows that stay open read the project as it is on disk too.
  SetMarkSourceFollower([this] { return ReadDescriptionFileAgain(); },
                        [this] {
                          return commandLoopLevel_ >= 0 &&
                                 QThread::currentThread()->loopLevel() == commandLoopLevel_;
                        });
  // The web requests' log-in dialog, pause and busy pointer.
  InstallWebUi(this);
}

frmMain::~frmMain() {
  if (&MainHooks() == this) InstallMainHooks(nullptr);
  SetMarkSourceFollower({});
  qApp->removeEventFilter(this);
}

void frmMain::CheckLoadFiles(std::string& ErrMsg) {
  std::string problem;
  ::CheckLoadFiles(ErrMsg, programFolder_, LumbrateStartup(), &problem);
  if (!problem.empty()) MsgBox(problem, MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
}

bool frmMain::Form_Load() {
  // The help file beside the program, unless the start-up file names one.
  strHelpFile.clear();
  SetObsFileMenusEnabled(false);
  const std::string state = GetSetting(kTitle, "frmMain", "WindowState", "0");
  if (state == "0") RestoreWindowPlacement();
  std::string ErrMsg;
  CheckLoadFiles(ErrMsg);
  // The start-up file's help file; else the guide shipped in the support
  // folder; else the program folder's help file.
  if (strHelpFile.empty()) strHelpFile = ShippedGuide("Lumbrate");
  if (strHelpFile.empty()) strHelpFile = ProgramFolderPath(programFolder_) + "Lumbrate.html";
  if (!ErrMsg.empty()) {
    MsgBox("File(s) not found:\r\n" + ErrMsg, MsgButtons::Ok, MsgIcon::None, kTitle);
    if (endProgram) endProgram();
    return false;
  }
  const bool bySpn = GetSetting(kTitle, "Settings", "ListbySSN", "True") == "True";
  action("mnuBySpn")->setChecked(bySpn);
  action("mnuByDesig")->setChecked(!bySpn);
  LoadMRUPairs();
  return true;
}

void frmMain::RestoreWindowPlacement() { ::RestorePlacement(this, kMainPlacement); }

void frmMain::SaveWindowPlacement() { ::SavePlacement(this, kMainPlacement); }

bool frmMain::IniMissing() {
  return !disk::IsFile(programFolder_ / "Lumbrate.ini");
}

void frmMain::SetCaptionForFile(const std::string& path) {
  setWindowTitle(QString(kTitle) + "     " + FromPathBytes(path));
}

void frmMain::ShowHelp() { ShowProgramHelp(this); }

bool frmMain::Form_KeyPress(int key) {
  if (key != Qt::Key_Escape) return false;
  mnuExit_Click();
  return true;
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
  // Whatever reaches a window may be the user's doing: what is read of the
  // project after it is looked for on disk again (marktable.h).
  NoteUserTurn();
  // The main window sees every key of its own controls first.
  if (event->type() == QEvent::KeyPress) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && w->window() == this && isVisible() && isActiveWindow() &&
        Form_KeyPress(static_cast<QKeyEvent*>(event)->key()))
      return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

// A field file or other text edited in a viewer and not saved is asked
// about before anything hides or unloads; Cancel keeps the program running.
bool frmMain::ViewerLetsGo() { return OtherProgramWindowsLetGo(this); }

void frmMain::mnuExit_Click() {
  if (!ViewerLetsGo()) return;
  if (!OtherProgramWindowsLoaded(this)) {
    // The main window alone: the program ends at once, placement unsaved.
    unloading_ = true;
    hide();
    if (endProgram) endProgram();
    return;
  }
  UnloadAll();
  close();
}

void frmMain::closeEvent(QCloseEvent* event) {
  if (!unloading_ && !ViewerLetsGo()) {
    event->ignore();
    return;
  }
  event->accept();
  if (unloading_) return;
  unloading_ = true;
  SaveWindowPlacement();
  hide();
  UnloadAll();
  if (endProgram) endProgram();
}

void frmMain::UnloadAll() {
  if (unloadAllRunning_) return;
  unloadAllRunning_ = true;
  CloseOtherProgramWindows(this);
  unloadAllRunning_ = false;
}
