#include "filetools/ui/frmEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "filetools/mainhooks.h"
#include "filetools/textviewer.h"
#include "filetools/ui/textlinesview.h"
#include "platform/ui/textprinter.h"
#include "platform/cp1252.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "platform/ui/lockkeys.h"
#include "platform/settings.h"
#include "platform/ui/crlfoffsets.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/texthelpers.h"
#include "store/ui/placement.h"
#include "store/ui/screenfit.h"
#include "platform/disk.h"
#include "platform/writedoor.h"
#include "platform/writelock.h"

namespace fs = std::filesystem;

namespace {

// The window's place in the settings; the first opening puts it in the
// screen's top left corner at 9600 x 7200 twips.
WindowPlacement EditPlacement() {
  return {strProgramTitle, "frmEdit", true, 9600, 7200, WindowPlacement::FirstPlace::TopLeft};
}
const char* const kPrintTitle = "Print File From Edit Form";

QFont CourierNew() {
  QFont f("Courier New");
  f.setStyleHint(QFont::TypeWriter);
  f.setFixedPitch(true);
  f.setPointSizeF(9.75);
  return f;
}

QFont SansSerif(double points) {
  QFont f("MS Sans Serif");
  f.setStyleHint(QFont::SansSerif);
  f.setPointSizeF(points);
  return f;
}

void Apply(QAction* a, ItemState s) {
  if (s != ItemState::Keep) a->setVisible(s == ItemState::Shown);
}

void Apply(QWidget* w, ItemState s) {
  if (s != ItemState::Keep) w->setVisible(s == ItemState::Shown);
}

QPointer<frmEdit>& SharedWindow() {
  static QPointer<frmEdit> window;
  return window;
}

// Every loaded viewer window, in the order they were loaded.
std::vector<frmEdit*>& LoadedWindows() {
  static std::vector<frmEdit*> windows;
  return windows;
}

// Two names of one file: the same file on disk, or the same path once
// resolved (a file not there yet, or gone).
bool SameFile(const std::string& a, const std::string& b) {
  if (TrimBlanks(a).empty() || TrimBlanks(b).empty()) return false;
  if (disk::SameFile(a, b)) return true;
  // Not there (yet): the same name once found in any case and its dots
  // resolved.
  const fs::path na = disk::Find(fs::path(a)).lexically_normal(), nb = disk::Find(fs::path(b)).lexically_normal();
  return disk::SameName(na.string(), nb.string());
}

}  // namespace

// --- The text box --------------------------------------------------------------

EditTextBox::EditTextBox(QWidget* parent) : QPlainTextEdit(parent) {}

void EditTextBox::mouseReleaseEvent(QMouseEvent* e) {
  QPlainTextEdit::mouseReleaseEvent(e);
  if (e->button() == Qt::LeftButton) emit clicked();
  if (e->button() == Qt::RightButton) emit rightReleased(e->globalPosition().toPoint());
}

void EditTextBox::contextMenuEvent(QContextMenuEvent* e) {
  // The window's own menu opens when the right button is released.
  e->accept();
}

bool EditTextBox::canInsertFromMimeData(const QMimeData* source) const {
  return source->hasText();
}

void EditTextBox::insertFromMimeData(const QMimeData* source) {
  if (!source->hasText()) return;
  const QString text = ShownPasteText(source->text());
  textCursor().insertText(text);
  if (!text.isEmpty() && !isReadOnly()) emit textDropped();
}

QMimeData* EditTextBox::createMimeDataFromSelection() const {
  auto* data = new QMimeData;
  const QString shown = textCursor().selection().toRawText();
  data->setText(FromCp1252(EditTextBytes(shown, crlf)));
  return data;
}

// --- The window ------------------------------------------------------------------

frmEdit::frmEdit(QWidget* parent) : QMainWindow(parent) {
  setObjectName("frmEdit");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlag(Qt::WindowMinimizeButtonHint, false);
  setWindowTitle("File Editor");
  beep = [] { QApplication::beep(); };
  BuildWindow();
  Form_Load();
  LoadedWindows().push_back(this);
}

