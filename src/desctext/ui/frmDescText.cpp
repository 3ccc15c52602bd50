/*
 * Runs the program's one editor window for the historical and the new descriptive text of a mark.
 * Keys and pastes are filtered before they reach the boxes, and each change of the new text goes
 * through txtViewFile_Change, which recounts it and resets the spelling indicator. Format, Search
 * & Replace and the phrase insertions keep the former text in strUndoText before they write
 * through SetNewText, which refuses added record ends. The installed tools and the caller's `link`
 * functions are optional and tested before use. Closing only hides the window; Unload also empties
 * it and loads its options again for the next use.
 */
#include "desctext/ui/frmDescText.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextCursor>
#include <QVBoxLayout>

#include "datasheet/webrequest.h"
#include "desctext/abbreviations.h"
#include "desctext/approxlocation.h"
#include "desctext/desceditor.h"
#include "desctext/formatdesctext.h"
#include "desctext/phrases.h"
#include "platform/ui/lockkeys.h"
#include "filetools/ui/frmEdit.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "platform/ui/crlfoffsets.h"
#include "store/descrecord.h"
#include "store/headerrecord.h"
#include "store/programwide.h"
#include "store/texthelpers.h"
#include "store/ui/fieldbinding.h"
#include "store/ui/placement.h"
#include "store/ui/programhelp.h"
#include "store/ui/programwindows.h"

namespace {

constexpr const char* kSection = "frmDescText";
constexpr const char* kCaption = "F7 - View All Historical Text";

WindowPlacement DescTextPlacement() {
  return {strProgramTitle, kSection, true, 9255, 7545, WindowPlacement::FirstPlace::CentreOnScreen};
}

QFont CourierNew() {
  QFont f("Courier New");
  f.setStyleHint(QFont::TypeWriter);
  f.setFixedPitch(true);
  f.setPointSizeF(9.75);
  return f;
}

// A number counts as on when it is not zero; otherwise only the word "true" does, in capitals or
// not. So "1" and "TRUE" are on, while "0" and "Yes" are off. The fallback is for a setting that
// is absent, not for one that makes no sense.
bool SettingOn(const std::string& section, const std::string& key, bool fallback) {
  const std::string v = TrimBlanks(GetSetting(strProgramTitle, section, key, fallback ? "True" : "False"));
  if (IsNumericText(v)) return Val(v) != 0;
  return v.size() == 4 && (v[0] == 'T' || v[0] == 't') && (v[1] == 'R' || v[1] == 'r') &&
         (v[2] == 'U' || v[2] == 'u') && (v[3] == 'E' || v[3] == 'e');
}

const char* BoolText(bool on) { return on ? "True" : "False"; }

// The QPointer turns null when the window is destroyed, for instance together with its parent, so
// DescTextWindow then makes a new one instead of using a dead pointer.
QPointer<frmDescText>& SharedDescText() {
  static QPointer<frmDescText> window;
  return window;
}

// The old key code of a released key, as far as the AutoFormat rule needs it
// (only a blank matters).
int ReleasedKeyCode(const QKeyEvent* ke) {
  // 144 matters too: eventFilter looks for it to refresh the Num Lock panel. Qt numbers its
  // special keys far above 0x100, so those not named here give 0 and cannot be taken for a
  // character.
  switch (ke->key()) {
    case Qt::Key_Space: return 32;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    default: return ke->key() < 0x100 ? ke->key() : 0;
  }
}

}  // namespace

// Made on the first call with no tool set. Other modules fill in their functions, as
// InstallSearchAndReplace does, and a command whose tool is not set does nothing.
DescTextTools& CurrentDescTextTools() {
  static DescTextTools tools;
  return tools;
}

// Returned by reference so that the reader can be replaced. An empty optional means the state
// could not be told, which UpdateNumLock shows as off.
std::function<std::optional<bool>()>& NumLockState() {
  static std::function<std::optional<bool>()> state = [] { return LockKeyState()(LockKey::Num); };
  return state;
}

// --- The text boxes ----------------------------------------------------------------

DescTextBox::DescTextBox(QWidget* parent) : QPlainTextEdit(parent) {}

// Qt asks this before a paste or a drop, so content with no text form is turned away before
// insertFromMimeData.
bool DescTextBox::canInsertFromMimeData(const QMimeData* source) const { return source->hasText(); }

void DescTextBox::insertFromMimeData(const QMimeData* source) {
  if (!source->hasText()) return;
  // "@" ends a record: a paste or drop holding one is refused whole and the
  // user told why, as in the record forms' boxes.
  if (RefuseRecordEndPaste(source->text())) return;
  std::size_t dropped = 0;
  const std::string clean = FilterDescTextPaste(BoxText(source->text()), &dropped);
  // Goes in through the cursor, so it replaces the selection and can be undone as one step. What
  // passed the filter goes in even when other characters were dropped; the count only leads to the
  // beep.
  textCursor().insertText(ShownText(clean));
  if (dropped > 0 && pasteDropped) pasteDropped(dropped);
}

// --- The window --------------------------------------------------------------------

frmDescText::frmDescText(QWidget* parent) : QDialog(parent) {
  beep = [] { QApplication::beep(); };
  // Form_Load sets check marks and panels, so the widgets and menus must exist first. Unload calls
  // Form_Load again later on these same widgets.
  BuildWindow();
  Form_Load();
}

