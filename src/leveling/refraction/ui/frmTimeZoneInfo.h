#pragma once
// "Time Zone Information" (frmTimeZoneInfo): the upper half shows the
// computer's clock (local time and universal time, four times a second),
// its zone name and the zone letter of its offset; the lower half finds the
// zone letter and name of a country, state and county on a date
// (DetermineTimeZone, ZoneLetterName) from lists built from Country.dat and
// TimeZones.dat (leveling/refraction/zonelists.h).
//
// Loaded by every showing after an unload (the menu item makes a new one);
// Exit stores the place and unloads, Esc unloads without storing. It always
// opens on the default country of Defaults.txt with the stored state.
//
// Every key of the window passes one filter first: letters become capitals,
// Backspace and blank pass, Enter moves to the next control, anything else
// (digits too) is refused with a beep.
#include <QDateTime>
#include <QTimeZone>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QCalendarWidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class frmTimeZoneInfo : public QWidget {
  Q_OBJECT
 public:
  explicit frmTimeZoneInfo(QWidget* owner = nullptr);

  // The calendar to the present local date.
  void CurrentTime();
  // The clock half: local time and universal time.
  void Timer1_Timer();
  // A country, state or county chosen from its list.
  void cboCountry_Click();
  void cboState_Click();
  void cboCounty_Click();
  // The zone of the chosen place on the calendar's date.
  void ShowZoneForSelection();
  // Exit: the place stored, the window unloaded.
  void cmdExit_Click();

  // The present instant and the computer's zone (tests set fixed ones).
  static std::function<QDateTime()> now;
  static std::function<QTimeZone()> systemZone;

  int refusedKeys = 0;  // keys refused with a beep since the window was made

  QLineEdit* txtLocalTime;
  QLineEdit* txtUTC;
  QLineEdit* txtLocalTimeZone;
  QLineEdit* txtTZLtr;
  QCalendarWidget* Cal1;
  QLabel* lblCountry;
  QComboBox* cboCountry;
  QLabel* lblState;
  QComboBox* cboState;
  QLabel* lblCounty;
  QComboBox* cboCounty;
  QLineEdit* txtTzName;
  QLineEdit* txttzletter;
  QPushButton* cmdExit;
  QTimer* Timer1;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void Load();
  void ShowStateBoxes(bool visible);
  void ShowCountyBoxes(bool visible);
  // TimeZones.dat's lines; false (message shown) when it cannot be read.
  bool ReadTimeZones(std::vector<std::string>& lines);
};

// Loads the window when it is not loaded; returns it.
frmTimeZoneInfo* TimeZoneInfoForm(QWidget* owner = nullptr);
