#pragma once
// frmRIEdit (" RI Load Script Editor"): one line of the RI load script
// edited field by field on the shared record editor frame. The record
// format, each type's captions, typing digits and checks are
// leveling/editors/riloadrecord.h; this window lays a record out (SetUpForm)
// and rebuilds it on Okay (cmdSave_Click).
//
// What the window keeps between uses: the field list of the last SetUpForm
// (its length decides how many items show and are read back), the mask and
// the captions. A record of a type without layout ("XX", or "ri" in small
// letters) keeps the previous record's captions and mask and is rebuilt
// without checks. Esc and Cancel return "".
#include <string>
#include <string_view>
#include <vector>

#include "leveling/editors/ui/recordeditorframe.h"

class frmRIEdit : public RecordEditorFrame {
  Q_OBJECT
 public:
  explicit frmRIEdit(QWidget* parent = nullptr);

  // Lays out `Record` (without line end). An empty record has no type: its
  // message is shown ("Set Up Form RIEdit") and false returned; the caller
  // then shows nothing.
  bool SetUpForm(std::string_view Record);
  // Okay: every field from its box, stripped and upper-cased, the type's
  // checks; their findings in one message (the window stays), else the
  // fields joined with ", " into Tag and the window hidden.
  void cmdSave_Click() override;

  // The fields as the last SetUpForm read them.
  const std::vector<std::string>& Fields() const { return fields_; }
  // The height SetUpForm gave the window, in twips.
  int HeightTwips() const { return heightTwips_; }

 private:
  std::vector<std::string> fields_;
  int heightTwips_ = 0;
};

// The run's one instance, created on first use.
frmRIEdit* RIEditWindow(QWidget* owner = nullptr);
