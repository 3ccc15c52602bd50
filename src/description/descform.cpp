/*
 * Keeps the texts, colours and visibility of the description and descriptive-text boxes in memory
 * and moves a mark's record into them. One table drives construction, loading, clearing and
 * settling, so a new row takes part in all four. Loading fills the plain fields first, then the
 * recovery boxes, then the agency groups, and only then notes each text as settled. Later handlers
 * compare a box with its settled text to tell a user's edit from what the program put there, so
 * settling has to follow the last SetText of a load or clear.
 */
#include "description/descform.h"

#include <stdexcept>

#include "description/codetables.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/texthelpers.h"

namespace {

using W = DescWindow;
using L = DescLoad;

}  // namespace

// Group rows stand before the agency boxes they depend on, so LoadForm skips them in its first
// pass and fills them in a later one. Rows with an empty field name have nothing to read from a
// record; their load kind keeps GetDescField from being called for them.
const std::vector<DescBoxRow> kDescBoxes = {
    // Description window, in loading order.
    {"cboSSN", W::Description, "", L::None},
    {"cboDRCode", W::Description, "DRCode", L::AsStored},
    {"cboRecCode", W::Description, "RecCode", L::AsStored},
    {"txtDesignation", W::Description, "Designation", L::Trimmed},
    {"txtPid", W::Description, "PID", L::Trimmed},
    {"txtAlias", W::Description, "Alias", L::Trimmed},
    {"cboCountry", W::Description, "Country", L::Trimmed},
    {"cboState", W::Description, "State", L::Trimmed},
    {"cboCounty", W::Description, "County", L::Trimmed},
    {"txtQuad", W::Description, "QuadName", L::Trimmed},
    {"cboApp", W::Description, "AppCodes", L::Trimmed},
    {"cboSatellite", W::Description, "SatUse", L::Trimmed},
    {"txt4chid", W::Description, "FourCharID", L::Trimmed},
    {"cboMonAgcyGrp", W::Description, "", L::Group, "cboMonAgcy"},
    {"cboMonAgcy", W::Description, "SetAgency", L::Trimmed},
    {"txtDateSet", W::Description, "DateSet", L::Trimmed},
    {"txtSetCOP", W::Description, "SetCOP", L::Trimmed},
    {"txtVMNum", W::Description, "VMNum", L::Trimmed},
    {"cboRcvrAgcyGrp", W::Description, "", L::Group, "cboRecAgcy"},
    {"cboRecAgcy", W::Description, "RecAgency", L::Recovery},
    {"txtDateRec", W::Description, "DateRecovered", L::Recovery},
    {"txtRecCOP", W::Description, "RecCOP", L::Recovery},
    {"cboCondition", W::Description, "Condition", L::Recovery},
    {"cboSurfCat", W::Description, "SurfCat", L::Trimmed},
    {"cboSurfType", W::Description, "SurfType", L::Trimmed},
    {"cboSurfMag", W::Description, "SurfMagCode", L::Trimmed},
    {"cboStabOver", W::Description, "SurfStability", L::Trimmed},
    {"cboFPRCode", W::Description, "FPRCode", L::Trimmed},
    {"txtFPRHt", W::Description, "FPRHeight", L::Trimmed},
    {"cboFPRUnits", W::Description, "FPRUnits", L::Trimmed},
    {"cboSurfSet", W::Description, "SurfSetCode", L::Trimmed},
    {"txtSetPhrase", W::Description, "SetPhrase", L::Trimmed},
    {"cboLogoGroup", W::Description, "", L::Group, "cboAgcyInsc"},
    {"cboAgcyInsc", W::Description, "LogoAgency", L::Trimmed},
    {"txtStamp", W::Description, "Stamping", L::Trimmed},
    {"cboUMkType", W::Description, "UdgType", L::Trimmed},
    {"cboUMagCode", W::Description, "UdgMagCode", L::Trimmed},
    {"cboUStab", W::Description, "UdgStability", L::Trimmed},
    {"cboUSetCode", W::Description, "UdgSetCode", L::Trimmed},
    {"txtUdgSetDate", W::Description, "UdgDateSet", L::Trimmed},
    {"txtDepth", W::Description, "RodDepth", L::Trimmed},
    {"cboDepthUnits", W::Description, "RodDepthUnits", L::Trimmed},
    {"txtSleve", W::Description, "SleeveDepth", L::Trimmed},
    {"cboSleeveUnits", W::Description, "SleeveUnits", L::Trimmed},
    {"txtOldPID", W::Description, "ResetOldPID", L::Trimmed},
    {"txtRstDesig", W::Description, "ResetOldDesig", L::Trimmed},
    // Descriptive-text window.
    {"txtViewFile", W::Text, "NewText", L::Trimmed},
    {"txtViewHist", W::Text, "HistText", L::Trimmed},
};

