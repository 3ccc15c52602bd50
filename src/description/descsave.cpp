// The description window's model: saving the boxes into CurDesc and the
// project file, telling whether the boxes hold unsaved changes, and Carry.

#include "description/descform.h"
#include "platform/oldtext.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/projectfileio.h"
#include "store/texthelpers.h"

namespace {

// Used both when saving and when comparing, so a text longer than this is not taken for an unsaved
// change just because the record holds only its tail.
constexpr std::size_t kTextKept = 4900;

bool IsTextBox(std::string_view box) { return box == "txtViewFile" || box == "txtViewHist"; }

// The last 4,900 characters of a text box.
std::string LastOfText(const std::string& text) {
  return text.size() > kTextKept ? text.substr(text.size() - kTextKept) : text;
}

// NULs turn into blanks and both ends are trimmed, so a padded or never filled field compares
// equal to an empty box.
std::string FieldText(const DescRecord& rec, std::string_view field) {
  return TrimBlanks(BlankNuls(GetDescField(rec, field)));
}

}  // namespace

// Changes the form as well as the record: boxes that do not apply to the chosen codes are emptied
// first, so that the loop carries those blanks into the record. The rules after the loop work on
// the copied fields and must stay behind it.
void DescFormModel::CopyBoxesInto(DescRecord& rec) {
  if (Text("cboRecCode") == "M")
    for (const char* box : {"cboMonAgcyGrp", "cboMonAgcy", "txtDateSet", "txtSetCOP"}) SetText(box, "");
  if (Text("cboDRCode") == "D") {
    for (const char* box : {"cboRcvrAgcyGrp", "cboRecAgcy", "txtDateRec", "txtRecCOP"}) SetText(box, "");
    SetText("cboCondition", "S");
  }
  rec.SSN = Text("cboSSN");
  for (const DescBoxRow& row : kDescBoxes) {
    if (row.field.empty()) continue;  // the SSN box and the agency groups
    SetDescField(rec, row.field, IsTextBox(row.box) ? LastOfText(Text(row.box)) : Text(row.box));
  }
  rec.LoadFlag = LoadChecked ? "Y" : "N";
  rec.SpellChecked = Panels[0] == "Spelling Checked: YES" ? "Y" : "N";
  rec.NeighborRun = Panels[1] == "Neighbor Run: YES" ? "Y" : "N";
  // Without a run, the flag is blank for codes D and F and "N" for the others.
  if (Panels[2] == "Discrep Run: YES") rec.DiscrepRun = "Y";
  else if (Text("cboDRCode") == "D" || Text("cboRecCode") == "F") rec.DiscrepRun = " ";
  else rec.DiscrepRun = "N";
  // Heights are kept in inches.
  if (rec.FPRUnits == "FT") {
    // A height of 2 with units FT becomes 24 with units IN. The units change together with the
    // number, so the same record is not multiplied twice.
    rec.FPRHeight = FormatNumber(Val(rec.FPRHeight.view()) * 12, "##");
    rec.FPRUnits = "IN";
  }
  if (rec.SatUse == "Y") {
    // Any code but R takes the set date. With R the recovery date is used, and if that is blank
    // the date already in the record stays.
    if (!(rec.DRCode == "R")) rec.SatUseDate = rec.DateSet.view();
    else if (!TrimBlanks(BlankNuls(rec.DateRecovered.view())).empty()) rec.SatUseDate = rec.DateRecovered.view();
  }
  for (const char* field : {"HObsCheck", "VObsCheck", "LaplaceCorr", "NetworkCodes"})
    if (const RecordField* f = FindDescField(field))
      SetDescField(rec, *f, PadField(GetDescField(rec, *f), static_cast<int>(f->width)));
  // Comes after the loop, so a history just copied from the boxes is dropped too.
  if (rec.Condition == "S") SetDescField(rec, "History", "");
}

// The gentler counterpart of CopyBoxesInto: it leaves the form alone and applies none of the rules
// for codes, heights or dates. A box that Settled reports under Settle::Loaded is skipped, and the
// record keeps its own value there.
void DescFormModel::CopyEnteredBoxesInto(DescRecord& rec) const {
  for (const DescBoxRow& row : kDescBoxes) {
    if (row.field.empty() || Settled(Settle::Loaded, row.box)) continue;
    SetDescField(rec, row.field, IsTextBox(row.box) ? LastOfText(Text(row.box)) : Text(row.box));
  }
  rec.SpellChecked = Panels[0] == "Spelling Checked: YES" ? "Y" : "N";
}

