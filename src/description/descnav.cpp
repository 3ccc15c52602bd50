// The description window's model: the SSN box, the mark list and the five
// description modes (the rest of the model is in descform.cpp).
#include <QDate>
#include <array>
#include <cmath>

#include "description/descform.h"
#include "platform/oldtext.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"

std::function<std::string()> DescToday = [] {
  return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toStdString();
};

namespace {

// The SSN a box text stands for: Val of it, or a value outside 0-9999.
long SsnValue(std::string_view text) {
  const double v = Val(text);
  if (v < -1e6 || v > 1e6) return -1;
  return std::lround(v);
}

bool Blank(const std::string& text) { return TrimBlanks(text).empty(); }

// The boxes a new mark's defaults fill in mode D, and that modes F, M, T and
// N empty again for a mark without a designation.
constexpr std::array kMonumentBoxes = {"cboMonAgcyGrp", "cboMonAgcy", "txtDateSet", "txtSetCOP",
                                       "cboLogoGroup",  "cboAgcyInsc", "cboSurfCat", "cboSurfSet",
                                       "cboSurfType",   "cboSurfMag", "cboStabOver"};

// One mode's caption and layout. Visibility: 1 shown, 0 hidden, -1 unchanged.
struct DescModeLayout {
  std::int16_t mode;
  std::string_view title;
  std::string_view hint;
  signed char datasheet, recCode, pid, mon, recovery, condition, marker, reset, recvd, notRec;
};

constexpr std::string_view kHintD = "  F1-Help  F4-Err  F5-Neighbors  F10-Archive";
constexpr std::string_view kHintM = "  F1-Help  F4-Err  F5-Neighbors  F6/F7-Discrep  F10-Archive";

constexpr std::array<DescModeLayout, 5> kModes = {{
    {1, "Orig Desc of a Newly Set Mark", kHintD, 0, 0, 0, 1, 0, -1, 1, 1, 0, 0},
    {3, "Recovery Desc of A Mark Not in ROVOZI", kHintD, 0, 1, 0, 1, 1, 1, 1, 0, 0, 0},
    {4, "Modification to Desc of A Mark in ROVOZI", kHintM, 1, 1, 1, 0, 1, 1, 1, 0, 1, 0},
    {5, "Totally Re-describe a Mark in ROVOZI", kHintM, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0},
    {6, "Non-recovery Desc of A Mark in ROVOZI", kHintM, 1, 1, 1, 0, 1, 0, 0, 0, 0, 1},
}};

}  // namespace

int SsnBoxKey(int code) {
  if (code == 0 || code == 8) return code;
  if (code == 13) return kDescKeyNext;
  if (code >= '0' && code <= '9') return code;
  return kDescKeyRefuse;
}

int DRCodeKey(int code) {
  if (code == 8 || code == 'D' || code == 'R') return code;
  if (code == 13) return kDescKeyNext;
  return kDescKeyRefuse;
}

int RecCodeKey(int code) {
  if (code == 8 || code == ' ' || code == 'F' || code == 'M' || code == 'N' || code == 'T')
    return code;
  if (code == 13) return kDescKeyNext;
  return kDescKeyRefuse;
}

std::string UnsavedChangesQuestion(int loadedSSN) {
  return "Changes to SSN " + std::to_string(loadedSSN) + " have not been saved.\r\nSave them now?";
}

void DescFormModel::SetSSNList(const std::vector<std::string>& lines) {
  std::vector<std::string> items;
  items.reserve(lines.size());
  for (const std::string& line : lines)
    if (!Blank(line)) items.push_back(line);
  SetItems("cboSSN", std::move(items));
}

bool DescFormModel::PickSSN(int index) {
  const std::vector<std::string>& items = Box("cboSSN").items;
  intSSNListPos = static_cast<std::int16_t>(index);
  SetText("cboSSN", index >= 0 && index < static_cast<int>(items.size())
                        ? items[static_cast<std::size_t>(index)].substr(0, 4)
                        : std::string());
  return SsnValue(Text("cboSSN")) != intLoadedSSN && intLoadedSSN > 0;
}

bool DescFormModel::SsnMayLeave() const { return SsnValue(Text("cboSSN")) != 0; }

bool DescFormModel::SsnLeavesLoadedMark() const {
  if (Tag == "Carry" || intLoadedSSN <= 0) return false;
  const long v = SsnValue(TrimBlanks(MidText(Text("cboSSN"), 1, 4)));
  return v > 0 && v <= kMaxSsn && v != intLoadedSSN;
}