const DescBoxRow* FindDescBox(std::string_view box) {
  for (const DescBoxRow& row : kDescBoxes)
    if (row.box == box) return &row;
  return nullptr;
}

int DescFormKey(int code) {
  if (code == 0 || code == 8 || code == ' ') return code;
  if (code == 13) return kDescKeyNext;
  // Shifts by the offset in the alphabet: 'c' gives 2, and 2 added to 'A' gives 'C'.
  if (code >= 'a' && code <= 'z') return code - 'a' + 'A';
  if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) return code;
  switch (code) {
    case '+':
    case '-':
    case '.':
    case '/':
    case '=':
      return code;
    default:
      return kDescKeyRefuse;
  }
}

// The first two flags read anything but "Y" as NO. The third has three states: a flag that is
// neither "Y" nor "N" leaves its panel empty.
std::array<std::string, 3> DescStatusPanels(const DescRecord& rec) {
  std::array<std::string, 3> p;
  p[0] = rec.SpellChecked == "Y" ? "Spelling Checked: YES" : "Spelling Checked: NO";
  p[1] = rec.NeighborRun == "Y" ? "Neighbor Run: YES" : "Neighbor Run: NO";
  if (rec.DiscrepRun == "Y")
    p[2] = "Discrep Run: YES";
  else if (rec.DiscrepRun == "N")
    p[2] = "Discrep Run: NO";
  return p;
}

DescFormModel::DescFormModel() {
  // Indexing the map creates each box in its default state. Box() merely looks names up, so a name
  // without a table row throws there instead of gaining an entry.
  for (const DescBoxRow& row : kDescBoxes) boxes_[std::string(row.box)];
}

DescBox& DescFormModel::Box(std::string_view name) {
  auto it = boxes_.find(name);
  if (it == boxes_.end()) throw std::out_of_range("no description box " + std::string(name));
  return it->second;
}

const DescBox& DescFormModel::Box(std::string_view name) const {
  // The shared look-up changes nothing in the map; an insertion added there would let const calls
  // alter the model.
  return const_cast<DescFormModel*>(this)->Box(name);
}

void DescFormModel::SetItems(std::string_view name, std::vector<std::string> items) {
  // A newly set list belongs to no known country until its builder says so, hence code building it
  // for a country must set stateListCountry_ after this call, not before.
  if (name == "cboState") stateListCountry_.reset();
  DescBox& b = Box(name);
  b.items = std::move(items);
  ++b.listVersion;
}

bool DescFormModel::Visible(std::string_view control) const {
  if (auto it = boxes_.find(control); it != boxes_.end()) return it->second.visible;
  auto it = controls_.find(control);
  // A control whose visibility was never set counts as visible, so an unknown name gives true here
  // where Box() would throw.
  return it == controls_.end() || it->second;
}

void DescFormModel::SetVisible(std::string_view control, bool visible) {
  if (auto it = boxes_.find(control); it != boxes_.end()) {
    it->second.visible = visible;
    return;
  }
  controls_.insert_or_assign(std::string(control), visible);
}

