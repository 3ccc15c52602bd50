#include "projectedit/ui/dlgRepData.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectedit/replacedata.h"
#include "store/programwide.h"
#include "store/ui/fieldbinding.h"
#include "store/ui/placement.h"
#include "store/ui/combodrop.h"

namespace {

QComboBox* MakeCombo(QWidget* parent, const char* name) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->setEditable(true);
  OldPlatformList(c);
  c->setInsertPolicy(QComboBox::NoInsert);
  QFont f("Courier New");
  f.setPointSize(12);
  c->setFont(f);
  return c;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption) {
  auto* l = new QLabel(caption, parent);
  l->setObjectName(name);
  QFont f("MS Sans Serif");
  f.setPointSize(12);
  l->setFont(f);
  return l;
}

void FillCombo(QComboBox* box, const std::vector<std::string>& items) {
  for (const std::string& s : items) box->addItem(ShownText(s));
}

}  // namespace

dlgRepData::dlgRepData(QWidget* parent) : QDialog(parent) {
  setObjectName("dlgRepData");
  setWindowTitle("Replace Data");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);

  auto* grid = new QGridLayout(this);
  lblFind = MakeLabel(this, "lblFind", "DataType:");
  cboDataTypes = MakeCombo(this, "cboDataTypes");
  lblChangeFrom = MakeLabel(this, "lblChangeFrom", "Change From:");
  cboChgFrom = MakeCombo(this, "cboChgFrom");
  lblData = MakeLabel(this, "lblData", "Change To:");
  cboChangeTo = MakeCombo(this, "cboChangeTo");
  int row = 0;
  for (auto [label, box] : {std::pair<QLabel*, QComboBox*>{lblFind, cboDataTypes},
                            {lblChangeFrom, cboChgFrom}, {lblData, cboChangeTo}}) {
    grid->addWidget(label, row++, 0, 1, 2);
    grid->addWidget(box, row++, 0, 1, 2);
  }
  OKButton = new QPushButton("OK", this);
  OKButton->setObjectName("OKButton");
  OKButton->setAutoDefault(false);
  CancelButton = new QPushButton("Cancel", this);
  CancelButton->setObjectName("CancelButton");
  CancelButton->setAutoDefault(false);
  grid->setRowMinimumHeight(row++, TwipsToPixels(120));
  grid->addWidget(OKButton, row, 0);
  grid->addWidget(CancelButton, row, 1);
  setFixedSize(sizeHint().expandedTo(QSize(TwipsToPixels(5655), TwipsToPixels(4080))));

  FillCombo(cboDataTypes, ReplaceDataKinds());
  cboDataTypes->setCurrentIndex(-1);
  cboDataTypes->setEditText("");
  cboChgFrom->addItem("*");
  cboChgFrom->setEditText("*");
  // "@" ends a record: the key filter drops it typed, and a paste or a drop
  // holding one is refused as in the record forms' boxes.
  RefuseRecordEndIn(cboChangeTo->lineEdit());

  // The dialog sees every key first.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  ButtonsTakeFocusFirst();
  connect(OKButton, &QPushButton::clicked, this, &dlgRepData::OKButton_Click);
  connect(CancelButton, &QPushButton::clicked, this, &dlgRepData::reject);
}

std::string dlgRepData::Kind() const { return BoxText(cboDataTypes->currentText()); }
std::string dlgRepData::ChangeFrom() const { return BoxText(cboChgFrom->currentText()); }
std::string dlgRepData::ChangeTo() const { return BoxText(cboChangeTo->currentText()); }

dlgRepData::ListInputs dlgRepData::InputsNow() const {
  ListInputs now;
  now.kind = Kind();
  now.recCop = GetSetting(strProgramTitle, "Settings", "RecCOP", "");
  now.today = FormatDate(Today(), "yyyymmdd");
  now.support = strSupportPath;
  ReplaceDataLists lists = ReplaceDataListsFor(now.kind, now.support, now.recCop, now.today);
  now.from = std::move(lists.from);
  now.to = std::move(lists.to);
  now.failure = std::move(lists.failure);
  return now;
}

