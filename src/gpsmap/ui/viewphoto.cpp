#include "gpsmap/ui/viewphoto.h"

#include <QLineEdit>
#include <QPointer>
#include <filesystem>
#include <system_error>

#include "gpsmap/photofiles.h"
#include "gpsmap/ui/frmImage.h"
#include "platform/cp1252.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/ui/frmDataSet.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/newproject.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"
#include "platform/disk.h"

namespace fs = std::filesystem;

std::function<bool()> SuppressPhotoRenamePrompt;

namespace {

bool IsFile(const std::string& path) {
  return !path.empty() && disk::IsFile(path);
}

bool RenameSuppressed() {
  if (SuppressPhotoRenamePrompt) return SuppressPhotoRenamePrompt();
  return GetSetting(strProgramTitle, "Settings", "SuppressPhotoRename", "False") == "True";
}

// The file to rename once the viewer is closed: the picture it saved when
// that is the shown photo under its ".jpg" name (a bitmap, GIF or ".JPG"
// photo is saved so), else the shown photo; a bitmap that is gone was
// replaced by its JPEG.
std::string PathAfterViewing(const std::string& shown, const std::string& viewerPath) {
  if (viewerPath != shown && viewerPath == SavedPicturePath(shown) && IsFile(viewerPath))
    return viewerPath;
  if (!IsFile(shown)) return ReplaceAll(shown, ".bmp", ".jpg");
  return shown;
}

// What the viewer left behind for the rename offer; Esc unloads it, so
// the values are taken while it is there.
struct AfterViewing {
  std::string picFName;  // "" when the viewer was unloaded
  std::string picDate;
};

AfterViewing ShowViewer(frmImage* viewer) {
  AfterViewing after{{}, viewer->PicDate};
  if (viewer->ShowModal()) after = {viewer->PicFName, viewer->PicDate};
  return after;
}

// Offers a new name for a photo whose name breaks the rule.
void OfferRename(std::string path, const std::string& pid, const std::string& designation,
                 int photoNumber, const std::string& direction, const AfterViewing& after) {
  if (RenameSuppressed()) return;
  if (path.find('~') == std::string::npos && IsPhotoNameValid(path)) return;
  if (MsgBox("The photo does not appear to be named correctly.\r\nDo you wish to rename the photo?",
             MsgButtons::YesNo, MsgIcon::None, "View Photo") != MsgResult::Yes)
    return;
  path = PathAfterViewing(path, after.picFName);
  const std::string proposal =
      ProposedPhotoName(pid, designation, photoNumber, direction, after.picDate);
  std::string answer;
  if (!Prompts().input("Enter new name:", "Rename Photo", proposal, answer) || answer.empty())
    return;
  strPhotoDir = FolderOf(path);
  std::string renamed;
  if (std::string why = RenamePhotoFile(path, answer, renamed); !why.empty()) {
    MsgBox(why, MsgButtons::Ok, MsgIcon::Critical, strProgramTitle);
    return;
  }
  if (IsImageWindowLoaded() && ImageWindow()->PicFName == path) ImageWindow()->PicFName = renamed;
}

}  // namespace

bool ShowPhoto(const std::string& path) {
  if (std::string why = ImageWindow()->ShowPicture(path); !why.empty()) {
    MsgBox(why, MsgButtons::Ok, MsgIcon::Critical, strProgramTitle);
    return false;
  }
  return true;
}

void ViewPhoto(const std::string& pid, const std::string& designation, int photoNumber,
               const std::string& drCode, const std::string& dateSet,
               const std::string& dateRecovered) {
  const std::string pidKey = LowerAscii(pid);
  if (strPhotoDir.empty()) strPhotoDir = FolderOf(strDesFileName);
  std::string found, direction, ignored;
  FindPhotoFile(strPhotoDir, pidKey, designation, photoNumber, found, direction, ignored);
  frmImage* viewer = ImageWindow();
  viewer->PicNumber = std::to_string(photoNumber);
  std::string path;
  AfterViewing after;
  if (IsFile(found)) {
    viewer->PicDirection = direction;
    const double date =
        PhotoDateFromName(found, DescriptionPhotoDate(drCode, dateSet, dateRecovered));
    viewer->PicDate = FormatDate(date, "yyyymmdd");
    if (!ShowPhoto(found)) return;
    after = ShowViewer(viewer);
    path = found;
  } else {
    direction.clear();
    viewer->PicDirection.clear();
    if (MsgBox("Picture file name not found.\r\nSearch for photo?", MsgButtons::YesNo,
               MsgIcon::None, "View Picture") != MsgResult::Yes)
      return;
    FileDialogRequest request;
    request.title = "Find Photo";
    request.folder = strPhotoDir;
    request.filter = "Photo Files (*.jpg;*.bmp)|*.jpg;*.bmp";
    request.defaultExt = "jpg";
    const std::string chosen = Prompts().openFile(request);
    if (chosen.empty()) return;
    if (IsFile(chosen)) {
      viewer->PicDate = PickedPhotoDateText(drCode, dateSet, dateRecovered);
      if (!ShowPhoto(chosen)) return;
      after = ShowViewer(viewer);
    } else {
      after.picDate = viewer->PicDate;
    }
    PickPhotoFolder(FolderOf(chosen));  // it holds for the rest of the run
    if (IsDataSetFormLoaded()) DataSetForm()->txtPhotoDir->setText(FromPathBytes(strPhotoDir));
    path = chosen;
  }
  OfferRename(path, pidKey, designation, photoNumber, direction, after);
}
