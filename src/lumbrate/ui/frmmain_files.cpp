// The recent pairs, File New and File Open of an observation file, and the
// description file paired with it.
#include <array>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "dfilecheck/lineconvert.h"
#include "filetools/ui/frmEdit.h"
#include "leveling/build/datasetid.h"
#include "leveling/build/abstractlisting.h"
#include "leveling/build/abstractnetwork.h"
#include "leveling/build/obsreader.h"
#include "leveling/build/ui/frmAbstract.h"
#include "leveling/build/ui/frmLineInfo.h"
#include "leveling/common/jobstate.h"
#include "leveling/common/marksource.h"
#include "leveling/common/marktable.h"
#include "leveling/common/marktablerange.h"
#include "leveling/common/obsfile.h"
#include "leveling/common/programwide.h"
#include "leveling/translate/equipment.h"
#include "leveling/translate/leveldefaults.h"
#include "lumbrate/ui/descriptionchoice.h"
#include "lumbrate/ui/frmTarvel6.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/cp1252.h"
#include "platform/disk.h"
#include "platform/recovery.h"
#include "platform/fileops.h"
#include "platform/writedoor.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/projectheader.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "store/newproject.h"
#include "store/pathhelpers.h"
#include "store/projectfile.h"
#include "store/projectkind.h"
#include "store/projectopen.h"
#include "store/ui/projectchanged.h"

namespace fs = std::filesystem;

namespace {

const char* const kTitle = "Lumbrate";

std::string LowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The reason of a failed replacement without the recycle-bin line the
// replacement adds (the caller names that step itself).
std::string WithoutBinLine(std::string why) {
  const std::string line = std::string("\r\n") + kRecycleBinFailure;
  if (why.size() >= line.size() && why.compare(why.size() - line.size(), line.size(), line) == 0)
    why.erase(why.size() - line.size());
  return why;
}

// What File New changes before it writes anything: the job's state (the
// mark table cleared, then filled from the description file chosen, what
// was read of the observation file, the project title). A New that cannot
// write its file puts them back, so the marks of the file open before are
// shown as they were.
struct MarkTableCopy {
  SsnArray<std::string> desig = strMarkDesig, pid = strMarkPid, pos = strMarkPos;
  SsnArray<double> lat = dblMarkLat, lon = dblMarkLon;
  SsnArray<std::string> country = strMarkCountry, state = strMarkState, county = strMarkCounty,
                        elev = strMarkElev, vDatum = strMarkVDatum;
  SsnArray<double> yearSet = dtmMarkYearSet;
  SsnArray<std::string> stability = strMarkStability;
  SsnArray<int16_t> vOrder = intMarkVOrder;
  SsnArray<bool> hasPubElev = blnMarkHasPubElev, notFound = blnMarkNotFound, inDsc = blnMarkInDsc;
  SsnArray<std::string> hDatum = strMarkHDatum;
  SsnArray<bool> inObs = blnMarkInObs;
  std::string unifiedDesc = strUnifiedDescFileName, latHemi = strLatHemi, lonHemi = strLonHemi;
  int16_t maxDescSeq = intMaxDescSeq, lowSsn = intLowSSN, highSsn = intHighSSN;
  std::string projTitle = strProjTitle, projVOrder = strProjVOrder, projVClass = strProjVClass,
              projStart = strProjStartDate, projEnd = strProjEndDate, shiftLat = strShiftLat,
              shiftLon = strShiftLon;
  MarkSourceRead source = markSourceRead;
  RunMarks runs = runMarks;
  std::string desFile = strDesFileName;
  std::string jobVDatum = strJobVDatum;
  std::string organ = Organ, accession = strAccession, lineStart = strLineStartDate,
              lineEnd = strLineEndDate;
  int16_t runningCount = intRunningCount;
  bool collApplied = blnCollApplied, includeRodCorr = blnIncludeRodCorr,
       refractionApplied = blnRefractionApplied, halperinRejected = blnHalperinRejected;
  std::array<bool, kPartNumbers> partInObs = blnPartInObs;
  std::array<int32_t, kPartNumbers> partLastSeq = lngPartLastSeq;

