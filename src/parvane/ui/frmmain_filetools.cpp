// Tools > Convert (DOS to Unix, Unix to DOS) and Tools > Find problem
// characters: any text file the user picks, never the open project.
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>
#include <filesystem>

#include "dfilecheck/lineconvert.h"
#include "dfilecheck/probchars.h"
#include "filetools/ui/frmEdit.h"
#include "parvane/ui/frmmain.h"
#include "platform/cp1252.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/ui/smalldialogs.h"
#include "store/pathhelpers.h"
#include "store/projectfileio.h"
#include "store/ui/textview.h"
#include "platform/disk.h"
#include "platform/fileops.h"

namespace {

const char* const kToolsTitle = "Parvane";

// The folder the conversions start in when none is remembered: the user's
// home folder.
std::string HomeFolderPath() { return disk::HomeFolder().string() + "/"; }

// The last four characters of a name are ".des" in any case.
bool IsProjectFileName(const std::string& path) {
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".des";
}

bool EndsWithDsc(const std::string& path) { return path.ends_with(".dsc"); }

// Hourglass for the lifetime of the object.
struct WaitPointer {
  WaitPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitPointer() { QGuiApplication::restoreOverrideCursor(); }
  WaitPointer(const WaitPointer&) = delete;
  WaitPointer& operator=(const WaitPointer&) = delete;
};

FileDialogRequest ConvertDialog(const char* title, const char* filter, const char* ext) {
  FileDialogRequest req;
  req.title = title;
  req.filter = filter;
  req.folder = GetSetting(kToolsTitle, "Settings", "LastCvtDir", HomeFolderPath());
  req.defaultExt = ext;
  return req;
}

// Advances the processing window's bar by `steps`, never past its maximum.
void AdvanceProcessingBar(long long steps) {
  QProgressBar* bar = ProcessingDialog()->Prgb;
  const long long room = static_cast<long long>(bar->maximum()) - bar->value();
  if (room > 0 && steps > 0) bar->setValue(bar->value() + static_cast<int>(std::min(room, steps)));
}

}  // namespace

void frmMain::mnuFindProbChar_Click() {
  // The viewer may show the report with changes: asked about before the
  // report is rewritten; Cancel writes nothing.
  if (!ReleaseEditWindowText()) return;
  // The file as the disk spells it: the report is named after it.
  const std::string path = FileOnDisk(Prompts().openFile(ProblemFileDialog(kToolsTitle)));
  if (path.empty()) return;

  std::string why;
  const std::string report = ProblemReportPath(path);
  {
    WaitPointer wait;
    const long long length = desio::FileLength(path);
    dlgProcessing* d = ProcessingDialog();
    if (length > 1000) {
      d->setWindowTitle("Find Problem Characters In a File");
      d->lblProcessing->setText("Checking file byte-by-byte");
      d->lblInfo->setVisible(true);
      d->lblInfo->setText("Please wait...");
      d->Prgb->setMaximum(static_cast<int>(std::min<long long>(length / 1000, INT32_MAX)));
      d->Prgb->setValue(1);
      d->Prgb->setVisible(true);
      d->show();
    }
    why = FindProblemCharacters(path, report, [](long long thousands) {
      AdvanceProcessingBar(thousands);
      QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    if (!why.empty()) {
      // The window stays as it was, as the scan left it.
      MsgBox(why, MsgButtons::Ok, MsgIcon::Critical, "Find Problem Characters");
      return;
    }
    d->hide();
    repaint();
    QApplication::processEvents();
  }
  ViewTextReadOnly({report, ""}, this);
}

void frmMain::mnuDOStoUnix_Click() {
  const std::string path = Prompts().openFile(ConvertDialog(
      "Convert a DOS file to Unix", "D-Files (*.dsc)|*.dsc|Text Files (*.txt)|*.txt|All Files (*.*)|*.*",
      "dsc"));
  if (path.empty()) return;
  std::string message;
  {
    WaitPointer wait;
    if (IsProjectFileName(path)) {
      message = "Cannot convert .des file!";
    } else if (EndsWithDsc(path) && desio::FileLength(path) / 100 < 3276700) {
      dlgProcessing* d = ProcessingDialog();
      d->setWindowTitle("Convert DOS to UNIX");
      d->Prgb->setMaximum(static_cast<int>(std::max<long long>(desio::FileLength(path) / 100, 0)));
      d->Prgb->setValue(1);
      d->Prgb->setVisible(true);
      d->show();
      d->repaint();
      DosToUnix(path, message, [](long long bytes) {
        AdvanceProcessingBar(bytes);
        ProcessingDialog()->repaint();
      });
      d->hide();
      repaint();
    } else {
      DosToUnix(path, message);
    }
  }
  // Shown in every case: an empty box says the conversion is done.
  MsgBox(message, MsgButtons::Ok, MsgIcon::None, kToolsTitle);
  SaveSetting(kToolsTitle, "Settings", "LastCvtDir", FolderOf(path));
}

void frmMain::mnuUnixToDOS_Click() {
  const std::string path = Prompts().openFile(
      ConvertDialog("Convert Unix File to DOS", "Text Files (*.txt)|*.txt|All Files (*.*)|*.*", "txt"));
  if (path.empty()) return;
  std::string message;
  {
    WaitPointer wait;
    if (IsProjectFileName(path)) {
      message = "Cannot convert .des file!";
    } else if (EndsWithDsc(path)) {
      dlgProcessing* d = ProcessingDialog();
      d->setWindowTitle("Convert File From UNIX to DOS");
      d->Prgb->setVisible(true);
      d->Prgb->setValue(1);
      d->lblProcessing->setText("Converting to Dos.");
      d->lblInfo->setText("Please wait...");
      d->show();
      d->repaint();
      UnixToDos(path, message, [](long long bytes) {
        AdvanceProcessingBar(bytes);
        ProcessingDialog()->repaint();
      });
      d->hide();
      repaint();
    } else {
      UnixToDos(path, message);
    }
  }
  repaint();
  if (!message.empty()) MsgBox(message, MsgButtons::Ok, MsgIcon::None, kToolsTitle);
  SaveSetting(kToolsTitle, "Settings", "LastCvtDir", FolderOf(path));
}
