#include "desctext/ui/frmTwnsEdit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <algorithm>

#include "platform/prompts.h"
#include "store/programwide.h"
#include "store/ui/placement.h"
#include "store/ui/combodrop.h"
#include "store/ui/keyflow.h"

namespace {

QPointer<frmTwnsEdit> g_townsEdit;

WindowPlacement TownsEditPlacement() {
  return {strProgramTitle, "frmTwnsEdit", false, 0, 0, WindowPlacement::FirstPlace::CentreOnScreen};
}

QComboBox* TownsCombo(QWidget* parent, const char* name, const char* tip, int dropWidth) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QString::fromLatin1(name));
  c->setEditable(true);
  OldPlatformList(c);
  c->setInsertPolicy(QComboBox::NoInsert);
  c->setToolTip(QString::fromLatin1(tip));
  c->view()->setMinimumWidth(dropWidth);
  return c;
}

void FillSorted(QComboBox* box, std::vector<std::string> items) {
  std::stable_sort(items.begin(), items.end());
  const QString text = box->currentText();
  box->clear();
  for (const std::string& item : items) box->addItem(ShownText(item));
  box->setEditText(text);
}

}  // namespace

int TownsEditFormKey(int code) {
  if (code == 13) return kKeyNext;
  const int c = keyrules::UpperLetter(code);
  if (c == 0 || c == 8 || c == ' ' || keyrules::IsDigit(c) || keyrules::IsLetter(c)) return c;
  return kKeyRefuse;
}

frmTwnsEdit* TownsEditForm(QWidget* owner) {
  if (!g_townsEdit) g_townsEdit = new frmTwnsEdit(owner);
  return g_townsEdit;
}
frmTwnsEdit* ExistingTownsEditForm() { return g_townsEdit; }

