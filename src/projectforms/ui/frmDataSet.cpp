#include "projectforms/ui/frmDataSet.h"

#include <QApplication>
#include <QCloseEvent>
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
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/cp1252.h"
#include "platform/disk.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/projectaccession.h"
#include "projectforms/ui/confirmeddata.h"
#include "projectforms/ui/dlgLatLonShift.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "store/anglehelpers.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/newproject.h"
#include "store/projectfile.h"
#include "store/projectopen.h"
#include "store/texthelpers.h"
#include "store/ui/combodrop.h"
#include "store/ui/keyflow.h"
#include "store/ui/placement.h"

using projectdata::BoxFont;

namespace {

QPointer<frmDataSet> g_dataSet;

// The project whose header the windows were last filled from by
// SetUpForm("des"); kept when the form is unloaded, so the next showing is
// filled from that header again.
std::string g_headerShownFrom;
// The project of a title confirmed by OK and not yet written with its
// header: strProjTitle holds it and the next filling from that project's
// header shows it, as a change of the user's.
std::string g_titleTypedFor;
// The open project as last known to be on disk: its header read into the
// windows or written from them. Such a project whose file is gone since is
// said to be gone, never made again as a project of the header alone.
std::string g_storedProject;

void ResetProjectDataShown() {
  g_headerShownFrom.clear();
  g_titleTypedFor.clear();
  g_storedProject.clear();
}
PV_PROGRAM_STATE(ResetProjectDataShown);

const char* const kCaption = "Data Set Information";
constexpr int kCommentLimit = 770;

// The comment box: a paste takes only as much as fits in kCommentLimit
// characters (as the record counts them), so nothing is lost unseen when
// the header is saved; a text holding "@" is refused whole.
class CommentBox : public QTextEdit {
 public:
  using QTextEdit::QTextEdit;

 protected:
  void insertFromMimeData(const QMimeData* source) override {
    if (!source->hasText() || RefuseRecordEndPaste(source->text())) return;
    QString selected = textCursor().selectedText();
    selected.replace(QChar(0x2029), QLatin1Char('\n'));
    const long long kept = static_cast<long long>(BoxText(toPlainText()).size()) -
                           static_cast<long long>(BoxText(selected).size());
    const long long room = kCommentLimit - kept;
    // Every character takes at least one byte of the record.
    QString text = source->text().left(static_cast<qsizetype>(std::max(room, 0LL)));
    while (!text.isEmpty() && static_cast<long long>(BoxText(text).size()) > room) text.chop(1);
    if (!text.isEmpty()) insertPlainText(text);
  }
};

// The title box: a pasted text holding "@" is refused whole.
class TitleBox : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;

 protected:
  void insertFromMimeData(const QMimeData* source) override {
    if (source->hasText() && RefuseRecordEndPaste(source->text())) return;
    QPlainTextEdit::insertFromMimeData(source);
  }
};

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
  OldPlatformList(c);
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

namespace projectdata {

QFont BoxFont() {
  QFont f(QStringLiteral("Courier New"));
  f.setStyleHint(QFont::TypeWriter);
  f.setPointSizeF(9.75);
  return f;
}

void SetFormLook(QWidget* form, const QColor& background) {
  QFont formFont(QStringLiteral("MS Sans Serif"));
  formFont.setPointSizeF(9.75);
  form->setFont(formFont);
  QPalette pal = form->palette();
  pal.setColor(QPalette::Window, background);
  form->setPalette(pal);
  form->setAutoFillBackground(true);
}

QLineEdit* MakeSizedEdit(QWidget* parent, const QString& name, int chars, const char* tip) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setFont(BoxFont());
  if (tip) e->setToolTip(QString::fromLatin1(tip));
  e->setFixedWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + 12);
  return e;
}

QComboBox* MakeSizedCombo(QWidget* parent, const QString& name, int chars, const char* tip) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->setEditable(true);
  OldPlatformList(c);
  c->setInsertPolicy(QComboBox::NoInsert);
  c->setFont(BoxFont());
  if (tip) c->setToolTip(QString::fromLatin1(tip));
  c->setFixedWidth(c->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + 30);
  return c;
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

}  // namespace projectdata

void ProjectDataDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    Unload();
    return;
  }
  QDialog::keyPressEvent(event);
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
  resize(TwipsToPixels(9510), TwipsToPixels(7245));
  // The accession box's text is the program's accession while the form is
  // loaded; it loads empty.
  strDataSetAccession.clear();
  connect(txtAccession, &QLineEdit::textChanged, this,
          [](const QString& text) { strDataSetAccession = BoxText(text); });
  Form_Load();
}

frmDataSet::~frmDataSet() {
  for (QObject* o : findChildren<QObject*>()) o->removeEventFilter(this);
  if (g_dataSet == this) {
    g_dataSet = nullptr;
    strDataSetAccession.clear();
  }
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
  txtProjTitle = new TitleBox(this);
  txtProjTitle->setObjectName(QStringLiteral("txtProjTitle"));
  txtProjTitle->setToolTip(QStringLiteral("Title of the project"));
  txtProjTitle->setFont(BoxFont());
  txtProjTitle->setTabChangesFocus(true);
  txtProjTitle->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtProjTitle->setFixedHeight(3 * QFontMetrics(BoxFont()).lineSpacing() + 10);
  grid->addWidget(Caption(this, "Proj Title:"), row, 0);
  grid->addWidget(txtProjTitle, row, 1, 1, 7);
  ++row;
  txtComment = new CommentBox(this);
  txtComment->setObjectName(QStringLiteral("txtComment"));
  // The box refuses "@" (it ends a record in project files and D-files):
  // the tip says how an e-mail address is written here.
  txtComment->setToolTip(QStringLiteral("Project comments - Include email address, with \"AT\" for \"@\"!"));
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

  BindBoxes();
}

void frmDataSet::Form_Load() {
  // The saved place when there is one, else centred on the owner.
  RestorePlacement(this, {strProgramTitle, "frmDataSet"});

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

void frmDataSet::Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  SavePlacement(this, {strProgramTitle, "frmDataSet"});
  if (g_dataSet == this) {
    g_dataSet = nullptr;
    strDataSetAccession.clear();
  }
  hide();
  deleteLater();
}

bool frmDataSet::event(QEvent* event) {
  if (event->type() == QEvent::Show) shown_ = true;
  if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show)
    setWindowTitle(QString::fromLatin1(kCaption) + QStringLiteral(" - ") +
                   FromPathBytes(strDesFileName));
  return QDialog::event(event);
}

void frmDataSet::closeEvent(QCloseEvent* event) {
  // OK only hides the form; the program's way out closes it hidden, and
  // that unloads it as Esc does, its place kept. A form loaded unseen
  // (opening a project fills it) has no place of its own to keep: saving
  // one would put it in the screen's corner next time. A shown form's close
  // goes through reject().
  if (!isVisible() && shown_) Unload();
  QDialog::closeEvent(event);
}

// --- Boxes -----------------------------------------------------------------

ProjectDataBoxes frmDataSet::Boxes() const {
  ProjectDataBoxes b;
  bindings_.Read(b);
  return b;
}

void frmDataSet::SetBoxes(const ProjectDataBoxes& b) {
  bindings_.Load(b);
  // Boxes filled afresh: a limit named before is the old text's, not theirs.
  limitsNamed_.clear();
}

const ProjectDataBoxes* frmDataSet::BoxesAsRead() const {
  return asRead_ && readFrom_ == strDesFileName ? &*asRead_ : nullptr;
}

void frmDataSet::ShowFilledValue(std::string ProjectDataBoxes::*field, const std::string& value) {
  ProjectDataBoxes b = Boxes();
  const ProjectDataBoxes* read = BoxesAsRead();
  if (read && b.*field != read->*field) return;
  b.*field = value;
  SetBoxes(b);
  if (read) (*asRead_).*field = Boxes().*field;  // as the box holds it
}

std::string frmDataSet::HeaderUnread() const {
  return !headerUnread_.empty() && headerUnreadFrom_ == strDesFileName ? headerUnread_ : std::string();
}