frmDescText::~frmDescText() = default;

void frmDescText::BuildWindow() {
  setObjectName("frmDescText");
  setWindowTitle(kCaption);
  // What a caller shows while it has no caption of its own for the text.
  setProperty("ownCaption", QString::fromLatin1(kCaption));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0xC0, 0xFF, 0xFF));
  setPalette(pal);
  setAutoFillBackground(true);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QMenuBar(this);
  bar->setObjectName("menuBar");
  outer->setMenuBar(bar);

  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName("SSTab1");
  outer->addWidget(SSTab1);

  auto* histPage = new QWidget(SSTab1);
  histPage->setObjectName("SSTab1Tab0");
  auto* histLayout = new QVBoxLayout(histPage);
  txtViewHist = new DescTextBox(histPage);
  txtViewHist->setObjectName("txtViewHist");
  histLayout->addWidget(txtViewHist);

  auto* newPage = new QWidget(SSTab1);
  newPage->setObjectName("SSTab1Tab1");
  auto* newLayout = new QVBoxLayout(newPage);
  txtViewFile = new DescTextBox(newPage);
  txtViewFile->setObjectName("txtViewFile");
  newLayout->addWidget(txtViewFile, 1);

  // The four buttons' centres divide the width in fifths: a half-share at
  // each edge and a whole share round every button.
  auto* buttons = new QHBoxLayout();
  cmdClear = new QPushButton("Clear", newPage);
  cmdClear->setObjectName("cmdClear");
  cmdFormat = new QPushButton("&Format", newPage);
  cmdFormat->setObjectName("cmdFormat");
  cmdChkSpell = new QPushButton("Spelling", newPage);
  cmdChkSpell->setObjectName("cmdChkSpell");
  cmdClose = new QPushButton("&Close", newPage);
  cmdClose->setObjectName("cmdClose");
  QPalette green = cmdClose->palette();
  green.setColor(QPalette::Button, QColor(0xC0, 0xFF, 0xC0));
  cmdClose->setPalette(green);
  cmdClose->setAutoFillBackground(true);
  // The stretches 1, 2, 2, 2, 2 and 1 add up to 10, which puts the centres at 2, 4, 6 and 8 tenths
  // of the width.
  buttons->addStretch(1);
  for (QPushButton* b : {cmdClear, cmdFormat, cmdChkSpell, cmdClose}) {
    b->setMinimumWidth(TwipsToPixels(975));
    b->setAutoDefault(false);
    buttons->addWidget(b, 2, Qt::AlignHCenter);
  }
  buttons->addStretch(1);
  newLayout->addLayout(buttons);

  StatusBar1 = new QStatusBar(newPage);
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setSizeGripEnabled(false);
  const char* tips[4] = {"Caps Lock State", "NumLock status", "Characters used", "Space left"};
  for (int i = 0; i < 4; ++i) {
    panels_[i] = new QLabel(StatusBar1);
    panels_[i]->setObjectName(QString("Panel%1").arg(i + 1));
    panels_[i]->setToolTip(tips[i]);
    panels_[i]->setFrameShape(QFrame::Panel);
    panels_[i]->setFrameShadow(QFrame::Sunken);
    StatusBar1->addWidget(panels_[i], 1);
  }
  newLayout->addWidget(StatusBar1);

  for (QWidget* page : {histPage, newPage}) {
    page->setPalette(pal);
    page->setAutoFillBackground(true);
  }
  SSTab1->addTab(histPage, "Historical Descriptive Text");
  SSTab1->addTab(newPage, "New Descriptive Text");

  for (DescTextBox* box : {txtViewHist, txtViewFile}) {
    box->setFont(CourierNew());
    box->setTabChangesFocus(true);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->pasteDropped = [this](std::size_t) { beep(); };
    box->installEventFilter(this);
  }
  // The buttons and the tab bar are filtered too, so that Esc, F7, Ctrl+W and Ctrl+M work wherever
  // the focus is, not only in the text boxes.
  for (QWidget* w : {static_cast<QWidget*>(cmdClear), static_cast<QWidget*>(cmdFormat),
                     static_cast<QWidget*>(cmdChkSpell), static_cast<QWidget*>(cmdClose),
                     static_cast<QWidget*>(SSTab1->tabBar())})
    w->installEventFilter(this);

  BuildMenus(bar);

  connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
  connect(cmdFormat, &QPushButton::clicked, this, [this] { cmdFormat_Click(); });
  connect(cmdChkSpell, &QPushButton::clicked, this, [this] { cmdChkSpell_Click(); });
  connect(cmdClose, &QPushButton::clicked, this, [this] { cmdclose_Click(); });
  connect(txtViewFile, &QPlainTextEdit::textChanged, this, [this] { txtViewFile_Change(); });
  // Qt reports only the tab now shown, while SSTab1_Click needs the one that was left, so that is
  // remembered here.
  connect(SSTab1, &QTabWidget::currentChanged, this, [this](int index) {
    const int previous = previousTab_;
    previousTab_ = index;
    if (previous != index) SSTab1_Click(previous);
  });
  SSTab1->setCurrentIndex(1);
  previousTab_ = 1;
}

