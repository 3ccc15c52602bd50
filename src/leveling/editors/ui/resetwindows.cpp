#include "leveling/editors/ui/resetwindows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "leveling/common/calcs.h"
#include "leveling/common/marksource.h"
#include "platform/cp1252.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "store/anglehelpers.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/startup.h"
#include "store/texthelpers.h"
#include "store/ui/fieldbinding.h"
#include "store/ui/pasterule.h"
#include "store/ui/placement.h"
#include "store/ui/combodrop.h"
#include "store/ui/escapekey.h"
#include "store/ui/keyflow.h"

namespace {

const QColor kResetBack(192, 255, 255);
const QColor kLockedBack(238, 238, 238);

QFont ResetFont(const char* family, double points) {
  QFont f(QString::fromLatin1(family));
  f.setPointSizeF(points);
  return f;
}

std::string TextOf(const QWidget* box) {
  if (auto* e = qobject_cast<const QLineEdit*>(box)) return ToCp1252(e->text());
  if (auto* c = qobject_cast<const QComboBox*>(box)) return ToCp1252(c->currentText());
  return {};
}

// How many characters of the box are selected (a key typed replaces them).
std::size_t SelectedLength(const QWidget* box) {
  const QLineEdit* e = qobject_cast<const QLineEdit*>(box);
  if (auto* c = qobject_cast<const QComboBox*>(box)) e = c->lineEdit();
  return e ? static_cast<std::size_t>(ToCp1252(e->selectedText()).size()) : 0;
}

void SetTextOf(QWidget* box, const std::string& text) {
  if (auto* e = qobject_cast<QLineEdit*>(box)) e->setText(FromCp1252(text));
  if (auto* c = qobject_cast<QComboBox*>(box)) c->setEditText(FromCp1252(text));
}

QLineEdit* Box(QWidget* parent, const QString& name, const QString& tip = {}, bool locked = false) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setToolTip(tip);
  if (locked) {
    e->setReadOnly(true);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, kLockedBack);
    e->setPalette(p);
  }
  return e;
}

QComboBox* Combo(QWidget* parent, const QString& name, const QStringList& items,
                 const QString& tip = {}) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->setEditable(true);
  OldPlatformList(c);
  c->setInsertPolicy(QComboBox::NoInsert);
  c->addItems(items);
  c->setEditText({});
  c->setToolTip(tip);
  return c;
}

// A list of the project's marks, brought up to the project as it stands
// just before the user picks from it: as it drops down, and before a key
// or the wheel moves the pick in the closed box. A key that would pick
// from a list the project could not be read into is a refused pick
// (`pickRefused`).
class MarkListBox : public QComboBox {
 public:
  using QComboBox::QComboBox;
  std::function<void()> beforePick, pickRefused;

  void showPopup() override {
    if (beforePick) beforePick();
    QComboBox::showPopup();
  }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    switch (e->key()) {
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
        if (beforePick && !(e->modifiers() & Qt::AltModifier)) {
          beforePick();
          if (count() == 0 && pickRefused) pickRefused();
        }
        break;
      default:
        break;
    }
    QComboBox::keyPressEvent(e);
  }
  void wheelEvent(QWheelEvent* e) override {
    if (beforePick) beforePick();
    QComboBox::wheelEvent(e);
  }
};

// A designation list of `form` (an editable list box as Combo makes it).
MarkListBox* MarkList(QWidget* parent, const QString& name, const QString& tip) {
  auto* c = new MarkListBox(parent);
  c->setObjectName(name);
  c->setEditable(true);
  OldPlatformList(c);
  c->setInsertPolicy(QComboBox::NoInsert);
  c->setEditText({});
  c->setToolTip(tip);
  return c;
}

QLabel* Label(QWidget* parent, const QString& name, const QString& caption) {
  auto* l = new QLabel(caption, parent);
  l->setObjectName(name);
  return l;
}

QPushButton* Button(QWidget* parent, const QString& name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}

std::vector<std::string> SupportLines(const std::string& name, std::string& error) {
  std::vector<std::string> lines;
  error.clear();
  const std::filesystem::path file = SupportFile(name);
  if (file.empty()) {
    error = "File not found: " + strSupportPath + name;
    return lines;
  }
  ReadLines(file.string(), lines, error);
  return lines;
}

void Show(const std::string& message) {
  MsgBox(message, MsgButtons::Ok, MsgIcon::None, strProgramTitle);
}

QStringList Listed(const std::vector<std::string>& items) {
  QStringList l;
  for (const std::string& s : items) l << FromCp1252(s);
  return l;
}

}  // namespace

// --- Typing rules ------------------------------------------------------------------------

ResetWindowBase::ResetWindowBase(QWidget* parent) : QDialog(parent) {
  setModal(true);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setFont(ResetFont("MS Sans Serif", 9.75));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, kResetBack);
  setPalette(pal);
  setAutoFillBackground(true);
  beep = [] { QApplication::beep(); };
  if (QWidget* main = parent ? parent->window() : QApplication::activeWindow())
    setWindowIcon(main->windowIcon());
}

std::string ResetWindowBase::ShowModal() {
  exec();
  return Tag;
}

void ResetWindowBase::reject() {
  Tag.clear();
  hide();
}

void ResetWindowBase::Rule(QWidget* box, std::string chars, bool blank, int length) {
  CustomRule(box, [this, box, chars, blank, length](int code) {
    if (code == 0 || code == 8) return code;
    if (code == 13) return kKeyNext;
    int c = code;
    if (c >= 'a' && c <= 'z' && chars.find(static_cast<char>(c - 32)) != std::string::npos) c -= 32;
    const bool taken = c == ' ' ? blank : c < 256 && chars.find(static_cast<char>(c)) != std::string::npos;
    if (!taken) {
      if (beep) beep();
      return kKeyDrop;
    }
    // A full box takes a key that types over a selection of it.
    if (length > 0 && static_cast<int>(TextOf(box).size() - SelectedLength(box)) == length) return kKeyDrop;
    return c;
  });
}

void ResetWindowBase::CustomRule(QWidget* box, std::function<int(int)> rule) {
  rules_[box] = std::move(rule);
  box->installEventFilter(this);
  // A list's own line edit takes the pastes of its menu, a middle click
  // and a drop: they meet the list's rule there.
  if (auto* combo = qobject_cast<QComboBox*>(box); combo && combo->lineEdit())
    combo->lineEdit()->installEventFilter(this);
  ButtonsTakeFocusFirst();
}

