/*
 * Searches and replaces text in a modal window, either in one text its caller puts into the box or
 * across the descriptions of the whole project, as Tag selects. Find Next goes on within the box
 * or walks the project file; Replace changes the box, writes the record as well in project mode,
 * and then runs Find Next itself. The search position, the current SSN and CurrentWord are static
 * and outlive each window, so callers create a fresh window and set Tag, the texts and handBack
 * before ShowModal. The ways out meet in Unload, which runs once and hands a single text back.
 */
#include "desctext/ui/frmDescEdit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include "desctext/descsearch.h"
#include "desctext/ui/frmDescText.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "platform/ui/crlfoffsets.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/ui/fieldbinding.h"
#include "store/ui/placement.h"

namespace {

// RestorePlacement in the constructor and SavePlacement in Unload both get this one value, so the
// place is looked for under the names it was saved under.
WindowPlacement DescEditPlacement() {
  return {strProgramTitle, "frmDescEdit", true, 9600, 7200, WindowPlacement::FirstPlace::CentreOnScreen};
}

QFont DescEditFont() {
  // The hint and the fixed pitch let Qt choose another typewriter face where Courier New is not
  // installed.
  QFont f("Courier New");
  f.setStyleHint(QFont::TypeWriter);
  f.setFixedPitch(true);
  return f;
}

// The window's typing rule: Enter moves on; blank, backspace and
// ' ( ) * + , - . / 0-9 = A-Z pass; a-z pass as capitals; anything else beeps.
int DescEditKey(int code) {
  // Enter puts no character in; kKeyNext has the last handler in eventFilter move the focus on.
  if (code == 13) return kKeyNext;
  // For example "q" is 113, and 113 - 97 + 65 gives 81, which is "Q".
  if (code >= 'a' && code <= 'z') return code - 'a' + 'A';
  // The range from "(" to "/" is codes 40 to 47, which takes in ( ) * + , - . and / at once. "="
  // is tested by itself because its neighbours : ; < and > are refused, and so is "@", which ends
  // a record and stands just below "A".
  if (code == ' ' || code == 8 || code == '\'' || (code >= '(' && code <= '/') ||
      (code >= '0' && code <= '9') || code == '=' || (code >= 'A' && code <= 'Z'))
    return code;
  return kKeyRefuse;
}

// The state kept for the whole run.
int32_t g_searchPosition = 0;
// The SSN at which the last walk stopped; FindInProject goes on from the one after it.
int16_t g_currentSsn = 0;

}  // namespace

// FindInProject takes a find text equal to this as a search to go on with, and any other as a new
// one that starts at SSN 1.
std::string frmDescEdit::CurrentWord;

void frmDescEdit::ResetRunState() {
  g_searchPosition = 0;
  g_currentSsn = 0;
  CurrentWord.clear();
}

int16_t frmDescEdit::CurrentSsn() { return g_currentSsn; }

