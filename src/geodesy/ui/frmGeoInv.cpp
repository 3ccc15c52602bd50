#include "geodesy/ui/frmGeoInv.h"

#include <QStyle>
#include <QStyleOptionFrame>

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
#include <QTimer>
#include <QVBoxLayout>

#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/texthelpers.h"
#include "store/projectfile.h"
#include "store/ui/marklists.h"
#include "store/ui/placement.h"
#include "store/ui/printwindow.h"
#include "store/ui/combodrop.h"
#include "store/ui/projectchanged.h"

namespace {

QPointer<frmGeoInv> g_geoInv;

constexpr int kDropWidth = 350;  // pixels of an open SSN list
const char* const kLatTip = "Latitude of mark (DDMMSS.sssss)";
const char* const kLonTip = "Longitude of mark (DDDMMSS.sssss)";
const char* const kAzTip = "Geodetic azimuth from north";

QLineEdit* GeoEdit(QWidget* parent, const char* name, const char* tip = nullptr,
                   bool locked = false) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setFont(QFont("Courier New", 10));
  if (tip) e->setToolTip(tip);
  if (locked) {
    e->setReadOnly(true);
    e->setStyleSheet("background-color: #C0C0C0;");
  }
  return e;
}

QComboBox* GeoSsnCombo(QWidget* parent, const char* name) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->setEditable(true);
  OldPlatformList(c);
  c->setInsertPolicy(QComboBox::NoInsert);
  c->setFont(QFont("Courier New", 10));
  c->view()->setMinimumWidth(kDropWidth);
  c->setFixedWidth(c->fontMetrics().horizontalAdvance(QString(8, '0')) + 30);
  return c;
}

QLabel* GeoLabel(QWidget* parent, const char* text) {
  auto* l = new QLabel(text, parent);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

// One station's frame: SSN, designation, source, position, height, X, Y, Z.
QGroupBox* StationFrame(QWidget* parent, const char* name, const char* caption, QComboBox* ssn,
                        QLineEdit* desig, QLineEdit* source, QLineEdit* lat, QLineEdit* lon,
                        QLineEdit* eht, QLineEdit* x, QLineEdit* y, QLineEdit* z) {
  auto* f = new QGroupBox(caption, parent);
  f->setObjectName(name);
  auto* g = new QGridLayout(f);
  g->addWidget(GeoLabel(f, "SSN:"), 0, 0);
  g->addWidget(ssn, 0, 1, Qt::AlignLeft);
  // Room for the whole picked line (designation in 30, order codes): its
  // characters, the box's inner margins and frame, as QLineEdit measures.
  QStyleOptionFrame frame;
  frame.initFrom(desig);
  frame.lineWidth = desig->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, desig);
  const QMargins text = desig->textMargins();
  const QSize room(desig->fontMetrics().horizontalAdvance(QString(34, 'M')) + 2 * 2 + 1 + text.left() +
                       text.right(),
                   desig->fontMetrics().height());
  desig->setMinimumWidth(desig->style()->sizeFromContents(QStyle::CT_LineEdit, &frame, room, desig).width());
  g->addWidget(desig, 0, 1, 1, 3, Qt::AlignRight);
  g->addWidget(GeoLabel(f, "Source:"), 1, 0);
  g->addWidget(source, 1, 1);
  g->addWidget(GeoLabel(f, "Lat:"), 2, 0);
  g->addWidget(lat, 2, 1);
  g->addWidget(GeoLabel(f, "X:"), 2, 2);
  g->addWidget(x, 2, 3);
  g->addWidget(GeoLabel(f, "Lon:"), 3, 0);
  g->addWidget(lon, 3, 1);
  g->addWidget(GeoLabel(f, "Y:"), 3, 2);
  g->addWidget(y, 3, 3);
  g->addWidget(GeoLabel(f, "E Ht:"), 4, 0);
  g->addWidget(eht, 4, 1);
  g->addWidget(GeoLabel(f, "Z:"), 4, 2);
  g->addWidget(z, 4, 3);
  return f;
}

