#pragma once
// frmTVLEditor ("TVL File Editor"): one line of an observation or reset file,
// of inst.dat or of Rods.dat, edited field by field. The layout of each
// record code (caption, items, typing digits, tool tips, locks, how each item
// is written back) is leveling/editors/tvleditorlayout.h; this window lays
// it out (SetUpForm) and rebuilds the line on Okay (cmdSave_Click).
//
// What sets it apart from the other two record editors: the record code
// shows between asterisks ("Record Type *" [code] "*"), the line number is
// an editable box of its own (txtItem(21), digits and Backspace only), an
// empty FieldTypeMask filters nothing, locked boxes select their text too,
// the window never gets shorter than (items + 6) rows of 315 twips, and Esc
// cancels.
#include <string>
#include <string_view>
#include <vector>

#include "leveling/editors/ui/recordeditorframe.h"

struct TvlEditorLayout;

class frmTVLEditor : public RecordEditorFrame {
  Q_OBJECT
 public:
  explicit frmTVLEditor(QWidget* parent = nullptr);

  // Lays out `Record` (its text without line end). `EditedFile` is the path
  // of the file the line comes from: the support folder's Rods.dat lays a
  // code 22 line out to column 107. A line with blank columns 8-9 asks for
  // the record code; false (Tag "", window unchanged) when the question is
  // cancelled or answered with nothing: the caller then shows nothing.
  bool SetUpForm(std::string_view Record, long RecNum, std::string_view EditedFile = {});
  // The line just laid out is a new one (the Insert command's template or
  // clipboard line): Okay writes it whole, 80 columns (107 for Rods.dat).
  // A line laid out for editing keeps its own form at Okay.
  void NewRecord();
  // Okay: the line rebuilt into Tag and the window hidden; an item that does
  // not fit its columns is named in a message and the window stays.
  void cmdSave_Click() override;

  int ItemCount() const { return itemCount_; }

 protected:
  int FilterItemKey(int index, int code) override;

 private:
  int itemCount_ = 0;
  const TvlEditorLayout* layout_ = nullptr;
  // The record as it was handed in and the items as its columns give them
  // (none for a new line): a record whose items are as its columns gave
  // them is saved as it was; a value the window filled in (the project
  // title) counts as typed.
  std::string recordShown_;
  std::vector<std::string> itemsShown_;
  std::vector<std::string> ItemsNow() const;
};

// The run's one instance, created on first use.
frmTVLEditor* TvlEditorWindow(QWidget* owner = nullptr);