frmEdit::~frmEdit() {
  std::vector<frmEdit*>& all = LoadedWindows();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

QAction* frmEdit::action(const QString& name) const { return findChild<QAction*>(name); }

void frmEdit::BuildWindow() {
  QMenuBar* bar = menuBar();
  bar->setObjectName("menuBar");
  auto item = [this](QMenu* menu, const char* name, const char* caption, void (frmEdit::*slot)()) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  QMenu* file = bar->addMenu("&File");
  file->setObjectName("mnuFile");
  file->menuAction()->setObjectName("mnuFile");
  item(file, "mnuSaveFile", "&Save", &frmEdit::mnuSaveFile_Click);
  item(file, "mnuFilePrint", "&Print", &frmEdit::mnuFilePrint_Click);
  item(file, "mnuCloseEditor", "&Close", &frmEdit::mnuCloseEditor_Click);
  QMenu* edit = bar->addMenu("&Edit");
  edit->setObjectName("mnuEdit");
  edit->menuAction()->setObjectName("mnuEdit");
  item(edit, "mnuCut", "Cu&t", &frmEdit::mnuCut_Click);
  item(edit, "mnuCopy", "&Copy", &frmEdit::mnuCopy_Click);
  item(edit, "mnuPaste", "&Paste", &frmEdit::mnuPaste_Click);
  edit->addSeparator()->setObjectName("mnuEditSep1");
  item(edit, "mnuFind", "&Find", &frmEdit::mnuFind_Click);
  item(edit, "mnuUndo", "&Undo", &frmEdit::mnuUndo_Click);
  auto topCommand = [&](const char* name, const char* caption, void (frmEdit::*slot)()) {
    QAction* a = bar->addAction(caption);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, slot);
  };
  topCommand("mnuInsLine", "&Insert", &frmEdit::mnuInsLine_Click);
  topCommand("mnuDelLine", "&Delete", &frmEdit::mnuDelLine_Click);
  topCommand("mnuEditLine", "&Edit", &frmEdit::mnuEditLine_Click);

  mnuGoto = new QMenu("Goto", this);
  mnuGoto->setObjectName("mnuGoto");
  item(mnuGoto, "pmnuCut", "Cut", &frmEdit::mnuCut_Click);
  item(mnuGoto, "pmnuCopy", "Copy", &frmEdit::mnuCopy_Click);
  item(mnuGoto, "pmnuPaste", "Paste", &frmEdit::mnuPaste_Click);
  mnuGoto->addSeparator()->setObjectName("pmnuSep1");
  item(mnuGoto, "pmnuEditLine", "Edit Line", &frmEdit::mnuEditLine_Click);
  item(mnuGoto, "pmnuInsertLine", "Insert Line", &frmEdit::mnuInsLine_Click);
  item(mnuGoto, "pmnuDeleteLine", "Delete Line", &frmEdit::mnuDelLine_Click);

  auto* centre = new QWidget(this);
  centre->setObjectName("picClient");
  auto* column = new QVBoxLayout(centre);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  txtEdit = new EditTextBox(centre);
  txtEdit->setObjectName("txtEdit");
  txtEdit->setFont(CourierNew());
  txtEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
  txtEdit->setTabChangesFocus(true);
  column->addWidget(txtEdit, 1);
  txtLines = new TextLinesView(centre);
  txtLines->setObjectName("txtLines");
  txtLines->setFont(CourierNew());
  txtLines->setVisible(false);
  column->addWidget(txtLines, 1);

  fraSearchNReplace = new QFrame(centre);
  fraSearchNReplace->setObjectName("fraSearchNReplace");
  fraSearchNReplace->setFrameShape(QFrame::StyledPanel);
  auto* grid = new QGridLayout(fraSearchNReplace);
  auto* lblFind = new QLabel("Find What:", fraSearchNReplace);
  lblFind->setObjectName("lblFind");
  auto* lblReplace = new QLabel("Replace with:", fraSearchNReplace);
  lblReplace->setObjectName("lblReplace");
  for (QLabel* l : {lblFind, lblReplace}) l->setFont(SansSerif(12));
  txtFind = new QLineEdit(fraSearchNReplace);
  txtFind->setObjectName("txtFind");
  txtReplace = new QLineEdit(fraSearchNReplace);
  txtReplace->setObjectName("txtReplace");
  for (QLineEdit* e : {txtFind, txtReplace}) {
    e->setFont(CourierNew());
    e->setMinimumWidth(TwipsToPixels(4215));
  }
  grid->addWidget(lblFind, 0, 0);
  grid->addWidget(txtFind, 0, 1, 1, 3);
  grid->addWidget(lblReplace, 1, 0);
  grid->addWidget(txtReplace, 1, 1, 1, 3);
  auto* buttons = new QHBoxLayout;
  auto button = [&](const char* name, const char* caption, void (frmEdit::*slot)()) {
    auto* b = new QPushButton(caption, fraSearchNReplace);
    b->setObjectName(name);
    b->setMinimumSize(TwipsToPixels(1215), TwipsToPixels(375));
    connect(b, &QPushButton::clicked, this, slot);
    buttons->addWidget(b);
  };
  button("cmdFindNext", "Find Next", &frmEdit::cmdFindNext_Click);
  button("cmdCancel", "Cancel", &frmEdit::cmdCancel_Click);
  button("cmdReplace", "Replace", &frmEdit::cmdReplace_Click);
  button("cmdReplaceAll", "Replace All", &frmEdit::cmdReplaceAll_Click);
  grid->addLayout(buttons, 2, 0, 1, 4);
  fraSearchNReplace->setVisible(false);
  column->addWidget(fraSearchNReplace);

  cmdOkay = new QPushButton("OK", centre);
  cmdOkay->setObjectName("cmdOkay");
  cmdOkay->setFont(SansSerif(9.75));
  connect(cmdOkay, &QPushButton::clicked, this, &frmEdit::cmdOkay_Click);
  column->addWidget(cmdOkay);
  setCentralWidget(centre);

  StatusBar1 = statusBar();
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setSizeGripEnabled(false);
  const int widths[5] = {100, 100, 80, 80, 80};
  for (int i = 0; i < 5; ++i) {
    panels_[i] = new QLabel(StatusBar1);
    panels_[i]->setObjectName(QString("StatusBar1.Panels(%1)").arg(i + 1));
    panels_[i]->setMinimumWidth(widths[i]);
    panels_[i]->setFrameShape(QFrame::Panel);
    panels_[i]->setFrameShadow(QFrame::Sunken);
    StatusBar1->addWidget(panels_[i], i < 2 ? 1 : 0);
  }

  connect(txtEdit, &EditTextBox::clicked, this, &frmEdit::txtEdit_Click);
  connect(txtEdit, &EditTextBox::rightReleased, this,
          [this](const QPoint& at) { mnuGoto->popup(at); });
  connect(txtEdit, &QPlainTextEdit::cursorPositionChanged, this, &frmEdit::ShowCaret);
  connect(txtEdit, &QPlainTextEdit::selectionChanged, this, &frmEdit::ShowCaret);
  connect(txtEdit, &EditTextBox::textDropped, this, [this] { ChangesNotSaved = true; });
  connect(txtLines, &TextLinesView::clicked, this, &frmEdit::txtEdit_Click);
  connect(txtLines, &TextLinesView::rightReleased, this,
          [this](const QPoint& at) { mnuGoto->popup(at); });
  connect(txtLines, &TextLinesView::caretMoved, this, &frmEdit::ShowCaret);
  connect(txtEdit->document(), &QTextDocument::contentsChange, this,
          [this](int, int removed, int added) {
            if (removed || added) bytesStale_ = true;
          });

  // The window sees every key first: at each control that takes the focus
  // (not again at the frames a key passes on its way up).
  for (QWidget* w : findChildren<QWidget*>())
    if (w->focusPolicy() != Qt::NoFocus && w != txtEdit->viewport() && w != txtLines->viewport())
      w->installEventFilter(this);
}

