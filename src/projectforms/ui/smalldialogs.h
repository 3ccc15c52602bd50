#pragma once
// The splash window, the about box, the shared progress window and the
// location-and-radius dialog.
//
// The progress window and the radius dialog each have one program-wide
// instance (ProcessingDialog(), LatLonRadDialog()), loaded at first use and
// afterwards only hidden and shown again, so what the last user typed or set
// stays. The about box is made afresh at each opening; the splash window
// lives only while the program starts.
#include <QDialog>
#include <QString>
#include <functional>
#include <string>

#include "store/ui/placement.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTextEdit;

class frmQZVSplash : public QDialog {
  Q_OBJECT
 public:
  explicit frmQZVSplash(QWidget* parent = nullptr);
  QLabel* lblProductName;
  QLabel* lblVersion;
  QTextEdit* txtDisclaimer;
};

// The leveling program's about texts (lblDescription, lblDisclaimer).
inline constexpr const char* kLumbrateAboutDescription =
    "This program is designed for processing geodetic leveling observations."
    "  Report trouble or suggestions for enhancements to:   "
    "the maintainers of your copy (see \"Reporting trouble\" in Help > Lumbrate Help)\r"
    "Please include information about your system, the "
    "function you were performing when the problem occured, the date of the QZV data set "
    "you were using and your email address or telephone number.";
inline constexpr const char* kLumbrateAboutDisclaimer =
    "Warning: This product is offered without warrantee or guarantee "
    "as to accuracy or completeness of data. It is the user's responsibility to verify all results "
    "while using this product.";

class frmAbout : public QDialog {
  Q_OBJECT
 public:
  explicit frmAbout(QWidget* parent = nullptr);
  // Shows what the platform reports about the machine, or says it cannot.
  void StartSysInfo();
  QLabel* lblTitle;
  QLabel* lblVersion;
  QLabel* lblDescription;
  QLabel* lblDisclaimer;
  QLabel* Label1 = nullptr;  // the two further credit labels: Parvane only
  QLabel* Label2 = nullptr;
  QLabel* picIcon = nullptr;  // the program icon at the top left: Lumbrate only
  QPushButton* cmdOK;
  QPushButton* cmdSysInfo;
  // Replaces the system-information source (tests).
  std::string (*systemInformation)() = nullptr;
 protected:
  void keyPressEvent(QKeyEvent* e) override;
};

class dlgProcessing : public QDialog {
  Q_OBJECT
 public:
  explicit dlgProcessing(QWidget* parent = nullptr);
  QLabel* lblProcessing;
  QLabel* lblInfo;
  QProgressBar* Prgb;
  // Beside the bar, shown only while a run that can be cancelled shows the
  // window (ProcessingRun); it, Esc and the close box then ask the run to
  // stop (CancelAsked) and the window stays until the run ends.
  QPushButton* cmdCancel;
  bool CancelAsked = false;
  QString Tag;
 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void reject() override;
};

class dlgLatLonRad : public QDialog {
  Q_OBJECT
 public:
  explicit dlgLatLonRad(QWidget* parent = nullptr);
  // Text1(0) latitude, Text1(1) longitude, Text1(2) radius.
  QLineEdit* Text1[3];
  QPushButton* OKButton;
  QPushButton* CancelButton;
  QString Tag;  // "Okay" after OK, empty after Cancel or Esc
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;
};

// The single progress window and radius dialog of the program.
dlgProcessing* ProcessingDialog();
// The progress of a long command in the progress window: at its first call
// the window is shown without blocking, captioned with the program's title,
// `what` over "Please wait..."; every call moves the bar to `done` of `total`
// and repaints the window. The caller hides the window when the work ends.
std::function<void(long long done, long long total)> ProcessingProgress(const std::string& what);

// A long command's busy state for as long as it lives: the hourglass from
// the start, the progress window of `what` from the first progress report
// (ProcessingProgress), and the program's windows kept painted meanwhile
// (at each hundredth of the work the waiting paint events are handled; the
// user's input waits until the command ends). Leaving the scope, on every
// way out, hides the window and brings the normal pointer back.
//
// A run made `cancellable` shows the window's Cancel button and keeps the
// window modal to the whole program while it shows: at each hundredth the
// window alone takes the user's input (Cancel, Esc, its close box), every
// other window waits. cancelled() then tells the work to stop; what it does
// with a stop is its own (it says so once the run is finished).
class ProcessingRun {
 public:
  explicit ProcessingRun(const std::string& what, bool cancellable = false);
  ~ProcessingRun();
  ProcessingRun(const ProcessingRun&) = delete;
  ProcessingRun& operator=(const ProcessingRun&) = delete;
  // The progress to hand to the work.
  std::function<void(long long done, long long total)> progress();
  // True once the user cancelled a cancellable run.
  bool cancelled() const;
  // Ends the busy state before the scope does (before the closing message).
  void Finish();

 private:
  std::function<void(long long, long long)> shown_;
  long long lastHundredth_ = -1;
  bool busy_ = false;
  bool cancellable_ = false;
};
dlgLatLonRad* LatLonRadDialog(QWidget* owner = nullptr);
