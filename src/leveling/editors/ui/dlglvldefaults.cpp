/*
 * Edits the leveling defaults, one working record reached through LvlDefaults(), in a dialog of
 * text boxes and list boxes. Bind pairs each box with a field of that record, and the same pairs
 * serve loading, reading back and the list check. ShowModal fills the boxes and runs the dialog.
 * OK checks the list boxes, reads the boxes into the record, checks the record and only then saves
 * it and sets Tag to "Okay". Cancel leaves Tag empty but may still change the working record, so
 * an empty Tag does not mean that the record is untouched.
 */
#include "leveling/editors/ui/dlglvldefaults.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/prompts.h"
#include "projectforms/ui/frmDataSet.h"
#include "store/programwide.h"
#include "store/ui/placement.h"
#include "store/ui/combodrop.h"
#include "store/ui/keyflow.h"

namespace {

// Restoring and saving the window position both use this key. If it changes, positions stored
// under the old one are no longer found.
constexpr const char* kPlacementSection = "dlglvldefaults";

// Typing filters: the characters each box takes (after upper-casing).
KeyRule Accepting(std::string_view chars, bool digits, bool letters, bool blank) {
  // The rule outlives this call, so it holds its own copy of the characters.
  const std::string set(chars);
  // The range test comes before the cast because a char keeps only the low eight bits: code 326
  // would turn into 70, "F", and pass a filter that takes "F".
  return keyrules::Only([set, digits, letters, blank](int c) {
    return (digits && keyrules::IsDigit(c)) || (letters && keyrules::IsLetter(c)) || (blank && c == ' ') ||
           (c > 0 && c < 256 && set.find(static_cast<char>(c)) != std::string::npos);
  });
}

QLineEdit* NewBox(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  return e;
}

QComboBox* NewCombo(QWidget* parent, const char* name, const QStringList& items) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QString::fromLatin1(name));
  c->setEditable(true);
  OldPlatformList(c);
  // Text typed into the box is not added to its list, so the list stays the fixed set that the
  // entry is checked against.
  c->setInsertPolicy(QComboBox::NoInsert);
  c->addItems(items);
  // Filling an empty combo box selects its first entry. Index -1 takes that back, so the box
  // starts blank and not with a value nobody chose.
  c->setCurrentIndex(-1);
  return c;
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  // Enter in a box must not press a button, since it moves on to the next control.
  b->setAutoDefault(false);
  return b;
}

// A list box: its typing rule and the caption its list check names; every
// value is stored as the box holds it.
BoxOptions OnList(const char* caption, KeyRule keys) {
  return {.keys = std::move(keys), .listCaption = caption};
}

// Both ends are included: 'A' to 'X' gives 24 one-letter entries. The end must lie below the
// largest char value, or the loop could not finish.
QStringList Letters(char from, char to) {
  QStringList list;
  for (char c = from; c <= to; ++c) list << QString(QChar(c));
  return list;
}

}  // namespace

dlglvldefaults::dlglvldefaults(QWidget* parent) : QDialog(parent) {
  projectdata::SetUpDialog(this, "dlglvldefaults", QStringLiteral("Edit Defaults"));
  QFont font(QStringLiteral("Courier New"));
  font.setPointSize(12);
  setFont(font);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(192, 255, 255));
  setPalette(pal);
  setAutoFillBackground(true);
  // The controls must exist before Bind, which takes their pointers.
  BuildControls();
  Bind();
  RestorePlacement(this, {kLevelingDefaultsTitle, kPlacementSection});
}