void frmEdit::Form_Load() {
  SetClipboardMenus(true);
  if (QWidget* main = QApplication::activeWindow()) setWindowIcon(main->windowIcon());
  if (windowState() == Qt::WindowNoState) {
    RestorePlacement(this, EditPlacement());
  }
  blnInsertMode = true;
  SetPanel(5, "Insert");
  ShowCaret();
}

void frmEdit::SavePlacement() {
  if (windowState() != Qt::WindowNoState) return;
  ::SavePlacement(this, EditPlacement());
}

// --- Text ------------------------------------------------------------------------------

std::size_t frmEdit::LinesViewFrom = std::size_t{1} << 20;

bool frmEdit::TextEditable() const {
  const ItemState readOnly = LayoutForMode(EditModeOf(EditFileMode)).readOnly;
  return readOnly == ItemState::Hidden || (readOnly == ItemState::Keep && !txtEdit->isReadOnly());
}

QWidget* frmEdit::ShownBox() const {
  if (lines_) return txtLines;
  return txtEdit;
}

void frmEdit::SetText(const std::string& bytes) {
  // A large text goes to txtLines unless it is to be edited now; a hidden
  // window learns its mode when it shows (Form_Activate).
  if (bytes.size() >= LinesViewFrom && !(isVisible() && TextEditable())) {
    const bool focused = txtEdit->hasFocus();
    txtEdit->crlf = ShownWithCrLf(bytes);
    txtLines->setText(bytes, txtEdit->crlf);
    if (!lines_) {
      lines_ = true;
      txtEdit->clear();
      txtEdit->setVisible(false);
      txtLines->setVisible(true);
      if (focused) txtLines->setFocus();
    }
    bytes_.clear();
    bytesStale_ = false;
    lngBaseLength = TextLength();
    LoadedForName(bytes);
    return;
  }
  UseBox();
  const ShownText shown = ShowEditText(bytes);
  txtEdit->crlf = shown.crlf;
  txtEdit->setPlainText(shown.text);
  bytes_ = bytes;
  bytesStale_ = false;
  // A text given by a caller is the base Close measures changes against,
  // also when the window stays shown (no new activation).
  lngBaseLength = TextLength();
  LoadedForName(bytes);
}

void frmEdit::LoadedForName(const std::string& bytes) {
  if (TrimBlanks(EditFileName).empty()) loaded_.Forget();
  else if (!loaded_.Known() || loaded_.Path() != EditFileName) loaded_.Load(EditFileName, bytes);
}

void frmEdit::UseBox() {
  if (!lines_) return;
  const bool focused = txtLines->hasFocus();
  lines_ = false;
  txtLines->clear();
  txtLines->setVisible(false);
  txtEdit->setVisible(true);
  if (focused) txtEdit->setFocus();
}

void frmEdit::LoadIntoBox() {
  if (!lines_) return;
  const long long start = txtLines->selectionStart(), end = txtLines->selectionEnd();
  std::string bytes = txtLines->text();
  UseBox();
  txtEdit->setPlainText(ShowEditFragment(bytes, txtEdit->crlf));
  bytes_ = std::move(bytes);
  bytesStale_ = false;
  SetSelection(start, end - start);
}

void frmEdit::RemoveSelection() {
  if (lines_) txtLines->replace({});
  else txtEdit->textCursor().removeSelectedText();
}

const std::string& frmEdit::Text() const {
  if (lines_) return txtLines->text();
  if (bytesStale_) {
    bytes_ = EditTextBytes(txtEdit->document()->toRawText(), txtEdit->crlf);
    bytesStale_ = false;
  }
  return bytes_;
}

