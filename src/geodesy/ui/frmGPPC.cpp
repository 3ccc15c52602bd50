#include "geodesy/ui/frmGPPC.h"

#include <QAbstractItemView>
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
#include <QVBoxLayout>

#include "geodesy/zoneproj.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "store/descrecord.h"
#include "store/markheight.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"
#include "store/ui/combodrop.h"
#include "store/ui/marklists.h"
#include "store/ui/placement.h"
#include "store/ui/printwindow.h"
#include "store/ui/projectchanged.h"
#include "store/ui/keyflow.h"

namespace {

QPointer<frmGPPC> g_gppc;

const char* const kCaption = "GP-PC  PC-GP Computations    (F3 for PC-GP)";
const char* const kDefaultZone = "MD    1900";
constexpr int kPointDropWidth = 300;  // pixels of an open point list
const QFont& FixedPitch() {
  static const QFont font("Courier New", 10);
  return font;
}

QLineEdit* GPPCEdit(QWidget* parent, const char* name, int chars, bool locked = false,
                    const char* tip = nullptr) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setFont(FixedPitch());
  e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString(chars, '0')) + 12);
  if (tip) e->setToolTip(tip);
  if (locked) e->setReadOnly(true);
  return e;
}

QComboBox* GPPCCombo(QWidget* parent, const char* name, int chars) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->setEditable(true);
  OldPlatformList(c);
  c->setInsertPolicy(QComboBox::NoInsert);
  c->setFont(FixedPitch());
  c->setFixedWidth(c->fontMetrics().horizontalAdvance(QString(chars, '0')) + 30);
  return c;
}

QLabel* GPPCLabel(QWidget* parent, const char* name, const char* text) {
  auto* l = new QLabel(text, parent);
  if (name) l->setObjectName(name);
  return l;
}

// Each caption in `row` above its box in the next row, one column a pair.
void CaptionsAbove(QGridLayout* grid, int row,
                   std::initializer_list<std::pair<QLabel*, QWidget*>> pairs) {
  int column = 0;
  for (const auto& [caption, box] : pairs) {
    grid->addWidget(caption, row, column);
    grid->addWidget(box, row + 1, column++);
  }
}

BoxOptions KeptByClear() {
  BoxOptions o;
  o.keptByClear = true;
  return o;
}
BoxOptions WidthOf(int chars) {
  BoxOptions o;
  o.width = chars;
  return o;
}

// Form-wide typing: small letters become capitals, Enter moves on.
int GPPCFormStage(int code) {
  if (code == 13) return kKeyNext;
  return keyrules::UpperLetter(code);
}

}  // namespace

frmGPPC* GPPCForm(QWidget* owner) {
  if (!g_gppc) g_gppc = new frmGPPC(owner);
  return g_gppc;
}
frmGPPC* ExistingGPPCForm() { return g_gppc; }

