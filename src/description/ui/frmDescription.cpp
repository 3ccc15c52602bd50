#include "description/ui/frmDescription.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "description/codetables.h"
#include "description/descboxes.h"
#include "filetools/listview.h"
#include "filetools/ui/frmEdit.h"
#include "gpsmap/ui/frmImage.h"
#include "gpsmap/ui/frmPlot.h"
#include "gpsmap/ui/viewphoto.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "projectforms/ui/frmPosition.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/maintenance.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"
#include "store/ui/combodrop.h"
#include "store/ui/marklists.h"
#include "store/ui/placement.h"
#include "store/ui/keyflow.h"

static_assert(kDescKeyRefuse == kKeyRefuse && kDescKeyNext == kKeyNext && kDescKeyDrop == kKeyDrop,
              "the window's key filter answers in the shared typing-filter codes");

using projectdata::BoxFont;

std::function<bool()> MarkListByDesignation;

namespace {

QPointer<frmDescription> g_description;

const char* const kPlacement = "frmDescription";
// Light cyan (&H00FFFFC0&): the window, its frames and most labels.
const QColor kBackColour(0xC0, 0xFF, 0xFF);
// Light yellow (&H80FFFF): a box that failed a check.
const QColor kFailedColour(0xFF, 0xFF, 0x80);

QLineEdit* MakeEdit(QWidget* parent, const char* name, int chars, const char* tip) {
  return projectdata::MakeSizedEdit(parent, QString::fromLatin1(name), chars, tip);
}

QComboBox* MakeCombo(QWidget* parent, const char* name, int chars, const char* tip) {
  return projectdata::MakeSizedCombo(parent, QString::fromLatin1(name), chars, tip);
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, const char* tip) {
  auto* b = new QPushButton(QString::fromLatin1(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  if (tip) b->setToolTip(QString::fromLatin1(tip));
  // Enter moves between boxes; it never presses a button it is not on.
  b->setAutoDefault(false);
  b->setDefault(false);
  return b;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text) {
  auto* l = new QLabel(QString::fromLatin1(text), parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

QGroupBox* MakeFrame(QWidget* parent, const char* name, const char* caption) {
  auto* g = new QGroupBox(QString::fromLatin1(caption), parent);
  g->setObjectName(QString::fromLatin1(name));
  return g;
}

// A frame's own layout, with narrow margins so the window stays near its
// old size.
QVBoxLayout* FrameLayout(QWidget* frame) {
  auto* v = new QVBoxLayout(frame);
  v->setContentsMargins(6, 2, 6, 2);
  v->setSpacing(2);
  return v;
}

// A row of widgets, left-aligned, with a stretch at the end.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets) {
  auto* row = new QHBoxLayout;
  row->setSpacing(4);
  for (QWidget* w : widgets) row->addWidget(w);
  row->addStretch();
  return row;
}

// The old key code of a function key (F1 = 112 ... F12 = 123); 0 for others.
int FunctionKeyCode(int key) {
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return 112 + (key - Qt::Key_F1);
  return 0;
}

}  // namespace

// --- The description window -------------------------------------------------------

frmDescription* DescriptionForm() {
  if (!g_description) g_description = new frmDescription();
  return g_description;
}

frmDescription* ExistingDescriptionForm() { return g_description; }

frmDescription::frmDescription(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmDescription"));
  // Fixed single border, no minimise, maximise or control menu.
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                 Qt::WindowTitleHint);
  setModal(false);
  beep = [] { QApplication::beep(); };
  projectdata::SetFormLook(this, kBackColour);

  position_ = PositionForm(this);
  if (position_->parentWidget() != this) position_->setParent(this, position_->windowFlags());
  position_->SetQuadBox(this);
  // The one descriptive-text editor, owned by this window from now on.
  textWindow_ = DescTextWindow();
  if (textWindow_->parentWidget() != this) textWindow_->setParent(this, textWindow_->windowFlags());

  ClearRecord(mark_);
  saving.CheckForChanges = [this] { CheckForChanges(); };
  saving.cmdSave_Click = [this] { cmdSave_Click(); };
  saving.SaveData = [this] { return SaveData(); };
  BuildControls();
  BuildMenu();
  setFixedSize(sizeHint().expandedTo(QSize(TwipsToPixels(9600), TwipsToPixels(7200))));
  BindBoxes();
  LinkTextWindow();
  Form_Load();
  AddMarkListView(this, [this](const std::vector<std::string>& lines) {
    model_.SetSSNList(lines);
    ShowModel();
  });
}

// What the text editor reads of this window (PID and designation for its
// historical-text look-up) and the spelling indicator it sets. While the
// model is being shown its own panel texts stand.
void frmDescription::LinkTextWindow() {
  textWindow_->link.pid = [this] { return model_.Text("txtPid"); };
  textWindow_->link.designation = [this] { return model_.Text("txtDesignation"); };
  textWindow_->link.setSpellingIndicator = [this](const std::string& text) {
    if (showing_) return;
    model_.Panels[0] = text;
    Panels[0]->setText(ShownText(text));
  };
  // The indicator's rule is the model's; the text window's own change
  // signal comes before the box's text reaches the model, so it is taken
  // first.
  textWindow_->link.spellingChecked = [this] {
    if (!showing_ && !closing_) {
      model_.SetText("txtViewFile", textWindow_->NewText());
      model_.SpellingChecked();
    }
    return model_.Panels[0];
  };
  textWindow_->link.newTextChanged = [this] {
    if (!showing_ && !closing_) {
      model_.SetText("txtViewFile", textWindow_->NewText());
      model_.NewTextChanged();
    }
    return model_.Panels[0];
  };
  textWindow_->link.textsDropped = [this] {
    if (showing_ || closing_) return;
    model_.SetText("txtViewFile", textWindow_->NewText());
    model_.SetText("txtViewHist", textWindow_->HistText());
    model_.TextsDroppedByWindow();
  };
}

frmDescription::~frmDescription() {
  // While the window is still whole: nothing may call back into it once its
  // members start going. Its boxes (the position and text windows' too) lose
  // their focus and are deleted after this body, in the base destructors;
  // their focus-out, text-changed and look-up calls must find no handler of
  // this window.
  closing_ = true;
  for (QObject* child : findChildren<QObject*>()) {
    child->removeEventFilter(this);
    QObject::disconnect(child, nullptr, this, nullptr);
  }
  if (textWindow_) textWindow_->link = {};
  if (position_) position_->SetQuadBox(nullptr);
}

void frmDescription::BuildControls() {
  // Top line.
  cmdPrevSSN = MakeButton(this, "cmdPrevSSN", "<", "Save and Get Previous");
  cboSSN = MakeCombo(this, "cboSSN", 6, "Station Serial Number");
  cmdNextSSN = MakeButton(this, "cmdNextSSN", ">", "Save and Get Next");
  // The two are mouse buttons: leaving the SSN box goes on to the D/R code.
  for (QPushButton* b : {cmdPrevSSN, cmdNextSSN}) {
    b->setFixedWidth(24);
    b->setFocusPolicy(Qt::ClickFocus);
  }
  cboDRCode = MakeCombo(this, "cboDRCode", 1, nullptr);
  cboRecCode = MakeCombo(this, "cboRecCode", 1, "Type of Recovery");
  txtDesignation = MakeEdit(this, "txtDesignation", 30, "Name of mark");
  // Second line.
  txtPid = MakeEdit(this, "txtPid", 6, "Point identy number");
  cmdPilvor = MakeButton(this, "cmdPilvor", "Pilvor", nullptr);
  cmdGetFromWeb = MakeButton(this, "cmdGetFromWeb", "Pilvor", nullptr);
  QFont underlined = cmdGetFromWeb->font();
  underlined.setUnderline(true);
  cmdGetFromWeb->setFont(underlined);
  cmdGoogleView = MakeButton(this, "cmdGoogleView", "Aerial", "Plot point in Google Earth");
  cmdGoogleView->setFont(underlined);
  connect(cmdGoogleView, &QPushButton::clicked, this, [this] {
    HoldMark();
    if (AerialView) AerialView();
  });
  txtAlias = MakeEdit(this, "txtAlias", 30, "Mark also known as ...");

  // Location, a frame without a border.
  fraLocal = new QFrame(this);
  fraLocal->setObjectName(QStringLiteral("fraLocal"));
  cboCountry = MakeCombo(fraLocal, "cboCountry", 2, "County where mark is located");
  cboState = MakeCombo(fraLocal, "cboState", 2, "State where mark is located");
  cboCounty = MakeCombo(fraLocal, "cboCounty", 20, "County where mark is located");
  chkLoad = new QCheckBox(QStringLiteral("Load"), fraLocal);
  chkLoad->setObjectName(QStringLiteral("chkLoad"));
  chkLoad->setToolTip(QStringLiteral("Load this description into the ROVOZI"));
  chkLoad->setChecked(true);
  txtQuad = MakeEdit(fraLocal, "txtQuad", 20, "USGS Quadrangle name");
  cboApp = MakeCombo(fraLocal, "cboApp", 5, "Spec App Code (Up to five codes may be entered)");
  cboSatellite = MakeCombo(fraLocal, "cboSatellite", 1, "Suitability for GPS observations");
  txt4chid = MakeEdit(fraLocal, "txt4chid", 4, "4-Character ID used for GPS projects");
  {
    auto* v = new QVBoxLayout(fraLocal);
    v->setContentsMargins(0, 0, 0, 0);
    v->addLayout(Row({MakeLabel(fraLocal, "lblCountry", "Country:"), cboCountry,
                      MakeLabel(fraLocal, "lblState", "State:"), cboState,
                      MakeLabel(fraLocal, "lblCounty", "County:"), cboCounty, chkLoad}));
    v->addLayout(Row({MakeLabel(fraLocal, "lblQuad", "Quad:"), txtQuad,
                      MakeLabel(fraLocal, "lblApp", "App.:"), cboApp,
                      MakeLabel(fraLocal, "lblSatellite", "GPS:"), cboSatellite,
                      MakeLabel(fraLocal, "lbl4chid", "ID:"), txt4chid}));
  }

  // Monumentation, with the tidal mark number to its right.
  FraMon = MakeFrame(this, "FraMon", "Monumentation Information");
  cboMonAgcyGrp = MakeCombo(FraMon, "cboMonAgcyGrp", 1, "Category of setting agency");
  cboMonAgcy = MakeCombo(FraMon, "cboMonAgcy", 6, "Setting agency code");
  txtDateSet = MakeEdit(FraMon, "txtDateSet", 8, "(YYYYMMDD)");
  txtSetCOP = MakeEdit(FraMon, "txtSetCOP", 3, "Chief of party who set the mark - if unknown, leave blank");
  (FrameLayout(FraMon))
      ->addLayout(Row({MakeLabel(FraMon, "lblMonAgcy", "Set. Agcy:"), cboMonAgcyGrp, cboMonAgcy,
                       MakeLabel(FraMon, "lblDateSet", "Date Set:"), txtDateSet,
                       MakeLabel(FraMon, "lblSetCOP", "C.O.P.:"), txtSetCOP}));
  fraTidal = new QFrame(this);
  fraTidal->setObjectName(QStringLiteral("fraTidal"));
  txtVMNum = MakeEdit(fraTidal, "txtVMNum", 6, "Tidal Mark Number");
  {
    auto* v = new QVBoxLayout(fraTidal);
    v->setContentsMargins(0, 0, 0, 0);
    v->addStretch();
    v->addLayout(Row({MakeLabel(fraTidal, "lblVMNum", "VMNum:"), txtVMNum}));
  }

  // Recovery.
  fraRecovery = MakeFrame(this, "fraRecovery", "Recovery Information");
  cboRcvrAgcyGrp = MakeCombo(fraRecovery, "cboRcvrAgcyGrp", 1, "Category of recovering agency");
  cboRecAgcy = MakeCombo(fraRecovery, "cboRecAgcy", 6, "Recovering agency");
  txtDateRec = MakeEdit(fraRecovery, "txtDateRec", 8, "(YYYYMMDD)");
  txtRecCOP = MakeEdit(fraRecovery, "txtRecCOP", 3, "Person responsible for recovering mark");
  cboCondition = MakeCombo(fraRecovery, "cboCondition", 1, "Physical condition of mark");
  (FrameLayout(fraRecovery))
      ->addLayout(Row({MakeLabel(fraRecovery, "lblRecAgcy", "Rec. Agcy:"), cboRcvrAgcyGrp,
                       cboRecAgcy, MakeLabel(fraRecovery, "lblDateRec", "Date Rcvd:"), txtDateRec,
                       MakeLabel(fraRecovery, "lblRecCOP", "C.O.P.:"), txtRecCOP,
                       MakeLabel(fraRecovery, "lblCondition", "Cond:"), cboCondition}));

  // Surface marker.
  fraSurfMk = MakeFrame(this, "fraSurfMk", "Surface Marker");
  cboSurfCat = MakeCombo(fraSurfMk, "cboSurfCat", 1, "Category");
  cboSurfType = MakeCombo(fraSurfMk, "cboSurfType", 2, "Type of monument");
  cboSurfMag = MakeCombo(fraSurfMk, "cboSurfMag", 1, "Magnetic property");
  cboStabOver = MakeCombo(fraSurfMk, "cboStabOver", 1, "Resistance to vertical movement");
  cboFPRCode = MakeCombo(fraSurfMk, "cboFPRCode", 1, "Relation to surface");
  txtFPRHt = MakeEdit(fraSurfMk, "txtFPRHt", 4, "Ht above/below ground surface");
  cboFPRUnits = MakeCombo(fraSurfMk, "cboFPRUnits", 2, "Units of measure");
  cboSurfSet = MakeCombo(fraSurfMk, "cboSurfSet", 2, "Class of marker");
  txtSetPhrase =
      MakeEdit(fraSurfMk, "txtSetPhrase", 32, "Specific setting phrase for certain types of markers");
  cboLogoGroup = MakeCombo(fraSurfMk, "cboLogoGroup", 1, "Category of the agency cast in the mark");
  cboAgcyInsc = MakeCombo(fraSurfMk, "cboAgcyInsc", 6, "Agency symbol");
  txtStamp = MakeEdit(fraSurfMk, "txtStamp", 30, "Letters and numbers stamped into the mark");
  {
    auto* v = FrameLayout(fraSurfMk);
    v->addLayout(Row({MakeLabel(fraSurfMk, "lblSurfCat", "Cat:"), cboSurfCat,
                      MakeLabel(fraSurfMk, "lblSurfType", "Type:"), cboSurfType,
                      MakeLabel(fraSurfMk, "lblSurfMag", "Mag Code:"), cboSurfMag,
                      MakeLabel(fraSurfMk, "lblStabOver", "Stability:"), cboStabOver,
                      MakeLabel(fraSurfMk, "lblFPR", "Flush/Proj/Rec.:"), cboFPRCode, txtFPRHt,
                      cboFPRUnits}));
    v->addLayout(Row({MakeLabel(fraSurfMk, "lblSurfSet", "Setting Code:"), cboSurfSet,
                      MakeLabel(fraSurfMk, "lblslash", "/   Setting Phrase:"), txtSetPhrase}));
    v->addLayout(Row({MakeLabel(fraSurfMk, "lblInscrAgcy", "Logo:"), cboLogoGroup, cboAgcyInsc,
                      MakeLabel(fraSurfMk, "lblStamp", "Stamp:"), txtStamp}));
  }

  // Underground marker.
  fraUnder = MakeFrame(this, "fraUnder", "Underground Marker");
  cboUMkType = MakeCombo(fraUnder, "cboUMkType", 2, "Type of underground monument");
  cboUMagCode = MakeCombo(fraUnder, "cboUMagCode", 1, "Magnetic property of underground mark");
  cboUStab = MakeCombo(fraUnder, "cboUStab", 1, "Resistance to vertical movement");
  cboUSetCode = MakeCombo(fraUnder, "cboUSetCode", 2, "Setting class");
  txtUdgSetDate = MakeEdit(fraUnder, "txtUdgSetDate", 8, "(YYYYMMDD)");
  (FrameLayout(fraUnder))
      ->addLayout(Row({MakeLabel(fraUnder, "lblUMkType", "Type:"), cboUMkType,
                       MakeLabel(fraUnder, "lblUMagCode", "Mag Code:"), cboUMagCode,
                       MakeLabel(fraUnder, "lblUStab", "Stability:"), cboUStab,
                       MakeLabel(fraUnder, "lblUSetCode", "Set Code:"), cboUSetCode,
                       MakeLabel(fraUnder, "lblUdgSetDate", "Date Set:"), txtUdgSetDate}));

  // Rod/pipe (bottom left) and reset (bottom right).
  fraRodPipe = MakeFrame(this, "fraRodPipe", "Rod/Pipe");
  txtDepth = MakeEdit(fraRodPipe, "txtDepth", 4, "The depth that the rod/pipe was driven to.");
  cboDepthUnits = MakeCombo(fraRodPipe, "cboDepthUnits", 2, "Rod/Pipe Depth Units");
  txtSleve = MakeEdit(fraRodPipe, "txtSleve", 4, "The depth of the sleeve (if used)");
  cboSleeveUnits = MakeCombo(fraRodPipe, "cboSleeveUnits", 2, "Sleeve Depth Units");
  (FrameLayout(fraRodPipe))
      ->addLayout(Row({MakeLabel(fraRodPipe, "lblDepth", "Depth:"), txtDepth, cboDepthUnits,
                       MakeLabel(fraRodPipe, "lblSleve", "Sleeve:"), txtSleve, cboSleeveUnits}));
  fraReset = MakeFrame(this, "fraReset", "Reset Info");
  txtOldPID = MakeEdit(fraReset, "txtOldPID", 6, "The PID of the old mark");
  txtRstDesig = MakeEdit(fraReset, "txtRstDesig", 20, "The name of the old mark");
  (FrameLayout(fraReset))
      ->addLayout(Row({MakeLabel(fraReset, "lblOldPID", "PID:"), txtOldPID,
                       MakeLabel(fraReset, "lblRstDesig", "Desig:"), txtRstDesig}));

  // Button line.
  cmdPos = MakeButton(this, "cmdPos", "&Position", "Enter positional data");
  cmdTextForm = MakeButton(this, "cmdTextForm", "&Text", "Enter descriptive text");
  for (int i = 0; i < 3; ++i) {
    const std::string name = "cmdPhoto" + std::to_string(i + 1);
    const std::string caption = std::to_string(i + 1);
    cmdPhoto[i] = MakeButton(this, name.c_str(), caption.c_str(), "View digital photo");
    cmdPhoto[i]->setFixedWidth(24);
    connect(cmdPhoto[i], &QPushButton::clicked, this, [this, i] { cmdPhoto_Click(i + 1); });
  }
  cmdPhotoList = MakeButton(this, "cmdPhotoList", "web", "View digital photo");
  cmdPhotoList->setFont(underlined);
  connect(cmdPhotoList, &QPushButton::clicked, this, [this] {
    HoldMark();
    if (GetPhotoList) GetPhotoList();
    TakeBackMark();
  });
  cmdCarry = MakeButton(this, "cmdCarry", "Ca&rry", "Copy certain data to a new point");
  cmdView = MakeButton(this, "cmdView", "&D-Sheet", "Datasheet view");
  cmdDelete = MakeButton(this, "cmdDelete", "Delete", "Delete point from file");
  cmdSave = MakeButton(this, "cmdSave", "&Save", "Save and exit");
  cmdCancel = MakeButton(this, "cmdCancel", "E&xit", "Do not save entries");
  connect(cmdPos, &QPushButton::clicked, this, [this] { cmdPos_Click(); });
  connect(cmdTextForm, &QPushButton::clicked, this, [this] { cmdTextForm_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  connect(cmdSave, &QPushButton::clicked, this, [this] { saving.cmdSave_Click(); });
  connect(cmdCarry, &QPushButton::clicked, this, [this] { cmdCarry_Click(); });
  connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(false);
  for (int i = 0; i < 3; ++i) {
    Panels[i] = new QLabel(StatusBar1);
    Panels[i]->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i + 1));
    Panels[i]->setFrameShape(QFrame::Panel);
    Panels[i]->setFrameShadow(QFrame::Sunken);
    StatusBar1->addWidget(Panels[i], 1);
  }

  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(8, 6, 8, 2);
  main->setSpacing(2);
  main->addLayout(Row({MakeLabel(this, "lblSSN", "SSN:"), cmdPrevSSN, cboSSN, cmdNextSSN,
                       MakeLabel(this, "lblDRCode", "D/R:"), cboDRCode,
                       MakeLabel(this, "lblRecCode", "RecCode:"), cboRecCode,
                       MakeLabel(this, "lblDesignation", "Desig:"), txtDesignation}));
  main->addLayout(Row({MakeLabel(this, "lblPid", "PID:"), txtPid, cmdPilvor, cmdGetFromWeb,
                       cmdGoogleView, MakeLabel(this, "lblAlias", "Alias:"), txtAlias}));
  main->addWidget(fraLocal);
  auto* monRow = new QHBoxLayout;
  monRow->addWidget(FraMon, 1);
  monRow->addWidget(fraTidal);
  main->addLayout(monRow);
  main->addWidget(fraRecovery);
  main->addWidget(fraSurfMk);
  main->addWidget(fraUnder);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(fraRodPipe);
  bottom->addWidget(fraReset, 1);
  main->addLayout(bottom);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(4);
  for (QPushButton* b : {cmdPos, cmdTextForm, cmdPhoto[0], cmdPhoto[1], cmdPhoto[2], cmdPhotoList,
                         cmdCarry, cmdView, cmdDelete, cmdSave, cmdCancel})
    buttons->addWidget(b);
  buttons->addStretch();
  main->addLayout(buttons);
  main->addWidget(StatusBar1);
}

void frmDescription::BuildMenu() {
  // Hidden: only a right click pops it up.
  mnuGoto = new QMenu(QStringLiteral("Goto"), this);
  mnuGoto->setObjectName(QStringLiteral("mnuGoto"));
  const char* const items[] = {"F1-Help",
                               "F4-Errors",
                               "F5-Neighbors",
                               "F6-Discrepancies",
                               "F7-Discrepancy Listing",
                               "F8-View QZV Data Sheet/Get PID",
                               "F9-Force Save",
                               "F10-Display All Boxes",
                               "F11-View Historical Text"};
  for (int i = 0; i < 9; ++i) {
    QAction* a = mnuGoto->addAction(QString::fromLatin1(items[i]));
    a->setObjectName(QStringLiteral("mnuFKey(%1)").arg(i));
    const int keyCode = i == 0 ? 112 : 114 + i;  // F1, then F4 to F11
    connect(a, &QAction::triggered, this, [this, keyCode] {
      const bool shift = QApplication::keyboardModifiers() & Qt::ShiftModifier;
      Form_KeyDown(keyCode, shift ? 1 : 0);
    });
  }
}

QWidget* frmDescription::BoxWidget(const DescBoxRow& row) const {
  const QString name = QString::fromLatin1(row.box.data(), static_cast<int>(row.box.size()));
  if (row.window == DescWindow::Text) return textWindow_->findChild<QWidget*>(name);
  return findChild<QWidget*>(name);
}

void frmDescription::BindBoxes() {
  for (const DescBoxRow& row : kDescBoxes) {
    QWidget* box = BoxWidget(row);
    if (!box) continue;
    BoxOptions options;
    // Text boxes of the description window take no more than their field.
    if (row.window == DescWindow::Description && qobject_cast<QLineEdit*>(box))
      if (const RecordField* f = FindDescField(row.field)) options.width = static_cast<int>(f->width);
    const std::string name(row.box);
    if (row.box == "cboSSN") options.keys = SsnBoxKey;
    else if (row.box == "cboDRCode") options.keys = DRCodeKey;
    else if (row.box == "cboRecCode") options.keys = RecCodeKey;
    else if (row.window == DescWindow::Description)
      options.keys = [this, name](int code) {
        std::string message;
        const int c = model_.BoxKey(name, code, message);
        if (!message.empty()) MsgBox(message, MsgButtons::Ok, MsgIcon::None, strProgramTitle);
        return c;
      };
    // The lists offer codes; typing never completes a code into a list line.
    if (auto* c = qobject_cast<QComboBox*>(box)) c->setCompleter(nullptr);
    bindings_.Bind(
        box, [name](const DescFormModel& m) { return m.Text(name); },
        [name](DescFormModel& m, std::string_view text) { m.SetText(name, std::string(text)); },
        options);
  }
  // From now on what is typed reaches the model at once.
  for (const auto& row : bindings_.rows()) {
    auto typed = [this, &row] {
      if (!showing_) row.set(model_, TextOfBox(row.box, row.options));
    };
    if (auto* e = qobject_cast<QLineEdit*>(row.box))
      connect(e, &QLineEdit::textChanged, this, typed);
    else if (auto* c = qobject_cast<QComboBox*>(row.box))
      connect(c, &QComboBox::editTextChanged, this, typed);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(row.box))
      connect(p, &QPlainTextEdit::textChanged, this, typed);
  }
  connect(chkLoad, &QCheckBox::toggled, this, [this](bool on) {
    if (!showing_) model_.LoadChecked = on;
  });
  // The window sees the keys of its own boxes first.
  for (const auto& row : bindings_.rows())
    if (row.box->window() == this) WatchFormBox(row.box, this);
  // Enter moves on from every control of the window, the Load check box too.
  EnterMovesOn(this, [this] { QueueTab(); });
  connect(cboSSN, &QComboBox::activated, this, [this](int index) { cboSSN_Click(index); });
  connect(cboDRCode, &QComboBox::activated, this, [this] { cboDRCode_Chosen(); });
  connect(cboRecCode, &QComboBox::activated, this, [this] { cboRecCode_Chosen(); });
  // Click of the other combo boxes: the picked item is cut to its code.
  for (const auto& row : bindings_.rows()) {
    auto* c = qobject_cast<QComboBox*>(row.box);
    if (!c || c == cboSSN || c == cboDRCode || c == cboRecCode || c->window() != this) continue;
    connect(c, &QComboBox::activated, this, [this, c] {
      model_.PickItem(c->objectName().toStdString());
      ShowModel();
    });
  }
  cmdNextSSN->installEventFilter(this);
  cmdPrevSSN->installEventFilter(this);
}

void frmDescription::Form_Load() {
  RestorePlacement(this, {strProgramTitle, kPlacement, false, 0, 0,
                          WindowPlacement::FirstPlace::CentreOnScreen});
  cboDRCode->setToolTip(QString::fromLatin1(kDRCodeTip.data(), static_cast<int>(kDRCodeTip.size())));
  model_.LoadCodeTables();
  for (const DescDropWidth& d : kDescDropWidths)
    if (auto* c = findChild<QComboBox*>(QString::fromLatin1(d.box.data(), static_cast<int>(d.box.size()))))
      c->view()->setMinimumWidth(d.pixels);
  SetComboDropHeight(this, cboSSN);
  ShowModel();
}

void frmDescription::ShowModel() {
  showing_ = true;
  for (const auto& row : bindings_.rows()) {
    auto* c = qobject_cast<QComboBox*>(row.box);
    if (!c) continue;
    const DescBox& b = model_.Box(c->objectName().toStdString());
    auto it = shownListVersion_.find(c);
    if (it != shownListVersion_.end() && it->second == b.listVersion) continue;
    c->clear();
    QStringList items;
    items.reserve(static_cast<qsizetype>(b.items.size()));
    for (const std::string& item : b.items) items.append(ShownText(item));
    c->addItems(items);
    c->setCurrentIndex(-1);
    shownListVersion_[c] = b.listVersion;
  }
  bindings_.Load(model_);
  for (const auto& row : bindings_.rows()) {
    const DescBox& b = model_.Box(row.box->objectName().toStdString());
    if (row.box->window() == this) row.box->setVisible(b.visible);
    QPalette pal = QApplication::palette(row.box);
    if (b.fore == DescFore::Black) pal.setColor(QPalette::Text, Qt::black);
    if (b.fore == DescFore::Red) pal.setColor(QPalette::Text, Qt::red);
    if (b.back == DescBack::Failed) pal.setColor(QPalette::Base, kFailedColour);
    row.box->setPalette(pal);
  }
  for (const auto& [name, visible] : model_.ControlVisibility()) {
    const QString control = QString::fromStdString(name);
    // Menu items of the text window (an item or a submenu's item) are
    // offered or not; controls of this window are shown or hidden.
    if (QAction* a = textWindow_->findChild<QAction*>(control)) {
      a->setVisible(visible);
    } else if (auto* m = textWindow_->findChild<QMenu*>(control)) {
      m->menuAction()->setVisible(visible);
    } else {
      for (QWidget* w : findChildren<QWidget*>(control))
        if (w->window() == this) w->setVisible(visible);
    }
  }
  setWindowTitle(ShownText(model_.Caption));
  // A new mark has no caption for its text yet: the text window keeps its
  // own rather than none (which a desktop shows as "Untitled").
  textWindow_->setWindowTitle(model_.TextCaption.empty() ? textWindow_->property("ownCaption").toString()
                                                         : ShownText(model_.TextCaption));
  for (int i = 0; i < 3; ++i) Panels[i]->setText(ShownText(model_.Panels[i]));
  chkLoad->setChecked(model_.LoadChecked);
  showing_ = false;
}

// --- Public operations ----------------------------------------------------------

void frmDescription::LoadForm() {
  const bool changed = RecordBytes(CurDesc) != RecordBytes(mark_);
  model_.LoadForm(CurDesc);
  ShowModel();
  // What the look-up put into the position is checked at Close as typed.
  position_->LoadLookedUpBoxes(CurDesc);
  // What was put into CurDesc for the window (a datasheet read from the web)
  // is the window's mark from now on; until it is saved, leaving the mark
  // asks as an edit does.
  mark_ = CurDesc;
  if (changed && model_.blnMarkLoaded) lookedUp_ = true;
}

void frmDescription::Clearform() {
  model_.Clearform();
  DropMark();
  ShowModel();
}

// --- The window's own mark -----------------------------------------------------

void frmDescription::HoldMark() {
  if (!closing_) CurDesc = mark_;
}

bool frmDescription::TakeMark(bool stored) {
  textWindow_->ForgetUndo();
  mark_ = CurDesc;
  lookedUp_ = false;
  markFile_ = strDesFileName;
  markSsn_ = model_.intLoadedSSN;
  storedMark_.reset();
  std::string error;
  if (!stored || ReadStoredMark(markFile_, markSsn_, storedMark_, error)) return true;
  // What the window would later write over is unknown: it holds nothing.
  MsgBox(CouldNotReadMessage(markFile_, error), MsgButtons::Ok, MsgIcon::Critical, strProgramTitle);
  EmptyWindow();
  return false;
}

void frmDescription::TakeBackMark() {
  if (closing_ || CurDesc.SSN.view() != mark_.SSN.view() ||
      CurDesc.Designation.view() != mark_.Designation.view())
    return;
  // The flags the windows settle (the status panels show them); what they
  // put into boxes reaches the mark through the boxes at the save.
  mark_.SpellChecked = CurDesc.SpellChecked.view();
  mark_.NeighborRun = CurDesc.NeighborRun.view();
  mark_.DiscrepRun = CurDesc.DiscrepRun.view();
}

std::string frmDescription::WriteHeldMark() {
  HoldMark();
  // A mark not saved yet (no SSN typed) has no record to write: the list's
  // values still go into the window, and the mark is saved as any new one.
  if (CurDesc.SSN.isBlank()) return {};
  // A mark of a project no longer open is refused by the write itself.
  const int ssn = CurDescSsn();
  const std::string why = WriteCurDescAtSsn(strDesFileName, AsReadFor(ssn));
  if (!why.empty()) return why;
  // What was written is the window's mark as stored now.
  mark_ = CurDesc;
  storedMark_ = CurDesc;
  lookedUp_ = false;
  markFile_ = strDesFileName;
  markSsn_ = ssn;
  return {};
}

void frmDescription::DropMark() {
  textWindow_->ForgetUndo();
  ClearRecord(mark_);
  lookedUp_ = false;
  storedMark_.reset();
  markFile_.clear();
  markSsn_ = 0;
}

void frmDescription::SayMarkOfAnotherProject(const std::string& outcome) {
  MsgBox("SSN " + FormatNumber(markSsn_, "0000") + " was loaded from\r\n" + markFile_ +
             ",\r\nwhich is no longer the open project.\r\n" + outcome,
         MsgButtons::Ok, MsgIcon::Exclamation, strProgramTitle);
}

MarkAsRead frmDescription::AsReadFor(int ssn) const {
  // A window holding no mark read nothing: the SSN must be free.
  if (markFile_.empty()) return FreeMarkAsRead(strDesFileName);
  if (ssn == markSsn_ && storedMark_) return RecordAsRead(markFile_, *storedMark_);
  return FreeMarkAsRead(markFile_);
}

bool frmDescription::AskOverChangedMark(int ssn, bool wasFree, const std::optional<DescRecord>& stored) {
  const std::string name = "SSN " + FormatNumber(ssn, "0000");
  const std::string text =
      !stored ? name +
                    " was deleted from the project file after this window loaded it.\r\n"
                    "Yes: save this window's description as it is shown.\r\n"
                    "No: empty the window (its changes are dropped).\r\n"
                    "Cancel: save nothing."
      : wasFree ? name + " was taken by " + TrimBlanks(BlankNuls(stored->Designation.view())) +
                      " in the project file after this window started it as a new mark.\r\n"
                      "Yes: save this window's description over it.\r\n"
                      "No: load the description as it is stored now (this window's changes are dropped).\r\n"
                      "Cancel: save nothing."
                : name +
                      " was changed in the project file after this window loaded it.\r\n"
                      "Yes: save this window's description over it.\r\n"
                      "No: load the description as it is stored now (this window's changes are dropped).\r\n"
                      "Cancel: save nothing.";
  switch (MsgBox(text, MsgButtons::YesNoCancel, MsgIcon::Exclamation, strProgramTitle)) {
    case MsgResult::Yes:
      return true;
    case MsgResult::No:
      if (stored) {
        CurDesc = *stored;
        markSsn_ = ssn;
        ReloadMark();
      } else {
        EmptyWindow();
      }
      return false;
    default:
      return false;
  }
}

void frmDescription::ReloadMark() {
  // A carried or new mark becomes the stored one.
  model_.Tag.clear();
  textWindow_->Tag.clear();
  model_.LoadForm(CurDesc);
  const DescModeResult mode = model_.SetDescMode(CurDesc);
  model_.ShowSurfaceBoxes();
  model_.SetText("cboSSN", FormatNumber(markSsn_, "0000"));
  model_.intLoadedSSN = static_cast<std::int16_t>(markSsn_);
  model_.blnMarkLoaded = true;
  model_.blnSaved = true;
  position_->LoadBoxes(CurDesc);
  if (!TakeMark(true)) return;
  ApplyModeResult(mode);
}

bool frmDescription::ChangesSavedOrDropped() {
  saving.CheckForChanges();
  if (model_.blnSaved) return true;
  switch (MsgBox("Changes have not been saved.\r\nSave them now?", MsgButtons::YesNoCancel, MsgIcon::None,
                 strProgramTitle)) {
    case MsgResult::Yes:
      model_.blnSaveCancelled = false;
      saving.cmdSave_Click();
      return !model_.blnSaveCancelled;
    case MsgResult::No:
      return true;
    default:
      return false;
  }
}

bool frmDescription::ReleaseMark() {
  if (model_.blnMarkLoaded && !ChangesSavedOrDropped()) return false;
  EmptyWindow();
  return true;
}

void frmDescription::EmptyWindow() {
  model_.Clearform();
  model_.Tag.clear();
  position_->Clearform();
  textWindow_->Tag.clear();
  DropMark();
  ShowModel();
}

bool ReleaseDescriptionWindow() {
  frmDescription* d = ExistingDescriptionForm();
  return !d || d->ReleaseMark();
}

void frmDescription::ClearSSNBox() {
  model_.ClearSSNBox();
  ShowModel();
}

void frmDescription::LoadSSNBox() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  int number = 0;
  std::string error;
  const std::vector<std::string> lines =
      ReadMarkList(strDesFileName, MarkListByDesignation && MarkListByDesignation(), number, error,
                   /*skipClearedSlots=*/true);
  QApplication::restoreOverrideCursor();
  if (!error.empty()) {
    // The lists keep what they showed.
    MsgBox(error, MsgButtons::Ok, MsgIcon::Critical, "Error " + std::to_string(number));
    return;
  }
  ShowMarkLists(lines);
}

