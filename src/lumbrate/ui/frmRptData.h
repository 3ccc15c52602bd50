#pragma once
// The text-entry window of the project report (frmRptData): one box,
// txtData, filling the window, and the menu items "&Okay" and "&Cancel".
// The report command sets the caption, the box's text and tool tip for a
// section, shows it modally and reads Tag and the text.
//
// Rules a newcomer must not break:
//  - One instance for the run (RptDataForm()), hidden between uses.
//  - Tag: "Okay" after Okay; empty after Cancel or closing the window,
//    which also empty the box. Esc is a key like any other: the window
//    stays with what was typed.
//  - Placement in section "frmRptData" (first size 9600 x 7200 twips),
//    saved whenever the window hides in the normal state.
#include <QDialog>
#include <string>

class QAction;
class QMenuBar;
class QTextEdit;

class frmRptData : public QDialog {
  Q_OBJECT
 public:
  explicit frmRptData(QWidget* parent = nullptr);

  // Caption, text (record bytes with CR LF) and tool tip of one section.
  void SetUp(const std::string& caption, const std::string& text, const std::string& toolTip);
  // The box's text as record bytes, line breaks as CR LF.
  std::string Text() const;

  void mnuOkay_Click();
  void mnuCancel_Click();

  QMenuBar* menuBar;
  QAction* mnuOkay;
  QAction* mnuCancel;
  QTextEdit* txtData;
  std::string Tag;

 protected:
  void reject() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Unload();
};

// The run's one instance, made (and loaded) on first use.
frmRptData* RptDataForm(QWidget* owner = nullptr);
