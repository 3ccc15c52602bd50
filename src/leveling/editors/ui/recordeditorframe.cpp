/*
 * Builds and runs the modal window on which the record editors are based: numbered item boxes, two
 * buttons and a status bar. The constructor lays everything out from a Style and restores the
 * placement; after that the window is shown and hidden repeatedly, and ShowModal hands back
 * whatever Tag holds once it hides. Key, paste and focus events of the boxes pass through
 * eventFilter, which asks FilterItemKey about typed characters and reports departures through
 * ItemLostFocus. Cancel, Esc where the style allows it, and the close box all end in
 * cmdExit_Click, which empties Tag.
 */
#include "leveling/editors/ui/recordeditorframe.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "leveling/editors/fieldtypemask.h"
#include "platform/oldtext.h"
#include "platform/settings.h"
#include "store/descrecord.h"
#include "store/ui/fieldbinding.h"
#include "store/ui/pasterule.h"
#include "store/ui/placement.h"

namespace {

const char* const kTitle = "Lumbrate";

// The keyboard's Insert and Num Lock states as the editors know them:
// toggled when the key is released in an item box, shared by the three
// editors, since the keyboard is one.
bool g_insertOn = true;
bool g_numLockOn = false;

// Integer division drops any part of a pixel: at 15 twips to the pixel, a 315 twip row is 21
// pixels high.
constexpr int Px(int twips) { return twips / kTwipsPerPixel; }

QFont CourierNew(double points) {
  QFont f(QStringLiteral("Courier New"));
  f.setStyleHint(QFont::Monospace);
  f.setPointSizeF(points);
  return f;
}

}  // namespace

RecordEditorFrame::RecordEditorFrame(const Style& style, QWidget* parent)
    : QDialog(parent), style_(style) {
  // style_ copies the pointer and not the characters, and Form_Load and Form_Unload read the name
  // later, so the string must live as long as the window.
  setObjectName(QString::fromLatin1(style.name));
  setWindowTitle(style.caption);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);
  setFont(CourierNew(style.otherFontPt));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, style.back);
  setPalette(pal);
  setAutoFillBackground(true);
  beep = [] { QApplication::beep(); };

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  topArea_ = new QVBoxLayout;
  topArea_->setSpacing(0);
  column->addLayout(topArea_);

  const QFont itemFont = ItemFont();
  const int captionWidth = Px(4215);
  auto* grid = new QGridLayout;
  grid->setContentsMargins(Px(120), 0, Px(105), 0);
  // The gap is what is left between the caption's right edge and a box column starting at 4440
  // twips: 4440 - 120 - 4215 = 105 twips, or 7 pixels.
  grid->setHorizontalSpacing(Px(4440 - 120 - 4215));
  grid->setVerticalSpacing(0);
  // The bound is inclusive, so vector positions equal item numbers: fieldItems 3 makes boxes 0 to
  // 3. Item 0 therefore exists for the code that uses txtItem[0] and back() unchecked.
  for (int i = 0; i <= style.fieldItems; ++i) {
    auto* label = new QLabel(this);
    label->setObjectName(QString("lblItem(%1)").arg(i));
    label->setFont(itemFont);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFixedWidth(captionWidth);
    label->setFixedHeight(Px(kEditorRowTwips));
    auto* box = new QLineEdit(this);
    box->setObjectName(QString("txtItem(%1)").arg(i));
    box->setFont(itemFont);
    box->setFixedHeight(Px(kEditorRowTwips));
    box->setTextMargins(0, 0, 0, 0);
    box->setStyleSheet(QStringLiteral("QLineEdit { padding: 0px; }"));
    // Until the push_back below, IndexOf gives -1 for this box, so its early events go to
    // QDialog's own filter.
    box->installEventFilter(this);
    ButtonsTakeFocusFirst();
    lblItem.push_back(label);
    txtItem.push_back(box);
    if (i == 0) {
      // The record-type row: caption, the locked letter, and what the
      // editor adds to its right.
      typeRow_ = new QHBoxLayout;
      typeRow_->setSpacing(Px(105));
      box->setFixedWidth(Px(style.itemZeroTwips));
      box->setReadOnly(true);
      typeRow_->addWidget(box);
      typeRow_->addStretch(1);
      grid->addWidget(label, 0, 0);
      grid->addLayout(typeRow_, 0, 1);
    } else {
      grid->addWidget(label, i, 0);
      grid->addWidget(box, i, 1);
    }
  }
  column->addLayout(grid);
  column->addStretch(1);

  cmdSave = new QPushButton(QStringLiteral("Okay"), this);
  cmdSave->setObjectName("cmdSave");
  cmdExit = new QPushButton(QStringLiteral("Cancel"), this);
  cmdExit->setObjectName("cmdExit");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {cmdSave, cmdExit}) {
    b->setFont(itemFont);
    // An auto-default button in a QDialog is pressed by Enter, which here has to move between the
    // boxes instead.
    b->setAutoDefault(false);
    b->setFixedSize(Px(1575), Px(style.buttonHeightTwips));
    buttons->addWidget(b);
    buttons->addStretch(1);
  }
  column->addLayout(buttons);
  connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
  connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setSizeGripEnabled(false);
  for (int p = 0; p < 2; ++p) {
    panels_[p] = new QLabel(StatusBar1);
    panels_[p]->setObjectName(QString("Panel%1").arg(p + 1));
    // Keeps the panel's place while its text is empty, as it is when Num Lock is off.
    panels_[p]->setMinimumWidth(Px(1500));
    StatusBar1->addWidget(panels_[p]);
  }
  column->addWidget(StatusBar1);

  // Tab order: item 0, the items, Okay, Cancel.
  for (std::size_t i = 1; i < txtItem.size(); ++i) setTabOrder(txtItem[i - 1], txtItem[i]);
  setTabOrder(txtItem.back(), cmdSave);
  setTabOrder(cmdSave, cmdExit);

  resize(Px(style.widthTwips), height());
  // Runs after the resize so that a restored placement is applied over the design width.
  Form_Load();
}

