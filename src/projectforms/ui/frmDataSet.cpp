#include "projectforms/ui/frmDataSet.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/cp1252.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/ui/dlgLatLonShift.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "store/anglehelpers.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/projectopen.h"
#include "store/texthelpers.h"
#include "store/ui/combodrop.h"

using projectdata::BoxFont;

namespace {

QPointer<frmDataSet> g_dataSet;

const char* const kCaption = "Data Set Information";
const char* const kPlacement = "frmDataSet";
constexpr int kTwips = 15;
constexpr int kCommentLimit = 770;

QStringList ToList(const std::vector<std::string>& items) {
  QStringList list;
  for (const std::string& s : items) list << FromCp1252(s);
  return list;
}

// Fills a combo's list and sets its text (the list never picks a text).
void FillCombo(QComboBox* box, const QStringList& items, const QString& text = {}) {
  box->clear();
  box->addItems(items);
  box->setCurrentIndex(-1);
  box->setEditText(text);
}

QComboBox* MakeCombo(QWidget* parent, const char* name, const char* tip = nullptr) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QString::fromLatin1(name));
  c->setEditable(true);
  c->setInsertPolicy(QComboBox::NoInsert);
  c->setFont(BoxFont());
  if (tip) c->setToolTip(QString::fromLatin1(tip));
  return c;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const char* tip = nullptr) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setFont(BoxFont());
  if (tip) e->setToolTip(QString::fromLatin1(tip));
  return e;
}

QLabel* Caption(QWidget* parent, const char* text) {
  return new QLabel(QString::fromLatin1(text), parent);
}

void ShowError(const std::string& text, const std::string& title) {
  MsgBox(text, MsgButtons::Ok, MsgIcon::None, title);
}

}  // namespace

// --- Typing filters --------------------------------------------------------

namespace keyrules {
int UpperLetter(int code) { return (code >= 'a' && code <= 'z') ? code - 32 : code; }
bool IsDigit(int code) { return code >= '0' && code <= '9'; }
bool IsLetter(int code) { return code >= 'A' && code <= 'Z'; }
KeyRule Only(std::function<bool(int)> accept) {
  return [accept](int code) {
    if (code == 0 || code == 8) return code;
    if (code == 13) return kKeyNext;
    int c = UpperLetter(code);
    return accept(c) ? c : kKeyRefuse;
  };
}
}  // namespace keyrules

bool FilterKeyPress(QWidget* target, QEvent* event, const KeyRule& formStage,
                    const KeyRule& boxRule, const std::function<void()>& next) {
  static bool resending = false;
  if (resending || event->type() != QEvent::KeyPress) return false;
  auto* ke = static_cast<QKeyEvent*>(event);
  const int key = ke->key();
  int code;
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    code = 13;
  } else if (key == Qt::Key_Backspace) {
    code = 8;
  } else if (ke->text().isEmpty()) {
    return false;  // arrows, Delete, function keys: not typing
  } else {
    code = ke->text().at(0).unicode();
  }
  if (code == 9 || code == 27) return false;  // Tab and Esc are the window's
  int c = code;
  for (const KeyRule* rule : {&formStage, &boxRule}) {
    if (!*rule) continue;
    c = (*rule)(c);
    if (c < 0) break;
  }
  if (c == kKeyNext) {
    if (next) next();
    return true;
  }
  if (c == kKeyDrop) return true;
  if (c == kKeyRefuse) {
    QApplication::beep();
    return true;
  }
  if (c == code) return false;
  QKeyEvent changed(QEvent::KeyPress, key, ke->modifiers(), QString(QChar(c)), ke->isAutoRepeat());
  resending = true;
  QCoreApplication::sendEvent(target, &changed);
  resending = false;
  return true;
}

namespace projectdata {

QFont BoxFont() {
  QFont f(QStringLiteral("Courier New"));
  f.setStyleHint(QFont::TypeWriter);
  f.setPointSizeF(9.75);
  return f;
}

void SetUpDialog(QDialog* dialog, const char* name, const QString& caption) {
  dialog->setObjectName(QString::fromLatin1(name));
  dialog->setWindowTitle(caption);
  dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint);
  dialog->setModal(true);
  QFont formFont(QStringLiteral("MS Sans Serif"));
  formFont.setPointSizeF(9.75);
  dialog->setFont(formFont);
  if (QWidget* owner = dialog->parentWidget()) dialog->setWindowIcon(owner->window()->windowIcon());
}