// All children must exist before the loop that installs the event filter, because findChildren
// sees only those made by then; a box added after it would miss the typing rule and the Esc and F3
// keys.
frmDescEdit::frmDescEdit(QWidget* parent) : QDialog(parent) {
  setObjectName("frmDescEdit");
  setWindowTitle("Search & Replace");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  if (parent) setWindowIcon(parent->window()->windowIcon());
  beep = [] { QApplication::beep(); };

  txtViewFile = new QPlainTextEdit(this);
  txtViewFile->setObjectName("txtViewFile");
  // Tab leaves the box instead of putting a tab character into the text, which DescEditKey does
  // not admit either.
  txtViewFile->setTabChangesFocus(true);
  txtViewFile->setLineWrapMode(QPlainTextEdit::WidgetWidth);

  fraEdit = new QFrame(this);
  fraEdit->setObjectName("fraEdit");
  fraEdit->setFrameShape(QFrame::NoFrame);
  lblFind = new QLabel("Find What:", fraEdit);
  lblFind->setObjectName("lblFind");
  txtFind = new QLineEdit(fraEdit);
  txtFind->setObjectName("txtFind");
  lblReplace = new QLabel("Replace with:", fraEdit);
  lblReplace->setObjectName("lblReplace");
  txtReplace = new QLineEdit(fraEdit);
  txtReplace->setObjectName("txtReplace");
  RefuseRecordEndIn(txtReplace);  // what it puts in goes into the records
  auto button = [this](const char* name, const char* caption) {
    auto* b = new QPushButton(caption, fraEdit);
    b->setObjectName(name);
    // A push button in a QDialog is auto-default unless told otherwise, and Enter in a box would
    // then click one instead of moving on to the next control.
    b->setAutoDefault(false);
    b->setMinimumWidth(TwipsToPixels(1215));
    return b;
  };
  cmdFindNext = button("cmdFindNext", "Find Next");
  cmdReplace = button("cmdReplace", "Replace");
  CancelButton = button("CancelButton", "Close");
  cmdReplaceAll = button("cmdReplaceAll", "Replace All");
  // The casts give the braced list a single element type; with mixed pointer types the loop would
  // not compile.
  for (QWidget* box : {static_cast<QWidget*>(txtViewFile), static_cast<QWidget*>(txtFind),
                       static_cast<QWidget*>(txtReplace)})
    box->setFont(DescEditFont());
  txtFind->setMinimumWidth(TwipsToPixels(3600));

  auto* grid = new QGridLayout(fraEdit);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(lblFind, 0, 0);
  grid->addWidget(txtFind, 0, 1);
  grid->addWidget(cmdFindNext, 0, 2);
  grid->addWidget(cmdReplace, 0, 3);
  grid->addWidget(lblReplace, 1, 0);
  grid->addWidget(txtReplace, 1, 1);
  grid->addWidget(CancelButton, 1, 2);
  grid->addWidget(cmdReplaceAll, 1, 3);

  // The text box fills the window above the frame, which stands 180 twips
  // under it, centred.
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, TwipsToPixels(180));
  v->setSpacing(TwipsToPixels(180));
  v->addWidget(txtViewFile, 1);
  v->addWidget(fraEdit, 0, Qt::AlignHCenter);
  setMinimumSize(TwipsToPixels(6855), TwipsToPixels(5445));

  // Enter follows this order as well as Tab, since it moves on with focusNextChild.
  setTabOrder(txtViewFile, txtFind);
  setTabOrder(txtFind, txtReplace);
  setTabOrder(txtReplace, cmdFindNext);
  setTabOrder(cmdFindNext, cmdReplace);
  setTabOrder(cmdReplace, CancelButton);
  setTabOrder(CancelButton, cmdReplaceAll);

  // The window sees every key first.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

  // A changed find text is searched for from the top. Filling the find box of a new window also
  // comes through here and so drops the position left by the window before.
  connect(txtFind, &QLineEdit::textChanged, this, [] { g_searchPosition = 0; });
  connect(cmdFindNext, &QPushButton::clicked, this, [this] { cmdFindNext_Click(); });
  connect(cmdReplace, &QPushButton::clicked, this, [this] { cmdReplace_Click(); });
  connect(cmdReplaceAll, &QPushButton::clicked, this, [this] { cmdReplaceAll_Click(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });

  RestorePlacement(this, DescEditPlacement());
}

frmDescEdit::~frmDescEdit() = default;

bool frmDescEdit::AllDescriptions() const { return Tag == kAllDescriptions; }

// Search hits are offsets into this string, not positions in the box's document, so SelStart,
// SelLength and Select convert between the two.
std::string frmDescEdit::Text() const { return BoxText(txtViewFile->toPlainText()); }
void frmDescEdit::SetText(const std::string& text) { txtViewFile->setPlainText(ShownText(text)); }
void frmDescEdit::SetFind(const std::string& text) { txtFind->setText(ShownText(text)); }
std::string frmDescEdit::FindText() const { return BoxText(txtFind->text()); }

// With "AB", a line break and "CD" in the box, a selection of "CD" starts at document position 3
// but gives 4 here, as the break counts as two.
long long frmDescEdit::SelStart() const {
  return CrLfOffsetFromPosition(*txtViewFile->document(), txtViewFile->textCursor().selectionStart());
}

// Each end is converted by itself because a break inside the selection adds one: "B", break, "C"
// spans 3 document positions but has length 4 here.
long long frmDescEdit::SelLength() const {
  const QTextCursor c = txtViewFile->textCursor();
  return CrLfOffsetFromPosition(*txtViewFile->document(), c.selectionEnd()) -
         CrLfOffsetFromPosition(*txtViewFile->document(), c.selectionStart());
}