void frmDescription::ApplyModeResult(const DescModeResult& r) {
  if (r.hemisphereDefaults) {
    position_->txtHemi1->setText(ShownText(strDefHemi1));
    position_->txtHemi2->setText(ShownText(strDefHemi2));
  }
  ShowModel();
  if (r.invalidRecCode) {
    MsgBox(std::string(kMsgInvalidEntry), MsgButtons::Ok, MsgIcon::None, strProgramTitle);
    cboRecCode->setFocus();
  }
}

void frmDescription::SetDescMode() { ApplyModeResult(model_.SetDescMode(mark_)); }

void frmDescription::cmdPhoto_Click(int number) {
  HoldMark();  // the picture viewer's labels name the window's mark
  ImageWindow()->PicNumber = std::to_string(number);
  ViewPhoto(LowerAscii(model_.Text("txtPid")), LowerAscii(TrimBlanks(model_.Text("txtDesignation"))),
            number, model_.Text("cboDRCode"), model_.Text("txtDateSet"), model_.Text("txtDateRec"));
  TakeBackMark();
}

void frmDescription::cboDRCode_Chosen() { ApplyModeResult(model_.DRCodeChosen(mark_)); }

void frmDescription::cboRecCode_Chosen() { ApplyModeResult(model_.RecCodeChosen(mark_)); }

