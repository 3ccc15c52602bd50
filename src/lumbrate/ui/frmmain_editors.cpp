// Edit > Lvl File, VertObs > Line-by-line, Inst.dat, Rods.dat and RI Load
// Script; EditLvlFile, EditFileLineByLine and EditRILoadFile; and the text
// viewer's call-backs: Edit Line and Insert open the record editor of the
// file shown, Save keeps the equipment tables and the field file's check
// listing in step, Delete renumbers the field-file records.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <algorithm>
#include <exception>
#include <stdexcept>
#include <sys/stat.h>

#include "filetools/textviewer.h"
#include "filetools/ui/frmEdit.h"
#include "leveling/editors/riloadrecord.h"
#include "leveling/editors/tvleditorlayout.h"
#include "leveling/editors/ui/dlgRIRecType.h"
#include "leveling/editors/ui/frmRIEdit.h"
#include "leveling/editors/ui/frmTVLEditor.h"
#include "leveling/editors/ui/frmlvlEditor.h"
#include "leveling/editors/viewerservices.h"
#include "leveling/translate/equipment.h"
#include "leveling/translate/leveldefaults.h"
#include "platform/cp1252.h"
#include "platform/disk.h"
#include "platform/fileops.h"
#include "leveling/common/programwide.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "platform/writelock.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/projectkind.h"
#include "store/projectopen.h"
#include "store/startup.h"
#include "store/texthelpers.h"

namespace {

const char* const kTitle = "Lumbrate";
// The viewer's width for a field file: 99 characters and a margin; for an
// observation file 80 and for Rods.dat 100, each with five more.
constexpr int kLvlViewerTwips = 12480;
constexpr int kObsViewerTwips = (80 + 5) * 120;
constexpr int kRodsViewerTwips = (100 + 5) * 120;

const char* const kTextProblem = "Text problem in this line";

// The path of a field file's check listing: the path without its last four
// characters, then "_lvl.err", as the listing stands on disk ("LINE1_LVL.ERR"
// is the listing of "LINE1.LVL").
std::string LvlListingPath(const std::string& lvlFile) {
  return disk::Find(lvlFile.substr(0, lvlFile.size() - std::min<std::size_t>(4, lvlFile.size())) + "_lvl.err");
}

// The viewer's selection as whole lines, or a message and false.
bool SelectionIsWholeLines(frmEdit& viewer) {
  if (IsWholeLines(viewer.Text(), viewer.SelStart(), viewer.SelLength())) return true;
  MsgBox(kTextProblem, MsgButtons::Ok, MsgIcon::None, strProgramTitle);
  return false;
}

// The record number the field-file editor shows for the viewer's selection:
// the one in columns 93-97 of the record (its line ends taken out first: a
// record of 91 or 92 characters would otherwise read its own CR LF there),
// else the caret's line.
long FieldRecordNumber(const frmEdit& viewer) {
  const long number = LvlRecordNumberOf(WithoutLineBreaks(viewer.SelText()));
  return number < 0 ? viewer.GetCurrentLine() : number;
}

// The support file `name` as it is spelled in the support folder, or the
// folder and the name as given when it is not there.
std::string SupportFilePath(const std::string& name) {
  const std::filesystem::path found = SupportFile(name);
  return found.empty() ? strSupportPath + name : found.string();
}

}  // namespace

std::string frmMain::ChooseLvlFileInTvlDirectory() {
  FileDialogRequest req;
  req.title = "Open lvl File";
  req.folder = GetSetting(kTitle, "Settings", "TvlDirectory", "");
  req.filter = "lvl (*.lvl)|*.lvl|bok (*.bok)|*.bok";
  req.defaultExt = "lvl";
  const std::string chosen = Prompts().openFile(req);
  if (chosen.empty()) return {};
  // Kept as the file stands on disk: the viewer's caption, the listing's
  // name and every later step mean that one file.
  const std::string lvlFile = disk::Find(chosen);
  // The other field-file dialogs start in this folder.
  SaveSetting(kTitle, "Settings", "LastDirectory", FolderOf(lvlFile));
  SyncSettings(kTitle);
  return lvlFile;
}

void frmMain::mnuEditLvl_Click() {
  try {
    const std::string lvlFile = ChooseLvlFileInTvlDirectory();
    if (lvlFile.empty()) return;
    EditLvlFile(lvlFile);
  } catch (const std::exception& e) {
    MsgBox(e.what(), MsgButtons::Ok, MsgIcon::None, "Edit .lvl File");
  }
}

