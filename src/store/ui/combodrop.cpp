#include "store/ui/combodrop.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

void SetComboDropHeight(QWidget* form, QComboBox* combo) {
  (void)form;  // the box's place is kept; only its list height changes
  if (!combo) return;
  int row = 0;
  if (combo->count() > 0 && combo->view()) row = combo->view()->sizeHintForRow(0);
  if (row <= 0) row = combo->fontMetrics().height() + 2;
  const int listHeight = kComboDropHeight - combo->height();
  combo->setMaxVisibleItems(std::max(1, listHeight / row));
}

void OldPlatformList(QComboBox* combo) {
  if (!combo) return;
  combo->setPlaceholderText(QStringLiteral(" "));
  if (combo->count() == 0 && combo->currentIndex() >= 0) combo->setCurrentIndex(-1);
  if (combo->isEditable()) combo->setCompleter(nullptr);
}

void ClearList(QComboBox* combo) {
  if (!combo) return;
  combo->clear();
  if (combo->isEditable()) combo->clearEditText();
}