frmGPPC::frmGPPC(QWidget* parent) : QDialog(parent) {
  setObjectName("frmGPPC");
  setWindowTitle(kCaption);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setAttribute(Qt::WA_DeleteOnClose);

  // Created in tab order: input, settings, output, points, buttons.
  auto* frmInput = new QGroupBox("Input", this);
  frmInput->setObjectName("frmInput");
  txtLatitude = GPPCEdit(frmInput, "txtLatitude", 16, false, "If South Latitude, use '-'");
  txtLongitude = GPPCEdit(frmInput, "txtLongitude", 16, false, "Use West Longitude");
  txtElM = GPPCEdit(frmInput, "txtElM", 10);
  txtGeoid = GPPCEdit(frmInput, "txtGeoid", 10);
  auto* in = new QGridLayout(frmInput);
  CaptionsAbove(in, 0,
                {{GPPCLabel(frmInput, "lblLatitude", "Latitude (DD-MM-SS.sssss)"), txtLatitude},
                 {GPPCLabel(frmInput, "Label2", "Longitude (DDD-MM-SS.sssss)"), txtLongitude},
                 {GPPCLabel(frmInput, "lblElM", "Elev (M)"), txtElM},
                 {GPPCLabel(frmInput, "lblGeoidHt", "Geoid (M)"), txtGeoid}});

  auto* fraOptions = new QGroupBox("Settings", this);
  fraOptions->setObjectName("fraOptions");
  optSPCFt = new QRadioButton("SPC Feet", fraOptions);
  optSPCFt->setObjectName("optSPCFt");
  OptSPCMt = new QRadioButton("SPC Meters", fraOptions);
  OptSPCMt->setObjectName("OptSPCMt");
  OptUTM = new QRadioButton("UTM Meters", fraOptions);
  OptUTM->setObjectName("OptUTM");
  OptSPCMt->setChecked(true);
  cboSPCZone = GPPCCombo(fraOptions, "cboSPCZone", 10);
  lblUTMZone = GPPCLabel(fraOptions, "lblUTMZone", "UTM Zone");
  lblUTMZone->setFont(FixedPitch());
  lblUTMZone->setMinimumWidth(cboSPCZone->width());
  lblUTMZone->hide();
  auto* opt = new QHBoxLayout(fraOptions);
  opt->addWidget(optSPCFt);
  opt->addWidget(OptSPCMt);
  opt->addWidget(OptUTM);
  opt->addStretch();
  opt->addWidget(cboSPCZone);
  opt->addWidget(lblUTMZone);

  auto* Frame3 = new QGroupBox("Output", this);
  Frame3->setObjectName("Frame3");
  txtNorth = GPPCEdit(Frame3, "txtNorth", 16);
  txtEast = GPPCEdit(Frame3, "txtEast", 16);
  txtUnits = GPPCEdit(Frame3, "txtUnits", 18, true);
  txtTheta = GPPCEdit(Frame3, "txtTheta", 16, true);
  txtScale = GPPCEdit(Frame3, "txtScale", 12, true);
  txtGrid = GPPCEdit(Frame3, "txtGrid", 12, true);
  auto* out = new QGridLayout(Frame3);
  CaptionsAbove(out, 0,
                {{GPPCLabel(Frame3, "lblNorth", "North"), txtNorth},
                 {GPPCLabel(Frame3, "lblEast", "East"), txtEast},
                 {GPPCLabel(Frame3, "lblUnits", "Units"), txtUnits}});
  CaptionsAbove(out, 2,
                {{GPPCLabel(Frame3, "lblTheta", "Convergance"), txtTheta},
                 {GPPCLabel(Frame3, "lblScale", "Scale Factor"), txtScale},
                 {GPPCLabel(Frame3, "lblGrid", "Combined Factor"), txtGrid}});

  cboSource = GPPCCombo(this, "cboSource", 6);
  txtStaName = GPPCEdit(this, "txtStaName", 30);
  cboDestination = GPPCCombo(this, "cboDestination", 6);
  for (QComboBox* c : {cboSource, cboDestination}) c->view()->setMinimumWidth(kPointDropWidth);
  auto button = [this](const char* name, const char* caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
  };
  cmdSave = button("cmdSave", "&Save");
  cmdClear = button("cmdClear", "&Clear");
  cmdPrint = button("cmdPrint", "&Print");
  cmdExit = button("cmdExit", "E&xit");

  auto* main = new QVBoxLayout(this);
  main->addWidget(frmInput);
  main->addWidget(fraOptions);
  main->addWidget(Frame3);
  auto* points = new QGridLayout;
  points->addWidget(GPPCLabel(this, "lblSource", "Get position from point"), 0, 0);
  points->addWidget(cboSource, 0, 1);
  points->addWidget(txtStaName, 0, 2);
  points->addWidget(GPPCLabel(this, "lblDestination", "Save position to  point"), 1, 0);
  points->addWidget(cboDestination, 1, 1);
  points->setColumnStretch(3, 1);
  main->addLayout(points);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdSave);
  buttons->addStretch();
  buttons->addWidget(cmdClear);
  buttons->addWidget(cmdPrint);
  buttons->addWidget(cmdExit);
  main->addLayout(buttons);
  main->setSizeConstraint(QLayout::SetFixedSize);

  boxes_.Bind(txtLatitude, &GPPCBoxes::latitude)
      .Bind(txtLongitude, &GPPCBoxes::longitude)
      .Bind(txtElM, &GPPCBoxes::elM)
      .Bind(txtGeoid, &GPPCBoxes::geoid)
      .Bind(txtNorth, &GPPCBoxes::north)
      .Bind(txtEast, &GPPCBoxes::east)
      .Bind(txtTheta, &GPPCBoxes::theta)
      .Bind(txtScale, &GPPCBoxes::scale)
      .Bind(txtUnits, &GPPCBoxes::units)
      .Bind(txtGrid, &GPPCBoxes::grid)
      .Bind(cboSPCZone, &GPPCBoxes::zone)
      .Bind(lblUTMZone, &GPPCBoxes::utmZone, KeptByClear())
      .Bind(txtStaName, &GPPCBoxes::staName);
  // A point box holds an SSN of four characters at most: a picked list line
  // is cut to its SSN, and a fifth digit is refused while typing rather than
  // cut off when the box is left (10000 would otherwise save into mark 1000).
  points_.Bind(cboSource, &PointTexts::source, WidthOf(4))
      .Bind(cboDestination, &PointTexts::destination, WidthOf(4));
  boxes_.WatchBoxes(this);
  points_.WatchBoxes(this);
  boxEvents_.formKey = [this](QKeyEvent* e) { return FormKey(e); };
  boxEvents_.formStage = GPPCFormStage;
  boxEvents_.next = [this] { focusNextChild(); };
  // Enter moves on from every control, the options too.
  EnterMovesOn(this, [this] { focusNextChild(); });
  boxEvents_.gotFocus = [this](QWidget* box) {
    if (box == txtLatitude || box == txtLongitude || box == txtNorth || box == txtEast)
      SelectAllLater(box);
  };
  boxEvents_.lostFocus = [this](QWidget* box) {
    if (box == txtLongitude) txtLongitude_LostFocus();
    else if (box == txtElM || box == txtGeoid) ComputeGPtoPC();
    else if (box == cboSource) cboSource_LostFocus();
    else if (box == cboDestination) cboDestination_LostFocus();
  };

  connect(cboSource, &QComboBox::activated, this, [this](int i) {
    cboSource->setEditText(cboSource->itemText(i));
    SourceLookUp(true);
  });
  connect(cboDestination, &QComboBox::activated, this, [this](int i) {
    cboDestination->setEditText(cboDestination->itemText(i));
    cboDestination_LostFocus();
  });
  connect(cboSPCZone, &QComboBox::activated, this, [this] {
    if (!TrimBlanks(BoxText(txtLongitude->text())).empty()) ComputeGPtoPC();
  });
  for (QRadioButton* o : {optSPCFt, OptSPCMt, OptUTM})
    connect(o, &QRadioButton::clicked, this, [this] { OptionClicked(); });
  connect(cmdSave, &QPushButton::clicked, this, &frmGPPC::cmdSave_Click);
  connect(cmdClear, &QPushButton::clicked, this, &frmGPPC::ClearBoxes);
  connect(cmdPrint, &QPushButton::clicked, this, [this] { PrintWindowWithDialog(*this); });
  connect(cmdExit, &QPushButton::clicked, this, &frmGPPC::cmdExit_Click);
  AddMarkListView(this, [this](const std::vector<std::string>& lines) { ShowMarkLines(lines); });
  FollowProjectChanges(this, [this] { FollowProject(); });

  // Load: the zone list, the zone of the last session, the units.
  for (const std::string& zone : ZoneLabels()) cboSPCZone->addItem(ShownText(zone));
  cboSPCZone->setEditText(ShownText(GetSetting(strProgramTitle, "Settings", "Zone", kDefaultZone)));
  if (strDefUnits == "FEET") optSPCFt->setChecked(true);
  SetComboDropHeight(this, cboSource);
  SetComboDropHeight(this, cboDestination);
}

