/*
 * Two radio-button dialogs, for the type of control and for the position precision, on a shared
 * base that handles their buttons, Escape and closing. The outcome is left in Tag: Okay stores
 * what OkayTag() returns, while Cancel, Escape and the title bar's close button empty it. A
 * derived constructor builds its groups first and calls FinishLayout last. The dialogs are kept
 * and shown again, so button states can carry over from one showing to the next.
 */
#include "desctext/ui/choicedialogs.h"
#include "store/ui/placement.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

struct TypeOption {
  const char* caption;
  const char* code;
};

// The position in this table is the button's index in Option1, so the order sets both the layout
// and the code returned. The first entry is the default.
constexpr std::array<TypeOption, 14> kTypesOfControl = {{
    {"Any horizontal or vertical", "X-0"},
    {"GPS sites only", "H-G"},
    {"Horizontal only", "H-0"},
    {"Horizontal A order or better", "H-A"},
    {"Horizontal B order or better", "H-B"},
    {"Horizontal 1 or better", "H-1"},
    {"Horizontal 2 or better", "H-2"},
    {"Any Vertical", "V-0"},
    {"Vertical 1order only", "V-1"},
    {"Vertical 2 or better", "V-2"},
    {"Tidal only", "TID"},
    {"FBN / CBN", "F-C"},
    {"PACS / SACS", "P-S"},
    {"CORS", "COR"},
}};

// These codes begin with a hyphen because Code() appends them directly to a type code.
constexpr std::array<TypeOption, 5> kStabilities = {{
    {"Any ", "-0"},
    {"A", "-A"},
    {"B", "-B"},
    {"C", "-C"},
    {"D", "-D"},
}};

// The parent owns the button, and radio buttons under one parent exclude each other by default in
// Qt.
QRadioButton* OptionButton(const QString& name, const char* caption, QWidget* parent) {
  auto* b = new QRadioButton(caption, parent);
  b->setObjectName(name);
  return b;
}

}  // namespace

// --- The shared behaviour ---------------------------------------------------------------

