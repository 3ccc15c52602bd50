/*
 * Shows the computer's clock and zone in one half and looks up the zone of a chosen place and date
 * in the other. Picking a country refills the states and picking a state refills the counties;
 * ShowZoneForSelection runs as soon as there is no further list to choose from, when a county is
 * picked or when the date changes. Load replays these same handlers on the stored texts, which is
 * why its order of steps matters. Exit stores the three place texts, and closing deletes the
 * window, so each new one starts again from the settings.
 */
#include "leveling/refraction/ui/frmTimeZoneInfo.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "leveling/refraction/timezones.h"
#include "leveling/refraction/zonelists.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "store/programwide.h"
#include "store/ui/fieldbinding.h"
#include "store/ui/placement.h"
#include "store/ui/combodrop.h"

namespace {

const char* const kSection = "frmTimeZoneInfo";

QLabel* NamedLabel(const char* name, const char* caption, QWidget* parent) {
  auto* l = new QLabel(QString::fromLatin1(caption), parent);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

std::string ComboText(const QComboBox* box) { return BoxText(box->currentText()); }

void SetComboText(QComboBox* box, const std::string& text) {
  box->setEditText(ShownText(text));
}

void FillCombo(QComboBox* box, const std::vector<std::string>& entries) {
  // Appends without clearing, so a caller that refills a list has to empty it first.
  for (const std::string& e : entries) box->addItem(ShownText(e));
}

// The computer's zone name in force at `when`: the daylight name in
// daylight time, else the standard one.
QString ZoneName(const QTimeZone& zone, const QDateTime& when) {
  // Three steps down: an invalid zone is "Unknown" at once, a zone without a long name shows its
  // abbreviation, and without that too it is "Unknown".
  if (!zone.isValid()) return QStringLiteral("Unknown");
  const auto type = zone.isDaylightTime(when) ? QTimeZone::DaylightTime : QTimeZone::StandardTime;
  QString name = zone.displayName(type, QTimeZone::LongName);
  if (name.isEmpty()) name = zone.abbreviation(when);
  return name.isEmpty() ? QStringLiteral("Unknown") : name;
}

}  // namespace

std::function<QDateTime()> frmTimeZoneInfo::now = [] { return QDateTime::currentDateTime(); };
std::function<QTimeZone()> frmTimeZoneInfo::systemZone = [] { return QTimeZone::systemTimeZone(); };

// Load needs the controls, so it follows BuildControls. The filter loop above it searches all
// levels of children and so also covers the line edits inside the editable combo boxes.
frmTimeZoneInfo::frmTimeZoneInfo(QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
  setObjectName("frmTimeZoneInfo");
  setWindowTitle("Time Zone Information");
  // Closing destroys the window. TimeZoneInfoForm relies on this to build a fresh one, and nothing
  // may count on the boxes after close().
  setAttribute(Qt::WA_DeleteOnClose);
  if (owner) setWindowIcon(owner->window()->windowIcon());
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPointSize(12);
  setFont(font);
  BuildControls();
  // Key preview: the window sees every key of its controls first.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  Load();
  // Load decides which place boxes are hidden, so the size is taken only after it.
  adjustSize();
  CentreOnScreen(this);
}

void frmTimeZoneInfo::BuildControls() {
  auto box = [this](const char* name, bool readOnly) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(readOnly);
    return e;
  };
  auto combo = [this](const char* name) {
    auto* c = new QComboBox(this);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    OldPlatformList(c);
    // Text typed and confirmed with Enter stays in the box but is not added to the list, which
    // holds only entries from the data files.
    c->setInsertPolicy(QComboBox::NoInsert);
    // Long country names do not widen the window.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(24);
    return c;
  };
  txtLocalTime = box("txtLocalTime", true);
  txtUTC = box("txtUTC", true);
  txtLocalTimeZone = box("txtLocalTimeZone", true);
  txtTZLtr = box("txtTZLtr", true);
  Cal1 = new QCalendarWidget(this);
  Cal1->setObjectName("Cal1");
  lblCountry = NamedLabel("lblCountry", "Country", this);
  cboCountry = combo("cboCountry");
  lblState = NamedLabel("lblState", "State", this);
  cboState = combo("cboState");
  lblCounty = NamedLabel("lblCounty", "County", this);
  cboCounty = combo("cboCounty");
  txtTzName = box("txtTzName", true);
  txttzletter = box("txttzletter", true);
  cmdExit = new QPushButton(QStringLiteral("E&xit"), this);
  cmdExit->setObjectName("cmdExit");
  cmdExit->setAutoDefault(false);
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  // In milliseconds; the seconds shown lag the real clock by about a quarter of a second at most.
  Timer1->setInterval(250);

