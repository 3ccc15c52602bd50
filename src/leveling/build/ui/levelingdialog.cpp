#include "leveling/build/ui/levelingdialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "leveling/common/marksource.h"
#include "projectforms/ui/frmDataSet.h"
#include "store/programwide.h"
#include "store/ui/screenfit.h"

namespace {

// The window system has put a frame round the window (a window manager's
// title bar and borders). The window's handle asks the server: the widget's
// frame geometry may never learn the title bar.
bool Framed(const QWidget* w) { return w->windowHandle() && !w->windowHandle()->frameMargins().isNull(); }

}  // namespace

LevelingDialog::LevelingDialog(QWidget* parent, const char* name, const QString& caption,
                               Placing placing)
    : QDialog(parent), placement_{strProgramTitle, name}, placing_(placing) {
  projectdata::SetUpDialog(this, name, caption);
  cmdOkay = new QPushButton(QStringLiteral("O&kay"), this);
  cmdOkay->setObjectName("cmdOkay");
  cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  cmdCancel->setObjectName("cmdCancel");
  for (QPushButton* b : {cmdOkay, cmdCancel}) b->setAutoDefault(false);
  connect(cmdOkay, &QPushButton::clicked, this, [this] { cmdOkay_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void LevelingDialog::LayOut(QLayout* body) {
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOkay);
  buttons->addWidget(cmdCancel);
  buttons->addStretch();
  auto* main = new QVBoxLayout(this);
  main->addLayout(body);
  main->addLayout(buttons);
  main->setSizeConstraint(QLayout::SetFixedSize);
  if (placing_ == Placing::Kept) RestorePlacement(this, placement_);
}

void LevelingDialog::CentreFrame() { CentreOnScreen(this); }

void LevelingDialog::showEvent(QShowEvent* event) {
  if (placing_ == Placing::CentredOnScreen && !event->spontaneous()) {
    awaitingFrame_ = false;
    if (!shownOnce_) {
      shownOnce_ = true;
      CentreFrame();
      awaitingFrame_ = !Framed(this);
      // A window manager may frame it without moving it (no move event).
      for (int ms = 50; awaitingFrame_ && ms <= 2000; ms += 50)
        QTimer::singleShot(ms, this, [this] { CentreWhenFramed(); });
    }
    // Whole on the screen once shown (a later showing may come on a
    // smaller screen).
    QTimer::singleShot(0, this, [this] {
      if (isVisible()) KeepOnScreen(this);
    });
  }
  QDialog::showEvent(event);
}

void LevelingDialog::CentreWhenFramed() {
  if (!awaitingFrame_ || !isVisible() || !Framed(this)) return;
  awaitingFrame_ = false;
  // After the window manager has done with the event that framed it.
  QTimer::singleShot(0, this, [this] {
    if (isVisible()) CentreFrame();
  });
}

void LevelingDialog::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  CentreWhenFramed();
}

void LevelingDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  CentreWhenFramed();
}

void LevelingDialog::KeepPlacement() {
  if (placing_ == Placing::Kept) SavePlacement(this, placement_);
}

QString LevelingDialog::ShowModal() {
  exec();
  return Tag;
}

KeyRule LevelingDialog::Counted(KeyRule rule) {
  return [this, rule](int c) {
    const int r = rule(c);
    if (r == kKeyRefuse) ++refusedKeys;
    return r;
  };
}

void LevelingDialog::Accept() {
  // What the command goes on to read of the project (its marks, the header's
  // agency) is what the file holds now: the other program may have written
  // it while the dialog was open. A description file that cannot be read
  // again (the user was told) keeps the dialog open; Cancel leaves it.
  if (!FollowMarkSource()) return;
  AcceptAsIs();
}

void LevelingDialog::AcceptAsIs() {
  Tag = QStringLiteral("Okay");
  KeepPlacement();
  QDialog::accept();
}

void LevelingDialog::cmdCancel_Click() {
  Tag.clear();
  KeepPlacement();
  QDialog::reject();
}

void LevelingDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    cmdCancel_Click();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool LevelingDialog::BoxKeyPress(QObject* watched, QEvent* event, const KeyRule& rule) {
  if (event->type() != QEvent::KeyPress) return false;
  if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    cmdCancel_Click();
    return true;
  }
  return FilterKeyPress(static_cast<QWidget*>(watched), event, {}, rule, [this] { focusNextChild(); });
}