  void Restore() const {
    strMarkDesig = desig;
    strMarkPid = pid;
    strMarkPos = pos;
    dblMarkLat = lat;
    dblMarkLon = lon;
    strMarkCountry = country;
    strMarkState = state;
    strMarkCounty = county;
    strMarkElev = elev;
    strMarkVDatum = vDatum;
    dtmMarkYearSet = yearSet;
    strMarkStability = stability;
    intMarkVOrder = vOrder;
    blnMarkHasPubElev = hasPubElev;
    blnMarkNotFound = notFound;
    blnMarkInDsc = inDsc;
    strMarkHDatum = hDatum;
    blnMarkInObs = inObs;
    strUnifiedDescFileName = unifiedDesc;
    strLatHemi = latHemi;
    strLonHemi = lonHemi;
    intMaxDescSeq = maxDescSeq;
    intLowSSN = lowSsn;
    intHighSSN = highSsn;
    strProjTitle = projTitle;
    strProjVOrder = projVOrder;
    strProjVClass = projVClass;
    strProjStartDate = projStart;
    strProjEndDate = projEnd;
    strShiftLat = shiftLat;
    strShiftLon = shiftLon;
    markSourceRead = source;
    runMarks = runs;
    strDesFileName = desFile;
    Organ = organ;
    strJobVDatum = jobVDatum;
    strAccession = accession;
    strLineStartDate = lineStart;
    strLineEndDate = lineEnd;
    intRunningCount = runningCount;
    blnCollApplied = collApplied;
    blnIncludeRodCorr = includeRodCorr;
    blnRefractionApplied = refractionApplied;
    blnHalperinRejected = halperinRejected;
    blnPartInObs = partInObs;
    lngPartLastSeq = partLastSeq;
  }
};

}  // namespace

void frmMain::ForgetJobWork(const std::string& job) {
  // The scratch files a later command reads as the open job's: the
  // runnings the observation-file reader listed (the plot and Aerial View
  // draw them, Create > Adjust takes them; the reader lists the job opened
  // afresh).
  for (const char* name : {kConnectionFileName, kAdjFileName}) disk::Remove(ScratchFolder() / name);
  // The abstract's network listings (View > Neighbors, Segments) and its
  // heights (the refraction recomputation takes them before the mark
  // table's) are known by the job they were made for: kept when that job
  // is opened again (from the recent list, after a restart), forgotten for
  // another job or one made anew (`job` empty).
  std::string madeFor;
  const fs::path jobNote = ScratchFolder() / kNetworkJobFileName;
  if (!disk::Exists(jobNote) || !ReadWholeFile(jobNote.string(), madeFor).empty()) madeFor.clear();
  if (job.empty() || madeFor.empty() || !disk::SameName(madeFor, job)) {
    for (const char* name : {kNeighborsFileName, kSegmentsFileName, kSegments2FileName, kNetworkJobFileName})
      disk::Remove(ScratchFolder() / name);
  }
  if (abstractRun_ && (job.empty() || !disk::SameName(abstractRun_->job, job))) abstractRun_.reset();
}

// --- Recent pairs ---------------------------------------------------------------

void frmMain::LoadMRUPairs() {
  mruPairs_ = LoadRecentPairs(kTitle);
  ShowMRUList();
}

void frmMain::AddToMRUPairs(const std::string& obsPath, const std::string& descPath) {
  mruPairs_.Add(obsPath, descPath);
  SaveRecentPairs(kTitle, mruPairs_);
  ShowMRUList();
}

void frmMain::ShowMRUList() {
  for (int i = 1; i <= kMruCount; ++i) {
    QAction* a = mnuFileMRUItem_[i];
    if (i <= mruPairs_.size()) {
      a->setText(QString("&%1 ").arg(i) + FromPathBytes(mruPairs_.names[i - 1]));
      a->setVisible(true);
    } else {
      a->setVisible(false);
    }
  }
  action("mnuFileMRUSep")->setVisible(mruPairs_.size() > 0);
}

void frmMain::mnuFileMRUItem_Click(int Index) {
  if (Index < 1 || Index > mruPairs_.size()) return;
  const std::string path = mruPairs_.names[Index - 1];
  try {
    OpenVertObsFile(path);
  } catch (const std::exception& e) {
    MsgBox(e.what(), MsgButtons::Ok, MsgIcon::None, "File Open");
  }
}

// --- The mark table ---------------------------------------------------------------