  auto* clock = new QGridLayout;
  clock->addWidget(NamedLabel("Label4", "PC Time", this), 0, 0);
  clock->addWidget(txtLocalTime, 1, 0);
  clock->addWidget(NamedLabel("Label3", "UTC", this), 0, 1);
  clock->addWidget(txtUTC, 1, 1);
  clock->addWidget(NamedLabel("Label2", "PC Time Zone", this), 2, 0);
  clock->addWidget(txtLocalTimeZone, 3, 0);
  clock->addWidget(NamedLabel("Label1", "Time Zone Letter", this), 2, 1);
  clock->addWidget(txtTZLtr, 3, 1);
  auto* line = new QFrame(this);
  line->setObjectName("Line1");
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  auto* place = new QGridLayout;
  place->addWidget(lblCountry, 0, 0);
  place->addWidget(cboCountry, 1, 0);
  place->addWidget(lblState, 2, 0);
  place->addWidget(cboState, 3, 0);
  place->addWidget(lblCounty, 4, 0);
  place->addWidget(cboCounty, 5, 0);
  place->addWidget(NamedLabel("lblTZName", "Zone", this), 6, 0);
  place->addWidget(txtTzName, 7, 0);
  place->addWidget(NamedLabel("lblTZLetter", "Time Zone Letter", this), 8, 0);
  place->addWidget(txttzletter, 9, 0, Qt::AlignLeft);
  // The empty row below the last one takes up spare height, so the place boxes stay together at
  // the top beside the calendar.
  place->setRowStretch(10, 1);
  auto* calculator = new QHBoxLayout;
  calculator->addWidget(Cal1, 0, Qt::AlignTop);
  calculator->addLayout(place);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdExit);
  auto* main = new QVBoxLayout(this);
  main->addLayout(clock);
  main->addWidget(line);
  main->addLayout(calculator);
  main->addLayout(buttons);
  main->setSizeConstraint(QLayout::SetFixedSize);

  connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
  // activated fires only for a choice made by the user. The handlers can therefore rewrite the box
  // texts and refill the lists without calling each other again.
  connect(cboCountry, &QComboBox::activated, this, [this] { cboCountry_Click(); });
  connect(cboState, &QComboBox::activated, this, [this] { cboState_Click(); });
  connect(cboCounty, &QComboBox::activated, this, [this] { cboCounty_Click(); });
  // Unlike activated, this signal also fires when code changes the date; CurrentTime blocks it for
  // that reason.
  connect(Cal1, &QCalendarWidget::selectionChanged, this, [this] { ShowZoneForSelection(); });
  connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
}