// Takes offsets in Text(). In "AB", break, "CD", Select(4, 2) puts the anchor at document position
// 3 and the caret at 5. A length of zero only places the caret.
void frmDescEdit::Select(long long start, long long length) {
  const QTextDocument& doc = *txtViewFile->document();
  QTextCursor c = txtViewFile->textCursor();
  c.setPosition(PositionFromCrLfOffset(doc, start));
  if (length > 0) c.setPosition(PositionFromCrLfOffset(doc, start + length), QTextCursor::KeepAnchor);
  // textCursor() gave a copy, so the box shows nothing of the change until it is set back.
  txtViewFile->setTextCursor(c);
}

void frmDescEdit::ShowModal(QWidget* owner) {
  if (owner && parentWidget() != owner) {
    // The flags are passed along because setParent with the parent alone resets them, and the
    // window would lose its frame and buttons.
    setParent(owner, windowFlags());
    setWindowIcon(owner->window()->windowIcon());
  }
  exec();
}

void frmDescEdit::Unload() {
  if (unloaded_) return;
  // Set before anything else happens, so that a second way out reached while closing returns at
  // once and neither hands the text back nor saves the placement twice.
  unloaded_ = true;
  // One text's search: every way out (Close, Esc, the close box, Find Next
  // with nothing to find) hands the text back as the box shows it, the
  // replacements made in it too.
  if (!AllDescriptions() && handBack) handBack(Text());
  SavePlacement(this, DescEditPlacement());
  // done ends the event loop that exec runs in ShowModal. A window shown in another way needs only
  // the hide below.
  if (isModal() && isVisible()) done(QDialog::Rejected);
  hide();
}

void frmDescEdit::closeEvent(QCloseEvent* event) {
  Unload();
  event->accept();
}

// QDialog's own reject would only hide the window, with no text handed back and no placement
// saved.
void frmDescEdit::reject() { Unload(); }

// --- Find Next ---------------------------------------------------------------------

void frmDescEdit::cmdFindNext_Click() {
  // The search about to run makes a fresh selection in the text now shown, so Replace may work
  // again after a Replace All.
  replaceWaits_ = false;
  // Replace ends by calling this method, so with an empty find box it puts its text in once and
  // the window then closes.
  if (txtFind->text().isEmpty()) {
    Unload();
    return;
  }
  if (AllDescriptions()) FindInProject();
  else FindInBox();
}

// Looks for the next hit from g_searchPosition and moves that past it. Finding "AB" in "ABCAB"
// selects offset 0 and sets the position to 2, then selects 3 and sets it to 5; the third press
// finds nothing. A miss does not move the position, so the search does not wrap round to the top.
void frmDescEdit::FindInBox() {
  const std::string find = FindText();
  const std::string text = Text();
  // A negative position would become a huge number in the cast to size_t, so zero is the least
  // that is passed.
  const std::size_t hit = FindTextFrom(text, find, static_cast<std::size_t>(std::max(0, g_searchPosition)));
  if (hit == std::string::npos) {
    Select(0, 0);
    MsgBox(kWordNotFound, MsgButtons::Ok, MsgIcon::None, strProgramTitle);
    return;
  }
  txtViewFile->setFocus();
  Select(static_cast<long long>(hit), static_cast<long long>(find.size()));
  g_searchPosition = static_cast<int32_t>(hit + find.size());
}

// On a hit the record becomes shown_, the copy that Replace holds against the file before it
// writes. With no hit the box, the title and shown_ stay as they were. Callers look at errorText
// before the result, so that a failed read is not told as "not found".
bool frmDescEdit::WalkFrom(int fromSsn, const std::string& find, std::string& errorText) {
  DescRecord rec;
  // Up to the last SSN of the project as it is now (the walk follows the
  // file, which may have gained marks since the window opened).
  const int ssn = FindInDescriptions(strDesFileName, find, fromSsn, kMaxSsn, rec, errorText);
  if (ssn == 0) return false;
  g_currentSsn = static_cast<int16_t>(ssn);
  shown_ = rec;
  hasShown_ = true;
  txtViewFile->setFocus();
  setWindowTitle(QString::fromLatin1("Descriptive Text For ") + ShownText(rec.SSN.str()) + " " +
                 ShownText(rec.Designation.str()));
  // Only the box gets the trimmed text; shown_ keeps the record as read, because the write
  // compares it with the file.
  SetText(rec.NewText.trimmed());
  // The text is searched again because offsets in the box differ from those in the record once
  // leading blanks are trimmed.
  const std::size_t hit = FindTextFrom(Text(), find, 0);
  if (hit == std::string::npos) {
    // The only occurrence stood in the blanks around the text.
    Select(0, 0);
    g_searchPosition = 0;
  } else {
    Select(static_cast<long long>(hit), static_cast<long long>(find.size()));
    g_searchPosition = static_cast<int32_t>(hit);
  }
  return true;
}

