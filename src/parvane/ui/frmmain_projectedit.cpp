// Whole-project edits of the Edit and Tools menus: load status, deletion,
// historical texts, formatting, quadrangle names, approximate locations,
// conversion to recoveries, renumbering, search and replace of data items
// and texts, the word search and the spell check of every text. The walks
// are projectedit's; the handlers ask, call and tell.
#include <QAction>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <cmath>

#include "description/descboxes.h"
#include "description/ui/frmDescription.h"
#include "desctext/abbreviations.h"
#include "desctext/approxlocation.h"
#include "desctext/descsearch.h"
#include "desctext/ui/frmDescEdit.h"
#include "desctext/ui/frmDescText.h"
#include "desctext/ui/frmSpellIt.h"
#include "desctext/ui/picklists.h"
#include "filetools/ui/frmEdit.h"
#include "projectedit/ui/renumberlist.h"
#include "parvane/ui/frmmain.h"
#include "store/ui/projectchanged.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectedit/projectwalk.h"
#include "projectedit/replacedata.h"
#include "projectedit/ui/dlgRepData.h"
#include "store/anglehelpers.h"
#include "store/headerrecord.h"
#include "store/maintenance.h"
#include "store/namedlines.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"
#include "store/ui/fieldbinding.h"

namespace {

const char* const kEditTitle = "Parvane";

struct EditBusy {
  EditBusy() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~EditBusy() { QGuiApplication::restoreOverrideCursor(); }
};

bool Confirmed(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title) {
  return MsgBox(text, buttons, icon, title) == MsgResult::Yes;
}

std::string Count(long n) { return std::to_string(n); }

// The first four characters of a mark-list line as an SSN (-1 when not 0-9999).
int LineSsn(const std::string& line) {
  const double v = std::round(Val(std::string_view(line).substr(0, std::min<std::size_t>(4, line.size()))));
  return v < 0 || v > kMaxSsn ? -1 : static_cast<int>(v);
}

}  // namespace

void frmMain::WireProjectEditCommands() {
  const std::pair<const char*, void (frmMain::*)()> commands[] = {
      {"mnuChgLoad", &frmMain::mnuChgLoad_Click},
      {"mnuDelete", &frmMain::mnuDelete_Click},
      {"mnuDelAllHistTxt", &frmMain::mnuDelAllHistTxt_Click},
      {"mnuFormatAll", &frmMain::mnuFormatAll_Click},
      {"mnuQuadMaps", &frmMain::mnuQuadMaps_Click},
      {"mnuInsertLoc", &frmMain::mnuInsertLoc_Click},
      {"mnuConvToRecvr", &frmMain::mnuConvToRecvr_Click},
      {"mnuRenSer", &frmMain::mnuRenSer_Click},
      {"mnuRenInd", &frmMain::mnuRenInd_Click},
      {"mnuRepData", &frmMain::mnuRepData_Click},
      {"mnuRepText", &frmMain::mnuRepText_Click},
      {"mnuSearchAllText", &frmMain::mnuSearchAllText_Click},
      {"mnuSpellCheckAll", &frmMain::mnuSpellCheckAll_Click}};
  for (const auto& [name, handler] : commands) connect(action(name), &QAction::triggered, this, handler);
}

void frmMain::mnuChgLoad_Click() {
  frmListings* pick = ListingsForm();
  if (LoadSSNBox) LoadSSNBox();
  SsnFlags flags{};
  if (std::string why = ReadLoadFlags(strDesFileName, flags); !why.empty()) {
    MsgBox(why, MsgButtons::Ok, MsgIcon::Critical, kEditTitle);
    return;
  }
  QListWidget* list = pick->lstChoices;
  for (int i = 0; i < list->count(); ++i) {
    const int ssn = LineSsn(BoxText(list->item(i)->text()));
    list->item(i)->setSelected(ssn >= 0 && flags[static_cast<std::size_t>(ssn)]);
  }
  ListingsLayout layout{"Select marks to be loaded:", 5280};
  layout.growsWithEntries = true;
  layout.centreDown = true;
  if (!pick->ShowLaidOut(this, layout)) return;
  // Only the marks the user saw are set, and only while their SSN holds
  // the mark shown: the other program may add or renumber marks while the
  // list is up.
  ShownMarks shown;
  for (int i = 0; i < list->count(); ++i) {
    const std::string line = BoxText(list->item(i)->text());
    const int ssn = LineSsn(line);
    if (ssn < 0) continue;
    flags[static_cast<std::size_t>(ssn)] = list->item(i)->isSelected();
    shown[ssn] = MarkListDesignation(line);
  }
  long loaded = 0;
  const WalkOutcome out = WriteLoadFlags(strDesFileName, flags, shown, loaded);
  if (!out.ok()) {
    MsgBox(out.failure, MsgButtons::Ok, MsgIcon::Critical, kEditTitle);
    return;
  }
  if (!out.notWritten.empty()) MsgBox(NotWrittenText(out), MsgButtons::Ok, MsgIcon::Exclamation, kEditTitle);
  MsgBox(Count(loaded) + " descriptions to be loaded.", MsgButtons::Ok, MsgIcon::None, kEditTitle);
}