void frmMain::EditLvlFile(const std::string& lvlFile) {
  try {
    std::string bytes;
    if (IsExistingFile(lvlFile)) {
      // A text changed in the shown viewer is saved or given up before another
      // takes its place; Cancel keeps it, and nothing is loaded.
      if (!ReleaseEditWindowText()) return;
      if (std::string why = ReadWholeFile(lvlFile, bytes); !why.empty())
        throw std::runtime_error(why);
      frmEdit* viewer = EditWindow();
      viewer->Fill(bytes, "Linebyline", lvlFile, "");
      FitViewerWidth(*viewer, kLvlViewerTwips, screenWidthTwips());
      viewer->show();
      viewer->raise();
      // Said at the open, as the other editors say it, not first at its Save.
      if (ProjectIsReadOnly(lvlFile))
        MsgBox(lvlFile + "\r\nis read-only: changes to it cannot be saved.", MsgButtons::Ok,
               MsgIcon::Information, kTitle);
    }
    // The listing of the file's last check goes into the record editor; a
    // file without one leaves the box empty, so no other file's listing is
    // renumbered with its records or written beside it.
    const std::string listing = LvlListingPath(lvlFile);
    frmlvlEditor* editor = LvlEditorWindow(this);
    editor->SetViewErrorText({});
    lvlListingOwner_.clear();
    lvlListingLoaded_.Forget();
    if (IsExistingFile(listing)) {
      if (std::string why = ReadWholeFile(listing, bytes); !why.empty())
        throw std::runtime_error(why);
      editor->SetViewErrorText(bytes);
      lvlListingOwner_ = lvlFile;
      lvlListingLoaded_.Load(listing, bytes);
    }
  } catch (const std::exception& e) {
    MsgBox(e.what(), MsgButtons::Ok, MsgIcon::None, kTitle);
  }
}

void frmMain::EditFileLineByLine(const std::string& path) {
  if (!IsExistingFile(path)) return;
  // A text changed in the shown viewer is saved or given up before another
  // takes its place; Cancel keeps it, and nothing is loaded.
  if (!ReleaseEditWindowText()) return;
  std::vector<std::string> lines;
  std::string error;
  ReadLines(path, lines, error);
  // The menu command shows it under its own title.
  if (!error.empty()) throw std::runtime_error(error);
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += lines[i];
  }
  frmEdit* viewer = EditWindow();
  viewer->Fill(text, "Linebyline", path, "");
  // Rods.dat lines run to column 107.
  const int width = path.find("rods.dat") != std::string::npos ? kRodsViewerTwips : kObsViewerTwips;
  FitViewerWidth(*viewer, width, screenWidthTwips());
  viewer->show();
  viewer->raise();
  // A file that cannot be written (its write bits off, for every user) is
  // said to be so at the open, not first at its Save.
  if (ProjectIsReadOnly(path))
    MsgBox(path + "\r\nis read-only: changes to it cannot be saved.", MsgButtons::Ok, MsgIcon::Information,
           kTitle);
}

void frmMain::mnuEditLbyL_Click() {
  try {
    EditFileLineByLine(strVertObsFileName);
  } catch (const std::exception& e) {
    MsgBox(e.what(), MsgButtons::Ok, MsgIcon::None, "Edit .hgz File");
  }
}

void frmMain::SetupEditor(const std::string& strFileType) {
  try {
    frmEdit* viewer = EditWindow();
    const RecordEditorKind kind = EditLineEditor(strFileType, viewer->EditFileName);
    if (kind == RecordEditorKind::None) return;
    if (viewer->SelLength() < 1) return;
    // The rebuilt record replaces the selection whole: a part of a line
    // would leave the rest of that line beside it.
    if (!SelectionIsWholeLines(*viewer)) return;
    const std::string record = WithoutLineBreaks(viewer->SelText());
    std::string rebuilt;
    switch (kind) {
      case RecordEditorKind::Observation: {
        frmTVLEditor* editor = TvlEditorWindow(this);
        if (!editor->SetUpForm(record, viewer->GetCurrentLine(), viewer->EditFileName)) return;
        rebuilt = editor->ShowModal();
        break;
      }
      case RecordEditorKind::FieldFile: {
        frmlvlEditor* editor = LvlEditorWindow(this);
        editor->SetUpForm(record, FieldRecordNumber(*viewer));
        rebuilt = editor->ShowModal();
        break;
      }
      case RecordEditorKind::RILoad: {
        frmRIEdit* editor = RIEditWindow(this);
        if (!editor->SetUpForm(record)) return;
        rebuilt = editor->ShowModal();
        break;
      }
      case RecordEditorKind::None:
        return;
    }
    if (rebuilt.empty()) return;
    viewer->SetSelText(rebuilt + "\r\n");
    viewer->ChangesNotSaved = true;
  } catch (const std::exception& e) {
    MsgBox(e.what(), MsgButtons::Ok, MsgIcon::None, "Setup File Type");
  }
}