QFont RecordEditorFrame::ItemFont() const { return CourierNew(style_.itemFontPt); }

std::string RecordEditorFrame::ShowModal() {
  // Hiding a modal dialog ends exec(). Its result code is ignored; the outcome is carried by Tag
  // alone, so a save handler must set Tag before it hides the window.
  exec();
  return Tag;
}

void RecordEditorFrame::cmdExit_Click() {
  Tag.clear();
  hide();
}

std::string RecordEditorFrame::ItemText(int index) const {
  // at() throws on an index out of range; a negative one becomes a huge unsigned value and throws
  // as well.
  return BoxText(txtItem.at(static_cast<std::size_t>(index))->text());
}

void RecordEditorFrame::SetItemText(int index, std::string_view text) {
  txtItem.at(static_cast<std::size_t>(index))->setText(ShownText(BlankNuls(text)));
}

void RecordEditorFrame::ShowItem(int index, bool shown) {
  txtItem.at(static_cast<std::size_t>(index))->setVisible(shown);
  lblItem.at(static_cast<std::size_t>(index))->setVisible(shown);
}

void RecordEditorFrame::LockItem(int index, bool locked) {
  QLineEdit* box = txtItem.at(static_cast<std::size_t>(index));
  box->setReadOnly(locked);
  QPalette pal = box->palette();
  pal.setColor(QPalette::Base,
               locked ? QColor(224, 224, 224) : QApplication::palette().color(QPalette::Base));
  box->setPalette(pal);
}

void RecordEditorFrame::SetHeightTwips(int twips) { resize(width(), Px(twips)); }

int RecordEditorFrame::Refuse() {
  // An empty beep function is allowed; calling it without this test would throw.
  if (beep) beep();
  return kKeyDrop;
}

// Codes 0 and 8 pass unchanged and 13 moves on before the mask is consulted, so they never beep.
// Item 0 has no mask position and uses digit 0. A negative answer from the mask rule is a refusal;
// any other is the code to type.
int RecordEditorFrame::FilterItemKey(int index, int code) {
  if (code == 0 || code == 8) return code;
  if (code == 13) return kKeyNext;
  const int digit = index == 0 ? 0 : FieldTypeMaskDigit(FieldTypeMask, index);
  const int typed = FieldTypeMaskAccepts(digit, code);
  return typed < 0 ? Refuse() : typed;
}

int RecordEditorFrame::IndexOf(const QObject* watched) const {
  for (std::size_t i = 0; i < txtItem.size(); ++i)
    if (txtItem[i] == watched) return static_cast<int>(i);
  return -1;
}