// Creates the controls, then places them from two tables. Qt's focus chain follows the order of
// creation, so moving a line in the first block also changes where Tab and Enter go next. The
// dialog is the parent of the controls and deletes them with itself.
void dlglvldefaults::BuildControls() {
  txtInstCode = NewBox(this, "txtInstCode");
  txtInstSerial = NewBox(this, "txtInstSerial");
  txtStadiaF = NewBox(this, "txtStadiaF");
  cboStadiaCode = NewCombo(this, "cboStadiaCode", {"H", "F"});
  txtRod1Code = NewBox(this, "txtRod1Code");
  txtRod1Serial = NewBox(this, "txtRod1Serial");
  txtRod1Const = NewBox(this, "txtRod1Const");
  txtRod2Code = NewBox(this, "txtRod2Code");
  txtRod2Serial = NewBox(this, "txtRod2Serial");
  txtRod2Const = NewBox(this, "txtRod2Const");
  cboColApp = NewCombo(this, "cboColApp", {"Y", "N"});
  cboUnits = NewCombo(this, "cboUnits", {"CF", "CM", "CY", "HC", "MM"});
  txtProbeHt = NewBox(this, "txtProbeHt");
  cboTempScale = NewCombo(this, "cboTempScale", {"F", "C"});
  cboTimeZone = NewCombo(this, "cboTimeZone", Letters('A', 'X'));
  txtUProbeHt = NewBox(this, "txtUProbeHt");
  txtLProbeHt = NewBox(this, "txtLProbeHt");
  cboRdOnMk = NewCombo(this, "cboRdOnMk", {"1", "2"});
  txtOrder = NewBox(this, "txtOrder");
  txtClass = NewBox(this, "txtClass");
  cmdClrInst = NewButton(this, "cmdClrInst", QStringLiteral("Clear Instruments"));
  OKButton = NewButton(this, "OKButton", QStringLiteral("OK"));
  CancelButton = NewButton(this, "CancelButton", QStringLiteral("Cancel"));

  // One caption and box of the grid. The box is held as a QWidget so that text boxes and combo
  // boxes fit the same table; a null tip means that no tool tip is set.
  struct Row {
    const char* caption;
    QWidget* box;
    const char* tip;
    const char* captionTip;
  };
  const Row left[] = {
      {"Instrument Code", txtInstCode, "Three digit number for this type of level", nullptr},
      {"Inst Serial Number", txtInstSerial, "Serial number for the level instrument", nullptr},
      {"Inst Stadia Factor", txtStadiaF, "Usually 100", nullptr},
      {"Inst Stadia Code", cboStadiaCode, "H-Half stadia F-Full stadia", nullptr},
      {"Rod 1 Code", txtRod1Code, "3-digit code assigned by QZV for this type of rod", nullptr},
      {"Rod 1 Serial Number", txtRod1Serial, "Serial number for this particular rod", nullptr},
      {"Rod 1 Constant", txtRod1Const,
       "The difference between high and low scales if double-scaled rod is used", nullptr},
      {"Rod 2 Code", txtRod2Code, "3-digit code assigned by QZV for this type of rod", nullptr},
      {"Rod 2 Serial Number", txtRod2Serial, "Serial number for this particular rod", nullptr},
      {"Rod 2 Constant", txtRod2Const,
       "Difference between high and low scales for double-scaled rods", nullptr},
  };
  const Row right[] = {
      {"Collimation Applied", cboColApp, nullptr, nullptr},
      {"Rod Units", cboUnits, "The unit of graduation", nullptr},
      {"Ht of Probe", txtProbeHt, "Ht of temperature probe in meters", "Height of Probe in meters"},
      {"Temperature Scale", cboTempScale, "F-Farenheight C-Celcius", nullptr},
      {"Time Zone", cboTimeZone, "Letter for time zone", nullptr},
      {"Upper Probe Ht", txtUProbeHt, "Height of upper temp probe above the ground in meters",
       "Height of probe in meters"},
      {"Lower Probe Ht", txtLProbeHt, "Height of the lower temp probe above the ground in meters",
       "Height of probe in meters"},
      {"Rod on Mark", cboRdOnMk, "Rod used on the starting bench mark", nullptr},
      {"Order", txtOrder, nullptr, nullptr},
      {"Class", txtClass, nullptr, nullptr},
  };
  auto* grid = new QGridLayout;
  // Each table takes two grid columns, the labels in the given one and the boxes in the next: 0
  // and 1 for the left table, 2 and 3 for the right. The arrays come by reference, which keeps
  // their length for the loop.
  auto addColumn = [&](const auto& rows, int column) {
    int r = 0;
    for (const Row& row : rows) {
      auto* label = new QLabel(QString::fromLatin1(row.caption), this);
      label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      if (row.captionTip) label->setToolTip(QString::fromLatin1(row.captionTip));
      if (row.tip) row.box->setToolTip(QString::fromLatin1(row.tip));
      row.box->setFixedWidth(140);
      grid->addWidget(label, r, column);
      grid->addWidget(row.box, r, column + 1);
      ++r;
    }
  };
  addColumn(left, 0);
  addColumn(right, 2);
  // The labels are right-aligned, so the spare width of this column becomes the gap between the
  // left boxes and the right captions.
  grid->setColumnMinimumWidth(2, 200);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {cmdClrInst, OKButton, CancelButton}) buttons->addWidget(b);
  buttons->addStretch();
  auto* main = new QVBoxLayout(this);
  main->addLayout(grid);
  main->addLayout(buttons);
  // The window takes the size its layout asks for and cannot be resized by the user.
  main->setSizeConstraint(QLayout::SetFixedSize);
  // This text stands only until LoadBoxes first fills the boxes.
  cboRdOnMk->setEditText(QStringLiteral("1"));

  connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
  connect(cmdClrInst, &QPushButton::clicked, this, [this] { cmdClrInst_Click(); });
}