void frmMain::mnuDelete_Click() {
  frmListings* pick = ListingsForm();
  {
    EditBusy busy;
    // Lines another command left (county PIDs, a GPS project's marks) are
    // no mark list: the project's marks are listed afresh.
    if ((pick->lstChoices->count() == 0 || !pick->HoldsMarkList()) && LoadSSNBox) LoadSSNBox();
  }
  // The list may be the one another command left (Change Load Status
  // selects the marks to be loaded): a selection it made is not offered
  // for deletion. Esc or the close box deletes nothing: only Ok goes on.
  pick->lstChoices->clearSelection();
  const bool ok = pick->ShowLaidOut(this, {"Select Station(s) to Delete:", 4752});
  if (pick->lstChoices->count() == 0 || !ok) return;
  const std::vector<std::string> lines = pick->Selected();
  const WalkOutcome out = BlankMarkRecords(strDesFileName, lines);
  if (!out.ok()) {
    MsgBox("Error deleting description(s)!\r\n" + out.failure, MsgButtons::Ok, MsgIcon::Critical,
           "Error " + std::to_string(ErrorNumberOf(out.failure)));
    return;
  }
  if (!out.notWritten.empty()) MsgBox(NotWrittenText(out), MsgButtons::Ok, MsgIcon::Exclamation, kEditTitle);
  // Only the lines that found a mark's record count.
  MsgBox(Count(out.changed) + " Descriptions deleted!", MsgButtons::Ok, MsgIcon::None, kEditTitle);
  mnuCompressFile_Click();
  EditBusy busy;
  if (LoadSSNBox) LoadSSNBox();
}

void frmMain::mnuDelAllHistTxt_Click() {
  if (!Confirmed("Warning!\r\nThis will delete historical text in all Descriptions!\r\nContinue?",
                 MsgButtons::YesNo, MsgIcon::Exclamation, "Delete Historical Text"))
    return;
  const WalkOutcome out = WalkMarkRecords(strDesFileName, [](DescRecord& rec) {
    DeleteHistoricalText(rec);
    return RecordStep::Go;
  });
  if (!out.ok()) {
    MsgBox(out.failure, MsgButtons::Ok, MsgIcon::None, kEditTitle);
    return;
  }
  MsgBox(Count(out.changed) + " Historical texts deleted!", MsgButtons::Ok, MsgIcon::None, kEditTitle);
}

void frmMain::mnuFormatAll_Click() {
  if (!Confirmed("Warning!\r\nAll descriptions will be formatted!\r\nContinue?", MsgButtons::YesNo,
                 MsgIcon::None, "Format Descriptions"))
    return;
  std::string formatError;
  // A mark whose formatted text would not fit is left as it was and named.
  std::vector<std::string> wouldNotFit;
  WalkOutcome out;
  {
    EditBusy busy;
    out = WalkMarkRecords(strDesFileName, [&](DescRecord& rec) {
      switch (FormatDescriptionRecord(rec, formatError)) {
        case FormatStep::Failed: return RecordStep::Stop;
        case FormatStep::WouldNotFit: wouldNotFit.push_back(rec.SSN.str() + " " + rec.Designation.trimmed()); break;
        case FormatStep::Formatted: break;
      }
      return RecordStep::Go;
    });
  }
  const std::string tableFailure = TakeAbbreviationsFailure();
  if (!out.ok()) {
    MsgBox(out.failure, MsgButtons::Ok, MsgIcon::Critical,
           "Error Number: " + std::to_string(ErrorNumberOf(out.failure)));
  } else if (out.stopped) {
    MsgBox(formatError, MsgButtons::Ok, MsgIcon::Critical, kEditTitle);
  } else {
    MsgBox(FormattingCompleteMessage(wouldNotFit), MsgButtons::Ok, MsgIcon::None, kEditTitle);
  }
  if (out.ok() && !out.notWritten.empty())
    MsgBox(NotWrittenText(out), MsgButtons::Ok, MsgIcon::Exclamation, kEditTitle);
  if (!tableFailure.empty()) MsgBox(tableFailure, MsgButtons::Ok, MsgIcon::Critical, kEditTitle);
}