// Items are found again by object name through action() and menu(). A name that differs from the
// one used there fails silently, since SetChecked and the callers that enable Undo skip an action
// they cannot find.
void frmDescText::BuildMenus(QMenuBar* bar) {
  auto item = [this](QMenu* m, const char* name, const QString& caption,
                     const QKeySequence& keys, std::function<void()> run) {
    QAction* a = m->addAction(caption);
    a->setObjectName(name);
    if (!keys.isEmpty()) a->setShortcut(keys);
    connect(a, &QAction::triggered, this, [run] { run(); });
    return a;
  };
  auto topMenu = [bar](const char* name, const QString& caption) {
    QMenu* m = bar->addMenu(caption);
    m->setObjectName(name);
    m->menuAction()->setObjectName(QString(name) + "Item");
    return m;
  };

  QMenu* edit = topMenu("mnuEdit", "&Edit");
  item(edit, "mnuCut", "Cu&t", QKeySequence("Ctrl+X"), [this] { mnuCut_Click(); });
  item(edit, "mnuCopy", "&Copy", QKeySequence("Ctrl+C"), [this] { mnuCopy_Click(); });
  item(edit, "mnuPaste", "&Paste", QKeySequence("Ctrl+V"), [this] { mnuPaste_Click(); });
  edit->addSeparator()->setObjectName("mnusep1");
  item(edit, "mnuSearchNReplace", "Search && Replace", QKeySequence("Ctrl+F"),
       [this] { mnuSearchNReplace_Click(); });
  edit->addSeparator()->setObjectName("mnusep2");
  item(edit, "mnuUndo", "&Undo", QKeySequence("Ctrl+Z"), [this] { mnuUndo_Click(); });
  edit->addSeparator()->setObjectName("mnuSep3");
  item(edit, "mnuSelectAll", "&Select All Text", QKeySequence("Ctrl+A"),
       [this] { mnuSelectAll_Click(); });
  item(edit, "mnuEditDelete", "&Delete All New Text", {}, [this] { mnuEditDelete_Click(); });
  item(edit, "mnuDelHistTxt", "Delete &Historical Text", QKeySequence("Ctrl+H"),
       [this] { mnuDelHistTxt_Click(); });
  // SSTab1_Click narrows these shortcuts while the historical text shows and sets them back to the
  // whole window afterwards.
  for (QAction* a : edit->actions()) a->setShortcutContext(Qt::WindowShortcut);

  // Insert: the phrase table, with its submenus in the table's order.
  QMenu* insert = topMenu("mnuInsert", "&Insert");
  // A submenu is made when the first phrase naming it comes up, which gives it its place in the
  // Insert menu. Each menu name in the phrase table must be listed in InsertPhraseMenus, because
  // the submenu is used right after that lookup.
  std::map<std::string, QMenu*> submenus;
  for (const DescPhrase& p : InsertPhrases()) {
    QMenu* into = insert;
    if (*p.menu) {
      QMenu*& sub = submenus[p.menu];
      if (!sub) {
        for (const DescPhraseMenu& m : InsertPhraseMenus())
          if (std::string_view(m.name) == p.menu) sub = insert->addMenu(m.caption);
        sub->setObjectName(p.menu);
        sub->menuAction()->setObjectName(QString(p.menu) + "Item");
      }
      into = sub;
    }
    // Four names run a command of their own; any other name inserts the phrase kept under it.
    const std::string name = p.name;
    std::function<void()> run;
    if (name == "mnuLocated") {
      run = [this] {
        if (CurrentDescTextTools().located) CurrentDescTextTools().located(*this);
      };
    } else if (name == "mnuInsOwnerTemplate") {
      run = [this] { mnuInsOwnerTemplate_Click(); };
    } else if (name == "mnuTurnByTurn") {
      run = [this] { mnuTurnByTurn_Click(); };
    } else if (name == "mnuInsRefObj") {
      run = [this] { mnuInsRefObj_Click(); };
    } else {
      // Only the pointer is captured, so the table's name strings must live as long as the menu.
      const char* n = p.name;
      run = [this, n] { InsertPhraseItem(n); };
    }
    item(into, p.name, p.caption, {}, run);
  }

  QMenu* templ = topMenu("mnuTemplate", "&Template");
  item(templ, "mnuStandard", "Use &Standard", {}, [this] { mnuStandard_Click(); });
  item(templ, "mnuCustom", "Use &Custom", {}, [this] { mnuCustom_Click(); });
  item(templ, "mnuMakeCustom", "&Make Custom", {}, [this] { mnuMakeCustom_Click(); });
  item(templ, "mnuMkOwnTemp", "Make Ownership", {}, [this] { mnuMkOwnTemp_Click(); });

  QMenu* options = topMenu("mnuOptions", "&Options");
  item(options, "mnuAutoFormat", "&AutoFormat", {}, [this] { mnuAutoFormat_Click(); })
      ->setCheckable(true);
  item(options, "mnuLearn", "&Learn", {}, [this] { mnuLearn_Click(); })->setCheckable(true);
  item(options, "mnuNumTowns", "&Number of Towns", {}, [this] {
    if (CurrentDescTextTools().numberOfTowns) CurrentDescTextTools().numberOfTowns(*this);
  });
  item(options, "mnuIncCoSeat", "Include County Seat", {}, [this] { mnuIncCoSeat_Click(); })
      ->setCheckable(true);
  item(options, "mnuUseMark", "Use 'MARK' in text", {}, [this] { mnuUseMark_Click(); })
      ->setCheckable(true);
  item(options, "mnuUseStation", "Use 'STATION' in text", {}, [this] { mnuUseMark_Click(); })
      ->setCheckable(true);

  QAction* close = bar->addAction("&Close");
  close->setObjectName("mnuClose");
  connect(close, &QAction::triggered, this, [this] { cmdclose_Click(); });
  QAction* help = bar->addAction("&Help");
  help->setObjectName("mnuHelp");
  connect(help, &QAction::triggered, this, [this] { mnuHelp_Click(); });
}