bool RecordEditorFrame::eventFilter(QObject* watched, QEvent* event) {
  const int index = IndexOf(watched);
  // Only the item boxes have rules here; anything else watched gets the default handling.
  if (index < 0) return QDialog::eventFilter(watched, event);
  QLineEdit* box = txtItem[static_cast<std::size_t>(index)];
  // A paste (keys, the box's menu, a drop) meets the item's typing rule.
  if (RoutePaste(watched, event, [this, index](QLineEdit* edit, const QString& text) {
        PasteThroughRule(edit, text, [this, index](int code) { return FilterItemKey(index, code); },
                         beep);
      }))
    return true;
  switch (event->type()) {
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Down) {
        focusNextChild();
        return true;
      }
      if (key == Qt::Key_Up) {
        // Up stops at item 1, so it does not lead from there into the record-type box. The key is
        // consumed even when the focus stays.
        if (index > 1) focusPreviousChild();
        return true;
      }
      return FilterKeyPress(
          box, event, {}, [this, index](int code) { return FilterItemKey(index, code); },
          [this] { focusNextChild(); });
    }
    case QEvent::KeyRelease: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Insert) {
        // The state flips even if this editor has no Insert panel, because the other editors show
        // the same variable.
        g_insertOn = !g_insertOn;
        WritePanel(style_.insertPanel, true);
      } else if (key == Qt::Key_NumLock) {
        g_numLockOn = !g_numLockOn;
        WritePanel(style_.numLockPanel, false);
      }
      return false;
    }
    case QEvent::FocusIn:
      // The answer is not needed on entry; the matching call at FocusOut tells whether the text
      // changed.
      BoxFocusStep(box, event);
      // The zero timer selects after the current event is done, so the box's own focus or mouse
      // handling does not undo it. With box as context, the call is dropped if the box is
      // destroyed.
      if (style_.selectLocked || !box->isReadOnly())
        QTimer::singleShot(0, box, [box] {
          // Selected whole with the caret at its start: a long item (a
          // designation with its column's blanks) shows from its start.
          const int length = static_cast<int>(box->text().size());
          // A negative length selects backwards: for 8 characters, setSelection(8, -8) marks all
          // and leaves the caret at 0. The focus may already have moved on, hence the test.
          if (box->hasFocus()) box->setSelection(length, -length);
        });
      return false;
    case QEvent::FocusOut:
      // A box without the focus shows no selection.
      if (static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
        box->deselect();
      // Every leave to another control reaches the editor; whether the item
      // changed since it was entered goes with it.
      switch (BoxFocusStep(box, event)) {
        case BoxFocus::LeftChanged:
          ItemLostFocus(index, true);
          break;
        case BoxFocus::LeftUnchanged:
          ItemLostFocus(index, false);
          break;
        default:
          break;
      }
      return false;
    default:
      return QDialog::eventFilter(watched, event);
  }
}

void RecordEditorFrame::keyPressEvent(QKeyEvent* event) {
  // Esc must be caught before QDialog sees it: the base class would call reject(), which cancels
  // whatever escCloses says.
  if (event->key() == Qt::Key_Escape) {
    if (style_.escCloses)
      cmdExit_Click();
    else
      Refuse();
    return;
  }
  QDialog::keyPressEvent(event);
}

void RecordEditorFrame::WritePanel(int panel, bool insertState) {
  // Panel numbers start at 1, and 0 means the style has no such panel, so the write is skipped.
  if (panel < 1 || panel > 2) return;
  panels_[panel - 1]->setText(insertState ? (g_insertOn ? "Insert" : "Overwrite")
                                          : (g_numLockOn ? "Num Lock" : ""));
}

QString RecordEditorFrame::PanelText(int panel) const {
  return panel >= 1 && panel <= 2 ? panels_[panel - 1]->text() : QString();
}

void RecordEditorFrame::showEvent(QShowEvent* event) {
  // Form_Activate: the key-state panels.
  if (style_.showInsertOnActivate) WritePanel(style_.insertPanel, true);
  if (style_.showNumLockOnActivate) WritePanel(style_.numLockPanel, false);
  QDialog::showEvent(event);
  // The window is reused, so each showing starts at the first editable item and not where the last
  // use left the focus.
  FocusFirstItem();
}

void RecordEditorFrame::FocusFirstItem() {
  // Starts past the record type. isHidden() is tested because isVisible() would be false for every
  // box while the window itself is not shown.
  for (std::size_t i = 1; i < txtItem.size(); ++i)
    if (!txtItem[i]->isHidden() && !txtItem[i]->isReadOnly()) {
      txtItem[i]->setFocus();
      return;
    }
  txtItem[0]->setFocus();
}

void RecordEditorFrame::Form_Load() {
  // A window state other than normal leaves the position to the window system.
  if (Val(GetSetting(kTitle, style_.name, "WindowState", "0")) != 0) return;
  WindowPlacement p{kTitle, style_.name};
  p.first = WindowPlacement::FirstPlace::TopLeft;
  RestorePlacement(this, p);
}

// Uses the same title and name as Form_Load, so the next run finds what was saved.
void RecordEditorFrame::Form_Unload() { SavePlacement(this, {kTitle, style_.name}); }

void RecordEditorFrame::closeEvent(QCloseEvent* event) {
  // The close box cancels like Cancel; at the program's end the hidden
  // window unloads. Either way the placement is kept.
  Form_Unload();
  // A window already hidden keeps its Tag, so closing it later does not erase a result.
  if (isVisible()) cmdExit_Click();
  event->accept();
}