frmTwnsEdit::frmTwnsEdit(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmTwnsEdit"));
  setWindowTitle(QStringLiteral("Towns.txt File Editor"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                 Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);

  struct Item {
    const char* label;
    const char* tip;
  };
  const Item items[3] = {{"Town Name", "(28 characters maximum)"},
                         {"Latitude", "(DDMMSS)"},
                         {"Longitude", "(DDDMMSS)"}};
  auto* grid = new QGridLayout(this);
  for (int i = 0; i < 3; ++i) {
    auto* label = new QLabel(QString::fromLatin1(items[i].label), this);
    label->setObjectName(QString("lblItem(%1)").arg(i));
    txtItem[i] = new QLineEdit(this);
    txtItem[i]->setObjectName(QString("txtItem(%1)").arg(i));
    txtItem[i]->setToolTip(QString::fromLatin1(items[i].tip));
    label->setBuddy(txtItem[i]);
    grid->addWidget(label, i, 0);
    grid->addWidget(txtItem[i], i, 1, 1, i == 0 ? 2 : 1);
  }
  // Room for a whole name; the position boxes and the state box take a few
  // characters.
  const auto chars = [this](int n) { return fontMetrics().horizontalAdvance(QString(n, QChar('W'))); };
  txtItem[0]->setMinimumWidth(chars(24));
  txtItem[1]->setFixedWidth(chars(7));
  txtItem[2]->setFixedWidth(chars(7));

  cboState = TownsCombo(this, "cboState", "State where mark is located", 360);
  cboCounty = TownsCombo(this, "cboCounty", "County where mark is located", 250);
  auto* lblState = new QLabel(QStringLiteral("State"), this);
  lblState->setObjectName(QStringLiteral("lblState"));
  lblState->setBuddy(cboState);
  auto* lblCounty = new QLabel(QStringLiteral("County"), this);
  lblCounty->setObjectName(QStringLiteral("lblCounty"));
  lblCounty->setBuddy(cboCounty);
  grid->addWidget(lblState, 3, 0);
  cboState->setFixedWidth(chars(7));
  grid->addWidget(cboState, 3, 1);
  grid->addWidget(lblCounty, 4, 0);
  grid->addWidget(cboCounty, 4, 1, 1, 2);
  chkCountySeat = new QCheckBox(QStringLiteral("County Seat"), this);
  chkCountySeat->setObjectName(QStringLiteral("chkCountySeat"));
  chkCountySeat->setToolTip(QStringLiteral("County seat for county"));
  grid->addWidget(chkCountySeat, 5, 1);

  cmdSave = new QPushButton(QStringLiteral("Save"), this);
  cmdSave->setObjectName(QStringLiteral("cmdSave"));
  cmdExit = new QPushButton(QStringLiteral("E&xit"), this);
  cmdExit->setObjectName(QStringLiteral("cmdExit"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {cmdSave, cmdExit}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  buttons->addStretch();
  grid->addLayout(buttons, 6, 0, 1, 3);
  grid->setColumnStretch(2, 1);
  connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
  connect(cmdExit, &QPushButton::clicked, this, [this] {
    Tag.clear();
    accept();
  });

  // The state is kept as its first two characters (a picked entry leaves
  // its code), the county as it stands.
  bindings_.Bind(txtItem[0], &TownFields::name)
      .Bind(txtItem[1], &TownFields::latitude)
      .Bind(txtItem[2], &TownFields::longitude)
      .Bind(cboState, &TownFields::state, {.keys = {}, .listCaption = "State", .listStored = liststored::FirstChars(2)})
      .Bind(cboCounty, &TownFields::county, {.keys = {}, .listCaption = "County"});
  bindings_.WatchBoxes(this);
  keys_.formStage = TownsEditFormKey;
  keys_.next = [this] { focusNextChild(); };
  // Enter moves on from the check box too (a focused button is pressed,
  // ButtonsTakeFocusFirst).
  EnterMovesOn(this, [this] { focusNextChild(); });
  keys_.gotFocus = [this](QWidget* box) {
    if (std::find(std::begin(txtItem), std::end(txtItem), box) != std::end(txtItem)) SelectAllLater(box);
  };
  keys_.lostFocus = [this](QWidget* box) {
    if (box == cboState) cboState_LostFocus();
  };
}

void frmTwnsEdit::LoadStates(const std::string& country) {
  std::vector<std::string> lines;
  int number = 0;
  const std::string why = ReadCountryTable(lines, number);
  FillSorted(cboState, TownStateItems(lines, country.substr(0, 2)));
  if (!why.empty()) MsgBox(why, MsgButtons::Ok, MsgIcon::None, strProgramTitle);
}

void frmTwnsEdit::SetFields(const TownFields& fields) {
  bindings_.Load(fields);
  loaded_ = fields;
  chkCountySeat->setChecked(fields.countySeat);
  seatAsStored_ = fields.seatAsStored;
  // The county list follows the state put in as it follows a state typed
  // (a table that cannot be read was said as the states were listed); the
  // county stays as the line has it.
  const QString county = cboCounty->currentText();
  int number = 0;
  ListCounties(number);
  cboCounty->setEditText(county);
}

void frmTwnsEdit::cmdSave_Click() {
  // The county list is the state's as the state box holds it now.
  const QString county = cboCounty->currentText();
  int number = 0;
  ListCounties(number);
  cboCounty->setEditText(county);
  // The state and county of the line edited stay as they are; its county
  // stays only beside its own state.
  TownFields kept = loaded_;
  if (Fields().state != loaded_.state) kept.county.clear();
  if (!bindings_.HoldListEntries(&kept)) return;
  Tag = "Save";
  accept();  // hidden, boxes kept
}

TownFields frmTwnsEdit::Fields() const {
  TownFields f;
  bindings_.Read(f);
  f.countySeat = chkCountySeat->isChecked();
  f.seatAsStored = seatAsStored_;
  // The town's sides stay as its line holds them (no box shows them).
  f.latitudeSide = loaded_.latitudeSide;
  f.longitudeSide = loaded_.longitudeSide;
  return f;
}

std::string frmTwnsEdit::ListCounties(int& number) {
  cboCounty->clear();
  const QString code = cboState->currentText().left(2);
  if (code.isEmpty()) return {};
  std::vector<std::string> lines;
  const std::string why = ReadCountryTable(lines, number);
  FillSorted(cboCounty, TownCountyItems(lines, BoxText(code)));
  return why;
}

void frmTwnsEdit::cboState_LostFocus() {
  const QString code = cboState->currentText().left(2);
  cboState->setEditText(code);
  if (code.isEmpty()) return;
  const QString county = cboCounty->currentText();
  int number = 0;
  const std::string why = ListCounties(number);
  const bool kept = cboCounty->count() > 0 || !BoxLeftChanged(cboState);
  cboCounty->setEditText(kept ? county : QString());
  if (!why.empty())
    MsgBox(why + "\r\nCountry.dat file not found!", MsgButtons::Ok, MsgIcon::Critical,
           "Error " + std::to_string(number));
}

bool frmTwnsEdit::eventFilter(QObject* watched, QEvent* event) {
  return bindings_.Route(watched, event, keys_) || QDialog::eventFilter(watched, event);
}

void frmTwnsEdit::keyPressEvent(QKeyEvent* event) {
  // The window sees every key first (Enter moves on, EnterMovesOn): the
  // typing rule holds on the check box as well.
  const QString text = event->text();
  if (text.size() == 1 && TownsEditFormKey(text.at(0).unicode()) == kKeyRefuse &&
      text.at(0).unicode() >= 32) {
    QApplication::beep();
    return;
  }
  QDialog::keyPressEvent(event);
}

void frmTwnsEdit::showEvent(QShowEvent* event) {
  if (!placed_) {
    placed_ = true;
    adjustSize();
    setFixedSize(size());
    RestorePlacement(this, TownsEditPlacement());
  }
  QDialog::showEvent(event);
}

void frmTwnsEdit::Unload() {
  Tag.clear();
  unloadRequested_ = true;
  SavePlacement(this, TownsEditPlacement());
}

// Esc and the close box (which Qt turns into reject()).
void frmTwnsEdit::reject() {
  Unload();
  QDialog::reject();
}

void frmTwnsEdit::closeEvent(QCloseEvent* event) {
  // Save and Exit only hide the window; the program's way out closes it
  // hidden, and that unloads it, its place kept. (A shown window's close
  // goes through reject().)
  if (!isVisible() && placed_) Unload();
  QDialog::closeEvent(event);
}
