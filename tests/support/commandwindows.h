#pragma once
// What the window tests do in the windows a command shows on its way: the
// points picked in the picker, a row of a list window clicked as a user
// clicks it, and the text viewer a command leaves up put away.
#include <QDialog>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>
#include <deque>
#include <functional>

#include "desctext/ui/picklists.h"
#include "filetools/ui/frmEdit.h"
#include "filetools/ui/frmListView.h"

namespace pvtest {

// The picker's lines for which `pick` holds selected (the others not), then
// its Okay.
inline void PickPointsWhere(frmSelectPoints* picker, const std::function<bool(const QString& line)>& pick) {
  for (int i = 0; i < picker->lstPoints->count(); ++i)
    picker->lstPoints->item(i)->setSelected(pick(picker->lstPoints->item(i)->text()));
  picker->cmdOkay->click();
}

// Row `row` of the list window clicked with the mouse.
inline void ClickListRow(frmListView* list, int row) {
  list->ListView1->doItemsLayout();
  QTreeWidgetItem* item = list->ListView1->topLevelItem(row);
  QVERIFY(item);
  QTest::mouseClick(list->ListView1->viewport(), Qt::LeftButton, {}, list->ListView1->visualItemRect(item).center());
}

// For a ModalAnswerer: the modal window given to the next of `steps`; once
// they have run out, the picker cancelled and any other dialog rejected.
inline void NextStepElseCancel(std::deque<std::function<void(QWidget*)>>& steps, QWidget* modal) {
  if (!steps.empty()) {
    auto step = steps.front();
    steps.pop_front();
    step(modal);
  } else if (modal == SelectPointsForm()) {
    SelectPointsForm()->cmdCancel->click();
  } else if (auto* d = qobject_cast<QDialog*>(modal)) {
    d->reject();
  }
}

// For WhenModal: the text viewer a command shows at its end hidden, any
// other modal window closed.
inline void HideViewerElseClose(QWidget* modal) {
  if (auto* viewer = qobject_cast<frmEdit*>(modal))
    viewer->hide();
  else
    modal->close();
}

}  // namespace pvtest