frmGPPC::~frmGPPC() {
  // A zone that is no entry of the list is not kept: the setting stays.
  const std::string zone = BoxText(cboSPCZone->currentText());
  if (GPPCZoneFault(zone).empty()) SaveSetting(strProgramTitle, "Settings", "Zone", zone);
}

GPPCMode frmGPPC::Mode() const {
  if (OptUTM->isChecked()) return GPPCMode::Utm;
  return optSPCFt->isChecked() ? GPPCMode::SpcFeet : GPPCMode::SpcMeters;
}

void frmGPPC::ShowModeControls() {
  const bool utm = Mode() == GPPCMode::Utm;
  cboSPCZone->setVisible(!utm);
  lblUTMZone->setVisible(utm);
}

void frmGPPC::OptionClicked() {
  ShowModeControls();
  if (!TrimBlanks(BoxText(txtLongitude->text())).empty()) ComputeGPtoPC();
}

void frmGPPC::ShowMarkLines(const std::vector<std::string>& lines) {
  for (QComboBox* c : {cboSource, cboDestination}) {
    const QString text = c->currentText();
    c->clear();
    for (const std::string& line : lines) c->addItem(ShownText(line));
    c->setEditText(text);
  }
}

GPPCBoxes frmGPPC::Boxes() const {
  GPPCBoxes b;
  boxes_.Read(b);
  b.southNorth = southNorth_;
  return b;
}