std::string frmMain::LoadDescriptionSource(const std::string& Ext, const std::string& DFile, bool quiet) {
  strMarkDesig.fill({});
  std::string message;
  const bool loaded = LoadMarkSource(Ext, DFile, message);
  const std::string why = MarkSourceFailure(Ext, DFile, loaded, message);
  if (quiet && !why.empty()) message.clear();
  if (Ext == "des") {
    // Whatever the loaders said (the last mark without a position leaves an
    // angle message though every mark was stored), the project form shows
    // the header of this project: left as it was, Edit > Defaults would
    // write another's values, or blanks, over it.
    DataSetForm(this)->SetUpForm("des");
    // Only a project that passed its check is the one the description
    // dialogs propose next time: a refused file is not remembered.
    if (why.empty()) {
      SaveSetting(kTitle, "Settings", "LastDesFullName", DFile);
      SaveSetting(kTitle, "Settings", "LastDesDirectory", FolderOf(DFile));
      SyncSettings(kTitle);
    }
  }
  if (!message.empty()) MsgBox(message, MsgButtons::Ok, MsgIcon::None, kTitle);
  return why;
}

bool frmMain::FollowDescriptionFile() { return FollowMarkSource(); }

std::string frmMain::ReadDescriptionFileAgain() {
  if (!MarkSourceChangedOnDisk()) return {};
  // Read again as File > Open read it: the mark table, the SSN index and
  // the project form then hold what the file holds now.
  const MarkSourceRead was = markSourceRead;
  std::string message;
  const bool read = LoadMarkSource(was.kind, was.path, message, false);
  // A file gone, emptied, cut short or unreadable is no project to take
  // anything from: the command stops, naming it.
  const std::string why = MarkSourceFailure(was.kind, was.path, read, message);
  if (was.kind == "des") DataSetForm(this)->SetUpForm("des");
  if (why.empty() && !message.empty()) MsgBox(message, MsgButtons::Ok, MsgIcon::None, kTitle);
  NotifyProjectChanged();
  return why;
}

