#include "projectforms/ui/frmPosition.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/cp1252.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/ui/frmDataSet.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/markheight.h"
#include "store/markposition.h"
#include "store/programwide.h"
#include "store/ui/placement.h"
#include "store/texthelpers.h"
#include "store/ui/keyflow.h"

static_assert(kPositionKeyRefuse == kKeyRefuse && kPositionKeyNext == kKeyNext,
              "the position filters answer in the shared typing-filter codes");

namespace {

QPointer<frmPosition> g_position;

// Twelve blanks after "Data", three after "Help".
const char* const kCaption = "Positional Data            F1 - Help   F3 - PCGP";

QLineEdit* MakeEdit(QWidget* parent, const char* name, int chars, const char* tip = nullptr) {
  return projectdata::MakeSizedEdit(parent, QString::fromLatin1(name), chars, tip);
}

QComboBox* MakeCombo(QWidget* parent, const QString& name, int chars, const char* tip = nullptr) {
  return projectdata::MakeSizedCombo(parent, name, chars, tip);
}

QLabel* Label(QWidget* parent, const char* text) {
  auto* l = new QLabel(QString::fromLatin1(text), parent);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

std::string Text(const QLineEdit* e) { return BoxText(e->text()); }
std::string Text(const QComboBox* c) { return BoxText(c->currentText()); }

// A row of label and box pairs in a grid, from column 0.
void AddRow(QGridLayout* grid, int row, std::initializer_list<std::pair<QLabel*, QWidget*>> cells) {
  int col = 0;
  for (const auto& [label, box] : cells) {
    if (label) grid->addWidget(label, row, col);
    grid->addWidget(box, row, col + 1, Qt::AlignLeft);
    col += 2;
  }
}

// The position boxes are bound through the mark's position value: a text
// box shows the stored text as every reader takes it (its degrees padded:
// an earlier build's "53000.12345" shows as "053000.12345"), a letter box
// its stored letter byte for byte, and each stores what it holds through
// the one writer (store/markposition.h); a text box left as it shows keeps
// the record's stored bytes (KeepOrSetPositionText).
FormBindings<DescRecord>::Getter PositionTextOf(AngleAxis axis) {
  return [axis](const DescRecord& r) { return PositionOf(r).of(axis).padded; };
}
FormBindings<DescRecord>::Setter PositionTextTo(AngleAxis axis) {
  return [axis](DescRecord& r, std::string_view text) { KeepOrSetPositionText(r, axis, text); };
}
FormBindings<DescRecord>::Getter PositionLetterOf(AngleAxis axis) {
  return [axis](const DescRecord& r) { return PositionOf(r).of(axis).letterField; };
}
FormBindings<DescRecord>::Setter PositionLetterTo(AngleAxis axis) {
  return [axis](DescRecord& r, std::string_view letter) { SetPositionLetter(r, axis, letter); };
}

}  // namespace

frmPosition* PositionForm(QWidget* owner) {
  if (!g_position) g_position = new frmPosition(owner);
  return g_position;
}

frmPosition::frmPosition(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmPosition"));
  setWindowTitle(QString::fromLatin1(kCaption));
  // Fixed border, a title but no control box.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                 Qt::WindowTitleHint);
  setModal(true);
  projectdata::SetFormLook(this, QColor(0xFF, 0xE0, 0xC0));
  if (parent) setWindowIcon(parent->window()->windowIcon());
  BuildControls();
  resize(TwipsToPixels(9570), TwipsToPixels(6960));
  setFixedSize(sizeHint().expandedTo(QSize(TwipsToPixels(9570), TwipsToPixels(6960))));
  Form_Load();
}

frmPosition::~frmPosition() { SavePlacement(); }

void frmPosition::BuildControls() {
  auto* horizontal = new QGroupBox(QStringLiteral("Horizontal Data"), this);
  txtLatitude = MakeEdit(horizontal, "txtLatitude", 13, "Req-Latitude of mark (DDMMSS.sssss)");
  txtHemi1 = MakeEdit(horizontal, "txtHemi1", 1, "Req-N-North Latitude, S-South Latitude");
  txtLongitude = MakeEdit(horizontal, "txtLongitude", 14, "Req-Longitude of mark (DDDMMSS.sssss)");
  txtHemi2 = MakeEdit(horizontal, "txtHemi2", 1, "Req-W-West Longitude, E-East Longitude");
  cboHSource = MakeCombo(horizontal, "cboHSource", 2, "Req");
  cboHDatum = MakeCombo(horizontal, "cboHDatum", 3, "Req");
  txtHEpoch = MakeEdit(horizontal, "txtHEpoch", 9, "YYYY.yyyy");
  txtHAdjDt = MakeEdit(horizontal, "txtHAdjDt", 8, "Date of adjustment if applicable (YYYYMMDD)");
  cboHOrder = MakeCombo(horizontal, "cboHOrder", 2, "Req");
  cboHClass = MakeCombo(horizontal, "cboHClass", 2);
  cboHTech = MakeCombo(horizontal, "cboHTech", 2, "Req");
  {
    auto* g = new QGridLayout(horizontal);
    auto* lat = new QHBoxLayout;
    lat->addWidget(txtLatitude);
    lat->addWidget(txtHemi1);
    auto* lon = new QHBoxLayout;
    lon->addWidget(txtLongitude);
    lon->addWidget(txtHemi2);
    g->addWidget(Label(horizontal, "Lat:"), 0, 0);
    g->addLayout(lat, 0, 1, Qt::AlignLeft);
    g->addWidget(Label(horizontal, "Lon:"), 0, 2);
    g->addLayout(lon, 0, 3, Qt::AlignLeft);
    g->addWidget(Label(horizontal, "Source:"), 0, 4);
    g->addWidget(cboHSource, 0, 5, Qt::AlignLeft);
    AddRow(g, 1, {{Label(horizontal, "Datum:"), cboHDatum},
                  {Label(horizontal, "Epoch:"), txtHEpoch},
                  {Label(horizontal, "Adj Dt:"), txtHAdjDt}});
    AddRow(g, 2, {{Label(horizontal, "Order:"), cboHOrder},
                  {Label(horizontal, "Class:"), cboHClass},
                  {Label(horizontal, "Technique:"), cboHTech}});
  }

  auto* ortho = new QGroupBox(QStringLiteral("Orthometric Height Data"), this);
  txtOrthoHt = MakeEdit(ortho, "txtOrthoHt", 10, "Orthometric elevation of mark (meters)");
  cboVSource = MakeCombo(ortho, "cboVSource", 2);
  cboVDatum = MakeCombo(ortho, "cboVDatum", 3);
  txtVEpoch = MakeEdit(ortho, "txtVEpoch", 4, "Year");
  txtVAdjDt = MakeEdit(ortho, "txtVAdjDt", 8, "Date of adjustment (YYYYMMDD)");
  cboVOrder = MakeCombo(ortho, "cboVOrder", 2);
  cboVClass = MakeCombo(ortho, "cboVClass", 2);
  cboVTech = MakeCombo(ortho, "cboVTech", 2);
  {
    auto* g = new QGridLayout(ortho);
    AddRow(g, 0, {{Label(ortho, "Height (M):"), txtOrthoHt},
                  {Label(ortho, "Source:"), cboVSource},
                  {Label(ortho, "Datum:"), cboVDatum},
                  {Label(ortho, "Epoch:"), txtVEpoch}});
    AddRow(g, 1, {{Label(ortho, "Adj Date:"), txtVAdjDt},
                  {Label(ortho, "Order:"), cboVOrder},
                  {Label(ortho, "Class:"), cboVClass},
                  {Label(ortho, "Technique:"), cboVTech}});
  }

  auto* ellip = new QGroupBox(QStringLiteral("Ellipsoid Height Data"), this);
  txtEHt = MakeEdit(ellip, "txtEHt", 10, "Ellipsoidal Height of mark (meters)");
  cboESource = MakeCombo(ellip, "cboESource", 2);
  cboEDatum = MakeCombo(ellip, "cboEDatum", 3);
  txtEEpoch = MakeEdit(ellip, "txtEEpoch", 4, "Year");
  txtEAdjDt = MakeEdit(ellip, "txtEAdjDt", 8, "Date of adjustment (YYYYMMDD)");
  cboEOrder = MakeCombo(ellip, "cboEOrder", 2);
  cboEClass = MakeCombo(ellip, "cboEClass", 2);
  cboETech = MakeCombo(ellip, "cboETech", 2);
  {
    auto* g = new QGridLayout(ellip);
    AddRow(g, 0, {{Label(ellip, "Height (M):"), txtEHt},
                  {Label(ellip, "Source:"), cboESource},
                  {Label(ellip, "Datum:"), cboEDatum},
                  {Label(ellip, "Epoch:"), txtEEpoch}});
    AddRow(g, 1, {{Label(ellip, "Adj Date:"), txtEAdjDt},
                  {Label(ellip, "Order:"), cboEOrder},
                  {Label(ellip, "Class:"), cboEClass},
                  {Label(ellip, "Technique:"), cboETech}});
  }

  auto* geoid = new QGroupBox(QStringLiteral("Geoid Height Data"), this);
  txtGeoidHt = MakeEdit(geoid, "txtGeoidHt", 10, "Geoid Height (meters)");
  cboGeoidSource = MakeCombo(geoid, "cboGeoidSource", 2);
  cboGeoidModel = MakeCombo(geoid, "cboGeoidModel", 4);
  {
    auto* g = new QGridLayout(geoid);
    AddRow(g, 0, {{Label(geoid, "Height (M):"), txtGeoidHt},
                  {Label(geoid, "Source:"), cboGeoidSource},
                  {Label(geoid, "Model:"), cboGeoidModel}});
  }

  auto* legacy = new QGroupBox(QStringLiteral("Legacy"), this);
  cboTransCode = MakeCombo(legacy, "cboTransCode", 2);
  cboTransCode->setEditText(QStringLiteral("C"));
  txtPack = MakeEdit(legacy, "txtPack", 4);
  txtPack->setText(QStringLiteral("0000"));
  {
    auto* g = new QGridLayout(legacy);
    AddRow(g, 0, {{Label(legacy, "Trans Code:"), cboTransCode}, {Label(legacy, "Pack Time:"), txtPack}});
  }

  auto* zones = new QGroupBox(QStringLiteral("SPCS Zones"), this);
  {
    auto* row = new QHBoxLayout(zones);
    for (int i = 0; i < 5; ++i) {
      cboZone[i] = MakeCombo(zones, QStringLiteral("cboZone(%1)").arg(i + 1), 5);
      row->addWidget(cboZone[i]);
    }
    row->addStretch();
  }

  cmdClear = new QPushButton(QStringLiteral("Clear All"), this);
  cmdClear->setObjectName(QStringLiteral("cmdClear"));
  cmdClose = new QPushButton(QStringLiteral("&Close"), this);
  cmdClose->setObjectName(QStringLiteral("cmdClose"));
  // Enter moves between boxes; it presses only the button it is on.
  for (QPushButton* b : {cmdClear, cmdClose}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  connect(cmdClear, &QPushButton::clicked, this, [this] { Clearform(); });
  connect(cmdClose, &QPushButton::clicked, this, [this] { cmdclose_Click(); });

  auto* main = new QVBoxLayout(this);
  main->addWidget(horizontal);
  main->addWidget(ortho);
  main->addWidget(ellip);
  auto* geoidRow = new QHBoxLayout;
  geoidRow->addWidget(geoid, 1);
  geoidRow->addWidget(legacy);
  main->addLayout(geoidRow);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(zones, 1);
  auto* buttons = new QVBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdClear);
  buttons->addWidget(cmdClose);
  bottom->addLayout(buttons);
  main->addLayout(bottom);

  BindBoxes();
  bindings_.WatchBoxes(this);
  boxEvents_.formKey = [this](QKeyEvent* ke) { return HandleFormKey(ke); };
  boxEvents_.next = [this] { focusNextChild(); };
  // Enter moves on from the boxes without a typing rule too.
  EnterMovesOn(this);
  boxEvents_.gotFocus = [this](QWidget* box) { GotFocus(box); };
  boxEvents_.lostFocus = [this](QWidget* box) { LostFocus(box); };
  for (QComboBox* c : findChildren<QComboBox*>())
    connect(c, &QComboBox::activated, this, [this, c] { ItemPicked(c); });
  // Codes the user types or picks stand for the longitude shown as they are set.
  for (QComboBox* c : {cboHSource, cboHOrder, cboHTech})
    connect(c->lineEdit(), &QLineEdit::textEdited, this, [this] { NoteCodesSet(); });
}

void frmPosition::BindBoxes() {
  // Shown trimmed, NULs as blanks; the zones keep their five characters.
  const auto opts = [](const QWidget* box, int width = 0, bool trimmed = true) {
    BoxOptions o;
    o.width = width;
    o.nulsAsBlanks = true;
    o.trimmed = trimmed;
    const std::string name = RuleName(box).toStdString();
    if (PositionKeyTakesLeadingMinus(name)) {
      // Where a minus may go depends on the text around the caret.
      const auto* edit = qobject_cast<const QLineEdit*>(box);
      o.keys = [name, edit](int code) {
        if (!edit) return FilterPositionKey(name, code);
        const QString text = edit->text();
        const int from = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        const int to = edit->hasSelectedText() ? from + static_cast<int>(edit->selectedText().size()) : from;
        return FilterPositionKey(name, code, ToCp1252(text.left(from)), ToCp1252(text.mid(to)));
      };
    } else if (HasPositionKeyFilter(name)) {
      o.keys = [name](int code) { return FilterPositionKey(name, code); };
    }
    return o;
  };
  // The latitude and longitude boxes also take a northing and easting with
  // thousands commas for F3, so they are wider than their fields.
  constexpr int kPlaneTextWidth = 16;
  bindings_
      .Bind(txtLatitude, PositionTextOf(AngleAxis::Latitude), PositionTextTo(AngleAxis::Latitude),
            opts(txtLatitude, kPlaneTextWidth))
      .Bind(txtHemi1, PositionLetterOf(AngleAxis::Latitude), PositionLetterTo(AngleAxis::Latitude), opts(txtHemi1, 1))
      .Bind(txtLongitude, PositionTextOf(AngleAxis::Longitude), PositionTextTo(AngleAxis::Longitude),
            opts(txtLongitude, kPlaneTextWidth))
      .Bind(txtHemi2, PositionLetterOf(AngleAxis::Longitude), PositionLetterTo(AngleAxis::Longitude),
            opts(txtHemi2, 1))
      .Bind(cboHSource, &DescRecord::HSource, opts(cboHSource))
      .Bind(cboHDatum, &DescRecord::HDatum, opts(cboHDatum))
      .Bind(txtHEpoch, &DescRecord::HEpoch, opts(txtHEpoch))
      .Bind(txtHAdjDt, &DescRecord::HAdjDate, opts(txtHAdjDt))
      .Bind(cboHOrder, &DescRecord::HOrder, opts(cboHOrder))
      .Bind(cboHClass, &DescRecord::HClass, opts(cboHClass))
      .Bind(cboHTech, &DescRecord::HTech, opts(cboHTech))
      // The box is in metres: a height stored in feet is shown converted,
      // and one typed is stored as metres (HeightFromMetresBox).
      .Bind(txtOrthoHt, HeightShownInMetres, HeightFromMetresBox, opts(txtOrthoHt, 10))
      .Bind(cboVSource, &DescRecord::VSource, opts(cboVSource))
      .Bind(cboVDatum, &DescRecord::VDatum, opts(cboVDatum))
      .Bind(txtVEpoch, &DescRecord::VEpoch, opts(txtVEpoch))
      .Bind(txtVAdjDt, &DescRecord::VAdjDate, opts(txtVAdjDt))
      .Bind(cboVOrder, &DescRecord::VOrder, opts(cboVOrder))
      .Bind(cboVClass, &DescRecord::VClass, opts(cboVClass))
      .Bind(cboVTech, &DescRecord::VTech, opts(cboVTech))
      // A stored field that is no height (a lone "." an earlier B-file
      // import left) shows blank, and left so it stays as stored.
      .Bind(
          txtEHt, [](const DescRecord& r) { return HeightFieldShown(r.EllipHeight.view()); },
          [](DescRecord& r, std::string_view t) {
            if (!HeightBoxAsShown(r.EllipHeight.view(), t)) r.EllipHeight.assign(t);
          },
          opts(txtEHt, 10))
      .Bind(cboESource, &DescRecord::ESource, opts(cboESource))
      .Bind(cboEDatum, &DescRecord::EDatum, opts(cboEDatum))
      .Bind(txtEEpoch, &DescRecord::EEpoch, opts(txtEEpoch))
      .Bind(txtEAdjDt, &DescRecord::EAdjDate, opts(txtEAdjDt))
      .Bind(cboEOrder, &DescRecord::EOrder, opts(cboEOrder))
      .Bind(cboEClass, &DescRecord::EClass, opts(cboEClass))
      .Bind(cboETech, &DescRecord::ETech, opts(cboETech))
      .Bind(
          txtGeoidHt, [](const DescRecord& r) { return HeightFieldShown(r.GeoidHeight.view()); },
          [](DescRecord& r, std::string_view t) {
            if (!HeightBoxAsShown(r.GeoidHeight.view(), t)) r.GeoidHeight.assign(t);
          },
          opts(txtGeoidHt, 10))
      .Bind(cboGeoidSource, &DescRecord::GeoidSource, opts(cboGeoidSource))
      .Bind(cboGeoidModel, &DescRecord::GeoidModel, opts(cboGeoidModel))
      .Bind(cboZone[0], &DescRecord::SPCZone1, opts(cboZone[0], 0, false))
      .Bind(cboZone[1], &DescRecord::SPCZone2, opts(cboZone[1], 0, false))
      .Bind(cboZone[2], &DescRecord::SPCZone3, opts(cboZone[2], 0, false))
      .Bind(cboZone[3], &DescRecord::SPCZone4, opts(cboZone[3], 0, false))
      .Bind(cboZone[4], &DescRecord::SPCZone5, opts(cboZone[4], 0, false))
      .Bind(cboTransCode, &DescRecord::TransCode, opts(cboTransCode))
      .Bind(txtPack, &DescRecord::PackTime, opts(txtPack));
}

void frmPosition::LoadBoxes(const DescRecord& rec) {
  bindings_.Load(rec);
  windowDefaults_.clear();
  // A stored mark's blank letter is shown as the side it reads as (N, W):
  // never another side, and no change when nobody touches it.
  if (txtHemi1->text().isEmpty()) txtHemi1->setText(FromCp1252(WrittenLetter("", AngleAxis::Latitude)));
  if (txtHemi2->text().isEmpty()) txtHemi2->setText(FromCp1252(WrittenLetter("", AngleAxis::Longitude)));
  NoteCodesSet();  // the mark's codes go with its longitude
  NoteCheckedBoxesAsLoaded();
}

void frmPosition::LoadLookedUpBoxes(const DescRecord& rec) {
  const std::map<const QWidget*, std::string> before = asLoaded_;
  LoadBoxes(rec);
  for (QWidget* box : CheckedBoxes()) {
    const auto was = before.find(box);
    if (was == before.end() || was->second != asLoaded_[box]) asLoaded_.erase(box);
  }
}

QList<QWidget*> frmPosition::CheckedBoxes() const {
  return {txtLatitude, txtHemi1, txtLongitude, txtHemi2, cboHDatum, cboHOrder, cboHSource,
          txtHAdjDt, txtVAdjDt, txtEAdjDt};
}

void frmPosition::NoteAsLoaded(QWidget* box) {
  asLoaded_[box] = TrimBlanks(BoxText(BoxString(box)));
}

void frmPosition::NoteCheckedBoxesAsLoaded() {
  for (QWidget* box : CheckedBoxes()) NoteAsLoaded(box);
}

bool frmPosition::Untouched(const QWidget* box) const {
  const auto at = asLoaded_.find(box);
  return at != asLoaded_.end() && at->second == TrimBlanks(BoxText(BoxString(box)));
}

void frmPosition::NoteCodesSet() { codesLongitude_ = PadLongitudeText(Text(txtLongitude)); }

void frmPosition::ReadBoxes(DescRecord& rec) const { bindings_.Read(rec); }

void frmPosition::Form_Load() {
  // The saved place when there is one, else centred on the screen.
  RestorePlacement(this, {strProgramTitle, "frmPosition", false, 0, 0,
                          WindowPlacement::FirstPlace::CentreOnScreen});
  txtHemi1->setText(FromCp1252(strDefHemi1));
  txtHemi2->setText(FromCp1252(strDefHemi2));

  const struct {
    QComboBox* box;
    int pixels;
  } dropWidths[] = {
      {cboEClass, 50},  {cboEDatum, 300}, {cboEOrder, 50},       {cboESource, 300},
      {cboETech, 300},  {cboGeoidSource, 320}, {cboHDatum, 300}, {cboHOrder, 350},
      {cboHClass, 150}, {cboHSource, 300}, {cboHTech, 350},      {cboVClass, 150},
      {cboVDatum, 350}, {cboVOrder, 200}, {cboVSource, 500},     {cboVTech, 400},
  };
  for (const auto& d : dropWidths) d.box->view()->setMinimumWidth(d.pixels);

  std::string errorText;
  for (const PositionCodeList& list : LoadPositionCodeLists(errorText)) {
    QList<QComboBox*> boxes;
    if (list.combo == "cboZone")
      boxes = {cboZone.begin(), cboZone.end()};
    else if (auto* c = findChild<QComboBox*>(QString::fromStdString(list.combo)))
      boxes = {c};
    for (QComboBox* c : boxes) {
      const QString text = list.text.empty() ? c->currentText() : FromCp1252(list.text);
      c->clear();
      for (const std::string& item : list.items) c->addItem(FromCp1252(item));
      c->setCurrentIndex(-1);
      c->setEditText(text);
    }
  }
  if (!errorText.empty())
    MsgBox("Some position code lists could not be read:\r\n" + errorText, MsgButtons::Ok,
           MsgIcon::Critical, strProgramTitle);
}

void frmPosition::SavePlacement() { ::SavePlacement(this, {strProgramTitle, "frmPosition"}); }

// --- Public actions ----------------------------------------------------------

void frmPosition::Clearform() {
  bindings_.Clear();
  codesLongitude_.reset();
  windowDefaults_.clear();
  NoteCheckedBoxesAsLoaded();
}

void frmPosition::ClearHorizontal() {
  for (QWidget* box : std::initializer_list<QWidget*>{
           txtLatitude, txtHemi1, txtLongitude, txtHemi2, cboHSource, cboHDatum, txtHEpoch,
           txtHAdjDt, cboHOrder, cboHClass, cboHTech})
    ClearBox(box);
  codesLongitude_.reset();
  windowDefaults_.clear();
  NoteCheckedBoxesAsLoaded();
}

void frmPosition::cmdclose_Click() {
  PositionCheckBoxes b;
  b.latitude = Text(txtLatitude);
  b.latHemi = Text(txtHemi1);
  b.longitude = Text(txtLongitude);
  b.lonHemi = Text(txtHemi2);
  b.hDatum = Text(cboHDatum);
  b.hOrder = Text(cboHOrder);
  b.hSource = Text(cboHSource);
  b.hAdjDate = Text(txtHAdjDt);
  b.vAdjDate = Text(txtVAdjDt);
  b.eAdjDate = Text(txtEAdjDt);
  // The check writes the parts that pass into the working record, but for
  // a position named as stored (below), which stays as the record has it.
  DescRecord checked = CurDesc;
  const std::string msg = CheckPosition(b, checked);
  if (msg == kPositionCanceled) {
    CurDesc = checked;
    // No position: only the horizontal boxes are emptied, so a height kept
    // for a mark without a position survives the next save; and only when
    // the user changed a box the check reads: a mark stored without one,
    // left as it stands, keeps the rest of its horizontal data.
    const QList<QWidget*> checkedBoxes = CheckedBoxes();
    if (!std::all_of(checkedBoxes.begin(), checkedBoxes.end(),
                     [this](const QWidget* box) { return Untouched(box); })) {
      ClearHorizontal();
    } else {
      // What the window's leave rules filled in stays the window's: the
      // boxes go back to the mark's blanks.
      for (QWidget* box : windowDefaults_) {
        ClearBox(box);
        NoteAsLoaded(box);
      }
      windowDefaults_.clear();
    }
    Tag = QStringLiteral("Okay");
    hide();
    return;
  }
  const QList<QWidget*> checkedBoxes = CheckedBoxes();
  const bool allAsStored = std::all_of(checkedBoxes.begin(), checkedBoxes.end(),
                                       [this](const QWidget* box) { return Untouched(box); });
  if (!msg.empty() && allAsStored) {
    // The problems are the stored mark's own (a position in another form,
    // say): the user is told, and the boxes keep the record's texts as they
    // stand. Refusing would keep the user in a window where they changed
    // nothing; mending would write what they never typed.
    MsgBox(msg, MsgButtons::Ok, MsgIcon::None, std::string(kCheckPositionTitle));
    Tag = QStringLiteral("Okay");
    hide();
    return;
  }
  CurDesc = checked;
  txtLatitude->setText(FromCp1252(b.latitude));
  txtLongitude->setText(FromCp1252(b.longitude));
  if (!msg.empty()) {
    MsgBox(msg, MsgButtons::Ok, MsgIcon::None, std::string(kCheckPositionTitle));
    return;
  }

  const auto fail = [](const LookupFailure& f) {
    std::string title = "Error ";
    title += std::to_string(f.number);
    MsgBox(std::string(kQuadLookupFailure) + "\r\n" + f.description, MsgButtons::Ok,
           MsgIcon::Critical, title);
  };
  // An east longitude typed is turned into its west equivalent; a stored
  // one nobody touched stays as the mark holds it.
  if (Text(txtHemi2) == "E" && !(Untouched(txtLongitude) && Untouched(txtHemi2))) {
    std::string error;
    const std::string west = EastToWestLongitude(Text(txtLongitude), error);
    if (!error.empty()) return fail({5, error});
    txtLongitude->setText(FromCp1252(west));
    txtHemi2->setText(QStringLiteral("W"));
  }
  if (quadBox_ && TrimBlanks(quadBox_->QuadText()).empty()) {
    std::string quad;
    const LookupFailure f = LookUpQuadName(Text(txtLatitude), Text(txtHemi1), Text(txtLongitude),
                                             Text(txtHemi2), quad);
    if (f.number != 0) return fail(f);
    if (!quad.empty()) quadBox_->SetQuadText(quad);
  }
  Tag = QStringLiteral("Okay");
  hide();
}

void frmPosition::ConvertPlaneCoordinates() {
  const PlaneConversion r =
      ::ConvertPlaneCoordinates(Text(cboZone[0]), Text(txtLatitude), Text(txtLongitude));
  if (!r.message.empty())
    MsgBox(r.message, MsgButtons::Ok, MsgIcon::None,
           r.captionTitle ? std::string(kCaption) : strProgramTitle);
  if (!r.changed) return;
  txtLatitude->setText(FromCp1252(r.latitude));
  txtLongitude->setText(FromCp1252(r.longitude));
}

// --- Leaving boxes and picking items --------------------------------------------

// A latitude or longitude the user typed is padded and, when it is no
// angle, refused with the message (the text stays). One left as it was is
// padded only into an angle: a stored text of another form (a misplaced
// point, decimal degrees, beyond 90 degrees) is kept as the record holds
// it, and the close check names it once.
void frmPosition::txtLatitude_LostFocus() {
  const bool typed = BoxLeftChanged(txtLatitude);
  const std::string text = PadLatitudeText(Text(txtLatitude));
  const bool valid = IsValidDMS(text, 90);
  if (!typed && !valid) return;
  const bool wasAsLoaded = Untouched(txtLatitude);
  txtLatitude->setText(FromCp1252(text));
  if (!typed && wasAsLoaded) NoteAsLoaded(txtLatitude);
  if (!valid) MsgBox("Invalid Latitude!", MsgButtons::Ok, MsgIcon::None, strProgramTitle);
}

void frmPosition::txtLongitude_LostFocus() {
  const bool typed = BoxLeftChanged(txtLongitude);
  const std::string text = PadLongitudeText(Text(txtLongitude));
  const bool valid = IsValidDMS(text, 360);
  if (!typed && !valid) return;
  const bool wasAsLoaded = Untouched(txtLongitude) && Untouched(cboHDatum);
  txtLongitude->setText(FromCp1252(text));
  if (!valid) {
    MsgBox("Invalid Longitude!", MsgButtons::Ok, MsgIcon::None, strProgramTitle);
    return;
  }
  // The codes follow the longitude's decimals whenever the longitude is not
  // the one they stand for (typed, converted by F3, put in by a look-up):
  // codes loaded with the mark, or typed or picked for the longitude shown,
  // stay as long as that longitude does.
  if (codesLongitude_ != text) {
    const DerivedPositionCodes codes = CodesForLongitudeDecimals(LongitudeDecimals(text));
    cboHSource->setEditText(FromCp1252(codes.source));
    if (!codes.order.empty()) cboHOrder->setEditText(FromCp1252(codes.order));
    if (!codes.technique.empty()) cboHTech->setEditText(FromCp1252(codes.technique));
    codesLongitude_ = text;
  }
  const bool datumBlank = TrimBlanks(Text(cboHDatum)).empty();
  if (datumBlank) cboHDatum->setEditText(FromCp1252(strDefHDatum));
  // What the leave settled of a stored position is the window's own, no
  // change of the user's; a default it put into the mark's blank datum is
  // taken back if Close finds no position.
  if (!typed && wasAsLoaded) {
    NoteAsLoaded(txtLongitude);
    NoteAsLoaded(cboHDatum);
    if (datumBlank && !windowDefaults_.contains(cboHDatum)) windowDefaults_ << cboHDatum;
  }
}

void frmPosition::txtOrthoHt_LostFocus() {
  if (!TrimBlanks(Text(txtOrthoHt)).empty() && TrimBlanks(Text(cboVDatum)).empty())
    cboVDatum->setEditText(FromCp1252(strDefVDatum));
}

QString frmPosition::RuleName(const QWidget* box) {
  const QString name = box->objectName();
  return name.startsWith(QStringLiteral("cboZone(")) ? QStringLiteral("cboZone") : name;
}

void frmPosition::ItemPicked(QComboBox* box) {
  const std::string name = RuleName(box).toStdString();
  box->setEditText(FromCp1252(CutToCode(name, Text(box), false)));
  if (box == cboHSource || box == cboHOrder || box == cboHTech) NoteCodesSet();
  if (box == cboGeoidModel) projectdata::SelectAllLater(box);
}

void frmPosition::GotFocus(QWidget* box) {
  if (SelectsTextOnFocus(RuleName(box).toStdString())) projectdata::SelectAllLater(box);
}

void frmPosition::LostFocus(QWidget* box) {
  if (box == txtLatitude) return txtLatitude_LostFocus();
  if (box == txtLongitude) return txtLongitude_LostFocus();
  if (box == txtOrthoHt) return txtOrthoHt_LostFocus();
  if (auto* c = qobject_cast<QComboBox*>(box))
    c->setEditText(FromCp1252(CutToCode(RuleName(c).toStdString(), Text(c), true)));
}

// --- Keys ----------------------------------------------------------------------

bool frmPosition::HandleFormKey(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    cmdclose_Click();
    return true;
  }
  if (event->key() == Qt::Key_F3) {
    ConvertPlaneCoordinates();
    return true;
  }
  return false;
}

void frmPosition::keyPressEvent(QKeyEvent* event) {
  if (!HandleFormKey(event)) QDialog::keyPressEvent(event);
}

void frmPosition::reject() { cmdclose_Click(); }

void frmPosition::closeEvent(QCloseEvent* event) {
  // The form has no close box: a close is the program's way out unloading
  // it (hidden, as it is between marks), and an unloaded form keeps its
  // place. It is never deleted before the program ends.
  QDialog::closeEvent(event);
  if (event->isAccepted()) SavePlacement();
}

bool frmPosition::eventFilter(QObject* watched, QEvent* event) {
  return bindings_.Route(watched, event, boxEvents_) || QDialog::eventFilter(watched, event);
}