void frmGPPC::Show(const GPPCBoxes& b, const std::string& message) {
  boxes_.Load(b);
  southNorth_ = b.southNorth;
  ShowModeControls();
  if (!message.empty()) MsgBox(message, MsgButtons::Ok, MsgIcon::None, kCaption);
}

void frmGPPC::ComputeGPtoPC() {
  GPPCBoxes b = Boxes();
  const std::string message = ::ComputeGPtoPC(b, Mode());
  Show(b, message);
}

void frmGPPC::KeyF3() {
  if (Mode() == GPPCMode::Utm) {
    std::string answer;
    if (!Prompts().input("Enter UTM Zone:", "UTM to Geographic", "", answer)) return;
    if (!GPPCUtmZoneAccepted(answer)) {
      MsgBox(kGPPCInvalidUtmZone, MsgButtons::Ok, MsgIcon::Critical, "");
      return;
    }
    lblUTMZone->setText(ShownText(TrimBlanks(answer)));
  }
  GPPCBoxes b = Boxes();
  const std::string message = ComputePCtoGP(b, Mode());
  Show(b, message);
}

void frmGPPC::SetPlaneLocked(bool locked) {
  txtNorth->setReadOnly(locked);
  txtEast->setReadOnly(locked);
}

void frmGPPC::txtLongitude_LostFocus() {
  if (TrimBlanks(BoxText(txtLongitude->text())).empty()) {
    SetPlaneLocked(false);
    return;
  }
  ComputeGPtoPC();
  SetPlaneLocked(true);
}

void frmGPPC::NoteDerivedHeight(const DescRecord& source, const GPPCBoxes& shown) {
  const bool noHeight = !HeightInMetres(source.OrthoHeight.view(), source.OrthoHeightUnits.view());
  derivedElM_ = noHeight ? TrimBlanks(shown.elM) : std::string();
}

void frmGPPC::cboSource_LostFocus() { SourceLookUp(false); }

// The boxes already show the mark at the box's SSN as the project holds it
// now: a look-up would change nothing but what the user typed over it.
bool frmGPPC::SourceShownAsStored(long ssn) const {
  if (!sourceShown_ || sourceRead_.ssn != ssn || ssn > 9999) return false;
  std::optional<DescRecord> stored;
  std::string why;
  return ReadStoredMark(strDesFileName, static_cast<int>(ssn), stored, why) && stored &&
         SameStoredMark(*stored, *sourceShown_);
}

void frmGPPC::SourceLookUp(bool picked) {
  const std::string first(MidText(BoxText(cboSource->currentText()), 1, 4));
  cboSource->setEditText(ShownText(first));
  const long ssn = GPPCPointSsn(first);
  if (ssn < 1 || ssn > 9999) return;
  // Passing through the box with the mark shown keeps what was typed over
  // it; picking the mark again shows it afresh.
  if (!picked && SourceShownAsStored(ssn)) return;
  int16_t flag = 1;
  ReadDescRecord(strDesFileName, flag, static_cast<int>(ssn));
  sourceRead_ = MarkNamedAt(strDesFileName, ssn, flag);
  sourceShown_.reset();
  if (flag != 0) return;
  sourceShown_ = CurDesc;
  GPPCBoxes b = Boxes();
  const std::string unshown = GPPCLoadSource(CurDesc, strDefSPCZone1, b);
  NoteDerivedHeight(CurDesc, b);
  const std::string message = ::ComputeGPtoPC(b, Mode());
  Show(b, unshown.empty() ? message : unshown);
}

// The open project changed (another one opened, none, or its marks
// renumbered, imported, merged or compressed): the source mark's designation,
// position and heights are read again from the project open now and the
// plane coordinates computed from them (the zone and units kept), so that
// Save never writes one mark's name or another project's position into a
// mark. A source SSN that holds no mark now (or cannot be read) empties the
// boxes as Clear does. Boxes filled by hand, with no source, are left.
void frmGPPC::FollowProject() {
  if (strDesFileName.empty()) {
    close();
    return;
  }
  const long ssn = GPPCPointSsn(BoxText(cboSource->currentText()));
  if (ssn < 1) return;
  // The source mark as it was when the boxes were filled from it: what the
  // user typed since stays.
  if (SourceShownAsStored(ssn)) {
    sourceRead_.asRead.project = strDesFileName;
    return;
  }
  const DescRecord held = CurDesc;  // the read leaves the program's current mark as it was
  int16_t flag = 1;
  if (ssn <= 9999) ReadDescRecord(strDesFileName, flag, static_cast<int>(ssn));
  // What Save may write over at the source's SSN follows the mark shown now.
  sourceRead_ = MarkNamedAt(strDesFileName, ssn, flag);
  sourceShown_.reset();
  if (flag != 0) {
    CurDesc = held;
    ClearBoxes();
    return;
  }
  const GPPCBoxes now = Boxes();
  GPPCBoxes b;
  b.zone = now.zone;
  b.utmZone = now.utmZone;
  GPPCLoadSource(CurDesc, strDefSPCZone1, b);
  NoteDerivedHeight(CurDesc, b);
  sourceShown_ = CurDesc;
  CurDesc = held;
  ::ComputeGPtoPC(b, Mode());
  boxes_.Load(b);
  southNorth_ = b.southNorth;
  ShowModeControls();
}

