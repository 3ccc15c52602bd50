#include "store/ui/okcancelrow.h"

#include <QHBoxLayout>
#include <QPushButton>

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
