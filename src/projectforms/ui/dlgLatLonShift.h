#pragma once
// "PLOTTING SHIFT" (dlgLatLonShift): the mark's actual position and its
// position read off the imagery give the plotting shifts in arc-seconds.
// Made afresh for every use; the caller shows it modally and, when Tag is
// not empty, takes txtShiftLat and txtShiftLon.
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

class dlgLatLonShift : public QDialog {
  Q_OBJECT
 public:
  explicit dlgLatLonShift(QWidget* parent = nullptr);

  // Leaving the photo latitude / longitude box computes that shift when both
  // boxes of the row hold something; a shift beyond 3 arc-seconds is shown
  // as "Invalid shift!" and the shift box keeps its text.
  void txtPhotoLat_LostFocus();
  void txtPhotoLon_LostFocus();
  void OKButton_Click();
  void CancelButton_Click();

  QString Tag;

  QLineEdit* txtLat;
  QLineEdit* txtLon;
  QLineEdit* txtPhotoLat;
  QLineEdit* txtPhotoLon;
  QLineEdit* txtShiftLat;
  QLineEdit* txtShiftLon;
  QPushButton* OKButton;
  QPushButton* CancelButton;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  void ComputeShift(QLineEdit* actual, QLineEdit* photo, QLineEdit* shift);
};