void frmMain::InsertLine() {
  try {
    InsertRecord();
  } catch (const std::exception& e) {
    MsgBox(e.what(), MsgButtons::Ok, MsgIcon::None, "Insert");
  }
}

void frmMain::InsertRecord() {
  frmEdit* viewer = EditWindow();
  const std::string& file = viewer->EditFileName;
  const bool selected = viewer->SelLength() > 0;
  // The new record goes in front of the selected lines: never into a line.
  if (selected && !SelectionIsWholeLines(*viewer)) return;
  const RecordEditorKind kind = InsertLineEditor(file);

  std::string record;
  // Several records given (lines deleted together, or lines copied): each
  // is put back as it stands, one a line, or the whole is refused.
  std::string several;
  bool fromClipboard = false;
  if (MsgBox("Insert from the clipboard?", MsgButtons::YesNo, MsgIcon::None, "Insert") ==
      MsgResult::Yes) {
    fromClipboard = true;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const std::string clip = ToCp1252(clipboard->text());
    // The lines Delete Line took, as they stood, while the clipboard still
    // holds what it put there.
    std::string lines = clip;
    bool deleted = false;
    if (const QMimeData* data = clipboard->mimeData();
        data && data->hasFormat(QString::fromLatin1(kDeletedLinesFormat))) {
      const QByteArray held = data->data(QString::fromLatin1(kDeletedLinesFormat));
      std::string heldLines(held.constData(), static_cast<std::size_t>(held.size()));
      if (DeletedLineClipText(heldLines) == clip) {
        lines = std::move(heldLines);
        deleted = true;
      }
    }
    std::vector<std::string> records = ClipboardRecords(lines);
    for (std::string& r : records) r = WithoutLineBreaks(r);
    const auto refuse = [] { MsgBox("Invalid clipboard data", MsgButtons::Ok, MsgIcon::None, "Edit"); };
    // No text line holds a control character other than a TAB.
    if (HasControlCharacters(lines)) return refuse();
    if (records.size() > 1) {
      for (std::size_t i = 0; i < records.size(); ++i) {
        const std::string& r = records[i];
        // An empty line is put back only where it was deleted.
        if (r.empty() ? !deleted : kind == RecordEditorKind::FieldFile && !IsFieldRecordStart(r))
          return refuse();
        several += i > 0 ? "\r\n" + r : r;
      }
      if (several.empty()) return refuse();
    } else {
      record = records.empty() ? std::string() : records.front();
      // An empty clipboard is no record (an RI script then offers its record
      // types).
      if (record.empty() && kind != RecordEditorKind::RILoad && kind != RecordEditorKind::None)
        return refuse();
    }
  } else {
    std::string typed;
    switch (kind) {
      case RecordEditorKind::Observation:
        record = EquipmentTemplate(file);
        if (record.empty()) {
          Prompts().input("Enter Record Type:", "Insert Record", "", typed);
          record = ObservationTemplate(WithoutLineBreaks(typed));
        }
        break;
      case RecordEditorKind::FieldFile:
        Prompts().input("Enter Record Type:", "Insert Record", "", typed);
        record = FieldFileTemplate(typed, LvlDefaults());
        break;
      case RecordEditorKind::RILoad:
      case RecordEditorKind::None:
        break;
    }
  }

  std::string result = several;
  switch (several.empty() ? kind : RecordEditorKind::None) {
    case RecordEditorKind::Observation: {
      frmTVLEditor* editor = TvlEditorWindow(this);
      if (!editor->SetUpForm(record, 0, file)) return;
      editor->NewRecord();
      result = editor->ShowModal();
      break;
    }
    case RecordEditorKind::FieldFile: {
      if (!IsFieldRecordStart(record)) {
        MsgBox("Invalid clipboard data", MsgButtons::Ok, MsgIcon::None, "Edit");
        return;
      }
      // "I " or "C ", typed or from the clipboard, is the filled record.
      const std::string filled = FilledFieldRecord(record, LvlDefaults());
      frmlvlEditor* editor = LvlEditorWindow(this);
      editor->SetUpForm(filled, FieldRecordNumber(*viewer));
      // A record from the clipboard is a record put back: the items left as
      // they were keep its columns, and its end gains no blanks. A template
      // is written whole.
      if (!fromClipboard || filled != record) editor->NewRecord();
      result = editor->ShowModal();
      break;
    }
    case RecordEditorKind::RILoad: {
      if (record.empty()) {
        record = NewRILoadRecord(RIRecTypeDialog(this)->ShowModal());
        if (record.empty()) return;
      }
      frmRIEdit* editor = RIEditWindow(this);
      if (!editor->SetUpForm(record)) return;
      result = editor->ShowModal();
      break;
    }
    case RecordEditorKind::None:
      // No editor: the clipboard's line as it is (or its lines).
      if (several.empty()) result = record;
      break;
  }
  if (result.empty()) return;
  result += "\r\n";

  const bool fieldFile = kind == RecordEditorKind::FieldFile;
  if (selected) {
    const long long start = viewer->SelStart();
    viewer->SetSelText(result + viewer->SelText());
    if (fieldFile) RenumLines();
    viewer->SetSelection(start, 0);
  } else {
    // After the last line; a last line without its line end gets one first.
    const std::string& text = viewer->Text();
    if (!text.empty() && text.back() != '\n') result.insert(0, viewer->txtEdit->crlf ? "\r\n" : "\n");
    const long long end = viewer->TextLength();
    viewer->SetSelection(end, 0);
    viewer->SetSelText(result);
    if (fieldFile) RenumLines();
    viewer->SetSelection(end, 0);
  }
  viewer->ChangesNotSaved = true;
}

