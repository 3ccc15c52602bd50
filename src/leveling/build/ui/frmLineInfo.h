#pragma once
// "Level Line Information" (frmLineInfo): the header data of a new level
// line, confirmed before NewLevelLine writes its records. One instance
// serves the run (LineInfoForm()); OK and Cancel hide it, so what was typed
// stays except where the next showing refills it.
//
// Loading reads the load-time settings once; every showing (ShowModal)
// reads the showing-time settings and then the project's .bok
// (strBokFileName), which fills order, class, title 1, accession, comment 1
// and the dates. The boxes are bound to LineInfoBoxes through one table.
#include <QString>
#include <array>

#include "leveling/build/levelline.h"
#include "leveling/build/ui/levelingdialog.h"

class QCheckBox;
class QLineEdit;
struct TvlObsReadResult;

class frmLineInfo : public LevelingDialog {
  Q_OBJECT
 public:
  explicit frmLineInfo(QWidget* parent = nullptr);

  // The activation: showing-time settings and the .bok into the boxes, the
  // .bok's messages shown. ShowModal runs it, then the modal loop; returns
  // Tag.
  void Activate();
  QString ShowModal();
  // What the observation-file reader found: the last part and accession.
  void ApplyObsRead(const TvlObsReadResult& read);
  // The boxes as typed.
  LineInfoBoxes Boxes() const;
  void SetBoxes(const LineInfoBoxes& boxes);

  // OK: each date box checked (LineInfoDateFault: a box short of its
  // field is named and takes the focus, the form stays), then the settings
  // stored, Tag "Okay", hidden.
  void cmdOkay_Click() override;

  QLineEdit* txtAccession;
  QLineEdit* txtPart;
  QCheckBox* chkReleveling;
  QLineEdit* txtOrder;
  QLineEdit* txtClass;
  QLineEdit* txtStartYear;
  QLineEdit* txtStartMonth;
  QLineEdit* txtStartDay;
  QLineEdit* txtEndYear;
  QLineEdit* txtEndMonth;
  QLineEdit* txtEndDay;
  QLineEdit* txtRunning;
  QLineEdit* txtState;
  QLineEdit* txtChief;
  std::array<QLineEdit*, 4> txtLineTitle;
  std::array<QLineEdit*, 4> txtComment;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void Bind();

  FormBindings<LineInfoBoxes> bindings_{AtSign::Taken};
};

// The run's one instance, made (and loaded) on first use.
frmLineInfo* LineInfoForm(QWidget* owner = nullptr);