void frmMain::mnuQuadMaps_Click() {
  constexpr const char* kOpening = "Error opening file!";
  WalkOutcome out;
  long looked = 0;
  {
    EditBusy busy;
    // The quadrangle table is read for every look-up; without it no name
    // can be found, and the walk ends before it changes anything.
    if (ResolveSupportFile(strSupportPath, "usgs_maps.txt").empty()) {
      out.failure = kOpening;
    } else {
      out = WalkMarkRecords(strDesFileName, [&](DescRecord& rec) {
        if (LookUpQuadName(rec, [](const std::string& state, double phi, double lam) {
              std::string name;
              GetQuad(state, phi, lam, name);
              return name;
            }))
          ++looked;
        return RecordStep::Go;
      });
    }
  }
  if (!out.ok()) {
    // A project that could not be written is named after the words, with why.
    MsgBox(out.failure == kOpening ? out.failure : kOpening + ("\r\n" + out.failure), MsgButtons::Ok, MsgIcon::None,
           kEditTitle);
    return;
  }
  MsgBox(Count(looked) + " Changes made!", MsgButtons::Ok, MsgIcon::None, kEditTitle);
  if (!out.notWritten.empty()) MsgBox(NotWrittenText(out), MsgButtons::Ok, MsgIcon::Exclamation, kEditTitle);
}

void frmMain::mnuInsertLoc_Click() {
  if (!Confirmed("Warning!\r\nThis will insert approximate location text in all 'D', 'R-F', and 'R-T' "
                 "Descriptions!\r\nTowns.txt file must be up-to-date!\r\nContinue?",
                 MsgButtons::YesNo, MsgIcon::Exclamation, "Insert Approximate Locations"))
    return;
  const int numTowns = CIntRound(Val(GetSetting(strProgramTitle, "Settings", "NumTowns", "3")));
  // The text editor's wording choices shape every sentence (its defaults
  // while it is not loaded).
  ApproxLocationOptions options;
  if (IsDescTextWindowLoaded()) {
    options.countySeat = DescTextWindow()->IncludeCountySeat();
    options.useMark = DescTextWindow()->blnUseMark;
  }
  options.units = strDefUnits;
  // No town asked for (as a cancelled Number of Towns stores) and no county
  // seat either: every sentence would be the opening words alone, and later
  // runs would skip those marks. Nothing is written.
  if (numTowns < 1 && !options.countySeat) {
    MsgBox(kMsgNoTownsAskedFor, MsgButtons::Ok, MsgIcon::None, kEditTitle);
    return;
  }
  std::vector<TownLine> towns;
  const std::filesystem::path townsFile = ResolveSupportFile(strSupportPath, "Towns.txt");
  std::string why = townsFile.empty() ? "Towns.txt file not found!" : ReadTowns(townsFile.string(), towns);
  if (!why.empty()) {
    MsgBox(why, MsgButtons::Ok, MsgIcon::None, kEditTitle);
    return;
  }
  // A mark whose sentence names no place (no town in the file, its county
  // has no seat there) is left out, as the text window leaves it out, and
  // named.
  std::vector<std::string> leftOut, recordEnd;
  const LocationPhrase phrase = [&](const DescRecord& rec) -> std::optional<std::string> {
    ApproxLocationOptions o = options;
    o.stateBox = rec.State.trimmed();
    std::string sentence =
        ComposeApproxLocation(towns, PlaceOfMark(rec), numTowns, rec.County.str(), rec.State.str(), o);
    // A town of Towns.txt whose name holds "@" (a file edited by hand or
    // by an earlier build) is tested where its sentence would enter.
    if (HoldsRecordEnd(sentence)) {
      recordEnd.push_back(rec.SSN.str() + " " + rec.Designation.trimmed());
      return std::nullopt;
    }
    if (!ApproxLocationLeftOut(sentence)) return sentence;
    leftOut.push_back(rec.SSN.str() + " " + rec.Designation.trimmed());
    return std::nullopt;
  };
  // A mark whose text would not fit with the sentence is left as it was
  // and named.
  std::vector<std::string> wouldNotFit, noAngle;
  WalkOutcome out;
  {
    EditBusy busy;
    out = WalkMarkRecords(strDesFileName, [&](DescRecord& rec) {
      const InsertStep step = InsertApproxLocation(rec, phrase);
      if (step == InsertStep::WouldNotFit) wouldNotFit.push_back(rec.SSN.str() + " " + rec.Designation.trimmed());
      // A position that holds no angle is none: the mark is left out, named.
      if (step == InsertStep::NoAngle) noAngle.push_back(rec.SSN.str() + " " + rec.Designation.trimmed());
      return RecordStep::Go;
    });
  }
  if (!out.ok()) {
    MsgBox(out.failure, MsgButtons::Ok, MsgIcon::None, kEditTitle);
    return;
  }
  std::string said = ApproxLocationsMessage(out.changed, leftOut, NoPlaceForMarksHeading(numTowns));
  if (!recordEnd.empty()) said += "\r\n\r\n" + ApproxLocationsRecordEndMessage(recordEnd);
  if (!wouldNotFit.empty()) {
    said += "\r\n\r\n";
    said += kMsgTextWouldNotFit;
    said += FirstNamedLines(wouldNotFit);
  }
  if (!noAngle.empty()) {
    said += "\r\n\r\n";
    said += kMsgPositionHoldsNoAngle;
    said += FirstNamedLines(noAngle);
  }
  if (!out.notWritten.empty()) said += "\r\n\r\n" + NotWrittenText(out);
  // Towns of the file that hold no position were left out of every sentence.
  if (const std::string townsNote = TownsWithoutPositionNote(towns); !townsNote.empty())
    said += "\r\n\r\n" + townsNote;
  MsgBox(said, MsgButtons::Ok, MsgIcon::None, kEditTitle);
}

