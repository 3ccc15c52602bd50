/*
 * Collects, in one modal form, how a delimited text file is to be read, and hands the answers over
 * as a DelimImportSetup. The constructor builds the boxes and fills them from the settings;
 * PrepareLists then refreshes the choices before a showing, and Setup reads the boxes back after
 * OK. Tag carries the outcome: OKButton_Click sets it once its checks pass, while reject and
 * closeEvent empty it. Settings are written only on an accepted OK, so a cancelled session leaves
 * the stored set-up as it was. Every combo box and the sample line pass their key presses through
 * eventFilter.
 */
#include "geodesy/ui/dlgDelimAndType.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "geodesy/zoneproj.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "store/programwide.h"
#include "store/texthelpers.h"
#include "store/ui/fieldbinding.h"
#include "store/ui/placement.h"
#include "store/ui/combodrop.h"

namespace {

// Names both the settings section and the stored window placement; changing it would lose what
// users have saved.
const char* const kSection = "dlgDelimAndType";

// The key counts from 0 while the label on screen counts from 1: the box beside "Col 1:" is stored
// under "Col 0". Renumbering the keys would shift every stored column set-up by one.
QString ColumnKey(int i) { return QString("Col %1").arg(i); }

// Restoring and saving must use the same placement description, so the constructor, SaveChoices
// and closeEvent all take it from here.
WindowPlacement DelimPlacement() {
  WindowPlacement p{strProgramTitle, kSection};
  p.first = WindowPlacement::FirstPlace::CentreOnScreen;
  return p;
}

// A local static is built at the first call, when the application object already exists; a font at
// namespace scope would be built before it.
const QFont& DelimFixedPitch() {
  static const QFont font("Courier New", 10);
  return font;
}

// An editable drop-down combo `chars` characters wide.
QComboBox* DelimCombo(QWidget* parent, const QString& name, int chars) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->setEditable(true);
  OldPlatformList(c);
  c->setInsertPolicy(QComboBox::NoInsert);
  c->setFont(DelimFixedPitch());
  // Measured after setFont, because the width of a "0" depends on the font the box will use.
  c->setFixedWidth(c->fontMetrics().horizontalAdvance(QString(chars, '0')) + 34);
  return c;
}

QLabel* DelimLabel(QWidget* parent, const char* name, const char* caption) {
  auto* l = new QLabel(caption, parent);
  l->setObjectName(name);
  return l;
}

void FillList(QComboBox* box, const std::vector<std::string>& items) {
  for (const std::string& item : items) box->addItem(ShownText(item));
}

// New items for a box that keeps the text it shows.
void ReplaceListKeepText(QComboBox* box, const std::vector<std::string>& items) {
  // The text is taken before clear(), which empties the edit field as well as the list. Adding the
  // first item to an empty combo also selects it, so the text has to be put back after filling.
  const QString text = box->currentText();
  box->clear();
  FillList(box, items);
  box->setEditText(text);
}

void ReplaceListAndText(QComboBox* box, const std::vector<std::string>& items) {
  box->clear();
  FillList(box, items);
  // Filling an emptied combo selects its first item; without these two lines the box would show
  // that item as if the user had chosen it.
  box->setCurrentIndex(-1);
  box->setEditText({});
}

// Reads the text shown and not the selected index, so an entry that was typed or restored counts
// as much as a picked one.
std::string Text(const QComboBox* box) { return BoxText(box->currentText()); }

// What can be typed into any box of the dialog.
bool DelimTypable(int c) {
  // Brackets are not in the set, so a type such as "SPC (NNNNNNN.nnn)" can be picked from the list
  // or restored from the settings but not typed in full.
  return c == ' ' || c == '+' || c == '-' || c == '.' || c == '/' || c == '=' ||
         keyrules::IsDigit(c) || keyrules::IsLetter(c);
}

}  // namespace