ChoiceDialogBase::ChoiceDialogBase(const char* name, const char* caption, const QColor& background,
                                   QWidget* parent)
    : QDialog(parent) {
  setObjectName(name);
  setWindowTitle(caption);
  // CustomizeWindowHint turns off the default title bar hints, leaving just the title and the
  // close button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);
  if (parent) setWindowIcon(parent->window()->windowIcon());
  QPalette pal = palette();
  pal.setColor(QPalette::Window, background);
  setPalette(pal);
  setAutoFillBackground(true);
  cmdOkay = new QPushButton("Okay", this);
  cmdOkay->setObjectName("cmdOkay");
  cmdOkay->setDefault(true);
  CancelButton = new QPushButton("Cancel", this);
  CancelButton->setObjectName("CancelButton");
  // Keeps Cancel from becoming the default button when it gets the focus, so that Okay stays the
  // default.
  CancelButton->setAutoDefault(false);
  connect(cmdOkay, &QPushButton::clicked, this, [this] { cmdOkay_Click(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
}

void ChoiceDialogBase::FinishLayout(QVBoxLayout* layout) {
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOkay);
  buttons->addWidget(CancelButton);
  buttons->addStretch();
  layout->addLayout(buttons);
  // The size is frozen from the finished layout, so widgets have to be added before this call.
  setFixedSize(sizeHint());
  // A key press goes first to the child with the focus, so every child is filtered for Escape. A
  // child created later would not be covered.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

void ChoiceDialogBase::cmdOkay_Click() {
  // Set before done(), so that slots run by its signals already find the result.
  Tag = OkayTag();
  if (isModal() && isVisible()) done(QDialog::Accepted);
  // Covers a dialog shown without being modal, for which done() is not called.
  hide();
}

void ChoiceDialogBase::CancelButton_Click() {
  Tag.clear();
  if (isModal() && isVisible()) done(QDialog::Rejected);
  hide();
}

// QDialog's own ways of rejecting end here too, so they also empty Tag. done() does not call
// reject(), so this cannot loop.
void ChoiceDialogBase::reject() { CancelButton_Click(); }

void ChoiceDialogBase::showEvent(QShowEvent* event) {
  CentreOnOwner(this);
  // Runs on each show event, before the user can change a button in this showing.
  RememberChoices();
  QDialog::showEvent(event);
}

void ChoiceDialogBase::closeEvent(QCloseEvent* event) {
  // Unlike Cancel, closing from the title bar also discards the choices.
  DiscardChoices();
  Tag.clear();
  event->accept();
  // While the dialog is visible, the base class calls reject(), which leads to CancelButton_Click
  // and ends the modal run.
  QDialog::closeEvent(event);
}

bool ChoiceDialogBase::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    CancelButton_Click();
    // True stops the key here; otherwise the child or QDialog would handle Escape a second time.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// --- dlgTypeControl --------------------------------------------------------------------

dlgTypeControl::dlgTypeControl(QWidget* parent)
    : ChoiceDialogBase("dlgTypeControl", "Type of Control", QColor(192, 255, 255), parent) {
  auto* v = new QVBoxLayout(this);
  fraControlType = new QGroupBox("Type of Control", this);
  fraControlType->setObjectName("fraControlType");
  auto* grid = new QGridLayout(fraControlType);
  auto* types = new QButtonGroup(this);
  for (int i = 0; i < 14; ++i) {
    Option1[i] = OptionButton(QString("Option1(%1)").arg(i), kTypesOfControl[i].caption, fraControlType);
    types->addButton(Option1[i], i);
    // Fills downwards, seven to a column: index 9 goes to row 2 of the second column.
    grid->addWidget(Option1[i], i % 7, i / 7);
  }
  fraStability = new QGroupBox("Stability", this);
  fraStability->setObjectName("fraStability");
  auto* row = new QHBoxLayout(fraStability);
  auto* stabilities = new QButtonGroup(this);
  for (int i = 0; i < 5; ++i) {
    Option2[i] = OptionButton(QString("Option2(%1)").arg(i), kStabilities[i].caption, fraStability);
    stabilities->addButton(Option2[i], i);
    row->addWidget(Option2[i]);
  }
  v->addWidget(fraControlType);
  v->addWidget(fraStability);
  // Needs both button arrays filled. It gives each group a checked button from the start, so
  // Code() has both parts.
  DiscardChoices();
  FinishLayout(v);
}

// Joins the two checked entries: Option1(5) and Option2(2) give "H-1" + "-B" = "H-1-B".
std::string dlgTypeControl::Code() const {
  std::string code;
  for (int i = 0; i < 14; ++i)
    if (Option1[i]->isChecked()) {
      code = kTypesOfControl[i].code;
      break;
    }
  for (int i = 0; i < 5; ++i)
    if (Option2[i]->isChecked()) {
      code += kStabilities[i].code;
      break;
    }
  return code;
}

void dlgTypeControl::DiscardChoices() {
  // Checking one button unchecks the others, as the groups are exclusive.
  Option1[0]->setChecked(true);
  Option2[0]->setChecked(true);
}

// --- dlgDscOpt ---------------------------------------------------------------------------

dlgDscOpt::dlgDscOpt(QWidget* parent)
    : ChoiceDialogBase("dlgDscOpt", "Dsc File Output Options", QColor(255, 255, 192), parent) {
  auto* v = new QVBoxLayout(this);
  fraPrecision = new QGroupBox("Geographic Position Precision", this);
  fraPrecision->setObjectName("fraPrecision");
  auto* col = new QVBoxLayout(fraPrecision);
  OptNoDec = OptionButton("OptNoDec", "Nearest second of Lat/Lon", fraPrecision);
  optTwoDec = OptionButton("optTwoDec", "Maximum of 2 decimals", fraPrecision);
  OptFiveDec = OptionButton("OptFiveDec", "Full precision", fraPrecision);
  // No button group is needed here, since the three share fraPrecision as their parent.
  for (QRadioButton* b : {OptNoDec, optTwoDec, OptFiveDec}) col->addWidget(b);
  OptFiveDec->setChecked(true);
  v->addWidget(fraPrecision);
  FinishLayout(v);
}

// Takes 0, 2 or 5; any other value leaves the present choice alone.
void dlgDscOpt::SelectPrecision(int precision) {
  if (precision == 0) OptNoDec->setChecked(true);
  else if (precision == 2) optTwoDec->setChecked(true);
  else if (precision == 5) OptFiveDec->setChecked(true);
}

int dlgDscOpt::SelectedPrecision() const {
  if (OptNoDec->isChecked()) return 0;
  if (optTwoDec->isChecked()) return 2;
  // Full precision is also the answer if no button is checked.
  return 5;
}

// --- The program's instances ---------------------------------------------------------------

dlgTypeControl* TypeControlDialog(QWidget* owner) {
  // The pointer becomes null when the dialog is destroyed, for instance along with its owner, and
  // the next call then makes a new one. While a dialog exists, `owner` is ignored.
  static QPointer<dlgTypeControl> dlg;
  if (!dlg) dlg = new dlgTypeControl(owner);
  return dlg;
}

dlgDscOpt* DscOptDialog(QWidget* owner) {
  // Kept the same way, so a precision set through SelectPrecision lasts as long as this instance
  // does or until it is changed.
  static QPointer<dlgDscOpt> dlg;
  if (!dlg) dlg = new dlgDscOpt(owner);
  return dlg;
}
