/*
 * Connects the database's photos to two commands. One lists the photos of the mark in a
 * description window, downloads the picked one and shows it; the other writes the photo report of
 * the open project and shows its text. Each runs straight through and ends at the first failure
 * with a message, so the viewer opens only once there is something to show.
 */
#include "webtools/ui/photolistui.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <algorithm>

#include "datasheet/webrequest.h"
#include "description/ui/frmDescription.h"
#include "desctext/ui/picklists.h"
#include "filetools/ui/frmEdit.h"
#include "gpsmap/ui/frmImage.h"
#include "gpsmap/ui/viewphoto.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "projectforms/ui/smalldialogs.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"
#include "webtools/photolist.h"

void InstallPhotoList(frmDescription* form) {
  // The callback is stored in the form it points to, so the plain pointer does not outlive the
  // form there.
  form->GetPhotoList = [form] { ShowDatabasePhotos(form); };
}

void ShowDatabasePhotos(frmDescription* form) {
  frmListings* list = ListingsForm();
  // The listing window is shared with other commands such as F8's list, so earlier entries are
  // cleared first.
  list->Clear();
  const std::string pid = TrimBlanks(form->Model().Text("txtPid"));
  if (pid.empty()) {
    MsgBox("PID Required!", MsgButtons::Ok, MsgIcon::Exclamation, "Get Photos");
    return;
  }
  std::string reply, error;
  FetchUrl(PhotoListUrl(pid), reply, error);
  if (!error.empty()) {
    MsgBox(error, MsgButtons::Ok, MsgIcon::Critical, strProgramTitle);
    return;
  }
  const std::vector<std::string> entries = PhotoListEntries(ReadPhotoList(reply));
  for (const std::string& e : entries) list->AddItem(e);
  ListingsLayout layout{"Select photo to view:", 7920};
  layout.growsWithEntries = true;
  layout.spareEntries = 1;
  layout.centreDown = true;
  list->ShowLaidOut(form, layout);
  const std::vector<std::string> picked = list->Selected();
  // Only the first selected entry is used; an empty Tag or no selection ends here without a
  // download.
  if (list->Tag.empty() || picked.empty()) return;
  std::string caption, iid;
  SplitPhotoListEntry(picked.front(), caption, iid);
  if (caption.empty()) return;
  std::string path;
  error = DownloadDatabasePhoto(iid, path);
  if (!error.empty()) {
    MsgBox(error, MsgButtons::Ok, MsgIcon::None, "");
    return;
  }
  // The picture window is opened only after ShowPhoto has returned true.
  if (!ShowPhoto(path)) return;
  ImageWindow()->ShowModal();
}

void mnuListPhotoIDB_Click(QWidget* owner) {
  (void)owner;
  // The report goes to the viewer: a changed text it shows is asked about
  // before the report is written; Cancel writes nothing.
  if (!ReleaseEditWindowText()) return;
  dlgProcessing* d = ProcessingDialog();
  d->setWindowTitle("List Photos in IDB");
  d->lblProcessing->setText("Retrieving data from ROVOZI...");
  d->lblInfo->setText("Please wait...");
  d->lblInfo->setVisible(true);
  d->Prgb->setVisible(true);
  // A full bar of 1 of 1 stands until the report passes its first record count.
  d->Prgb->setMaximum(1);
  d->Prgb->setValue(1);
  d->show();
  // Lets the dialog paint before the long work starts. User input is held back, so a click cannot
  // start another command meanwhile.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  std::string text, path;
  const std::string error =
      WritePhotoReport(strDesFileName, Now(),
                       [d](long record, long records) {
                         // The maximum is set before the value because a progress bar ignores
                         // values outside its range. It is at least 1, since a range of 0 to 0
                         // would show a busy indicator. Record 12 of 10 is shown as 10.
                         d->Prgb->setMaximum(static_cast<int>(std::max(1L, records)));
                         d->Prgb->setValue(static_cast<int>(std::min(record, records)));
                       },
                       text, path);
  d->hide();
  if (!error.empty()) {
    MsgBox(error, MsgButtons::Ok, MsgIcon::None, "");
    return;
  }
  // A report of no file: captioned as such, not as the file shown before.
  ShowTextInViewer("", text);
}