long long frmEdit::TextLength() const {
  if (lines_) return static_cast<long long>(txtLines->text().size());
  return CrLfLength(*txtEdit->document(), LineEnd());
}

long long frmEdit::SelStart() const {
  if (lines_) return txtLines->selectionStart();
  return CrLfOffsetFromPosition(*txtEdit->document(), txtEdit->textCursor().selectionStart(),
                                LineEnd());
}

long long frmEdit::SelLength() const {
  if (lines_) return txtLines->selectionEnd() - txtLines->selectionStart();
  const QTextCursor c = txtEdit->textCursor();
  return CrLfOffsetFromPosition(*txtEdit->document(), c.selectionEnd(), LineEnd()) -
         CrLfOffsetFromPosition(*txtEdit->document(), c.selectionStart(), LineEnd());
}

std::string frmEdit::SelText() const {
  const long long start = SelStart(), length = SelLength();
  if (length <= 0) return {};
  const std::string& text = Text();
  return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length));
}

void frmEdit::SetSelection(long long start, long long length) {
  if (lines_) {
    txtLines->select(start, start + std::max(0LL, length));
    return;
  }
  const QTextDocument& doc = *txtEdit->document();
  QTextCursor c = txtEdit->textCursor();
  c.setPosition(PositionFromCrLfOffset(doc, start, LineEnd()));
  c.setPosition(PositionFromCrLfOffset(doc, start + std::max(0LL, length), LineEnd()),
                QTextCursor::KeepAnchor);
  txtEdit->setTextCursor(c);
}

void frmEdit::SetSelText(const std::string& bytes) {
  if (lines_) {
    txtLines->replace(bytes);
    return;
  }
  txtEdit->textCursor().insertText(ShowEditFragment(bytes, txtEdit->crlf));
}

void frmEdit::Fill(const std::string& bytes, const std::string& mode, const std::string& fileName,
                   const std::string& caption, CaptionLasts lasts) {
  // The file first, so that the text is taken as its load. It is held as
  // it stands on disk, and a caption that names it names it so.
  const bool named = !TrimBlanks(fileName).empty();
  EditFileName = named ? disk::Find(fileName) : fileName;
  std::string shown = caption;
  if (named && EditFileName != fileName)
    if (const std::size_t at = shown.find(fileName); at != std::string::npos)
      shown.replace(at, fileName.size(), EditFileName);
  if (!named) loaded_.Forget();
  else loaded_.Load(EditFileName, bytes);
  SetText(bytes);
  ChangesNotSaved = false;
  EditFileMode = mode;
  if (lasts == CaptionLasts::WhileFileShows) SetFileCaption(shown);
  else SetCaption(shown);
}

void frmEdit::SetCaption(const std::string& caption) {
  setWindowTitle(FromMessageText(caption));
  captionFileName_.reset();
}

void frmEdit::SetFileCaption(const std::string& caption) {
  setWindowTitle(FromMessageText(caption));
  captionFileName_ = EditFileName;
}

std::string frmEdit::PanelText(int panel) const {
  if (panel < 1 || panel > 5) return {};
  return ToCp1252(panels_[panel - 1]->text());
}

void frmEdit::SetPanel(int panel, const std::string& text) {
  panels_[panel - 1]->setText(FromCp1252(text));
}

long frmEdit::GetCurrentLine() const {
  if (lines_) return static_cast<long>(txtLines->lineOf(txtLines->selectionStart()));
  const QTextBlock b = txtEdit->document()->findBlock(txtEdit->textCursor().selectionStart());
  return b.isValid() ? b.blockNumber() + 1 : 1;
}

long frmEdit::GetCurrentCol() const {
  if (lines_) return static_cast<long>(txtLines->columnOf(txtLines->selectionStart()));
  const int start = txtEdit->textCursor().selectionStart();
  const QTextBlock b = txtEdit->document()->findBlock(start);
  return (b.isValid() ? start - b.position() : start) + 1;
}

void frmEdit::ShowCaret() {
  SetPanel(1, LinePanelText(GetCurrentLine()));
  SetPanel(2, ColPanelText(GetCurrentCol()));
}

// --- Showing and hiding -------------------------------------------------------------------

bool frmEdit::ShowModal() { return ShowWindowModal(this) == ModalEnd::Hidden; }

void frmEdit::HideWindow() { hide(); }

void frmEdit::hideEvent(QHideEvent* event) {
  QMainWindow::hideEvent(event);
  if (!event->spontaneous()) captionFileName_.reset();  // the next caller sets its own
  emit hidden();
  // A window of its own goes as it came: no later caller fills it again.
  if (unloadWhenHidden_ && !event->spontaneous()) deleteLater();
}

// Showing applies the mode too, so a window the desktop does not activate
// never shows a read-only text as editable.
void frmEdit::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!event->spontaneous()) Form_Activate();
  // A text taller or wider than the screen (a tall listing, a placement
  // kept from a larger screen) keeps its status bar on the screen: fitted
  // now, and again once the window system has given it its frame.
  KeepOnScreen(this);
  QTimer::singleShot(0, this, [this] {
    if (isVisible()) KeepOnScreen(this);
  });
}