bool ChooseDescriptionFile(int pairCount, std::string& Ext, std::string& DFile) {
  std::string chosen = DFile;
  const std::string stored = StoredDescriptionFor(kTitle, strVertObsFileName, pairCount);
  if (!stored.empty()) chosen = stored;
  // The pair's file as it stands on disk, once what a killed writer left in
  // its name is settled (a project an import set aside back at it): the
  // question names it so, and the loader, the project form and the
  // project's writes use that name.
  if (!chosen.empty()) {
    if (std::string why = SettleLeftovers(chosen); !why.empty()) MsgBox(why, MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
    chosen = disk::Find(chosen);
  }
  // The pair's description file is the answer until another is chosen: a
  // cancelled dialog leaves it, so the recent pair keeps it.
  DFile = chosen;
  const MsgResult answer =
      MsgBox("Use this description file:\r\n" + chosen + " ?", MsgButtons::YesNo, MsgIcon::None, kTitle);
  if (!IsExistingFile(chosen) || answer == MsgResult::No) {
    FileDialogRequest req;
    req.title = "Open Description File";
    req.folder = FolderOf(strVertObsFileName);
    req.filter = "(Description Files)|*.ha;*.tvl;*.lst;*.des;*.dsc";
    req.defaultExt = "dsc";
    // The chooser lists the folder as it stands once settled.
    SettleBeforeListing(req.folder);
    chosen = Prompts().openFile(req);
    if (chosen.empty()) return false;  // cancelled: nothing is loaded
    chosen = disk::Find(chosen);
  }
  DFile = chosen;
  Ext = LowerAscii(ExtensionOf(chosen));
  if (Ext.empty()) Ext = "dsc";
  return true;
}

namespace {
disk::Stamp g_obsFileRead;
void ForgetObsFileRead() { g_obsFileRead = {}; }
PV_PROGRAM_STATE(ForgetObsFileRead);
}  // namespace

void NoteObsFileRead() { g_obsFileRead = disk::StampOf(strVertObsFileName); }

bool ObsFileChangedSinceRead() {
  return !strVertObsFileName.empty() && !(disk::StampOf(strVertObsFileName) == g_obsFileRead);
}

void frmMain::GetDescripFname(std::string& Ext, std::string& DFile, bool forTheJob) {
  std::string why;
  try {
    const std::string paired = StoredDescriptionFor(kTitle, strVertObsFileName, mruPairs_.size());
    if (!ChooseDescriptionFile(mruPairs_.size(), Ext, DFile)) return;
    if (!DFile.empty()) LookInFolderOf(disk::Find(DFile));
    why = LoadDescriptionSource(Ext, DFile, !forTheJob);
    // A project refused by its check is not paired with the job either: the
    // pair keeps the file it named before (none when that was the one).
    if (Ext == "des" && !why.empty()) DFile = disk::SameName(paired, DFile) ? std::string() : paired;
    NotifyProjectChanged();
  } catch (const std::exception& e) {
    MsgBox(std::string("\r\n") + e.what(), MsgButtons::Ok, MsgIcon::None, "");
  }
  // A command goes no further on a project it could not read whole.
  if (!forTheJob && !why.empty()) throw MarkSourceLost(why);
}

// --- File New -----------------------------------------------------------------------

void frmMain::mnuFileNewHgz_Click() {
  std::string stepText;
  try {
    if (IniMissing()) {
      MsgBox("Lumbrate.ini file not found", MsgButtons::Ok, MsgIcon::Critical, kTitle);
      return;
    }
    FileDialogRequest req;
    req.title = "Create Tarvel Observation File (VERTOBS)";
    req.folder = GetSetting(kTitle, "Settings", "TvlDirectory", "");
    req.filter = "(*.hgz)|*.hgz";
    req.defaultExt = "hgz";
    req.confirmOverwrite = false;  // asked below, in the product's words
    const std::string path = FileOnDisk(Prompts().saveFile(req));
    if (path.empty()) return;

    const std::string previousPath = strVertObsFileName;
    const QString previousCaption = windowTitle();
    strVertObsFileName = path;
    SetCaptionForFile(path);
    if (IsExistingFile(path)) {
      const MsgResult r =
          MsgBox("TARVEL OBS FILE EXISTS.\nDO YOU WANT TO OVERWRITE IT?", MsgButtons::YesNoDefaultNo,
                 MsgIcon::Question, kTitle);
      if (r != MsgResult::Yes) {
        // Nothing was made: the file open before stays the open one.
        strVertObsFileName = previousPath;
        setWindowTitle(previousCaption);
        return;
      }
    }
    // A file that cannot be replaced (read-only, immutable, a folder, or in a
    // folder that takes no file) is refused before anything of the new job
    // is asked for or written: its description file's header included.
    if (std::string why = NewFileRefusal(path); !why.empty()) {
      strVertObsFileName = previousPath;
      setWindowTitle(previousCaption);
      stepText = "Unable to write to " + path + "!";
      throw std::runtime_error(why);
    }

    const auto before = std::make_unique<const MarkTableCopy>();
    // The new job starts with nothing of the one open before.
    ResetJobState();
    ForgetJobEquipment();
    ForgetJobOrderAndClass();
    SaveSetting(kTitle, "Settings", "TvlDirectory", FolderOf(path));
    SyncSettings(kTitle);
    const std::array<std::string, 11> previousNames = {
        strAbsFileName,      strAdjFileName,     strBmsFileName,    strBokFileName,     strNmoFileName,
        strSttFileName,      strTransmitFileName, strProjRptFileName, strRILoadFileName, strRunListFileName,
        strKmlFileName};
    SetObsFileNames(path, ObsFileEvent::Created);

    // The description file followed and the project named are the new
    // job's, or none when none is chosen.
    ForgetMarkSource();
    ForgetPickedPhotoFolder();
    std::string Ext, DFile;
    GetDescripFname(Ext, DFile, true);

    // The project forms; the record is built from the first one's boxes as
    // the user confirmed them with OK, else as they were filled (what was
    // typed and left with Esc or the close box is not taken).
    QPointer<frmDataSet> dataSet = DataSetForm(this);
    dataSet->SetUpForm(QString::fromStdString(Ext));
    dataSet->Tag.clear();
    ProjectDataBoxes boxes = dataSet->Boxes();
    showModal(*dataSet);
    const bool confirmed = dataSet && dataSet->Tag == QLatin1String("Okay");
    if (confirmed) boxes = dataSet->Boxes();
    {
      const KeepMarkTableRange keep;
      showModal(*HorzDataSetForm(this));
    }
    // Left without OK (Esc unloads it), the form holds what the record is
    // built from, as later commands read it.
    if (!confirmed) DataSetForm(this)->SetBoxes(boxes);

    const QDate date = today();
    DataSetIdentification id;
    id.jobCode = boxes.JobCode;
    id.agencySymbol = boxes.Agency;
    id.agencyName = boxes.AgcyName;
    id.datum = boxes.VDatum;
    id.dateCreated = date.toString("yyyyMMdd").toStdString();

    lngSeqNo = 10;
    const std::string record = BuildDataSetIdentificationRecord(id, lngSeqNo) + "\r\n";
    // An existing file goes to the recycle bin as the new one takes its
    // place: nothing of it is kept (the question above was the user's word).
    const std::string why = WriteWholeOutput(fs::path(path), record, OldVersion::ToRecycleBin);
    if (!why.empty()) {
      // The file was not made: the title, the recent files and the names
      // keep the file open before.
      strVertObsFileName = previousPath;
      setWindowTitle(previousCaption);
      std::string* names[] = {&strAbsFileName,      &strAdjFileName,     &strBmsFileName,
                              &strBokFileName,      &strNmoFileName,     &strSttFileName,
                              &strTransmitFileName, &strProjRptFileName, &strRILoadFileName,
                              &strRunListFileName,  &strKmlFileName};
      for (std::size_t i = 0; i < previousNames.size(); ++i) *names[i] = previousNames[i];
      before->Restore();
      if (why.find(kRecycleBinFailure) != std::string::npos) {
        stepText = "Unable to save original .hgz file to recycle bin!";
        throw std::runtime_error(WithoutBinLine(why));
      }
      stepText = "Unable to write to " + path + "!";
      throw std::runtime_error(why);
    }
    lngSeqNo += 10;
    // The new file holds nothing more than what was just made of it.
    NoteObsFileRead();
    ForgetJobWork();
    AddToMRUPairs(path, DFile);

    EnableObsFileMenus();
    centralWidget()->update();
    NotifyProjectChanged();
  } catch (const std::exception& e) {
    MsgBox(std::string(e.what()) + "\r\n" + stepText, MsgButtons::Ok, MsgIcon::None, "File New");
  }
}

// --- File Open ------------------------------------------------------------------------

FileDialogRequest frmMain::OpenInTvlDirectory(const std::string& filter,
                                              const std::string& defaultExt) const {
  const std::string folder = GetSetting(kTitle, "Settings", "TvlDirectory", "");
  FileDialogRequest req;
  req.title = "Open .hgz File - " + folder;
  req.folder = folder;
  req.filter = filter;
  req.defaultExt = defaultExt;
  req.mustExist = false;
  return req;
}

void frmMain::mnuFileOpenhgz_Click() {
  try {
    if (IniMissing()) {
      MsgBox("Lumbrate.ini file not found", MsgButtons::Ok, MsgIcon::Critical, kTitle);
      return;
    }
    // A missing file is offered for creation.
    const std::string path =
        Prompts().openFile(OpenInTvlDirectory("hgz|*.hgz|tvl|*.tvl|txt|*.txt", "hgz"));
    if (path.empty()) return;
    OpenVertObsFile(path);
  } catch (const std::exception& e) {
    MsgBox(e.what(), MsgButtons::Ok, MsgIcon::None, "File Open");
  }
}

void frmMain::OpenVertObsFile(const std::string& named) {
  // The name is kept as the file stands on disk ("LINE1.HGZ" for a typed or
  // recent "line1.hgz"): the caption, the recent list, the side files and
  // every command that follows then mean the one file that was read.
  const std::string path = disk::Find(named);
  // What a command cut short left in the folder for a file no longer there
  // is settled or named first (recovery.h).
  LookInFolderOf(path);
  // Nothing of the job open before stays (its collimation comment, its
  // title, its marks, the equipment tables read for it, its scratch
  // listings): a file without them takes none.
  ResetJobState();
  ForgetJobEquipment();
  ForgetJobOrderAndClass();
  ForgetJobWork(path);
  strVertObsFileName = path;
  SetCaptionForFile(path);
  if (!IsExistingFile(path)) {
    // The caption and the open file's name show the missing file; nothing
    // derived from the file open before stays (a command would otherwise
    // write the old file's side files for this one).
    LeaveNoObsFileOpen();
    strVertObsFileName = path;
    SetCaptionForFile(path);
    const MsgResult r = MsgBox("TARVEL FILE NOT FOUND.\nDO YOU WANT TO CREATE IT?",
                               MsgButtons::YesNoDefaultNo, MsgIcon::Question, kTitle);
    if (r == MsgResult::Yes) mnuFileNewHgz_Click();
    return;
  }
  // A file on read-only media is opened for viewing: nothing of it changes,
  // so nothing is kept in the recycle bin and nothing is converted (a change
  // is refused by the write that fails, naming the file).
  const bool readOnly = ProjectIsReadOnly(path);
  // What a command killed part way left beside the file is settled under
  // its lock before it is read: a set cut short (the observation file and
  // its abstract) rolled back while the file still holds what the set
  // wrote, an undo file put back, its own scratch files removed. In a
  // folder where nothing can be put back the user is told which file, what
  // was left unfinished and where its other version is.
  if (std::string why = SettleLeftovers(path); !why.empty()) {
    LeaveNoObsFileOpen();
    throw std::runtime_error(why);
  }
  if (!readOnly) {
    // The present version stays in the recycle bin.
    if (std::string why = LeaveCopyInRecycleBin(path); !why.empty()) {
      LeaveNoObsFileOpen();
      throw std::runtime_error(why);
    }
    // A failed conversion leaves the file as it was; the reader takes both
    // kinds of line end.
    std::string unused;
    UnixToDosFile(path, unused, LineEndRule::AnyBareLf);
  }
  SaveSetting(kTitle, "Settings", "TvlDirectory", FolderOf(path));
  SyncSettings(kTitle);
  SetObsFileNames(path, ObsFileEvent::Opened);

  // The reader has said why it stopped. A record it stopped at is mended
  // in the record editor: the file is open with what was read before it.
  // Any other failure enables nothing.
  int Error = 0;
  if (!ReadTvlObs(Error) && Error != 0) {
    // The reader has said why.
    LeaveNoObsFileOpen();
    return;
  }

  DataSetForm(this)->txtProjTitle->setPlainText(ShownText(strProjTitle));
  // The description file followed and the project named are this job's, or
  // none when none is chosen: never the job's open before.
  ForgetMarkSource();
  ForgetPickedPhotoFolder();
  std::string Ext, DFile;
  GetDescripFname(Ext, DFile, true);
  AddToMRUPairs(path, DFile);
  // The sixth-generation conversion window, when it is visible, takes the
  // open file's paths (as they are: names on disk are case-sensitive) into
  // the boxes the user left empty; paths typed or browsed stay.
  if (frmTarvel6* t = LoadedTarvel6Window(); t && t->isVisible()) t->FillEmptyPaths(path);
  EnableObsFileMenus();
  centralWidget()->update();
  NotifyProjectChanged();
  if (readOnly)
    MsgBox(path + "\r\nis read-only: it is open for viewing, and changes to it cannot be saved.",
           MsgButtons::Ok, MsgIcon::Information, kTitle);
}

void frmMain::LeaveNoObsFileOpen() {
  // A file the open rejected is not the open one, and the one open before
  // was let go when the open began (its mark table is cleared): nothing
  // names either of them, as at start-up. The commands that need an open
  // file are off again (those of an open reset file stay on), and the
  // windows bound to the file follow.
  strVertObsFileName.clear();
  ClearObsFileNames();
  setWindowTitle(kTitle);
  SetObsFileMenusEnabled(false);
  if (!strRstFileName.empty()) {
    SetItemEnabled("mnuEdit", true);
    SetItemEnabled("mnuView", true);
  }
  NotifyProjectChanged();
}

bool frmMain::ReadTvlObs(int& Error) {
  const TvlObsReadResult read = ::ReadTvlObs(Error);
  NoteObsFileRead();
  if (!read.message.empty()) MsgBox(read.message, MsgButtons::Ok, MsgIcon::None, read.messageTitle);
  // The level-line form and the abstract dialog take what the file says of
  // its parts (touching them loads them, hidden).
  if (read.txtPart || read.txtAccession) LineInfoForm(this)->ApplyObsRead(read);
  if (!read.partNumbers.empty()) AbstractForm(this)->ApplyObsRead(read);
  return read.stoppedAtRecord;
}