void frmMain::RenumLines() {
  try {
    frmEdit* viewer = EditWindow();
    frmlvlEditor* editor = LvlEditorWindow(this);
    std::string text = viewer->Text();
    std::string listing = editor->ViewErrorText();
    const std::string oldText = text;
    if (!RenumberLvlLines(text, listing)) return;
    if (text != oldText) {
      const long long caret = viewer->SelStart();
      viewer->SetText(text);
      viewer->SetSelection(std::min(caret, viewer->TextLength()), 0);
    }
    editor->SetViewErrorText(listing);
  } catch (const std::exception& e) {
    MsgBox(e.what(), MsgButtons::Ok, MsgIcon::Critical, "Renumber Lines");
  }
}

void frmMain::LinesChanging() {
  frmEdit* viewer = EditWindow();
  lvlUndoHeld_ = EditFileType(viewer->EditFileName) == "lvl";
  if (!lvlUndoHeld_) return;
  lvlUndoText_ = viewer->Text();
  lvlUndoListing_ = LvlEditorWindow(this)->ViewErrorText();
}

void frmMain::TextUndone() {
  // Only an Undo that gave back the text as it was before the line change:
  // the listing then matches it again.
  if (!lvlUndoHeld_ || EditWindow()->Text() != lvlUndoText_) return;
  LvlEditorWindow(this)->SetViewErrorText(lvlUndoListing_);
  lvlUndoHeld_ = false;
}