void frmDescription::cboSSN_Click(int index) {
  changesAsked_ = false;
  const bool ask = model_.PickSSN(index);
  ShowModel();
  if (ask) {
    saving.CheckForChanges();
    if (!model_.blnSaved) {
      const int loaded = model_.intLoadedSSN;
      switch (MsgBox(UnsavedChangesQuestion(loaded), MsgButtons::YesNoCancel, MsgIcon::None,
                     strProgramTitle)) {
        case MsgResult::Yes:
          model_.SetText("cboSSN", FormatNumber(loaded, "0000"));
          ShowModel();
          saving.cmdSave_Click();
          break;
        case MsgResult::No:
          break;
        default:
          return;  // the picked SSN stays in the box, the mark in the window
      }
    }
  }
  changesAsked_ = true;
  QueueTab();
}

void frmDescription::cboSSN_LostFocus() {
  const bool asked = changesAsked_;
  changesAsked_ = false;
  // Another SSN while the mark shown has unsaved changes: the same question
  // as a pick; Cancel puts the mark's SSN back.
  if (!asked && model_.SsnLeavesLoadedMark()) {
    saving.CheckForChanges();
    if (!model_.blnSaved) {
      const int loaded = model_.intLoadedSSN;
      const std::string typed = model_.Text("cboSSN");
      const MsgResult answer = MsgBox(UnsavedChangesQuestion(loaded), MsgButtons::YesNoCancel,
                                      MsgIcon::None, strProgramTitle);
      if (answer != MsgResult::Yes && answer != MsgResult::No) {
        model_.SetText("cboSSN", FormatNumber(loaded, "0000"));
        ShowModel();
        return;
      }
      if (answer == MsgResult::Yes) {
        model_.SetText("cboSSN", FormatNumber(loaded, "0000"));
        model_.blnSaveCancelled = false;
        ShowModel();
        saving.cmdSave_Click();
        if (model_.blnSaveCancelled) return;
        model_.SetText("cboSSN", typed);
      }
    }
  }
  HoldMark();  // a mark that cannot be read leaves CurDesc as the window's
  const SsnLeaveResult r = model_.LeaveSSNBox();
  if (r.what == SsnLeave::Stored && CLngRound(Val(CurDesc.SSN.view())) == model_.intLoadedSSN) {
    if (!TakeMark(true)) return;
  } else if (r.what == SsnLeave::NewMark) {
    TakeMark(false);
  } else if (r.what == SsnLeave::CarryFree) {
    // The carried point takes a free SSN: it must still be free at the save.
    markFile_ = strDesFileName;
    markSsn_ = static_cast<int>(CLngRound(Val(model_.Text("cboSSN"))));
    storedMark_.reset();
  }
  switch (r.what) {
    case SsnLeave::OutOfRange:
      MsgBox("Subscript out of range", MsgButtons::Ok, MsgIcon::Critical, "Error 9");
      break;
    case SsnLeave::Unreadable:
      MsgBox(r.error, MsgButtons::Ok, MsgIcon::Critical, strProgramTitle);
      break;
    case SsnLeave::CarryUsed:
      QApplication::beep();
      MsgBox(std::string(kMsgNumberUsed), MsgButtons::Ok, MsgIcon::None, strProgramTitle);
      break;
    case SsnLeave::Stored:
      position_->LoadBoxes(CurDesc);
      break;
    case SsnLeave::NewMark: {
      position_->Clearform();
      position_->txtHemi1->setText(ShownText(strDefHemi1));
      position_->txtHemi2->setText(ShownText(strDefHemi2));
      position_->cboHDatum->setEditText(ShownText(strDefHDatum));
      position_->cboVDatum->setEditText(ShownText(strDefVDatum));
      const std::string* zones[] = {&strDefSPCZone1, &strDefSPCZone2, &strDefSPCZone3,
                                    &strDefSPCZone4, &strDefSPCZone5};
      for (int i = 0; i < 5; ++i) position_->cboZone[i]->setEditText(ShownText(*zones[i]));
      // The defaults are the new mark's own until the user changes them.
      position_->NoteCheckedBoxesAsLoaded();
      break;
    }
    default:
      break;
  }
  ApplyModeResult({r.invalidRecCode, r.hemisphereDefaults});
}