// Returns an error text for a bad SSN or a failed read or write. For other refusals only the
// outcome tells the caller. CurDesc is not updated here; the caller gets what was stored in the
// result.
DescSaveResult DescFormModel::SaveData(const std::function<void(DescRecord&)>& readPosition,
                                       const MarkAsRead& asRead) {
  DescSaveResult r;
  r.ssn = CLngRound(Val(Text("cboSSN")));
  // Record 1 is the project header: a save never goes there.
  if (r.ssn < 1 || r.ssn > kMaxSsn) {
    r.error = std::string(kMsgSaveNeedsSsn);
    return r;
  }
  // The SSN box as typed and not yet left (F9 saves without the leave):
  // written as every writer writes an SSN, four digits with leading zeros;
  // a text that is not the number alone is refused.
  const std::string typedSsn = TrimBlanks(Text("cboSSN"));
  // The number alone is not enough to go by: Val reads 12 from "12A", which would pass the range
  // check above and save to mark 12.
  if (typedSsn.empty() || typedSsn.find_first_not_of("0123456789") != std::string::npos) {
    r.error = std::string(kMsgSaveNeedsSsn);
    return r;
  }
  // Starting from CurDesc keeps the fields that no box shows. The position is read before the
  // boxes are copied, so a box wins where both set a field.
  DescRecord working = CurDesc;
  if (readPosition) readPosition(working);
  CopyBoxesInto(working);
  // Replaces the raw box text that CopyBoxesInto put here: "7" is written as "0007".
  working.SSN = FormatNumber(static_cast<double>(r.ssn), "0000");
  const MarkWriteResult w = WriteMarkAsRead(strDesFileName, static_cast<int>(r.ssn), asRead,
                                            [&](DescRecord& rec) { rec = working; });
  r.outcome = w.outcome;
  r.stored = w.stored;
  switch (w.outcome) {
    case MarkWriteOutcome::Written:
      break;
    case MarkWriteOutcome::ReadFailed:
      r.error = kMsgCouldNotWrite;
      r.error += "\r\n";
      r.error += strDesFileName;
      r.error += "\r\ncannot be read: ";
      r.error += w.error;
      r.error += "\r\nThe description was not saved.";
      return r;
    case MarkWriteOutcome::WriteFailed:
      // The entries stay unsaved: change detection must still see them.
      r.error = w.error;
      return r;
    default:
      return r;
  }
  r.written = true;
  r.isNew = w.isNew;
  // Reached only after a successful write; every earlier return leaves the flag as it was.
  blnSaved = true;
  return r;
}

// Box and field are both trimmed before comparing, so padding is no change.
bool DescFormModel::BoxesDifferFrom(const DescRecord& rec) const {
  for (const DescBoxRow& row : kDescBoxes) {
    if (row.field.empty()) continue;
    const std::string box = TrimBlanks(IsTextBox(row.box) ? LastOfText(Text(row.box)) : Text(row.box));
    if (box != FieldText(rec, row.field)) return true;
  }
  const std::string load = rec.LoadFlag.str();
  // A load flag that is neither "Y" nor "N" matches either state of the check box.
  if ((LoadChecked && load == "N") || (!LoadChecked && load == "Y")) return true;
  const auto flagDiffers = [](const std::string& panel, std::string_view yes, std::string_view no,
                              const std::string& field) {
    // Lopsided on purpose of the blanks: a YES panel needs a stored "Y", while a NO panel differs
    // only from "Y", so a blank flag counts as NO.
    return (panel == yes && TrimBlanks(field) != "Y") || (panel == no && field == "Y");
  };
  if (flagDiffers(Panels[0], "Spelling Checked: YES", "Spelling Checked: NO", rec.SpellChecked.str()))
    return true;
  if (flagDiffers(Panels[2], "Discrep Run: YES", "Discrep Run: NO", rec.DiscrepRun.str())) return true;
  // Only a run made since the record was stored counts; a stored "Y" under another panel text is
  // not a change.
  return Panels[1] == "Neighbor Run: YES" && !(rec.NeighborRun == "Y");
}

// Sets the flag both ways, so it can also turn back to saved when an entry is undone. The caller
// compares the position, which the boxes do not cover.
void DescFormModel::CheckForChanges(const DescRecord& rec, bool positionDiffers) {
  blnSaved = !positionDiffers && !BoxesDifferFrom(rec);
}

void DescFormModel::Carry() {
  SetText("cboSSN", "");
  Box("cboSSN").fore = DescFore::Red;
  for (const char* box :
       {"cboDRCode", "cboRecCode", "cboCountry", "cboState", "cboCounty", "cboApp", "cboSatellite",
        "cboMonAgcyGrp", "cboMonAgcy", "txtDateSet", "txtSetCOP", "cboRcvrAgcyGrp", "cboRecAgcy",
        "txtDateRec", "txtRecCOP", "cboSurfCat", "cboSurfType", "cboSurfMag", "cboSurfSet",
        "cboStabOver", "txtSetPhrase", "cboFPRCode", "txtFPRHt", "cboFPRUnits", "cboLogoGroup",
        "cboAgcyInsc", "cboUMkType", "cboUMagCode", "cboUStab", "cboUSetCode", "txtUdgSetDate",
        "txtSleve", "txtQuad"})
    Box(box).fore = DescFore::Red;
  // These values belong to the one mark and must not pass to the next; the other boxes keep their
  // text.
  for (const char* box : {"txtQuad", "txt4chid", "txtPid", "txtDesignation", "txtAlias", "txtVMNum",
                          "cboCondition", "txtStamp", "txtDepth", "txtOldPID", "txtRstDesig"})
    SetText(box, "");
  // While this tag is set, LeaveSSNBox looks for a free SSN instead of loading a mark, and
  // SetDescMode leaves out the new-mark defaults that would overwrite the carried values.
  Tag = "Carry";
  ClearDescRecord();
  SetText("txtViewHist", "");
  // The checks were run on the mark carried from, not on the new point.
  const std::array<std::string, 3> unrun = DescStatusPanels(CurDesc);
  Panels[1] = unrun[1];
  Panels[2] = unrun[2];
}
