// File > Import .lvl Files: the chosen field files joined into the .bok, the
// rod-corrections question, the part number, a new part's header records
// through the level-line form, and the running records. The handler only
// asks and shows; the work is in leveling/build (importlvl.h,
// runningrecords.h, levelline.h).
//
// The observation file is first touched when its terminator is cut off;
// from there on every stop (Cancel in the level-line form, a refused part
// number, header records that could not be written, a writer that stops) puts the file back as it was before the
// import, so nothing is ever appended half way. The .bok stays replaced by
// the newly joined files, as it stands for the imported data.
#include <QComboBox>
#include <QLineEdit>
#include <exception>

#include "leveling/build/importlvl.h"
#include "leveling/build/levelline.h"
#include "leveling/build/runningrecords.h"
#include "leveling/build/ui/frmLineInfo.h"
#include "lumbrate/programwide.h"
#include "lumbrate/ui/busypointer.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/cp1252.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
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
  std::string obsBefore;
  int32_t seqBefore = 0;
  bool obsTouched = false;
  // Puts the observation file back as it was before the import.
  const auto putBack = [&] {
    if (!obsTouched) return;
    obsTouched = false;
    lngSeqNo = seqBefore;
    if (std::string why = ReplaceFileSafely(strVertObsFileName, obsBefore, OldVersion::Delete);
        !why.empty())
      MsgBox("The observation file could not be put back as it was:\r\n" + why, MsgButtons::Ok,
             MsgIcon::Critical, kImportLvlTitle);
  };
  const auto stop = [&](const LevelingMessage& m) {
    pointer.Restore();
    putBack();
    Show(m);
  };
  try {
    // 1-2. The field files, in the order of the folder's file list.
    const std::vector<std::string> files = ChooseFiles(kSelectFieldFiles, "lvl (*.lvl)|*.lvl");
    if (files.empty()) return;
    if (LevelingMessage m = JoinFieldFiles(files, strBokFileName); !m.text.empty()) return Show(m);

    // 3. Rod corrections.
    blnIncludeRodCorr = MsgBox(kRodCorrectionsQuestion, MsgButtons::YesNo, MsgIcon::Question,
                               "Rod Corrections") == MsgResult::Yes;

    // 4. The observation file as it stands.
    pointer.Set();
    int Error = 0;
    ReadTvlObs(Error);
    if (Error == 1) return pointer.Restore();

    // 5. The terminator off; from here a stop puts the file back.
    if (std::string why = ReadWholeFile(strVertObsFileName, obsBefore); !why.empty())
      return stop({strVertObsFileName + "\r\n" + why, kImportLvlTitle});
    obsTouched = true;
    seqBefore = lngSeqNo;
    if (LevelingMessage m = DeleteLastLine(); !m.text.empty()) return stop(m);

    // 6. The part.
    std::string answer;
    if (!Prompts().input("Level Part Number?", strProgramTitle, "1", answer)) answer.clear();
    int part = PartNumberOf(answer);
    if (part < 0) return stop({"Level part number " + answer + " is outside 0-9999.", kImportLvlTitle});
    frmLineInfo* form = LineInfoForm(this);
    form->txtPart->setText(QString::number(part));

    std::string ErrText;
    if (blnPartInObs[static_cast<std::size_t>(part)]) {
      // 7. More runnings of a part the file holds.
      const std::string date = today().toString("yyyyMMdd").toStdString();
      if (LevelingMessage m = ExtendPartWithRunningRecords(part, date, ErrText); !ErrText.empty())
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
      if (LevelingMessage m = NewLevelLine(boxes, ToCp1252(DataSetForm(this)->cboAgency->currentText()));
          !m.text.empty())
        return stop(m);
      blnPartInObs[static_cast<std::size_t>(part)] = true;
      if (LevelingMessage m = WriteRunningRecords(ErrText); !ErrText.empty()) {
        blnPartInObs[static_cast<std::size_t>(part)] = false;
        return stop(m);
      }
    }

    // 9. Done.
    obsTouched = false;
    SetItemEnabled("mnuView", true);
    pointer.Restore();
    MsgBox("Processing Complete!", MsgButtons::Ok, MsgIcon::None, strProgramTitle);
  } catch (const std::exception& e) {
    stop({e.what(), kImportLvlTitle});
  }
}
