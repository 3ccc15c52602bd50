#pragma once
// frmDescEdit ("Search & Replace"): finds and replaces text in one of two
// scopes, fixed by the Tag its caller sets before showing it:
//  - single text (any Tag but "All Descriptions"): the text editor puts its
//    new text in txtViewFile and its selection in txtFind; the Close button
//    hands the box's text back through `handBack`. Esc and the close box do
//    not hand it back.
//  - all descriptions ("All Descriptions"): Find Next walks the new texts of
//    the project's marks in SSN order; Replace and Replace All write the
//    changed records straight to the project file.
//
// The window is made for each use and goes when it closes; the search
// position, the current SSN and CurrentWord stay for the whole run (a new
// search starts because txtFind is filled, which sets the position back to
// 0, and, for all descriptions, because the caller clears CurrentWord).
//
// Positions count a line break as two characters (platform/ui/crlfoffsets.h);
// the rules are in desctext/descsearch.h. The walk reads marks into the
// window's own record: CurDesc is not touched.
#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>

#include "store/descrecord.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class frmDescText;

class frmDescEdit : public QDialog {
  Q_OBJECT
 public:
  explicit frmDescEdit(QWidget* parent = nullptr);
  ~frmDescEdit() override;

  // The scope (see above).
  std::string Tag;
  // The search text a description was last found for in all-descriptions
  // mode; the main window clears it before each use, Close clears it.
  static std::string CurrentWord;
  // Back to the start of a run: position 0, current SSN 0, no CurrentWord.
  static void ResetRunState();
  static int16_t CurrentSsn();

  // Single-text mode: receives the box's text when Close is clicked.
  std::function<void(const std::string&)> handBack;
  // The system beep (tests count it).
  std::function<void()> beep;

  // The box and find texts as record bytes.
  std::string Text() const;
  void SetText(const std::string& text);
  void SetFind(const std::string& text);
  // The selection of txtViewFile in record offsets.
  long long SelStart() const;
  long long SelLength() const;

  void ShowModal(QWidget* owner);
  // Placement saved; the window closes.
  void Unload();
  bool Unloaded() const { return unloaded_; }

  void cmdFindNext_Click();
  void cmdReplace_Click();
  void cmdReplaceAll_Click();
  void CancelButton_Click();

  QPlainTextEdit* txtViewFile = nullptr;
  QFrame* fraEdit = nullptr;
  QLabel* lblFind = nullptr;
  QLineEdit* txtFind = nullptr;
  QLabel* lblReplace = nullptr;
  QLineEdit* txtReplace = nullptr;
  QPushButton* cmdFindNext = nullptr;
  QPushButton* cmdReplace = nullptr;
  QPushButton* CancelButton = nullptr;
  QPushButton* cmdReplaceAll = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  bool AllDescriptions() const;
  std::string FindText() const;
  void Select(long long start, long long length);
  void FindInBox();
  void FindInProject();
  // Walks from `fromSsn`; false when no later text holds Find.
  bool WalkFrom(int fromSsn, const std::string& find, std::string& errorText);
  void ShowFailure(const std::string& writeError, const std::string& description);

  bool unloaded_ = false;
  // The mark shown in all-descriptions mode (what Replace writes).
  bool hasShown_ = false;
  DescRecord shown_;
  // Replace All changed the mark shown: Replace does nothing until Find
  // Next has run.
  bool replaceWaits_ = false;
};

// Installs the window as the text editor's Search and Replace command.
void InstallSearchAndReplace();

// The main window's Replace Text: the SSN index of the open project rebuilt,
// CurrentWord cleared, the window shown in all-descriptions mode over
// `owner`. An indexing failure is shown instead.
void SearchAllDescriptions(QWidget* owner);