// Typing filter of the From SSN box: digits only; the To box takes A-Z too.
int FromSsnKey(int code) {
  if (code == 0 || code == 8) return code;
  if (code == 13) return kKeyNext;
  return keyrules::IsDigit(code) ? code : kKeyRefuse;
}
int ToSsnKey(int code) {
  const int up = keyrules::UpperLetter(code);
  if (keyrules::IsLetter(up)) return up;
  return FromSsnKey(code);
}

}  // namespace

frmGeoInv* GeoInvForm(QWidget* owner) {
  if (!g_geoInv) g_geoInv = new frmGeoInv(owner);
  return g_geoInv;
}
frmGeoInv* ExistingGeoInvForm() { return g_geoInv; }

frmGeoInv::frmGeoInv(QWidget* parent) : QDialog(parent) {
  setObjectName("frmGeoInv");
  setWindowTitle("Geodetic Forward/Inverse");
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setAttribute(Qt::WA_DeleteOnClose);
  setFont(QFont("MS Sans Serif", 10));
  setStyleSheet("frmGeoInv, QGroupBox, QRadioButton, QLabel { background-color: #C0FFC0; }");

  OptForward = new QRadioButton("Geodetic Forward", this);
  OptForward->setObjectName("OptForward");
  OptForward->setChecked(true);
  OptInverse = new QRadioButton("Geodetic Inverse", this);
  OptInverse->setObjectName("OptInverse");

  cboSSN = GeoSsnCombo(this, "cboSSN");
  txtFromDesig = GeoEdit(this, "txtFromDesig", "Name of mark");
  txtFromSource = GeoEdit(this, "txtFromSource", "A-Adjusted, S-Scaled", true);
  txtLatitude = GeoEdit(this, "txtLatitude", kLatTip);
  txtLongitude = GeoEdit(this, "txtLongitude", kLonTip);
  txtEHt1 = GeoEdit(this, "txtEHt1");
  txtX1 = GeoEdit(this, "txtX1", nullptr, true);
  txtY1 = GeoEdit(this, "txtY1", nullptr, true);
  txtZ1 = GeoEdit(this, "txtZ1", nullptr, true);
  txtFdAz = GeoEdit(this, "txtFdAz", kAzTip);
  txtBkAz = GeoEdit(this, "txtBkAz", kAzTip, true);
  txtEllpDistM = GeoEdit(this, "txtEllpDistM", "Distance on the surface of the ellipsoid");
  cboToSSN = GeoSsnCombo(this, "cboToSSN");
  txtToDesig = GeoEdit(this, "txtToDesig", "Name of mark");
  txtToSource = GeoEdit(this, "txtToSource", "A-Adjusted, S-Scaled", true);
  txtToLat = GeoEdit(this, "txtToLat", kLatTip);
  txtToLon = GeoEdit(this, "txtToLon", kLonTip);
  txtEHt2 = GeoEdit(this, "txtEHt2");
  txtX2 = GeoEdit(this, "txtX2", nullptr, true);
  txtY2 = GeoEdit(this, "txtY2", nullptr, true);
  txtZ2 = GeoEdit(this, "txtZ2", nullptr, true);
  auto button = [this](const char* name, const char* caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
  };
  CmdSavePos = button("CmdSavePos", "Save Position to File");
  cmdCompute = button("cmdCompute", "&Comp");
  cmdPrint = button("cmdPrint", "&Print");
  cmdExit = button("cmdExit", "E&xit");

  auto* main = new QVBoxLayout(this);
  auto* modes = new QHBoxLayout;
  modes->addWidget(OptForward);
  modes->addWidget(OptInverse);
  modes->addStretch();
  main->addLayout(modes);
  main->addWidget(StationFrame(this, "fraFrom", "From Station", cboSSN, txtFromDesig,
                               txtFromSource, txtLatitude, txtLongitude, txtEHt1, txtX1, txtY1,
                               txtZ1));
  auto* course = new QGroupBox("Course Data", this);
  course->setObjectName("FraExact");
  auto* cg = new QGridLayout(course);
  cg->addWidget(GeoLabel(course, "Forward Az:"), 0, 0);
  cg->addWidget(txtFdAz, 0, 1);
  cg->addWidget(GeoLabel(course, "Back Az:"), 0, 2);
  cg->addWidget(txtBkAz, 0, 3);
  cg->addWidget(GeoLabel(course, "Ellipsoidal Distance:"), 1, 0);
  cg->addWidget(txtEllpDistM, 1, 1);
  cg->addWidget(new QLabel("Meters", course), 1, 2);
  main->addWidget(course);
  main->addWidget(StationFrame(this, "fraTo", "To Station", cboToSSN, txtToDesig, txtToSource,
                               txtToLat, txtToLon, txtEHt2, txtX2, txtY2, txtZ2));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(CmdSavePos);
  buttons->addStretch();
  buttons->addWidget(cmdCompute);
  buttons->addWidget(cmdPrint);
  buttons->addWidget(cmdExit);
  main->addLayout(buttons);
  main->setSizeConstraint(QLayout::SetFixedSize);

  fromBoxes_.Bind(txtLatitude, &GeoStationBoxes::lat)
      .Bind(txtLongitude, &GeoStationBoxes::lon)
      .Bind(txtFromSource, &GeoStationBoxes::source)
      .Bind(txtEHt1, &GeoStationBoxes::eht)
      .Bind(txtX1, &GeoStationBoxes::x)
      .Bind(txtY1, &GeoStationBoxes::y)
      .Bind(txtZ1, &GeoStationBoxes::z);
  toBoxes_.Bind(txtToLat, &GeoStationBoxes::lat)
      .Bind(txtToLon, &GeoStationBoxes::lon)
      .Bind(txtToSource, &GeoStationBoxes::source)
      .Bind(txtEHt2, &GeoStationBoxes::eht)
      .Bind(txtX2, &GeoStationBoxes::x)
      .Bind(txtY2, &GeoStationBoxes::y)
      .Bind(txtZ2, &GeoStationBoxes::z);
  course_.Bind(txtLatitude, &GeoCourseInput::lat1)
      .Bind(txtLongitude, &GeoCourseInput::lon1)
      .Bind(txtFdAz, &GeoCourseInput::faz)
      .Bind(txtEllpDistM, &GeoCourseInput::dist)
      .Bind(txtToLat, &GeoCourseInput::lat2)
      .Bind(txtToLon, &GeoCourseInput::lon2);
  ssnBoxes_.Bind(cboSSN, &SsnTexts::from, {.keys = FromSsnKey})
      .Bind(cboToSSN, &SsnTexts::to, {.keys = ToSsnKey});
  ssnBoxes_.WatchBoxes(this);
  boxEvents_.next = [this] { focusNextChild(); };
  boxEvents_.gotFocus = [](QWidget* box) { SelectAllLater(box); };
  boxEvents_.lostFocus = [this](QWidget* box) { LeaveStation(box == cboToSSN); };

  for (QLineEdit* e : {txtFromDesig, txtLatitude, txtLongitude, txtEHt1})
    connect(e, &QLineEdit::textEdited, this, [this] { fromTyped_ = true; });
  for (QLineEdit* e : {txtToDesig, txtToLat, txtToLon, txtEHt2})
    connect(e, &QLineEdit::textEdited, this, [this] { toTyped_ = true; });
  connect(cboSSN, &QComboBox::activated, this, [this](int i) { cboSSN_Click(cboSSN, i); });
  connect(cboToSSN, &QComboBox::activated, this, [this](int i) { cboSSN_Click(cboToSSN, i); });
  connect(OptForward, &QRadioButton::toggled, this, [this](bool on) { CmdSavePos->setVisible(on); });
  connect(cmdCompute, &QPushButton::clicked, this, &frmGeoInv::cmdCompute_Click);
  connect(CmdSavePos, &QPushButton::clicked, this, &frmGeoInv::CmdSavePos_Click);
  connect(cmdPrint, &QPushButton::clicked, this, &frmGeoInv::cmdPrint_Click);
  connect(cmdExit, &QPushButton::clicked, this, &QDialog::close);
  AddMarkListView(this, [this](const std::vector<std::string>& lines) { ShowMarkLines(lines); });
  FollowProjectChanges(this, [this] { FollowProject(); });
}

