#pragma once
// Tools > Options > Web Hosts (Parvane) and Tools > Options > Web Hosts and
// Library (Lumbrate): the agency's web host, the place-names service's host
// and, in Lumbrate, the conversion library file (store/websettings.h).
//
// The boxes show what the settings hold when the window opens. OK judges
// every box first: one that is refused gets its message, the focus and
// its text selected, and nothing at all is saved; when all are sound they
// are saved together and the window closes. Cancel and Esc save nothing.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class frmWebSettings : public QDialog {
  Q_OBJECT
 public:
  // `withLibrary`: the library row is shown (Lumbrate).
  explicit frmWebSettings(bool withLibrary, QWidget* parent = nullptr);

  QLabel* lblAgencyHost;
  QLineEdit* txtAgencyHost;
  QLabel* lblNamesHost;
  QLineEdit* txtNamesHost;
  QLabel* lblLibrary = nullptr;
  QLineEdit* txtLibrary = nullptr;
  QPushButton* cmdBrowse = nullptr;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;

  // The boxes from the settings.
  void LoadValues();
  // True when every box was sound and all were saved (the window then
  // closes).
  bool cmdOK_Click();
  // The file chooser of the library box.
  void cmdBrowse_Click();
};

// Shows the window modally over `owner`.
void ShowWebSettings(bool withLibrary, QWidget* owner);