void frmMain::UpdateFiles() {
  const std::string file = EditWindow()->EditFileName;
  std::string line, why;
  if (IsSupportFolderFile(file, "rods.dat"))
    LookupRod(kNoCodeRecorded, "0", 0, line, why);
  else if (IsSupportFolderFile(file, "inst.dat"))
    LookupInstrument(kNoCodeRecorded, "0", line, why);
  if (!why.empty()) {
    MsgBox(why, MsgButtons::Ok, MsgIcon::None, "Update Files");
    return;
  }
  // The listing box belongs to the field file EditLvlFile showed last.
  if (EditFileType(file) != "lvl" || file != lvlListingOwner_) return;
  const std::string listing = LvlListingPath(file);
  if (!IsExistingFile(listing)) return;
  // A listing rewritten since the box loaded it (Check > Lvl File, the
  // other program) is not written over unasked; No puts it in the box.
  // The write goes only over the listing as it was when that was decided,
  // checked under its lock.
  FileStamp decided;
  bool checkAtWrite = false;
  if (lvlListingLoaded_.Known() && lvlListingLoaded_.Path() == listing) {
    switch (AskBeforeWriteOver(lvlListingLoaded_, AskUser(), "Update Files", &decided)) {
      case WriteOver::Write:
        checkAtWrite = true;
        break;
      case WriteOver::ShowDisk: {
        std::string bytes;
        if (ReadWholeFile(listing, bytes).empty()) {
          LvlEditorWindow(this)->SetViewErrorText(bytes);
          lvlListingLoaded_.Load(listing, bytes);
        }
        return;
      }
      case WriteOver::Stop:
        return;
    }
  }
  std::string text = LvlEditorWindow(this)->ViewErrorText();
  if (text.empty() || !text.ends_with("\r\n")) text += "\r\n";
  std::string failure;
  FileWriteLock lock;
  if (checkAtWrite) failure = TakeIfStillAsDecided(lock, listing, decided);
  if (!failure.empty() && failure == ChangedSinceReadText(FileOnDisk(listing))) {
    // The field file is saved by now: only the listing was left alone.
    MsgBox(listing + " changed on disk since the listing box read it.\r\n" + file +
               " was saved; the listing box was not written over the listing.",
           MsgButtons::Ok, MsgIcon::None, "Update Files");
    return;
  }
  if (failure.empty())
    failure = IsReadOnlyFile(listing) ? "Permission denied: " + listing
                                      : ReplaceFileSafely(listing, text, OldVersion::Delete);
  lock.release();
  if (!failure.empty())
    MsgBox("Unable to update " + listing + "\r\n" + failure, MsgButtons::Ok, MsgIcon::None,
           "Update Files");
  else
    lvlListingLoaded_.Wrote(listing, &text);
}

void frmMain::FileRewritten(const std::string& path) {
  std::string line, why;
  if (IsSupportFolderFile(path, "rods.dat"))
    LookupRod(kNoCodeRecorded, "0", 0, line, why);
  else if (IsSupportFolderFile(path, "inst.dat"))
    LookupInstrument(kNoCodeRecorded, "0", line, why);
  // A table that cannot be read is reported by the next look-up in it.
  if (lvlListingOwner_.empty()) return;
  // The listing itself rewritten, or the field file it belongs to (its
  // viewer then shows the file as it is now): the box holds the listing as
  // it is on disk, so no listing of the old text is written beside the new.
  const std::string listingPath = LvlListingPath(lvlListingOwner_);
  if (path != listingPath && path != lvlListingOwner_) return;
  std::string listing;
  if (IsExistingFile(listingPath) && ReadWholeFile(listingPath, listing).empty())
    LvlEditorWindow(this)->SetViewErrorText(listing);
  else
    LvlEditorWindow(this)->SetViewErrorText({});
  lvlListingLoaded_.Load(listingPath, listing);
}

void frmMain::EditRILoadFile() {
  if (!IsExistingFile(strRILoadFileName)) {
    MsgBox("File not found!", MsgButtons::Ok, MsgIcon::None, kTitle);
    return;
  }
  // A text changed in the shown viewer is saved or given up before another
  // takes its place; Cancel keeps it, and nothing is loaded.
  if (!ReleaseEditWindowText()) return;
  std::string bytes;
  // The menu command shows it under its own title.
  if (std::string why = ReadWholeFile(strRILoadFileName, bytes); !why.empty())
    throw std::runtime_error(why);
  frmEdit* viewer = EditWindow();
  viewer->Fill(bytes, "Linebyline", strRILoadFileName, "");
  viewer->show();
  viewer->raise();
}

void frmMain::mnuEditRILoad_Click() {
  try {
    EditRILoadFile();
  } catch (const std::exception& e) {
    MsgBox(e.what(), MsgButtons::Ok, MsgIcon::None, "Edit RILoad File");
  }
}

void frmMain::mnuEditInstDat_Click() {
  try {
    EditFileLineByLine(SupportFilePath("inst.dat"));
  } catch (const std::exception& e) {
    MsgBox(e.what(), MsgButtons::Ok, MsgIcon::None, "Edit Inst.dat File");
  }
}

void frmMain::mnuEditRods_Click() {
  try {
    const std::string rods = SupportFilePath("rods.dat");
    EditFileLineByLine(rods);
    frmEdit* viewer = EditWindow();
    if (viewer->EditFileName != rods) return;
    viewer->SetCaption(rods);
    // Rods.dat lines run to column 107, however the file's name is spelled.
    FitViewerWidth(*viewer, kRodsViewerTwips, screenWidthTwips());
  } catch (const std::exception& e) {
    MsgBox(e.what(), MsgButtons::Ok, MsgIcon::None, "Edit Rods.dat File");
  }
}
