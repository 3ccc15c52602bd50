#include "leveling/build/ui/levelingdialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "projectforms/ui/frmDataSet.h"
#include "store/programwide.h"

LevelingDialog::LevelingDialog(QWidget* parent, const char* name, const QString& caption,
                               WindowPlacement::FirstPlace first)
    : QDialog(parent), placement_{strProgramTitle, name} {
  placement_.first = first;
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
  RestorePlacement(this, placement_);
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
  Tag = QStringLiteral("Okay");
  SavePlacement(this, placement_);
  QDialog::accept();
}

void LevelingDialog::cmdCancel_Click() {
  Tag.clear();
  SavePlacement(this, placement_);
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