// State and county are held in local variables because cboCountry_Click empties both boxes. The
// sequence is: fill the countries, run the country handler, put state and county back, then run
// the state handler, which needs both texts in place.
void frmTimeZoneInfo::Load() {
  const std::string storedCountry = GetSetting(strProgramTitle, kSection, "Country", "");
  SetComboText(cboCountry, storedCountry.empty() ? std::string("US") : storedCountry);
  const std::string state = GetSetting(strProgramTitle, kSection, "State", "");
  const std::string county = GetSetting(strProgramTitle, kSection, "County", "");
  SetComboText(cboState, state);
  SetComboText(cboCounty, county);
  if (cboState->currentText().isEmpty()) ShowStateBoxes(false);
  if (cboCounty->currentText().isEmpty()) ShowCountyBoxes(false);

  // The computer's zone, as at load.
  const QTimeZone zone = systemZone();
  const QDateTime at = now();
  const bool daylight = zone.isValid() && zone.isDaylightTime(at);
  txtLocalTimeZone->setText(ZoneName(zone, at));
  // Qt gives seconds east of Greenwich, while the bias counts minutes west. Five hours west is
  // -18000 seconds, so the bias is 300. The standard offset is used even in summer, because
  // ComputerZoneOffset takes off the daylight hour itself.
  const int biasMinutes = zone.isValid() ? -zone.standardTimeOffset(at) / 60 : 0;
  txtTZLtr->setText(QString::fromStdString(
      ZoneLetterOfOffset(ComputerZoneOffset(biasMinutes, daylight))));
  // Called once directly, so the clock boxes are not blank until the first tick.
  Timer1_Timer();
  Timer1->start();

  CurrentTime();
  std::vector<std::string> countries;
  // A failure is reported but does not stop the loading; a country can still be typed or come from
  // the settings.
  if (const std::string why = ReadSupportLines("Country.dat", countries); !why.empty())
    MsgBox("Country.dat file not found!\r\n" + why, MsgButtons::Ok, MsgIcon::None, "");
  FillCombo(cboCountry, CountryEntries(countries));

  // What was stored at the last Exit is shown again; the default country
  // only when none was stored.
  const std::string country = storedCountry.empty() ? strDefCountry : storedCountry;
  SetComboText(cboCountry, country);
  // Cuts the text to its code, lists the states and empties the state and county boxes, so the
  // stored texts can go back only after it.
  if (!country.empty()) cboCountry_Click();
  SetComboText(cboState, state);
  SetComboText(cboCounty, county);
  if (!cboCountry->currentText().isEmpty()) cboState_Click();
  // The county stored at the last Exit, shown again among the state's
  // counties, is the place as it was picked: its zone and letter show as
  // the pick showed them.
  if (!cboCounty->isHidden() && !cboCounty->currentText().isEmpty() &&
      cboCounty->findText(cboCounty->currentText(), Qt::MatchFixedString | Qt::MatchCaseSensitive) >= 0)
    ShowZoneForSelection();
}

void frmTimeZoneInfo::CurrentTime() {
  // Without the blocker the new date would start a zone lookup before Load has settled the place.
  const QSignalBlocker quiet(Cal1);
  // The date is taken in the computer's zone, not in that of the instant: 02:00 universal time on
  // 2 March is still 1 March five hours to the west.
  Cal1->setSelectedDate(now().toTimeZone(systemZone()).date());
}

void frmTimeZoneInfo::Timer1_Timer() {
  // One reading serves both boxes, so local and universal time always show the same second.
  const QDateTime at = now();
  txtLocalTime->setText(at.toTimeZone(systemZone()).time().toString(QStringLiteral("HH:mm:ss")));
  txtUTC->setText(at.toUTC().time().toString(QStringLiteral("HH:mm:ss")));
}

void frmTimeZoneInfo::ShowStateBoxes(bool visible) {
  lblState->setVisible(visible);
  cboState->setVisible(visible);
}

void frmTimeZoneInfo::ShowCountyBoxes(bool visible) {
  lblCounty->setVisible(visible);
  cboCounty->setVisible(visible);
}

bool frmTimeZoneInfo::ReadTimeZones(std::vector<std::string>& lines) {
  const std::string why = ReadSupportLines("Timezones.dat", lines);
  if (why.empty()) return true;
  MsgBox("Country.dat file not found!\r\n" + why, MsgButtons::Ok, MsgIcon::None, "");
  return false;
}

void frmTimeZoneInfo::cboCountry_Click() {
  // A list entry begins with the two-letter code and goes on with more text. Only the code stays
  // in the box, because ShowZoneForSelection passes the box text on and the lookup compares texts
  // exactly.
  const std::string code = ComboText(cboCountry).substr(0, 2);
  SetComboText(cboCountry, code);
  // Emptied before the file is read, so a failed read does not leave the states of the previous
  // country on offer.
  cboState->clear();
  cboCounty->clear();
  SetComboText(cboState, "");
  SetComboText(cboCounty, "");
  std::vector<std::string> lines;
  if (!ReadTimeZones(lines)) return;
  const CountryStates found = StatesOfCountry(lines, code);
  if (found.unidentified) txtTzName->setText(QStringLiteral("Unknown time zone"));
  // With states to choose from, the lookup waits for the next pick; without any, the country alone
  // decides the zone and it is looked up at once.
  if (!found.states.empty()) {
    ShowStateBoxes(true);
    ShowCountyBoxes(true);
    FillCombo(cboState, found.states);
    // Filling the list leaves its first entry in the box: the box stays empty.
    SetComboText(cboState, "");
  } else {
    ShowStateBoxes(false);
    ShowCountyBoxes(false);
    ShowZoneForSelection();
  }
}

