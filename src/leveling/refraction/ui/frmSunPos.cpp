/*
 * Takes a date, a local time and a place typed as text, has the sun and moon positions worked out,
 * and shows them. The constructor builds the controls, fills the place boxes from the settings and
 * the date and time from the clock, and then hooks the key filter. Compute copies the boxes into
 * one input record; only a result without a message reaches the labels and the settings. The
 * window is hidden and not destroyed, so its boxes carry over to the next showing.
 */
#include "leveling/refraction/ui/frmSunPos.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "leveling/refraction/sunmoon.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "store/programwide.h"
#include "store/ui/fieldbinding.h"
#include "store/ui/placement.h"

namespace {

const char* const kSection = "frmSunPos";

// The boxes kept in the settings: key, default.
struct StoredBox {
  // A pointer to member, so that one table serves both the loading in the constructor and the
  // saving after Compute, and a key cannot differ between the two.
  QLineEdit* frmSunPos::*box;
  const char* key;
  const char* fallback;
};
// The date and time are left out on purpose: they come from the clock when the window loads. A box
// added here is loaded and saved without further code.
constexpr StoredBox kStoredBoxes[] = {{&frmSunPos::txtGMTOffset, "GMTOffset", "5"},
                                      {&frmSunPos::txtLat, "Latitude", "38-00-00"},
                                      {&frmSunPos::txtLon, "Longitude", "76-00-00"},
                                      {&frmSunPos::txtElev, "Elev", "15"}};

QLabel* NamedLabel(const char* name, const QString& caption, QWidget* parent) {
  auto* l = new QLabel(caption, parent);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

// What the window lets through: digits, blank, "-", ".", ":" and Backspace;
// Enter moves on.
int SunPosKey(int code) {
  // Carriage return is not a character for the box; kKeyNext makes the filter run the callback
  // that moves the focus.
  if (code == 13) return kKeyNext;
  // Only single characters are judged, not their order, so a text such as "38--00" can be typed
  // and reaches Compute as it stands.
  if (code == 8 || code == ' ' || code == '-' || code == '.' || code == ':' ||
      (code >= '0' && code <= '9'))
    return code;
  return kKeyRefuse;
}

}  // namespace

// Called afresh at each use and shared by all instances, so a replacement set before the window is
// made also governs the time it first shows.
std::function<QDateTime()> frmSunPos::now = [] { return QDateTime::currentDateTime(); };

// The order matters: the control pointers have no value until BuildControls has run, and the event
// filter reaches only the children that exist when it is installed. The window flags leave a title
// bar without a close button, so Cancel and Esc are the ways out that the window offers.
frmSunPos::frmSunPos(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("frmSunPos");
  setWindowTitle("Compute Position of the Sun and Moon");
  if (owner) setWindowIcon(owner->window()->windowIcon());
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xC0));
  setPalette(pal);
  // Set before BuildControls because the children inherit it and the result labels measure their
  // minimum width with it.
  QFont font(QStringLiteral("Courier New"));
  font.setPointSizeF(14.25);
  font.setBold(true);
  setFont(font);
  BuildControls();

  for (const StoredBox& s : kStoredBoxes)
    (this->*s.box)->setText(
        QString::fromStdString(GetSetting(strProgramTitle, kSection, s.key, s.fallback)));
  CurrentTime();
  // Key preview: the window sees every key of its controls first.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  // Sized first, so that the window has its final size when it is centred.
  adjustSize();
  CentreOnScreen(this);
}