void frmMain::mnuConvToRecvr_Click() {
  const char* title = "Convert All Descriptions";
  if (!Confirmed("Warning!\r\nThis will convert all descriptions to recoveries and all text to "
                 "Historical!\r\nAre you sure you want to continue?",
                 MsgButtons::YesNoDefaultNo, MsgIcon::Exclamation, title))
    return;
  std::string why;
  {
    EditBusy busy;
    ConvertAllToRecoveries(strDesFileName, why);
  }
  if (!why.empty()) {
    MsgBox(why, MsgButtons::Ok, MsgIcon::Critical, title);
    return;
  }
  MsgBox("Conversion complete!", MsgButtons::Ok, MsgIcon::None, title);
}

void frmMain::mnuRenSer_Click() {
  // The viewer may show the renumbering log with changes: asked about
  // before anything is renumbered or written; Cancel ends the command.
  if (!ReleaseEditWindowText()) return;
  const char* title = "Renumber Descriptions";
  if (!Confirmed("Warning!\r\nThis will renumber all descriptions in this file.\r\nContinue?",
                 MsgButtons::YesNoDefaultNo, MsgIcon::Exclamation, title))
    return;
  std::string reply;
  if (!Prompts().input("Enter number to add to all SSNs:", "Renumber all descriptions", "0", reply)) reply.clear();
  const double value = std::nearbyint(Val(reply));
  auto fail = [](const std::string& description, const std::string& errorText) {
    MsgBox(description + "\r\n" + errorText, MsgButtons::Ok, MsgIcon::None, kEditTitle);
  };
  // The offset is a 16-bit whole number: a reply beyond it is an overflow.
  if (value < -32768 || value > 32767) {
    fail("Overflow", "");
    return;
  }
  const auto offset = static_cast<int16_t>(value);
  if (offset == 0) return;
  if (offset < -9990 || offset > 9990) {
    MsgBox("Invalid number!", MsgButtons::Ok, MsgIcon::Exclamation, title);
    return;
  }
  std::string why;
  ComputeSsnRange(why);
  if (!why.empty()) {
    fail("", why);
    return;
  }
  if (intHighSSN + offset > kMaxSsn) {
    MsgBox("Number is too high!", MsgButtons::Ok, MsgIcon::Exclamation, title);
    return;
  }
  if (intLowSSN + offset < 1) {
    MsgBox("Number is too low!", MsgButtons::Ok, MsgIcon::Exclamation, title);
    return;
  }
  const std::string project = strDesFileName;
  const std::string log = FileOnDisk(project.substr(0, project.size() >= 4 ? project.size() - 4 : 0) + "_Renum.txt");
  // The description window lets go of its mark before the numbers change.
  if (!ReleaseDescriptionWindow()) return;
  // The project as it is now, after the questions: one gone, emptied, cut
  // short or replaced by another kind of file meanwhile is named.
  if (CheckProjectFile(project, why) < 0) {
    fail("", CouldNotReadMessage(project, why));
    return;
  }
  {
    EditBusy busy;
    RenumberSsns(offset, why, log);
    if (LoadSSNBox) LoadSSNBox();
  }
  NotifyProjectChanged();
  if (!why.empty()) {
    fail("", why);
    return;
  }
  ViewSideFile(log, {"Text File - ", "Renumbering log not found!", kEditTitle, MsgIcon::None,
                     ViewPlace::Maximised, 0, false});
}

