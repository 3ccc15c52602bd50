#pragma once
// "Compute Position of the Sun and Moon" (frmSunPos): a date, a local time,
// the hours between GMT and local time and a place give the azimuth and
// altitude of the sun and of the moon (leveling/refraction/sunmoon.h).
// One instance serves the run (SunPosForm()): Cancel and Esc hide it, so
// its boxes and results stay for the next showing; the settings are read
// when it loads and written after every Compute that gave results.
//
// Every key of the window passes one filter first: Enter moves to the next
// control, Backspace, blank, "-", ".", ":" and the digits pass, any other
// typed character is refused with a beep.
#include <QDateTime>
#include <QString>
#include <QWidget>
#include <functional>

class QCalendarWidget;
class QLabel;
class QLineEdit;
class QPushButton;

class frmSunPos : public QWidget {
  Q_OBJECT
 public:
  explicit frmSunPos(QWidget* owner = nullptr);

  // Compute: the results into the four labels, or the refusal shown.
  void cmdOkay_Click();
  // The calendar to today and the time box to the present local time.
  void CurrentTime();
  // Now: CurrentTime, then Compute.
  void cmdNow_Click();
  // Cancel: Tag emptied, hidden.
  void cmdCancel_Click();

  // The present local date and time (tests set a fixed one).
  static std::function<QDateTime()> now;

  QString Tag;
  int refusedKeys = 0;  // keys refused with a beep since the window was made

  QCalendarWidget* Cal1;
  QLineEdit* txtTime;
  QLineEdit* txtGMTOffset;
  QLineEdit* txtLat;
  QLineEdit* txtLon;
  QLineEdit* txtElev;
  QPushButton* cmdNow;
  QPushButton* cmdOkay;
  QPushButton* cmdCancel;
  QLabel* lblSunAz;
  QLabel* lblSunAlt;
  QLabel* lblMoonAz;
  QLabel* lblMoonAlt;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
};

// The run's one instance, made (and loaded) on first use.
frmSunPos* SunPosForm(QWidget* owner = nullptr);
