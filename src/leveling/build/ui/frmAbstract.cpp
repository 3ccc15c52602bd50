#include "leveling/build/ui/frmAbstract.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <optional>

#include "leveling/build/obsreader.h"
#include "leveling/common/jobrules.h"
#include "leveling/common/marksource.h"
#include "leveling/common/marktable.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "projectforms/ui/frmDataSet.h"
#include "store/programwide.h"
#include "store/texthelpers.h"
#include "store/ui/combodrop.h"

namespace {

QComboBox* NewList(QWidget* parent, const char* name, int width) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QString::fromLatin1(name));
  c->setEditable(true);
  OldPlatformList(c);
  c->setInsertPolicy(QComboBox::NoInsert);
  c->setFixedWidth(width);
  return c;
}

// A mark box holds the mark's number in its first four characters (an item
// is "0012 DESIGNATION"): a fifth digit makes a number no point has.
bool MarkNumberRunsOver(const std::string& text) {
  std::size_t digits = 0;
  while (digits < text.size() && keyrules::IsDigit(static_cast<unsigned char>(text[digits]))) ++digits;
  return digits > 4;
}

QLabel* NewLabel(QWidget* parent, const char* name, const char* caption) {
  auto* l = new QLabel(QString::fromLatin1(caption), parent);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

}  // namespace