bool ResetWindowBase::eventFilter(QObject* watched, QEvent* event) {
  auto* box = qobject_cast<QWidget*>(watched);
  // A paste into a box (or into a list's line edit) meets the box's
  // typing rule.
  QWidget* ruled = box;
  QLineEdit* pasteInto = qobject_cast<QLineEdit*>(watched);
  if (auto* combo = qobject_cast<QComboBox*>(watched)) pasteInto = combo->lineEdit();
  if (pasteInto && !rules_.count(box))
    if (auto* combo = qobject_cast<QComboBox*>(pasteInto->parentWidget()); combo && combo->lineEdit() == pasteInto)
      ruled = combo;
  if (const auto r = rules_.find(ruled); r != rules_.end() && pasteInto &&
      RoutePaste(pasteInto, event, [this, rule = r->second](QLineEdit* edit, const QString& text) {
        PasteThroughRule(edit, text, rule, beep);
      }))
    return true;
  const auto it = rules_.find(box);
  if (it != rules_.end()) {
    if (event->type() == QEvent::KeyPress)
      return FilterKeyPress(box, event, {}, it->second, [this, box] { EnterFrom(box); });
    // Every leave to another control runs the box's rule, whether or not its
    // text changed: what a rule derives follows what the window holds now
    // (typed, put in by the program, or the next mark's), and a rule run
    // again over the same boxes changes nothing.
    const BoxFocus step = BoxFocusStep(box, event);
    if (step == BoxFocus::LeftChanged || step == BoxFocus::LeftUnchanged) {
      leftChanged_ = step == BoxFocus::LeftChanged;
      BoxLeft(box);
      leftChanged_ = true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// --- dlgThreeWire ----------------------------------------------------------------------------

dlgThreeWire::dlgThreeWire(QWidget* parent) : ResetWindowBase(parent) {
  setObjectName("dlgThreeWire");
  setWindowTitle("Three Wire Data");
  setFont(ResetFont("Courier New", 12));
  auto* grid = new QGridLayout(this);
  txtTop = Box(this, "txtTop");
  txtMiddle = Box(this, "txtMiddle");
  txtBottom = Box(this, "txtBottom");
  txtMean = Box(this, "txtMean", {}, true);
  txtDist = Box(this, "txtDist", {}, true);
  const std::pair<const char*, QLineEdit*> rows[] = {
      {"Top", txtTop}, {"Middle", txtMiddle}, {"Bottom", txtBottom}, {"Mean", txtMean}, {"Dist", txtDist}};
  int r = 0;
  for (const auto& [caption, box] : rows) {
    grid->addWidget(Label(this, QString("lbl") + caption, caption), r, 0);
    grid->addWidget(box, r++, 1);
    Rule(box, ".0123456789", false);
  }
  OKButton = Button(this, "OKButton", "OK");
  CancelButton = Button(this, "CancelButton", "Cancel");
  grid->addWidget(OKButton, 0, 2);
  grid->addWidget(CancelButton, 1, 2);
  connect(OKButton, &QPushButton::clicked, this, &dlgThreeWire::OKButton_Click);
  connect(CancelButton, &QPushButton::clicked, this, &dlgThreeWire::CancelButton_Click);
}

void dlgThreeWire::ClearDlg() {
  for (QLineEdit* e : {txtTop, txtMiddle, txtBottom, txtMean, txtDist}) {
    e->setVisible(true);
    e->clear();
  }
}

bool dlgThreeWire::AllWiresRead() const {
  for (QLineEdit* wire : {txtTop, txtMiddle, txtBottom})
    if (TrimBlanks(TextOf(wire)).empty()) return false;
  return true;
}

void dlgThreeWire::txtBottom_LostFocus() {
  const ThreeWireResult r =
      ThreeWire(TextOf(txtTop), TextOf(txtMiddle), TextOf(txtBottom));
  // Three wires not all read give no mean: an empty box is no reading of 0
  // (a triple whose mean would still miss the middle says so).
  if (!AllWiresRead()) {
    txtMean->clear();
    txtDist->clear();
    if (!r.ok) Show("Mean does not check the middle reading!");
    return;
  }
  if (!r.ok) {
    Show("Mean does not check the middle reading!");
    return;
  }
  txtMean->setText(FromCp1252(r.mean));
  txtDist->setText(FromCp1252(r.dist));
}

bool dlgThreeWire::ShowsResultOfReadings() const {
  const ThreeWireResult r = ThreeWire(TextOf(txtTop), TextOf(txtMiddle), TextOf(txtBottom));
  return r.ok && TextOf(txtMean) == r.mean && TextOf(txtDist) == r.dist;
}

void dlgThreeWire::BoxLeft(QWidget* box) {
  if (box == txtBottom) txtBottom_LostFocus();
}

void dlgThreeWire::OKButton_Click() {
  // OK takes the mean of the readings as they stand now (a wire corrected
  // after the mean was shown gives its own), or stays open saying why there
  // is none: no earlier reading is kept in silence. A dialog left without
  // any reading gives nothing.
  const bool none = TrimBlanks(TextOf(txtTop) + TextOf(txtMiddle) + TextOf(txtBottom)).empty();
  if (!none) {
    const ThreeWireResult r = ThreeWire(TextOf(txtTop), TextOf(txtMiddle), TextOf(txtBottom));
    if (!r.ok) {
      Show("Mean does not check the middle reading!");
      return;
    }
    if (!AllWiresRead()) {
      Show("Top, middle and bottom readings required!");
      return;
    }
    txtMean->setText(FromCp1252(r.mean));
    txtDist->setText(FromCp1252(r.dist));
  }
  Tag = "Okay";
  hide();
}

void dlgThreeWire::CancelButton_Click() {
  Tag.clear();
  ClearDlg();
  hide();
}

// --- frmRstObs -------------------------------------------------------------------------------------

frmRstObs::frmRstObs(QWidget* parent) : ResetWindowBase(parent) {
  setObjectName("frmRstObs");
  setWindowTitle("Reset Leveling Observations");
  // Esc is a key the box filters refuse (a beep): the entries stay.
  DropEscape(this, [this] {
    if (beep) beep();
  });
  auto* column = new QVBoxLayout(this);
  auto* header = new QGridLayout;
  const QString person = "First name, MI, last name";
  txtObs = Box(this, "txtObs", person);
  txtRod1Op = Box(this, "txtRod1Op", person);
  txtRod2Op = Box(this, "txtRod2Op", person);
  cboUnits = Combo(this, "cboUnits", {"F", "M"});
  // Made in the order Tab goes: the left column down to the temperature,
  // then the right one.
  txtTemp = Box(this, "txtTemp", "Air temperature");
  cboTempUnits = Combo(this, "cboTempUnits", {"F", "C"}, "Temperature units");
  txtDate = Box(this, "txtDate", "CCYYMMDD");
  txtStartTime = Box(this, "txtStartTime", "HHMM");
  txtEndTime = Box(this, "txtEndTime", "HHMM");
  cboSun = Combo(this, "cboSun", {"0", "1", "2"}, "0-no sun, 1-partly cloudy, 2-clear");
  cboWind = Combo(this, "cboWind", {"0", "1", "2"}, "0-No wind, 1- light wind, 2-strong wind");
  const std::pair<const char*, QWidget*> left[] = {
      {"Observer:", txtObs}, {"Rod 1 Operator:", txtRod1Op}, {"Rod 2 Operator:", txtRod2Op},
      {"Units:", cboUnits}};
  const std::pair<const char*, QWidget*> right[] = {
      {"Date:", txtDate}, {"Start Time:", txtStartTime}, {"End Time:", txtEndTime},
      {"Sun:", cboSun}, {"Wind:", cboWind}};
  int r = 0;
  for (const auto& [caption, box] : left) {
    header->addWidget(Label(this, "lbl" + box->objectName().mid(3), caption), r, 0);
    header->addWidget(box, r++, 1);
  }
  header->addWidget(Label(this, "lblTemp", "Temperature:"), r, 0);
  auto* temp = new QHBoxLayout;
  temp->addWidget(txtTemp);
  cboTempUnits->setMinimumWidth(TwipsToPixels(900));
  temp->addWidget(cboTempUnits);
  header->addLayout(temp, r, 1);
  r = 0;
  for (const auto& [caption, box] : right) {
    header->addWidget(Label(this, "lbl" + box->objectName().mid(3), caption), r, 2);
    header->addWidget(box, r++, 3);
  }
  column->addLayout(header);

  auto* table = new QGridLayout;
  const char* heads[] = {"+", "HI", "-", "Elev", "BS Dist", "FS Dist", "Remarks"};
  for (int c = 0; c < 7; ++c)
    table->addWidget(Label(this, QString("lblColumn(%1)").arg(c), heads[c]), 0, c);
  for (int i = 0; i < 10; ++i) {
    const auto k = static_cast<std::size_t>(i);
    auto name = [i](const char* n) { return QString("%1(%2)").arg(n).arg(i + 1); };
    txtPlus[k] = Box(this, name("txtPlus"), "Backsight rod reading");
    txtHI[k] = Box(this, name("txtHI"), "Elevation of instrument", true);
    txtMinus[k] = Box(this, name("txtMinus"), "Foresight rod reading");
    txtElev[k] = Box(this, name("txtElev"), "Elevation of BM or TP", i != 0);
    txtBSDist[k] = Box(this, name("txtBSDist"), "Distance from instrument to rod");
    txtFSDist[k] = Box(this, name("txtFSDist"), "Distance from instrument to rod");
    txtRemarks[k] = Box(this, name("txtRemarks"), "Designation of BM or TP");
    QLineEdit* row[] = {txtPlus[k], txtHI[k], txtMinus[k], txtElev[k],
                        txtBSDist[k], txtFSDist[k], txtRemarks[k]};
    for (int c = 0; c < 7; ++c) table->addWidget(row[c], i + 1, c);
    // Row 1 is the starting mark (no foresight), row 10 the closing foresight.
    if (i == 9) txtPlus[k]->hide(), txtHI[k]->hide(), txtBSDist[k]->hide();
    if (i == 0) txtMinus[k]->hide(), txtFSDist[k]->hide();
    Rule(txtPlus[k], ".0123456789", false);
    Rule(txtMinus[k], ".0123456789", false);
    Rule(txtHI[k], ".0123456789", false);
    Rule(txtElev[k], ".0123456789", true);
    Rule(txtBSDist[k], ".0123456789", true);
    Rule(txtFSDist[k], ".0123456789", true);
    Rule(txtRemarks[k], "&(),-./0123456789:;ABCDEFGHIJKLMNOPQRSTUVWXYZ", true);
    txtPlus[k]->installEventFilter(this);
    txtMinus[k]->installEventFilter(this);
  }
  // Tab goes through a row in the order a field book is kept: the
  // foresight (row 1: the elevation given) and its elevation, then the
  // next backsight and its height of instrument, the distances, the
  // remarks.
  QWidget* before = cboWind;
  for (std::size_t k = 0; k < 10; ++k)
    for (QWidget* box : {txtMinus[k], txtElev[k], txtPlus[k], txtHI[k], txtBSDist[k], txtFSDist[k], txtRemarks[k]}) {
      setTabOrder(before, box);
      before = box;
    }
  column->addLayout(table);

  auto* totals = new QGridLayout;
  txtElevDiff = Box(this, "txtElevDiff",
                    "Elevation difference from starting mark to finishing mark", true);
  txtTotDist = Box(this, "txtTotDist", "Horizontal distance", true);
  txtImbal = Box(this, "txtImbal", "Sum of backsight distances - sum of foresight distances", true);
  totals->addWidget(Label(this, "lblElevDiff", "Elevation Difference:"), 0, 0);
  totals->addWidget(txtElevDiff, 0, 1);
  totals->addWidget(Label(this, "lblTotDist", "Total Distance:"), 1, 0);
  totals->addWidget(txtTotDist, 1, 1);
  totals->addWidget(Label(this, "lblImbal", "Imbalance:"), 2, 0);
  totals->addWidget(txtImbal, 2, 1);
  cmdOkay = Button(this, "cmdOkay", "Okay");
  cmdCancel = Button(this, "cmdCancel", "Cancel");
  cmdCancel->setToolTip("Exit procedure without saving");
  totals->addWidget(cmdOkay, 0, 2);
  totals->addWidget(cmdCancel, 1, 2);
  column->addLayout(totals);
  connect(cmdOkay, &QPushButton::clicked, this, &frmRstObs::cmdOkay_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmRstObs::cmdCancel_Click);
  // Row 1's starting elevation is shown in the running's units.
  connect(cboUnits, &QComboBox::currentTextChanged, this, [this] { FollowStartingElevation(); });

  Rule(cboSun, "012", true);
  Rule(cboWind, "012", true);
  Rule(cboTempUnits, "CF", true);
  Rule(cboUnits, "FM", false);
  Rule(txtDate, "0123456789", true);
  Rule(txtStartTime, "0123456789", false, 4);
  Rule(txtEndTime, "0123456789", true, 4);
  Rule(txtTemp, ".0123456789", true);
  Rule(txtObs, ",-.ABCDEFGHIJKLMNOPQRSTUVWXYZ", true);
  Rule(txtRod1Op, "-.ABCDEFGHIJKLMNOPQRSTUVWXYZ", true);
  Rule(txtRod2Op, "-.0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", true);
  // Enter moves on from the boxes without a typing rule too (the totals
  // below the rows), as from every box above them.
  EnterMovesOn(this, [this] { focusNextChild(); });

  if (windowState() == Qt::WindowNoState)
    RestorePlacement(this, {strProgramTitle, "frmRstObs", true, 9600, 9030,
                            WindowPlacement::FirstPlace::TopLeft});
  threeWire_ = new dlgThreeWire(this);
  showThreeWire = [](dlgThreeWire& d) { d.ShowModal(); };
}

frmRstObs::~frmRstObs() { SavePlacement(this, {strProgramTitle, "frmRstObs", true}); }

ResetRunning frmRstObs::Values() const {
  ResetRunning r;
  r.txtObs = TextOf(txtObs);
  r.txtRod1Op = TextOf(txtRod1Op);
  r.txtRod2Op = TextOf(txtRod2Op);
  r.txtDate = TextOf(txtDate);
  r.txtStartTime = TextOf(txtStartTime);
  r.txtEndTime = TextOf(txtEndTime);
  // The codes without the blanks around them: "1 " typed is the code 1.
  r.cboSun = TrimBlanks(TextOf(cboSun));
  r.cboWind = TrimBlanks(TextOf(cboWind));
  r.txtTemp = TextOf(txtTemp);
  r.cboTempUnits = TrimBlanks(TextOf(cboTempUnits));
  r.cboUnits = TextOf(cboUnits);
  for (std::size_t i = 0; i < 10; ++i) {
    r.txtPlus[i] = TextOf(txtPlus[i]);
    r.txtHI[i] = TextOf(txtHI[i]);
    r.txtMinus[i] = TextOf(txtMinus[i]);
    r.txtElev[i] = TextOf(txtElev[i]);
    r.txtBSDist[i] = TextOf(txtBSDist[i]);
    r.txtFSDist[i] = TextOf(txtFSDist[i]);
    r.txtRemarks[i] = TextOf(txtRemarks[i]);
  }
  r.txtTotDist = TextOf(txtTotDist);
  r.txtImbal = TextOf(txtImbal);
  r.txtElevDiff = TextOf(txtElevDiff);
  return r;
}

void frmRstObs::SetStartingElevation(const std::string& elev, const std::string& units) {
  givenElev_ = elev;
  givenUnits_ = units;
  shownElev_ = ResetElevationIn(elev, units, TextOf(cboUnits));
  txtElev[0]->setText(FromCp1252(shownElev_));
  DeriveTable();
}

void frmRstObs::FollowStartingElevation() {
  if (!givenElev_ || TextOf(txtElev[0]) != shownElev_) return;
  const std::string now = ResetElevationIn(*givenElev_, givenUnits_, TextOf(cboUnits));
  if (now == shownElev_) return;
  shownElev_ = now;
  txtElev[0]->setText(FromCp1252(now));
  DeriveTable();
}

void frmRstObs::DeriveTable(RunningTotalsForm form) {
  ResetRunning r = Values();
  if (form == RunningTotalsForm::AsTheyStand) {
    if (TrimBlanks(r.txtTotDist).empty()) r.txtTotDist = clearedTotDist_;
    if (TrimBlanks(r.txtImbal).empty()) r.txtImbal = clearedImbal_;
  }
  const std::string totDist = r.txtTotDist, imbal = r.txtImbal;
  DeriveRunningTable(r, form);
  clearedTotDist_ = r.txtTotDist.empty() ? totDist : std::string();
  clearedImbal_ = r.txtImbal.empty() ? imbal : std::string();
  for (std::size_t k = 0; k < r.txtHI.size(); ++k) {
    for (const auto& [box, text] : {std::pair{txtHI[k], &r.txtHI[k]}, std::pair{txtElev[k], &r.txtElev[k]}})
      if (TextOf(box) != *text) box->setText(FromCp1252(*text));
  }
  for (const auto& [box, text] : {std::pair{txtElevDiff, &r.txtElevDiff}, std::pair{txtTotDist, &r.txtTotDist},
                                  std::pair{txtImbal, &r.txtImbal}})
    if (TextOf(box) != *text) box->setText(FromCp1252(*text));
}

void frmRstObs::txtPlus_LostFocus(int /*i*/) { DeriveTable(); }

void frmRstObs::txtMinus_LostFocus(int /*i*/) { DeriveTable(RunningTotalsForm::Readings); }

void frmRstObs::txtBSDist_LostFocus(int /*i*/) { DeriveTable(RunningTotalsForm::Distances); }

void frmRstObs::txtFSDist_LostFocus(int /*i*/) { DeriveTable(RunningTotalsForm::Distances); }

void frmRstObs::txtPlus_DblClick(int i) {
  const auto k = static_cast<std::size_t>(i - 1);
  threeWire_->ClearDlg();
  threeWire_->Tag.clear();
  showThreeWire(*threeWire_);
  // Only a checked result after OK: Cancel or a failed check keeps the
  // reading and the distance as they were.
  if (!ThreeWireAccepted()) return;
  txtPlus[k]->setText(threeWire_->txtMean->text());
  txtBSDist[k]->setText(threeWire_->txtDist->text());
  DeriveTable();
}

bool frmRstObs::ThreeWireAccepted() const {
  // A mean left from readings since corrected, or from readings that no
  // longer check, is no result: the reading stays as it was, as for a
  // triple typed afresh that fails its check.
  return threeWire_->Tag == "Okay" && threeWire_->ShowsResultOfReadings();
}

void frmRstObs::txtMinus_DblClick(int i) {
  const auto k = static_cast<std::size_t>(i - 1);
  threeWire_->ClearDlg();
  threeWire_->Tag.clear();
  showThreeWire(*threeWire_);
  if (!ThreeWireAccepted()) return;
  txtMinus[k]->setText(threeWire_->txtMean->text());
  txtFSDist[k]->setText(threeWire_->txtDist->text());
  DeriveTable();
}

std::string frmRstObs::CheckRunningEntries() const {
  std::string message;
  if (TextOf(cboUnits).empty()) message += "\r\nMeasurement units required";
  if (TextOf(txtDate).empty()) message += "\r\nDate required";
  return message;
}

void frmRstObs::cmdOkay_Click() {
  DeriveTable();
  const std::string message = CheckRunningEntries();
  if (!message.empty()) {
    Show(message);
    return;
  }
  // The report and the closure take the units as they stand, the codes
  // without their blanks (Values).
  if (!HoldListEntries({{cboUnits, "Units"},
                        {cboTempUnits, "Temperature", liststored::Trimmed()},
                        {cboSun, "Sun", liststored::Trimmed()},
                        {cboWind, "Wind", liststored::Trimmed()}}))
    return;
  Tag = "Okay";
  hide();
}

void frmRstObs::cmdCancel_Click() {
  Tag.clear();
  hide();
}

void frmRstObs::showEvent(QShowEvent* event) {
  // The starting elevation the caller put in (a retry's too) carried down
  // the table the window shows.
  DeriveTable();
  ResetWindowBase::showEvent(event);
}

void frmRstObs::BoxLeft(QWidget* box) {
  // The starting elevation given is carried down the table as a backsight is.
  if (box == txtElev[0]) DeriveTable();
  for (int i = 1; i <= 10; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    if (box == txtPlus[k]) txtPlus_LostFocus(i);
    if (box == txtMinus[k]) txtMinus_LostFocus(i);
    if (box == txtBSDist[k]) txtBSDist_LostFocus(i);
    if (box == txtFSDist[k]) txtFSDist_LostFocus(i);
  }
}

void frmRstObs::EnterFrom(QWidget* box) {
  // Enter after Wind goes where the next reading is typed, the first
  // backsight: the tab order's next box is row 1's Elev, whose given
  // elevation a reading typed there would replace.
  if (box == cboWind) {
    txtPlus[0]->setFocus(Qt::TabFocusReason);
    return;
  }
  ResetWindowBase::EnterFrom(box);
}

bool frmRstObs::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick)
    for (int i = 1; i <= 10; ++i) {
      const auto k = static_cast<std::size_t>(i - 1);
      if (watched == txtPlus[k]) {
        txtPlus_DblClick(i);
        return true;
      }
      if (watched == txtMinus[k]) {
        txtMinus_DblClick(i);
        return true;
      }
    }
  return ResetWindowBase::eventFilter(watched, event);
}

// --- frmRstGenInfo ---------------------------------------------------------------------------------

frmRstGenInfo::frmRstGenInfo(QWidget* parent) : ResetWindowBase(parent) {
  setObjectName("frmRstGenInfo");
  setWindowTitle("Reset Leveling - General Information");
  // Esc is a key the box filters refuse (a beep): the entries stay.
  DropEscape(this, [this] {
    if (beep) beep();
  });
  auto* column = new QVBoxLayout(this);
  auto frame = [this, column](const char* name, const char* caption) {
    auto* g = new QGroupBox(caption, this);
    g->setObjectName(name);
    column->addWidget(g);
    return new QGridLayout(g);
  };
  auto row = [this](QGridLayout* grid, int r, int c, const char* caption, QWidget* box) {
    grid->addWidget(Label(this, "lbl" + box->objectName().mid(3), caption), r, c);
    grid->addWidget(box, r, c + 1);
  };

  QGridLayout* agency = frame("fraAgency", "Agency");
  cboAgency = Combo(this, "cboAgency", {}, "Official Agency Symbol assigned by QZV");
  cboAgency->setFont(ResetFont("Courier New", 9.75));
  txtCOP = Box(this, "txtCOP", "Party Chief initials");
  txtAgcyName = Box(this, "txtAgcyName", "Official agency name", true);
  txtAgcyName->setFont(ResetFont("Courier New", 9.75));
  row(agency, 0, 0, "Agcy symb:", cboAgency);
  row(agency, 0, 2, "COP:", txtCOP);
  row(agency, 1, 0, "Agency Name:", txtAgcyName);

  QGridLayout* title = frame("fraProjTitle", "Project Title");
  txtProjTitle = Box(this, "txtProjTitle", "Name of original mark");
  title->addWidget(Label(this, "lbl11", "*11*"), 0, 0);
  title->addWidget(txtProjTitle, 0, 1);

  QGridLayout* location = frame("fraLocation", "Location");
  cboState = Combo(this, "cboState", {}, "2-Letter state code");
  cboCounty = Combo(this, "cboCounty", {}, "County name");
  txtLatitude = Box(this, "txtLatitude", "DDMMSS");
  cboHemi1 = Combo(this, "cboHemi1", {"N", "S"});
  cboHemi1->setEditText("N");
  txtLongitude = Box(this, "txtLongitude", "DDDMMSS");
  cboHemi2 = Combo(this, "cboHemi2", {"E", "W"});
  cboHemi2->setEditText("W");
  txtStFipsCode = Box(this, "txtStFipsCode", "3-digit county code", true);
  txtAccession = Box(this, "txtAccession", "L-Number", true);
  txtQuad = Box(this, "txtQuad", "30-minute quadrangle", true);
  row(location, 0, 0, "State or Territory:", cboState);
  cboCounty->setMinimumWidth(TwipsToPixels(2400));
  row(location, 0, 2, "County:", cboCounty);
  lblCounty = findChild<QLabel*>("lblCounty");
  row(location, 1, 0, "Latitude:", txtLatitude);
  location->addWidget(cboHemi1, 1, 2);
  row(location, 2, 0, "Longitude:", txtLongitude);
  location->addWidget(cboHemi2, 2, 2);
  row(location, 3, 0, "Code:", txtStFipsCode);
  row(location, 3, 2, "Accession:", txtAccession);
  row(location, 4, 0, "Quad:", txtQuad);

  QGridLayout* original = frame("fraOrigMark", "Original Mark");
  auto* origList = MarkList(this, "cboOrigDesig", "2-Letter state code");
  cboOrigDesig = origList;
  txtYrSet = Box(this, "txtYrSet", "CCYY");
  txtPID = Box(this, "txtPID", "6-character identifier");
  txtOrigElev = Box(this, "txtOrigElev", "Published elevation");
  cboUnits = Combo(this, "cboUnits", {"F", "M"}, "F-feet, M-meters");
  cboVDatum = Combo(this, "cboVDatum", {}, "2-character datum code");
  row(original, 0, 0, "Designation:", cboOrigDesig);
  row(original, 1, 0, "Year Set:", txtYrSet);
  row(original, 1, 2, "PID:", txtPID);
  row(original, 2, 0, "Elevation:", txtOrigElev);
  row(original, 2, 2, "Units:", cboUnits);
  row(original, 3, 0, "Vertical Datum:", cboVDatum);

  QGridLayout* replacement = frame("fraNewMark", "Replacement Mark");
  auto* newList = MarkList(this, "cboDesig", "2-Letter state code");
  cboDesig = newList;
  txtNewYrSet = Box(this, "txtNewYrSet", "CCYY");
  txtNewElev = Box(this, "txtNewElev", "Elevation of new mark");
  // A pick refused because the project could not be read leaves nothing of
  // the mark picked before beside the designation.
  const auto follows = [this](MarkListBox* list, std::vector<QLineEdit*> boxes) {
    list->beforePick = [this] { FollowProject(); };
    list->pickRefused = [this, boxes] {
      if (!marksUnread_) return;
      for (QLineEdit* box : boxes) box->clear();
    };
  };
  follows(origList, {txtYrSet, txtPID, txtOrigElev});
  follows(newList, {txtNewYrSet, txtNewElev});
  row(replacement, 0, 0, "Designation:", cboDesig);
  row(replacement, 1, 0, "Year Set:", txtNewYrSet);
  row(replacement, 2, 0, "Elevation:", txtNewElev);

  auto* buttons = new QHBoxLayout;
  cmdOkay = Button(this, "cmdOkay", "&Okay");
  cmdOkay->setToolTip("Save and exit");
  cmdCancel = Button(this, "cmdCancel", "Cancel");
  cmdCancel->setToolTip("Do not save entries");
  buttons->addStretch(1);
  buttons->addWidget(cmdOkay);
  buttons->addWidget(cmdCancel);
  buttons->addStretch(1);
  column->addLayout(buttons);
  connect(cmdOkay, &QPushButton::clicked, this, &frmRstGenInfo::cmdOkay_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmRstGenInfo::cmdCancel_Click);
  connect(cboOrigDesig, qOverload<int>(&QComboBox::activated), this,
          &frmRstGenInfo::cboOrigDesig_Click);
  connect(cboDesig, qOverload<int>(&QComboBox::activated), this, &frmRstGenInfo::cboDesig_Click);
  connect(cboUnits, &QComboBox::currentTextChanged, this, [this] { cboUnits_Change(); });
  connect(cboVDatum, &QComboBox::currentTextChanged, this, [this] { cboUnits_Change(); });

  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ", digits = "0123456789";
  Rule(cboAgency, "-" + digits + letters, true);
  Rule(txtProjTitle, "-" + digits + letters, true);
  Rule(cboCounty, letters, true);
  Rule(txtCOP, letters, true);
  Rule(cboState, letters, false);
  Rule(cboHemi1, "NS", false);
  Rule(cboHemi2, "EW", false);
  Rule(cboUnits, "FM", false);
  Rule(cboVDatum, digits + letters, false, 2);
  Rule(txtPID, digits + letters, false, 6);
  Rule(txtLatitude, digits, false, 6);
  Rule(txtLongitude, digits, false, 7);
  Rule(txtYrSet, digits, false, 4);
  Rule(txtNewYrSet, digits, false, 4);
  Rule(txtOrigElev, "." + digits, false);
  Rule(txtNewElev, "." + digits, false);
  for (QComboBox* designation : {cboOrigDesig, cboDesig})
    CustomRule(designation, [this, designation](int code) {
      const std::string message = DesignationKeyMessage(TextOf(designation), code);
      if (!message.empty()) {
        Show(message);
        if (code == 13) focusNextChild();
        return kKeyDrop;
      }
      if (code == 13) return kKeyNext;
      return code;
    });
  // Enter moves on from the boxes without a typing rule too.
  EnterMovesOn(this, [this] { focusNextChild(); });

  Form_Load();
}

void frmRstGenInfo::Form_Load() {
  if (windowState() == Qt::WindowNoState) {
    RestorePlacement(this, {strProgramTitle, "frmRstGenInfo", false, 0, 0,
                            WindowPlacement::FirstPlace::TopLeft});
    resize(TwipsToPixels(9570), TwipsToPixels(8415));
  }
  std::string error;
  const std::vector<std::string> country = SupportLines("Country.dat", error);
  if (!error.empty()) return Show(error);
  cboState->addItems(Listed(ResetStates(country)));
  cboState->setEditText({});
  const std::vector<std::string> contrib = SupportLines("Contrib.dat", error);
  if (!error.empty()) return Show(error);
  cboAgency->addItems(Listed(ContribCodes(contrib)));
  cboAgency->model()->sort(0);
  cboAgency->setEditText({});
  const std::vector<std::string> datums = SupportLines("Vertical_Datum.dat", error);
  if (!error.empty()) return Show(error);
  cboVDatum->addItems(Listed(DatumCodes(datums)));
  cboVDatum->setEditText("88");
  FollowProject();
  cboOrigDesig->setEditText({});
  cboDesig->setEditText({});
}

void frmRstGenInfo::FollowProject() {
  const std::string& named = projectFile ? *projectFile : strDesFileName;
  const std::string path = TrimBlanks(named).empty() ? std::string() : named;
  const DiskState now = DiskStateNow(path);
  if (marksRead_ && marksFrom_ == path && marksOnDisk_ == now) return;
  marksRead_ = true;
  marksUnread_ = false;
  marksFrom_ = path;
  marksOnDisk_ = now;
  // The designations typed or picked stay as they are, and each list's
  // current entry stays on its mark (by SSN), so the keys move on from it.
  const QString original = cboOrigDesig->currentText(), replacement = cboDesig->currentText();
  const std::string originalSsn = SsnAt(cboOrigDesig->currentIndex()),
                    replacementSsn = SsnAt(cboDesig->currentIndex());
  marks_.clear();
  cboOrigDesig->clear();
  cboDesig->clear();
  if (!path.empty()) {
    std::string error;
    marks_ = ResetProjectMarks(path, error);
    if (!error.empty()) {
      marks_.clear();
      marksUnread_ = true;
      Show(error);
    }
  }
  for (const ResetProjectMark& m : marks_) {
    cboOrigDesig->addItem(FromCp1252(m.designation));
    cboDesig->addItem(FromCp1252(m.designation));
  }
  for (const auto& [list, ssn] : {std::pair{cboOrigDesig, &originalSsn}, std::pair{cboDesig, &replacementSsn}})
    for (std::size_t i = 0; i < marks_.size() && !ssn->empty(); ++i)
      if (marks_[i].ssn == *ssn) {
        const QSignalBlocker quiet(list);
        list->setCurrentIndex(static_cast<int>(i));
        break;
      }
  cboOrigDesig->setEditText(original);
  cboDesig->setEditText(replacement);
}

bool frmRstGenInfo::PickStands(QComboBox* list, MarkPick& pick, std::initializer_list<QLineEdit*> boxes) {
  // A designation typed over the pick is the user's own.
  if (pick.ssn.empty() || TextOf(list) != pick.designation) {
    pick = {};
    return true;
  }
  FollowProject();
  for (const ResetProjectMark& m : marks_)
    if (m.ssn == pick.ssn && m.designation == pick.designation) return true;
  // Renamed, gone, or the project could not be read (that was said).
  if (!marksUnread_)
    Show("Mark " + pick.designation + " is no longer in " + marksFrom_ +
         ": the project changed since the list was shown. Pick the mark again.");
  pick = {};
  SetTextOf(list, std::string());
  for (QLineEdit* box : boxes) box->clear();
  list->setFocus();
  return false;
}

std::string frmRstGenInfo::SsnAt(int index) const {
  return index >= 0 && index < static_cast<int>(marks_.size()) ? marks_[static_cast<std::size_t>(index)].ssn
                                                                 : std::string();
}

int frmRstGenInfo::FollowProjectAtPick(QComboBox* list, int index) {
  if (index < 0 || index >= list->count() || index >= static_cast<int>(marks_.size())) return -1;
  // The mark picked as the list showed it (brought up to the project as it
  // dropped down): the same SSN under the same designation in the project
  // as it stands now.
  const ResetProjectMark picked = marks_[static_cast<std::size_t>(index)];
  FollowProject();
  for (std::size_t i = 0; i < marks_.size(); ++i)
    if (marks_[i].ssn == picked.ssn && marks_[i].designation == picked.designation) return static_cast<int>(i);
  // Written over since the list showed it: the mark picked is no longer
  // there as shown. Said, unless the project itself could not be read
  // (that was said).
  if (!marksUnread_)
    Show("Mark " + picked.designation + " is no longer in " + marksFrom_ +
         ": the project changed since the list was shown. Pick the mark again.");
  SetTextOf(list, std::string());
  return -1;
}

void frmRstGenInfo::showEvent(QShowEvent* event) {
  FollowProject();
  // The state may have been put in by the command (the default state or
  // the project's): the county box offers that state's counties, as it
  // would after the state box was left. A state without counties (a blank
  // one) leaves the county box as the window opens it, in the Tab order
  // for the state about to be typed. A Country.dat that cannot be read was
  // named at the load.
  std::string unread;
  FollowState(unread, true);
  ResetWindowBase::showEvent(event);
}

ResetGeneralInfo frmRstGenInfo::Values() const {
  ResetGeneralInfo g;
  g.txtAccession = TextOf(txtAccession);
  g.cboAgency = TextOf(cboAgency);
  g.txtAgcyName = TextOf(txtAgcyName);
  g.txtCOP = TextOf(txtCOP);
  g.txtProjTitle = TextOf(txtProjTitle);
  g.cboState = TextOf(cboState);
  g.cboCounty = TextOf(cboCounty);
  g.txtStFipsCode = TextOf(txtStFipsCode);
  g.txtLatitude = TextOf(txtLatitude);
  g.cboHemi1 = TextOf(cboHemi1);
  g.txtLongitude = TextOf(txtLongitude);
  g.cboHemi2 = TextOf(cboHemi2);
  g.txtQuad = TextOf(txtQuad);
  g.cboOrigDesig = TextOf(cboOrigDesig);
  g.txtYrSet = TextOf(txtYrSet);
  g.txtPID = TextOf(txtPID);
  g.txtOrigElev = TextOf(txtOrigElev);
  g.cboUnits = TextOf(cboUnits);
  g.cboDesig = TextOf(cboDesig);
  g.txtNewYrSet = TextOf(txtNewYrSet);
  g.txtNewElev = TextOf(txtNewElev);
  return g;
}

void frmRstGenInfo::cboState_LostFocus() {
  const std::string state = std::string(MidText(TextOf(cboState), 1, 2));
  SetTextOf(cboState, state);
  std::string error;
  if (!FollowState(error)) {
    MsgBox("Country.dat file not found!\r\n" + error, MsgButtons::Ok, MsgIcon::Critical, "Error ");
    return;
  }
  if (!DeriveStateCodes()) Show("StateResetCodes.dat not found!");
}

bool frmRstGenInfo::FollowState(std::string& error, bool onlyWhenListed) {
  const std::vector<std::string> country = SupportLines("Country.dat", error);
  if (!error.empty()) return false;
  const std::vector<std::string> counties =
      ResetCounties(country, std::string(MidText(TextOf(cboState), 1, 2)));
  const bool any = !counties.empty();
  if (!any && onlyWhenListed) return true;
  const std::string county = TextOf(cboCounty);
  cboCounty->clear();
  cboCounty->addItems(Listed(counties));
  SetTextOf(cboCounty, any ? county : std::string());
  cboCounty->setVisible(any);
  if (lblCounty) lblCounty->setVisible(any);
  return true;
}

bool frmRstGenInfo::DeriveStateCodes() {
  if (SupportFile("StateResetCodes.dat").empty()) return false;
  std::string error;
  const std::vector<std::string> codes = SupportLines("StateResetCodes.dat", error);
  std::string code, accession;
  if (error.empty() && StateResetCode(codes, std::string(MidText(TextOf(cboState), 1, 2)), code, accession)) {
    txtStFipsCode->setText(FromCp1252(code));
    txtAccession->setText(FromCp1252(accession));
  }
  return true;
}

std::string frmRstGenInfo::ContribNameOfAgency(std::string& error) const {
  const std::vector<std::string> contrib = SupportLines("Contrib.dat", error);
  return error.empty() ? ContribName(contrib, TextOf(cboAgency)) : std::string();
}

void frmRstGenInfo::cboAgency_LostFocus() {
  const std::string agency = TrimBlanks(TextOf(cboAgency)), now = TextOf(txtAgcyName);
  // The look-up fills a blank name, and replaces its own earlier one, at
  // every leave; a name the program put in (the project's own, with its
  // agency) stays on a pass, and gives way only to an agency typed, or to
  // another agency put in since it was met.
  bool replace = leftChanged_ || TrimBlanks(now).empty() || (nameDerived_ && *nameDerived_ == now);
  if (!replace) {
    if (now != storedName_) {
      storedName_ = now;
      storedAgency_ = agency;
    } else if (agency != storedAgency_) {
      replace = true;
    }
  }
  if (!replace) return;
  storedName_.clear();
  std::string error;
  const std::string name = ContribNameOfAgency(error);
  // An agency Contrib.dat does not list has no name here.
  txtAgcyName->setText(FromCp1252(name));
  nameDerived_ = name;
  if (!error.empty()) Show(error);
}

void frmRstGenInfo::txtLongitude_LostFocus() { DeriveQuad(); }

void frmRstGenInfo::DeriveQuad() {
  std::string lat = TextOf(txtLatitude), lon = TextOf(txtLongitude), latError, lonError;
  double latRad = 0, lonRad = 0;
  DMSToRad(lat, latRad, latError);
  DMSToRad(lon, lonRad, lonError);
  // A position not (or no longer) given has no quadrangle: an empty box is
  // no 0 degrees.
  if (TrimBlanks(lat).empty() || TrimBlanks(lon).empty() || !latError.empty() ||
      !lonError.empty()) {
    txtQuad->clear();
    return;
  }
  txtQuad->setText(FromCp1252(QuadCode(RadToDeg(latRad), RadToDeg(lonRad))));
}

void frmRstGenInfo::cboOrigDesig_Click(int index) {
  const bool picked = index >= 0;
  index = FollowProjectAtPick(cboOrigDesig, index);
  if (index < 0 || index >= static_cast<int>(marks_.size())) {
    // The pick was refused (the project emptied, the mark gone): nothing of
    // a mark picked before stays beside the designation.
    if (picked) {
      for (QLineEdit* box : {txtYrSet, txtPID, txtOrigElev}) box->clear();
    }
    return;
  }
  const ResetProjectMark& m = marks_[static_cast<std::size_t>(index)];
  SetTextOf(cboOrigDesig, m.designation);
  origPick_ = {m.ssn, m.designation};
  txtYrSet->setText(FromCp1252(TrimBlanks(m.dateSet)));
  txtPID->setText(FromCp1252(m.pid));
  // A height on another datum than the reset's is no elevation of it: the
  // box stays empty, and the user is told why.
  origHeight_ = {m, ResetMarkHeightOn(m, TextOf(cboUnits), TextOf(cboVDatum))};
  txtOrigElev->setText(FromCp1252(origHeight_->shown));
  if (const std::string note = ResetMarkDatumNote(m, TextOf(cboVDatum)); !note.empty()) Show(note);
}

void frmRstGenInfo::cboDesig_Click(int index) {
  const bool picked = index >= 0;
  index = FollowProjectAtPick(cboDesig, index);
  if (index < 0 || index >= static_cast<int>(marks_.size())) {
    if (picked) {
      for (QLineEdit* box : {txtNewYrSet, txtNewElev}) box->clear();
    }
    return;
  }
  const ResetProjectMark& m = marks_[static_cast<std::size_t>(index)];
  SetTextOf(cboDesig, m.designation);
  newPick_ = {m.ssn, m.designation};
  txtNewYrSet->setText(FromCp1252(TrimBlanks(m.dateSet)));
  newHeight_ = {m, ResetMarkHeightOn(m, TextOf(cboUnits), TextOf(cboVDatum))};
  txtNewElev->setText(FromCp1252(newHeight_->shown));
  if (const std::string note = ResetMarkDatumNote(m, TextOf(cboVDatum)); !note.empty()) Show(note);
}

void frmRstGenInfo::cboUnits_Change() {
  // A picked mark's height follows the units and datum boxes while its
  // elevation box still holds what the pick put in; a height the user
  // typed stays.
  const std::string units = TextOf(cboUnits), datum = TextOf(cboVDatum);
  for (auto [box, height] : {std::pair{txtOrigElev, &origHeight_}, std::pair{txtNewElev, &newHeight_}}) {
    if (!*height || TextOf(box) != (*height)->shown) continue;
    (*height)->shown = ResetMarkHeightOn((*height)->mark, units, datum);
    box->setText(FromCp1252((*height)->shown));
  }
}

void frmRstGenInfo::cmdOkay_Click() {
  // The list boxes hold entries of their lists as the reset file and its
  // report keep them: the state's code (a picked entry is cut to it), a
  // county of the state (none when the state has no counties), the units in
  // one column, the rest as they stand. The designations are typed as well
  // as picked, and an agency the table does not list yet is taken.
  using liststored::Padded;
  if (!HoldListEntries({{cboState, "State or Territory", liststored::FirstChars(2)},
                        {cboCounty, "County"},
                        {cboHemi1, "Latitude"},
                        {cboHemi2, "Longitude"},
                        {cboUnits, "Units", Padded(1)},
                        {cboVDatum, "Vertical Datum"}}))
    return;
  // A designation picked from a list is that mark (by its SSN) as the
  // project holds it now; one renamed or gone since is said, and picked
  // again.
  if (!PickStands(cboOrigDesig, origPick_, {txtYrSet, txtPID, txtOrigElev}) ||
      !PickStands(cboDesig, newPick_, {txtNewYrSet, txtNewElev}))
    return;
  // What the state, position and agency rules derive follows their boxes
  // however they were filled: a state the program put in (File > New's
  // default) gives its code and accession, the position as it stands its
  // quadrangle, and a blank agency name the agency's, as a pass through
  // their boxes gives them.
  DeriveStateCodes();
  DeriveQuad();
  if (TrimBlanks(TextOf(txtAgcyName)).empty()) {
    std::string error;
    const std::string name = ContribNameOfAgency(error);
    txtAgcyName->setText(FromCp1252(name));
    nameDerived_ = name;
  }
  SavePlacement(this, {strProgramTitle, "frmRstGenInfo"});
  Tag = "Okay";
  hide();
}

void frmRstGenInfo::cmdCancel_Click() {
  Tag.clear();
  hide();
}

void frmRstGenInfo::closeEvent(QCloseEvent* event) {
  // Cancel only hides the window; the program's way out closes it hidden,
  // and unloading keeps its place as OK does.
  SavePlacement(this, {strProgramTitle, "frmRstGenInfo"});
  QDialog::closeEvent(event);
}

void frmRstGenInfo::BoxLeft(QWidget* box) {
  if (box == cboState) cboState_LostFocus();
  if (box == cboAgency) cboAgency_LostFocus();
  if (box == txtLongitude) txtLongitude_LostFocus();
  if (box == txtLatitude) DeriveQuad();
}

frmRstGenInfo* RstGenInfoForm(QWidget* owner) {
  static QPointer<frmRstGenInfo> instance;
  if (!instance) instance = new frmRstGenInfo(owner);
  return instance;
}
