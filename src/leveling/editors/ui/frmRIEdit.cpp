/*
 * Splits one load-script record into labelled boxes and joins it again, on top of the shared
 * record editor frame. SetUpForm has to run first, because cmdSave_Click takes the number of boxes
 * to read from the field list stored there. The result leaves through Tag; a record that fails its
 * checks leaves the window open and the stored list unchanged.
 */
#include "leveling/editors/ui/frmRIEdit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <algorithm>

#include "leveling/editors/riloadrecord.h"
#include "platform/prompts.h"
#include "store/programwide.h"
#include "store/texthelpers.h"

namespace {

RecordEditorFrame::Style RIEditStyle() {
  RecordEditorFrame::Style s{};
  s.name = "frmRIEdit";
  s.caption = QStringLiteral(" RI Load Script Editor");
  s.back = QColor(255, 224, 192);
  s.widthTwips = 9480;
  s.fieldItems = kRIEditorMaxItems;
  s.itemZeroTwips = 615;
  s.itemFontPt = 8.25;
  s.otherFontPt = 12;
  s.buttonHeightTwips = 315;
  s.escCloses = true;
  s.selectLocked = false;
  s.insertPanel = 1;
  s.numLockPanel = 2;
  s.showInsertOnActivate = true;
  s.showNumLockOnActivate = false;
  return s;
}

QString Latin(std::string_view s) {
  return QString::fromLatin1(s.data(), static_cast<int>(s.size()));
}

}  // namespace

frmRIEdit::frmRIEdit(QWidget* parent) : RecordEditorFrame(RIEditStyle(), parent) {
  lblItem[0]->setText(QStringLiteral("Record Type:"));
  for (int i = 1; i <= FieldItems(); ++i) {
    lblItem[static_cast<std::size_t>(i)]->setText(QStringLiteral("Sample Caption"));
    ShowItem(i, false);
  }
  LockItem(0, true);
}

bool frmRIEdit::SetUpForm(std::string_view Record) {
  std::vector<std::string> fields = RILoadFields(Record);
  if (fields.empty()) {
    // A record without a type: nothing to lay out or to write back.
    fields_.clear();
    MsgBox("Subscript out of range", MsgButtons::Ok, MsgIcon::None, "Set Up Form RIEdit");
    return false;
  }
  fields_ = std::move(fields);
  const int U = static_cast<int>(fields_.size()) - 1;
  SetItemText(0, fields_[0]);
  // Item 0 holds the focus while the items change.
  txtItem[0]->setFocus();
  // Fields past the twentieth have no box: they are written back as read.
  const int shown = std::min(U, FieldItems());
  // Every box is visited, not just those shown, so boxes the previous record used are emptied and
  // hidden.
  for (int i = 1; i <= FieldItems(); ++i) {
    const bool show = i <= shown;
    SetItemText(i, show ? fields_[static_cast<std::size_t>(i)] : std::string());
    ShowItem(i, show);
  }
  // n counts the layout's captions, not the record's fields; without a layout it stays 0 and the
  // height is worked out for no items.
  int n = 0;
  if (const RILoadLayout* layout = RILoadLayoutOf(fields_[0])) {
    n = static_cast<int>(layout->fields.size());
    for (int i = 1; i <= n; ++i)
      lblItem[static_cast<std::size_t>(i)]->setText(
          Latin(layout->fields[static_cast<std::size_t>(i - 1)].caption));
    FieldTypeMask = std::string(layout->fieldMask);
  }
  heightTwips_ = RIEditorHeightTwips(n);
  SetHeightTwips(heightTwips_);
  FocusFirstItem();
  return true;
}

void frmRIEdit::cmdSave_Click() {
  if (fields_.empty()) {
    Tag.clear();
    hide();
    return;
  }
  std::vector<std::string> fields = fields_;
  // With twenty boxes, a record of 23 fields gives min(22, 20) = 20: items 0 to 20 come from the
  // boxes, while fields 21 and 22 are only trimmed and upper-cased from the stored list.
  const int boxes = std::min(static_cast<int>(fields.size()) - 1, FieldItems());
  for (int i = 0; i <= boxes; ++i)
    fields[static_cast<std::size_t>(i)] = UpperCase1252(TrimBlanks(ItemText(i)));
  for (std::size_t i = static_cast<std::size_t>(boxes) + 1; i < fields.size(); ++i)
    fields[i] = UpperCase1252(TrimBlanks(fields[i]));
  const std::string findings = CheckRILoadRecord(fields);
  if (!findings.empty()) {
    MsgBox(findings, MsgButtons::Ok, MsgIcon::None, strProgramTitle);
    return;
  }
  fields_ = fields;
  Tag = JoinRILoadRecord(fields);
  hide();
}

frmRIEdit* RIEditWindow(QWidget* owner) {
  // QPointer turns null when the window is deleted, for instance along with its owner, so the next
  // call builds a new one.
  static QPointer<frmRIEdit> instance;
  if (!instance) instance = new frmRIEdit(owner);
  return instance;
}
