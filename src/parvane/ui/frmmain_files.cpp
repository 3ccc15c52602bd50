// The main window's project file commands: File New, Open, Save as,
// Compress, the recent files and Tools > Merge > .des Files.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QScreen>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include "description/ui/frmDescription.h"
#include "desctext/ui/picklists.h"
#include "exchange/dfilereader.h"
#include "filetools/ui/frmEdit.h"
#include "parvane/ui/frmmain.h"
#include "platform/cp1252.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "platform/writedoor.h"
#include "projectforms/projectheader.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "projectforms/ui/smalldialogs.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/maintenance.h"
#include "store/newproject.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/projectkind.h"
#include "store/projectopen.h"
#include "store/ui/placement.h"
#include "store/ui/projectchanged.h"
#include "store/ui/textview.h"
#include "store/ui/screenfit.h"
#include "platform/fileops.h"
#include "platform/disk.h"
#include "platform/recovery.h"

namespace {

const char* const kTitle = "Parvane";
const char* const kDesFilter = "Desc Files (*.des)|*.des";
const char* const kOverwrite = "File exists.  Overwrite?";
const char* const kNewDesTitle = "NEW DES FILE";

void ShowFailure(const std::string& lead, const std::string& why, const std::string& title) {
  MsgBox(lead + "\r\n" + why, MsgButtons::Ok, MsgIcon::Critical, title);
}

// The common dialog as the .des commands set it: their filter, the last
// project folder, extension "des".
FileDialogRequest DesDialog(const char* title) {
  FileDialogRequest req;
  req.title = title;
  req.filter = kDesFilter;
  req.folder = GetSetting(kTitle, "Settings", "LastDesDirectory", "");
  req.defaultExt = "des";
  return req;
}

// The marks of a read-only project whose older position codes the opening
// could not bring up to date, for the read-only notice ("" when none).
std::string NotUpgradedNote() {
  if (intSsnsNotUpgraded.empty()) return {};
  constexpr std::size_t kNamed = 10;
  const std::size_t count = intSsnsNotUpgraded.size();
  std::string marks;
  for (std::size_t i = 0; i < count && i < kNamed; ++i)
    marks += (i ? ", " : "") + FormatNumber(intSsnsNotUpgraded[i], "0000");
  if (count > kNamed) marks += " and " + std::to_string(count - kNamed) + " more";
  return std::string("\r\n") + (count == 1 ? "Mark " + marks + " keeps" : "Marks " + marks + " keep") +
         " the position codes of an older version (source O or S), shown as stored: opening brings "
         "them up to date (source O, order 4, class 0) only where the file can be written.";
}

}  // namespace

int ErrorNumberOf(const std::string& why) {
  if (why.empty()) return 0;
  if (why.find("No such file") != std::string::npos || why.find("not found") != std::string::npos)
    return 53;
  // A full disk as the platform words it ("Disk full") or as the system does.
  if (why.find("Disk full") != std::string::npos || why.find("No space") != std::string::npos) return 61;
  if (why.find("ermission denied") != std::string::npos ||
      why.find("Read-only") != std::string::npos)
    return 70;
  if (why.find("corrupted") != std::string::npos) return 0;
  if (why.find("Invalid procedure call") != std::string::npos) return 5;
  return 75;
}

namespace {

// Both project data windows emptied.
void ClearProjectForms(QWidget* owner) {
  DataSetForm(owner)->Clearform();
  HorzDataSetForm(owner)->Clearform();
}

// The SSN list of a repair, sorted, one per line.
std::string SortedSsnLines(const std::string& kept) {
  std::vector<std::string> ssns;
  std::string one;
  for (char c : kept + ' ') {
    if (c != ' ') {
      one += c;
    } else if (!one.empty()) {
      ssns.push_back(one);
      one.clear();
    }
  }
  SortByColumn(ssns, 1);
  std::string lines;
  for (std::size_t i = 0; i < ssns.size(); ++i) lines += (i ? "\r\n" : "") + ssns[i];
  return lines;
}

}  // namespace