dlgDelimAndType::dlgDelimAndType(QWidget* parent) : QDialog(parent) {
  setObjectName("dlgDelimAndType");
  setWindowTitle("Import Delimited File");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setWindowIcon(QApplication::windowIcon());
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0xFF, 0xE0, 0xC0));
  setPalette(pal);
  setAutoFillBackground(true);

  auto* top = new QVBoxLayout(this);
  lblSampleData = DelimLabel(this, "lblSampleData", "Sample Data");
  lblSampleData->setAlignment(Qt::AlignHCenter);
  top->addWidget(lblSampleData);
  txtSampleData = new QLineEdit(this);
  txtSampleData->setObjectName("txtSampleData");
  txtSampleData->setReadOnly(true);
  txtSampleData->setFont(DelimFixedPitch());
  top->addWidget(txtSampleData);

  auto* middle = new QHBoxLayout;
  top->addLayout(middle);
  fraColumns = new QGroupBox("Identify Columns:", this);
  fraColumns->setObjectName("fraColumns");
  auto* columns = new QGridLayout(fraColumns);
  columns->setVerticalSpacing(2);
  for (int i = 0; i < kDelimColumns; ++i) {
    Label2[i] = new QLabel(QString("Col %1:").arg(i + 1), fraColumns);
    Label2[i]->setObjectName(QString("Label2(%1)").arg(i));
    cboDataType[i] = DelimCombo(fraColumns, QString("cboDataType(%1)").arg(i), 30);
    for (const char* type : kDelimDataTypes) cboDataType[i]->addItem(type);
    cboDataType[i]->setCurrentIndex(-1);
    Label2[i]->setBuddy(cboDataType[i]);
    columns->addWidget(Label2[i], i, 0);
    columns->addWidget(cboDataType[i], i, 1);
    // activated fires only when the user picks an entry, not when code sets the text, so filling
    // or restoring the boxes never runs this handler.
    connect(cboDataType[i], &QComboBox::activated, this, [this, i] { cboDataType_Click(i); });
  }
  middle->addWidget(fraColumns);

  auto* right = new QVBoxLayout;
  middle->addLayout(right);
  Label1 = DelimLabel(this, "Label1", "Delimiting Character:");
  right->addWidget(Label1);
  cboDelimChar = DelimCombo(this, "cboDelimChar", 14);
  for (const char* entry : kDelimiterEntries) cboDelimChar->addItem(entry);
  cboDelimChar->setCurrentIndex(-1);
  Label1->setBuddy(cboDelimChar);
  right->addWidget(cboDelimChar);

  fraAttributes = new QGroupBox("Select Attributes", this);
  fraAttributes->setObjectName("fraAttributes");
  auto* attributes = new QGridLayout(fraAttributes);
  Label4 = DelimLabel(fraAttributes, "Label4", "Horiz");
  Label5 = DelimLabel(fraAttributes, "Label5", "Ortho Ht");
  attributes->addWidget(Label4, 0, 1);
  attributes->addWidget(Label5, 0, 2);
  lblSource = DelimLabel(fraAttributes, "lblSource", "Source:");
  Label3 = DelimLabel(fraAttributes, "Label3", "Datum:");
  lblOrder = DelimLabel(fraAttributes, "lblOrder", "Order:");
  lblTechnique = DelimLabel(fraAttributes, "lblTechnique", "Tech:");
  cboHSource = DelimCombo(fraAttributes, "cboHSource", 2);
  cboHDatum = DelimCombo(fraAttributes, "cboHDatum", 2);
  cboHOrder = DelimCombo(fraAttributes, "cboHOrder", 2);
  cboHTech = DelimCombo(fraAttributes, "cboHTech", 2);
  cboOHtSource = DelimCombo(fraAttributes, "cboOHtSource", 2);
  cboVDatum = DelimCombo(fraAttributes, "cboVDatum", 2);
  cboVOrder = DelimCombo(fraAttributes, "cboVOrder", 2);
  cboVTech = DelimCombo(fraAttributes, "cboVTech", 2);
  // The three arrays run in parallel: entry r of each lands on grid row r + 1, row 0 being the
  // captions. A new attribute needs its place in all three, in the same order.
  const std::array<QLabel*, 4> rows = {lblSource, Label3, lblOrder, lblTechnique};
  const std::array<QComboBox*, 4> horizontal = {cboHSource, cboHDatum, cboHOrder, cboHTech};
  const std::array<QComboBox*, 4> vertical = {cboOHtSource, cboVDatum, cboVOrder, cboVTech};
  for (int r = 0; r < 4; ++r) {
    attributes->addWidget(rows[static_cast<std::size_t>(r)], r + 1, 0);
    attributes->addWidget(horizontal[static_cast<std::size_t>(r)], r + 1, 1);
    attributes->addWidget(vertical[static_cast<std::size_t>(r)], r + 1, 2);
  }
  right->addWidget(fraAttributes);
  right->addStretch();
  auto* buttons = new QHBoxLayout;
  OKButton = new QPushButton("OK", this);
  OKButton->setObjectName("OKButton");
  CancelButton = new QPushButton("Cancel", this);
  CancelButton->setObjectName("CancelButton");
  for (QPushButton* b : {OKButton, CancelButton}) {
    // Keeps Enter in a box from pressing a button, which a dialog's push buttons would otherwise
    // do by default.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  right->addLayout(buttons);
  connect(OKButton, &QPushButton::clicked, this, &dlgDelimAndType::OKButton_Click);
  connect(CancelButton, &QPushButton::clicked, this, &dlgDelimAndType::CancelButton_Click);

  fraSPC = new QGroupBox("SPC", this);
  fraSPC->setObjectName("fraSPC");
  auto* spc = new QHBoxLayout(fraSPC);
  lblZone = DelimLabel(fraSPC, "lblZone", "Zone:");
  cboSPCZone = DelimCombo(fraSPC, "cboSPCZone", 8);
  lblUnits = DelimLabel(fraSPC, "lblUnits", "Units:");
  cboUnits = DelimCombo(fraSPC, "cboUnits", 4);
  cboUnits->addItems({"sFT", "iFT", "M"});
  cboUnits->setCurrentIndex(-1);
  lblZone->setBuddy(cboSPCZone);
  lblUnits->setBuddy(cboUnits);
  spc->addWidget(lblZone);
  spc->addWidget(cboSPCZone);
  spc->addSpacing(24);
  spc->addWidget(lblUnits);
  spc->addWidget(cboUnits);
  spc->addStretch();
  connect(cboSPCZone, &QComboBox::activated, this, &dlgDelimAndType::cboSPCZone_Click);
  // The frame keeps its place while hidden, so the dialog never changes size.
  QSizePolicy keep = fraSPC->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  fraSPC->setSizePolicy(keep);
  fraSPC->hide();
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(fraSPC);
  bottom->addStretch();
  top->addLayout(bottom);
  top->setSizeConstraint(QLayout::SetFixedSize);

  // Must come after the last combo is created: findChildren sees only those that exist now, and a
  // later one would miss the key filter. The sample line is no combo, so it is added separately.
  for (QComboBox* box : findChildren<QComboBox*>()) WatchFormBox(box, this);
  txtSampleData->installEventFilter(this);

  // The set-up of the last import.
  for (int i = 0; i < kDelimColumns; ++i) {
    const std::string type = GetSetting(strProgramTitle, kSection, ColumnKey(i).toStdString(), "");
    cboDataType[i]->setEditText(ShownText(type));
    // Setting the text above emits no activated signal, so a restored plane coordinate type has to
    // bring up the zone and unit frame here.
    if (type == "SPC (NNNNNNN.nnn)") fraSPC->show();
  }
  cboDelimChar->setEditText(ShownText(GetSetting(strProgramTitle, kSection, "DelimChar", "")));
  cboHOrder->setEditText(ShownText(GetSetting(strProgramTitle, kSection, "Order", "")));
  cboHSource->setEditText(ShownText(GetSetting(strProgramTitle, kSection, "Source", "")));
  cboHDatum->setEditText(ShownText(GetSetting(strProgramTitle, kSection, "Datum", "")));
  cboHTech->setEditText(ShownText(GetSetting(strProgramTitle, kSection, "Technique", "")));
  // The size is settled before the placement, since centring the dialog depends on it.
  adjustSize();
  RestorePlacement(this, DelimPlacement());
}