void frmGeoInv::ShowMarkLines(const std::vector<std::string>& lines) {
  for (QComboBox* c : {cboSSN, cboToSSN}) {
    const QString text = c->currentText();
    c->clear();
    for (const std::string& line : lines) c->addItem(ShownText(line));
    c->setEditText(text);
  }
}

void frmGeoInv::showEvent(QShowEvent* event) {
  if (!placed_) {
    placed_ = true;
    // Placed where the settings say (the window itself never stores it).
    RestorePlacement(this, {strProgramTitle, "frmGeoInv", false, 0, 0,
                            WindowPlacement::FirstPlace::CentreOnScreen});
  }
  QDialog::showEvent(event);
}

void frmGeoInv::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool frmGeoInv::eventFilter(QObject* watched, QEvent* event) {
  return ssnBoxes_.Route(watched, event, boxEvents_) || QDialog::eventFilter(watched, event);
}

void frmGeoInv::cboSSN_Click(QComboBox* box, int index) {
  if (index < 0) return;
  const QString item = box->itemText(index);
  QLineEdit* desig = box == cboToSSN ? txtToDesig : txtFromDesig;
  desig->setText(item.mid(5));
  desig->setCursorPosition(0);
  if (box == cboToSSN) pickedToTail_ = BoxText(item.mid(5));
  box->setEditText(item.left(4));
  // The box is left as a Tab would leave it: its mark loads.
  LoadStation(box == cboToSSN);
  focusNextChild();
}

