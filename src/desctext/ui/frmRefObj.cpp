/*
 * Collects five rows of distance, direction and object, with a post, a structure's face and a
 * height, and turns them into one sentence. The constructor builds the boxes and their typing
 * rules, eventFilter applies those rules, and Okay copies the boxes into a RefObjInput for
 * ComposeRefObjSentence, whose result stays in Tag. One window serves repeated uses: the editor's
 * callback clears Tag, runs the window modally, copies Tag, and deletes the window if an unload
 * was asked for.
 */
#include "desctext/ui/frmRefObj.h"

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
#include <QRadioButton>
#include <algorithm>
#include <iterator>

#include "desctext/refobj.h"
#include "desctext/ui/frmDescText.h"
#include "platform/fileops.h"
#include "platform/prompts.h"
#include "store/ui/escapekey.h"
#include "store/programwide.h"
#include "store/ui/placement.h"
#include "store/ui/combodrop.h"
#include "store/ui/keyflow.h"

namespace {

// Adding items to an empty combo box makes Qt select the first one, so the index and text are
// reset afterwards; without that a new direction box would show "E" as if it had been chosen.
QComboBox* Combo(QWidget* parent, const QString& name, const QStringList& items) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->setEditable(true);
  OldPlatformList(c);
  c->addItems(items);
  c->setCurrentIndex(-1);
  c->setEditText("");
  return c;
}

std::string Text(const QComboBox* c) { return c->currentText().toStdString(); }

// Turns null by itself when the window is deleted, by the callback below or with its owner, so
// RefObjForm then makes a new one.
QPointer<frmRefObj> g_refObj;

WindowPlacement RefObjPlacement() {
  return {strProgramTitle, "frmRefObj", false, 0, 0, WindowPlacement::FirstPlace::CentreOnScreen};
}

}  // namespace

// Carriage return is answered before the letter folding. After it 'n' comes back as 'N' and '/' as
// itself, while '#' falls through to the refusal.
int RefObjFormKey(int code) {
  if (code == 13) return kKeyNext;
  const int c = keyrules::UpperLetter(code);
  if (c == 0 || c == 8 || c == ' ' || keyrules::IsDigit(c) || keyrules::IsLetter(c)) return c;
  switch (c) {
    case '+':
    case '-':
    case '.':
    case '/':
    case '=':
      return c;
    default:
      return kKeyRefuse;
  }
}

// Folds nothing itself: 'N' passes but a bare 'n' is refused, so small letters rely on
// RefObjFormKey, the form stage, having made them capitals.
int RefObjCompassKey(int code) {
  switch (code) {
    case 0:
    case 8:
    case ' ':
    case 'E':
    case 'N':
    case 'S':
    case 'W':
      return code;
    case 13:
      return kKeyNext;
    default:
      return kKeyRefuse;
  }
}

frmRefObj* RefObjForm(QWidget* owner) {
  if (!g_refObj) g_refObj = new frmRefObj(owner);
  return g_refObj;
}
frmRefObj* ExistingRefObjForm() { return g_refObj; }