QWidget* BoxOf(QObject* watched) {
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w) return nullptr;
  if (auto* c = qobject_cast<QComboBox*>(w->parentWidget()); c && c->lineEdit() == w) return c;
  return w;
}

void ClearBoxes(QWidget* form) {
  for (QWidget* w : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    w->setVisible(true);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      e->clear();
      e->setPalette(QPalette());
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
      c->setEditText(QString());
      c->setPalette(QPalette());
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
      p->clear();
      p->setPalette(QPalette());
    }
  }
}

bool LeftForAnotherControl(QEvent* event) {
  const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
  return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

void SelectAllLater(QWidget* box) {
  if (auto* e = qobject_cast<QLineEdit*>(box)) {
    QTimer::singleShot(0, e, [e] { e->selectAll(); });
  } else if (auto* c = qobject_cast<QComboBox*>(box)) {
    QTimer::singleShot(0, c, [c] { c->lineEdit()->selectAll(); });
  } else if (auto* p = qobject_cast<QPlainTextEdit*>(box)) {
    QTimer::singleShot(0, p, [p] { p->selectAll(); });
  } else if (auto* t = qobject_cast<QTextEdit*>(box)) {
    QTimer::singleShot(0, t, [t] { t->selectAll(); });
  }
}

}  // namespace projectdata

void ProjectDataDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    Unload();
    return;
  }
  QDialog::keyPressEvent(event);
}

std::string BoxText(const QString& text) { return ToCrLf(ToCp1252(text)); }

QString ShownText(const std::string& text) {
  QString s = FromCp1252(text);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return s;
}

// --- The window --------------------------------------------------------------

frmDataSet* DataSetForm(QWidget* owner) {
  if (!g_dataSet) g_dataSet = new frmDataSet(owner);
  return g_dataSet;
}

bool IsDataSetFormLoaded() { return g_dataSet != nullptr; }

frmDataSet::frmDataSet(QWidget* parent) : ProjectDataDialog(parent) {
  projectdata::SetUpDialog(this, "frmDataSet", QString::fromLatin1(kCaption));
  BuildControls();
  resize(9510 / kTwips, 7245 / kTwips);
  Form_Load();
}

frmDataSet::~frmDataSet() {
  for (QObject* o : findChildren<QObject*>()) o->removeEventFilter(this);
  if (g_dataSet == this) g_dataSet = nullptr;
}