void frmDescription::cmdNextSSN_MouseDown() {
  if (TrimBlanks(model_.Text("cboSSN")).empty())
    MsgBox(std::string(kMsgNoNumber), MsgButtons::Ok, MsgIcon::None, strProgramTitle);
}

void frmDescription::cmdNextSSN_MouseUp(int Shift) { StepAfterSave(1, Shift); }

void frmDescription::cmdPrevSSN_MouseUp(int Shift) { StepAfterSave(-1, Shift); }

void frmDescription::StepAfterSave(int step, int Shift) {
  if (Shift & 7) {
    if (!saving.SaveData()) return;  // the entries stay, and so does the mark
    EmptyWindow();
  } else {
    model_.blnSaveCancelled = false;
    saving.cmdSave_Click();
    if (model_.blnSaveCancelled) return;
  }
  model_.StepSSNList(step);
  ShowModel();
  cboSSN->setFocus();
  QueueTab();
}

void frmDescription::GetAgcyGrp(std::string& Agency, std::string& strGroup) {
  ::GetAgcyGrp(Agency, strGroup);
}

void frmDescription::GetQuad(const std::string& State, double PhiRad, double LamRad,
                             std::string& QuadName) {
  ::GetQuad(State, PhiRad, LamRad, QuadName);
}