// The list of the project's marks; its Okay renumbers the marks given a new
// SSN, rebuilds the index and says how many it renumbered.
void frmMain::mnuRenInd_Click() {
  if (!ReleaseDescriptionWindow()) return;
  if (RenumberIndividuallyFromList(this)) {
    if (LoadSSNBox) LoadSSNBox();
    NotifyProjectChanged();
  }
}

void frmMain::mnuRepData_Click() {
  dlgRepData* dlg = RepDataDialog(this);
  dlg->Tag.clear();
  dlg->exec();
  if (dlg->Tag.empty() || dlg->Kind().empty()) return;
  const std::string from = TrimBlanks(dlg->ChangeFrom()), to = TrimBlanks(dlg->ChangeTo());
  long count = 0;
  WalkOutcome out;
  {
    EditBusy busy;
    out = ReplaceDataInProject(strDesFileName, dlg->Kind(), from, to, count);
  }
  if (!out.ok()) {
    MsgBox("Error replacing data!\r\n" + out.failure, MsgButtons::Ok, MsgIcon::Critical,
           "Error " + std::to_string(ErrorNumberOf(out.failure)));
    return;
  }
  MsgBox(Count(count) + " changes made!", MsgButtons::Ok, MsgIcon::None, kEditTitle);
}

void frmMain::mnuRepText_Click() { SearchAllDescriptions(this); }

void frmMain::mnuSearchAllText_Click() {
  std::string word;
  if (!Prompts().input("Enter word to search for:", kEditTitle, "", word)) word.clear();
  word = UpperCase1252(word);
  if (word.empty()) return;
  std::vector<std::string> found{""};
  std::string why;
  {
    EditBusy busy;
    SearchAllText(word, found, why);
  }
  if (!why.empty()) {
    MsgBox(why, MsgButtons::Ok, MsgIcon::Critical, "Search All Text");
    return;
  }
  if (found.size() == 1) {
    MsgBox("Word not found!", MsgButtons::Ok, MsgIcon::None, kEditTitle);
    return;
  }
  if (found.size() >= 3) SortByColumn(found, action("mnubyDesig")->isChecked() ? 6 : 1);
  std::string text = "MARK DESCRIPTIONS THAT CONTAIN THE WORD '" + word + "':\r\n";
  for (std::size_t i = 0; i < found.size(); ++i) text += (i ? "\r\n" : "") + found[i];
  if (!ReleaseEditWindowText()) return;
  frmEdit* v = EditWindow();
  v->Fill(text, "View", "", "Search All Text");
  ShowViewer(v, true);
}

void frmMain::mnuSpellCheckAll_Click() {
  if (CountDescRecords(strDesFileName) <= 1) return;
  std::string engineError;
  frmSpellIt checker(SpellEngineFactory()(engineError), this);
  if (checker.LoadFailed()) return;
  bool cancelled = false;
  const WalkOutcome out = SpellCheckAllTexts(
      strDesFileName,
      [&](const DescRecord& rec) {
        checker.blnMultiDesc = true;
        checker.Tag = "Okay";
        checker.setWindowTitle(QString::fromLatin1("Descriptive text for:  ") + ShownText(rec.Designation.trimmed()));
        checker.SetText(rec.NewText.str());
        checker.ShowModal(this);
        SpellCheckAnswer answer;
        answer.cancelled = checker.Tag.empty();
        answer.text = UpperCase1252(checker.Text());
        return answer;
      },
      cancelled);
  if (!out.notWritten.empty()) MsgBox(NotWrittenText(out), MsgButtons::Ok, MsgIcon::Exclamation, kEditTitle);
  if (!out.ok()) {
    MsgBox(out.failure, MsgButtons::Ok, MsgIcon::None, kEditTitle);
  } else if (!cancelled) {
    MsgBox("The spelling of all mark descriptions has been checked.", MsgButtons::Ok, MsgIcon::None,
           kEditTitle);
  }
  checker.Unload();
}
