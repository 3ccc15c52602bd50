#pragma once
// The transmittal window (frmTrans): the counts of what a leveling
// project's shipment holds and the address the receipt goes back to; Okay
// writes the letter Transmit.txt (lumbrate/transmittal.h).
//
// Rules a newcomer must not break:
//  - One instance for the run (TransForm()), hidden between uses: the
//    counts and address typed for one letter are offered for the next. The
//    organisation box is filled from Organ when the window is made, and
//    follows the open job's Organ at every showing while it still holds
//    what was filled in (what the user typed there stays).
//  - Tag: "Okay" after the letter was written; empty after Cancel or Esc. A
//    letter that could not be written leaves the window open.
//  - The address boxes take blanks, ",", "-", ".", digits and letters
//    (small ones in capitals); Enter moves on; any other key beeps.
#include <array>
#include <string>

#include "leveling/build/ui/levelingdialog.h"
#include "lumbrate/transmittal.h"

class QLineEdit;

class frmTrans : public LevelingDialog {
  Q_OBJECT
 public:
  explicit frmTrans(QWidget* parent = nullptr);

  // The boxes as typed, and back.
  TransmittalContent Content() const;
  void SetContent(const TransmittalContent& content);

  // Writes strTransmitFileName, says "Transmittal created!", Tag "Okay",
  // hidden; a failure is shown and the window stays.
  void cmdOkay_Click() override;

  QLineEdit* txtCahier;
  std::array<QLineEdit*, 4> txtCahierItems;
  QLineEdit* txtCompDisk;
  std::array<QLineEdit*, 6> txtDiskItems;
  std::array<QLineEdit*, 4> txAddress;

  // The organisation box follows Organ (the open observation file's) unless
  // the user typed over what it was filled with.
  void FollowOrganisation();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillOrganisation();
  KeyRule addressKeys_;
  // The Organ the organisation box was filled from, and the box's text then.
  std::string organFrom_, organFilled_;
};

// The run's one instance, made (and loaded) on first use.
frmTrans* TransForm(QWidget* owner = nullptr);
