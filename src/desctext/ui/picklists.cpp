/*
 * Fills, shows and reads back four modal pick windows that are made once and then reused. A caller
 * adds entries through AddItem, which turns record text into shown text, runs the dialog, then
 * looks at Tag and takes the choice through Choice or Selected, which turn it back. The ways out
 * hide the window, and that ends exec(), so Tag and not the dialog's result code tells how the
 * user left. Unload stores the placement and empties everything, while the Ok paths only hide, so
 * the entries and the selection are still there for the caller.
 */
#include "desctext/ui/picklists.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

#include "store/programwide.h"
#include "store/ui/combodrop.h"
#include "store/ui/fieldbinding.h"
#include "store/ui/marklists.h"
#include "store/ui/placement.h"

namespace {

// QPointer turns null by itself when a window is destroyed, so the accessors at the end would then
// make a new one instead of returning a dangling pointer.
QPointer<frmOptions> g_options;
QPointer<frmOptions2> g_options2;
QPointer<frmSelectPoints> g_selectPoints;
QPointer<frmListings> g_listings;

constexpr int Px(int twips) { return TwipsToPixels(twips); }

QFont FixedPitch(double points) {
  QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  f.setPointSizeF(points);
  return f;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, int widthTw,
                        int heightTw) {
  auto* b = new QPushButton(QString::fromLatin1(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  b->resize(Px(widthTw), Px(heightTw));
  // QDialog makes its push buttons auto-default, which lets Enter click one of them. Switching
  // that off leaves Enter to the code here.
  b->setAutoDefault(false);
  return b;
}

// The place of a new entry in a sorted list: after every entry that is not
// greater, comparing without regard to letter case (equal entries keep the
// order they came in).
template <class Text>
int SortedPlace(int count, Text&& textAt, const QString& item) {
  // Searches from the end, so entries that arrive already in order cost one comparison each.
  // Adding "B" to "A", "b", "C" steps back over "C", stops at the equal "b" and gives place 2,
  // between "b" and "C".
  int at = count;
  while (at > 0 && QString::compare(textAt(at - 1), item, Qt::CaseInsensitive) > 0) --at;
  return at;
}

}  // namespace

// --- frmOptions, frmOptions2 -----------------------------------------------------

OptionsDialogBase::OptionsDialogBase(const char* name, bool sorted, QWidget* parent)
    : QDialog(parent), name_(name), sorted_(sorted) {
  setObjectName(QString::fromLatin1(name));
  // Fixed border, no minimise or maximise button.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                 Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);
  cboChoices = new QComboBox(this);
  cboChoices->setObjectName(QStringLiteral("cboChoices"));
  cboChoices->setEditable(true);
  OldPlatformList(cboChoices);
  // Typed text is never added to the list by the box itself; the entries are only those given to
  // AddItem.
  cboChoices->setInsertPolicy(QComboBox::NoInsert);
  cboChoices->setFont(FixedPitch(9.75));
  cboChoices->setStyleSheet(QStringLiteral("QComboBox { background: white; }"));
  cmdOkay = MakeButton(this, "cmdOkay", "Ok", 1815, 375);
  cmdOkay->setFixedSize(Px(1815), Px(375));
  connect(cmdOkay, &QPushButton::clicked, this, [this] { cmdOkay_Click(); });
  cboChoices->installEventFilter(this);
  // An editable combo box passes its focus to an inner line edit, so both are filtered. The line
  // edit exists only after setEditable(true).
  cboChoices->lineEdit()->installEventFilter(this);

  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 4);
  v->setSpacing(4);
  v->addWidget(cboChoices);
  v->addWidget(cmdOkay, 0, Qt::AlignHCenter);
  // The height comes from the layout, so it is fixed only after both widgets have been added.
  // Placement follows, when the final size is known.
  setFixedSize(Px(6810), sizeHint().height());

  RestorePlacement(this, {strProgramTitle, name_, false, 0, 0,
                          WindowPlacement::FirstPlace::CentreOnScreen});
  SetComboDropHeight(this, cboChoices);
}

void OptionsDialogBase::AddItem(const std::string& text) {
  const QString item = ShownText(text);
  const int at = sorted_ ? SortedPlace(cboChoices->count(),
                                       [this](int i) { return cboChoices->itemText(i); }, item)
                         : cboChoices->count();
  cboChoices->insertItem(at, item);
}

void OptionsDialogBase::Clear() {
  cboChoices->clear();
  cboChoices->setEditText(QString());
}

// Reads the edit text and not the selected entry, so the result can be something the user typed
// that is not in the list.
std::string OptionsDialogBase::Choice() const { return BoxText(cboChoices->currentText()); }

// Ends a use without a choice: with Tag empty the caller sees that the user backed out. Calling it
// on a window that is already hidden still empties it.
void OptionsDialogBase::Unload() {
  SavePlacement(this, {strProgramTitle, name_});
  Clear();
  Tag.clear();
  hide();
}

// Tag is set before hide() because hiding ends exec(), after which the caller reads it. The list
// and text stay for Choice().
void OptionsDialogBase::cmdOkay_Click() {
  Tag = "Okay";
  hide();
}

// Only the horizontal place is reset; y() is handed back unchanged, so the window keeps the height
// at which it was restored or dragged.
bool OptionsDialogBase::event(QEvent* event) {
  // Every activation centres the window across the screen again.
  if (event->type() == QEvent::WindowActivate)
    if (const QScreen* s = screen())
      move((s->geometry().width() - frameGeometry().width()) / 2, y());
  return QDialog::event(event);
}

// Enter on either keypad or main keyboard counts as Ok and goes no further. A plain a to z is
// swallowed and its capital inserted at the cursor, replacing any selected text. Ctrl and Alt
// combinations pass on, so shortcuts such as Ctrl+C keep working, as do all other keys.
bool OptionsDialogBase::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* ke = static_cast<QKeyEvent*>(event);
    if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
      cmdOkay_Click();
      return true;
    }
    const QString text = ke->text();
    if (text.size() == 1 && text[0] >= QLatin1Char('a') && text[0] <= QLatin1Char('z') &&
        !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      cboChoices->lineEdit()->insert(text.toUpper());
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// QDialog calls this for Esc. The base version is not called, since Unload already hides the
// window.
void OptionsDialogBase::reject() { Unload(); }

void OptionsDialogBase::closeEvent(QCloseEvent* event) {
  Unload();
  event->accept();
}

frmOptions::frmOptions(QWidget* parent) : OptionsDialogBase("frmOptions", true, parent) {}
frmOptions2::frmOptions2(QWidget* parent) : OptionsDialogBase("frmOptions2", false, parent) {}

// --- The list windows ------------------------------------------------------------

ListDialogBase::ListDialogBase(const char* name, bool sorted, bool keepsSize, QWidget* parent)
    : QDialog(parent), name_(name), sorted_(sorted), keepsSize_(keepsSize) {
  setObjectName(QString::fromLatin1(name));
  setModal(true);
}

// Must run in the derived constructor before AddItem, Clear or Selected is used, because those
// work through list_, which is null until then. The window owns the list as its Qt parent.
QListWidget* ListDialogBase::MakeList(const char* name) {
  list_ = new QListWidget(this);
  list_->setObjectName(QString::fromLatin1(name));
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setFont(FixedPitch(9.75));
  return list_;
}

void ListDialogBase::AddItem(const std::string& text) {
  const QString item = ShownText(text);
  const int at = sorted_ ? SortedPlace(list_->count(), [this](int i) { return list_->item(i)->text(); }, item)
                         : list_->count();
  list_->insertItem(at, item);
  holdsMarkList_ = false;
}

void ListDialogBase::Clear() {
  list_->clear();
  holdsMarkList_ = false;
}

// Walks the rows from the top, so the result follows list order and not the order in which the
// user clicked. Nothing selected gives an empty vector.
std::vector<std::string> ListDialogBase::Selected() const {
  std::vector<std::string> out;
  for (int i = 0; i < list_->count(); ++i)
    if (list_->item(i)->isSelected()) out.push_back(BoxText(list_->item(i)->text()));
  return out;
}

void ListDialogBase::Unload() {
  WindowPlacement p{strProgramTitle, name_};
  // The size is stored only for a window that keeps it: frmSelectPoints does, while frmListings is
  // given a new size for each laid-out use.
  p.withSize = keepsSize_;
  SavePlacement(this, p);
  Clear();
  Tag.clear();
  hide();
}

// Without winId() a window that was never shown has no window handle, and the owner could not be
// set. A null owner shows the window with none. The returned result does not tell Ok from Cancel,
// as both only hide; read Tag.
int ListDialogBase::ExecOver(QWidget* owner) {
  winId();  // the native window, to tell the window manager its owner
  if (QWindow* w = windowHandle(); w && owner) w->setTransientParent(owner->window()->windowHandle());
  const int result = exec();
  // The next caller may be another window.
  if (QWindow* w = windowHandle()) w->setTransientParent(nullptr);
  return result;
}

void ListDialogBase::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Form_Resize();
}