void frmGeoInv::LoadStation(bool toStation) {
  QComboBox* box = toStation ? cboToSSN : cboSSN;
  const std::string text = BoxText(box->currentText());
  if (toStation && TrimBlanks(text).empty()) return;
  const long ssn = GeoSsnOf(text.substr(0, 4));
  if (ssn < 1) return;
  const FormBindings<GeoStationBoxes>& boxes = toStation ? toBoxes_ : fromBoxes_;
  int16_t flag = 1;
  if (ssn <= 9999) ReadDescRecord(strDesFileName, flag, static_cast<int>(ssn));
  if (toStation) toRead_ = MarkNamedAt(strDesFileName, ssn, flag);
  NoteShown(toStation, ssn, flag);
  if (toStation) ForgetComputed();
  (toStation ? toTyped_ : fromTyped_) = false;
  if (flag != 0) {
    MsgBox("Point " + NumberText(static_cast<double>(ssn)).insert(0, " ") + " not found!",
           MsgButtons::Ok, MsgIcon::None, "Compute Geodetic Inverse");
    boxes.Clear();
    return;
  }
  const GeoStationBoxes shown = GeoStationFromMark(CurDesc, toStation);
  boxes.Load(shown);
  if (!shown.unshown.empty()) MsgBox(shown.unshown, MsgButtons::Ok, MsgIcon::None, "Compute Geodetic Inverse");
}

// The open project changed (another one opened, none, or its marks
// renumbered, imported, merged or compressed): what the stations show of the
// project they were filled from is read again, so that Save Position never
// writes one mark's name or another project's position into a mark.
void frmGeoInv::FollowProject() {
  if (strDesFileName.empty()) {
    close();
    return;
  }
  const DescRecord held = CurDesc;  // the reads leave the program's current mark as it was
  for (const bool toStation : {false, true}) FollowStation(toStation, false);
  CurDesc = held;
}