void DescFormModel::LoadCodeTables() {
  for (const DescCodeList& list : DescFixedLists())
    for (const std::string& box : list.boxes) SetItems(box, list.items);
  // SetItems replaces rather than appends, so a box named by both sources ends with the list from
  // the tables.
  for (const DescCodeList& list : LoadDescCodeTables()) {
    for (const std::string& box : list.boxes) SetItems(box, list.items);
    if (list.file == "Country.dat") SetText("cboCountry", strDefCountry);
  }
  blnSaved = true;
}

void DescFormModel::LoadForm(DescRecord& rec) {
  // NULs become blanks before any trimming, so a never-written field ends as an empty text in the
  // trimmed boxes.
  const auto stored = [&rec](const DescBoxRow& row) {
    return BlankNuls(GetDescField(rec, row.field));
  };
  const bool recovery = rec.DRCode == "R";
  for (const DescBoxRow& row : kDescBoxes) {
    switch (row.load) {
      case L::None:
      case L::Group:  // after their agency boxes, below
      case L::Recovery:
        break;
      case L::AsStored:
        SetText(row.box, stored(row));
        break;
      case L::Trimmed:
        SetText(row.box, TrimBlanks(stored(row)));
        break;
    }
  }

  // Recovery boxes.
  if (!recovery) {
    for (const char* box : {"cboRcvrAgcyGrp", "cboRecAgcy", "txtDateRec", "txtRecCOP"})
      SetText(box, "");
    SetText("cboCondition", "S");
    // The record follows the box, otherwise a later comparison of the two could report a change
    // the user never made.
    rec.Condition = "S";
  } else {
    std::string agency = TrimBlanks(BlankNuls(rec.RecAgency.view()));
    // An empty stored agency or chief of party shows the default in the box alone; the record
    // keeps its empty field here.
    if (agency.empty()) agency = strDefAgency;
    SetText("cboRecAgcy", TrimBlanks(agency));
    SetText("txtDateRec", TrimBlanks(BlankNuls(rec.DateRecovered.view())));
    std::string cop = TrimBlanks(BlankNuls(rec.RecCOP.view()));
    SetText("txtRecCOP", cop.empty() ? strDefCOP : cop);
    SetText("cboCondition", TrimBlanks(BlankNuls(rec.Condition.view())));
  }

  // Each group box from its own agency alone.
  for (const DescBoxRow& row : kDescBoxes) {
    if (row.load != L::Group) continue;
    // Every agency box has its final text by now, including a defaulted recovering agency. A blank
    // agency skips the look-up and empties the group.
    std::string agency = Text(row.groupOf);
    std::string group;
    if (!TrimBlanks(agency).empty()) GetAgcyGrp(agency, group);
    SetText(row.box, group);
  }

  // The surface marker's magnetic code and its label are always shown.
  SetVisible("cboSurfMag", true);
  SetVisible("lblSurfMag", true);

  Panels = DescStatusPanels(rec);
  LoadChecked = !(rec.LoadFlag == "N");
  TextCaption = std::string(kDescTextCaptionLead) + Text("txtDesignation");
  SettleAllLoaded();
  // Must follow SettleAllLoaded, which drops any spelling settlement; in the other order a stored
  // "Y" would be lost at the next text change.
  if (rec.SpellChecked == "Y") SettleBox(Settle::SpellChecked, "txtViewFile");
}

void DescFormModel::SettleAllLoaded() {
  for (const DescBoxRow& row : kDescBoxes) SettleBox(Settle::Loaded, row.box);
  UnsettleBox(Settle::SpellChecked, "txtViewFile");
}