void dlgRepData::cboDataTypes_LostFocus() {
  const ListInputs now = InputsNow();
  if (listsFor_ && *listsFor_ == now) return;  // filled for these already
  // The same kind with another preset (the RecCOP setting changed, a day
  // passed), support folder or table (an update replaced the agency or
  // country table): the lists follow, and what the user typed for
  // the kind stays; a To text that was the old preset takes the new one.
  const bool sameKind = listsFor_ && listsFor_->kind == now.kind;
  const QString from = cboChgFrom->currentText(), to = cboChangeTo->currentText();
  const bool toTyped = !(presetShown_ && to == *presetShown_);
  listsFor_ = now;
  cboChgFrom->clear();
  cboChgFrom->addItem("*");
  cboChgFrom->setEditText("*");
  cboChangeTo->clear();
  cboChangeTo->setEditText("");
  const ReplaceDataLists lists = ReplaceDataListsFor(now.kind, now.support, now.recCop, now.today);
  if (!lists.failure.empty()) MsgBox(lists.failure, MsgButtons::Ok);
  FillCombo(cboChgFrom, lists.from);
  cboChgFrom->setEditText("*");
  FillCombo(cboChangeTo, lists.to);
  cboChangeTo->setCurrentIndex(-1);
  presetShown_.reset();
  if (lists.preset) presetShown_ = ShownText(lists.toText);
  cboChangeTo->setEditText(presetShown_.value_or(QString()));
  if (sameKind) {
    cboChgFrom->setEditText(from);
    if (toTyped) cboChangeTo->setEditText(to);
  }
}

void dlgRepData::showEvent(QShowEvent* event) {
  // Shown again with its lists filled: they follow what they are made of
  // now, as when the kind box is left.
  if (listsFor_) cboDataTypes_LostFocus();
  QDialog::showEvent(event);
}

void dlgRepData::OKButton_Click() {
  // A Change To holding "@" however it came (a support table's line, the
  // "RecCOP" setting) would put it into the records: said, and the dialog
  // stays up.
  if (RefuseRecordEndPaste(cboChangeTo->currentText())) return;
  std::string from = ChangeFrom(), to = ChangeTo();
  const std::string before = from + '\n' + to;
  CutReplaceDataTexts(Kind(), from, to);
  if (from + '\n' + to != before) {
    cboChgFrom->setEditText(ShownText(from));
    cboChangeTo->setEditText(ShownText(to));
  }
  Tag = "Okay";
  hide();
  done(QDialog::Accepted);
}

void dlgRepData::reject() {
  Tag.clear();
  QDialog::reject();
}

void dlgRepData::closeEvent(QCloseEvent* event) {
  SavePlacement(this, WindowPlacement{strProgramTitle, "dlgRepData", true});
  QDialog::closeEvent(event);
}

bool dlgRepData::eventFilter(QObject* watched, QEvent* event) {
  if (watched == cboDataTypes) {
    // The lists follow the kind they were filled for (cboDataTypes_LostFocus).
    const BoxFocus step = BoxFocusStep(cboDataTypes, event);
    if (step == BoxFocus::LeftChanged || step == BoxFocus::LeftUnchanged) cboDataTypes_LostFocus();
  }
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
      reject();
      return true;
    }
    const QString text = key->text();
    if (text.size() == 1 && text[0].unicode() >= 32 && text[0].unicode() < 127) {
      const int code = ReplaceDataKey(text[0].unicode());
      if (code < 0) {
        QApplication::beep();
        return true;
      }
      if (code != text[0].unicode()) {
        QKeyEvent upper(QEvent::KeyPress, key->key(), key->modifiers(), QString(QChar(code)));
        QApplication::sendEvent(watched, &upper);
        return true;
      }
    } else if (text.size() == 1 && text[0].unicode() >= 127) {
      QApplication::beep();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

dlgRepData* RepDataDialog(QWidget* owner) {
  static QPointer<dlgRepData> dlg;
  if (!dlg) dlg = new dlgRepData(owner);
  return dlg;
}