void dlgDelimAndType::PrepareLists(const DelimDialogLists& lists) {
  ReplaceListAndText(cboSPCZone, lists.zones);
  ReplaceListKeepText(cboHOrder, {"A", "B", "0", "1", "2", "3", "4"});
  ReplaceListKeepText(cboHSource, {"A", "O", "S"});
  ReplaceListKeepText(cboHDatum, {"27", "83"});
  ReplaceListKeepText(cboHTech, lists.hTech);
  ReplaceListAndText(cboOHtSource, lists.vSource);
  ReplaceListAndText(cboVDatum, lists.vDatum);
  ReplaceListAndText(cboVOrder, {"1", "2", "3"});
  ReplaceListAndText(cboVTech, lists.vTech);
}

DelimImportSetup dlgDelimAndType::Setup() const {
  DelimImportSetup s;
  // The delimiter comes from Tag because the combo holds the list entry's wording, whereas Tag
  // holds the character OKButton_Click worked out from it. After a cancel it is empty.
  s.delimiter = BoxText(Tag);
  for (int i = 0; i < kDelimColumns; ++i) s.columnTypes[static_cast<std::size_t>(i)] = Text(cboDataType[i]);
  s.zone = Text(cboSPCZone);
  s.units = Text(cboUnits);
  s.hSource = Text(cboHSource);
  s.hDatum = Text(cboHDatum);
  s.hOrder = Text(cboHOrder);
  s.hTech = Text(cboHTech);
  s.vSource = Text(cboOHtSource);
  s.vDatum = Text(cboVDatum);
  s.vOrder = Text(cboVOrder);
  s.vTech = Text(cboVTech);
  return s;
}