void frmDescription::CheckHeading(std::int16_t& E) {
  HoldMark();
  HeadingCheckHooks hooks;
  hooks.ask = [this](const std::string& text, MsgButtons buttons, MsgIcon icon,
                     const std::string& title) {
    ShowModel();  // the painted boxes show while the user decides
    return MsgBox(text, buttons, icon, title);
  };
  hooks.changeProjectDates = [this] {
    // The project windows read and write the header through CurDesc: the
    // mark under check is what a save after the check must write.
    DataSetForm(this)->SetUpForm(QStringLiteral("des"));
    HorzDataSetForm(this)->exec();
    HoldMark();
  };
  const HeadingCheckResult r = model_.CheckHeading(hooks);
  ShowModel();
  if (r.focusSSN) cboSSN->setFocus();
  E = r.E;
}

bool frmDescription::Box_DblClick(QWidget* box) {
  if (box == txtPid) {
    txtPid_DblClick();
    return true;
  }
  if (!model_.DoubleClickBox(box->objectName().toStdString())) return false;
  ShowModel();
  return true;
}

void frmDescription::txtPid_DblClick() {
  try {
    switch (model_.PidDoubleClicked(BoxText(position_->txtLatitude->text()),
                                    BoxText(position_->txtLongitude->text()))) {
      case DescPidClick::Nothing:
        return;
      case DescPidClick::NeedPosition:
        MsgBox(std::string(kMsgLatLonRequired), MsgButtons::Ok, MsgIcon::None, strProgramTitle);
        return;
      case DescPidClick::Neighbours:
        Form_KeyDown(116, 0);
        return;
    }
  } catch (const std::exception& e) {
    MsgBox(e.what(), MsgButtons::Ok, MsgIcon::None, strProgramTitle);
  }
}

