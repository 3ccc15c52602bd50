// File > Import .lvl Files: the chosen field files joined into the .bok, the
// rod-corrections question, the part number, a new part's header records
// through the level-line form, and the running records. The handler only
// asks and shows; the work is in leveling/build (importlvl.h,
// runningrecords.h, levelline.h).
//
// The observation file is replaced once, at the end: its terminator is cut
// off, the new part's header records or the running records are put in and
// the whole is renumbered in memory, so every stop (Cancel in the level-line
// form, a refused part number, header records that could not be made, a
// writer that stops) and any kill leave it as it was before the import. The
// .bok stays replaced by the newly joined files (with a new part's A, P and
// L records at its head), as it stands for the imported data.
#include <QComboBox>
#include <QLineEdit>
#include <exception>
#include <filesystem>

#include "filetools/ui/frmEdit.h"
#include "leveling/build/importlvl.h"
#include "leveling/build/levelline.h"
#include "leveling/build/runningrecords.h"
#include "leveling/build/ui/frmLineInfo.h"
#include "leveling/common/programwide.h"
#include "lumbrate/ui/busypointer.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/cp1252.h"
#include "platform/fileops.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "platform/disk.h"
#include "platform/writelock.h"
#include "projectforms/ui/frmDataSet.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"

namespace {

constexpr const char* kSelectFieldFiles = "Select Field Files to Load and Combine";
constexpr const char* kRodCorrectionsQuestion =
    "QZV DOES NOT WANT ROD CORRECTIONS\r\n"
    "IN THE ABSTRACT OR THE *43* RECORDS.\r\n"
    " Include rod corrections?";

void Show(const LevelingMessage& m) {
  if (!m.text.empty()) MsgBox(m.text, MsgButtons::Ok, MsgIcon::None, m.title);
}

// The part number of a text: the whole number of its value, or -1 when it
// lies outside 0-9999.
int PartNumberOf(const std::string& text) {
  const double v = Val(text);
  if (v < 0 || v >= 10000) return -1;
  return static_cast<int>(v);
}

}  // namespace