// A new find text walks from SSN 1, and a miss closes the window. The same find text goes on:
// first through the rest of the text shown, then through the later marks, and a miss there only
// tells the user that the search is complete.
void frmDescEdit::FindInProject() {
  const std::string find = FindText();
  std::string errorText;
  if (CurrentWord != find) {
    const bool found = WalkFrom(1, find, errorText);
    if (!errorText.empty()) {
      MsgBox(errorText, MsgButtons::Ok, MsgIcon::Critical, strProgramTitle);
      return;
    }
    if (!found) {
      MsgBox(kTextNotFound, MsgButtons::Ok, MsgIcon::None, strProgramTitle);
      Unload();
      return;
    }
    // Set only after a hit, so that a search that failed or met an error starts again at SSN 1 the
    // next time.
    CurrentWord = find;
    return;
  }
  // Taken from the box and not from shown_, so the search sees the text as it now stands, with
  // what was typed or replaced in it.
  const std::string text = Text();
  std::size_t hit = FindTextFrom(text, find, static_cast<std::size_t>(std::max(0, g_searchPosition)));
  // An occurrence at the very start was shown by the search that found this
  // text: the search goes on after it, within the same text first.
  if (hit == 0) hit = FindTextFrom(text, find, find.size());
  if (hit != std::string::npos) {
    Select(static_cast<long long>(hit), static_cast<long long>(find.size()));
    txtViewFile->setFocus();
    g_searchPosition = static_cast<int32_t>(hit + find.size());
    return;
  }
  // The text shown holds no further hit, so the walk goes on behind it: after SSN 12 it starts at
  // 13.
  g_currentSsn = static_cast<int16_t>(g_currentSsn + 1);
  g_searchPosition = 1;
  const bool found = WalkFrom(g_currentSsn, find, errorText);
  if (!errorText.empty()) {
    MsgBox(errorText, MsgButtons::Ok, MsgIcon::Critical, strProgramTitle);
    return;
  }
  if (!found) MsgBox(kSearchComplete, MsgButtons::Ok, MsgIcon::None, strProgramTitle);
}

// --- Replace -------------------------------------------------------------------------

void frmDescEdit::ShowFailure(const std::string& writeError, const std::string& description) {
  // No write tried (a replacement holding "@"): the reason alone; a refused
  // write names the file and its reason itself.
  MsgBox(writeError.empty() ? description : description.empty() ? writeError : writeError + "\r\n" + description,
         MsgButtons::Ok, MsgIcon::Critical, strProgramTitle);
}

// Puts the replacement over the selection, or in at the caret when nothing is selected. The former
// text and selection are kept first, because in project mode a text that is too long or a write
// that is refused puts both back.
void frmDescEdit::cmdReplace_Click() {
  if (replaceWaits_) return;
  const std::string before = Text();
  const long long start = SelStart(), length = SelLength();
  const std::string with = BoxText(txtReplace->text());
  QTextCursor c = txtViewFile->textCursor();
  c.insertText(txtReplace->text());
  txtViewFile->setTextCursor(c);
  // The next search starts after the inserted text (not inside it, where
  // a replacement holding the search text would be found again).
  auto searchOnFrom = static_cast<int32_t>(start + static_cast<long long>(with.size()));

  if (AllDescriptions() && hasShown_) {
    const std::string text = Text();
    const int ssn = CIntRound(Val(shown_.SSN.view()));
    // Tested before the write, so a text too long for the field never reaches the file, and the
    // box goes back to what the record still holds.
    if (!FitsDescTextField(text)) {
      SetText(before);
      Select(start, length);
      MsgBox(TooLongToWriteMessage(ssn), MsgButtons::Ok, MsgIcon::Exclamation, strProgramTitle);
      return;
    }
    DescRecord changed = shown_;
    changed.NewText = text;
    std::string writeError;
    // Only over the mark as it was shown: one changed, renumbered or
    // deleted since (by another window or the other program) is named and
    // left as it is.
    const std::string refused = WriteDescriptionRecord(strDesFileName, changed, shown_, writeError);
    if (!writeError.empty() || !refused.empty()) {
      SetText(before);
      Select(start, length);
      ShowFailure(writeError, refused);
      return;
    }
    // The file now holds this record. A second Replace in the same mark must be compared with it,
    // or it would be refused as changed by someone else.
    shown_ = changed;
  }
  // For example, "MARK" put in at offset 10 lets the search go on from 14.
  g_searchPosition = searchOnFrom;
  cmdFindNext_Click();
}