void ListDialogBase::closeEvent(QCloseEvent* event) {
  Unload();
  event->accept();
}

// frmSelectPoints.
frmSelectPoints::frmSelectPoints(QWidget* parent)
    : ListDialogBase("frmSelectPoints", strProgramTitle != "Lumbrate", true, parent),
      lumbrate_(strProgramTitle == "Lumbrate") {
  setWindowTitle(QStringLiteral("Select Points to Print"));
  if (lumbrate_)  // no control box, no minimise button
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  else
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  lblPoints = new QLabel(QStringLiteral("Select Point:"), this);
  lblPoints->setObjectName(QStringLiteral("lblPoints"));
  lblPoints->setAlignment(Qt::AlignCenter);
  QFont big = lblPoints->font();
  big.setPointSize(12);
  lblPoints->setFont(big);
  lblPoints->resize(Px(1572), Px(375));
  lstPoints = MakeList("lstPoints");
  cmdInsert = MakeButton(this, "cmdInsert", "&Insert", 972, 372);
  cmdDelete = MakeButton(this, "cmdDelete", "&Delete", 972, 372);
  cmdOkay = MakeButton(this, "cmdOkay", "Okay", 972, 372);
  cmdCancel = MakeButton(this, "cmdCancel", "Cancel", 972, 372);
  for (QPushButton* b : {cmdInsert, cmdDelete, cmdOkay})
    b->setToolTip(QStringLiteral("View or print select points."));
  cmdCancel->setToolTip(QStringLiteral("Cancel viewing or printing."));
  // Hidden until a caller shows them; Form_Resize looks at cmdInsert to choose between two and
  // four buttons.
  cmdInsert->hide();
  cmdDelete->hide();
  connect(cmdOkay, &QPushButton::clicked, this, [this] { Choose(lumbrate_ ? "Edit" : "Okay"); });
  connect(cmdInsert, &QPushButton::clicked, this, [this] { Choose("Insert"); });
  connect(cmdDelete, &QPushButton::clicked, this, [this] { Choose("Delete"); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { Unload(); });
  if (lumbrate_) {
    lblPoints->hide();
    lstPoints->move(Px(120), Px(120));
    RestorePlacement(this, {strProgramTitle, "frmSelectPoints", true, 9600, 7200,
                            WindowPlacement::FirstPlace::TopLeft});
  } else {
    resize(Px(6285), Px(6210));
    RestorePlacement(this, {strProgramTitle, "frmSelectPoints", true, 6405, 6720,
                            WindowPlacement::FirstPlace::CentreOnScreen});
  }
  Form_Resize();
}

// Leaves the list and its selection in place, so the caller can still ask for Selected() once
// exec() has returned.
void frmSelectPoints::Choose(const char* tag) {
  Tag = tag;
  hide();
}

void frmSelectPoints::Form_Resize() {
  // A resize can be handled before the constructor has made the list, and there is nothing to lay
  // out then.
  if (!lstPoints) return;
  const int w = width(), h = height();
  if (lumbrate_) {
    // The size tests keep the list from getting a zero or negative size; in a smaller window it
    // keeps its last one. In twips, a height of 7200 gives a list of 6105 starting at 120, with
    // the buttons at 6345.
    if (w > Px(315)) lstPoints->resize(w - Px(315), lstPoints->height());
    if (h > Px(1095)) {
      lstPoints->resize(lstPoints->width(), h - Px(1095));
      const int top = lstPoints->y() + lstPoints->height() + Px(120);
      cmdOkay->move(cmdOkay->x(), top);
      cmdCancel->move(cmdCancel->x(), top);
    }
    // 486 twips is half a button's width of 972, so each button is centred on a third of the
    // window.
    cmdOkay->move(w / 3 - Px(486), cmdOkay->y());
    cmdCancel->move(w * 2 / 3 - Px(486), cmdCancel->y());
    return;
  }
  // 1332 is twice the side margin of 666 twips. The 1488 taken from the height covers the 600
  // above the list, the gap of 240, the 372 of the buttons and 276 beneath them.
  if (w > Px(1332)) lstPoints->setGeometry(Px(666), Px(600), w - Px(1332), lstPoints->height());
  if (h > Px(1488)) lstPoints->resize(lstPoints->width(), h - Px(1488));
  lblPoints->move(w / 2 - Px(786), Px(120));
  const int top = lstPoints->geometry().bottom() + 1 + Px(240);
  // isVisibleTo answers whether the button would show along with the window. isVisible would be
  // false while the window itself is hidden, as it is when the constructor calls this.
  if (cmdInsert->isVisibleTo(this)) {
    QPushButton* order[] = {cmdInsert, cmdDelete, cmdOkay, cmdCancel};
    for (int i = 0; i < 4; ++i) order[i]->move(w * (i + 1) / 5 - Px(486), top);
  } else {
    cmdOkay->move(w / 3 - Px(486), top);
    cmdCancel->move(w * 2 / 3 - Px(486), top);
  }
}

// A caller may show or hide the Insert and Delete buttons while the window is hidden, which causes
// no resize, so the buttons are laid out again here.
void frmSelectPoints::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Form_Resize();
}