SsnLeaveResult DescFormModel::LeaveSSNBox() {
  SsnLeaveResult r;
  std::string text(MidText(Text("cboSSN"), 1, 4));
  SetText("cboSSN", text);
  // Whether the SSN holds a mark is asked of the project as it is now: the
  // other program may have added, moved or deleted marks since the index
  // was built. With no project open, or one named but not yet written (no
  // header, no index of it), the index is taken as it stands. (A project
  // opened without its header is still browsed: only an empty one, or one
  // that cannot be indexed, is unreadable here.)
  auto unreadable = [&] {
    if (strDesFileName.empty() ||
        (SsnIndexBuiltFrom().path != strDesFileName && !HasProjectHeader(strDesFileName)))
      return false;
    r.error = FollowSsnIndex(strDesFileName);
    if (r.error.empty() && CountDescRecords(strDesFileName) == 0)
      r.error = CouldNotReadMessage(strDesFileName, kMsgCorrupted);
    if (r.error.empty()) return false;
    r.what = SsnLeave::Unreadable;
    SetText("cboSSN", Tag != "Carry" && intLoadedSSN > 0 ? FormatNumber(intLoadedSSN, "0000") : "");
    return true;
  };
  if (Tag == "Carry") {
    const long v = SsnValue(text);
    if (v < 0 || v > kMaxSsn) {
      r.what = SsnLeave::OutOfRange;
    } else if (unreadable()) {
      return r;
    } else if (intSSNIndex[static_cast<std::size_t>(v)] > 0) {
      SetText("cboSSN", "");
      r.what = SsnLeave::CarryUsed;
    } else {
      r.what = SsnLeave::CarryFree;
    }
    return r;
  }
  text = TrimBlanks(text);
  const long v = SsnValue(text);
  if (v < 0 || v > kMaxSsn) {
    r.what = SsnLeave::OutOfRange;
    return r;
  }
  if (v == intLoadedSSN) return r;
  if (text.empty()) {
    intLoadedSSN = 0;
    r.what = SsnLeave::Erased;
    return r;
  }
  // SSN 0 is the project header: never a mark (validation keeps the focus
  // in the box; the Delete and Exit buttons leave without asking).
  if (v == 0) return r;
  if (unreadable()) return r;
  const std::string ssn = FormatNumber(static_cast<double>(v), "0000");
  SetText("cboSSN", ssn);
  if (intSSNIndex[static_cast<std::size_t>(v)] != 0) {
    r.what = SsnLeave::Stored;
    std::int16_t notFound = 1;
    ReadDescRecord(strDesFileName, notFound, static_cast<int>(v));
    if (notFound == 0) {
      LoadForm(CurDesc);
      const DescModeResult mode = SetDescMode(CurDesc);
      r.invalidRecCode = mode.invalidRecCode;
      r.hemisphereDefaults = mode.hemisphereDefaults;
      blnMarkLoaded = true;
      ShowSurfaceBoxes();
    }
  } else {
    r.what = SsnLeave::NewMark;
    ClearDescRecord();
    Clearform();
    blnMarkLoaded = true;
    SetText("cboCountry", strDefCountry);
    SetText("cboState", strDefState);
    SetText("cboSSN", ssn);
    SetVisible("cboRecCode", true);
    SetVisible("lblRecCode", true);
  }
  intLoadedSSN = static_cast<std::int16_t>(v);
  return r;
}

void DescFormModel::StepSSNList(int step) {
  const std::vector<std::string>& items = Box("cboSSN").items;
  const int n = static_cast<int>(items.size());
  if (step > 0 && intSSNListPos < n - 1) ++intSSNListPos;
  if (step < 0 && intSSNListPos > 0) --intSSNListPos;
  SetText("cboSSN", intSSNListPos >= 0 && intSSNListPos < n
                        ? items[static_cast<std::size_t>(intSSNListPos)].substr(0, 4)
                        : std::string());
}

