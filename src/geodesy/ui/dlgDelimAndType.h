#pragma once
// "Import Delimited File" (dlgDelimAndType): the user describes a delimited
// text file before Tools > Get Positions From > a Delimited Text File reads
// it: the delimiter, what each of the first ten columns holds, the state
// plane zone and unit of plane coordinates, and the attributes the imported
// positions receive. The file's first line shows for reference.
//
//  - One instance (DelimAndTypeDialog), loaded at first use and afterwards
//    only hidden: the column set-up, the delimiter and the horizontal
//    attributes stay from one import to the next, and come back from the
//    settings (section "dlgDelimAndType") after a restart. The close box
//    unloads it; the next use loads it afresh.
//  - The outcome is in Tag: the delimiter character after OK (the tab
//    character for the tab entry), empty after Cancel, Esc, the close box
//    or a cancelled duplicate warning.
//  - The dialog sees every key first: only blanks, "+-./=", digits and
//    capitals can be typed (small letters become capitals).
#include <QDialog>
#include <QString>

#include "geodesy/delimimport.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class dlgDelimAndType : public QDialog {
  Q_OBJECT
 public:
  explicit dlgDelimAndType(QWidget* parent = nullptr);

  // The lists the import fills before each showing: the zone and the four
  // vertical boxes are emptied with their lists, the four horizontal boxes
  // keep the text they show, the units box its choice.
  void PrepareLists(const DelimDialogLists& lists);
  // What the import reads after OK.
  DelimImportSetup Setup() const;

  void OKButton_Click();
  void CancelButton_Click();
  // A data type chosen in column `index` (0-9): an "SPC" type shows fraSPC.
  void cboDataType_Click(int index);
  // A zone chosen: its unit from zones.txt (columns 221-223, blanks = "M").
  void cboSPCZone_Click();

  QString Tag;

  QLabel* lblSampleData;
  QLineEdit* txtSampleData;
  QGroupBox* fraColumns;
  QLabel* Label2[kDelimColumns];
  QComboBox* cboDataType[kDelimColumns];
  QLabel* Label1;
  QComboBox* cboDelimChar;
  QGroupBox* fraAttributes;
  QLabel* Label4;
  QLabel* Label5;
  QLabel* lblSource;
  QLabel* Label3;
  QLabel* lblOrder;
  QLabel* lblTechnique;
  QComboBox* cboHSource;
  QComboBox* cboHDatum;
  QComboBox* cboHOrder;
  QComboBox* cboHTech;
  QComboBox* cboOHtSource;
  QComboBox* cboVDatum;
  QComboBox* cboVOrder;
  QComboBox* cboVTech;
  QGroupBox* fraSPC;
  QLabel* lblZone;
  QComboBox* cboSPCZone;
  QLabel* lblUnits;
  QComboBox* cboUnits;
  QPushButton* OKButton;
  QPushButton* CancelButton;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void SaveChoices();
};

// The program's one set-up dialog, loaded (owned by `owner`) when there is
// none.
dlgDelimAndType* DelimAndTypeDialog(QWidget* owner = nullptr);