void frmEdit::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

void frmEdit::Form_Activate() {
  const EditMode mode = EditModeOf(EditFileMode);
  const EditModeLayout m = LayoutForMode(mode);
  Apply(action("mnuFile"), m.fileMenu);
  Apply(action("mnuEdit"), m.editMenu);
  for (const char* name : {"mnuInsLine", "mnuDelLine", "mnuEditLine"}) {
    Apply(action(name), m.recordMenus);
    if (m.recordMenus == ItemState::Shown) action(name)->setEnabled(true);
  }
  Apply(action("pmnuCut"), m.ctxCut);
  Apply(action("pmnuCopy"), m.ctxCopy);
  Apply(action("pmnuPaste"), m.ctxPaste);
  Apply(action("pmnuEditLine"), m.ctxEditLine);
  Apply(action("pmnuInsertLine"), m.ctxInsertDeleteLine);
  Apply(action("pmnuDeleteLine"), m.ctxInsertDeleteLine);
  if (m.readOnly != ItemState::Keep) {
    const bool readOnly = m.readOnly == ItemState::Shown;
    txtEdit->setReadOnly(readOnly);
    // A read-only text keeps its caret: the arrow keys move it and select.
    if (readOnly)
      txtEdit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  }
  // A large text is put into the text box only to be edited.
  if (lines_ && TextEditable()) LoadIntoBox();
  Apply(StatusBar1, m.statusBar);
  Apply(cmdOkay, m.okButton);
  if (mode != EditMode::Other) lngBaseLength = TextLength();
  if (!TrimBlanks(EditFileName).empty() && captionFileName_ != EditFileName)
    setWindowTitle(FromPathBytes(EditFileName));
  ShowLockKeys();
}

// The lock panels show the keyboard's locks as the platform tells them;
// where it cannot tell, no indicator (a flag of the window's own would
// show the opposite of the keyboard as soon as the lock was on before).
void frmEdit::ShowLockKeys() {
  const auto state = [](LockKey key) { return LockKeyState() ? LockKeyState()(key).value_or(false) : false; };
  blnNumLock = state(LockKey::Num);
  blnCapsLock = state(LockKey::Caps);
  SetPanel(3, blnNumLock ? "Num Lock" : "");
  SetPanel(4, blnCapsLock ? "Caps Lock" : "");
}

// --- Line pick ------------------------------------------------------------------------------

void frmEdit::txtEdit_Click() {
  const EditMode mode = EditModeOf(EditFileMode);
  if (mode != EditMode::Linebyline && mode != EditMode::PID) return;
  const std::string& text = Text();
  const LinePick pick = PickLine(text, SelStart(), mode);
  if (pick.kind == LinePick::Nothing) return;
  if (pick.kind == LinePick::Problem) {
    MsgBox("Text problem in this line", MsgButtons::Ok, MsgIcon::None, strProgramTitle);
    return;
  }
  SetSelection(pick.start, pick.length);
  if (mode == EditMode::Linebyline) {
    for (const char* name : {"mnuInsLine", "mnuDelLine", "mnuEditLine"})
      action(name)->setEnabled(true);
  } else {
    Tag = text.substr(static_cast<std::size_t>(pick.start), static_cast<std::size_t>(pick.length));
    HideWindow();
  }
}

// --- Find and replace --------------------------------------------------------------------------

void frmEdit::mnuFind_Click() { fraSearchNReplace->setVisible(true); }

void frmEdit::cmdCancel_Click() { fraSearchNReplace->setVisible(false); }

void frmEdit::cmdFindNext_Click() {
  ShownBox()->setFocus();
  strFindText = ToCp1252(txtFind->text());
  const FindMatch m = FindNextMatch(Text(), strFindText, lngSearchPos);
  if (!m.found) {
    // No further match: the selection stays, the next search starts at the top.
    if (!strFindText.empty()) beep();
    return;
  }
  SetSelection(m.start, m.length);
}

void frmEdit::cmdReplace_Click() {
  const std::string replacement = ToCp1252(txtReplace->text());
  if (SelLength() > 0 || !replacement.empty()) {
    SetSelText(replacement);
    ChangesNotSaved = true;
  }
  cmdFindNext_Click();
}

void frmEdit::cmdReplaceAll_Click() {
  if (MsgBox("This will replace all occurrances!\r\nContinue?", MsgButtons::YesNoDefaultNo,
             MsgIcon::Exclamation, strProgramTitle) != MsgResult::Yes)
    return;
  strUndoText = Text();
  const std::string replaced =
      ReplaceAllText(strUndoText, ToCp1252(txtFind->text()), ToCp1252(txtReplace->text()));
  if (replaced == strUndoText) return;
  const bool crlf = txtEdit->crlf;
  if (lines_) {
    txtLines->setText(replaced, crlf);
  } else {
    txtEdit->setPlainText(ShowEditFragment(replaced, crlf));
    bytes_ = replaced;
    bytesStale_ = false;
  }
  ChangesNotSaved = true;
}

// --- Clipboard and undo ----------------------------------------------------------------------