void DescFormModel::LayOutMode(std::int16_t mode) {
  intDescMode = mode;
  const DescModeLayout* layout = nullptr;
  for (const DescModeLayout& m : kModes)
    if (m.mode == mode) layout = &m;
  Caption = std::string(layout->title) + std::string(layout->hint);
  auto show = [this](std::initializer_list<const char*> controls, signed char how) {
    if (how < 0) return;
    for (const char* c : controls) SetVisible(c, how == 1);
  };
  show({"cmdPilvor", "cmdGetFromWeb"}, layout->datasheet);
  show({"lblRecCode", "cboRecCode"}, layout->recCode);
  show({"lblPid", "txtPid"}, layout->pid);
  show({"fraLocal"}, 1);
  show({"FraMon"}, layout->mon);
  show({"fraRecovery"}, layout->recovery);
  show({"lblCondition", "cboCondition"}, layout->condition);
  show({"fraSurfMk", "fraUnder", "fraRodPipe"}, layout->marker);
  show({"fraReset"}, layout->reset);
  show({"mnuRecvd"}, layout->recvd);
  show({"mnuNotRec"}, layout->notRec);
}

DescModeResult DescFormModel::SetDescMode(const DescRecord& cur) {
  DescModeResult r;
  std::int16_t mode = 0;
  const std::string& rc = Text("cboRecCode");
  if (Text("cboDRCode") == "D") mode = 1;
  else if (rc == "F") mode = 3;
  else if (rc == "M") mode = 4;
  else if (rc == "T") mode = 5;
  else if (rc == "N" || rc == " " || rc.empty()) mode = 6;
  // The codes the mode was worked out from, set or refused: a refusal
  // (a stored code the table lacks) is said once, not at every pass.
  modeCodes_ = ModeCodes();
  if (mode == 0) {
    r.invalidRecCode = true;
    return r;
  }
  LayOutMode(mode);

  const bool newMark = TrimBlanks(BlankNuls(cur.Designation.view())).empty();
  if (mode == 1) {
    if (Tag != "Carry" && newMark) {
      SetText("cboCountry", strDefCountry);
      SetText("cboState", strDefState);
      SetText("cboMonAgcyGrp", strDefGroup);
      SetText("cboMonAgcy", strDefAgency);
      SetText("txtDateSet", DescToday());
      SetText("txtSetCOP", strDefCOP);
      SetText("cboLogoGroup", strDefGroup);
      SetText("cboAgcyInsc", strDefAgency);
      SetText("cboSurfCat", strDefNewMarkCat);
      SetText("cboSurfSet", strDefNewMarkSetCode);
      SetText("cboSurfType", strDefNewMarkType);
      SetText("cboSurfMag", strDefNewMarkMagCode);
      SetText("cboStabOver", strDefNewMarkStability);
      r.hemisphereDefaults = true;
    }
    SetText("cboCondition", "S");
    // A new mark's text is named once it has a designation; a stored mark
    // keeps the caption that names it.
    if (newMark) TextCaption.clear();
    return r;
  }
  if (mode == 3) SetText("txtPid", "");
  if (mode == 6) SetText("cboCondition", "N");
  if (newMark)
    for (const char* box : kMonumentBoxes) SetText(box, "");
  if (Text("cboCondition") == "S") SetText("cboCondition", "");
  return r;
}

DescModeResult DescFormModel::DRCodeChosen(const DescRecord& cur) {
  SetText("cboDRCode", std::string(MidText(Text("cboDRCode"), 1, 1)));
  const std::string& dr = Text("cboDRCode");
  if (dr == "D") {
    intDescMode = 1;
    SetVisible("lblRecCode", false);
    SetVisible("cboRecCode", false);
    SetText("cboRecCode", "");
    return SetDescMode(cur);
  }
  if (dr == "R") {
    if (Blank(Text("cboRecAgcy"))) {
      SetText("cboRcvrAgcyGrp", strDefGroup);
      SetText("cboRecAgcy", strDefAgency);
    }
    if (Blank(Text("txtRecCOP"))) SetText("txtRecCOP", strDefCOP);
    SetVisible("lblRecCode", true);
    SetVisible("cboRecCode", true);
  }
  return {};
}

bool DescFormModel::DRCodeValid() const {
  const std::string& dr = Text("cboDRCode");
  return dr.empty() || dr == "D" || dr == "R";
}

bool DescFormModel::DRCodeMayLeave() const {
  return DRCodeValid() || Settled(Settle::Loaded, "cboDRCode");
}

DescModeResult DescFormModel::RecCodeChosen(const DescRecord& cur) {
  SetText("cboRecCode", std::string(MidText(Text("cboRecCode"), 1, 1)));
  if (Blank(Text("cboSSN")) || Blank(Text("cboDRCode"))) return {};
  return SetDescMode(cur);
}