void frmDataSet::BuildControls() {
  auto* grid = new QGridLayout;
  int row = 0;
  txtJobCode = MakeEdit(this, "txtJobCode", "Two character code for project");
  cboState = MakeCombo(this, "cboState", "Two-letter state abbreviation");
  cboAgcyGrp = MakeCombo(this, "cboAgcyGrp", "Agency group letter");
  cboAgency = MakeCombo(this, "cboAgency", "Official Agency Symbol assigned by QZV");
  grid->addWidget(Caption(this, "Job Code:"), row, 0);
  grid->addWidget(txtJobCode, row, 1);
  grid->addWidget(Caption(this, "State:"), row, 2);
  grid->addWidget(cboState, row, 3);
  grid->addWidget(Caption(this, "Agcy Cat Code:"), row, 4);
  grid->addWidget(cboAgcyGrp, row, 5);
  grid->addWidget(Caption(this, "Agcy symb:"), row, 6);
  grid->addWidget(cboAgency, row, 7);
  ++row;
  txtAgcyName = MakeEdit(this, "txtAgcyName", "Official agency name");
  grid->addWidget(Caption(this, "Agency Name:"), row, 0);
  grid->addWidget(txtAgcyName, row, 1, 1, 7);
  ++row;
  cboAccType = MakeCombo(this, "cboAccType", "Type of project");
  txtAccession = MakeEdit(this, "txtAccession", "Official acession number assigned by QZV");
  txtLine = MakeEdit(this, "txtLine", "Project part if multi-part project");
  cboVDatum = MakeCombo(this, "cboVDatum", "Vertical datum elevations are referenced to");
  grid->addWidget(Caption(this, "Accession Code:"), row, 0);
  grid->addWidget(cboAccType, row, 1);
  grid->addWidget(Caption(this, "No.:"), row, 2);
  grid->addWidget(txtAccession, row, 3);
  grid->addWidget(Caption(this, "Line/Part:"), row, 4);
  grid->addWidget(txtLine, row, 5);
  grid->addWidget(Caption(this, "V Datum:"), row, 6);
  grid->addWidget(cboVDatum, row, 7);
  ++row;
  txtCOPName = MakeEdit(this, "txtCOPName", "Last name, First initial, Middle initial");
  txtCOPInit = MakeEdit(this, "txtCOPInit");
  grid->addWidget(Caption(this, "C.O.P. Name:"), row, 0);
  grid->addWidget(txtCOPName, row, 1, 1, 3);
  grid->addWidget(Caption(this, "Initials:"), row, 4);
  grid->addWidget(txtCOPInit, row, 5);
  ++row;
  txtProjTitle = new QPlainTextEdit(this);
  txtProjTitle->setObjectName(QStringLiteral("txtProjTitle"));
  txtProjTitle->setToolTip(QStringLiteral("Title of the project"));
  txtProjTitle->setFont(BoxFont());
  txtProjTitle->setTabChangesFocus(true);
  txtProjTitle->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtProjTitle->setFixedHeight(3 * QFontMetrics(BoxFont()).lineSpacing() + 10);
  grid->addWidget(Caption(this, "Proj Title:"), row, 0);
  grid->addWidget(txtProjTitle, row, 1, 1, 7);
  ++row;
  txtComment = new QTextEdit(this);
  txtComment->setObjectName(QStringLiteral("txtComment"));
  txtComment->setToolTip(QStringLiteral("Project comments - Include email address!"));
  txtComment->setFont(BoxFont());
  txtComment->setAcceptRichText(false);
  txtComment->setTabChangesFocus(true);
  txtComment->setFixedHeight(4 * QFontMetrics(BoxFont()).lineSpacing() + 10);
  grid->addWidget(Caption(this, "Com:"), row, 0);
  grid->addWidget(txtComment, row, 1, 1, 7);
  ++row;
  txtPhotoDir = MakeEdit(this, "txtPhotoDir", "Directory containing digital photographs");
  cmdPhotoDir = new QPushButton(this);
  cmdPhotoDir->setObjectName(QStringLiteral("cmdPhotoDir"));
  cmdPhotoDir->setIcon(style()->standardIcon(QStyle::SP_DirIcon));
  grid->addWidget(Caption(this, "Photo Directory:"), row, 0);
  grid->addWidget(txtPhotoDir, row, 1, 1, 6);
  grid->addWidget(cmdPhotoDir, row, 7, Qt::AlignLeft);
  ++row;
  cboHOrder = MakeCombo(this, "cboHOrder", "Intended order of accuracy for the survey");
  cboHClass = MakeCombo(this, "cboHClass", "Class of survey");
  cboVOrder = MakeCombo(this, "cboVOrder", "Intended order of accuracy for the survey");
  cboVClass = MakeCombo(this, "cboVClass", "Class of survey");
  grid->addWidget(Caption(this, "Horizontal Order:"), row, 0);
  grid->addWidget(cboHOrder, row, 1);
  grid->addWidget(Caption(this, "Class:"), row, 2);
  grid->addWidget(cboHClass, row, 3);
  grid->addWidget(Caption(this, "Vertical Order:"), row, 4);
  grid->addWidget(cboVOrder, row, 5);
  grid->addWidget(Caption(this, "Class:"), row, 6);
  grid->addWidget(cboVClass, row, 7);

  // Project limits between two lines.
  auto* limits = new QGridLayout;
  auto* limitsCaption = Caption(this, "Project Limits");
  limitsCaption->setAlignment(Qt::AlignCenter);
  limits->addWidget(Caption(this, "Minumum"), 0, 1, 1, 2, Qt::AlignCenter);
  limits->addWidget(Caption(this, "Maximum:"), 0, 3, 1, 2, Qt::AlignCenter);
  cboMinHemi1 = MakeCombo(this, "cboMinHemi1");
  txtMinLat = MakeEdit(this, "txtMinLat", "DDMMSS");
  cboMaxHemi1 = MakeCombo(this, "cboMaxHemi1");
  txtMaxLat = MakeEdit(this, "txtMaxLat", "DDMMSS");
  limits->addWidget(Caption(this, "Latitude:"), 1, 0);
  limits->addWidget(cboMinHemi1, 1, 1);
  limits->addWidget(txtMinLat, 1, 2);
  limits->addWidget(cboMaxHemi1, 1, 3);
  limits->addWidget(txtMaxLat, 1, 4);
  cboMinHemi2 = MakeCombo(this, "cboMinHemi2");
  txtMinLon = MakeEdit(this, "txtMinLon", "DDDMMSS");
  cboMaxHemi2 = MakeCombo(this, "cboMaxHemi2");
  txtMaxLon = MakeEdit(this, "txtMaxLon", "DDDMMSS");
  limits->addWidget(Caption(this, "Longitude:"), 2, 0);
  limits->addWidget(cboMinHemi2, 2, 1);
  limits->addWidget(txtMinLon, 2, 2);
  limits->addWidget(cboMaxHemi2, 2, 3);
  limits->addWidget(txtMaxLon, 2, 4);
  txtMaxEl = MakeEdit(this, "txtMaxEl", "NNNN.nnnnn");
  cmdCompute = new QPushButton(QStringLiteral("Compute"), this);
  cmdCompute->setObjectName(QStringLiteral("cmdCompute"));
  cmdCompute->setToolTip(
      QStringLiteral("This will compute the rectangle that all descriptions will fit inside"));
  limits->addWidget(Caption(this, "Elevation:"), 3, 0);
  limits->addWidget(txtMaxEl, 3, 4);
  limits->addWidget(cmdCompute, 3, 2);
  txtShiftLat = MakeEdit(this, "txtShiftLat", "Plotting Shift for Google Earth");
  txtShiftLon = MakeEdit(this, "txtShiftLon", "Plotting Shift for Google Earth");
  cmdCompShift = new QPushButton(QStringLiteral("Compute"), this);
  cmdCompShift->setObjectName(QStringLiteral("cmdCompShift"));
  cmdCompShift->setToolTip(QStringLiteral("This will compute the shift for Google Earth Plotting"));
  limits->addWidget(Caption(this, "Plotting Shift (Sec)"), 4, 0);
  limits->addWidget(txtShiftLat, 4, 2);
  limits->addWidget(txtShiftLon, 4, 4);
  limits->addWidget(cmdCompShift, 4, 5);

  cmdOkay = new QPushButton(QStringLiteral("OK"), this);
  cmdOkay->setObjectName(QStringLiteral("cmdOkay"));
  cmdOkay->setToolTip(QStringLiteral("Exit and save changes"));
  cmdOkay->setAutoDefault(false);

  auto lineAbove = new QFrame(this);
  lineAbove->setFrameShape(QFrame::HLine);
  auto lineBelow = new QFrame(this);
  lineBelow->setFrameShape(QFrame::HLine);

  auto* outer = new QVBoxLayout(this);
  outer->addLayout(grid);
  outer->addWidget(lineAbove);
  outer->addWidget(limitsCaption);
  outer->addLayout(limits);
  outer->addWidget(lineBelow);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOkay);
  outer->addLayout(buttons);

  for (QPushButton* b : {cmdPhotoDir, cmdCompute, cmdCompShift}) b->setAutoDefault(false);
  connect(cmdOkay, &QPushButton::clicked, this, [this] { cmdOkay_Click(); });
  connect(cmdCompute, &QPushButton::clicked, this, [this] { cmdCompute_Click(); });
  connect(cmdCompShift, &QPushButton::clicked, this, [this] { cmdCompShift_Click(); });
  connect(cmdPhotoDir, &QPushButton::clicked, this, [this] { cmdPhotoDir_Click(); });
  connect(cboAgcyGrp, &QComboBox::activated, this, [this](int) { cboAgcyGrp_Click(); });

  // The form sees every key first (and the focus changes of its boxes).
  const QList<QWidget*> boxes = {txtJobCode,  cboState,    cboAgcyGrp,  cboAgency,  txtAgcyName,
                                 cboAccType,  txtAccession, txtLine,    cboVDatum,  txtCOPName,
                                 txtCOPInit,  txtProjTitle, txtComment, txtPhotoDir, cboHOrder,
                                 cboHClass,   cboVOrder,   cboVClass,   cboMinHemi1, txtMinLat,
                                 cboMaxHemi1, txtMaxLat,   cboMinHemi2, txtMinLon,  cboMaxHemi2,
                                 txtMaxLon,   txtMaxEl,    txtShiftLat, txtShiftLon};
  for (QWidget* w : boxes) {
    w->installEventFilter(this);
    if (auto* c = qobject_cast<QComboBox*>(w)) c->lineEdit()->installEventFilter(this);
  }
}

