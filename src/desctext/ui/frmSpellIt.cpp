/*
 * Puts a window around a SpellWalk, which holds the text and the place reached in it. Start,
 * Ignore, Change and Add follow one path: SyncFromBox takes over what was typed, the walk
 * advances, and Show displays the stop it returns, either a rejected word in red or the end of the
 * text. The constructor loads the user's words, SetText has to come before ShowModal, and Unload
 * saves the words once. The installed command makes a new window for each use and gives the editor
 * the text in capitals only if the walk ended.
 */
#include "desctext/ui/frmSpellIt.h"

#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QTextCursor>
#include <QTextEdit>

#include "desctext/formatdesctext.h"
#include "desctext/phrases.h"
#include "desctext/ui/frmDescText.h"
#include "platform/fileops.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "platform/ui/crlfoffsets.h"
#include "store/programwide.h"
#include "store/ui/fieldbinding.h"
#include "store/ui/placement.h"

namespace {

// The window's least size: 9600 x 7560 twips.
constexpr int kSpellMinWidth = TwipsToPixels(9600);
// A twip is 1/1440 inch, so the least size is about 6.67 by 5.25 inches.
constexpr int kSpellMinHeight = TwipsToPixels(7560);

WindowPlacement SpellItPlacement() {
  return {strProgramTitle, "frmSpellIt", false, 0, 0, WindowPlacement::FirstPlace::CentreOnScreen};
}

// Puts `text` into the box in plain colours. setPlainText gives the whole new
// text the character format at the cursor, which is the red of the rejected
// word when the walk stopped at the first word of the text.
void ShowPlain(QTextEdit* box, const QString& text) {
  box->setCurrentCharFormat(QTextCharFormat());
  box->setPlainText(text);
}

}  // namespace

// An apostrophe or a comma is refused as typing, though text put in by SetText may well contain
// them.
int SpellItKey(int code) {
  if (code == 13) return kKeyNext;
  const int c = keyrules::UpperLetter(code);
  if (c == 8 || c == ' ' || c == '-' || c == '.' || keyrules::IsDigit(c) || keyrules::IsLetter(c))
    return c;
  return kKeyRefuse;
}

// Returns a reference to the one static function object, so assigning through it changes the
// engine that later spelling runs get.
std::function<std::unique_ptr<SpellEngine>(std::string&)>& SpellEngineFactory() {
  static std::function<std::unique_ptr<SpellEngine>(std::string&)> f = MakeHunspellEngine;
  return f;
}