void frmGeoInv::FollowStation(bool toStation, bool passing) {
  // A change that left the station's mark as it was (a compress, a Save
  // as, another mark written) leaves the station, computed values too.
  if (StationAsShown(toStation)) {
    // The same mark in the project as it is named now (after Save as):
    // what Save Position checks follows the name.
    (toStation ? toShown_ : fromShown_).asRead.project = strDesFileName;
    if (toStation && toRead_.ssn != 0) toRead_.asRead.project = strDesFileName;
    return;
  }
  // What the user holds in the station (a computed position not saved
  // yet, or what was typed) is replaced only when the user says so.
  const std::string ssnText = BoxText((toStation ? cboToSSN : cboSSN)->currentText());
  std::string holding;
  if (toStation && computedUnsaved_)
    holding = "The position computed for SSN " + ssnText + " has not been saved";
  else if (toStation ? toTyped_ : fromTyped_)
    holding = "What you typed for SSN " + ssnText + " is not in the project file";
  if (!holding.empty() &&
      MsgBox(holding + ", and the mark changed in the project file.\r\n"
                    "Show the mark as the project file holds it now?",
             MsgButtons::YesNo, MsgIcon::Exclamation, "") != MsgResult::Yes) {
    if (!passing) return;  // asked again at the next change of the project
    // Passing through the SSN box, the station stays as the user holds it,
    // over the mark as stored now: the next pass does not ask again (Save
    // Position still writes only over the mark it read).
    MarkReadAt& shown = toStation ? toShown_ : fromShown_;
    std::optional<DescRecord> stored;
    std::string why;
    if (shown.ssn >= 1 && shown.ssn <= 9999 && shown.ssn == GeoSsnOf(ssnText.substr(0, 4)) &&
        ReadStoredMark(strDesFileName, static_cast<int>(shown.ssn), stored, why))
      shown.asRead = stored ? RecordAsRead(strDesFileName, *stored) : FreeMarkAsRead(strDesFileName);
    return;
  }
  ReloadStation(toStation);
}

// Leaving an SSN box: the mark it names is loaded, unless the station was
// filled from that SSN already. Then the station stays as it is while the
// mark does (what was typed or computed for it stays), and a mark changed
// since is read again as a change of the project reads it.
void frmGeoInv::LeaveStation(bool toStation) {
  const std::string text = BoxText((toStation ? cboToSSN : cboSSN)->currentText());
  const long ssn = TrimBlanks(text).empty() ? 0 : GeoSsnOf(text.substr(0, 4));
  if (ssn >= 1 && (toStation ? toShown_ : fromShown_).ssn == ssn)
    FollowStation(toStation, true);
  else
    LoadStation(toStation);
}

void frmGeoInv::NoteShown(bool toStation, long ssn, int16_t flag) {
  MarkReadAt& shown = toStation ? toShown_ : fromShown_;
  shown = MarkNamedAt(strDesFileName, ssn, flag);
  if (shown.ssn != 0 && flag == 0) shown.asRead = RecordAsRead(strDesFileName, CurDesc);
}

bool frmGeoInv::StationAsShown(bool toStation) const {
  const MarkReadAt& shown = toStation ? toShown_ : fromShown_;
  QComboBox* box = toStation ? cboToSSN : cboSSN;
  const std::string text = BoxText(box->currentText());
  if (TrimBlanks(text).empty()) return true;  // nothing of the project shown
  const long ssn = GeoSsnOf(text.substr(0, 4));
  if (ssn < 1) return true;
  if (shown.ssn != ssn) return false;
  std::optional<DescRecord> stored;
  std::string why;
  if (!ReadStoredMark(strDesFileName, static_cast<int>(ssn), stored, why)) return false;
  return StillAsRead(shown.asRead, stored);
}

// A station named by an SSN: the designation (as a picked list line shows
// it) and the position boxes from the mark at that SSN now; every box of the
// station, the SSN too, emptied when it holds none (or it cannot be read).
// A station that names no SSN holds nothing of the project and is left.
void frmGeoInv::ReloadStation(bool toStation) {
  QComboBox* box = toStation ? cboToSSN : cboSSN;
  QLineEdit* desig = toStation ? txtToDesig : txtFromDesig;
  const FormBindings<GeoStationBoxes>& boxes = toStation ? toBoxes_ : fromBoxes_;
  const std::string text = BoxText(box->currentText());
  if (TrimBlanks(text).empty()) return;
  const long ssn = GeoSsnOf(text.substr(0, 4));
  if (ssn < 1) return;
  int16_t flag = 1;
  if (ssn <= 9999) ReadDescRecord(strDesFileName, flag, static_cast<int>(ssn));
  // What Save Position may write over follows the mark shown now.
  if (toStation) toRead_ = MarkNamedAt(strDesFileName, ssn, flag);
  NoteShown(toStation, ssn, flag);
  if (toStation) ForgetComputed();
  (toStation ? toTyped_ : fromTyped_) = false;
  if (flag != 0) {
    box->setEditText(QString());
    desig->clear();
    boxes.Clear();
    if (toStation) pickedToTail_.clear();
    return;
  }
  const QString tail = ShownText(MarkListLine(CurDesc)).mid(5);
  desig->setText(tail);
  desig->setCursorPosition(0);
  if (toStation) pickedToTail_ = BoxText(tail);
  boxes.Load(GeoStationFromMark(CurDesc, toStation));
}