void frmMain::ConnectFileCommands() {
  QAction* fileNew = action("mnuFileNew");
  QAction* fileOpen = action("mnuFileOpen");
  fileNew->setEnabled(true);
  fileOpen->setEnabled(true);
  action("mnuToolsMergedes")->setEnabled(true);
  connect(fileNew, &QAction::triggered, this, &frmMain::mnuFileNew_Click);
  connect(fileOpen, &QAction::triggered, this, &frmMain::mnuFileOpen_Click);
  connect(action("mnuSaveAs"), &QAction::triggered, this, &frmMain::mnuSaveAs_Click);
  connect(action("mnuCompressFile"), &QAction::triggered, this, &frmMain::mnuCompressFile_Click);
  connect(action("mnuToolsMergedes"), &QAction::triggered, this, &frmMain::mnuToolsMergedes_Click);
  for (int i = 1; i <= kMruCount; ++i)
    connect(mnuFileMRUItem_[i], &QAction::triggered, this, [this, i] { mnuFileMRUItem_Click(i); });
}

void frmMain::ShowProjectCaption() {
  setWindowTitle(QStringLiteral("PARVANE - ") + FromPathBytes(strDesFileName));
}

// --- File New ----------------------------------------------------------------

void frmMain::mnuFileNew_Click() {
  FileDialogRequest req = DesDialog("Create Description File");
  req.confirmOverwrite = false;  // asked below, in the program's own words
  const std::string chosen = FileOnDisk(Prompts().saveFile(req));
  if (chosen.empty()) return;
  // The overwrite question first (as Save as asks it): No leaves the project,
  // its forms and the description window's mark as they were. It is asked
  // of the name once what a killed writer left there is settled (a project
  // an import set aside is back at it).
  bool exists = false;
  if (std::string why = SettledExists(chosen, exists); !why.empty()) {
    MsgBox(why, MsgButtons::Ok, MsgIcon::Exclamation, kNewDesTitle);
    return;
  }
  if (exists && MsgBox(kOverwrite, MsgButtons::YesNo, MsgIcon::None, kNewDesTitle) != MsgResult::Yes) return;
  // A file that cannot be replaced (read-only, immutable, a folder, or in a
  // folder that takes no file) is refused as every write refuses it, before
  // anything is asked for or changed.
  if (std::string why = NewFileRefusal(chosen); !why.empty()) {
    ShowFailure("Error creating new description file.", why,
                "Error Number: " + std::to_string(ErrorNumberOf(why)));
    return;
  }
  // The description window lets go of the old project's mark.
  if (!ReleaseDescriptionWindow()) return;
  dialogFileName_ = chosen;

  // Over an existing file the command makes the new project or changes
  // nothing: the file stays where it is (out of the recycle bin) until the
  // new header takes its name, and what the command changes before that
  // comes back when it does not (Esc, Cancel, a refused write). The recent
  // files and the settings name the file once it is made.
  const ProjectNames before = ProjectNames::Current();
  const std::string title = strProjTitle, state = strDefState;
  const bool hadProject = !strDesFileName.empty();
  const bool menusWereOn = action("mnuEdit")->isEnabled();
  auto nameTheFile = [this, &chosen] {
    SaveSetting(kTitle, "Settings", "LastDesFullname", chosen);
    AddToMRUList(chosen);
    SaveSetting(kTitle, "Settings", "LastDesDirectory", FolderOf(chosen));
  };
  auto emptyTheLists = [this] {
    if (ClearSSNBox) ClearSSNBox();
    ClearPickLists();
  };

  strProjTitle.clear();
  strDefState.clear();
  ClearProjectForms(this);

  if (!exists) nameTheFile();
  strDesFileName = chosen;
  SetSideFileNames(SideFileEvent::NewProject);
  // Over an existing file the other windows hear of the new project once
  // it is made: until then the project they show is the one open before
  // (a mark read from the file now named would be the old file's).
  if (!exists) NotifyProjectChanged();

  frmDataSet* ds = DataSetForm(this);
  if (!strDesFileName.empty()) {
    SetProjectMenusEnabled(true);
    ds->txtLine->clear();
    ds->txtProjTitle->clear();
    ds->txtComment->clear();
  } else {
    QApplication::beep();
  }
  ClearDescRecord();
  if (!exists) emptyTheLists();

  ds->cboState->setEditText(FromCp1252(strDefState));
  ds->cboAgency->setEditText(FromCp1252(strDefAgency));
  ds->cboAgcyGrp->setEditText(FromCp1252(strDefGroup));
  ds->txtCOPInit->setText(FromCp1252(strDefCOP));
  ds->cboAccType->setEditText(QString());
  for (QLineEdit* box : {ds->txtAgcyName, ds->txtMinLat, ds->txtMaxLat, ds->txtMinLon, ds->txtMaxLon})
    box->clear();

  ds->Tag.clear();
  ds->exec();
  // Esc unloads the form: that, like an empty Tag, ends the command.
  const bool confirmed = IsDataSetFormLoaded() && !DataSetForm(this)->Tag.isEmpty();
  bool made = false;
  if (confirmed) {
    // Its Okay makes the project file (in place of the old one).
    QPointer<frmHorzDataSet> horz = HorzDataSetForm(this);
    horz->Tag.clear();
    horz->makesNewProject = true;
    horz->exec();
    if (horz) {
      horz->makesNewProject = false;
      made = horz->Tag == QStringLiteral("Okay");
    }
  }
  if (exists && !made) {
    // Nothing was made: the project open before stays open as it was (the
    // other windows were told of no other).
    before.Restore();
    strProjTitle = title;
    strDefState = state;
    if (hadProject) DataSetForm(this)->SetUpForm(QStringLiteral("des"));
    SetProjectMenusEnabled(menusWereOn);
    return;
  }
  if (!confirmed) return;
  if (exists) {
    nameTheFile();
    emptyTheLists();
  }
  ShowProjectCaption();
  if (exists) NotifyProjectChanged();
}

