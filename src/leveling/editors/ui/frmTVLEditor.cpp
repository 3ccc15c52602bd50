/*
 * Lays one fixed-column line out in boxes according to its record code and turns the boxes back
 * into a line. SetUpForm picks the layout and takes a snapshot of the line and its items;
 * NewRecord, called after it, drops that snapshot. cmdSave_Click then chooses by the snapshot:
 * unchanged items return the line as it was, changed ones are merged into it, and without a
 * snapshot the line is built from the items alone. The result leaves through Tag.
 */
#include "leveling/editors/ui/frmTVLEditor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include "leveling/editors/tvleditorlayout.h"
#include "platform/prompts.h"
#include "projectforms/projectheader.h"
#include "store/programwide.h"
#include "store/texthelpers.h"
#include "store/ui/fieldbinding.h"
#include "store/ui/placement.h"

namespace {

constexpr int kLineNumberItem = 21;

RecordEditorFrame::Style TvlEditorStyle() {
  RecordEditorFrame::Style s{};
  s.name = "frmTVLEditor";
  s.caption = QStringLiteral("TVL File Editor");
  s.back = QColor(192, 192, 255);
  s.widthTwips = 9480;
  s.fieldItems = kTvlEditorMaxItems;
  s.itemZeroTwips = 495;
  s.itemFontPt = 12;
  s.otherFontPt = 12;
  s.buttonHeightTwips = 315;
  s.escCloses = true;
  s.selectLocked = true;
  s.insertPanel = 2;
  s.numLockPanel = 1;
  s.showInsertOnActivate = true;
  s.showNumLockOnActivate = true;
  return s;
}

QString Latin(std::string_view s) {
  return QString::fromLatin1(s.data(), static_cast<int>(s.size()));
}

}  // namespace

frmTVLEditor::frmTVLEditor(QWidget* parent) : RecordEditorFrame(TvlEditorStyle(), parent) {
  lblItem[0]->setText(QStringLiteral("Record Type *"));
  // Items 21 (the line number) and 22 (the "*" after the code) live on the
  // record-type row.
  auto* star = new QLabel(QStringLiteral("*"), this);
  star->setObjectName("lblItem(22)");
  star->setFont(ItemFont());
  auto* lineLabel = new QLabel(QStringLiteral("Line No."), this);
  lineLabel->setObjectName("lblItem(21)");
  lineLabel->setFont(ItemFont());
  auto* lineBox = new QLineEdit(this);
  lineBox->setObjectName("txtItem(21)");
  lineBox->setFont(ItemFont());
  lineBox->setFixedSize(1095 / kTwipsPerPixel, kEditorRowTwips / kTwipsPerPixel);
  // Sends the box's events to this window, as the box is created here and not by the frame.
  lineBox->installEventFilter(this);
  typeRow()->insertWidget(1, star);
  typeRow()->addWidget(lineLabel);
  typeRow()->addWidget(lineBox);
  // The order of these calls fixes the indexes: the lists end at item 20, so the line number's
  // label and box land at kLineNumberItem and the star at label 22. Loops up to FieldItems()
  // therefore never touch them.
  lblItem.push_back(lineLabel);
  lblItem.push_back(star);
  txtItem.push_back(lineBox);
  setTabOrder(txtItem[0], lineBox);
  setTabOrder(lineBox, txtItem[1]);
  for (int i = 1; i <= FieldItems(); ++i) {
    lblItem[static_cast<std::size_t>(i)]->setText(QString("Item %1").arg(i));
    ShowItem(i, false);
  }
}

