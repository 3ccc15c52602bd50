/*
 * Builds the sort-key dialog and carries the choice back to the caller. ShowModal blocks until a
 * button handler has set Tag and ended the modal loop; Sort then turns the checked button's index
 * into a RunListSort. Closing only hides the window, so the selection can still be read
 * afterwards.
 */
#include "leveling/check/ui/dlgSortOpt.h"
#include "store/ui/okcancelrow.h"
#include "store/ui/placement.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Indexed like Option1 and RunListSort, so all three must keep one order. The doubled ampersand
// shows as a single one; alone it would mark a shortcut key.
constexpr const char* kCaptions[] = {"From SPSN",    "From Designation", "To SPSN",
                                     "To Designation", "Date && Time",   "Distance",
                                     "Elevation Difference"};

// 4335 by 3240 twips at 15 twips a pixel.
constexpr int kWidth = 289, kHeight = 216;

}  // namespace

dlgSortOpt::dlgSortOpt(QWidget* parent) : QDialog(parent) {
  setObjectName("dlgSortOpt");
  setWindowTitle("Create Run List");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);
  if (parent) setWindowIcon(parent->window()->windowIcon());
  QPalette pal = palette();
  // The old literal holds blue, green, red, so FFFFC0 becomes red C0, green FF, blue FF.
  pal.setColor(QPalette::Window, QColor(0xC0, 0xFF, 0xFF));  // &H00FFFFC0&
  setPalette(pal);
  setAutoFillBackground(true);

  auto* layout = new QVBoxLayout(this);
  Label1 = new QLabel("Sort By:", this);
  Label1->setObjectName("Label1");
  Label1->setAlignment(Qt::AlignCenter);
  layout->addWidget(Label1);
  for (std::size_t i = 0; i < Option1.size(); ++i) {
    Option1[i] = new QRadioButton(kCaptions[i], this);
    Option1[i]->setObjectName(QString("Option1(%1)").arg(i));
    layout->addWidget(Option1[i]);
  }
  Option1[0]->setChecked(true);
  OKButton = new QPushButton("OK", this);
  OKButton->setObjectName("OKButton");
  CancelButton = new QPushButton("Cancel", this);
  CancelButton->setObjectName("CancelButton");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKButton);
  buttons->addWidget(CancelButton);
  buttons->addStretch();
  layout->addLayout(buttons);
  connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
  // Neither button is the default: Enter on an option runs nothing.
  NoDefaultButton(this);
  // The old size is a minimum: larger fonts or captions widen the window instead of being cut off.
  setFixedSize(sizeHint().expandedTo(QSize(kWidth, kHeight)));
}

QString dlgSortOpt::ShowModal() {
  exec();
  return Tag;
}

RunListSort dlgSortOpt::Sort() const {
  // Stops before the last button, which is the fallback below.
  for (std::size_t i = 0; i + 1 < Option1.size(); ++i)
    if (Option1[i]->isChecked()) return static_cast<RunListSort>(i);
  return RunListSort::ElevationDifference;
}

void dlgSortOpt::OKButton_Click() {
  Tag = "Okay";
  // done() ends exec() in ShowModal; a handler called while the dialog is hidden changes only Tag.
  if (isVisible()) done(QDialog::Accepted);
  hide();
}

void dlgSortOpt::CancelButton_Click() {
  // Clears an "Okay" left from an earlier use, since the instance is kept.
  Tag.clear();
  if (isVisible()) done(QDialog::Rejected);
  hide();
}

void dlgSortOpt::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    CancelButton_Click();
    return;
  }
  QDialog::keyPressEvent(event);
}

void dlgSortOpt::showEvent(QShowEvent* event) {
  CentreOnOwner(this);
  QDialog::showEvent(event);
}

dlgSortOpt* SortOptDialog(QWidget* owner) {
  // Becomes null when the owner deletes the dialog, so the next call builds a new one; otherwise a
  // later `owner` is ignored.
  static QPointer<dlgSortOpt> instance;
  if (!instance) instance = new dlgSortOpt(owner);
  return instance;
}