void frmDescription::OpenFromMainWindow(QWidget* mainWindow, bool openToFirstMark) {
  // The window may already hold a mark (opened from the plot): its unsaved
  // changes are asked about before it is emptied; Cancel, or a save that
  // stopped, shows it as it is.
  const bool keep = model_.blnMarkLoaded && isVisible() && !ChangesSavedOrDropped();
  if (!keep) {
    model_.PrepareForEditCommand(openToFirstMark);
    DropMark();
  }
  ShowModel();
  mainWindow_ = mainWindow;
  show();
  raise();
  activateWindow();
  if (mainWindow) mainWindow->hide();
}

void frmDescription::OpenAtMark(int SSN) {
  model_.SetText("cboSSN", FormatNumber(SSN, "0000"));
  ShowModel();
  show();
  activateWindow();
  cboSSN->setFocus();
  QueueTab();
}

std::string frmDescription::QuadText() const { return model_.Text("txtQuad"); }

void frmDescription::SetQuadText(const std::string& name) {
  model_.SetText("txtQuad", name);
  ShowModel();
}

// --- Buttons --------------------------------------------------------------------

void frmDescription::cmdPos_Click() {
  HoldMark();  // the position window's checks read the mark
  position_->exec();
  TakeBackMark();
}

void frmDescription::cmdTextForm_Click() {
  HoldMark();  // the text window's commands read the mark's position and text
  textWindow_->ShowModal(this);
  // Closing on a standard text settles its spelling flag in CurDesc.
  TakeBackMark();
  model_.RestoreBlankTexts(mark_);
  ShowModel();
}

