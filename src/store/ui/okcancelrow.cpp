#include "store/ui/okcancelrow.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "store/ui/fieldbinding.h"

OkCancelRow MakeOkCancelRow(QWidget* owner, const char* okName, const char* cancelName) {
  OkCancelRow row{new QHBoxLayout, new QPushButton("OK", owner), new QPushButton("Cancel", owner)};
  row.ok->setObjectName(okName);
  row.ok->setDefault(true);
  row.cancel->setObjectName(cancelName);
  row.layout->addStretch();
  row.layout->addWidget(row.ok);
  row.layout->addWidget(row.cancel);
  return row;
}

void NoDefaultButton(QWidget* dialog) {
  // Enter on the focused button still presses it: the program-wide rule of
  // ButtonsTakeFocusFirst, whatever the button's default flags.
  ButtonsTakeFocusFirst();
  for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
    b->setDefault(false);
    b->setAutoDefault(false);
  }
}