frmAbstract::frmAbstract(QWidget* parent)
    : LevelingDialog(parent, "frmAbstract", QStringLiteral("Abstract"), Placing::CentredOnScreen) {
  QFont font = this->font();
  font.setFamily(QStringLiteral("Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(12);
  setFont(font);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(255, 255, 192));
  setPalette(pal);
  setAutoFillBackground(true);
  BuildControls();
  Bind();
  SetComboDropHeight(this, cboStartMk);
  SetComboDropHeight(this, cboEndMk);
  // A mark picked from a list shows from its start ("0901 BM G BUDAPEST"),
  // not scrolled to the end of the designation's blanks.
  // (After the box has the focus back from its list, which selects its text.)
  for (QComboBox* list : {cboStartMk, cboEndMk})
    connect(list, &QComboBox::activated, this, [list] {
      QTimer::singleShot(0, list, [list] {
        QLineEdit* edit = list->lineEdit();
        const int length = static_cast<int>(edit->text().size());
        if (edit->hasSelectedText() && edit->selectionLength() == length) edit->setSelection(length, -length);
        else edit->setCursorPosition(0);
      });
    });
}

void frmAbstract::BuildControls() {
  lblLineNumber = NewLabel(this, "lblLineNumber", "Part Number:");
  lblLineNumber->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  cboLevLineNumber = NewList(this, "cboLevLineNumber", 90);
  cboLevLineNumber->setEditText(QStringLiteral("1"));
  lblStartMk = NewLabel(this, "lblStartMk", "Starting Bench Mark:");
  cboStartMk = NewList(this, "cboStartMk", 360);
  lblStartEl = NewLabel(this, "lblStartEl", "Starting Elevation:");
  txtStartEl = new QLineEdit(this);
  txtStartEl->setObjectName("txtStartEl");
  txtStartEl->setFixedWidth(140);
  lblEndMk = NewLabel(this, "lblEndMk", "Ending Bench Mark:");
  cboEndMk = NewList(this, "cboEndMk", 360);
  auto* grid = new QGridLayout;
  int r = 0;
  for (auto [label, box] : {std::pair<QLabel*, QWidget*>{lblLineNumber, cboLevLineNumber},
                            {lblStartMk, cboStartMk},
                            {lblStartEl, txtStartEl},
                            {lblEndMk, cboEndMk}}) {
    grid->addWidget(label, r, 0);
    grid->addWidget(box, r++, 1, Qt::AlignLeft);
  }
  LayOut(grid);
}

void frmAbstract::Bind() {
  const KeyRule digits = Counted(keyrules::Only(keyrules::IsDigit));
  // Digits and the point; no minus is typed (a mark's own elevation below
  // sea level still comes in from the starting mark).
  const KeyRule elevation =
      Counted(keyrules::Only([](int d) { return keyrules::IsDigit(d) || d == '.'; }));
  using B = AbstractBoxes;
  bindings_.Bind(cboLevLineNumber, &B::cboLevLineNumber, {.keys = digits})
      .Bind(cboStartMk, &B::cboStartMk, {.keys = digits})
      .Bind(txtStartEl, &B::txtStartEl, {.keys = elevation})
      .Bind(cboEndMk, &B::cboEndMk, {.keys = digits});
  bindings_.WatchBoxes(this);
}

AbstractBoxes frmAbstract::Boxes() const {
  AbstractBoxes b;
  bindings_.Read(b);
  return b;
}

void frmAbstract::ApplyObsRead(const TvlObsReadResult& read) {
  for (int p : read.partNumbers) {
    const QString text = QString::fromStdString(FormatNumber(p, "#0"));
    cboLevLineNumber->addItem(text);
    cboLevLineNumber->setEditText(text);
  }
}

std::string MarkNumberTooLong(const std::string& which, const std::string& text) {
  return which + " bench mark number \"" + text + "\" has more than four digits: a point number is 0 to 9999.";
}

void frmAbstract::cboStartMk_LostFocus() { StartMarkElevation(true); }

void frmAbstract::StartMarkElevation(bool sayLoss) {
  // The mark number picked or typed in the box; an empty box names no
  // mark (not mark 0).
  const std::string mark = Boxes().cboStartMk;
  const std::optional<double> n = TakenValue(mark.substr(0, 4));
  // A number too long names no mark: no elevation of another mark.
  const bool inTable = n && *n >= 0 && *n < kMarkTableSize && !MarkNumberRunsOver(mark);
  // The elevation as the project holds it now (the form stays open while
  // the other program may change it).
  if (inTable && !(sayLoss ? FollowMarkSource() : FollowMarkSourceQuietly())) return;
  // Only an elevation in the job's datum starts the job's field elevations.
  ShowInBox(txtStartEl, inTable ? MarkElevOfJob(static_cast<int>(*n)) : std::string(), {});
  offeredElevation_ = Boxes().txtStartEl;
}

bool frmAbstract::OfferedElevationStands() {
  const std::string shown = Boxes().txtStartEl;
  // An elevation the user typed (or none offered) is the user's.
  if (TrimBlanks(shown).empty() || shown != offeredElevation_) return true;
  const std::string mark = Boxes().cboStartMk;
  const std::optional<double> n = TakenValue(mark.substr(0, 4));
  if (!n || !(*n >= 0 && *n < kMarkTableSize) || MarkNumberRunsOver(mark)) return true;
  // The project as it is now (the other program may have saved the mark
  // since it was shown), the elevation by the rule the leave took it by.
  if (!FollowMarkSource()) return false;
  const int ssn = static_cast<int>(*n);
  ShowInBox(txtStartEl, MarkElevOfJob(ssn), {});
  offeredElevation_ = Boxes().txtStartEl;
  if (offeredElevation_ == shown) return true;
  std::string said;
  if (MarkElevInOtherDatum(ssn))
    said = OtherDatumNote(ssn);
  else if (TrimBlanks(offeredElevation_).empty())
    said = kStartElevationRequired;
  else
    said = "The published elevation of SSN " + FormatNumber(ssn, "0000") + " is now " + TrimBlanks(offeredElevation_) +
           " (it was " + TrimBlanks(shown) + "): press Okay again to start from it.";
  MsgBox(said, MsgButtons::Ok, MsgIcon::None, strProgramTitle);
  return false;
}

void frmAbstract::cmdOkay_Click() {
  // The starting elevation the starting mark offered is taken from the
  // mark as it stands at Okay, not as it stood when the mark box was left.
  if (!OfferedElevationStands()) return;
  const AbstractBoxes b = Boxes();
  for (auto [text, message] : {std::pair{&b.txtStartEl, kStartElevationRequired},
                               {&b.cboStartMk, kStartMarkRequired},
                               {&b.cboLevLineNumber, kLineNumberRequired},
                               {&b.cboEndMk, kEndMarkRequired}}) {
    if (TrimBlanks(*text).empty()) {
      MsgBox(message, MsgButtons::Ok, MsgIcon::None, strProgramTitle);
      return;
    }
  }
  for (auto [text, which] : {std::pair{&b.cboStartMk, "Starting"}, {&b.cboEndMk, "Ending"}}) {
    if (MarkNumberRunsOver(*text)) {
      MsgBox(MarkNumberTooLong(which, *text), MsgButtons::Ok, MsgIcon::None, strProgramTitle);
      return;
    }
  }
  Accept();
}

bool frmAbstract::eventFilter(QObject* watched, QEvent* event) {
  QWidget* box = BoxOf(watched);
  if (!box || !bindings_.Contains(box)) return QDialog::eventFilter(watched, event);
  if (BoxKeyPress(watched, event, bindings_.KeysOf(box))) return true;
  // A box entered selects its text, as the other forms' boxes do: what is
  // typed replaces the last run's text.
  if (event->type() == QEvent::FocusIn && watched == box) SelectAllLater(box);
  if (watched != box) return QDialog::eventFilter(watched, event);
  const BoxFocus step = BoxFocusStep(box, event);
  if (box != cboStartMk) return QDialog::eventFilter(watched, event);
  // A mark changed since the box was entered brings its elevation over
  // whatever the elevation box held (back from the box's own list is no new
  // entry: a mark picked there is a change). A pass through the box brings
  // the mark's elevation as the project holds it now into an elevation box
  // that is empty or holds what the mark offered; an elevation the user
  // typed over the one offered stays.
  if (step == BoxFocus::LeftChanged) {
    cboStartMk_LostFocus();
  } else if (step == BoxFocus::LeftUnchanged) {
    const std::string shown = Boxes().txtStartEl;
    // (A project lost since is said by OK, not again at every pass.)
    if (TrimBlanks(shown).empty() || shown == offeredElevation_) StartMarkElevation(false);
  }
  return QDialog::eventFilter(watched, event);
}

frmAbstract* AbstractForm(QWidget* owner) {
  static QPointer<frmAbstract> instance;
  if (!instance) instance = new frmAbstract(owner);
  return instance;
}