void dlgDelimAndType::cboDataType_Click(int index) {
  if (index < 0 || index >= kDelimColumns) return;
  if (cboDataType[index]->currentText().startsWith("SPC")) fraSPC->show();
}

void dlgDelimAndType::cboSPCZone_Click() {
  std::string name = Text(cboSPCZone), line;
  if (const std::string error = GetZoneRecord(name, "", line); !error.empty()) {
    MsgBox(error, MsgButtons::Ok, MsgIcon::None, strProgramTitle);
    return;
  }
  // Offset 220 counts from 0, so this is columns 221 to 223. The length test keeps substr from
  // throwing on a short record; such a record gives an empty unit and so "M", as three blanks do,
  // while "sFT" is shown as it stands.
  const std::string unit = line.size() > 220 ? line.substr(220, 3) : std::string();
  cboUnits->setEditText(ShownText(TrimBlanks(unit).empty() ? std::string("M") : unit));
}

void dlgDelimAndType::OKButton_Click() {
  const std::string delimiter = DelimiterOfEntry(Text(cboDelimChar));
  DelimColumnTypes types;
  for (int i = 0; i < kDelimColumns; ++i) types[static_cast<std::size_t>(i)] = Text(cboDataType[i]);
  // A conflict leaves the dialog open with nothing saved and Tag unchanged, so the user can
  // correct the delimiter or the columns and press OK again.
  if (const std::string conflict = DelimiterConflict(delimiter, types); !conflict.empty()) {
    MsgBox(conflict, MsgButtons::Ok, MsgIcon::None, strProgramTitle);
    return;
  }
  if (DelimTypesDuplicated(types)) {
    // Neither answer accepts duplicated types: OK goes back to the set-up, Cancel abandons the
    // import through reject.
    if (MsgBox(kDelimTypeDuplicated, MsgButtons::OkCancel, MsgIcon::None, "Error") == MsgResult::Ok)
      return;  // the user corrects the set-up
    reject();
    return;
  }
  // Saved only after both checks, so a refused set-up is never offered again after a restart.
  SaveChoices();
  Tag = ShownText(delimiter);
  hide();
  done(QDialog::Accepted);
}

void dlgDelimAndType::CancelButton_Click() { reject(); }

// The keys and boxes must match those the constructor reads. Empty columns are written too,
// otherwise a type from an earlier import would come back. Zone, units and the vertical attributes
// are not kept.
void dlgDelimAndType::SaveChoices() {
  for (int i = 0; i < kDelimColumns; ++i)
    SaveSetting(strProgramTitle, kSection, ColumnKey(i).toStdString(), Text(cboDataType[i]));
  SaveSetting(strProgramTitle, kSection, "DelimChar", Text(cboDelimChar));
  SaveSetting(strProgramTitle, kSection, "Order", Text(cboHOrder));
  SaveSetting(strProgramTitle, kSection, "Source", Text(cboHSource));
  SaveSetting(strProgramTitle, kSection, "Datum", Text(cboHDatum));
  SaveSetting(strProgramTitle, kSection, "Technique", Text(cboHTech));
  SavePlacement(this, DelimPlacement());
}

// Cancel, Esc and a cancelled duplicate warning all end here. Tag is emptied before the base call,
// which ends the modal loop, so a waiting caller cannot find the delimiter of an earlier OK.
void dlgDelimAndType::reject() {
  Tag.clear();
  QDialog::reject();
}

void dlgDelimAndType::closeEvent(QCloseEvent* event) {
  // The close box unloads the dialog: the next use loads it afresh.
  Tag.clear();
  SavePlacement(this, DelimPlacement());
  QDialog::closeEvent(event);
  // Deletion waits until control returns to the event loop, so the dialog is not destroyed inside
  // its own event handler. Choices edited since the last OK go with it; only the placement was
  // saved.
  deleteLater();
}

bool dlgDelimAndType::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  // Handled ahead of the box, and reported as consumed so that the key is not processed a second
  // time.
  if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    reject();
    return true;
  }
  static const KeyRule typing = keyrules::Only(DelimTypable);
  return FilterKeyPress(static_cast<QWidget*>(watched), event, typing, {},
                        [this] { focusNextChild(); });
}

dlgDelimAndType* DelimAndTypeDialog(QWidget* owner) {
  // The QPointer turns null when the dialog is destroyed, by closeEvent's deferred deletion or
  // along with its owner, and the next call then builds a new one. While one exists, the `owner`
  // passed in has no effect.
  static QPointer<dlgDelimAndType> dlg;
  if (!dlg) dlg = new dlgDelimAndType(owner);
  return dlg;
}