void frmDescEdit::cmdReplaceAll_Click() {
  const std::string find = FindText();
  const std::string with = BoxText(txtReplace->text());
  if (!AllDescriptions()) {
    SetText(ReplaceEvery(Text(), find, with));
    return;
  }
  if (MsgBox(kReplaceAllWarning, MsgButtons::YesNoCancel, MsgIcon::None, strProgramTitle) !=
      MsgResult::Yes)
    return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const ReplaceAllOutcome outcome = ReplaceInAllDescriptions(strDesFileName, find, with);
  // Restored before any message comes up, so that the user does not answer it under the wait
  // cursor.
  QApplication::restoreOverrideCursor();
  if (!outcome.ok()) {
    ShowFailure(outcome.writeError, outcome.failure);
    return;
  }
  // The mark shown is read again. When Replace All changed it, the box
  // shows it as it is now, with nothing selected, and Replace waits for Find
  // Next: the text shown before must never go back over Replace All's work.
  if (hasShown_ && outcome.count > 0) {
    std::string errorText;
    DescRecord now;
    if (!ReadMarkRecord(strDesFileName, CIntRound(Val(shown_.SSN.view())), now, errorText)) {
      // The mark can no longer be read, so Replace will change only the box and write no record.
      hasShown_ = false;
    } else if (now.NewText != shown_.NewText) {
      shown_ = now;
      SetText(now.NewText.trimmed());
      Select(0, 0);
      g_searchPosition = 0;
      replaceWaits_ = true;
    }
  }
  MsgBox(ReplacementsMadeMessage(outcome.count, outcome.tooLong), MsgButtons::Ok, MsgIcon::None,
         strProgramTitle);
}

void frmDescEdit::CancelButton_Click() {
  // The next project search then starts at SSN 1 even for the same find text. Esc and the close
  // box leave the word as it is.
  CurrentWord.clear();
  Unload();
}

// --- Keys --------------------------------------------------------------------------------

bool frmDescEdit::eventFilter(QObject* watched, QEvent* event) {
  // Esc and F3 are taken before the typing rule, whatever control has the focus. Other keys go
  // through DescEditKey, and FilterKeyPress tells whether the key ends here.
  if (event->type() == QEvent::KeyPress) {
    auto* ke = static_cast<QKeyEvent*>(event);
    if (ke->key() == Qt::Key_Escape) {
      Unload();
      return true;
    }
    if (ke->key() == Qt::Key_F3) {
      cmdFindNext_Click();
      return true;
    }
    // Ctrl and Alt combinations are commands, not typing.
    if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return QDialog::eventFilter(watched, event);
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w) return QDialog::eventFilter(watched, event);
    const KeyRule stage = [this](int code) {
      const int c = DescEditKey(code);
      if (c == kKeyRefuse) {
        beep();
        return kKeyDrop;
      }
      return c;
    };
    return FilterKeyPress(w, event, stage, {}, [this, w] {
      // focusNextChild starts from the control that has the focus, so the one that got the key
      // takes it first.
      w->setFocus(Qt::TabFocusReason);
      focusNextChild();
    });
  }
  return QDialog::eventFilter(watched, event);
}

// --- Callers -------------------------------------------------------------------------------

void InstallSearchAndReplace() {
  // Until this has run, the editor's Search & Replace command does nothing. The hand-back may hold
  // the editor by reference because the form is local and modal, and is gone before this function
  // returns.
  CurrentDescTextTools().searchAndReplace = [](frmDescText& editor) {
    frmDescEdit form(&editor);
    form.Tag.clear();
    form.SetText(editor.NewText());
    form.SetFind(editor.SelText());
    form.handBack = [&editor](const std::string& text) { editor.SetNewText(text); };
    form.ShowModal(&editor);
  };
}

void SearchAllDescriptions(QWidget* owner) {
  std::string errorText;
  IndexDesFile(strDesFileName, errorText);
  if (!errorText.empty()) {
    MsgBox(errorText, MsgButtons::Ok, MsgIcon::Critical, strProgramTitle);
    return;
  }
  frmDescEdit::CurrentWord.clear();
  frmDescEdit form(owner);
  form.Tag = kAllDescriptions;
  form.ShowModal(owner);
}
