/*
 * Builds the small modal dialog that asks which parts to import. Okay sets Tag and accepts;
 * Cancel, Esc and the window's close button end in reject(), which empties Tag, so Tag tells the
 * caller how the dialog was left. IntOptDialog hands out one shared instance.
 */
#include "datasheet/ui/dlgIntOpt.h"
#include "store/ui/placement.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

dlgIntOpt::dlgIntOpt(QWidget* parent) : QDialog(parent) {
  setObjectName("dlgIntOpt");
  setWindowTitle("Download Options");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);
  if (parent) setWindowIcon(parent->windowIcon());

  auto* v = new QVBoxLayout(this);
  lblTitle = new QLabel("What do you want to import?", this);
  lblTitle->setObjectName("lblTitle");
  v->addWidget(lblTitle);
  chkPosition = new QCheckBox("Position", this);
  chkPosition->setObjectName("chkPosition");
  chkHeading = new QCheckBox("Heading", this);
  chkHeading->setObjectName("chkHeading");
  chkText = new QCheckBox("Text", this);
  chkText->setObjectName("chkText");
  for (QCheckBox* b : {chkPosition, chkHeading, chkText}) v->addWidget(b);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  cmdOkay = new QPushButton("Okay", this);
  cmdOkay->setObjectName("cmdOkay");
  cmdOkay->setDefault(true);
  CancelButton = new QPushButton("Cancel", this);
  CancelButton->setObjectName("CancelButton");
  buttons->addWidget(cmdOkay);
  buttons->addWidget(CancelButton);
  v->addLayout(buttons);
  // Must follow the filling of the layout, since the size hint comes from it; the width is at
  // least 280.
  setFixedSize(sizeHint().expandedTo(QSize(280, 0)));
  // The dialog sees key presses before its controls.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

  connect(cmdOkay, &QPushButton::clicked, this, [this] {
    Tag = "Okay";
    accept();
  });
  connect(CancelButton, &QPushButton::clicked, this, &dlgIntOpt::reject);
}

void dlgIntOpt::reject() {
  Tag.clear();
  QDialog::reject();
}

void dlgIntOpt::showEvent(QShowEvent* e) {
  CentreOnOwner(this);
  QDialog::showEvent(e);
}

// Esc pressed in a child control is taken here. Returning true stops the event, so neither the
// control nor QDialog's own Esc handling acts on it a second time.
bool dlgIntOpt::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    reject();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

dlgIntOpt* IntOptDialog(QWidget* owner) {
  // The QPointer turns null if the owner deletes the dialog, and the next call then builds a new
  // one. While the dialog lives, `owner` is ignored.
  static QPointer<dlgIntOpt> dlg;
  if (!dlg) dlg = new dlgIntOpt(owner);
  return dlg;
}