GeoCourseInput frmGeoInv::CourseInput() const {
  GeoCourseInput in;
  course_.Read(in);
  return in;
}

void frmGeoInv::cmdCompute_Click() {
  const bool forward = OptForward->isChecked();
  const GeoCourseResult r =
      forward ? GeoForwardFromBoxes(CourseInput()) : GeoInverseFromBoxes(CourseInput());
  if (!r.message.empty()) {
    MsgBox(r.message, MsgButtons::Ok, MsgIcon::None, "");
    return;
  }
  if (forward) {
    txtToLat->setText(ShownText(r.lat2));
    txtToLon->setText(ShownText(r.lon2));
    computedUnsaved_ = true;
    computedLat2_ = r.lat2;
    computedLon2_ = r.lon2;
  } else {
    txtFdAz->setText(ShownText(r.faz));
    txtEllpDistM->setText(ShownText(r.dist));
  }
  txtBkAz->setText(ShownText(r.baz));
}

void frmGeoInv::CmdSavePos_Click() {
  // A computed position is saved only while the boxes still give it.
  if (const std::string fault = GeoComputedPositionFault(CourseInput(), computedLat2_, computedLon2_);
      !fault.empty()) {
    MsgBox(fault, MsgButtons::Ok, MsgIcon::Exclamation, "Save Position");
    return;
  }
  const std::string fromText = BoxText(cboSSN->currentText());
  const std::string toText = BoxText(cboToSSN->currentText());
  // Written only over the mark this window read at that SSN: a number it
  // never read must still be free.
  const long toSsn = GeoSsnOf(toText);
  const MarkAsRead asRead =
      toRead_.ssn == toSsn && toSsn != 0 ? toRead_.asRead : FreeMarkAsRead(strDesFileName);
  const std::string error = SaveGeoPosition(
      strDesFileName, toText, GeoSavedDesignation(BoxText(txtToDesig->text()), pickedToTail_),
      BoxText(txtToLat->text()), BoxText(txtToLon->text()), asRead);
  if (error == kGeoSaveBadSsn) {
    MsgBox(error, MsgButtons::Ok, MsgIcon::Exclamation, "Save Position");
    return;
  }
  if (!error.empty()) {
    MsgBox("\r\n" + error, MsgButtons::Ok, MsgIcon::Critical, "");
    return;
  }
  // The mark as just saved is what a later save writes over.
  toRead_ = {};
  toShown_ = {};
  computedUnsaved_ = false;
  toTyped_ = false;  // what was typed for the To mark is stored now
  std::optional<DescRecord> saved;
  if (std::string why; ReadStoredMark(strDesFileName, static_cast<int>(toSsn), saved, why) && saved) {
    toRead_ = {toSsn, DesignationAsRead(strDesFileName, BlankNuls(saved->Designation.view()))};
    toShown_ = {toSsn, RecordAsRead(strDesFileName, *saved)};
  }
  if (loadSSNBox) loadSSNBox();
  cboSSN->setEditText(ShownText(FormatNumber(static_cast<double>(GeoSsnOf(fromText)), "0000")));
  cboToSSN->setEditText(ShownText(FormatNumber(static_cast<double>(GeoSsnOf(toText)), "0000")));
  MsgBox("Position saved to file!", MsgButtons::Ok, MsgIcon::None, "");
}

void frmGeoInv::ForgetComputed() {
  computedUnsaved_ = false;
  computedLat2_.clear();
  computedLon2_.clear();
}

void frmGeoInv::cmdPrint_Click() { PrintWindowWithDialog(*this); }
