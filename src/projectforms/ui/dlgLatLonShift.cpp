/*
 * Lets the user type two pairs of positions and works out a shift for each pair as the photo box
 * is left. The event filter drives this: key presses are checked there, and a focus change away
 * from a photo box leads to ComputeShift, which fills the read-only box of that row. OK and Cancel
 * only set or clear Tag and hide the window, so the caller can still read the boxes after exec()
 * returns and must delete the dialog itself.
 */
#include "projectforms/ui/dlgLatLonShift.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/cp1252.h"
#include "platform/prompts.h"
#include "projectforms/projectheader.h"
#include "projectforms/ui/frmDataSet.h"
#include "store/texthelpers.h"
#include "store/ui/placement.h"

dlgLatLonShift::dlgLatLonShift(QWidget* parent) : QDialog(parent) {
  projectdata::SetUpDialog(this, "dlgLatLonShift", QStringLiteral("PLOTTING SHIFT"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  // The old colour number holds blue in its high byte and red in its low one, so red is C0 here
  // and green and blue are FF.
  pal.setColor(QPalette::Window, QColor(0xC0, 0xFF, 0xFF));  // &H00FFFFC0&
  setPalette(pal);
  const QFont boxFont = projectdata::BoxFont();

  auto edit = [&](const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setFont(boxFont);
    e->installEventFilter(this);
    ButtonsTakeFocusFirst();
    return e;
  };
  txtLat = edit("txtLat");
  txtPhotoLat = edit("txtPhotoLat");
  txtShiftLat = edit("txtShiftLat");
  txtLon = edit("txtLon");
  txtPhotoLon = edit("txtPhotoLon");
  txtShiftLon = edit("txtShiftLon");
  // The results can be neither typed nor reached by Tab; ComputeShift alone writes them.
  for (QLineEdit* e : {txtShiftLat, txtShiftLon}) {
    e->setReadOnly(true);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, QColor(0xEE, 0xEE, 0xEE));
    e->setPalette(p);
    e->setFocusPolicy(Qt::NoFocus);
  }
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a box could
  // then press OK.
  for (QPushButton* b : {OKButton, CancelButton}) b->setAutoDefault(false);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("ACTUAL"), this), 0, 1, Qt::AlignCenter);
  grid->addWidget(new QLabel(QStringLiteral("PHOTO"), this), 0, 2, Qt::AlignCenter);
  grid->addWidget(new QLabel(QStringLiteral("SHIFT"), this), 0, 3, Qt::AlignCenter);
  grid->addWidget(new QLabel(QStringLiteral("LAT"), this), 1, 0);
  grid->addWidget(txtLat, 1, 1);
  grid->addWidget(txtPhotoLat, 1, 2);
  grid->addWidget(txtShiftLat, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("LON"), this), 2, 0);
  grid->addWidget(txtLon, 2, 1);
  grid->addWidget(txtPhotoLon, 2, 2);
  grid->addWidget(txtShiftLon, 2, 3);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(OKButton);
  buttons->addWidget(CancelButton);
  buttons->addStretch();
  auto* outer = new QHBoxLayout(this);
  outer->addLayout(grid);
  outer->addLayout(buttons);
  // A twip is 1/1440 inch: at 96 dots an inch this is 472 by 143 pixels.
  resize(TwipsToPixels(7080), TwipsToPixels(2145));
  setTabOrder(txtLat, txtPhotoLat);
  setTabOrder(txtPhotoLat, txtLon);
  setTabOrder(txtLon, txtPhotoLon);

  connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
}

void dlgLatLonShift::ComputeShift(QLineEdit* actual, QLineEdit* photo, QLineEdit* shift) {
  const std::string a = BoxText(actual->text()), p = BoxText(photo->text());
  // A half-filled row is normal while the user is still typing, so it gives no message and leaves
  // the shift box as it was.
  if (TrimBlanks(a).empty() || TrimBlanks(p).empty()) return;
  float value = 0;
  std::string shown;
  if (!ComputePlottingShift(a, p, value, shown)) {
    MsgBox(kMsgInvalidShift, MsgButtons::Ok);
    return;
  }
  // The formatted text is what counts from here on; the number in value is not used.
  shift->setText(FromCp1252(shown));
}

void dlgLatLonShift::txtPhotoLat_LostFocus() { ComputeShift(txtLat, txtPhotoLat, txtShiftLat); }
void dlgLatLonShift::txtPhotoLon_LostFocus() { ComputeShift(txtLon, txtPhotoLon, txtShiftLon); }

void dlgLatLonShift::OKButton_Click() {
  // Hiding a modal dialog ends its exec(), and a Tag that is not empty is the caller's sign to
  // take the shifts.
  Tag = QStringLiteral("Okay");
  hide();
}

void dlgLatLonShift::CancelButton_Click() {
  Tag.clear();
  hide();
}

// QDialog sends Esc on a button and the close box here, so both count as Cancel.
void dlgLatLonShift::reject() { CancelButton_Click(); }

bool dlgLatLonShift::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    // Esc is taken before the typing rule sees it.
    if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      CancelButton_Click();
      return true;
    }
    using namespace keyrules;
    // The rule's test accepts digits, the point and blanks, but no minus sign or hemisphere
    // letter.
    static const KeyRule rule = Only([](int c) { return c == ' ' || c == '.' || IsDigit(c); });
    return FilterKeyPress(static_cast<QWidget*>(watched), event, {}, rule,
                          [this] { focusNextChild(); });
  }
  // Every leave of a photo box computes its row's shift from both boxes as
  // they stand: an actual position corrected (or typed after the photo one)
  // is taken up by passing through the photo box.
  if (watched == txtPhotoLat || watched == txtPhotoLon) {
    // Arriving in the box computes nothing; both kinds of leaving do, since the actual position
    // may have changed meanwhile.
    const BoxFocus step = BoxFocusStep(static_cast<QWidget*>(watched), event);
    if (step == BoxFocus::LeftChanged || step == BoxFocus::LeftUnchanged) {
      if (watched == txtPhotoLat) txtPhotoLat_LostFocus();
      if (watched == txtPhotoLon) txtPhotoLon_LostFocus();
    }
  }
  // Focus events go on to the box even after a shift was computed, because the box needs them for
  // its own cursor and selection.
  return QDialog::eventFilter(watched, event);
}