// Esc: the window closes with an empty result. In Lumbrate it only hides,
// keeping its list for the next showing.
void frmSelectPoints::reject() {
  if (!lumbrate_) {
    Unload();
    return;
  }
  Tag.clear();
  hide();
}

// frmListings.
frmListings::frmListings(QWidget* parent) : ListDialogBase("frmListings", false, false, parent) {
  setWindowTitle(QStringLiteral("Listings"));
  setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  lstChoices = MakeList("lstChoices");
  cmdOkay = MakeButton(this, "cmdOkay", "Ok", 1815, 375);
  connect(cmdOkay, &QPushButton::clicked, this, [this] {
    Tag = "Okay";
    hide();
  });
  resize(Px(6795), Px(5160));
  RestorePlacement(this, {strProgramTitle, "frmListings", false, 0, 0,
                          WindowPlacement::FirstPlace::TopLeft});
  Form_Resize();
  AddMarkListView(this, [this](const std::vector<std::string>& lines) {
    // Clear resets holdsMarkList_, so the flag is raised only after the fill. The lines go
    // straight to the list widget because AddItem would lower the flag again.
    Clear();
    QStringList items;
    items.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& line : lines) items.append(ShownText(line));
    lstChoices->addItems(items);
    holdsMarkList_ = true;
  });
}