void frmTimeZoneInfo::cboState_Click() {
  // Saved before the list is cleared, since clearing empties the box too. Load depends on this: it
  // sets the stored county first and expects it to survive this call.
  const QString county = cboCounty->currentText();
  cboCounty->clear();
  const std::string code = ComboText(cboState).substr(0, 2);
  SetComboText(cboState, code);
  std::vector<std::string> lines;
  if (!ReadTimeZones(lines)) return;
  const std::vector<std::string> counties = CountiesOfState(lines, code);
  if (!counties.empty()) {
    FillCombo(cboCounty, counties);
    // Also replaces the first county, which filling the list has put into the box.
    cboCounty->setEditText(county);
    ShowCountyBoxes(true);
  } else {
    // A state without counties is a complete place, so the county box is emptied before the lookup
    // reads it.
    SetComboText(cboCounty, "");
    ShowCountyBoxes(false);
    ShowZoneForSelection();
  }
}

void frmTimeZoneInfo::cboCounty_Click() { ShowZoneForSelection(); }

void frmTimeZoneInfo::ShowZoneForSelection() {
  const QDate d = Cal1->selectedDate();
  std::string zone1, zone2, message;
  int16_t daylight = 0;
  // The boxes must hold bare codes by now, as the country and state handlers leave them. The date
  // is passed as midnight, without a time of day.
  DetermineTimeZone(ComboText(cboCountry), ComboText(cboState), ComboText(cboCounty),
                    DateSerial(d.year(), d.month(), d.day()), zone1, zone2, daylight, message);
  // Any message wins: even when standard letters come with it, as for a region without a rule,
  // they are not shown and the earlier letter and name stay. A place missing from the file gives
  // no message, so its empty letter is shown.
  if (!message.empty()) {
    MsgBox(message + "\r\n", MsgButtons::Ok, MsgIcon::Critical, strProgramTitle);
    return;
  }
  txttzletter->setText(ShownText(zone1));
  txtTzName->setText(ShownText(ZoneLetterName(daylight, zone1)));
}

void frmTimeZoneInfo::cmdExit_Click() {
  // Load reads these same keys back. An empty country counts as none stored, and the default
  // country is used next time.
  SaveSetting(strProgramTitle, kSection, "Country", ComboText(cboCountry));
  SaveSetting(strProgramTitle, kSection, "State", ComboText(cboState));
  SaveSetting(strProgramTitle, kSection, "County", ComboText(cboCounty));
  SyncSettings(strProgramTitle);
  // Comes last because closing leads to the deletion of the window and its boxes.
  close();
}

bool frmTimeZoneInfo::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      // Closes directly and not through cmdExit_Click, so the stored place stays as it was.
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        close();
        return true;
      }
      // Built once and shared by all later key presses; being static, it needs no capture in the
      // lambda below.
      static const KeyRule letters =
          keyrules::Only([](int c) { return c == ' ' || keyrules::IsLetter(c); });
      const KeyRule counted = [this](int code) {
        const int r = letters(code);
        if (r == kKeyRefuse) ++refusedKeys;
        return r;
      };
      return FilterKeyPress(static_cast<QWidget*>(watched), event, {}, counted,
                            [this] { focusNextChild(); });
    }
    case QEvent::FocusIn:
      if (QWidget* box = BoxOf(watched); box == cboState || box == cboCounty) {
        QPalette pal = box->palette();
        pal.setColor(QPalette::Text, Qt::black);
        box->setPalette(pal);
        SelectAllLater(box);
      }
      // False lets the focus event go on to the control, which would otherwise not take notice of
      // having the focus.
      return false;
    default:
      return QWidget::eventFilter(watched, event);
  }
}

frmTimeZoneInfo* TimeZoneInfoForm(QWidget* owner) {
  // Turns null once a closed window has been deleted, so the next call builds a new one and Load
  // runs again. While a window exists it is returned and the owner passed is ignored.
  static QPointer<frmTimeZoneInfo> instance;
  if (!instance) instance = new frmTimeZoneInfo(owner);
  return instance;
}