void frmSunPos::BuildControls() {
  Cal1 = new QCalendarWidget(this);
  Cal1->setObjectName("Cal1");
  auto box = [this](const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    return e;
  };
  txtTime = box("txtTime");
  txtGMTOffset = box("txtGMTOffset");
  txtLat = box("txtLat");
  txtLon = box("txtLon");
  txtElev = box("txtElev");
  auto button = [this](const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromLatin1(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
  };
  cmdNow = button("cmdNow", "Now");
  cmdOkay = button("cmdOkay", "Compute");
  cmdCancel = button("cmdCancel", "&Cancel");
  auto result = [this](const char* name) {
    QLabel* l = NamedLabel(name, QString(), this);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for the widest result is kept from the start; the window follows its layout's size and
    // would otherwise grow when the first results arrive.
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("-000-00-00 ")));
    return l;
  };
  lblSunAz = result("lblSunAz");
  lblSunAlt = result("lblSunAlt");
  lblMoonAz = result("lblMoonAz");
  lblMoonAlt = result("lblMoonAlt");

  auto* inputs = new QGridLayout;
  const std::pair<const char*, const char*> captions[] = {
      {"lbltimeofobs", "Enter Local Time (HH:MM:00):"},
      {"lblTimeOffset", "GMT - Local (Hours):"},
      {"Label1", "Enter Latitude (DD-MM-SS):"},
      {"Label2", "Enter Longitude (DDD-MM-SS):"},
      {"Label3", "Enter Elevation (Meters):"}};
  // Runs parallel to captions: entry i of both shares row i, so 2 pairs the latitude caption with
  // txtLat. A new row needs an entry in both arrays and a higher loop limit.
  QLineEdit* const boxes[] = {txtTime, txtGMTOffset, txtLat, txtLon, txtElev};
  for (int i = 0; i < 5; ++i) {
    inputs->addWidget(NamedLabel(captions[i].first, QString::fromLatin1(captions[i].second), this),
                      i, 0);
    inputs->addWidget(boxes[i], i, 1);
  }
  auto* results = new QGridLayout;
  results->addWidget(NamedLabel("lblBody", "Body", this), 0, 0);
  results->addWidget(NamedLabel("lblAzimuth", "Azimuth", this), 0, 1, Qt::AlignRight);
  results->addWidget(NamedLabel("lblAltitude", "Altitude", this), 0, 2, Qt::AlignRight);
  results->addWidget(NamedLabel("lblSun", "Sun", this), 1, 0);
  results->addWidget(lblSunAz, 1, 1);
  results->addWidget(lblSunAlt, 1, 2);
  results->addWidget(NamedLabel("lblMoon", "Moon", this), 2, 0);
  results->addWidget(lblMoonAz, 2, 1);
  results->addWidget(lblMoonAlt, 2, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdNow);
  buttons->addWidget(cmdOkay);
  buttons->addWidget(cmdCancel);

  auto* main = new QVBoxLayout(this);
  main->addWidget(NamedLabel("lblSelDate", "Pick date of observation:", this));
  main->addWidget(Cal1);
  main->addLayout(inputs);
  main->addLayout(results);
  main->addLayout(buttons);
  main->setSizeConstraint(QLayout::SetFixedSize);

  connect(cmdNow, &QPushButton::clicked, this, [this] { cmdNow_Click(); });
  connect(cmdOkay, &QPushButton::clicked, this, [this] { cmdOkay_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void frmSunPos::CurrentTime() {
  // Read once, so that date and time belong to the same instant; two readings around midnight
  // could pair the old date with 00:00:00.
  const QDateTime t = now();
  Cal1->setSelectedDate(t.date());
  txtTime->setText(t.time().toString(QStringLiteral("HH:mm:ss")));
}

void frmSunPos::cmdOkay_Click() {
  SunMoonInputs in;
  const QDate date = Cal1->selectedDate();
  in.year = date.year();
  in.month = date.month();
  in.day = date.day();
  in.time = BoxText(txtTime->text());
  in.gmtOffset = BoxText(txtGMTOffset->text());
  in.latitude = BoxText(txtLat->text());
  in.longitude = BoxText(txtLon->text());
  const SunMoonPositions r = ComputeSunMoonPositions(in);
  // A refusal returns before anything is written: the labels keep the results of the last
  // successful Compute and the settings keep its boxes.
  if (!r.message.empty()) {
    MsgBox(r.message, MsgButtons::Ok, MsgIcon::None, strProgramTitle);
    return;
  }
  lblSunAz->setText(QString::fromStdString(r.sunAzimuth));
  lblSunAlt->setText(QString::fromStdString(r.sunAltitude));
  lblMoonAz->setText(QString::fromStdString(r.moonAzimuth));
  lblMoonAlt->setText(QString::fromStdString(r.moonAltitude));
  // Reached only after a successful computation, so a text that was refused is not offered again
  // at the next start.
  for (const StoredBox& s : kStoredBoxes)
    SaveSetting(strProgramTitle, kSection, s.key, BoxText((this->*s.box)->text()));
  SyncSettings(strProgramTitle);
}

void frmSunPos::cmdNow_Click() {
  // Must come first, since cmdOkay_Click reads the date and time back from the controls.
  CurrentTime();
  cmdOkay_Click();
}

void frmSunPos::cmdCancel_Click() {
  Tag.clear();
  hide();
}

bool frmSunPos::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    // Handled ahead of the character rule, so Esc acts like Cancel from any control and never
    // counts as a refused key.
    if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      cmdCancel_Click();
      return true;
    }
    // Wraps the rule only to count refusals; the verdict goes on to the filter unchanged.
    const KeyRule counted = [this](int code) {
      const int r = SunPosKey(code);
      if (r == kKeyRefuse) ++refusedKeys;
      return r;
    };
    return FilterKeyPress(static_cast<QWidget*>(watched), event, {}, counted,
                          [this] { focusNextChild(); });
  }
  return QWidget::eventFilter(watched, event);
}

frmSunPos* SunPosForm(QWidget* owner) {
  // QPointer turns null when the window is destroyed, for instance together with its owner, and
  // the next call then makes a new one. The owner matters only in the call that creates the
  // window; later ones get the existing window whatever they pass.
  static QPointer<frmSunPos> instance;
  if (!instance) instance = new frmSunPos(owner);
  return instance;
}