void frmEdit::SetClipboardMenus(bool cutCopy) {
  for (const char* name : {"mnuCut", "mnuCopy", "pmnuCut", "pmnuCopy"})
    action(name)->setEnabled(cutCopy);
  for (const char* name : {"mnuPaste", "pmnuPaste"}) action(name)->setEnabled(!cutCopy);
}

void frmEdit::mnuCopy_Click() {
  QClipboard* clip = QGuiApplication::clipboard();
  clip->clear();
  clip->setText(FromCp1252(SelText()));
  SetClipboardMenus(false);
}

void frmEdit::mnuCut_Click() {
  QClipboard* clip = QGuiApplication::clipboard();
  clip->clear();
  strUndoText = Text();
  const long long caret = SelStart();
  const std::string selected = SelText();
  clip->setText(FromCp1252(selected));
  RemoveSelection();
  SetSelection(caret, 0);
  if (!selected.empty()) ChangesNotSaved = true;
  SetClipboardMenus(false);
}

void frmEdit::PasteClipboard() {
  const QString pasted = ShownPasteText(QGuiApplication::clipboard()->text());
  if (lines_) txtLines->replace(EditTextBytes(pasted, txtEdit->crlf));
  else txtEdit->textCursor().insertText(pasted);
}

void frmEdit::mnuPaste_Click() {
  strUndoText = Text();
  PasteClipboard();
  if (Text() != strUndoText) ChangesNotSaved = true;
  SetClipboardMenus(true);
}

void frmEdit::mnuUndo_Click() {
  if (!lines_ && txtEdit->document()->isUndoAvailable()) {
    txtEdit->undo();
  } else {
    if (strUndoText != Text()) ChangesNotSaved = true;
    SetText(strUndoText);
  }
  MainHooks().TextUndone();
}

// --- Record lines ------------------------------------------------------------------------------

void frmEdit::mnuEditLine_Click() { MainHooks().SetupEditor(EditFileType(EditFileName)); }

void frmEdit::mnuInsLine_Click() {
  strUndoText = Text();
  MainHooks().LinesChanging();
  MainHooks().InsertLine();
}

void frmEdit::mnuDelLine_Click() {
  strUndoText = Text();
  MainHooks().LinesChanging();
  // The joined text for every reader of the clipboard, the lines as they
  // stood for Insert Line.
  const std::string selected = SelText();
  auto* data = new QMimeData;
  data->setText(FromCp1252(DeletedLineClipText(selected)));
  data->setData(QString::fromLatin1(kDeletedLinesFormat), QByteArray(selected.data(), static_cast<qsizetype>(selected.size())));
  QGuiApplication::clipboard()->setMimeData(data);
  const long long caret = SelStart();
  RemoveSelection();
  ChangesNotSaved = true;
  if (EditFileType(EditFileName) == "lvl") MainHooks().RenumLines();
  if (caret < TextLength()) SetSelection(caret, 0);
}

// --- Save, print, close ---------------------------------------------------------------------------

bool frmEdit::Save() {
  // What the file held when the write was decided on: the write goes only
  // over that, checked under the file's lock (the other program may have
  // written it while a question waited).
  FileStamp decided;
  bool checkAtWrite = false;
  if (EditFileName.empty()) {
    FileDialogRequest req;
    req.title = "Save File As...";
    req.filter = "*.*|*.*";
    req.folder = GetSetting(strProgramTitle, "Settings", "LastDesDirectory", "");
    std::string chosen = Prompts().saveFile(req);
    if (chosen.empty()) return true;
    if (fs::path(chosen).extension().empty()) chosen += ".txt";
    EditFileName = chosen;
    // A file there (in any case) is written over as on the old platform:
    // its old version goes to the recycle bin.
    loaded_.Forget();
  } else if (loaded_.Known() && loaded_.Path() == EditFileName) {
    // A file another command or the other program changed since this window
    // loaded it is not written over unasked.
    switch (AskBeforeWriteOver(loaded_, AskUser(), strProgramTitle, &decided)) {
      case WriteOver::Write:
        checkAtWrite = true;
        break;
      case WriteOver::ShowDisk:
        // The window's text is given up for the file as it is now: nothing
        // is left to save, as after No to "Save Changes?". What the main
        // window holds of the file (a field file's listing box) follows it.
        ShowFileAgain();
        MainHooks().FileRewritten(EditFileName);
        return true;
      case WriteOver::Stop:
        return false;
    }
  }
  std::string errorText;
  const std::string text = Text();
  FileWriteLock lock;
  FileChange asOutput;
  if (checkAtWrite) {
    if (std::string why = TakeIfStillAsDecided(lock, EditFileName, decided); !why.empty()) {
      MsgBox(why, MsgButtons::Ok, MsgIcon::Critical, "Save File");
      return false;
    }
  } else if (std::string why = asOutput.beginWholeOutput(EditFileName); !why.empty()) {
    // Saved as a file the text was not read from: the window's text is the
    // whole of it, and what was read of that file before is no reading of
    // this write.
    MsgBox(why, MsgButtons::Ok, MsgIcon::Critical, "Save File");
    return false;
  }
  const SaveOutcome outcome = SaveEditText(fs::path(EditFileName), text, errorText);
  asOutput.release();
  lock.release();
  switch (outcome) {
    case SaveOutcome::Saved:
      loaded_.Wrote(EditFileName, &text);
      MainHooks().UpdateFiles();
      setWindowTitle("File Editor     Changes Saved!");
      lngBaseLength = TextLength();
      break;
    case SaveOutcome::NothingToSave:
      loaded_.Wrote(EditFileName, nullptr);
      MsgBox("No data to save!", MsgButtons::Ok, MsgIcon::None, strProgramTitle);
      break;
    case SaveOutcome::Failed:
      MsgBox(errorText, MsgButtons::Ok, MsgIcon::Critical, "Save File");
      return false;
  }
  ChangesNotSaved = false;
  return true;
}