void frmDataSet::Form_Load() {
  // Placement: the saved place when there is one, else centred on the owner.
  const std::string top = GetSetting(strProgramTitle, kPlacement, "Top");
  const std::string left = GetSetting(strProgramTitle, kPlacement, "Left");
  if (!top.empty() || !left.empty())
    move(static_cast<int>(Val(left)) / kTwips, static_cast<int>(Val(top)) / kTwips);

  std::string errorText;
  std::vector<std::string> items;
  auto fail = [&] { ShowError(errorText, "Load DataSet Form"); };

  if (!StateCodesOfUs(items, errorText)) return fail();
  FillCombo(cboState, ToList(items), FromCp1252(strDefState));
  FillCombo(cboAccType, {"D", "G", "GPS", "GTZ", "L", "ON", "P", "T", "TG", "W"});
  if (!VerticalDatumCodes(items, errorText)) return fail();
  FillCombo(cboVDatum, ToList(items), QStringLiteral("88"));
  if (!AgencyGroupLines(items, errorText)) return fail();
  FillCombo(cboAgcyGrp, ToList(items), FromCp1252(strDefGroup));
  cboAgency->setEditText(FromCp1252(strDefAgency));
  FillCombo(cboMinHemi1, {"N", "S"}, FromCp1252(strDefHemi1));
  FillCombo(cboMaxHemi1, {"N", "S"}, FromCp1252(strDefHemi1));
  FillCombo(cboMinHemi2, {"E", "W"}, FromCp1252(strDefHemi2));
  FillCombo(cboMaxHemi2, {"E", "W"}, FromCp1252(strDefHemi2));
  txtCOPInit->setText(FromCp1252(strDefCOP));
  FillCombo(cboHOrder, {"A", "B", "0", "1", "2", "3", "4"});
  FillCombo(cboHClass, {"A", "0", "1", "2"});
  FillCombo(cboVOrder, {"1", "2", "3"});
  FillCombo(cboVClass, {" ", "0", "1", "2"});
  cboAgcyGrp->view()->setMinimumWidth(400);
  SetComboDropHeight(this, cboAccType);
}