QAction* frmDescText::action(const QString& name) const { return findChild<QAction*>(name); }
QMenu* frmDescText::menu(const QString& name) const { return findChild<QMenu*>(name); }

void frmDescText::SetChecked(const char* name, bool on) {
  // setChecked raises toggled but not triggered, so setting a mark here does not run the item's
  // command again.
  if (QAction* a = action(name)) a->setChecked(on);
}

// Runs when the window is made and again at the end of each Unload, so the options come back as
// last saved. AutoFormat is on when nothing was saved; the others are off.
void frmDescText::Form_Load() {
  RestorePlacement(this, DescTextPlacement());
  SetPanel(1, "Caps");
  autoFormat_ = SettingOn("Settings", "AutoFormat", true);
  learn_ = SettingOn("Settings", "Learn", false);
  coSeat_ = SettingOn("Settings", "CoSeat", false);
  SetChecked("mnuAutoFormat", autoFormat_);
  SetChecked("mnuLearn", learn_);
  SetChecked("mnuIncCoSeat", coSeat_);
  // This option is kept under "Setting", not "Settings". mnuUseMark_Click saves it under the same
  // name, and the two must stay alike or the choice would be lost.
  SetUseMark(SettingOn("Setting", "UseMark", false));
  // Loading need not change the text and so may raise no textChanged; the counters and the
  // indicator are therefore set directly.
  txtViewFile_Change();
}

// Runs when the window shows and when the user comes back from another window of the program, and
// brings the new text to the front each time.
void frmDescText::Form_Activate() {
  QPalette pal = txtViewFile->palette();
  pal.setColor(QPalette::Text, Qt::black);
  txtViewFile->setPalette(pal);
  SetPanel(1, "Caps");
  UpdateNumLock();
  SSTab1->setCurrentIndex(1);
}

void frmDescText::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Form_Activate();
}

void frmDescText::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // The event comes both when activity is lost and when it is gained: the loss notes where the
  // user went, and the gain acts on that note.
  if (event->type() != QEvent::ActivationChange || !isVisible()) return;
  if (!isActiveWindow()) {
    // Where the user went: another window of the program, or another
    // program (no window of this one is active then) or a message this
    // window put up (the "@" refusal, say), which are no other window.
    QWidget* now = QApplication::activeWindow();
    leftForOwnWindow_ = now && now != this && !qobject_cast<QMessageBox*>(now);
    return;
  }
  // Coming back from another window of the program: as when it is shown.
  // Back from another program the user is where they were.
  if (leftForOwnWindow_) Form_Activate();
}

void frmDescText::UpdateNumLock() {
  std::optional<bool> on;
  if (NumLockState()) on = NumLockState()();
  SetPanel(2, on.value_or(false) ? "Num Lock" : "");
}

// Panels are counted from 1, so SetPanel(3, ...) writes panels_[2]. A number outside 1 to 4 is
// ignored.
void frmDescText::SetPanel(int panel, const std::string& text) {
  if (panel >= 1 && panel <= 4) panels_[panel - 1]->setText(QString::fromLatin1(text));
}

std::string frmDescText::PanelText(int panel) const {
  if (panel < 1 || panel > 4) return {};
  return panels_[panel - 1]->text().toStdString();
}

// Kept here and passed on to the caller, as the indicator is not one of this window's own panels.
void frmDescText::SetSpellingIndicator(const std::string& text) {
  spellingIndicator_ = text;
  if (link.setSpellingIndicator) link.setSpellingIndicator(text);
}

// --- Texts and caret -------------------------------------------------------------

std::string frmDescText::NewText() const { return BoxText(txtViewFile->toPlainText()); }
// A text may keep the record ends the box already has but may not add any: with one "@" in the
// box, a text with one is taken and a text with two is refused. On a refusal the box stays as it
// was and the result is false.
bool frmDescText::SetNewText(const std::string& text) {
  const auto ats = [](std::string_view t) { return std::count(t.begin(), t.end(), kRecordEnd); };
  if (HoldsRecordEnd(text) && ats(text) > ats(NewText())) {
    MsgBox(kMsgRecordEndRefused, MsgButtons::Ok, MsgIcon::Exclamation);
    return false;
  }
  // setPlainText clears Qt's undo history, which is why commands that rewrite the text keep
  // strUndoText first.
  txtViewFile->setPlainText(ShownText(text));
  return true;
}
std::string frmDescText::HistText() const { return BoxText(txtViewHist->toPlainText()); }
void frmDescText::SetHistText(const std::string& text) { txtViewHist->setPlainText(ShownText(text)); }

long long frmDescText::SelStart() const {
  return CrLfOffsetFromPosition(*txtViewFile->document(), txtViewFile->textCursor().selectionStart());
}

void frmDescText::SetSelStart(long long offset) {
  QTextCursor c = txtViewFile->textCursor();
  c.setPosition(PositionFromCrLfOffset(*txtViewFile->document(), offset));
  txtViewFile->setTextCursor(c);
}