// --- File Open and the recent files -------------------------------------------

void frmMain::mnuFileOpen_Click() {
  FileDialogRequest req;
  req.title = "Open Description File";
  req.filter =
      "Parvane Files (*.des)|*.des|Kesta Files (*.dsc)|*.dsc;*.dsc.27;*.dsc.83;*.dsc.pr|"
      "Unified Description Files (*.lst)|*.lst";
  req.fileName = GetSetting(kTitle, "Settings", "LastDesFullName", "");
  req.folder = GetSetting(kTitle, "Settings", "LastDesDirectory", "");
  req.defaultExt = "des";
  const std::string chosen = Prompts().openFile(req);
  if (chosen.empty()) return;
  dialogFileName_ = chosen;
  OpenChosenFile(chosen);
}

void frmMain::mnuFileMRUItem_Click(int Index) {
  if (Index < 1 || Index > static_cast<int>(mruList_.size())) return;
  OpenChosenFile(mruList_[static_cast<std::size_t>(Index - 1)]);
}

void frmMain::OpenChosenFile(const std::string& path) {
  // A D-file or unified file's own questions come first: No at "exists!"
  // leaves the project and the description window's mark as they were.
  openAnswers_ = {};
  {
    const ChosenFile chosen = ClassifyChosenFile(disk::Find(path));
    if (chosen.kind != ChosenKind::Project) {
      if (chosen.kind == ChosenKind::UnifiedLst) {
        std::string country;
        Prompts().input("Enter Country Code:", "Open Description File", strDefCountry, country);
        strDefCountry = country;
        openAnswers_.countryAsked = true;
      }
      // What a killed writer left in the project's name is settled before
      // the question (a project an earlier import set aside is back at it).
      if (std::string why = SettleLeftovers(chosen.desFileName); !why.empty()) {
        openAnswers_ = {};
        MsgBox(why, MsgButtons::Ok, MsgIcon::None, kTitle);
        return;
      }
      if (disk::Exists(chosen.desFileName) &&
          MsgBox("Warning - " + chosen.desFileName + " exists!\r\nContinue?", MsgButtons::YesNo, MsgIcon::None,
                 chosen.warningTitle) != MsgResult::Yes) {
        openAnswers_ = {};
        return;
      }
      openAnswers_.replaceAnswered = true;
    }
  }
  // The description window lets go of the old project's mark.
  if (!ReleaseDescriptionWindow()) {
    openAnswers_ = {};
    return;
  }
  const std::string title = strProjTitle, state = strDefState;
  const bool hadProject = !strDesFileName.empty();
  strProjTitle.clear();
  strDefState.clear();
  ClearProjectForms(this);
  ClearPickLists();
  std::string ErrMsg;
  const bool opened = OpenDesFile(path, ErrMsg);
  openAnswers_ = {};
  if (!opened) {
    // The project open before stays open: its values and form come back.
    strProjTitle = title;
    strDefState = state;
    if (hadProject) DataSetForm(this)->SetUpForm(QStringLiteral("des"));
  }
  NotifyProjectChanged();
  if (!ErrMsg.empty()) MsgBox(ErrMsg, MsgButtons::Ok, MsgIcon::None, kTitle);
}