void frmDescription::cmdCancel_Click() {
  if (model_.blnMarkLoaded) {
    saving.CheckForChanges();
    if (!model_.blnSaved) {
      // Unsaved changes make the main window's Exit offer the D-file export,
      // whatever the answer: other marks may have changed since the project
      // was opened.
      if (changesMadeToFile) changesMadeToFile();
      switch (MsgBox("Changes have not been saved.\r\nSave them now?", MsgButtons::YesNoCancel,
                     MsgIcon::None, strProgramTitle)) {
        case MsgResult::Yes:
          saving.cmdSave_Click();
          return;
        case MsgResult::No:
          ClearAfterLeaving();
          return;
        default:
          return;
      }
    }
  }
  if (!TrimBlanks(model_.Text("txtDesignation")).empty()) {
    cboSSN->setFocus();
  } else {
    // Left for the plot window when that is still up; the photo viewer goes
    // with this window.
    const frmPlot* plot = ExistingPlotForm();
    if (mainWindow_ && !(plot && plot->isVisible())) mainWindow_->show();
    hide();
    if (IsImageWindowLoaded()) ImageWindow()->hide();
  }
  EmptyWindow();
}

bool frmDescription::LetUnsavedWorkGo() { return !model_.blnMarkLoaded || ChangesSavedOrDropped(); }

void frmDescription::ClearAfterLeaving() {
  EmptyWindow();
  // The viewer may hold the datasheet of the mark just left: it is emptied,
  // but a changed text it shows is asked about first, and kept after Cancel.
  EmptyEditWindow();
}

bool frmDescription::SaveData() {
  // Only the window's own mark is written, only into the project it came
  // from, and never over a change made to it elsewhere without asking.
  if (!markFile_.empty() && markFile_ != strDesFileName) {
    SayMarkOfAnotherProject("The description was not saved.");
    return false;
  }
  const long ssn = CLngRound(Val(model_.Text("cboSSN")));
  MarkAsRead asRead = AsReadFor(static_cast<int>(ssn));
  DescSaveResult r;
  for (;;) {
    HoldMark();
    r = model_.SaveData([this](DescRecord& rec) { position_->ReadBoxes(rec); }, asRead);
    ShowModel();
    if (r.written) break;
    if (r.outcome == MarkWriteOutcome::Changed) {
      if (!AskOverChangedMark(static_cast<int>(ssn), asRead.kind == MarkAsRead::Kind::Free, r.stored))
        return false;
      // Yes: over the mark as it was just shown to be stored, and nothing newer.
      asRead = r.stored ? RecordAsRead(strDesFileName, *r.stored) : FreeMarkAsRead(strDesFileName);
      continue;
    }
    MsgBox(r.error, MsgButtons::Ok, MsgIcon::Critical, strProgramTitle);
    return false;
  }
  // What was written is the window's mark, as stored, from now on.
  mark_ = CurDesc;
  lookedUp_ = false;
  markFile_ = strDesFileName;
  markSsn_ = static_cast<int>(r.ssn);
  storedMark_ = CurDesc;
  if (r.isNew) {
    LoadSSNBox();
    model_.SetText("cboSSN", FormatNumber(static_cast<double>(r.ssn), "0000"));
    ShowModel();
  }
  return true;
}

void frmDescription::CopyEnteredBoxesInto(DescRecord& rec) const {
  model_.CopyEnteredBoxesInto(rec);
  // The position window's boxes were loaded from the window's mark: a box
  // that no longer shows its field holds what the user typed (or what the
  // window's Close settled), which a reload must not drop.
  for (const auto& row : position_->bindings().rows()) {
    const std::string shown = TextOfBox(row.box, row.options);
    if (TrimBlanks(shown) != TrimBlanks(BlankNuls(row.get(mark_)))) row.set(rec, shown);
  }
}

void frmDescription::CheckForChanges() {
  // The position window's boxes, but not the ones a save fills in anyway.
  bool positionDiffers = false;
  for (const auto& row : position_->bindings().rows()) {
    const QString name = row.box->objectName();
    if (name == QLatin1String("cboHClass") || name == QLatin1String("txtPack") ||
        name == QLatin1String("cboTransCode") || name.startsWith(QLatin1String("cboZone")))
      continue;
    const std::string shown = TrimBlanks(TextOfBox(row.box, row.options));
    const std::string stored = TrimBlanks(BlankNuls(row.get(mark_)));
    if (shown == stored) continue;
    // Leaving the latitude or longitude pads stored degrees with their
    // leading zeros: the same angle, no change of the user's.
    if (name == QLatin1String("txtLatitude") && shown == PadLatitudeText(stored)) continue;
    if (name == QLatin1String("txtLongitude") && shown == PadLongitudeText(stored)) continue;
    // A blank letter is shown as the side it reads as: no change.
    if (stored.empty() && name == QLatin1String("txtHemi1") && shown == WrittenLetter("", AngleAxis::Latitude))
      continue;
    if (stored.empty() && name == QLatin1String("txtHemi2") && shown == WrittenLetter("", AngleAxis::Longitude))
      continue;
    positionDiffers = true;
  }
  model_.CheckForChanges(mark_, positionDiffers);
  if (lookedUp_) model_.blnSaved = false;
}

void frmDescription::cmdSave_Click() {
  if (textWindow_->Tag == "Carry") {
    MsgBox("Carried descriptive text must be\r\nchanged before saving.", MsgButtons::Ok,
           MsgIcon::None, "Save description");
    model_.blnSaveCancelled = true;
    return;
  }
  std::int16_t E = 1;
  CheckHeading(E);
  if (E == 1) {
    model_.blnSaveCancelled = true;
    return;
  }
  model_.blnSaveCancelled = false;
  if (TrimBlanks(model_.Text("txtViewFile")).empty() &&
      MsgBox("Descriptive text is blank.\r\nContinue?", MsgButtons::YesNoDefaultNo, MsgIcon::None,
             strProgramTitle) != MsgResult::Yes) {
    model_.blnSaveCancelled = true;
    return;
  }
  if (!saving.SaveData()) {
    model_.blnSaveCancelled = true;
    return;
  }
  ClearAfterLeaving();
}

void frmDescription::cmdCarry_Click() {
  // Carry neither saves nor checks: unsaved changes of the mark shown are
  // asked about first, as moving to another mark asks.
  if (model_.blnMarkLoaded) {
    saving.CheckForChanges();
    if (!model_.blnSaved) {
      switch (MsgBox(UnsavedChangesQuestion(model_.intLoadedSSN), MsgButtons::YesNoCancel, MsgIcon::None,
                     strProgramTitle)) {
        case MsgResult::Yes: {
          std::int16_t E = 1;
          CheckHeading(E);
          if (E == 1 || !saving.SaveData()) return;
          break;
        }
        case MsgResult::No:
          break;
        default:
          return;
      }
    }
  }
  model_.Carry();
  // The new point starts from an empty record of the same project.
  DropMark();
  markFile_ = strDesFileName;
  position_->Clearform();
  ShowModel();
  textWindow_->Tag = "Carry";
  cboSSN->setFocus();
}

void frmDescription::cmdDelete_Click() {
  if (MsgBox("This will delete the description from the file.\r\nAre you sure you want to delete it?",
             MsgButtons::YesNoCancelDefaultNo, MsgIcon::None, "Delete Description") != MsgResult::Yes)
    return;
  // A mark of a project that is no longer open is not deleted from the one
  // that is.
  if (!markFile_.empty() && markFile_ != strDesFileName) {
    SayMarkOfAnotherProject("Nothing was deleted.");
    return;
  }
  const long ssn = CLngRound(Val(model_.Text("cboSSN")));
  // The record writer clears CurDesc before it looks for the record: a
  // failed delete puts it back, so a later save cannot blank the mark.
  HoldMark();
  const DescRecord kept = CurDesc;
  std::string error;
  if (ssn < 1 || ssn > kMaxSsn) {
    error = std::string(kMsgRecordNotFound) + FormatNumber(static_cast<double>(std::max(ssn, 0L)), "0000");
  } else {
    // Only the mark the window read is deleted: one renumbered, changed or
    // gone since is named and left.
    const MarkAsRead asRead = AsReadFor(static_cast<int>(ssn));
    const MarkWriteResult r = DeleteMarkAsRead(strDesFileName, static_cast<int>(ssn), asRead);
    if (r.outcome == MarkWriteOutcome::WriteFailed)
      error = r.error;
    else if (r.outcome != MarkWriteOutcome::Written)
      error = MarkNotWrittenMessage(strDesFileName, static_cast<int>(ssn), asRead, r, "Nothing was deleted.");
  }
  if (!error.empty()) {
    CurDesc = kept;
    MsgBox(error, MsgButtons::Ok, MsgIcon::None, strProgramTitle);
    return;
  }
  model_.Clearform();
  DropMark();
  ShowModel();
  MsgBox(" Description deleted!", MsgButtons::Ok, MsgIcon::None, strProgramTitle);
  CompressDesFile(strDesFileName, error);
  if (!error.empty()) MsgBox(error, MsgButtons::Ok, MsgIcon::None, strProgramTitle);
  LoadSSNBox();
}

