#pragma once
// The position form "Positional Data" (frmPosition): the positional fields of
// the mark being described, edited in a modal window over the description
// form.
//
// One instance exists for the whole program: PositionForm() loads it on
// first use (lists filled, hemisphere defaults set) and it is then only
// hidden and shown again; its boxes keep whatever the last mark or clearing
// left. The window owns no record: the description form copies the working
// record into the boxes before showing it and copies them back when it
// saves. Close (the button or Esc) is the only way out; it checks the boxes
// and hides the window with Tag "Okay" when they pass (or hold no position).
// The logic lives in projectforms/positionform.h.
#include <QDialog>
#include <QString>
#include <array>
#include <map>
#include <optional>
#include <string>

#include "projectforms/positionform.h"
#include "store/descrecord.h"
#include "store/ui/fieldbinding.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class frmPosition : public QDialog {
  Q_OBJECT
 public:
  explicit frmPosition(QWidget* parent = nullptr);
  ~frmPosition() override;

  // The description form's copies: the record's positional fields into the
  // boxes (trimmed, the zones at five characters, then the default
  // hemispheres into empty hemisphere boxes), and the boxes back into the
  // record (left-aligned, padded or cut to each field's width).
  void LoadBoxes(const DescRecord& rec);
  // The same copy for a record a look-up filled in (a datasheet read from a
  // file or the web): a box the look-up left as the mark had it stays the
  // mark's own; one it changed is checked at Close as the user's would be.
  void LoadLookedUpBoxes(const DescRecord& rec);
  void ReadBoxes(DescRecord& rec) const;
  // The boxes Close checks, as they stand now, taken as the mark's own (a
  // new mark's defaults put in by the description window).
  void NoteCheckedBoxesAsLoaded();
  // The table binding every box to its record field.
  const FormBindings<DescRecord>& bindings() const { return bindings_; }

  // Every text box and combo text emptied (the lists stay; the legacy boxes'
  // first texts are not put back).
  void Clearform();
  // Close: the check, east longitudes turned west, the quadrangle look-up.
  void cmdclose_Click();
  // F3: the latitude and longitude boxes taken as northing and easting in
  // the first zone and replaced by the geographic position.
  void ConvertPlaneCoordinates();

  // The description window's quad box, which Close fills when it is blank
  // (none: no look-up). The box must outlive its use here.
  void SetQuadBox(QuadNameBox* box) { quadBox_ = box; }

  QString Tag;

  QLineEdit* txtLatitude;
  QLineEdit* txtHemi1;
  QLineEdit* txtLongitude;
  QLineEdit* txtHemi2;
  QComboBox* cboHSource;
  QComboBox* cboHDatum;
  QLineEdit* txtHEpoch;
  QLineEdit* txtHAdjDt;
  QComboBox* cboHOrder;
  QComboBox* cboHClass;
  QComboBox* cboHTech;
  QLineEdit* txtOrthoHt;
  QComboBox* cboVSource;
  QComboBox* cboVDatum;
  QLineEdit* txtVEpoch;
  QLineEdit* txtVAdjDt;
  QComboBox* cboVOrder;
  QComboBox* cboVClass;
  QComboBox* cboVTech;
  QLineEdit* txtEHt;
  QComboBox* cboESource;
  QComboBox* cboEDatum;
  QLineEdit* txtEEpoch;
  QLineEdit* txtEAdjDt;
  QComboBox* cboEOrder;
  QComboBox* cboEClass;
  QComboBox* cboETech;
  QLineEdit* txtGeoidHt;
  QComboBox* cboGeoidSource;
  QComboBox* cboGeoidModel;
  std::array<QComboBox*, 5> cboZone{};  // cboZone(1) to cboZone(5)
  QComboBox* cboTransCode;
  QLineEdit* txtPack;
  QPushButton* cmdClear;
  QPushButton* cmdClose;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void BindBoxes();
  void Form_Load();
  void SavePlacement();
  // The name a box's filter and list rules know it by ("cboZone" for all five).
  static QString RuleName(const QWidget* box);
  void GotFocus(QWidget* box);
  void LostFocus(QWidget* box);
  void ItemPicked(QComboBox* box);
  void txtLatitude_LostFocus();
  void txtLongitude_LostFocus();
  // The longitude (padded as leaving its box pads it) that the source, order
  // and technique codes stand for: the one loaded with them, the one they
  // were derived from, or the one shown when the user typed or picked one;
  // none after Clearform.
  std::optional<std::string> codesLongitude_;
  void NoteCodesSet();
  void txtOrthoHt_LostFocus();
  // The mark has no position: its horizontal boxes are emptied.
  void ClearHorizontal();
  // The boxes the close check reads, with their texts as the mark put them
  // there (loaded, cleared, or settled by the window's own derivation from
  // them): a box that still holds its text was not touched by the user. A
  // box not noted counts as changed.
  std::map<const QWidget*, std::string> asLoaded_;
  // Blank boxes of the mark that a leave rule passing over them filled with
  // the window's default (the horizontal datum): the default is the
  // window's, not the mark's, so Close with no position takes it back from
  // each box that still holds it.
  QList<QWidget*> windowDefaults_;
  QList<QWidget*> CheckedBoxes() const;
  void NoteAsLoaded(QWidget* box);
  bool Untouched(const QWidget* box) const;
  bool HandleFormKey(QKeyEvent* event);

  QuadNameBox* quadBox_ = nullptr;
  FormBindings<DescRecord> bindings_;
  BoxEventHandlers boxEvents_;
};

// The program's one instance, loaded on first use.
frmPosition* PositionForm(QWidget* owner = nullptr);