void frmMain::mnuImportLvl_Click() {
  BusyPointer pointer;
  int32_t seqBefore = lngSeqNo;
  // From the join to the writing of the observation file, a stop that
  // names a fault puts the .bok back as it was: bad input changes no file.
  // (Cancel in the level-line form leaves the joined files in the .bok.)
  BokBefore bokBefore;
  bool putBokBack = false;
  const auto stop = [&](const LevelingMessage& m) {
    pointer.Restore();
    lngSeqNo = seqBefore;
    LevelingMessage shown = m;
    if (putBokBack && !m.text.empty()) {
      putBokBack = false;
      if (std::string why = PutBokBack(strBokFileName, bokBefore); !why.empty())
        shown.text += "\r\n" + strBokFileName +
                      " could not be put back as it was: it holds the chosen field files.\r\n" + why;
    }
    Show(shown);
  };
  // The .bok and the runnings belong to the open observation file (none
  // after a failed open: its names are empty).
  if (strVertObsFileName.empty() || strBokFileName.empty()) {
    MsgBox("No observation file is open.", MsgButtons::Ok, MsgIcon::None, kImportLvlTitle);
    return;
  }
  try {
    // 1-2. The field files, in the order of the folder's file list.
    const std::vector<std::string> files = ChooseFiles(kSelectFieldFiles, "lvl (*.lvl)|*.lvl");
    if (files.empty()) return;
    // A field file a viewer shows with changes is saved (or the changes
    // given up) before it is read, as the check and the abstract do;
    // Cancel keeps the change and reads nothing.
    if (!LetViewedFilesGo(files)) return;
    // The .bok and the observation file, which a viewer may show.
    const ViewedFilesRewrite rewrite({strBokFileName, strVertObsFileName});
    if (!rewrite.Released()) return;
    if (std::string why = ReadBokBefore(strBokFileName, bokBefore); !why.empty())
      return Show({strBokFileName + "\r\n" + why, kImportLvlTitle});
    if (LevelingMessage m = JoinFieldFiles(files, strBokFileName); !m.text.empty()) return Show(m);
    putBokBack = true;

    // 3. Rod corrections.
    blnIncludeRodCorr = MsgBox(kRodCorrectionsQuestion, MsgButtons::YesNoDefaultNo, MsgIcon::Question,
                               "Rod Corrections") == MsgResult::Yes;

    // 4. The observation file as it stands.
    pointer.Set();
    int Error = 0;
    ReadTvlObs(Error);
    if (Error == 1) {
      // The reader has shown its own message.
      if (std::string why = PutBokBack(strBokFileName, bokBefore); !why.empty())
        Show({strBokFileName + " could not be put back as it was: it holds the chosen field files.\r\n" + why,
              kImportLvlTitle});
      return pointer.Restore();
    }

    // 5. The terminator off, in memory.
    // The new file is made of what is read here: it is written only over
    // the file as it was read (the questions below come in between).
    const std::filesystem::path obsFile = FileOnDisk(std::filesystem::path(strVertObsFileName));
    const disk::Stamp obsRead = disk::StampOf(obsFile);
    std::string obsBefore;
    if (std::string why = ReadWholeFile(strVertObsFileName, obsBefore); !why.empty())
      return stop({strVertObsFileName + "\r\n" + why, kImportLvlTitle});
    seqBefore = lngSeqNo;
    std::string obs = WithoutTerminator(obsBefore);

    // 6. The part.
    std::string answer;
    if (!Prompts().input("Level Part Number?", strProgramTitle, "1", answer)) answer.clear();
    int part = PartNumberOf(answer);
    if (part < 0) return stop({"Level part number " + answer + " is outside 0-9999.", kImportLvlTitle});
    frmLineInfo* form = LineInfoForm(this);
    form->txtPart->setText(QString::number(part));

    std::string ErrText, composed;
    int32_t last = 0;
    std::vector<std::string> leftOut;  // runnings the part already holds
    const bool newPart = !blnPartInObs[static_cast<std::size_t>(part)];
    if (!newPart) {
      // 7. More runnings of a part the file holds.
      const std::string date = today().toString("yyyyMMdd").toStdString();
      if (LevelingMessage m = ComposePartExtension(obs, part, date, ErrText, composed, last, &leftOut);
          !ErrText.empty())
        return stop(m);
    } else {
      // 8. A new part: its header records first.
      form->Tag.clear();
      form->Activate();
      pointer.Restore();
      showModal(*form);
      if (form->Tag.isEmpty()) return stop({"", kImportLvlTitle});
      pointer.Set();
      const LineInfoBoxes boxes = form->Boxes();
      part = PartNumberOf(boxes.txtPart);
      if (part < 0)
        return stop({"Level part number " + boxes.txtPart + " is outside 0-9999.", kImportLvlTitle});
      // Runnings without their header records would be no part at all.
      bool complete = false;
      if (LevelingMessage m = AppendLevelLineRecords(
              boxes, ToCp1252(DataSetForm(this)->cboAgency->currentText()), obs, complete);
          !m.text.empty() || !complete)
        return stop(m);
      if (LevelingMessage m = PutLineHeaderInBok(boxes); !m.text.empty()) return stop(m);
      blnPartInObs[static_cast<std::size_t>(part)] = true;
      std::vector<std::string> lines = SplitLines(obs);
      const std::size_t end = lines.size();
      if (LevelingMessage m = ComposeRunningRecords(std::move(lines), end, ErrText, composed, last);
          !ErrText.empty()) {
        blnPartInObs[static_cast<std::size_t>(part)] = false;
        return stop(m);
      }
    }

    // 9. The new file in place, in one replacement. (The .bok stays as
    // joined from here: a file changed on disk meanwhile is no bad input,
    // and the message names what was written.)
    putBokBack = false;
    std::string why;
    {
      FileWriteLock lock;
      why = lock.takeIfUnchanged(obsFile, obsRead);
      if (why.empty()) why = ReplaceFileSafely(strVertObsFileName, composed, OldVersion::Delete);
    }
    if (!why.empty()) {
      if (newPart) blnPartInObs[static_cast<std::size_t>(part)] = false;
      // The .bok was replaced at the start: "nothing was written" is not
      // said of a command that wrote it.
      if (why == ChangedSinceReadText(obsFile))
        why = obsFile.string() + " changed on disk since it was read.\nIt was not written: try again.\n" +
              strBokFileName + " was written: it holds the chosen field files" +
              (newPart ? ", the new part's A, P and L records at its head." : ".");
      return stop({why + "\r\n", kWriteRunningRecordTitle});
    }
    lngSeqNo = last;

    // 10. Done.
    SetItemEnabled("mnuView", true);
    pointer.Restore();
    if (!leftOut.empty()) {
      std::string text = "These runnings are already in part " + std::to_string(part) + "; they were not added again:";
      for (const std::string& n : leftOut) text += "\r\n" + n;
      MsgBox(text, MsgButtons::Ok, MsgIcon::None, kImportLvlTitle);
    }
    MsgBox("Processing Complete!", MsgButtons::Ok, MsgIcon::None, strProgramTitle);
  } catch (const std::exception& e) {
    stop({e.what(), kImportLvlTitle});
  }
}
