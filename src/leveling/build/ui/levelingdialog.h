#pragma once
// What the level-line form and the abstract dialog share: a modal dialog of
// boxes above an "O&kay" / "&Cancel" row, its Tag ("Okay" after OK, empty
// after Cancel or Esc), hiding instead of closing, its placement (kept in the
// settings, or centred on the screen), and the boxes' typing filters with
// Enter moving on and refused keys beeping (counted for tests).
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
  // Tag empty, a kept placement saved, hidden.
  void cmdCancel_Click();

  QString Tag;
  int refusedKeys = 0;  // keys refused with a beep since the dialog was made

  QPushButton* cmdOkay;
  QPushButton* cmdCancel;

 protected:
  // Where the dialog shows.
  enum class Placing {
    Kept,             // where it was last closed (kept in the settings), at first over its owner
    CentredOnScreen,  // centred on the screen when it first shows; no place is kept
  };
  // `name` is the objectName and, for a kept placement, its settings section.
  LevelingDialog(QWidget* parent, const char* name, const QString& caption,
                 Placing placing = Placing::Kept);
  // Lays `body` out above the button row; restores or sets up the placement.
  void LayOut(QLayout* body);
  // A typing filter that counts its refusals.
  KeyRule Counted(KeyRule rule);
  // The project followed on disk (FollowMarkSource), then Tag "Okay", a
  // kept placement saved, hidden; nothing when the project could not be read
  // again.
  void Accept();
  // Tag "Okay", a kept placement saved, hidden, without reading the project
  // again: for a dialog whose Okay has done all its work and reads no mark.
  void AcceptAsIs();
  // A key press on a bound box: Esc cancels, the box's rule does the rest.
  // True when the event was consumed.
  bool BoxKeyPress(QObject* watched, QEvent* event, const KeyRule& rule);

  void keyPressEvent(QKeyEvent* event) override;
  void reject() override { cmdCancel_Click(); }
  // A dialog centred on the screen is centred at its first showing: at once
  // (its size is final when it shows, so it is mapped in the middle), and
  // again when a window manager has framed it (only then are the frame's
  // margins known), so that the frame, title bar included, stands in the
  // middle of the available screen. Every showing keeps it whole on the
  // screen; later showings find it where it was left.
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Saves the placement when it is kept.
  void KeepPlacement();
  // Centred on the screen: the frame in the middle of the available area,
  // then kept whole on it.
  void CentreFrame();
  // Once framed, centred again (see showEvent).
  void CentreWhenFramed();

  WindowPlacement placement_;
  Placing placing_;
  bool shownOnce_ = false;
  bool awaitingFrame_ = false;  // centred at its first showing, not framed yet
};