frmRefObj::frmRefObj(QWidget* parent) : QDialog(parent) {
  // Esc is a key outside the composer's characters: a beep, the entries
  // stay.
  DropEscape(this, [] { QApplication::beep(); });
  setObjectName("frmRefObj");
  setWindowTitle("Reference Objects");
  setStyleSheet("QDialog#frmRefObj { background-color: rgb(192, 255, 255); }");
  const QStringList points = {"E", "ENE", "ESE", "N", "NE", "NNE", "NNW", "NW",
                              "S", "SE", "SSE", "SSW", "SW", "W", "WNW", "WSW"};
  // Kept until the end of the constructor, where it is shown. A failed read does not stop the
  // building; the object lists take whatever phrases came back.
  std::string error;
  const std::vector<std::string> phrases =
      ReadRefObjPhrases(ResolveSupportFile(strSupportPath, "RefObj.dat"), error);
  QStringList objects;
  for (const std::string& p : phrases) objects << QString::fromStdString(p);

  auto* grid = new QGridLayout(this);
  auto* units = new QGroupBox("Units", this);
  auto* ul = new QHBoxLayout(units);
  optEnglish = new QRadioButton("English", units);
  optEnglish->setObjectName("optEnglish");
  OptMetric = new QRadioButton("Metric", units);
  OptMetric->setObjectName("OptMetric");
  ul->addWidget(optEnglish);
  ul->addWidget(OptMetric);
  // Set before toggled is connected, so no handler runs; the SetUnits(false) call below fills the
  // labels instead.
  optEnglish->setChecked(true);
  grid->addWidget(units, 0, 0, 1, 5);
  grid->addWidget(new QLabel("Distance", this), 1, 0);
  grid->addWidget(new QLabel("Dir", this), 1, 2);
  grid->addWidget(new QLabel("Object", this), 1, 4);
  // Indexes 0 to 4 are the tie rows; 5 is the height and 6 the post size, placed in the sentence
  // rows further down. Direction 5 is likewise the structure's face.
  for (int i = 0; i < 7; ++i) {
    txtDist[i] = new QLineEdit(this);
    txtDist[i]->setObjectName(QString("txtDist(%1)").arg(i));
    lblUnits[i] = new QLabel(this);
    lblUnits[i]->setObjectName(QString("lblUnits(%1)").arg(i));
  }
  for (int i = 0; i < 6; ++i) cboDirection[i] = Combo(this, QString("cboDirection(%1)").arg(i), points);
  for (int i = 0; i < 5; ++i) {
    cboObject[i] = Combo(this, QString("cboObject(%1)").arg(i), objects);
    grid->addWidget(txtDist[i], 2 + i, 0);
    grid->addWidget(lblUnits[i], 2 + i, 1);
    grid->addWidget(cboDirection[i], 2 + i, 2);
    grid->addWidget(new QLabel("OF", this), 2 + i, 3);
    grid->addWidget(cboObject[i], 2 + i, 4);
  }
  cboShape = Combo(this, "cboShape", {"ROUND", "SQUARE"});
  QStringList structures = {"ROUND", "SQUARE", "BUILDING", "ABUTMENT", "PIER", "RETAINING WALL",
                            "SEA WALL", "SIGN BASE", "LOADING DOCK", "PARAPET WALL", "STEP",
                            "BOULDER", "ROCK OUTCROP", "WING WALL"};
  structures.sort();
  cboStructure = Combo(this, "cboStructure", structures);
  cboHigher = Combo(this, "cboHigher", {"HIGHER THAN", "LEVEL WITH", "LOWER THAN"});
  cboHighway = Combo(this, "cboHighway", {"GROUND", "HIGHWAY", "RAILROAD", "ROAD", "WATER LEVEL"});
  auto row = [&](int r, std::initializer_list<QWidget*> ws) {
    auto* h = new QHBoxLayout;
    for (QWidget* w : ws) h->addWidget(w);
    h->addStretch();
    grid->addLayout(h, r, 0, 1, 5);
  };
  row(7, {new QLabel("AND SET IN THE TOP OF A", this), txtDist[6], lblUnits[6], cboShape,
          new QLabel("CONCRETE POST", this)});
  row(8, {new QLabel("AND SET VERTICALLY IN THE ", this), cboDirection[5], new QLabel("FACE OF THE", this),
          cboStructure});
  row(9, {new QLabel("ABOUT ", this), txtDist[5], lblUnits[5], cboHigher, new QLabel("THE", this), cboHighway});
  auto* cmdClear = new QPushButton("Clear All", this);
  cmdClear->setObjectName("cmdClear");
  auto* cmdOkay = new QPushButton("Okay", this);
  cmdOkay->setObjectName("cmdOkay");
  auto* CancelButton = new QPushButton("Cancel", this);
  CancelButton->setObjectName("CancelButton");
  row(10, {cmdClear, cmdOkay, CancelButton});
  connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
  connect(cmdOkay, &QPushButton::clicked, this, [this] { cmdOkay_Click(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
  // Push buttons in a dialog are auto-default in Qt and could take Enter as a click, but here
  // Enter has to move the focus on.
  for (QPushButton* b : {cmdClear, cmdOkay, CancelButton}) b->setAutoDefault(false);
  connect(optEnglish, &QRadioButton::toggled, this, [this](bool on) { SetUnits(!on); });
  SetUnits(false);
  // Checking Metric unchecks English, whose toggled signal then calls SetUnits(true); this works
  // only once the signal is connected.
  if (strDefUnits == "METERS") OptMetric->setChecked(true);
  if (!error.empty()) MsgBox(error, MsgButtons::Ok);

  for (QLineEdit* e : txtDist) typedBoxes_.push_back(e);
  // Finds the fifteen combo boxes by type, so it must come after the last Combo call; a box made
  // later would get no typing rules.
  for (QComboBox* c : findChildren<QComboBox*>()) typedBoxes_.push_back(c);
  for (QWidget* box : typedBoxes_) WatchFormBox(box, this);
  keys_.formStage = RefObjFormKey;
  keys_.next = [this] { focusNextChild(); };
  // Along each row (distance, direction, object), then the next row; Enter
  // moves on everywhere, on the options too (a focused button is pressed,
  // ButtonsTakeFocusFirst).
  TabInReadingOrder(this);
  EnterMovesOn(this, [this] { focusNextChild(); });
}

bool frmRefObj::eventFilter(QObject* watched, QEvent* event) {
  QWidget* box = BoxOf(watched);
  if (box && std::find(typedBoxes_.begin(), typedBoxes_.end(), box) != typedBoxes_.end()) {
    // True for all six direction boxes, the structure's face included; the other boxes get an
    // empty rule, which leaves them to the form stage.
    const bool compass = std::find(std::begin(cboDirection), std::end(cboDirection), box) !=
                         std::end(cboDirection);
    if (RouteBoxEvent(watched, box, event, compass ? KeyRule(RefObjCompassKey) : KeyRule(), keys_))
      return true;
  }
  return QDialog::eventFilter(watched, event);
}

void frmRefObj::keyPressEvent(QKeyEvent* event) {
  // Enter moves on (EnterMovesOn) before the window sees it.
  QDialog::keyPressEvent(event);
}

void frmRefObj::showEvent(QShowEvent* event) {
  // Sizing and placement happen on the first show alone, so a window hidden by Okay comes back
  // where the user left it.
  if (!placed_) {
    placed_ = true;
    adjustSize();
    RestorePlacement(this, RefObjPlacement());
  }
  // Each use starts at the first row's distance (the units come first in
  // the Tab order, as the window shows them, but the ties are what is
  // typed): keys typed as the window opens land there, over what a use
  // before left.
  txtDist[0]->setFocus(Qt::TabFocusReason);
  txtDist[0]->selectAll();
  QDialog::showEvent(event);
}

void frmRefObj::SavePlace() const { SavePlacement(this, RefObjPlacement()); }

void frmRefObj::CancelButton_Click() {
  Tag.clear();
  unloadRequested_ = true;
  SavePlace();
  // The qualified call matters: this class's reject() leads back to CancelButton_Click, so an
  // unqualified one would recurse without end.
  QDialog::reject();
}

void frmRefObj::reject() { CancelButton_Click(); }

void frmRefObj::closeEvent(QCloseEvent* event) {
  // The close box unloads the window as Cancel does.
  Tag.clear();
  unloadRequested_ = true;
  SavePlace();
  // For a visible window the base class calls reject(), which runs the Cancel steps again with the
  // same outcome; a hidden one gets just the steps above.
  QDialog::closeEvent(event);
}

// The labels are data as well as captions: Okay reads the sentence's units from labels 0 and 6.
// Numbers already typed are not converted, so 10 FT becomes 10 M.
void frmRefObj::SetUnits(bool metric) {
  for (int i = 0; i < 6; ++i) lblUnits[i]->setText(metric ? "M" : "FT");
  lblUnits[6]->setText(metric ? "CM" : "IN");
}

void frmRefObj::cmdClear_Click() {
  for (QLineEdit* e : txtDist) e->clear();
  for (QComboBox* c : findChildren<QComboBox*>()) c->setEditText("");
}

void frmRefObj::cmdOkay_Click() {
  // The compass points, the post's shape and the height's relation and
  // reference go into the sentence as they stand: each is an entry of its
  // list. An object or a structure names a thing of the user's own.
  const char* point = "Compass Point";
  // A refused entry leaves here before Tag is written, with the window still open.
  if (!HoldListEntries({{cboDirection[0], point}, {cboDirection[1], point}, {cboDirection[2], point},
                        {cboDirection[3], point}, {cboDirection[4], point}, {cboShape, "Shape"},
                        {cboDirection[5], point}, {cboHigher, "Relation"}, {cboHighway, "Reference"}}))
    return;
  RefObjInput in;
  for (int i = 0; i < 5; ++i)
    in.ties[static_cast<std::size_t>(i)] = {txtDist[i]->text().toStdString(), Text(cboDirection[i]),
                                            Text(cboObject[i])};
  in.distUnit = lblUnits[0]->text().toStdString();
  in.postUnit = lblUnits[6]->text().toStdString();
  in.postSize = txtDist[6]->text().toStdString();
  in.shape = Text(cboShape);
  in.structureDirection = Text(cboDirection[5]);
  in.structure = Text(cboStructure);
  in.height = txtDist[5]->text().toStdString();
  in.relation = Text(cboHigher);
  in.reference = Text(cboHighway);
  // May put the ties of `in` into another order, which is why the boxes are refilled from it
  // below.
  Tag = ComposeRefObjSentence(in);
  for (int i = 0; i < 5; ++i) {  // the boxes show the new order
    const RefObjTie& t = in.ties[static_cast<std::size_t>(i)];
    txtDist[i]->setText(QString::fromStdString(t.distance));
    cboDirection[i]->setEditText(QString::fromStdString(t.direction));
    cboObject[i]->setEditText(QString::fromStdString(t.object));
  }
  SavePlace();
  accept();  // hidden, entries kept
}

void InstallRefObjComposer() {
  CurrentDescTextTools().referenceObjects = [](frmDescText& editor) -> std::string {
    frmRefObj* form = RefObjForm(&editor);
    // A window kept since an earlier use still holds the sentence of its last Okay.
    form->Tag.clear();
    form->exec();
    // A copy, taken before the delete below destroys the form and its Tag.
    const std::string sentence = form->Tag;
    if (form->UnloadRequested()) delete form;  // the next use starts empty
    return sentence;
  };
}