void frmDataSet::SavePlacement() {
  if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  const QPoint p = pos();
  if (p.y() >= 0) SaveSetting(strProgramTitle, kPlacement, "Top", std::to_string(p.y() * kTwips));
  if (p.x() >= 0) SaveSetting(strProgramTitle, kPlacement, "Left", std::to_string(p.x() * kTwips));
  SaveSetting(strProgramTitle, kPlacement, "Height", std::to_string(height() * kTwips));
  SaveSetting(strProgramTitle, kPlacement, "Width", std::to_string(width() * kTwips));
}

void frmDataSet::Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  SavePlacement();
  if (g_dataSet == this) g_dataSet = nullptr;
  hide();
  deleteLater();
}

bool frmDataSet::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show)
    setWindowTitle(QString::fromLatin1(kCaption) + QStringLiteral(" - ") +
                   FromCp1252(strDesFileName));
  return QDialog::event(event);
}

// --- Boxes -----------------------------------------------------------------

ProjectDataBoxes frmDataSet::Boxes() const {
  ProjectDataBoxes b;
  auto t = [](const QLineEdit* e) { return BoxText(e->text()); };
  auto c = [](const QComboBox* e) { return BoxText(e->currentText()); };
  b.AccType = c(cboAccType);
  b.Accession = t(txtAccession);
  b.Line = t(txtLine);
  b.JobCode = t(txtJobCode);
  b.AgcyGrp = c(cboAgcyGrp);
  b.Agency = c(cboAgency);
  b.AgcyName = t(txtAgcyName);
  b.ProjTitle = BoxText(txtProjTitle->toPlainText());
  b.Comment = BoxText(txtComment->toPlainText());
  b.State = c(cboState);
  b.COPInit = t(txtCOPInit);
  b.COPName = t(txtCOPName);
  b.MaxHemi1 = c(cboMaxHemi1);
  b.MaxLat = t(txtMaxLat);
  b.MaxHemi2 = c(cboMaxHemi2);
  b.MaxLon = t(txtMaxLon);
  b.MinHemi1 = c(cboMinHemi1);
  b.MinLat = t(txtMinLat);
  b.MinHemi2 = c(cboMinHemi2);
  b.MinLon = t(txtMinLon);
  b.MaxEl = t(txtMaxEl);
  b.ShiftLat = t(txtShiftLat);
  b.ShiftLon = t(txtShiftLon);
  b.VDatum = c(cboVDatum);
  b.HOrder = c(cboHOrder);
  b.HClass = c(cboHClass);
  b.VOrder = c(cboVOrder);
  b.VClass = c(cboVClass);
  // A folder name is the file system's own bytes, not record text.
  b.PhotoDir = ToPathBytes(txtPhotoDir->text());
  return b;
}

