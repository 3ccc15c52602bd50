#pragma once
// What the level-line form and the abstract dialog share: a modal dialog of
// boxes above an "O&kay" / "&Cancel" row, its Tag ("Okay" after OK, empty
// after Cancel or Esc), hiding instead of closing, its placement kept in the
// settings, and the boxes' typing filters with Enter moving on and refused
// keys beeping (counted for tests).
#include <QDialog>
#include <QString>

#include "store/ui/fieldbinding.h"
#include "store/ui/placement.h"

class QLayout;
class QPushButton;

class LevelingDialog : public QDialog {
  Q_OBJECT
 public:
  // Shows the dialog modally; returns Tag.
  QString ShowModal();

  virtual void cmdOkay_Click() = 0;
  // Tag empty, placement saved, hidden.
  void cmdCancel_Click();

  QString Tag;
  int refusedKeys = 0;  // keys refused with a beep since the dialog was made

  QPushButton* cmdOkay;
  QPushButton* cmdCancel;

 protected:
  // `name` is the objectName and the placement's settings section.
  LevelingDialog(QWidget* parent, const char* name, const QString& caption,
                 WindowPlacement::FirstPlace first = WindowPlacement::FirstPlace::Stay);
  // Lays `body` out above the button row; restores the placement.
  void LayOut(QLayout* body);
  // A typing filter that counts its refusals.
  KeyRule Counted(KeyRule rule);
  // Tag "Okay", placement saved, hidden.
  void Accept();
  // A key press on a bound box: Esc cancels, the box's rule does the rest.
  // True when the event was consumed.
  bool BoxKeyPress(QObject* watched, QEvent* event, const KeyRule& rule);

  void keyPressEvent(QKeyEvent* event) override;
  void reject() override { cmdCancel_Click(); }

 private:
  WindowPlacement placement_;
};