std::string frmDescText::SelText() const {
  // Qt gives line breaks in a selection as paragraph separators, which must become plain line
  // feeds before BoxText converts the text.
  return BoxText(txtViewFile->textCursor().selectedText().replace(QChar::ParagraphSeparator, '\n'));
}

// Runs for typing and for rewriting by commands alike. Whatever marks the text as checked must
// therefore come after its last change, or this would take the mark away again.
void frmDescText::txtViewFile_Change() {
  // A break counts as two characters here: "AB", break, "CD" has length 6.
  const DescCounters counters = DescTextCounters(CrLfLength(*txtViewFile->document()));
  SetPanel(3, counters.chars);
  SetPanel(4, counters.free);
  QPalette pal = txtViewFile->palette();
  pal.setColor(QPalette::Text, Qt::black);
  txtViewFile->setPalette(pal);
  Tag.clear();
  // Any change of the text: the indicator reads YES only for a text a
  // check ran over to its end.
  SetSpellingIndicator(link.newTextChanged ? link.newTextChanged() : std::string(kSpellingCheckedNo));
}

void frmDescText::SSTab1_Click(int previousTab) {
  // Tab 0 is the historical text, so coming from it means that the new text now shows. The other
  // way round, the buttons go and the three menus are disabled, so that Cut or Paste cannot change
  // the new text while it is hidden.
  const bool toNew = previousTab == 0;
  for (QPushButton* b : {cmdClear, cmdFormat, cmdChkSpell, cmdClose}) b->setVisible(toNew);
  for (const char* m : {"mnuEdit", "mnuInsert", "mnuTemplate"}) {
    if (QMenu* mm = menu(m)) {
      mm->menuAction()->setEnabled(toNew);
      // Their shortcuts follow the menus.
      for (QAction* a : mm->actions()) a->setShortcutContext(toNew ? Qt::WindowShortcut : Qt::WidgetShortcut);
    }
  }
}

// --- Keys ------------------------------------------------------------------------