void frmDataSet::SetBoxes(const ProjectDataBoxes& b) {
  auto t = [](QLineEdit* e, const std::string& s) { e->setText(ShownText(s)); };
  auto c = [](QComboBox* e, const std::string& s) { e->setEditText(ShownText(s)); };
  c(cboAccType, b.AccType);
  t(txtAccession, b.Accession);
  t(txtLine, b.Line);
  t(txtJobCode, b.JobCode);
  c(cboAgcyGrp, b.AgcyGrp);
  c(cboAgency, b.Agency);
  t(txtAgcyName, b.AgcyName);
  if (txtProjTitle->toPlainText() != ShownText(b.ProjTitle))
    txtProjTitle->setPlainText(ShownText(b.ProjTitle));
  if (txtComment->toPlainText() != ShownText(b.Comment))
    txtComment->setPlainText(ShownText(b.Comment));
  c(cboState, b.State);
  t(txtCOPInit, b.COPInit);
  t(txtCOPName, b.COPName);
  c(cboMaxHemi1, b.MaxHemi1);
  t(txtMaxLat, b.MaxLat);
  c(cboMaxHemi2, b.MaxHemi2);
  t(txtMaxLon, b.MaxLon);
  c(cboMinHemi1, b.MinHemi1);
  t(txtMinLat, b.MinLat);
  c(cboMinHemi2, b.MinHemi2);
  t(txtMinLon, b.MinLon);
  t(txtMaxEl, b.MaxEl);
  t(txtShiftLat, b.ShiftLat);
  t(txtShiftLon, b.ShiftLon);
  c(cboVDatum, b.VDatum);
  c(cboHOrder, b.HOrder);
  c(cboHClass, b.HClass);
  c(cboVOrder, b.VOrder);
  c(cboVClass, b.VClass);
  txtPhotoDir->setText(FromPathBytes(b.PhotoDir));
}

void frmDataSet::SetUpForm(const QString& Ext) {
  ProjectDataBoxes b = Boxes();
  if (Ext == QLatin1String("des")) {
    frmHorzDataSet* horz = HorzDataSetForm(parentWidget());
    HorzDataBoxes hz = horz->Boxes();
    if (ReadProjectHeader(b, hz)) horz->SetBoxes(hz);
    SetBoxes(b);
  } else if (Ext == QLatin1String("tvl") || Ext == QLatin1String("lst") ||
             Ext == QLatin1String("ha")) {
    std::string errorText;
    if (!ReadUdfHeader(strHaFileName, b, errorText)) {
      ShowError(errorText, "Set Up DataSet Form");
      return;
    }
    SetBoxes(b);
  } else if (Ext == QLatin1String("Registry") || Ext == QLatin1String("dsc")) {
    ReadHeaderSettings(b);
    SetBoxes(b);
  }
}

void frmDataSet::Clearform() { projectdata::ClearBoxes(this); }

// --- Buttons ---------------------------------------------------------------