void frmEdit::mnuSaveFile_Click() { Save(); }

void frmEdit::mnuFilePrint_Click() {
  const std::string text = SelLength() > 0 ? SelText() : Text();
  // The file is read back after the printer dialog: one of this run's own.
  const CommandScratchFile scratch("PFile.tmp");
  std::string why = scratch.error();
  if (why.empty()) why = ReplaceFileSafely(scratch.path(), text, OldVersion::Delete);
  if (!why.empty()) {
    MsgBox(why, MsgButtons::Ok, MsgIcon::Critical, kPrintTitle);
    return;
  }
  PrintTextFile(scratch.path(), "");
}

void frmEdit::mnuCloseEditor_Click() {
  if (TextLength() != lngBaseLength) ChangesNotSaved = true;
  // In every mode: a record rebuilt in a line-by-line view is as much a
  // change as a typed one. Keys that only move the caret in a text that only
  // shows do not count (see eventFilter), so a viewer that was only read
  // asks nothing.
  // In "PIDList" mode the caller reads the text from the hidden window, so
  // a Save As cancelled there does not keep the window.
  if (ChangesNotSaved && !LetChangesGo(EditModeOf(EditFileMode) != EditMode::PIDList)) return;
  ChangesNotSaved = false;
  HideWindow();
}

bool frmEdit::LetChangesGo(bool keepUnsaved) {
  const MsgResult r = MsgBox("Save Changes?", MsgButtons::YesNoCancel, MsgIcon::None, strProgramTitle);
  if (r == MsgResult::Cancel) return false;
  if (r == MsgResult::No) return true;
  // A text that could not be written stays on screen with its changes; so
  // does one whose Save As was cancelled (Save then leaves the changes
  // marked), as after Cancel.
  if (!Save()) return false;
  return !(keepUnsaved && ChangesNotSaved);
}

bool frmEdit::ShowsUnsavedText() {
  if (!isVisible()) return false;
  if (TextLength() != lngBaseLength) ChangesNotSaved = true;
  return ChangesNotSaved;
}

bool frmEdit::LetUnsavedWorkGo() { return !ShowsUnsavedText() || LetChangesGo(true); }

bool frmEdit::ReleaseText() {
  if (!ShowsUnsavedText()) return true;
  if (!LetChangesGo(true)) return false;
  ChangesNotSaved = false;
  HideWindow();
  return true;
}

bool frmEdit::HoldsFile(const std::string& path) const { return SameFile(EditFileName, path); }

bool frmEdit::LetFileGo() {
  if (!ShowsUnsavedText()) return true;
  if (!LetChangesGo(true)) return false;
  // Saved or given up: the file as it stands until the command writes.
  ShowFileAgain();
  return true;
}

void frmEdit::ShowFileAgain() {
  std::string bytes;
  if (!disk::IsFile(fs::path(EditFileName)) || !ReadWholeFile(EditFileName, bytes).empty()) {
    ChangesNotSaved = false;
    HideWindow();
    return;
  }
  const long long caret = SelStart();
  SetText(bytes);
  loaded_.Load(EditFileName, bytes);
  ChangesNotSaved = false;
  SetSelection(std::min(caret, TextLength()), 0);
}

void frmEdit::cmdOkay_Click() { HideWindow(); }

void frmEdit::closeEvent(QCloseEvent* event) {
  // The program's way out asked (LetUnsavedWorkGo) before it unloaded
  // anything: the answer stands.
  if (!ClosingProgramWindows() && ShowsUnsavedText()) {
    // Every mode that shows a file's text asks, not only "Edit": a record
    // rebuilt in a line-by-line view would be lost without a word. The
    // entry modes keep their own way out (OK).
    const EditMode mode = EditModeOf(EditFileMode);
    const bool showsText =
        mode == EditMode::Edit || mode == EditMode::Linebyline || mode == EditMode::View;
    if (showsText && !LetChangesGo(true)) {
      event->ignore();
      return;
    }
  }
  SavePlacement();
  event->accept();
}

// --- Keys -----------------------------------------------------------------------------------------

