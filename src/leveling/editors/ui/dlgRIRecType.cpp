/*
 * Builds a small modal window of five radio options and hands the choice back as a string in Tag.
 * ShowModal blocks in exec until one of the click handlers hides the window, and both handlers set
 * Tag before they hide it. Escape and the close box end in CancelButton_Click, so each way out
 * overwrites the Tag of the previous use. The result code of exec is ignored, and callers go by
 * the string.
 */
#include "leveling/editors/ui/dlgRIRecType.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "store/ui/placement.h"

namespace {

QFont SansSerif(double points) {
  QFont f(QStringLiteral("MS Sans Serif"));
  f.setStyleHint(QFont::SansSerif);
  f.setPointSizeF(points);
  return f;
}

}  // namespace

dlgRIRecType::dlgRIRecType(QWidget* parent) : QDialog(parent) {
  setObjectName("dlgRIRecType");
  setWindowTitle(QStringLiteral("RILoad Record Type"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setModal(true);
  setFont(SansSerif(9.75));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(192, 255, 255));
  setPalette(pal);
  setAutoFillBackground(true);
  // Form_Load: the main window's icon.
  if (QWidget* main = parent ? parent->window() : QApplication::activeWindow())
    setWindowIcon(main->windowIcon());

  auto* column = new QVBoxLayout(this);
  lblRecType = new QLabel(QStringLiteral("Select Record Type:"), this);
  lblRecType->setObjectName("lblRecType");
  lblRecType->setFont(SansSerif(12));
  column->addWidget(lblRecType);

  auto* options = new QHBoxLayout;
  auto* list = new QVBoxLayout;
  // The group keeps one choice at most; none is chosen at first.
  auto* group = new QButtonGroup(this);
  group->setObjectName("grpRecType");
  // Makes one option and enters it in both the button group and the visible column. It captures
  // local variables by reference, so it may run only inside this constructor.
  auto option = [&](const char* name, const char* caption) {
    auto* b = new QRadioButton(QString::fromLatin1(caption), this);
    b->setObjectName(name);
    group->addButton(b);
    list->addWidget(b);
    return b;
  };
  optII = option("optII", "II - Instrument Index and Calibration");
  optRI = option("optRI", "RI - Rod Information");
  optRC = option("optRC", "RC - Rod Calibration");
  optRO = option("optRO", "RO - Rod Observation");
  optTX = option("optTX", "TX - Text");
  options->addLayout(list, 1);

  auto* buttons = new QVBoxLayout;
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName("OKButton");
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  CancelButton->setObjectName("CancelButton");
  for (QPushButton* b : {OKButton, CancelButton}) {
    // With no default button in the dialog, Enter on an option does not press OK.
    b->setAutoDefault(false);
    b->setFixedSize(TwipsToPixels(1215), TwipsToPixels(375));
    buttons->addWidget(b);
  }
  buttons->addStretch(1);
  options->addLayout(buttons);
  column->addLayout(options);
  connect(OKButton, &QPushButton::clicked, this, &dlgRIRecType::OKButton_Click);
  connect(CancelButton, &QPushButton::clicked, this, &dlgRIRecType::CancelButton_Click);

  // A twip is 1/1440 inch, so at 96 dots per inch 5775 by 2640 twips come to 385 by 176 pixels.
  setFixedSize(TwipsToPixels(5775), TwipsToPixels(2640));
}

std::string dlgRIRecType::ShowModal() {
  exec();
  return Tag;
}

// The options are tested in turn and the last branch needs no test. An option added to the window
// needs its own branch here, or it would come back as TX.
void dlgRIRecType::OKButton_Click() {
  if (optII->isChecked())
    Tag = "II";
  else if (optRC->isChecked())
    Tag = "RC";
  else if (optRI->isChecked())
    Tag = "RI";
  else if (optRO->isChecked())
    Tag = "RO";
  else
    Tag = "TX";
  // Hiding a dialog ends its exec loop, so ShowModal goes on from here and returns the Tag just
  // set.
  hide();
}

void dlgRIRecType::CancelButton_Click() {
  Tag.clear();
  hide();
}

void dlgRIRecType::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    CancelButton_Click();
    return;
  }
  QDialog::keyPressEvent(event);
}

// The QPointer turns null when the dialog is destroyed, for example together with its owner, and
// the next call then builds a new one. The owner counts only in the call that creates the dialog.
dlgRIRecType* RIRecTypeDialog(QWidget* owner) {
  static QPointer<dlgRIRecType> instance;
  if (!instance) instance = new dlgRIRecType(owner);
  return instance;
}