bool frmMain::OpenDesFile(const std::string& path, std::string& ErrMsg) {
  const ProjectNames before = ProjectNames::Current();
  const std::string picked = PickedPhotoFolder();
  if (OpenDesFileSteps(path, ErrMsg)) return true;
  // Put the project open before back: its names, the photo folder picked
  // for it, and its index, which the failed load may have emptied.
  before.Restore();
  if (!picked.empty()) PickPhotoFolder(picked);
  if (strDesFileName.empty()) {
    ResetProjectIndex();
  } else {
    std::string ignored;
    IndexDesFile(strDesFileName, ignored);
  }
  return false;
}

bool frmMain::OpenDesFileSteps(const std::string& named, std::string& ErrMsg) {
  ErrMsg.clear();
  // The name as the file is spelt on disk (a recent entry or a typed name
  // may spell it in another case): kept so for the caption, the recent
  // files and every side file's name.
  const std::string path = disk::Find(named);
  // What a command cut short left in the folder for a file no longer there
  // (a project's only whole copy among them) is settled or named first
  // (recovery.h).
  LookInFolderOf(path);
  const ChosenFile chosen = ClassifyChosenFile(path);
  const bool unified =
      chosen.kind == ChosenKind::UnifiedHa || chosen.kind == ChosenKind::UnifiedLst;
  strErrFileName = ErrFileNameForChosen(path);
  strDesFileName = chosen.desFileName;

  if (chosen.kind != ChosenKind::Project) {
    if (chosen.kind == ChosenKind::UnifiedLst && !openAnswers_.countryAsked) {
      std::string country;
      Prompts().input("Enter Country Code:", "Open Description File", strDefCountry, country);
      strDefCountry = country;
    }
    if (unified) strHaFileName = path;
    // A project of that name goes to the recycle bin only once the import
    // has made its replacement: until then it is set aside, and an import
    // that fails leaves it as it was (it may be the project open).
    ProjectSetAside replaced;
    if (std::string why = SettleLeftovers(strDesFileName); !why.empty()) {
      ErrMsg = why;
      return false;
    }
    if (disk::Exists(strDesFileName)) {
      if (!openAnswers_.replaceAnswered &&
          MsgBox("Warning - " + strDesFileName + " exists!\r\nContinue?", MsgButtons::YesNo,
                 MsgIcon::None, chosen.warningTitle) != MsgResult::Yes)
        return false;
      if (std::string why = replaced.SetAside(strDesFileName); !why.empty()) {
        ErrMsg = why;
        return false;
      }
    }
    ClearSsnIndex();
    std::vector<std::string> skipped;  // marks left out for their "@"
    if (unified) {
      ImportUnifiedDescFile(ErrMsg, &skipped);
    } else {
      QApplication::setOverrideCursor(Qt::WaitCursor);
      ImportDFile(path, strDesFileName, ErrMsg, ProcessingProgress("Importing D-File."));
      ProcessingDialog()->hide();
      QApplication::restoreOverrideCursor();
    }
    if (ErrMsg.empty()) ErrMsg = replaced.Replaced();
    if (!ErrMsg.empty()) return false;
    std::string created = strDesFileName + " Created!";
    for (const std::string& s : skipped) created += "\r\n" + s;
    MsgBox(created, MsgButtons::Ok, MsgIcon::None, kTitle);
  }

  // A file that holds no description records is no project: it is named
  // as such, left as it is and kept out of the recent files.
  if (std::string unread; !HoldsDescRecords(strDesFileName, unread) && unread.empty()) {
    ErrMsg = strDesFileName + "\r\nis not a project (.des) file: it holds no mark descriptions.";
    return false;
  }

  SetSideFileNames(SideFileEvent::Opened);
  SaveSetting(kTitle, "Settings", "LastDesDirectory", FolderOf(strDesFileName));
  SaveSetting(kTitle, "Settings", "LastDesFullName", strDesFileName);

  // The version from before this opening goes to the recycle bin; when it
  // cannot, the project is not opened. A project that cannot be written is
  // opened for viewing only: nothing of it changes, so there is nothing to
  // keep (and a change is refused when it is tried).
  const bool readOnly = ProjectIsReadOnly(strDesFileName);
  if (!readOnly) {
    if (std::string why = KeepCopyInRecycleBin(strDesFileName); !why.empty()) {
      ErrMsg = why;
      return false;
    }
  }
  AddToMRUList(strDesFileName);

  // A project opened takes the photo folder its header names.
  ForgetPickedPhotoFolder();
  LoadDesFile(strDesFileName, ErrMsg);
  if (!ErrMsg.empty()) {
    if (ErrMsg.find("corrupted") == std::string::npos) return false;
    if (MsgBox(ErrMsg + "\r\nAttempt repair?", MsgButtons::YesNo, MsgIcon::None, kTitle) !=
        MsgResult::Yes)
      return false;
    int32_t count = 0;
    std::string kept;
    RepairDesFile(count, kept, ErrMsg);
    if (!ErrMsg.empty()) return false;
    if (count < 1) {
      MsgBox("Unable to salvage any records.\r\nCheck recycle bin for last good version.",
             MsgButtons::Ok, MsgIcon::None, kTitle);
      return false;
    }
    IndexDesFile(strDesFileName, ErrMsg);
    if (!ErrMsg.empty()) return false;
    MsgBox(std::to_string(count) + " File records salvaged.", MsgButtons::Ok, MsgIcon::None,
           kTitle);
    ViewTextReadOnly({"", "Descriptions Salvaged:\r\nSSN\r\n" + SortedSsnLines(kept)}, this);
  }

  disk::SetWorkingFolder(FolderOf(strDesFileName));
  ShowProjectCaption();
  SetProjectMenusEnabled(true);
  DataSetForm(this)->SetUpForm(QStringLiteral("des"));
  if (LoadSSNBox) LoadSSNBox();
  if (readOnly)
    MsgBox(strDesFileName + "\r\nis read-only: it is open for viewing, and changes to it cannot be saved." +
               NotUpgradedNote(),
           MsgButtons::Ok, MsgIcon::Information, kTitle);
  // A project a File New left without its project data (an older version
  // went on to save marks into it): named, so that the data come first.
  if (!HasProjectHeader(strDesFileName))
    MsgBox(strDesFileName + "\r\n" + kMsgProjectHeaderMissing, MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
  return true;
}

void frmMain::AddToMRUList(const std::string& path) {
  for (auto it = mruList_.begin(); it != mruList_.end(); ++it) {
    if (disk::SameName(*it, path)) {
      mruList_.erase(it);
      break;
    }
  }
  mruList_.insert(mruList_.begin(), path);
  if (mruList_.size() > static_cast<std::size_t>(kMruCount)) mruList_.resize(kMruCount);
  for (std::size_t i = 0; i < mruList_.size(); ++i)
    SaveSetting(kTitle, "MRUList", "Name" + std::to_string(i + 1), mruList_[i]);
  ShowMRUList();
}

void frmMain::ShowMRUList() {
  const int count = static_cast<int>(mruList_.size());
  for (int i = 1; i <= kMruCount; ++i) {
    QAction* a = mnuFileMRUItem_[i];
    if (i <= count) {
      a->setText(QString("&%1 ").arg(i) + FromPathBytes(mruList_[static_cast<std::size_t>(i - 1)]));
      a->setVisible(true);
    } else {
      a->setVisible(false);
    }
  }
  action("mnuFileMRUSep")->setVisible(count > 0);
}

// --- Save as, Compress, Merge -------------------------------------------------

void frmMain::mnuSaveAs_Click() {
  FileDialogRequest req = DesDialog("Save Description File As...");
  req.fileName = dialogFileName_;
  req.confirmOverwrite = false;
  const std::string chosen = FileOnDisk(Prompts().saveFile(req));
  if (chosen.empty()) return;
  dialogFileName_ = chosen;
  if (chosen == strDesFileName) {
    MsgBox("Filename same as original.\r\nOperation aborted.", MsgButtons::Ok, MsgIcon::None,
           "File Save As");
    return;
  }
  // Asked of the name once what a killed writer left there is settled.
  bool exists = false;
  if (std::string why = SettledExists(chosen, exists); !why.empty()) {
    MsgBox(why, MsgButtons::Ok, MsgIcon::Exclamation, kNewDesTitle);
    return;
  }
  if (exists && MsgBox(kOverwrite, MsgButtons::YesNo, MsgIcon::None, kNewDesTitle) != MsgResult::Yes)
    return;
  if (!ReleaseDescriptionWindow()) return;
  if (std::string why = CopyProjectFile(strDesFileName, chosen); !why.empty()) {
    ShowFailure("Error copying description file.", why,
                "Error Number: " + std::to_string(ErrorNumberOf(why)));
    return;
  }
  strDesFileName = chosen;
  ShowProjectCaption();
  SetSideFileNames(SideFileEvent::SavedAs);
  NotifyProjectChanged();
  SaveSetting(kTitle, "Settings", "LastDesDirectory", FolderOf(chosen));
  SaveSetting(kTitle, "Settings", "LastDesFullname", chosen);
}

void frmMain::mnuCompressFile_Click() {
  // A project named by File > New whose project data were never entered
  // has no file yet: nothing is compressed, and the message says so.
  if (!disk::Exists(strDesFileName)) {
    MsgBox("File " + strDesFileName + " not found.\r\nNothing was compressed.", MsgButtons::Ok,
           MsgIcon::Exclamation, kTitle);
    return;
  }
  std::string ErrMsg;
  CompressDesFile(strDesFileName, ErrMsg);
  NotifyProjectChanged();
  if (ErrMsg.empty()) {
    MsgBox("File Compressed!", MsgButtons::Ok, MsgIcon::None, kTitle);
    return;
  }
  MsgBox(ErrMsg + "\r\n", MsgButtons::Ok, MsgIcon::Critical,
         "Error " + std::to_string(ErrorNumberOf(ErrMsg)));
}

void frmMain::mnuToolsMergedes_Click() {
  if (MsgBox("Warning - If an ssn is duplicated, the original will be kept.\r\nContinue?",
             MsgButtons::YesNo, MsgIcon::None, "Merge Files") != MsgResult::Yes)
    return;
  FileDialogRequest req = DesDialog("Select Second File");
  req.fileName = dialogFileName_;
  const std::string chosen = Prompts().openFile(req);
  if (chosen.empty()) return;
  dialogFileName_ = chosen;
  MergeDesFile(chosen, AskUser());
  if (LoadSSNBox) LoadSSNBox();
  NotifyProjectChanged();
}

void UseTextViewerForReadOnlyTexts() {
  SetReadOnlyTextViewer([](const ReadOnlyText& view, QWidget*) {
    if (view.wait) {
      ShowTextInViewer(view.fileName, view.text, view.caption);
      return;
    }
    frmEdit* w = ReadOnlyViewer(view.fileName, view.text, view.caption);
    if (!w) return;
    switch (view.place) {
      case ReadOnlyPlace::Usual: w->show(); break;
      case ReadOnlyPlace::Maximized: w->showMaximized(); break;
      case ReadOnlyPlace::TallCentred: {
        w->showNormal();
        const QRect screen = w->screen()->availableGeometry();
        w->setGeometry(screen.center().x() - TwipsToPixels(11220) / 2, screen.top(),
                       TwipsToPixels(11220), screen.height());
        KeepOnScreen(w);  // its title bar too
        break;
      }
    }
    w->raise();
  });
}