bool frmEdit::eventFilter(QObject* watched, QEvent* event) {
  const bool inBox = watched == txtEdit || watched == txtLines;
  if (event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
    if (k->key() == Qt::Key_Escape) {
      mnuCloseEditor_Click();
      return true;
    }
    // Tab and Shift+Tab in the text move the focus on as in every box of
    // the window; the typing filter lets no tab character into the text, so
    // where there is no other box to go to the key does nothing.
    if (inBox && (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) &&
        !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
      focusNextPrevChild(k->key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
      return true;
    }
    // Del and the paste keys change even a read-only text: they mark it
    // changed themselves.
    if (inBox && k->key() == Qt::Key_Delete && SelLength() > 0) {
      RemoveSelection();
      ChangesNotSaved = true;
      return true;
    }
    if (inBox && strProgramTitle == "Lumbrate" &&
        ((k->key() == Qt::Key_Insert && mods == Qt::ShiftModifier) ||
         (k->key() == Qt::Key_V && mods == Qt::ControlModifier))) {
      PasteClipboard();
      ChangesNotSaved = true;
      return true;
    }
    // Typed characters pass the window's filter; keys with Ctrl or Alt are
    // the text box's own commands.
    const QString typed = k->text();
    if (typed.size() == 1 && !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
        k->key() != Qt::Key_Delete && k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab) {
      int code = typed[0].unicode();
      const int original = code;
      const TypedKey verdict = code > 255 ? TypedKey::Refuse : FilterTypedKey(code);
      if (verdict == TypedKey::Refuse) {
        beep();
        return true;
      }
      if (verdict == TypedKey::NextControl) {
        focusNextChild();
        return true;
      }
      if (code != original) {
        QKeyEvent upper(QEvent::KeyPress, k->key(), k->modifiers(), QString(QChar(code)));
        QCoreApplication::sendEvent(watched, &upper);
        return true;
      }
    }
    return false;
  }
  if (event->type() == QEvent::KeyRelease) {
    auto* k = static_cast<QKeyEvent*>(event);
    // A release after the key that hid the window changes nothing.
    if (k->isAutoRepeat() || !isVisible()) return false;
    if (k->key() == Qt::Key_NumLock || k->key() == Qt::Key_CapsLock) ShowLockKeys();
    if (inBox) {
      if (k->key() == Qt::Key_Insert) {
        blnInsertMode = !blnInsertMode;
        txtEdit->setOverwriteMode(!blnInsertMode);
        SetPanel(5, blnInsertMode ? "Insert" : "Overwrite");
      } else if (k->key() == Qt::Key_F3) {
        cmdFindNext_Click();
      } else if (TextEditable()) {
        // A key released in a text that only shows ("View", "Linebyline")
        // changed nothing: asking to save it after an arrow key would teach
        // the user to answer No, and then lose a real change.
        ChangesNotSaved = true;
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// --- The shared instance -----------------------------------------------------------------------------

frmEdit* EditWindow() {
  QPointer<frmEdit>& w = SharedWindow();
  if (!w) w = new frmEdit();
  return w;
}

bool IsEditWindowLoaded() { return !SharedWindow().isNull(); }

frmEdit* NewEditWindow(QWidget* owner) {
  auto* w = new frmEdit(owner);
  w->unloadWhenHidden_ = true;
  return w;
}

std::vector<frmEdit*> EditWindows() { return LoadedWindows(); }

namespace {

// The loaded viewer windows, each gone from the list if a question unloads it.
std::vector<QPointer<frmEdit>> GuardedEditWindows() {
  std::vector<QPointer<frmEdit>> all;
  for (frmEdit* w : LoadedWindows()) all.emplace_back(w);
  return all;
}

}  // namespace

bool LetViewedFilesGo(const std::vector<std::string>& files) {
  // Each window asked in turn; the first Cancel keeps its text and stops.
  for (const QPointer<frmEdit>& w : GuardedEditWindows()) {
    for (const std::string& f : files)
      if (w && w->isVisible() && w->HoldsFile(f) && !w->LetFileGo()) return false;
  }
  return true;
}

ViewedFilesRewrite::ViewedFilesRewrite(std::vector<std::string> files)
    : files_(std::move(files)), released_(LetViewedFilesGo(files_)) {}

ViewedFilesRewrite::~ViewedFilesRewrite() {
  if (!released_) return;
  for (const std::string& f : files_) {
    for (const QPointer<frmEdit>& w : GuardedEditWindows())
      if (w && w->isVisible() && w->HoldsFile(f)) w->ShowFileAgain();
    if (!TrimBlanks(f).empty()) MainHooks().FileRewritten(f);
  }
}

void EmptyEditWindow() {
  if (!IsEditWindowLoaded() || !ReleaseEditWindowText()) return;
  frmEdit* w = EditWindow();
  w->SetText("");
  w->ChangesNotSaved = false;
  if (w->isVisible()) w->cmdOkay_Click();
}

bool ReleaseEditWindowText() { return !IsEditWindowLoaded() || EditWindow()->ReleaseText(); }

frmEdit* ReadOnlyViewer(const std::string& fileName, const std::string& text,
                        const std::string& caption) {
  // A changed text the viewer shows is asked about first; after Cancel it
  // stays and nothing is shown.
  if (!ReleaseEditWindowText()) return nullptr;
  frmEdit* w = EditWindow();
  if (!caption.empty()) w->Fill(text, "View", fileName, caption, frmEdit::CaptionLasts::WhileFileShows);
  else w->Fill(text, "View", fileName, fileName.empty() ? strProgramTitle : std::string());
  return w;
}

void ShowTextInViewer(const std::string& fileName, const std::string& text,
                      const std::string& caption) {
  if (frmEdit* w = ReadOnlyViewer(fileName, text, caption)) w->ShowModal();
}
