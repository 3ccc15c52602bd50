#include "gpsmap/ui/photorenameui.h"

#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QLabel>
#include <filesystem>
#include <system_error>

#include "filetools/ui/frmEdit.h"
#include "gpsmap/photorename.h"
#include "platform/cp1252.h"
#include "platform/prompts.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/smalldialogs.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/newproject.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"

namespace {

struct BusyPointer {
  BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyPointer() { QApplication::restoreOverrideCursor(); }
};

// Start of both commands: the photo folder kept or picked. False when the
// user cancelled.
bool ChoosePhotoFolder(QWidget* mainWindow, bool showInDataSet) {
  if (mainWindow) mainWindow->repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  if (!TrimBlanks(strPhotoDir).empty() &&
      MsgBox(strPhotoDir + "\r\nIs this the correct photo directory?", MsgButtons::YesNo,
             MsgIcon::None, "Rename Photos") == MsgResult::Yes)
    return true;
  FileDialogRequest request;
  request.title = "Photo Files";
  request.folder = strPhotoDir;
  request.filter = "Photo Files (*.jpg;*.gif)|*.jpg;*.gif";
  request.defaultExt = "jpg";
  const std::string chosen = Prompts().openFile(request);
  if (chosen.empty()) return false;
  PickPhotoFolder(FolderOf(chosen));  // it holds for the rest of the run
  if (showInDataSet) DataSetForm()->txtPhotoDir->setText(FromPathBytes(strPhotoDir));
  return true;
}

void ShowRenameReport(const PhotoRenameResult& result, const std::string& captionName) {
  if (!ReleaseEditWindowText()) return;
  frmEdit* viewer = EditWindow();
  viewer->Fill(result.report, "View", "", "Text File - " + captionName);
  viewer->showMaximized();
  viewer->raise();
}

// A stop after pictures were renamed says how many; when their report
// could not be written, its list of old and new names is shown instead, so
// that the user still learns which picture became which.
bool ShowStop(const PhotoRenameResult& result, const std::string& reportName,
              const ErrorNumberFor& errorNumber) {
  if (result.error.empty()) return false;
  std::string text = result.error;
  if (result.renamed > 0) text += "\r\n " + std::to_string(result.renamed) + " Photos renamed.";
  MsgBox(text, MsgButtons::Ok, MsgIcon::Critical,
         "Error " + std::to_string(errorNumber ? errorNumber(result.error) : 0));
  if (result.renamed > 0 && result.reportPath.empty()) ShowRenameReport(result, reportName);
  return true;
}

}  // namespace

// Both commands show their report in the viewer: a changed text it shows is
// asked about before any photo is renamed or the report written; Cancel
// ends the command.
void mnuRenPhoto_Click(QWidget* mainWindow, const ErrorNumberFor& errorNumber) {
  if (!ReleaseEditWindowText()) return;
  if (!ChoosePhotoFolder(mainWindow, true)) return;
  PhotoRenameResult result;
  {
    BusyPointer busy;
    result = RenamePhotosUsingProject(strDesFileName, strPhotoDir);
  }
  if (ShowStop(result, PhotoRenameReportPath(strDesFileName), errorNumber)) return;
  ShowRenameReport(result, result.reportPath);
}

void mnuRenWODes_Click(QWidget* mainWindow, const ErrorNumberFor& errorNumber) {
  if (!ReleaseEditWindowText()) return;
  if (!ChoosePhotoFolder(mainWindow, false)) return;
  std::string error;
  const std::size_t files = ListPhotoFolder(strPhotoDir, error, false).size();
  dlgProcessing* d = ProcessingDialog();
  if (files > 0) {
    d->setWindowTitle("Rename Photos");
    d->lblProcessing->setText("Renaming Photos");
    d->lblInfo->setText("Please wait...");
    d->lblInfo->setVisible(true);
    d->Prgb->setVisible(true);
    d->Prgb->setMaximum(static_cast<int>(files) + 1);
    d->Prgb->setValue(1);
    d->show();
    d->repaint();
  }
  PhotoRenameResult result;
  {
    BusyPointer busy;
    result = RenamePhotosWithoutProject(strPhotoDir, &FetchPhotoDesignation, [d] {
      if (d->Prgb->value() < d->Prgb->maximum()) d->Prgb->setValue(d->Prgb->value() + 1);
    });
  }
  d->hide();
  if (ShowStop(result, "Photo_Rename_Report.txt", errorNumber)) return;
  ShowRenameReport(result, "Photo_Rename_Report.txt");
}