void dlglvldefaults::Bind() {
  // The three flags are digits, letters and blank, in that order. A filter judges one character at
  // a time and not the whole value: "1.-2" passes the rule for constants key by key.
  const KeyRule digits = Accepting("", true, false, true);
  const KeyRule serial = Accepting("-.", true, true, true);
  const KeyRule constant = Accepting("-.", true, false, true);
  const KeyRule height = Accepting(".", true, false, true);
  // The digits flag is off here, so of the digits only 0 to 3 are taken.
  const KeyRule orderClass = Accepting("0123", false, false, true);
  // Collimation Applied takes every key, a letter in upper case as in
  // every other box of the dialog.
  const KeyRule upperCase = [](int c) { return c == 13 ? kKeyNext : keyrules::UpperLetter(c); };
  using D = LevelingDefaults;
  // The member pointer names the field a box is loaded from and read into. For list boxes the key
  // filter is only a first sieve: "CFHMY" are the letters that occur in the unit codes, but they
  // also allow "YH", which is not in the list. The check on OK is what compares the entry as a
  // whole.
  bindings_.Bind(txtInstCode, &D::txtInstCode, {.keys = digits})
      .Bind(txtInstSerial, &D::txtInstSerial, {.keys = serial})
      .Bind(txtStadiaF, &D::txtStadiaF, {.keys = digits})
      .Bind(cboStadiaCode, &D::cboStadiaCode, OnList("Inst Stadia Code", Accepting("FH", false, false, true)))
      .Bind(txtRod1Code, &D::txtRod1Code, {.keys = digits})
      .Bind(txtRod1Serial, &D::txtRod1Serial, {.keys = serial})
      .Bind(txtRod1Const, &D::txtRod1Const, {.keys = constant})
      .Bind(txtRod2Code, &D::txtRod2Code, {.keys = digits})
      .Bind(txtRod2Serial, &D::txtRod2Serial, {.keys = serial})
      .Bind(txtRod2Const, &D::txtRod2Const, {.keys = constant})
      .Bind(cboColApp, &D::cboColApp, OnList("Collimation Applied", upperCase))
      .Bind(cboUnits, &D::cboUnits, OnList("Rod Units", Accepting("CFHMY", false, false, true)))
      .Bind(txtProbeHt, &D::txtProbeHt, {.keys = height})
      .Bind(cboTempScale, &D::cboTempScale, OnList("Temperature Scale", Accepting("CF", false, false, false)))
      .Bind(cboTimeZone, &D::cboTimeZone, OnList("Time Zone", Accepting("", false, true, true)))
      .Bind(txtUProbeHt, &D::txtUProbeHt, {.keys = height})
      .Bind(txtLProbeHt, &D::txtLProbeHt, {.keys = height})
      .Bind(cboRdOnMk, &D::cboRdOnMk, OnList("Rod on Mark", Accepting("12", false, false, false)))
      .Bind(txtOrder, &D::txtOrder, {.keys = orderClass})
      .Bind(txtClass, &D::txtClass, {.keys = orderClass});
  bindings_.WatchBoxes(this);
  // True tells the caller that the key is used up. Only Escape is; other keys go on to the box.
  boxEvents_.formKey = [this](QKeyEvent* ke) {
    if (ke->key() != Qt::Key_Escape) return false;
    CancelButton_Click();
    return true;
  };
  boxEvents_.next = [this] { focusNextChild(); };
  // Enter moves on from every control, as in the boxes.
  EnterMovesOn(this);
  // Collimation Applied is the one box left out of the selection on focus.
  boxEvents_.gotFocus = [this](QWidget* box) {
    if (box != cboColApp) SelectAllLater(box);
  };
}

