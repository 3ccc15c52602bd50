#include "leveling/editors/ui/frmlvlEditor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "leveling/editors/lvleditorlayout.h"
#include "leveling/common/marksource.h"
#include "leveling/common/marktable.h"
#include "platform/prompts.h"
#include "store/texthelpers.h"
#include "store/ui/fieldbinding.h"
#include "store/ui/placement.h"

namespace {

RecordEditorFrame::Style LvlEditorStyle() {
  RecordEditorFrame::Style s{};
  s.name = "frmlvlEditor";
  s.caption = QStringLiteral("LVL File Editor");
  s.back = QColor(192, 255, 192);
  s.widthTwips = 9480;
  s.fieldItems = kLvlEditorMaxItems;
  s.itemZeroTwips = 375;
  s.itemFontPt = 12;
  s.otherFontPt = 9.75;
  s.buttonHeightTwips = 375;
  s.escCloses = false;
  s.selectLocked = false;
  s.insertPanel = 0;
  s.numLockPanel = 1;
  s.showInsertOnActivate = false;
  s.showNumLockOnActivate = true;
  return s;
}

}  // namespace

frmlvlEditor::frmlvlEditor(QWidget* parent) : RecordEditorFrame(LvlEditorStyle(), parent) {
  txtViewError = new QPlainTextEdit(this);
  txtViewError->setObjectName("txtViewError");
  txtViewError->setFixedHeight(1215 / kTwipsPerPixel);
  txtViewError->setLineWrapMode(QPlainTextEdit::NoWrap);
  txtViewError->setFocusPolicy(Qt::ClickFocus);
  topArea()->addWidget(txtViewError);

  lblItem[0]->setText(QStringLiteral("Record Type"));
  lblLineNo = new QLabel(QStringLiteral("Line Number"), this);
  lblLineNo->setObjectName("lblLineNo");
  lblLineNo->setFont(ItemFont());
  txtLineNo = new QLineEdit(this);
  txtLineNo->setObjectName("txtLineNo");
  txtLineNo->setFont(ItemFont());
  txtLineNo->setReadOnly(true);
  txtLineNo->setFocusPolicy(Qt::ClickFocus);
  txtLineNo->setFixedSize(1095 / kTwipsPerPixel, kEditorRowTwips / kTwipsPerPixel);
  typeRow()->addWidget(lblLineNo);
  typeRow()->addWidget(txtLineNo);
  for (int i = 1; i <= FieldItems(); ++i) ShowItem(i, false);
}

void frmlvlEditor::SetUpForm(std::string_view Record, long RecNum) {
  const LvlEditorView view = LvlEditorViewOf(Record);
  txtLineNo->setText(QString::number(RecNum));
  SetItemText(0, view.letter);
  highScale_ = view.highScale;
  // Item 0 holds the focus while the items change, so hiding them moves it
  // through no box.
  txtItem[0]->setFocus();
  for (int i = 1; i <= FieldItems(); ++i) {
    ShowItem(i, false);
    SetItemText(i, "");
    LockItem(i, false);
    lblItem[static_cast<std::size_t>(i)]->clear();
  }
  layout_ = view.layout;
  // A letter the editor does not know keeps the item count and mask of the
  // record shown before.
  if (layout_) {
    itemCount_ = static_cast<int>(layout_->items.size());
    FieldTypeMask = std::string(layout_->fieldMask);
    for (int i = 1; i <= itemCount_; ++i) {
      const LvlEditorItem& it = layout_->items[static_cast<std::size_t>(i - 1)];
      lblItem[static_cast<std::size_t>(i)]->setText(QString::fromLatin1(
          it.column.caption.data(), static_cast<int>(it.column.caption.size())));
      SetItemText(i, view.items[static_cast<std::size_t>(i - 1)]);
      LockItem(i, it.locked);
      ShowItem(i, true);
    }
  }
  SetHeightTwips((itemCount_ + 10) * kEditorRowTwips);
  recordShown_ = std::string(Record);
  itemsShown_ = ItemsNow();
  lookedUp_.reset();
  FocusFirstItem();
}

void frmlvlEditor::NewRecord() {
  recordShown_.clear();
  itemsShown_.clear();
}

std::vector<std::string> frmlvlEditor::ItemsNow() const {
  std::vector<std::string> items;
  if (!layout_) return items;
  for (int i = 1; i <= static_cast<int>(layout_->items.size()); ++i) items.push_back(ItemText(i));
  return items;
}

void frmlvlEditor::cmdSave_Click() {
  // The letter shown and the layout it was laid out with.
  if (!layout_ || ItemText(0) != std::string(1, layout_->letter)) {
    Tag.clear();
    hide();
    return;
  }
  const std::vector<std::string> items = ItemsNow();
  std::string refusal;
  // A stored record keeps the columns of the items left as they were shown
  // (Okay on a record passed through gives it back as it was); a new one is
  // written whole.
  std::string record = itemsShown_.empty()
                           ? RebuildLvlRecord(*layout_, items, refusal)
                           : EditedLvlRecord(*layout_, recordShown_, itemsShown_, items, refusal);
  if (!refusal.empty()) {
    MsgBox("\r\n" + refusal, MsgButtons::Ok, MsgIcon::None, "Save .lvl File");
    return;
  }
  Tag = std::move(record);
  hide();
}

void frmlvlEditor::ItemLostFocus(int index, bool changed) {
  // Only a point number the user changed brings its mark's designation: the
  // record's own designation is field data, which a pass through the record
  // (or a look at it) never replaces with the project's.
  const LvlDesignationItems look = LvlDesignationItemsOf(ItemText(0));
  if (!changed || look.number == 0 || index != look.number) return;
  const int ssn = LvlDesignationSsn(ItemText(look.number));
  // The editor stays open while the other program may rename the mark.
  if (ssn >= 0 && !FollowMarkSource()) return;
  const std::string designation = ssn >= 0 ? strMarkDesig[static_cast<std::size_t>(ssn)] : std::string();
  const std::string shown = ItemText(look.designation);
  if (TrimBlanks(designation).empty()) {
    // A number without a designation in the table empties the designation
    // the look-up itself put there (and left untouched); one typed, or the
    // record's own, stays, so a designation can still be typed for it.
    if (lookedUp_ && shown == *lookedUp_) SetItemText(look.designation, "");
    lookedUp_.reset();
    return;
  }
  // One the item already holds (its columns' blanks aside) stays as it is.
  if (TrimBlanks(shown) != TrimBlanks(designation)) {
    SetItemText(look.designation, designation);
    lookedUp_ = ItemText(look.designation);
  }
  // A long designation shows from its start, not scrolled to its blanks.
  txtItem.at(static_cast<std::size_t>(look.designation))->setCursorPosition(0);
}

std::string frmlvlEditor::ViewErrorText() const { return BoxText(txtViewError->toPlainText()); }

void frmlvlEditor::SetViewErrorText(const std::string& text) {
  txtViewError->setPlainText(ShownText(text));
}

frmlvlEditor* LvlEditorWindow(QWidget* owner) {
  static QPointer<frmlvlEditor> instance;
  if (!instance) instance = new frmlvlEditor(owner);
  return instance;
}