// walk_ borrows the engine's raw pointer. engine_ is declared before walk_ in the class, so it is
// filled before walk_ reads it and destroyed after walk_; swapping the two members would break
// both.
frmSpellIt::frmSpellIt(std::unique_ptr<SpellEngine> engine, QWidget* parent)
    : QDialog(parent), engine_(std::move(engine)), walk_(engine_.get()) {
  setObjectName("frmSpellIt");
  setWindowTitle("Spell Check");
  // The customized hints name a title but no close button, so the window is left by its buttons or
  // by Escape.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  resize(kSpellMinWidth, kSpellMinHeight);
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  rtfSpell = new QTextEdit(this);
  rtfSpell->setObjectName("rtfSpell");
  rtfSpell->setAcceptRichText(false);
  rtfSpell->setTabChangesFocus(true);
  lblNotInDict = new QLabel("Not In Dictionary", this);
  lblNotInDict->setObjectName("lblNotInDict");
  lblFind = new QLabel(this);
  lblFind->setObjectName("lblFind");
  lblFind->setFont(fixed);
  lblChgTo = new QLabel("Change To", this);
  lblChgTo->setObjectName("lblChgTo");
  txtSpell = new QLineEdit(this);
  txtSpell->setObjectName("txtSpell");
  txtSpell->setFont(fixed);
  lblSuggest = new QLabel("Suggestions", this);
  lblSuggest->setObjectName("lblSuggest");
  lstCorrect = new QListWidget(this);
  lstCorrect->setObjectName("lstCorrect");
  lstCorrect->setFont(fixed);
  auto button = [this](const char* name, const char* caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
  };
  cmdFormat = button("cmdFormat", "&Format");
  cmdStart = button("cmdStart", "&Start");
  cmdChange = button("cmdChange", "&Change");
  cmdAdd = button("cmdAdd", "&Add");
  cmdIgnore = button("cmdIgnore", "&Ignore");
  cmdCancel = button("cmdCancel", "Cancel");
  cmdChange->setEnabled(false);
  cmdIgnore->setEnabled(false);

  // Placed by resizeEvent (LayOut), not by a layout manager.
  setMinimumSize(kSpellMinWidth, kSpellMinHeight);
  for (QWidget* box : std::initializer_list<QWidget*>{rtfSpell, txtSpell}) WatchFormBox(box, this);
  typing_.formStage = SpellItKey;
  typing_.next = [this] { focusNextChild(); };

  connect(cmdStart, &QPushButton::clicked, this, [this] { cmdStart_Click(); });
  connect(cmdIgnore, &QPushButton::clicked, this, [this] { cmdIgnore_Click(); });
  connect(cmdChange, &QPushButton::clicked, this, [this] { cmdChange_Click(); });
  connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
  connect(cmdFormat, &QPushButton::clicked, this, [this] { cmdFormat_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  connect(lstCorrect, &QListWidget::currentTextChanged, this, [this](const QString& t) {
    // Clearing the list reports an empty text, and the no-suggestion line is a message rather than
    // a word; neither may overwrite the replacement box.
    if (!t.isEmpty() && t != kNoSuggestion) txtSpell->setText(t);
  });
  connect(lstCorrect, &QListWidget::itemDoubleClicked, this, [this] {
    // The first click of the pair has already made the item current and so copied it to txtSpell.
    // Change is still off before Start.
    if (cmdChange->isEnabled()) cmdChange_Click();
  });

  RestorePlacement(this, SpellItPlacement());

  // Load: the engine, then the user's words.
  std::string step;
  if (!engine_) {
    walk_.blnNoWord = true;
    loadFailed_ = true;
    MsgBox(kNoDictionary, MsgButtons::Ok, MsgIcon::Information, strProgramTitle);
    return;
  }
  // spell.doc is only looked for here. `step` names whatever went wrong and stays empty when the
  // file is found and the user's words load.
  const std::filesystem::path spellDoc = ResolveSupportFile(strSupportPath, kSpellDocFile);
  if (spellDoc.empty()) step = "Cannot open spell.doc";
  else step = walk_.LoadUserWords(TemplateFileToRead(kUserDictionaryFile));
  if (!step.empty()) {
    walk_.blnNoWord = true;
    loadFailed_ = true;
    MsgBox(step + "\r\nThe file could not be read.", MsgButtons::Ok, MsgIcon::Critical, strProgramTitle);
    return;
  }
  // Means only that loading went well at this point, so a caller has to ask WalkEnded() too before
  // taking the text as checked.
  Tag = "Okay";
}

// Covers callers that did not call Unload themselves; after an explicit call unloaded_ makes this
// one do nothing.
frmSpellIt::~frmSpellIt() { Unload(); }

void frmSpellIt::Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  if (loadFailed_) return;  // the word lists were never loaded: nothing is rewritten
  std::string failure = SaveUserWords(walk_);
  if (!failure.empty()) MsgBox(failure, MsgButtons::Ok, MsgIcon::Critical, strProgramTitle);
  const std::string learn = GetSetting(strProgramTitle, "Settings", "Learn", "False");
  // Just these three spellings turn learning on; any other value, such as "1" or the default
  // "False", leaves it off.
  if (learn == "True" || learn == "true" || learn == "-1") {
    failure = LearnReplacements(walk_);
    if (!failure.empty()) MsgBox(failure, MsgButtons::Ok);
  }
  SavePlacement(this, SpellItPlacement());
}

// The walk keeps the record bytes and the box gets their shown form. Add, Ignore and Change stay
// off until Start, as there is no rejected word to act on yet.
void frmSpellIt::SetText(const std::string& text) {
  walk_.text = text;
  ShowPlain(rtfSpell, ShownText(text));
  cmdAdd->setEnabled(false);
  cmdIgnore->setEnabled(false);
  cmdChange->setEnabled(false);
}

std::string frmSpellIt::Text() const { return walk_.text; }

void frmSpellIt::ShowModal(QWidget* owner) {
  // setParent without flags would turn the dialog into a child widget inside the owner; passing
  // the present flags keeps it a window.
  if (owner) setParent(owner, windowFlags());
  exec();
}

// Has to run before each step: Show rewrites the box from walk_.text, so typing not taken over
// first would be lost. Only the text is replaced here, not the walk's place.
void frmSpellIt::SyncFromBox() {
  const std::string shown = BoxText(rtfSpell->toPlainText());
  if (shown != walk_.text) walk_.text = shown;
}

void frmSpellIt::ClearAnswer() {
  txtSpell->clear();
  lblFind->clear();
  lstCorrect->clear();
}

void frmSpellIt::Show(SpellWalk::Stop stop) {
  // Takes off the wait cursor the button handler set, before any message box opens. Qt stacks
  // these cursors, so each one set needs exactly one call of Show.
  QApplication::restoreOverrideCursor();
  for (const std::string& notice : walk_.notices)
    MsgBox(notice, MsgButtons::Ok, MsgIcon::Critical, strProgramTitle);
  // Emptied once shown, or the next stop would repeat them.
  walk_.notices.clear();
  ShowPlain(rtfSpell, ShownText(walk_.text));
  if (stop == SpellWalk::Stop::AtWord) {
    lblFind->setText(QString::fromStdString(walk_.lblFind));
    lstCorrect->clear();
    for (const std::string& s : walk_.answer.list) lstCorrect->addItem(QString::fromStdString(s));
    lstCorrect->setEnabled(walk_.answer.listEnabled);
    txtSpell->setText(QString::fromStdString(walk_.answer.change));
    // Selecting the first row fires currentTextChanged, which puts that suggestion into txtSpell
    // over the text just set; this is why it comes after setText.
    if (walk_.answer.listEnabled && lstCorrect->count() > 0) lstCorrect->setCurrentRow(0);
    QTextDocument& doc = *rtfSpell->document();
    // The walk counts a line end as CR and LF, the document as one position. In "A\r\nPOST" the
    // word starts at offset 3 but at document position 2.
    const int from = PositionFromCrLfOffset(doc, walk_.SelStart0());
    const int to = PositionFromCrLfOffset(doc, walk_.SelStart0() + walk_.SelLength());
    QTextCursor c(&doc);
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    QTextCharFormat red;
    red.setForeground(QColor(255, 0, 0));
    c.mergeCharFormat(red);
    // The cursor stands at the word without selecting it, so the word shows
    // red rather than in the selection's colours (the walk keeps its place).
    c.setPosition(from);
    rtfSpell->setTextCursor(c);
    rtfSpell->ensureCursorVisible();
    return;
  }
  // A stop of neither kind shows its notices and the plain text, and leaves the word, the list and
  // the buttons as they were.
  if (stop == SpellWalk::Stop::Ended) {
    if (!blnMultiDesc) MsgBox(kSpellComplete, MsgButtons::Ok, MsgIcon::Information, strProgramTitle);
    Tag = "Okay";
    ended_ = true;
    cmdStart->setEnabled(true);
    ClearAnswer();
    hide();
    // exec() makes the window modal, and done() gives it its result; a window shown without it is
    // just hidden.
    if (isModal()) done(QDialog::Accepted);
  }
}

void frmSpellIt::cmdStart_Click() {
  // Forgets an earlier finished walk, so that cancelling this one is not reported as reaching the
  // end.
  ended_ = false;
  cmdStart->setEnabled(false);
  cmdAdd->setEnabled(true);
  cmdChange->setEnabled(true);
  cmdIgnore->setEnabled(true);
  SyncFromBox();
  if (walk_.text.empty()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  Show(walk_.Start());
}

void frmSpellIt::cmdIgnore_Click() {
  SyncFromBox();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  Show(walk_.Ignore());
}

void frmSpellIt::cmdChange_Click() {
  SyncFromBox();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  Show(walk_.Change(BoxText(txtSpell->text())));
}

void frmSpellIt::cmdAdd_Click() {
  SyncFromBox();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  Show(walk_.Add());
}

void frmSpellIt::cmdFormat_Click() {
  SyncFromBox();
  // Formats a copy: on an error the walk and the box keep their text, and the result is taken over
  // only when errorText is empty.
  std::string text = walk_.text, result, errorText;
  FormatDescText(text, result, errorText);
  if (!errorText.empty()) {
    MsgBox(errorText, MsgButtons::Ok);
    return;
  }
  walk_.text = result;
  ShowPlain(rtfSpell, ShownText(result));
}

void frmSpellIt::cmdCancel_Click() {
  cmdStart->setEnabled(true);
  ClearAnswer();
  Tag.clear();
  hide();
  if (isModal()) done(QDialog::Rejected);
}

// Sends Qt's own way of dismissing a dialog through Cancel, so Tag is emptied there too. Cancel
// ends with done(), not reject(), so the two do not call each other in a circle.
void frmSpellIt::reject() { cmdCancel_Click(); }

bool frmSpellIt::eventFilter(QObject* watched, QEvent* event) {
  if (watched == rtfSpell || watched == txtSpell) {
    if (RouteBoxEvent(watched, static_cast<QWidget*>(watched), event, KeyRule(), typing_)) return true;
  }
  return QDialog::eventFilter(watched, event);
}

void frmSpellIt::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // While the window is maximized or minimized the controls keep their last places.
  if (windowState() == Qt::WindowNoState) LayOut();
}

void frmSpellIt::LayOut() {
  // Twips of the window's design: the text fills the inner area but for a
  // column of 3435 at the right and a row of 585 at the bottom; the word
  // column starts 60 right of the text, the buttons stand 105 under it.
  const int w = width(), h = height();
  // In twips, at the least size of 9600 by 7560, the text gets 6165 by 6975, and the side column
  // starts at 6225 with a width of 3255.
  const int textW = w - TwipsToPixels(3435), textH = h - TwipsToPixels(585);
  rtfSpell->setGeometry(0, 0, textW, textH);
  const int left = textW + TwipsToPixels(60), sideW = w - left - TwipsToPixels(120);
  int y = TwipsToPixels(60);
  for (QWidget* c : std::initializer_list<QWidget*>{lblNotInDict, lblFind, lblChgTo, txtSpell, lblSuggest}) {
    // Captions are 255 high, the found word and the entry box 330. With gaps of 60 the list then
    // starts at 1785 and, at the least size, is 5190 high.
    const int ch = qobject_cast<QLabel*>(c) && c != lblFind ? TwipsToPixels(255) : TwipsToPixels(330);
    c->setGeometry(left, y, sideW, ch);
    y += ch + TwipsToPixels(60);
  }
  lstCorrect->setGeometry(left, y, sideW, std::max(TwipsToPixels(330), textH - y));
  const int buttonW = TwipsToPixels(1020), buttonH = TwipsToPixels(375);
  // `add` is the left edge of the Add button, and the others stand at steps of 1080 from it,
  // leaving gaps of 60. At a width of 9600 it is 4920, and the row runs from 1680 to 8100.
  const int top = textH + TwipsToPixels(105), add = w / 2 + TwipsToPixels(120);
  const std::pair<QPushButton*, int> row[] = {
      {cmdFormat, add - TwipsToPixels(3240)}, {cmdStart, add - TwipsToPixels(2160)},
      {cmdChange, add - TwipsToPixels(1080)}, {cmdAdd, add},
      {cmdIgnore, add + TwipsToPixels(1080)}, {cmdCancel, add + TwipsToPixels(2160)}};
  for (const auto& [button, x] : row) button->setGeometry(x, top, buttonW, buttonH);
}

void frmSpellIt::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    cmdCancel_Click();
    return;
  }
  QDialog::keyPressEvent(e);
}

void InstallSpellChecker() {
  CurrentDescTextTools().spelling = [](frmDescText& editor) {
    std::string errorText;
    std::unique_ptr<SpellEngine> engine = SpellEngineFactory()(errorText);
    frmSpellIt form(std::move(engine), &editor);
    // The constructor has already shown the message, and the destructor writes no word lists after
    // a failed load.
    if (form.LoadFailed()) return false;
    form.blnMultiDesc = false;
    form.SetText(editor.NewText());
    form.ShowModal(&editor);
    const bool ended = form.Tag == "Okay" && form.WalkEnded();
    if (ended) {
      std::string upper = form.Text();
      for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      editor.SetNewText(upper);
    }
    // Runs after a cancelled walk as well, so the user's words are saved even when the editor's
    // text is left alone.
    form.Unload();
    return ended;
  };
}