bool frmTVLEditor::SetUpForm(std::string_view Record, long /*RecNum*/,
                             std::string_view EditedFile) {
  std::string code = TvlRecordCode(Record);
  recordShown_.clear();
  itemsShown_.clear();
  const bool codeAsStored = code != "  ";
  if (code == "  ") {
    // A code of two characters or nothing: a shorter or longer one would
    // move every later column of the line.
    for (;;) {
      // The length is tested with blanks included: " 4" is accepted, "4" and "410" ask again, and
      // an answer of blanks alone counts as a cancel.
      std::string answer;
      if (!Prompts().input("Record type blank.\r\nEnter record type:", strProgramTitle, "",
                           answer) ||
          TrimBlanks(answer).empty()) {
        Tag.clear();
        return false;
      }
      answer = UpperCase1252(answer);
      if (answer.size() == 2) {
        code = answer;
        break;
      }
    }
  }
  SetItemText(0, code);
  SetItemText(kLineNumberItem, MidText(Record, 1, 6));
  // Item 0 holds the focus while the items change.
  txtItem[0]->setFocus();
  // Locks and tool tips are reset as well as texts, since the loop further down sets only the
  // items this layout has.
  for (int i = 1; i <= FieldItems(); ++i) {
    ShowItem(i, false);
    SetItemText(i, "");
    LockItem(i, false);
    txtItem[static_cast<std::size_t>(i)]->setToolTip({});
    lblItem[static_cast<std::size_t>(i)]->setToolTip({});
  }
  const TvlEditorLayout& layout = TvlEditorLayoutOf(code, IsSupportRodsDat(EditedFile));
  // cmdSave_Click reads the layout through this pointer, so the layout has to stay alive after
  // SetUpForm returns.
  layout_ = &layout;
  if (!layout.caption.empty()) setWindowTitle(Latin(layout.caption));
  const std::vector<const TvlEditorRow*> items = TvlEditorItems(layout);
  // The record's own items, then what the window shows in their place (the
  // project title in an empty line title).
  const std::vector<std::string> own = TvlEditorItemTexts(layout, code, Record, "");
  const std::vector<std::string> texts = TvlEditorItemTexts(layout, code, Record, strProjTitle);
  itemCount_ = static_cast<int>(items.size());
  for (int i = 1; i <= itemCount_; ++i) {
    const TvlEditorRow& row = *items[static_cast<std::size_t>(i - 1)];
    const auto k = static_cast<std::size_t>(i);
    lblItem[k]->setText(Latin(row.caption));
    lblItem[k]->setToolTip(Latin(row.labelTip));
    txtItem[k]->setToolTip(Latin(row.tip));
    SetItemText(i, own[k - 1]);
    LockItem(i, row.locked);
    ShowItem(i, true);
  }
  FieldTypeMask = std::string(layout.fieldMask);
  // Ten items give (10 + 6) * 315 = 5040 twips. The minimum is set before the height because Qt
  // won't size a window below its minimum, and a taller record shown earlier would otherwise keep
  // this one tall.
  const int twips = (itemCount_ + 6) * kEditorRowTwips;
  setMinimumHeight(twips / kTwipsPerPixel);
  SetHeightTwips(twips);
  // The snapshot is read back from the boxes, so the later comparison is between like and like. It
  // has to come before the filled-in values below, or a filled title would pass for unchanged. A
  // code the user had to enter gets no snapshot, so that line is built whole.
  if (codeAsStored) {
    recordShown_ = std::string(Record);
    itemsShown_ = ItemsNow();
  }
  // A value the window fills into an empty item is shown to be written:
  // Okay writes it as it writes an item typed.
  for (int i = 1; i <= itemCount_; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    if (texts[k] != own[k]) SetItemText(i, texts[k]);
  }
  FocusFirstItem();
  return true;
}

void frmTVLEditor::NewRecord() {
  recordShown_.clear();
  itemsShown_.clear();
}

// The code and the line number come first, so a change to either also counts as an edit;
// cmdSave_Click skips these two when it needs the layout's items alone.
std::vector<std::string> frmTVLEditor::ItemsNow() const {
  std::vector<std::string> items{ItemText(0), ItemText(kLineNumberItem)};
  for (int i = 1; i <= itemCount_; ++i) items.push_back(ItemText(i));
  return items;
}

void frmTVLEditor::cmdSave_Click() {
  if (!layout_) {
    Tag.clear();
    hide();
    return;
  }
  if (!itemsShown_.empty() && ItemsNow() == itemsShown_) {
    Tag = recordShown_;
    hide();
    return;
  }
  std::vector<std::string> items;
  for (int i = 1; i <= itemCount_; ++i) items.push_back(ItemText(i));
  std::string refusal;
  // This runs for a stored record too: its line is passed on to EditedTvlRecord below, and a
  // refusal here keeps that second step from running.
  std::string line =
      RebuildTvlRecord(*layout_, ItemText(kLineNumberItem), ItemText(0), items, refusal);
  if (refusal.empty() && !itemsShown_.empty()) {
    // A stored record keeps the observation file's own form.
    const std::vector<std::string> shown(itemsShown_.begin() + 2, itemsShown_.end());
    line = EditedTvlRecord(*layout_, ItemText(0), recordShown_, shown, items, std::move(line),
                           refusal);
  }
  if (!refusal.empty()) {
    MsgBox("\r\n" + refusal, MsgButtons::Ok, MsgIcon::None, "Save");
    return;
  }
  Tag = std::move(line);
  hide();
}

int frmTVLEditor::FilterItemKey(int index, int code) {
  // With no mask, and in item 0, everything is typed as it comes.
  if (FieldTypeMask.empty() || index == 0) return code;
  // Code 8 is Backspace, which has to pass for digits to be deleted.
  if (index == kLineNumberItem) return (code >= '0' && code <= '9') || code == 8 ? code : Refuse();
  return RecordEditorFrame::FilterItemKey(index, code);
}

frmTVLEditor* TvlEditorWindow(QWidget* owner) {
  static QPointer<frmTVLEditor> instance;
  if (!instance) instance = new frmTVLEditor(owner);
  return instance;
}