void frmGPPC::cboDestination_LostFocus() {
  cboDestination->setEditText(ShownText(GPPCDestinationText(BoxText(cboDestination->currentText()))));
  // What the destination holds as it is chosen is what Save may write over;
  // passing through the box with the same point keeps it (a later write of
  // that mark by another program is then caught by Save).
  const long ssn = GPPCPointSsn(BoxText(cboDestination->currentText()));
  if (ssn >= 1 && ssn == destinationRead_.ssn && ssn != sourceRead_.ssn &&
      destinationRead_.asRead.project == strDesFileName)
    return;
  destinationRead_ = {};
  if (ssn < 1 || ssn > 9999 || ssn == sourceRead_.ssn) return;
  std::optional<DescRecord> stored;
  std::string error;
  if (!ReadStoredMark(strDesFileName, static_cast<int>(ssn), stored, error)) return;
  destinationRead_.ssn = ssn;
  destinationRead_.asRead = stored ? DesignationAsRead(strDesFileName, BlankNuls(stored->Designation.view()))
                                   : FreeMarkAsRead(strDesFileName);
}

void frmGPPC::cmdSave_Click() {
  bool saved = false;
  // Written only over the mark this window read at that SSN: a number it
  // never read must still be free.
  const long ssn = CLngRound(Val(BoxText(cboDestination->currentText())));
  const MarkAsRead asRead = ssn != 0 && ssn == sourceRead_.ssn        ? sourceRead_.asRead
                            : ssn != 0 && ssn == destinationRead_.ssn ? destinationRead_.asRead
                                                                      : FreeMarkAsRead(strDesFileName);
  GPPCBoxes b = Boxes();
  // Saved back into the mark it was worked out from, an orthometric height
  // the mark does not have (and the user did not type) stays unwritten.
  if (ssn != 0 && ssn == sourceRead_.ssn && !derivedElM_.empty() && TrimBlanks(b.elM) == derivedElM_)
    b.elM.clear();
  const std::string error =
      SaveGPPCPosition(strDesFileName, BoxText(cboDestination->currentText()), b, asRead, saved);
  if (!error.empty()) {
    MsgBox(error, MsgButtons::Ok, MsgIcon::None, "");
    return;
  }
  if (!saved) return;
  if (loadSSNBox) loadSSNBox();
  MsgBox("Position saved to file!", MsgButtons::Ok, MsgIcon::None, "");
  ClearBoxes();
}

void frmGPPC::ClearBoxes() {
  boxes_.Clear();
  points_.Clear();
  sourceRead_ = {};
  sourceShown_.reset();
  destinationRead_ = {};
  derivedElM_.clear();
  southNorth_.clear();
}

void frmGPPC::cmdExit_Click() {
  ClearBoxes();
  Tag.clear();
  hide();
}

void frmGPPC::showEvent(QShowEvent* event) {
  ShowModeControls();
  if (!placed_) {
    placed_ = true;
    adjustSize();
    CentreOnScreen(this);  // where it opens when loaded; no placement is kept
  }
  QDialog::showEvent(event);
}

bool frmGPPC::FormKey(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return true;
  }
  if (event->key() == Qt::Key_F3) {
    KeyF3();
    return true;
  }
  return false;
}

void frmGPPC::keyPressEvent(QKeyEvent* event) {
  if (FormKey(event)) return;
  QDialog::keyPressEvent(event);
}

bool frmGPPC::eventFilter(QObject* watched, QEvent* event) {
  return boxes_.Route(watched, event, boxEvents_) || points_.Route(watched, event, boxEvents_) ||
         QDialog::eventFilter(watched, event);
}