void frmDataSet::SetUpForm(const QString& Ext) {
  ProjectDataBoxes b = Boxes();
  limitsNamed_.clear();
  // Filled from anything but the open project's header, every box is the
  // user's to write.
  asRead_.reset();
  headerUnread_.clear();
  g_headerShownFrom.clear();
  if (IsHorzDataSetFormLoaded()) HorzDataSetForm()->SetBoxesAsRead(std::nullopt, {});
  if (Ext == QLatin1String("des")) {
    frmHorzDataSet* horz = HorzDataSetForm(parentWidget());
    HorzDataBoxes hz = horz->Boxes();
    std::string storedTitle;
    const bool read = ReadProjectHeader(b, hz, &storedTitle, &headerUnread_);
    if (read) horz->SetBoxes(hz);
    SetBoxes(b);
    if (!headerUnread_.empty()) {
      // The boxes are empty: written as they are, they would blank the
      // stored header. The user is told, and the header is not written.
      headerUnreadFrom_ = strDesFileName;
      ShowError(headerUnread_, "Set Up DataSet Form");
    }
    if (read) {
      // What the boxes hold now is the header as stored, except a title
      // typed and confirmed earlier and not yet written.
      asRead_ = Boxes();
      if (!g_titleTypedFor.empty() && g_titleTypedFor == strDesFileName &&
          !TrimBlanks(strProjTitle).empty())
        asRead_->ProjTitle = storedTitle;
      readFrom_ = strDesFileName;
      g_headerShownFrom = strDesFileName;
      g_storedProject = strDesFileName;
      horz->SetBoxesAsRead(horz->Boxes(), strDesFileName);
    }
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

void frmDataSet::Clearform() {
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) w->setVisible(true);
  bindings_.Clear();
  limitsNamed_.clear();
  asRead_.reset();
  headerUnread_.clear();
  ResetProjectDataShown();
}

// --- Buttons ---------------------------------------------------------------

void frmDataSet::cmdOkay_Click() {
  // Every list box holds an entry of its list, or the value the header had
  // (kept as stored).
  if (!bindings_.HoldListEntries(BoxesAsRead())) return;
  // A shift that cannot be stored is refused here, where its box is: the
  // window stays open with everything typed, the box named and focused.
  std::string box;
  if (std::string message = CheckProjectShifts(Boxes(), &box); !message.empty()) {
    MsgBox(message, MsgButtons::Ok);
    if (auto* edit = findChild<QLineEdit*>(QString::fromStdString(box))) {
      edit->setFocus();
      edit->selectAll();
    }
    return;
  }
  Tag = QStringLiteral("Okay");
  hide();
  const ProjectDataBoxes* read = BoxesAsRead();
  if (!read || Boxes().ProjTitle != read->ProjTitle) g_titleTypedFor = strDesFileName;
  // The order and class without their blanks, the datum padded to two, as
  // the header stores them: "1 " typed is the order 1, "88 " the datum 88.
  strProjVOrder = TrimBlanks(BoxText(cboVOrder->currentText()));
  strProjVClass = TrimBlanks(BoxText(cboVClass->currentText()));
  strProjTitle = BoxText(txtProjTitle->toPlainText());
  strDefVDatum = TrimBlanks(PadField(BoxText(cboVDatum->currentText()), 2));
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
  cboMinHemi1->setEditText(FromCp1252(l.latHemi));
  cboMaxHemi1->setEditText(FromCp1252(l.latHemi));
  cboMinHemi2->setEditText(FromCp1252(l.lonHemi));
  cboMaxHemi2->setEditText(FromCp1252(l.lonHemi));
  txtMaxEl->setText(FromCp1252(l.MaxEl));
}

void frmDataSet::cmdCompShift_Click() {
  auto* dlg = new dlgLatLonShift(this);
  dlg->exec();
  if (!dlg->Tag.isEmpty()) {
    // A shift the dialog was given no pair for keeps the form's value.
    if (!dlg->txtShiftLat->text().trimmed().isEmpty()) txtShiftLat->setText(dlg->txtShiftLat->text());
    if (!dlg->txtShiftLon->text().trimmed().isEmpty()) txtShiftLon->setText(dlg->txtShiftLon->text());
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
  // The header could not be saved with it: the box keeps its folder.
  if (RefuseRecordEndPaste(FromPathBytes(folder), kMsgRecordEndInPath)) return;
  txtPhotoDir->setText(FromPathBytes(folder));
  PickPhotoFolder(folder);  // it holds for the rest of the run
}

// --- Agency group and agency -------------------------------------------------

void frmDataSet::cboAgcyGrp_Click() {
  cboAgcyGrp->setEditText(cboAgcyGrp->currentText().left(1));
}

void frmDataSet::cboAgcyGrp_LostFocus() {
  cboAgcyGrp->setEditText(cboAgcyGrp->currentText().left(1));
  FillAgencyList();
}

void frmDataSet::FillAgencyList() {
  const QString agency = cboAgency->currentText();
  cboAgency->clear();
  agencyListGroup_ = cboAgcyGrp->currentText().left(1);
  std::vector<std::string> agencies;
  std::string errorText;
  if (!AgenciesOfGroup(BoxText(*agencyListGroup_), agencies, errorText)) {
    ShowError(errorText, "Agency Group Box Lost Focus");
  } else {
    cboAgency->addItems(ToList(agencies));
  }
  cboAgency->setCurrentIndex(-1);
  cboAgency->setEditText(agency);
}

void frmDataSet::cboAgency_LostFocus() {
  const QString agency = cboAgency->currentText();
  // An agency passed through with a name in the box keeps that name: the
  // one stored with it, or one the user typed after the table's. An agency
  // put in by a load or File > New with no name beside it, and an agency
  // the user changed, take the table's name (none for an unlisted one).
  const bool passedThrough = agencyAtEntry_ && *agencyAtEntry_ == agency;
  agencyAtEntry_.reset();
  if (passedThrough && !txtAgcyName->text().trimmed().isEmpty()) return;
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
  // A text the user typed is named at every leave; one the form was set up
  // with, at its first leave only (the text stays either way).
  if (!BoxLeftChanged(box) && limitsNamed_.contains(box)) return;
  limitsNamed_ << box;
  const char* message = box == txtMaxLat   ? "Invalid maximum latitude!"
                        : box == txtMinLat ? "Invalid minimum latitude!"
                        : box == txtMaxLon ? "Invalid maximum longitude!"
                                           : "Invalid minimum longitude!";
  MsgBox(message, MsgButtons::Ok, MsgIcon::Critical, strProgramTitle);
}

// --- Keys and focus --------------------------------------------------------

// The table of the form's boxes: which field each shows and how it types.
// The order is the order of the fields in the header.
void frmDataSet::BindBoxes() {
  using namespace keyrules;
  using B = ProjectDataBoxes;
  const KeyRule northSouth = Only([](int c) { return c == 'N' || c == 'S'; });
  const KeyRule eastWest = Only([](int c) { return c == 'E' || c == 'W'; });
  const KeyRule angle = Only([](int c) { return c == '.' || IsDigit(c); });
  const QTextEdit* comment = txtComment;
  const KeyRule commentKeys = [comment](int c) {
    if (BoxText(comment->toPlainText()).size() >= static_cast<std::size_t>(kCommentLimit))
      return kKeyRefuse;
    // Lumbrate's comments take a narrower set of characters.
    if (strProgramTitle != "Lumbrate") return UpperLetter(c);
    if (c == 0 || c == 8 || c == ' ' || (c >= '\'' && c <= '9') || c == '=' || IsLetter(c) ||
        c == 13)
      return c;
    return kKeyRefuse;
  };
  // The list boxes, each with what the header keeps of its text: a field
  // padded to its width (the blanks trimmed, then cut), or assigned (the
  // first character as it stands). The group box keeps its letter (as its
  // leave does), the vertical datum its two characters padded, the
  // vertical order and class their text without its blanks (the project's
  // order takes it whole: "12" is no order).
  const ListStoredForm trimmed = liststored::Trimmed();
  using liststored::FirstChars;
  using liststored::Padded;
  const auto list = [](const char* caption, ListStoredForm stored, KeyRule keys = {}) {
    return BoxOptions{.keys = std::move(keys), .listCaption = caption, .listStored = std::move(stored)};
  };
  bindings_.Bind(cboAccType, &B::AccType, list("Accession Code", Padded(kHdrAccType.width)))
      .Bind(txtAccession, &B::Accession, {.keys = Only(IsDigit)})
      .Bind(txtLine, &B::Line, {.keys = Only([](int c) { return IsDigit(c) || IsLetter(c); })})
      .Bind(txtJobCode, &B::JobCode, {.width = kHdrJobCode.width, .keys = {}})
      .Bind(cboAgcyGrp, &B::AgcyGrp,
            list("Agcy Cat Code", [](const QString& t) { return Padded(kHdrAgcyGrp.width)(t.left(1)); }))
      // An agency the table does not list yet is taken, its name the
      // user's (as the description window takes it).
      .Bind(cboAgency, &B::Agency)
      .Bind(txtAgcyName, &B::AgcyName)
      .Bind(txtProjTitle, &B::ProjTitle)
      .Bind(txtComment, &B::Comment, {.keys = commentKeys, .keptByClear = true})
      .Bind(cboState, &B::State, list("State", Padded(2)))
      .Bind(txtCOPInit, &B::COPInit, {.keys = Only(IsLetter)})
      .Bind(txtCOPName, &B::COPName, {.keys = Only([](int c) { return c == ' ' || IsLetter(c); })})
      .Bind(cboMaxHemi1, &B::MaxHemi1, list("Latitude", Padded(1), northSouth))
      .Bind(txtMaxLat, &B::MaxLat, {.keys = angle})
      .Bind(cboMaxHemi2, &B::MaxHemi2, list("Longitude", Padded(1), eastWest))
      .Bind(txtMaxLon, &B::MaxLon, {.keys = angle})
      .Bind(cboMinHemi1, &B::MinHemi1, list("Latitude", Padded(1), northSouth))
      .Bind(txtMinLat, &B::MinLat, {.keys = angle})
      .Bind(cboMinHemi2, &B::MinHemi2, list("Longitude", Padded(1), eastWest))
      .Bind(txtMinLon, &B::MinLon, {.keys = angle})
      .Bind(txtMaxEl, &B::MaxEl)
      .Bind(txtShiftLat, &B::ShiftLat)
      .Bind(txtShiftLon, &B::ShiftLon)
      .Bind(cboVDatum, &B::VDatum,
            list("V Datum", Padded(2),
                 Only([](int c) { return c == ' ' || c == '.' || IsDigit(c) || IsLetter(c); })))
      .Bind(cboHOrder, &B::HOrder, list("Horizontal Order", FirstChars(1)))
      .Bind(cboHClass, &B::HClass, list("Class", FirstChars(1)))
      .Bind(cboVOrder, &B::VOrder, list("Vertical Order", trimmed))
      .Bind(cboVClass, &B::VClass, list("Class", trimmed))
      // A folder name is the file system's own bytes, not record text.
      .Bind(txtPhotoDir, &B::PhotoDir, {.keys = {}, .pathBytes = true});
  // The form sees every key first (and the focus changes of its boxes).
  bindings_.WatchBoxes(this);
  boxEvents_.formKey = [this](QKeyEvent* ke) {
    if (ke->key() != Qt::Key_Escape) return false;
    Unload();
    return true;
  };
  // The form's own stage: upper case, Enter moves on; in Lumbrate's comment
  // Enter starts a new line (the comment's own rule takes it).
  boxEvents_.formStage = [this](int c) {
    if (c == 13 && strProgramTitle == "Lumbrate" && focusWidget() == txtComment) return c;
    return c == 13 ? kKeyNext : UpperLetter(c);
  };
  boxEvents_.next = [this] { FocusNext(); };
  boxEvents_.gotFocus = [this](QWidget* box) { GotFocus(box); };
  boxEvents_.lostFocus = [this](QWidget* box) { LostFocus(box); };
}

void frmDataSet::FocusNext() { focusNextChild(); }

bool frmDataSet::eventFilter(QObject* watched, QEvent* event) {
  return bindings_.Route(watched, event, boxEvents_) || QDialog::eventFilter(watched, event);
}

void frmDataSet::GotFocus(QWidget* box) {
  // The agency at entry is noted before any guard moves the focus on: an
  // agency left for its group box was passed through.
  if (box == cboAgency) agencyAtEntry_ = cboAgency->currentText();
  // Each guard sends the focus back once per entry: the kind or group left
  // blank as it was lets the user on.
  if (box == txtAccession &&
      accessionGuard_.SendBack(txtAccession, cboAccType,
                               TrimBlanks(BoxText(cboAccType->currentText())).empty())) {
    cboAccType->setFocus();
    return;
  }
  if (box == cboAgency &&
      agencyGuard_.SendBack(cboAgency, cboAgcyGrp, TrimBlanks(BoxText(cboAgcyGrp->currentText())).empty())) {
    cboAgcyGrp->setFocus();
    return;
  }
  // The agency list follows the group however the group got into its box
  // (a load, File > New, the defaults): entered without passing the group
  // box, the list is built for the group shown.
  if (box == cboAgency && agencyListGroup_ != cboAgcyGrp->currentText().left(1)) FillAgencyList();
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

bool ProjectDataShowsOpenProject() {
  return !g_headerShownFrom.empty() && g_headerShownFrom == strDesFileName;
}

void RefillProjectDataFromHeader(QWidget* owner) {
  // Boxes that came up empty because the header could not be read are
  // tried again too.
  const bool unread = IsDataSetFormLoaded() && !DataSetForm(owner)->HeaderUnread().empty();
  if (ProjectDataShowsOpenProject() || unread) DataSetForm(owner)->SetUpForm(QStringLiteral("des"));
}

void ProjectHeaderWritten() {
  g_titleTypedFor.clear();
  g_storedProject = strDesFileName;
}

std::string OpenProjectGone() {
  if (strDesFileName.empty() || g_storedProject != strDesFileName) return {};
  if (disk::Exists(strDesFileName)) return {};
  return "File " + strDesFileName + " not found.";
}

void KeepOnlyConfirmedProjectData(QWidget* owner) {
  const bool dsConfirmed = IsDataSetFormLoaded() && DataSetForm()->Tag == QLatin1String("Okay");
  const bool hzConfirmed = IsHorzDataSetFormLoaded() && HorzDataSetForm()->Tag == QLatin1String("Okay");
  // A project file gone since is not read as an empty header.
  if ((dsConfirmed && hzConfirmed) || !OpenProjectGone().empty()) return;
  std::optional<ProjectDataBoxes> ds;
  std::optional<HorzDataBoxes> hz;
  if (dsConfirmed) ds = DataSetForm()->Boxes();
  if (hzConfirmed) hz = HorzDataSetForm()->Boxes();
  frmDataSet* form = DataSetForm(owner);
  form->SetUpForm(QStringLiteral("des"));
  if (ds) form->SetBoxes(*ds);
  if (hz) HorzDataSetForm(owner)->SetBoxes(*hz);
}

std::string StoredProjectStartDate() {
  const DescRecord held = CurDesc;
  const std::string shiftLat = strShiftLat, shiftLon = strShiftLon, start = strProjStartDate,
                    end = strProjEndDate, photoDir = strPhotoDir;
  const int16_t first = intSSNIndex[0];
  ProjectDataBoxes ds;
  HorzDataBoxes hz;
  std::string date;
  if (ReadProjectHeader(ds, hz)) date = TrimBlanks(strProjStartDate);
  CurDesc = held;
  strShiftLat = shiftLat;
  strShiftLon = shiftLon;
  strProjStartDate = start;
  strProjEndDate = end;
  strPhotoDir = photoDir;
  intSSNIndex[0] = first;
  return date;
}

ProjectDataEditing::ProjectDataEditing()
    : title_(strProjTitle),
      vOrder_(strProjVOrder),
      vClass_(strProjVClass),
      vDatum_(strDefVDatum),
      titleTypedFor_(g_titleTypedFor) {
  if (IsDataSetFormLoaded()) DataSetForm()->Tag.clear();
  if (IsHorzDataSetFormLoaded()) HorzDataSetForm()->Tag.clear();
}

bool ProjectDataEditing::Finish() {
  if (IsHorzDataSetFormLoaded() && HorzDataSetForm()->Tag == QLatin1String("Okay")) return true;
  if (IsDataSetFormLoaded()) DataSetForm()->Tag.clear();
  strProjTitle = title_;
  strProjVOrder = vOrder_;
  strProjVClass = vClass_;
  strDefVDatum = vDatum_;
  g_titleTypedFor = titleTypedFor_;
  return false;
}

void ShowProjectDataWindows(QWidget* parent) {
  if (const std::string gone = OpenProjectGone(); !gone.empty()) {
    MsgBox(gone, MsgButtons::Ok, MsgIcon::Exclamation, strProgramTitle);
    return;
  }
  frmDataSet* form = DataSetForm(parent);
  form->SetUpForm(QStringLiteral("des"));
  ProjectDataEditing editing;
  form->exec();
  frmHorzDataSet* horz = HorzDataSetForm(parent);
  horz->exec();
  editing.Finish();
}