void frmDataSet::cmdOkay_Click() {
  Tag = QStringLiteral("Okay");
  hide();
  strProjVOrder = BoxText(cboVOrder->currentText());
  strProjVClass = BoxText(cboVClass->currentText());
  strProjTitle = BoxText(txtProjTitle->toPlainText());
  strDefVDatum = BoxText(cboVDatum->currentText());
}

void frmDataSet::cmdCompute_Click() {
  ProjectLimits l;
  std::string errorText;
  if (!ComputeProjectLimits(strDesFileName, l, errorText)) {
    ShowError(errorText, "Compute Project Limits");
    return;
  }
  txtMaxLat->setText(FromCp1252(l.MaxLat));
  txtMinLat->setText(FromCp1252(l.MinLat));
  txtMaxLon->setText(FromCp1252(l.MaxLon));
  txtMinLon->setText(FromCp1252(l.MinLon));
  cboMinHemi1->setEditText(FromCp1252(l.LatHemi));
  cboMaxHemi1->setEditText(FromCp1252(l.LatHemi));
  cboMinHemi2->setEditText(FromCp1252(l.LonHemi));
  cboMaxHemi2->setEditText(FromCp1252(l.LonHemi));
  txtMaxEl->setText(FromCp1252(l.MaxEl));
}

void frmDataSet::cmdCompShift_Click() {
  auto* dlg = new dlgLatLonShift(this);
  dlg->exec();
  if (!dlg->Tag.isEmpty()) {
    txtShiftLat->setText(dlg->txtShiftLat->text());
    txtShiftLon->setText(dlg->txtShiftLon->text());
  }
  delete dlg;  // opens with empty boxes every time
}

void frmDataSet::cmdPhotoDir_Click() {
  // The user opens one of the photographs; its folder is the photo folder.
  FileDialogRequest req;
  req.title = "Open Photo File";
  req.filter = "Photo Files (*.jpg);.bmp|*.jpg;*.bmp";
  req.fileName = GetSetting(strProgramTitle, "Settings", "LastDesFullName");
  req.folder = GetSetting(strProgramTitle, "Settings", "LastDesDirectory");
  const std::string chosen = Prompts().openFile(req);
  if (chosen.empty()) return;  // cancelled
  const std::string folder = FolderOf(chosen);
  txtPhotoDir->setText(FromPathBytes(folder));
  strPhotoDir = folder;
}

// --- Agency group and agency -------------------------------------------------

void frmDataSet::cboAgcyGrp_Click() {
  cboAgcyGrp->setEditText(cboAgcyGrp->currentText().left(1));
}

void frmDataSet::cboAgcyGrp_LostFocus() {
  cboAgcyGrp->setEditText(cboAgcyGrp->currentText().left(1));
  const QString agency = cboAgency->currentText();
  cboAgency->clear();
  std::vector<std::string> agencies;
  std::string errorText;
  if (!AgenciesOfGroup(BoxText(cboAgcyGrp->currentText()), agencies, errorText)) {
    ShowError(errorText, "Agency Group Box Lost Focus");
  } else {
    cboAgency->addItems(ToList(agencies));
  }
  cboAgency->setCurrentIndex(-1);
  cboAgency->setEditText(agency);
}

void frmDataSet::cboAgency_LostFocus() {
  const QString agency = cboAgency->currentText();
  txtAgcyName->clear();
  std::string name, errorText;
  if (!AgencyNameOf(BoxText(agency), name, errorText)) {
    ShowError(errorText, strProgramTitle);
  } else {
    txtAgcyName->setText(FromCp1252(name));
  }
  cboAgency->setEditText(agency);
  update();
}

void frmDataSet::txtLine_LostFocus() {
  txtLine->setText(FromCp1252(FormatLinePart(BoxText(txtLine->text()))));
}

void frmDataSet::LimitLostFocus(QLineEdit* box) {
  const bool longitude = box == txtMaxLon || box == txtMinLon;
  if (longitude) box->setText(FromCp1252(NormaliseLongitudeLimit(BoxText(box->text()))));
  if (IsValidDMS(BoxText(box->text()), longitude ? 360 : 90)) return;
  const char* message = box == txtMaxLat   ? "Invalid maximum latitude!"
                        : box == txtMinLat ? "Invalid minimum latitude!"
                        : box == txtMaxLon ? "Invalid maximum longitude!"
                                           : "Invalid minimum longitude!";
  MsgBox(message, MsgButtons::Ok, MsgIcon::Critical, strProgramTitle);
}