bool frmDescText::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* ke = static_cast<QKeyEvent*>(event);
    // The window's own keys come first; what they leave goes to the typing rule if a text box has
    // it. A key consumed by neither goes on to the control as usual.
    if (WindowKey(watched, ke)) return true;
    bool consumed = false;
    if (watched == txtViewFile || watched == txtViewHist) TypedKey(watched, ke, consumed);
    return consumed;
  }
  if (event->type() == QEvent::KeyRelease && watched == txtViewFile) {
    auto* ke = static_cast<QKeyEvent*>(event);
    // Replaces the character that TypedKey stored on the press, so the AutoFormat rule for the
    // next key sees the code of the key last released.
    intLastKey = ReleasedKeyCode(ke);
    if (intLastKey == 144) UpdateNumLock();
  }
  if (event->type() == QEvent::ShortcutOverride && watched == txtViewFile) {
    // Undo and Paste of the new text are the window's own commands.
    auto* ke = static_cast<QKeyEvent*>(event);
    // Accepting the override makes Qt deliver the key as an ordinary press instead of firing the
    // menu shortcut, and WindowKey then runs the command.
    if (ke->matches(QKeySequence::Undo) || ke->matches(QKeySequence::Paste)) {
      event->accept();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

bool frmDescText::WindowKey(QObject* watched, QKeyEvent* ke) {
  // Other flags, such as the one for keypad keys, are masked off, since they would make the exact
  // comparisons below fail.
  const Qt::KeyboardModifiers mods = ke->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  const int key = ke->key();
  if (key == Qt::Key_Escape) {
    cmdclose_Click();
    return true;
  }
  if (key == Qt::Key_F7) {
    HistoricalLookup();
    return true;
  }
  if (mods == Qt::ControlModifier && key == Qt::Key_W) {
    cmdclose_Click();
    return true;
  }
  if (mods == Qt::ControlModifier && key == Qt::Key_M) {
    StationToMark_Key();
    return true;
  }
  if (watched == txtViewFile && mods == Qt::ControlModifier && key == Qt::Key_Z) {
    mnuUndo_Click();
    return true;
  }
  if (watched == txtViewFile && mods == Qt::ControlModifier && key == Qt::Key_V) {
    mnuPaste_Click();
    return true;
  }
  // Without a selection Shift+C is not taken here and is typed as a letter.
  if (watched == txtViewHist && mods == Qt::ShiftModifier && key == Qt::Key_C &&
      txtViewHist->textCursor().hasSelection()) {
    // Copies the selection; the key does not also replace it with a "C".
    const QString sel = txtViewHist->textCursor().selectedText().replace(QChar::ParagraphSeparator, '\n');
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setText(sel);
    return true;
  }
  return false;
}

// Hands FilterKeyPress a rule that returns the character to put in, which may differ from the one
// typed, or kKeyDrop for none. `consumed` tells eventFilter whether the key ended here.
void frmDescText::TypedKey(QObject* watched, QKeyEvent* ke, bool& consumed) {
  // Ctrl and Alt combinations are commands, not typing.
  if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return;
  auto* box = static_cast<DescTextBox*>(watched);
  const KeyRule stage = [this, box](int code) {
    // "@" ends a record: told why, as in the record forms' boxes, not beeped.
    if (code == kRecordEnd) {
      MsgBox(kMsgRecordEndRefused, MsgButtons::Ok, MsgIcon::Exclamation);
      return kKeyDrop;
    }
    const int c = FilterDescTextKey(code);
    if (c == kDescKeyRefused) {
      beep();
      return kKeyDrop;
    }
    if (box == txtViewFile) {
      // Only the new text is auto-formatted. It happens before the typed character goes in, so the
      // word is looked up in the text as it stands up to the caret.
      if (autoFormat_ && AutoFormatRuns(c, intLastKey)) {
        const std::string text = NewText();
        if (auto edit = AutoFormatWord(text, SelStart())) {
          const QTextDocument& doc = *txtViewFile->document();
          QTextCursor cur = txtViewFile->textCursor();
          cur.setPosition(PositionFromCrLfOffset(doc, edit->start));
          cur.setPosition(PositionFromCrLfOffset(doc, edit->start + edit->length), QTextCursor::KeepAnchor);
          // Changed through a cursor rather than with SetNewText, which would clear Qt's undo
          // history and move the caret. The edit's offsets count a break as two and are converted
          // first.
          cur.insertText(ShownText(edit->text));
          txtViewFile->setTextCursor(cur);
        }
        const std::string failure = TakeAbbreviationsFailure();
        // Told once only; otherwise the same failure could come up again with each word typed.
        if (!failure.empty() && !abbreviationsFailureShown_) {
          abbreviationsFailureShown_ = true;
          MsgBox(failure, MsgButtons::Ok, MsgIcon::Critical, strProgramTitle);
        }
      }
      intLastKey = c;
    }
    return c;
  };
  consumed = FilterKeyPress(box, ke, stage, {}, {});
}

// --- Commands ------------------------------------------------------------------------

void frmDescText::cmdClear_Click() { SetNewText(""); }

// Keeps the former text before formatting. An error from the formatting leaves the box as it is,
// while a failure with the abbreviations is told separately, after the result is in.
void frmDescText::cmdFormat_Click() {
  strUndoText = NewText();
  undoHeld_ = true;
  std::string text = strUndoText, result, errorText;
  FormatDescText(text, result, errorText);
  if (!errorText.empty()) MsgBox(errorText);
  else SetNewText(result);
  const std::string failure = TakeAbbreviationsFailure();
  if (!failure.empty()) MsgBox(failure, MsgButtons::Ok, MsgIcon::Critical, strProgramTitle);
  if (QAction* u = action("mnuUndo")) u->setEnabled(true);
}

void frmDescText::cmdChkSpell_Click() {
  if (!CurrentDescTextTools().spelling) return;
  // A check cancelled, or one whose engine did not start, checked nothing.
  if (CurrentDescTextTools().spelling(*this)) SpellingSettled();
  QCoreApplication::processEvents();
}

// Comes after the check has made its corrections, because each of them resets the indicator
// through txtViewFile_Change.
void frmDescText::SpellingSettled() {
  SetSpellingIndicator(link.spellingChecked ? link.spellingChecked() : std::string(kSpellingCheckedYes));
}

void frmDescText::mnuSearchNReplace_Click() {
  if (!CurrentDescTextTools().searchAndReplace) return;
  // Taken before the tool runs: the tool hands its result back through SetNewText, after which Qt
  // can no longer undo to the former text.
  strUndoText = NewText();
  undoHeld_ = true;
  CurrentDescTextTools().searchAndReplace(*this);
  if (QAction* u = action("mnuUndo")) u->setEnabled(true);
}

// The composer rewrites the whole text; the former text stays the undo copy.
void frmDescText::mnuTurnByTurn_Click() {
  if (!CurrentDescTextTools().toReach) return;
  strUndoText = NewText();
  undoHeld_ = true;
  if (QAction* u = action("mnuUndo")) u->setEnabled(true);
  CurrentDescTextTools().toReach(*this);
}

void frmDescText::mnuCut_Click() {
  // cut() does nothing without a selection, so the clipboard is then left empty. The same holds
  // for Copy.
  QApplication::clipboard()->clear();
  txtViewFile->cut();
}

void frmDescText::mnuCopy_Click() {
  QApplication::clipboard()->clear();
  txtViewFile->copy();
}

// The paste passes through insertFromMimeData, so its filter holds here too. Afterwards the caret
// goes to the end of the whole text, not to the end of what was pasted.
void frmDescText::mnuPaste_Click() {
  txtViewFile->paste();
  QTextCursor c = txtViewFile->textCursor();
  c.movePosition(QTextCursor::End);
  txtViewFile->setTextCursor(c);
}

// Takes back Qt's own steps first and the kept copy only when none is left. After Format and a
// typed "X", the first Undo removes the "X" and the second brings back the text from before
// Format.
void frmDescText::mnuUndo_Click() {
  if (txtViewFile->document()->isUndoAvailable()) txtViewFile->undo();
  else if (undoHeld_) txtViewFile->setPlainText(ShownText(strUndoText));
}

// Empties both sources that mnuUndo_Click draws on; either one left over could bring back a text
// that no longer belongs here.
void frmDescText::ForgetUndo() {
  strUndoText.clear();
  undoHeld_ = false;
  txtViewFile->document()->clearUndoRedoStacks();
}

void frmDescText::mnuSelectAll_Click() { txtViewFile->selectAll(); }

void frmDescText::mnuEditDelete_Click() {
  txtViewFile->setFocus();
  SetNewText("");
}

void frmDescText::mnuDelHistTxt_Click() { SetHistText(""); }

// The check marks follow the window's own state (a checkable menu item
// also flips itself when clicked).
void frmDescText::mnuAutoFormat_Click() {
  // Not saved here, unlike the other options: cmdclose_Click saves it, so an Unload without that
  // brings back the former choice.
  autoFormat_ = !autoFormat_;
  SetChecked("mnuAutoFormat", autoFormat_);
}

void frmDescText::mnuLearn_Click() {
  learn_ = !learn_;
  SetChecked("mnuLearn", learn_);
  SaveSetting(strProgramTitle, "Settings", "Learn", BoolText(learn_));
  SyncSettings(strProgramTitle);
}

void frmDescText::mnuIncCoSeat_Click() {
  coSeat_ = !coSeat_;
  SetChecked("mnuIncCoSeat", coSeat_);
  SaveSetting(strProgramTitle, "Settings", "CoSeat", BoolText(coSeat_));
  SyncSettings(strProgramTitle);
}

// The two items show opposite states of the one flag, so both marks are set together with it.
void frmDescText::SetUseMark(bool useMark) {
  SetChecked("mnuUseMark", useMark);
  SetChecked("mnuUseStation", !useMark);
  blnUseMark = useMark;
}

void frmDescText::mnuUseMark_Click() {
  // The two wording items are one option: either one flips it.
  SetUseMark(!blnUseMark);
  SaveSetting(strProgramTitle, "Setting", "UseMark", BoolText(blnUseMark));
  SyncSettings(strProgramTitle);
}

void frmDescText::mnuHelp_Click() { ShowProgramHelp(this); }

void frmDescText::StationToMark_Key() { SetNewText(StationToMark(NewText())); }

// Changes the caller's string too: with the "MARK" wording off, Phrase comes back reworded. When
// SetNewText refuses the result, the box and the caret stay where they were.
void frmDescText::InsertTextString(std::string& Phrase) {
  if (!blnUseMark) Phrase = PhraseWording(Phrase, false);
  strUndoText = NewText();
  undoHeld_ = true;
  const DescInsertion ins = InsertAtCaret(strUndoText, SelStart(), Phrase);
  if (!SetNewText(ins.text)) return;
  // Must follow SetNewText, which sets the whole text anew and so loses the caret; the next phrase
  // goes in at this point.
  SetSelStart(ins.caret);
  if (QAction* u = action("mnuUndo")) u->setEnabled(true);
}

void frmDescText::InsertPhraseItem(const char* name) {
  std::string phrase = PhraseText(name);
  InsertTextString(phrase);
}

void frmDescText::mnuStandard_Click() {
  // Three towns are asked for when nothing was saved.
  const int numTowns = CIntRound(Val(GetSetting(strProgramTitle, "Settings", "NumTowns", "3")));
  std::string sentence;
  if (CurrentDescTextTools().approxLocation)
    CurrentDescTextTools().approxLocation(PlaceOfMark(CurDesc), sentence, numTowns, CurDesc.County.str(),
                                          CurDesc.State.str());
  // As Insert > The mark is located: a sentence that would name no place
  // (no town asked for or found, no county seat) is left out, and the user
  // told.
  const bool noPlace = ApproxLocationLeftOut(sentence);
  // A town of Towns.txt holding "@" is left out the same way, and named.
  const bool townHoldsRecordEnd = !noPlace && HoldsRecordEnd(sentence);
  if (noPlace || townHoldsRecordEnd) sentence.clear();
  // Each phrase is a copy because InsertTextString rewrites its argument, and each goes in at the
  // caret left by the one before. The messages wait until the whole skeleton is in.
  for (std::string phrase : StandardSkeleton(sentence)) InsertTextString(phrase);
  if (noPlace) MsgBox(NoPlaceMessage(numTowns), MsgButtons::Ok, MsgIcon::None, strProgramTitle);
  if (townHoldsRecordEnd) MsgBox(kMsgTownHoldsRecordEndHere, MsgButtons::Ok, MsgIcon::Exclamation, strProgramTitle);
}

void frmDescText::mnuCustom_Click() {
  // Asked only when more than blanks would be lost, with No as the default answer.
  if (!TrimBlanks(NewText()).empty() &&
      MsgBox(kOverwriteQuestion, MsgButtons::YesNoDefaultNo, MsgIcon::Exclamation, kUseCustomTitle) != MsgResult::Yes)
    return;
  std::string text;
  // The template is read before the box is touched, so a failed read leaves the text as it was.
  const std::string failure = ReadTemplate(kCustomTemplate, text);
  if (!failure.empty()) {
    MsgBox(failure);
    return;
  }
  SetNewText(text);
}

void frmDescText::mnuMakeCustom_Click() {
  bool ok = false;
  // The message that comes back is shown whatever `ok` says.
  MsgBox(MakeTemplate(kCustomTemplate, NewText(), ok));
}

void frmDescText::mnuMkOwnTemp_Click() {
  bool ok = false;
  MsgBox(MakeTemplate(kOwnershipTemplate, NewText(), ok));
}

void frmDescText::mnuInsOwnerTemplate_Click() {
  std::string text;
  const std::string failure = ReadTemplate(kOwnershipTemplate, text);
  if (!failure.empty()) {
    MsgBox(failure);
    return;
  }
  // Unlike the custom template, this one goes in at the caret, takes the chosen MARK or STATION
  // wording and can be undone.
  InsertTextString(text);
}

void frmDescText::mnuInsRefObj_Click() {
  if (!CurrentDescTextTools().referenceObjects) return;
  std::string sentence = CurrentDescTextTools().referenceObjects(*this);
  // An empty sentence means there is nothing to add, and the text is left alone.
  if (sentence.empty()) return;
  std::string result, errorText;
  // Only the new sentence is formatted, so the text already there stays as typed. The result goes
  // on at the end, not at the caret.
  FormatDescText(sentence, result, errorText);
  SetNewText(NewText() + result);
}

void frmDescText::HistoricalLookup() {
  // The caller's PID goes before that of CurDesc, which stands in only when no `link` function is
  // set. The designation is chosen in the same way below.
  const std::string pid = link.pid ? link.pid() : CurDesc.PID.str();
  if (TrimBlanks(pid).empty()) {
    MsgBox(kPidRequired);
    return;
  }
  std::string reply, errMsg;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  FetchUrl(AgencyUrl(kDatasheetPath, {{kPidQueryKey, pid}}), reply, errMsg);
  QApplication::restoreOverrideCursor();
  if (!errMsg.empty()) {
    MsgBox(errMsg, MsgButtons::Ok, MsgIcon::Critical, strProgramTitle);
    return;
  }
  const std::string designation =
      link.designation ? link.designation() : TrimBlanks(CurDesc.Designation.str());
  // Asked before the viewer is resized, so Cancel leaves it as it was.
  if (!ReleaseEditWindowText()) return;
  frmEdit* viewer = EditWindow();
  viewer->setWindowState(Qt::WindowNoState);
  viewer->resize(TwipsToPixels(10100), TwipsToPixels(12000));
  // The text goes to the program's shared viewer; the Historical tab of this window is not filled
  // from it.
  ShowTextInViewer("", HistoricalTextFromDatasheet(reply), HistoricalTextCaption(pid, designation));
}

// --- Closing ---------------------------------------------------------------------------

void frmDescText::cmdclose_Click() {
  const std::string text = NewText();
  if (HasDiskStamping(text)) MsgBox(kStampingWarning, MsgButtons::Ok, MsgIcon::Exclamation);
  SaveSetting(strProgramTitle, "Settings", "AutoFormat", BoolText(autoFormat_));
  SaveSetting(strProgramTitle, "Settings", "Learn", BoolText(learn_));
  SyncSettings(strProgramTitle);
  if (ExceedsDescTextWidth(text) &&
      MsgBox(kTooLongQuestion, MsgButtons::YesNo, MsgIcon::Exclamation, kTooLongTitle) != MsgResult::Yes)
    return;
  // A standard text counts as spell-checked without a check being run.
  if (IsStandardDescText(text)) {
    CurDesc.SpellChecked.assign("Y");
    SpellingSettled();
  }
  HideWindow();
}

void frmDescText::HideWindow() {
  // done ends the loop that exec runs in ShowModal, and its result is Accepted whichever way the
  // window closes.
  if (isVisible()) done(QDialog::Accepted);
  hide();
}

// Other ways of rejecting the dialog thus get the same warnings and saving as the Close button.
void frmDescText::reject() { cmdclose_Click(); }

void frmDescText::SaveWindowPlacement() { SavePlacement(this, DescTextPlacement()); }

void frmDescText::closeEvent(QCloseEvent* event) {
  // The question is the close box's: the program's way out (the main
  // window closing every other window, or the end of the program) asks
  // nothing.
  if (QCoreApplication::closingDown() || ClosingProgramWindows()) {
    SaveWindowPlacement();
    QDialog::closeEvent(event);
    return;
  }
  if (MsgBox(kUnloadQuestion, MsgButtons::YesNo, MsgIcon::Exclamation, kUnloadTitle) != MsgResult::Yes) {
    event->ignore();
    return;
  }
  // Ignored after a Yes as well: Unload hides the window itself, and the same instance is to be
  // shown again.
  event->ignore();
  Unload();
}

// The placement is saved while the window is still up, and the boxes are emptied before the caller
// hears of it through textsDropped. Form_Load comes last and sets options and counters for the
// empty window.
void frmDescText::Unload() {
  SaveWindowPlacement();
  HideWindow();
  // A later use finds the window as freshly loaded.
  txtViewFile->clear();
  txtViewHist->clear();
  if (link.textsDropped) link.textsDropped();
  strUndoText.clear();
  undoHeld_ = false;
  intLastKey = 0;
  Tag.clear();
  Form_Load();
}

void frmDescText::ShowModal(QWidget* owner) {
  if (owner && parentWidget() != owner) {
    // setParent with the parent alone resets the window flags, so they are kept and set again.
    const Qt::WindowFlags flags = windowFlags();
    setParent(owner);
    setWindowFlags(flags);
  }
  exec();
}

// Made without a parent on first use. ShowModal later gives it one, and the window then goes when
// that parent is destroyed; the next call makes another.
frmDescText* DescTextWindow() {
  QPointer<frmDescText>& w = SharedDescText();
  if (!w) w = new frmDescText();
  return w;
}

// True as soon as the window has been made, also while it is hidden.
bool IsDescTextWindowLoaded() { return !SharedDescText().isNull(); }

