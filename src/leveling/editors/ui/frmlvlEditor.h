#pragma once
// frmlvlEditor ("LVL File Editor"): one record of a .lvl or .bok field file
// edited item by item. The items of each record letter, their typing digits,
// locks and how each is written back are leveling/editors/lvleditorlayout.h;
// this window lays them out (SetUpForm), rebuilds the record on Okay
// (cmdSave_Click), keeping the columns of the items left as they were
// shown, and, when the point number of a B or E record was changed and is
// left, fills the designation from the mark table (lumbrate/marktable.h)
// when the table has one for the point number.
//
// txtViewError holds the check listing (<name>_lvl.err) of the file being
// edited; the main window fills it, renumbers it and writes it back.
// SetUpForm and Okay leave it alone, so it stays from record to record.
//
// Esc does nothing here (the item's filter beeps at it); Cancel and the
// close box return "".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "leveling/editors/ui/recordeditorframe.h"

struct LvlEditorLayout;
class QPlainTextEdit;

class frmlvlEditor : public RecordEditorFrame {
  Q_OBJECT
 public:
  explicit frmlvlEditor(QWidget* parent = nullptr);

  // Lays out `Record` (its text without line end) with the line number
  // `RecNum`; the window's height follows the record's item count.
  void SetUpForm(std::string_view Record, long RecNum);
  // The record just laid out is a new one (the Insert command's): Okay
  // writes it whole. A record laid out for editing keeps, at Okay, the
  // columns of every item left as it was shown.
  void NewRecord();
  // Okay: the record rebuilt into Tag and the window hidden; an item that
  // does not fit its columns is named in a message and the window stays.
  void cmdSave_Click() override;

  int ItemCount() const { return itemCount_; }
  bool HighScale() const { return highScale_; }

  QLabel* lblLineNo = nullptr;
  QLineEdit* txtLineNo = nullptr;
  QPlainTextEdit* txtViewError = nullptr;

  // The listing as record bytes, and back.
  std::string ViewErrorText() const;
  void SetViewErrorText(const std::string& text);

 protected:
  void ItemLostFocus(int index, bool changed) override;

 private:
  int itemCount_ = 0;
  bool highScale_ = false;
  const LvlEditorLayout* layout_ = nullptr;
  // The record as it was handed in and its items as they were shown (none
  // for a new record).
  std::string recordShown_;
  std::vector<std::string> itemsShown_;
  std::vector<std::string> ItemsNow() const;
  // The designation as the number's look-up last put it (none since the
  // record was laid out, or since a number without one).
  std::optional<std::string> lookedUp_;
};

// The run's one instance, created on first use.
frmlvlEditor* LvlEditorWindow(QWidget* owner = nullptr);