// --- Keys and focus --------------------------------------------------------

KeyRule frmDataSet::RuleFor(QObject* box) const {
  using namespace keyrules;
  if (box == cboMinHemi1 || box == cboMaxHemi1)
    return Only([](int c) { return c == 'N' || c == 'S'; });
  if (box == cboMinHemi2 || box == cboMaxHemi2)
    return Only([](int c) { return c == 'E' || c == 'W'; });
  if (box == cboVDatum)
    return Only([](int c) { return c == ' ' || c == '.' || IsDigit(c) || IsLetter(c); });
  if (box == txtAccession) return Only(IsDigit);
  if (box == txtCOPInit) return Only(IsLetter);
  if (box == txtCOPName) return Only([](int c) { return c == ' ' || IsLetter(c); });
  if (box == txtLine) return Only([](int c) { return IsDigit(c) || IsLetter(c); });
  if (box == txtMinLat || box == txtMaxLat || box == txtMinLon || box == txtMaxLon)
    return Only([](int c) { return c == '.' || IsDigit(c); });
  if (box == txtComment) {
    const bool lumbrate = strProgramTitle == "Lumbrate";
    const QTextEdit* comment = txtComment;
    return [comment, lumbrate](int c) {
      if (BoxText(comment->toPlainText()).size() >= static_cast<std::size_t>(kCommentLimit))
        return kKeyRefuse;
      if (!lumbrate) return UpperLetter(c);
      if (c == 0 || c == 8 || c == ' ' || (c >= '\'' && c <= '9') || c == '=' || IsLetter(c) ||
          c == 13)
        return c;
      return kKeyRefuse;
    };
  }
  return {};
}

void frmDataSet::FocusNext() { focusNextChild(); }

bool frmDataSet::eventFilter(QObject* watched, QEvent* event) {
  QWidget* box = projectdata::BoxOf(watched);
  if (!box) return QDialog::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* ke = static_cast<QKeyEvent*>(event);
      if (ke->key() == Qt::Key_Escape) {
        Unload();
        return true;
      }
      // The form's own stage: upper case, Enter moves on.
      KeyRule formStage = [](int c) { return c == 13 ? kKeyNext : keyrules::UpperLetter(c); };
      return FilterKeyPress(static_cast<QWidget*>(watched), event, formStage, RuleFor(box),
                            [this] { FocusNext(); });
    }
    case QEvent::FocusIn:
      if (watched == box) GotFocus(box);
      break;
    case QEvent::FocusOut:
      if (watched == box && projectdata::LeftForAnotherControl(event)) LostFocus(box);
      break;
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

void frmDataSet::GotFocus(QWidget* box) {
  if (box == txtAccession && TrimBlanks(BoxText(cboAccType->currentText())).empty()) {
    cboAccType->setFocus();
    return;
  }
  if (box == cboAgency && TrimBlanks(BoxText(cboAgcyGrp->currentText())).empty()) {
    cboAgcyGrp->setFocus();
    return;
  }
  const QList<QWidget*> selecting = {cboAccType, cboAgcyGrp, cboAgency,  txtAccession,
                                     txtCOPInit, txtJobCode, txtLine,    txtProjTitle,
                                     txtMinLat,  txtMaxLat,  txtMinLon,  txtMaxLon,
                                     txtComment};
  if (selecting.contains(box)) projectdata::SelectAllLater(box);
}

void frmDataSet::LostFocus(QWidget* box) {
  if (unloaded_) return;
  if (box == cboAgcyGrp) {
    cboAgcyGrp_LostFocus();
  } else if (box == cboAgency) {
    cboAgency_LostFocus();
  } else if (box == txtLine) {
    txtLine_LostFocus();
  } else if (box == txtMaxLat || box == txtMinLat || box == txtMaxLon || box == txtMinLon) {
    LimitLostFocus(static_cast<QLineEdit*>(box));
  }
}

// --- The project-data command ------------------------------------------------

void ShowProjectDataWindows(QWidget* parent) {
  frmDataSet* form = DataSetForm(parent);
  form->SetUpForm(QStringLiteral("des"));
  form->exec();
  frmHorzDataSet* horz = HorzDataSetForm(parent);
  horz->exec();
}
