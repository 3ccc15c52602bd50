#include "projectforms/ui/frmHorzDataSet.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/cp1252.h"
#include "platform/prompts.h"
#include "projectforms/ui/frmDataSet.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"
#include "store/ui/placement.h"
#include "store/ui/combodrop.h"
#include "store/ui/keyflow.h"

using projectdata::BoxFont;

namespace {

QPointer<frmHorzDataSet> g_horz;

QLabel* Figure(QWidget* parent, const char* name, const char* tip) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setToolTip(QString::fromLatin1(tip));
  l->setFrameShape(QFrame::Box);
  l->setAutoFillBackground(true);
  QPalette pal = l->palette();
  pal.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
  l->setPalette(pal);
  QFont f(QStringLiteral("MS Sans Serif"));
  f.setPointSizeF(8.25);
  l->setFont(f);
  l->setMinimumWidth(90);
  return l;
}

}  // namespace

const QColor frmHorzDataSet::kBadDateColour = QColor(0xFF, 0xFF, 0x80);

frmHorzDataSet* HorzDataSetForm(QWidget* owner) {
  if (!g_horz) g_horz = new frmHorzDataSet(owner);
  return g_horz;
}

bool IsHorzDataSetFormLoaded() { return g_horz != nullptr; }

frmHorzDataSet::frmHorzDataSet(QWidget* parent) : ProjectDataDialog(parent) {
  projectdata::SetUpDialog(this, "frmHorzDataSet", QStringLiteral("Additional Project Data"));

  cboHDatum = new QComboBox(this);
  cboHDatum->setObjectName(QStringLiteral("cboHDatum"));
  cboEllipsoid = new QComboBox(this);
  cboEllipsoid->setObjectName(QStringLiteral("cboEllipsoid"));
  for (QComboBox* c : {cboHDatum, cboEllipsoid}) {
    c->setEditable(true);
    OldPlatformList(c);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setFont(BoxFont());
  }
  lblSM = Figure(this, "lblSM", "Semi-Major Axis");
  lblFlat = Figure(this, "lblFlat", "Inverse Flattening");
  lblSMn = Figure(this, "lblSMn", "Semi-Minor Axis");
  txtDtStart = new QLineEdit(this);
  txtDtStart->setObjectName(QStringLiteral("txtDtStart"));
  txtDtComp = new QLineEdit(this);
  txtDtComp->setObjectName(QStringLiteral("txtDtComp"));
  for (QLineEdit* e : {txtDtStart, txtDtComp}) {
    e->setToolTip(QStringLiteral("YYYYMMDD"));
    e->setFont(BoxFont());
  }
  cmdOkay = new QPushButton(QStringLiteral("O&kay"), this);
  cmdOkay->setObjectName(QStringLiteral("cmdOkay"));
  cmdOkay->setToolTip(QStringLiteral("Exit and save settings"));
  cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel->setToolTip(QStringLiteral("Exit without saving changes"));
  for (QPushButton* b : {cmdOkay, cmdCancel}) b->setAutoDefault(false);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Horizontal Datum:"), this), 0, 0);
  grid->addWidget(cboHDatum, 0, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Ellipsoid:"), this), 1, 0);
  grid->addWidget(cboEllipsoid, 1, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Semi-Major Axis"), this), 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("Inverse Flattening"), this), 2, 2);
  grid->addWidget(new QLabel(QStringLiteral("Semi-Minor Axis"), this), 2, 3);
  grid->addWidget(lblSM, 3, 1);
  grid->addWidget(lblFlat, 3, 2);
  grid->addWidget(lblSMn, 3, 3);
  grid->addWidget(new QLabel(QStringLiteral("Date Project Started:"), this), 4, 0);
  grid->addWidget(txtDtStart, 4, 1);
  grid->addWidget(new QLabel(QStringLiteral("Date project Completed:"), this), 5, 0);
  grid->addWidget(txtDtComp, 5, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOkay);
  buttons->addWidget(cmdCancel);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(grid);
  outer->addLayout(buttons);
  resize(TwipsToPixels(9150), TwipsToPixels(3075));

  connect(cmdOkay, &QPushButton::clicked, this, [this] { cmdOkay_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  connect(cboHDatum, &QComboBox::activated, this, [this](int) { cboHDatum_Click(); });
  connect(cboEllipsoid, &QComboBox::activated, this, [this](int) { cboEllipsoid_Click(); });
  using namespace keyrules;
  // The list boxes with what the header keeps of them: the datum's code
  // (a text of two characters or fewer as it stands, a datum's name the
  // code of its line, anything longer the code at its head, as a pick or
  // the leave cuts it); the ellipsoid's first 16 characters, trimmed, as
  // the list holds them (a name typed in full is its entry).
  const ListStoredForm datumCode = [](const QString& text) {
    std::string code, ignored;
    if (text.size() >= 3 && HorizontalDatumCode(BoxText(text), code, ignored) && !code.empty())
      return FromCp1252(code);
    return text.left(2);
  };
  const ListStoredForm ellipsoidName = [](const QString& text) {
    return FromCp1252(TrimBlanks(BoxText(text.left(16))));
  };
  bindings_.Bind(cboHDatum, &HorzDataBoxes::HDatum,
                 {.keys = Only([](int c) { return IsDigit(c) || IsLetter(c); }),
                  .listCaption = "Horizontal Datum",
                  .listStored = datumCode})
      .Bind(cboEllipsoid, &HorzDataBoxes::Ellipsoid,
            {.keys = {}, .listCaption = "Ellipsoid", .listStored = ellipsoidName})
      .Bind(txtDtStart, &HorzDataBoxes::DtStart, {.keys = Only(IsDigit)})
      .Bind(txtDtComp, &HorzDataBoxes::DtComp, {.keys = Only(IsDigit)});
  bindings_.WatchBoxes(this);
  boxEvents_.formKey = [this](QKeyEvent* ke) {
    if (ke->key() != Qt::Key_Escape) return false;
    Unload();
    return true;
  };
  boxEvents_.next = [this] { focusNextChild(); };
  // The ellipsoid has no typing rule: Enter moves on from it too.
  EnterMovesOn(this);
  boxEvents_.gotFocus = [](QWidget* box) { SelectAllLater(box); };
  boxEvents_.lostFocus = [this](QWidget* box) {
    if (box == cboHDatum) cboHDatum_LostFocus();
    if (box == cboEllipsoid) cboEllipsoid_LostFocus();
  };
  Form_Load();
}

frmHorzDataSet::~frmHorzDataSet() {
  for (QObject* o : findChildren<QObject*>()) o->removeEventFilter(this);
  if (g_horz == this) g_horz = nullptr;
}

void frmHorzDataSet::Form_Load() {
  std::vector<std::string> items;
  std::string ignored;
  if (HorizontalDatumLines(items, ignored))
    for (const std::string& s : items) cboHDatum->addItem(FromCp1252(s));
  if (EllipsoidNames(items, ignored))
    for (const std::string& s : items) cboEllipsoid->addItem(FromCp1252(s));
  for (QComboBox* c : {cboHDatum, cboEllipsoid}) {
    c->setCurrentIndex(-1);
    c->setEditText(QString());
  }
  lblSM->setText(QStringLiteral("6378137000"));
  lblFlat->setText(QStringLiteral("2982572221"));
  lblSMn->setText(QString());
  cboHDatum->view()->setMinimumWidth(350);
}

void frmHorzDataSet::Unload() {
  if (g_horz == this) g_horz = nullptr;
  hide();
  deleteLater();
}

HorzDataBoxes frmHorzDataSet::Boxes() const {
  HorzDataBoxes b;
  bindings_.Read(b);
  return b;
}

void frmHorzDataSet::SetBoxes(const HorzDataBoxes& b) {
  bindings_.Load(b);
  ShowFigures(false);
}

const HorzDataBoxes* frmHorzDataSet::BoxesAsRead() const {
  return asRead_ && readFrom_ == strDesFileName ? &*asRead_ : nullptr;
}

void frmHorzDataSet::SetBoxesAsRead(const std::optional<HorzDataBoxes>& asRead,
                                    const std::string& path) {
  asRead_ = asRead;
  readFrom_ = path;
}

void frmHorzDataSet::ResetColours() {
  for (const auto& row : bindings_.rows()) row.box->setPalette(QPalette());
}

bool frmHorzDataSet::isValidDate(const QString& strDate) const {
  return ::isValidDate(BoxText(strDate));
}

void frmHorzDataSet::CheckHData(int& result) {
  ResetColours();
  HeaderDateCheck check = CheckHeaderDates(BoxText(txtDtStart->text()), BoxText(txtDtComp->text()));
  auto colour = [](QLineEdit* e) {
    QPalette pal = e->palette();
    pal.setColor(QPalette::Base, kBadDateColour);
    e->setPalette(pal);
  };
  if (check.startBad) colour(txtDtStart);
  if (check.compBad) colour(txtDtComp);
  result = check.result;
  if (result == 1) MsgBox(check.message, MsgButtons::Ok);
}

void frmHorzDataSet::cmdOkay_Click() {
  // The project data form lost its values when Esc unloaded it: read the
  // header back into it, so that its load-time defaults are never written
  // over the project's identification, title and limits.
  if (!IsDataSetFormLoaded()) {
    const HorzDataBoxes mine = Boxes();
    const std::optional<HorzDataBoxes> myRead = asRead_;
    const std::string myFrom = readFrom_;
    DataSetForm(parentWidget())->SetUpForm(QStringLiteral("des"));
    SetBoxes(mine);
    // This window's boxes stay as they were filled and typed.
    SetBoxesAsRead(myRead, myFrom);
  }
  frmDataSet* ds = DataSetForm(parentWidget());

  // The datum and the ellipsoid hold entries of their lists, compared as
  // the header keeps them (values stored in the project stay as they are).
  if (!bindings_.HoldListEntries(BoxesAsRead())) return;

  UseScratchProjectWhenNone();
  int result = 0;
  CheckHData(result);
  if (result == 1) return;

  const ProjectDataBoxes boxes = ds->Boxes();
  // A shift must fit its five header positions (the project data form
  // refuses it at its own OK; this keeps a shift typed before a close box
  // from being written): the message names the box, both windows keep it.
  if (std::string message = CheckProjectShifts(boxes); !message.empty()) {
    MsgBox(message, MsgButtons::Ok);
    return;
  }

  // The open project's file went since its header was read: nothing is
  // made in its place (unless File > New is making it).
  if (const std::string gone = makesNewProject ? std::string() : OpenProjectGone(); !gone.empty()) {
    MsgBox(gone, MsgButtons::Ok, MsgIcon::Exclamation, strProgramTitle);
    hide();
    return;
  }
  const HorzDataBoxes hz = Boxes();
  // Boxes left as they were filled from the stored header write what is
  // stored now: a change made since by another window or program stays.
  // Boxes that came up empty because the header could not be read write
  // nothing.
  std::string failure = ds->HeaderUnread();
  if (failure.empty())
    failure = WriteProjectHeader(boxes, hz, ds->BoxesAsRead(), BoxesAsRead(), makesNewProject);
  if (!failure.empty()) {
    MsgBox(failure, MsgButtons::Ok);
    hide();
    return;
  }
  ProjectHeaderWritten();
  SaveHeaderSettings(boxes, hz);
  Tag = QStringLiteral("Okay");
  hide();
}

void frmHorzDataSet::cmdCancel_Click() {
  ResetColours();
  Tag.clear();
  hide();
}

void frmHorzDataSet::Clearform() {
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) w->setVisible(true);
  bindings_.Clear();
  asRead_.reset();
  ShowFigures(false);
}

void frmHorzDataSet::cboHDatum_Click() { cboHDatum->setEditText(cboHDatum->currentText().left(2)); }

void frmHorzDataSet::cboHDatum_LostFocus() {
  cboHDatum->setEditText(cboHDatum->currentText().left(2));
}

void frmHorzDataSet::cboEllipsoid_Click() {
  cboEllipsoid->setEditText(FromCp1252(TrimBlanks(BoxText(cboEllipsoid->currentText().left(40)))));
  ShowFigures(true);
}

void frmHorzDataSet::cboEllipsoid_LostFocus() {
  cboEllipsoid->setEditText(FromCp1252(TrimBlanks(BoxText(cboEllipsoid->currentText()))));
  ShowFigures(true);
}

void frmHorzDataSet::ShowFigures(bool tellFailure) {
  // The figures stay as they are when no line of the table matches; a
  // matching line shows its columns, blank ones included.
  std::string sm = BoxText(lblSM->text()), flat = BoxText(lblFlat->text()),
              smn = BoxText(lblSMn->text()), errorText;
  if (!EllipsoidFigures(BoxText(cboEllipsoid->currentText()), sm, flat, smn, errorText)) {
    if (tellFailure) MsgBox(errorText, MsgButtons::Ok);
    return;
  }
  lblSM->setText(FromCp1252(sm));
  lblFlat->setText(FromCp1252(flat));
  lblSMn->setText(FromCp1252(smn));
  update();
}

bool frmHorzDataSet::eventFilter(QObject* watched, QEvent* event) {
  return bindings_.Route(watched, event, boxEvents_) || QDialog::eventFilter(watched, event);
}