void dlglvldefaults::LoadBoxes() { bindings_.Load(LvlDefaults()); }

// The dialog is reused, so Tag is cleared first, or an "Okay" from an earlier use could come back.
// The boxes are loaded anew each time, which replaces whatever text was left in them.
QString dlglvldefaults::ShowModal() {
  Tag.clear();
  LoadBoxes();
  exec();
  return Tag;
}

// Writes straight into the working record without a check of its own; both callers run
// CheckDefaults on the record afterwards.
void dlglvldefaults::ReadBoxes() { bindings_.Read(LvlDefaults()); }

void dlglvldefaults::OKButton_Click() {
  // A list box holds an entry of its list, compared as stored (the text as
  // it stands): refused here, before anything is read or stored.
  if (!bindings_.HoldListEntries()) return;
  ReadBoxes();
  const std::string findings = CheckDefaults(LvlDefaults());
  if (!findings.empty()) {
    MsgBox(findings, MsgButtons::Ok, MsgIcon::None, strProgramTitle);
    return;
  }
  // Reached only when both checks have passed. Tag must be set before accept, which ends exec and
  // lets ShowModal return it.
  SaveDefaults();
  Tag = QStringLiteral("Okay");
  SavePlacement();
  QDialog::accept();
}

void dlglvldefaults::CancelButton_Click() {
  // What was typed stays for the rest of the run when OK would take it
  // (every list box on its list, CheckDefaults without a finding); else
  // the working defaults stay as they were. Nothing is stored.
  const LevelingDefaults before = LvlDefaults();
  // The copy above has to be taken before this read, which overwrites the record that
  // CheckDefaults then looks at.
  ReadBoxes();
  if (!bindings_.ListEntriesHeld() || !CheckDefaults(LvlDefaults()).empty()) LvlDefaults() = before;
  Tag.clear();
  QDialog::reject();
}

// Clears the nine text boxes for the instrument and the two rods; the stadia code, a list box,
// keeps its entry. The working record does not change until OK or Cancel reads the boxes.
void dlglvldefaults::cmdClrInst_Click() {
  for (QLineEdit* e : {txtInstCode, txtInstSerial, txtStadiaF, txtRod1Code, txtRod1Serial,
                       txtRod1Const, txtRod2Code, txtRod2Serial, txtRod2Const})
    e->clear();
}

// The leading colons are needed: inside the class the plain name finds this method and hides the
// free function.
void dlglvldefaults::SavePlacement() {
  ::SavePlacement(this, {kLevelingDefaultsTitle, kPlacementSection});
}

// Catches Escape when it reaches the dialog itself, for example from a button; in the bound boxes
// formKey handles it.
void dlglvldefaults::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    CancelButton_Click();
    return;
  }
  QDialog::keyPressEvent(event);
}

// The bindings see each event first, and only what they leave unused goes on to QDialog.
bool dlglvldefaults::eventFilter(QObject* watched, QEvent* event) {
  return bindings_.Route(watched, event, boxEvents_) || QDialog::eventFilter(watched, event);
}

// One dialog serves all calls while it exists, and its parent is the owner given when it was
// created. If it is destroyed, the QPointer becomes null and the next call makes a new one.
dlglvldefaults* LevelingDefaultsDialog(QWidget* owner) {
  static QPointer<dlglvldefaults> instance;
  if (!instance) instance = new dlglvldefaults(owner);
  return instance;
}