// --- Events -----------------------------------------------------------------------

void frmDescription::Form_KeyDown(int KeyCode, int Shift) {
  HoldMark();  // the function keys act on the window's mark
  if (KeyCode == 27) {
    cmdCancel_Click();
    return;
  }
  if (KeyCode == 116 && GetNeighbors) {
    GetNeighbors();
    TakeBackMark();
    return;
  }
  if (functionKeys) functionKeys(KeyCode, Shift);
  TakeBackMark();
}

void frmDescription::Form_Activate() {
  switch (model_.Activate()) {
    case DescActivation::FocusSSN:
      cboSSN->setFocus();
      break;
    case DescActivation::FocusSSNAndTab:
      cboSSN->setFocus();
      QueueTab();
      break;
    case DescActivation::Nothing:
      break;
  }
}

void frmDescription::QueueTab() {
  // Handled after the running handler returns, as the user's Tab would be:
  // the box left runs its leaving even when the window is not yet the
  // active one (just shown from the plot, or a question just answered).
  // Keys typed before it runs wait for it (QueueFocusWork).
  QueueFocusWork(this, [this] {
    if (!closing_ && isVisible()) SendTab(this, cboSSN);
  });
}

bool frmDescription::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) Form_Activate();
  return QDialog::event(event);
}

bool frmDescription::eventFilter(QObject* watched, QEvent* event) {
  if (closing_) return false;
  if (watched == cmdNextSSN || watched == cmdPrevSSN) {
    auto* me = static_cast<QMouseEvent*>(event);
    if (event->type() == QEvent::MouseButtonPress && watched == cmdNextSSN) cmdNextSSN_MouseDown();
    if (event->type() == QEvent::MouseButtonRelease) {
      const Qt::KeyboardModifiers m = me->modifiers();
      const int shift = ((m & Qt::ShiftModifier) ? 1 : 0) | ((m & Qt::ControlModifier) ? 2 : 0) |
                        ((m & Qt::AltModifier) ? 4 : 0);
      if (watched == cmdNextSSN) cmdNextSSN_MouseUp(shift);
      else cmdPrevSSN_MouseUp(shift);
    }
    return QDialog::eventFilter(watched, event);
  }
  if (QWidget* box = BoxOf(watched); box && bindings_.Contains(box)) {
    if (event->type() == QEvent::MouseButtonDblClick && box->window() == this &&
        Box_DblClick(box))
      return true;
    if (box->window() == this &&
        RoutePaste(watched, event, [this, box](QLineEdit* edit, const QString& text) { PasteInto(box, edit, text); }))
      return true;
    BoxEventHandlers handlers;
    handlers.formKey = [this](QKeyEvent* ke) {
      const int code = FunctionKeyCode(ke->key());
      if (code) Form_KeyDown(code, (ke->modifiers() & Qt::ShiftModifier) ? 1 : 0);
      return code != 0;
    };
    handlers.formStage = DescFormKey;
    handlers.next = [this] { QueueTab(); };
    handlers.gotFocus = [this](QWidget* b) { BoxGotFocus(b); };
    // The form's model keeps the text each box was entered with and leaves
    // a box passed through as it was itself (DescFormModel::LeaveBox); its
    // lists still follow their parents, and the SSN and codes their checks.
    handlers.lostFocus = [this](QWidget* b) { BoxLostFocus(b); };
    return bindings_.Route(watched, event, handlers) || QDialog::eventFilter(watched, event);
  }
  return QDialog::eventFilter(watched, event);
}

void frmDescription::PasteInto(QWidget* box, QLineEdit* edit, const QString& text) {
  if (RefuseRecordEndPaste(text)) return;
  std::size_t dropped = 0;
  const std::string kept = model_.PastedText(box->objectName().toStdString(), BoxText(text), &dropped);
  if (!kept.empty()) edit->insert(ShownText(kept));
  if (dropped > 0 && beep) beep();
}

void frmDescription::BoxGotFocus(QWidget* box) {
  if (box != cboSSN && box != cboDRCode && box != cboRecCode) {
    const DescBoxEntry entry = model_.EnterBox(box->objectName().toStdString());
    for (const DescNotice& n : entry.notices)
      MsgBox(n.text, MsgButtons::Ok, n.critical ? MsgIcon::Critical : MsgIcon::None, n.title);
    if (!entry.focusTo.empty()) {
      QPointer<QWidget> parent = findChild<QWidget*>(QString::fromStdString(entry.focusTo));
      QueueFocusWork(this, [parent] {
        if (parent) parent->setFocus();
      });
      return;
    }
    if (entry.tip) box->setToolTip(ShownText(*entry.tip));
    ShowModel();
    if (entry.selectAll) SelectAllLater(box);
    return;
  }
  model_.Box(box->objectName().toStdString()).fore = DescFore::Black;
  ShowModel();
  if (box == cboSSN) SelectAllLater(cboSSN);
}

void frmDescription::BoxLostFocus(QWidget* box) {
  if (box != cboSSN && box != cboDRCode && box != cboRecCode) {
    if (box->window() != this) return;
    const DescBoxLeave r = model_.LeaveBox(box->objectName().toStdString(), mark_);
    ShowModel();
    for (const DescNotice& n : r.notices)
      MsgBox(n.text, MsgButtons::Ok, n.critical ? MsgIcon::Critical : MsgIcon::None, n.title);
    if (r.mode) ApplyModeResult(*r.mode);
    return;
  }
  // Validation: the Delete and Exit buttons do not ask for it. The control
  // taking the focus is the window's own (the window may not be the active
  // one when a sent Tab leaves the box).
  QWidget* next = focusWidget();
  const bool validates = next != cmdDelete && next != cmdCancel;
  const bool valid = box == cboSSN      ? model_.SsnMayLeave()
                     : box == cboDRCode ? model_.DRCodeMayLeave()
                                        : true;
  if (validates && !valid) {
    // At once: a button being pressed finds the focus still here and does
    // not act.
    KeepFocusIn(box);
  } else if (box == cboSSN) {
    cboSSN_LostFocus();
  } else if (model_.ModeCodesUnchanged()) {
    // The codes the mode was last worked out from: the boxes it fills keep
    // what was typed, and a stored code the mode refused is not refused
    // again at every pass (the load said so).
  } else if (box == cboDRCode) {
    cboDRCode_Chosen();
  } else {
    cboRecCode_Chosen();
  }
}

void frmDescription::keyPressEvent(QKeyEvent* event) {
  if (const int code = FunctionKeyCode(event->key())) {
    Form_KeyDown(code, (event->modifiers() & Qt::ShiftModifier) ? 1 : 0);
    return;
  }
  QDialog::keyPressEvent(event);
}

void frmDescription::reject() { Form_KeyDown(27, 0); }

void frmDescription::contextMenuEvent(QContextMenuEvent* event) {
  mnuGoto->popup(event->globalPos());
}

void frmDescription::closeEvent(QCloseEvent* event) {
  // Unloading (the program ends): the placement is kept and the main window
  // shown; the boxes are left as they are (QDialog would run Exit here).
  SavePlacement(this, {strProgramTitle, kPlacement});
  if (mainWindow_ && !mainWindow_->isVisible()) mainWindow_->show();
  QWidget::closeEvent(event);
}
