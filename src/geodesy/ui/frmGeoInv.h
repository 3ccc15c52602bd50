#pragma once
// The window "Geodetic Forward/Inverse" (frmGeoInv): two marks of the open
// project, or typed positions, and either the position reached along an
// azimuth over an ellipsoidal distance (forward, which can be saved as a
// mark) or the azimuths and distance between them (inverse). Shown
// modeless; one instance (GeoInvForm) whose mark lists are refilled with
// every other mark list. The computations live in geodesy/geoinvform.h.
//
// The stations follow the open project (ProjectChanged notice): each one
// named by an SSN is read again from the project open then, and emptied
// where that SSN holds no mark; with no project open the window closes. A
// station whose mark did not change stays as it is; one holding what the
// user typed or a forward computed is read again only when the user says so.
#include <QDialog>
#include <QString>
#include <functional>
#include <string>

#include "geodesy/geoinvform.h"
#include "store/projectfile.h"
#include "store/ui/fieldbinding.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmGeoInv : public QDialog {
  Q_OBJECT
 public:
  explicit frmGeoInv(QWidget* parent = nullptr);

  // Refills every mark list of the program (the main window's LoadSSNBox);
  // Save Position calls it after a save.
  std::function<void()> loadSSNBox;

  void cboSSN_Click(QComboBox* box, int index);
  void LoadStation(bool toStation);
  void cmdCompute_Click();
  void CmdSavePos_Click();
  void cmdPrint_Click();

  QRadioButton* OptForward;
  QRadioButton* OptInverse;
  QComboBox* cboSSN;
  QLineEdit* txtFromDesig;
  QLineEdit* txtFromSource;
  QLineEdit* txtLatitude;
  QLineEdit* txtLongitude;
  QLineEdit* txtEHt1;
  QLineEdit* txtX1;
  QLineEdit* txtY1;
  QLineEdit* txtZ1;
  QLineEdit* txtFdAz;
  QLineEdit* txtBkAz;
  QLineEdit* txtEllpDistM;
  QComboBox* cboToSSN;
  QLineEdit* txtToDesig;
  QLineEdit* txtToSource;
  QLineEdit* txtToLat;
  QLineEdit* txtToLon;
  QLineEdit* txtEHt2;
  QLineEdit* txtX2;
  QLineEdit* txtY2;
  QLineEdit* txtZ2;
  QPushButton* CmdSavePos;
  QPushButton* cmdCompute;
  QPushButton* cmdPrint;
  QPushButton* cmdExit;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  GeoCourseInput CourseInput() const;
  void FollowProject();
  void ReloadStation(bool toStation);
  // One station after a change of the project, or as its SSN box is
  // passed through (`passing`).
  void FollowStation(bool toStation, bool passing);
  void LeaveStation(bool toStation);
  // Whether the station's mark is still the record it was filled from (or
  // its SSN still free), in the same project.
  bool StationAsShown(bool toStation) const;
  void NoteShown(bool toStation, long ssn, int16_t flag);
  // The To station no longer shows a computed position.
  void ForgetComputed();
  void ShowMarkLines(const std::vector<std::string>& lines);

  FormBindings<GeoStationBoxes> fromBoxes_;
  FormBindings<GeoStationBoxes> toBoxes_;
  FormBindings<GeoCourseInput> course_;
  struct SsnTexts {
    std::string from, to;
  };
  FormBindings<SsnTexts> ssnBoxes_;  // the two SSN boxes' typing and focus
  BoxEventHandlers boxEvents_;
  std::string pickedToTail_;  // the To list item last picked, from character 6
  // What the window last read of the To station's mark (its load, or its
  // last save): what Save Position may write over.
  MarkReadAt toRead_;
  // The whole record each station's boxes were filled from (or a free SSN):
  // a change of the project reloads a station only when its mark changed.
  MarkReadAt fromShown_, toShown_;
  // A forward computation put a position into the To station that Save
  // Position has not written yet.
  bool computedUnsaved_ = false;
  // The To position the last forward computation showed (empty when the To
  // station was filled from its mark since): Save Position writes it only
  // while the boxes still give it.
  std::string computedLat2_, computedLon2_;
  // The user typed into a station's boxes (designation, position, height)
  // since the station was last filled from its mark.
  bool fromTyped_ = false, toTyped_ = false;
  bool placed_ = false;
};

// The one window (made on first use, parented to `owner`).
frmGeoInv* GeoInvForm(QWidget* owner = nullptr);
frmGeoInv* ExistingGeoInvForm();