void DescFormModel::Clearform() {
  intLoadedSSN = 0;
  // Forgetting the codes makes the next mark work its mode out anew, even when its codes equal the
  // old ones.
  modeCodes_.reset();
  for (const DescBoxRow& row : kDescBoxes) {
    // Text-window boxes keep their colours and visibility; just their texts are emptied further
    // down. Combo lists stay in both windows.
    if (row.window != W::Description) continue;
    DescBox& b = Box(row.box);
    b.text.clear();
    b.visible = true;
    b.fore = DescFore::WindowText;
    b.back = DescBack::Window;
  }
  for (auto& [name, visible] : controls_) visible = true;
  Caption = kDescClearCaption;
  SetText("txtViewFile", "");
  SetText("txtViewHist", "");
  Panels = {};
  blnSaved = true;
  blnMarkLoaded = false;
  LoadChecked = true;
  SettleAllLoaded();
}

void DescFormModel::PrepareForEditCommand(bool openToFirstMark) {
  Clearform();
  if (openToFirstMark) {
    const std::vector<std::string>& list = Box("cboSSN").items;
    // Has to come after Clearform, which empties the SSN box. The SSN is the entry's first four
    // characters; a shorter entry is taken whole.
    SetText("cboSSN", list.empty() ? std::string() : list.front().substr(0, 4));
  }
  Tag = "Tab";
}

// "Tab" asks for the SSN box and a tab onward even when an SSN is filled in. A blank SSN with Tag
// "Carry" moves no focus. Since "Tab" is cleared here, it acts for one activation.
DescActivation DescFormModel::Activate() {
  DescActivation a = DescActivation::Nothing;
  if (TrimBlanks(Text("cboSSN")).empty() && Tag.empty())
    a = DescActivation::FocusSSN;
  else if (Tag == "Tab")
    a = DescActivation::FocusSSNAndTab;
  // A carried mark stays carried when the window is activated again (the
  // return from "Number Already Used." or from the text window): Carry
  // ends with a save, an Exit or a navigation button.
  if (Tag != "Carry") Tag.clear();
  return a;
}

void DescFormModel::RestoreBlankTexts(const DescRecord& rec) {
  const std::pair<const char*, std::string_view> texts[] = {{"txtViewFile", rec.NewText.view()},
                                                           {"txtViewHist", rec.HistText.view()}};
  for (const auto& [box, stored] : texts) {
    // Blank alone is not enough. If "ABC" was settled and the user empties the box, the texts
    // differ and the box stays empty; if the window dropped the text and settled "", the stored
    // text returns.
    if (!TrimBlanks(Text(box)).empty() || !Settled(Settle::Loaded, box)) continue;
    SetText(box, BlankNuls(stored));
    SettleBox(Settle::Loaded, box);
  }
}

void DescFormModel::SettleBox(Settle what, std::string_view box) {
  settled_[{what, std::string(box)}] = Text(box);
}

void DescFormModel::UnsettleBox(Settle what, std::string_view box) {
  settled_.erase({what, std::string(box)});
}

// Compares by value, not by history: after "ABC" is settled, typing an X gives false and deleting
// it gives true again. A box never settled for this purpose gives false.
bool DescFormModel::Settled(Settle what, std::string_view box) const {
  const auto it = settled_.find({what, std::string(box)});
  return it != settled_.end() && it->second == Text(box);
}

void DescFormModel::TextsDroppedByWindow() {
  // Settling the emptied boxes is what lets RestoreBlankTexts refill them, so this call must come
  // after the emptying and before the restore.
  SettleBox(Settle::Loaded, "txtViewFile");
  SettleBox(Settle::Loaded, "txtViewHist");
}

void DescFormModel::SpellingChecked() {
  SettleBox(Settle::SpellChecked, "txtViewFile");
  Panels[0] = "Spelling Checked: YES";
}

void DescFormModel::NewTextChanged() {
  // Worked out afresh at each change, so undoing an edit brings YES back. Without a settled check
  // the answer is NO, whatever the text.
  Panels[0] = Settled(Settle::SpellChecked, "txtViewFile") ? "Spelling Checked: YES" : "Spelling Checked: NO";
}