void frmListings::Form_Resize() {
  if (!lstChoices) return;
  const int buttonHeight = cmdOkay->height();
  // The 40 twips are split into 20 between list and button and 20 below the button. The height
  // stops at 0 when the window is lower than the button strip.
  lstChoices->setGeometry(0, 0, width(), std::max(0, height() - buttonHeight - Px(40)));
  cmdOkay->setGeometry(0, lstChoices->height() + Px(20), width(), buttonHeight);
}

namespace {

// The height of `list` showing every entry at `width` pixels wide: its
// rows, its frame, and a horizontal scroll bar when an entry is wider than
// the list.
int HeightShowingEvery(const QListWidget* list, int width) {
  int height = 2 * list->frameWidth();
  if (list->count() == 0) return height;
  // The first row stands for all of them, which holds while the entries share one font and are
  // single lines.
  height += list->count() * list->sizeHintForRow(0);
  if (list->sizeHintForColumn(0) > width - 2 * list->frameWidth())
    height += list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
  return height;
}

}  // namespace

// Sizes, places and runs the window for one use. The entries must already be in the list, since
// their number and width decide the height. After Ok or Esc they remain for the caller; the close
// box empties them through Unload.
bool frmListings::ShowLaidOut(QWidget* owner, const ListingsLayout& layout) {
  const QScreen* s = QGuiApplication::primaryScreen();
  const QRect screen = s ? s->geometry() : QRect(0, 0, 1024, 768);
  // A window left maximised would not take the size worked out below.
  setWindowState(Qt::WindowNoState);
  setWindowTitle(ShownText(layout.caption));
  const int w = Px(layout.widthTwips);
  int h = 480;
  if (layout.growsWithEntries) {
    ensurePolished();  // the rows' size as they will show
    // pointSize() is -1 for a font sized in pixels, hence the fallback of 10. With 12 entries, 2
    // spare and 10 points the height is 14 x 20 x 10 + 1000 = 3800 twips.
    const int points = lstChoices->font().pointSize() > 0 ? lstChoices->font().pointSize() : 10;
    h = Px((lstChoices->count() + layout.spareEntries) * 20 * points + 1000);
    // The list's real rows may be taller than the old font's 20 points.
    h = std::max(h, HeightShowingEvery(lstChoices, w) + cmdOkay->height() + Px(40));
  }
  // The lower bound is applied last, so on a very low screen the button still fits even if the
  // upper limit is exceeded.
  h = std::max(cmdOkay->height() + Px(40), std::min(h, screen.height() - Px(600)));
  resize(w, h);
  // Placed by the frame, once the window has one.
  const QMargins m = windowHandle() ? windowHandle()->frameMargins() : QMargins();
  QPoint at = geometry().topLeft();
  if (layout.centreAcross) at.setX(screen.x() + (screen.width() - w) / 2);
  // Centres the frame and then steps down past its title bar, because the geometry set below
  // excludes the frame. On a screen 1080 high with h 480 and margins of 30 and 10, the frame
  // starts at 280 and the contents at 310.
  if (layout.centreDown) at.setY(screen.y() + (screen.height() - h - m.top() - m.bottom()) / 2 + m.top());
  // Whole on the screen before it shows: a picker made taller than it was
  // last time stays where it was only as far as its frame still fits.
  const QRect avail = s ? s->availableGeometry() : screen;
  // std::clamp needs an upper bound not below the lower one, which the inner std::max ensures. A
  // window too large for the screen therefore keeps its left and top edges in view. The + 1 is
  // there because QRect::right() and bottom() name the last pixel inside.
  at.setX(std::clamp(at.x(), avail.left() + m.left(),
                     std::max(avail.left() + m.left(), avail.right() + 1 - m.right() - w)));
  at.setY(std::clamp(at.y(), avail.top() + m.top(),
                     std::max(avail.top() + m.top(), avail.bottom() + 1 - m.bottom() - h)));
  setGeometry(QRect(at, size()));
  // QDialog picks a position of its own when shown unless the window is marked as moved.
  setAttribute(Qt::WA_Moved);
  // Cleared first so that an "Okay" left from an earlier use cannot be taken for this one's
  // answer.
  Tag.clear();
  ExecOver(owner);
  setWindowState(Qt::WindowNoState);
  resize(width(), Px(1230));
  return !Tag.empty();
}

// Esc: backed out, the window stays loaded.
void frmListings::reject() {
  // Unlike the close box, this keeps the entries and stores no placement.
  Tag.clear();
  hide();
}

// --- The instances ---------------------------------------------------------------

frmOptions* OptionsForm() {
  if (!g_options) g_options = new frmOptions();
  return g_options;
}

frmOptions2* Options2Form() {
  if (!g_options2) g_options2 = new frmOptions2();
  return g_options2;
}

frmSelectPoints* SelectPointsForm() {
  if (!g_selectPoints) g_selectPoints = new frmSelectPoints();
  return g_selectPoints;
}

frmListings* ListingsForm() {
  if (!g_listings) g_listings = new frmListings();
  return g_listings;
}

// Tests the pointers instead of calling the accessors, so that no window is created just to be
// emptied. Tag and placement are left alone.
void ClearPickLists() {
  if (g_options) g_options->Clear();
  if (g_selectPoints) g_selectPoints->Clear();
}
