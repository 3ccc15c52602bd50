/*
 * Builds the level line header dialog and moves its values between the boxes and a LineInfoBoxes
 * struct. Typed keys pass through the rules registered in Bind, which eventFilter applies. Loads
 * follow one pattern: read the boxes into the struct, let the settings or the .bok change it, then
 * write the whole struct back. Okay runs the other way, from boxes to a date check to the stored
 * settings. The controls must exist before Bind runs, because the bindings hold their pointers.
 */
#include "leveling/build/ui/frmLineInfo.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <functional>

#include "leveling/build/obsreader.h"
#include "leveling/common/programwide.h"
#include "platform/prompts.h"
#include "store/programwide.h"
#include "store/ui/keyflow.h"

namespace {

QLineEdit* NewBox(QWidget* parent, const QString& name, int width) {
  auto* e = new QLineEdit(parent);
  // The name is also a lookup key: cmdOkay_Click finds a faulty date box by it.
  e->setObjectName(name);
  e->setFixedWidth(width);
  return e;
}

QLabel* NewLabel(QWidget* parent, const char* caption) {
  auto* l = new QLabel(QString::fromLatin1(caption), parent);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

// The range test comes before the cast because a char holds one byte: key code 304 would otherwise
// be cut to 48 and pass as "0". Code 0 never matches.
bool InSet(int c, std::string_view set) {
  return c > 0 && c < 256 && set.find(static_cast<char>(c)) != std::string_view::npos;
}

// Titles and comments: at most 70 characters; a full box refuses every key,
// Backspace and Enter included.
KeyRule LongText(const QLineEdit* box, std::string_view extra) {
  // An owned copy, since the rule runs long after the caller's view may have gone.
  const std::string set(extra);
  KeyRule inner = keyrules::Only([set](int c) {
    return keyrules::IsDigit(c) || keyrules::IsLetter(c) || c == ' ' || InSet(c, set);
  });
  // The length is read at each key press, so with 69 characters in the box one more is still
  // accepted, and at 70 the inner rule is no longer asked.
  return [box, inner](int c) {
    if (box->text().size() >= kLineInfoTextMax) return kKeyRefuse;
    return inner(c);
  };
}

}  // namespace

frmLineInfo::frmLineInfo(QWidget* parent)
    : LevelingDialog(parent, "frmLineInfo", QStringLiteral("Level Line Information")) {
  BuildControls();
  Bind();
  // Form load: the load-time settings, once.
  LineInfoBoxes boxes = Boxes();
  // The struct starts from the boxes as they stand, so a field the load leaves alone goes back
  // unchanged.
  LoadLineInfoSettings(boxes, true);
  SetBoxes(boxes);
}

void frmLineInfo::BuildControls() {
  txtAccession = NewBox(this, "txtAccession", 90);
  txtPart = NewBox(this, "txtPart", 50);
  chkReleveling = new QCheckBox(QStringLiteral("Releveling"), this);
  chkReleveling->setObjectName("chkReleveling");
  txtOrder = NewBox(this, "txtOrder", 24);
  txtClass = NewBox(this, "txtClass", 24);
  txtStartYear = NewBox(this, "txtStartYear", 50);
  txtStartMonth = NewBox(this, "txtStartMonth", 30);
  txtStartDay = NewBox(this, "txtStartDay", 30);
  txtEndYear = NewBox(this, "txtEndYear", 50);
  txtEndMonth = NewBox(this, "txtEndMonth", 30);
  txtEndDay = NewBox(this, "txtEndDay", 30);
  txtRunning = NewBox(this, "txtRunning", 24);
  txtState = NewBox(this, "txtState", 36);
  txtChief = NewBox(this, "txtChief", 46);
  for (int i = 0; i < 4; ++i) {
    // Names count from 1 and the array from 0: txtLineTitle[0] is named "txtLineTitle(1)".
    txtLineTitle[i] = NewBox(this, QString("txtLineTitle(%1)").arg(i + 1), 560);
    txtComment[i] = NewBox(this, QString("txtComment(%1)").arg(i + 1), 560);
  }
  auto row = [this](std::initializer_list<QWidget*> widgets) {
    auto* h = new QHBoxLayout;
    for (QWidget* w : widgets) h->addWidget(w);
    h->addStretch();
    return h;
  };
  auto* grid = new QGridLayout;
  int r = 0;
  // The row number advances only with the second call, so a caption and its boxes share a row.
  auto add = [&](const char* caption, QLayout* boxes) {
    grid->addWidget(NewLabel(this, caption), r, 0);
    grid->addLayout(boxes, r++, 1);
  };
  add("Accession No.:  L", row({txtAccession, NewLabel(this, "Part No.:"), txtPart, chkReleveling}));
  add("Order/Class:", row({txtOrder, txtClass, NewLabel(this, "Running:"), txtRunning,
                           NewLabel(this, "State:"), txtState, NewLabel(this, "Chief of Party:"),
                           txtChief}));
  add("Line Start:", row({txtStartYear, txtStartMonth, txtStartDay}));
  add("Line End:", row({txtEndYear, txtEndMonth, txtEndDay}));
  const char* titles[] = {"*11* - Line Title:", "*12* - Part Sub Title:", "*13* - Part Sub Title:",
                          "*14* - Part Sub Title:"};
  for (int i = 0; i < 4; ++i) add(titles[i], row({txtLineTitle[i]}));
  for (int i = 0; i < 4; ++i) add("*15* - Comment:", row({txtComment[i]}));
  LayOut(grid);
  // Tab and Enter go through the boxes as the window shows them.
  TabInReadingOrder(this);
  EnterMovesOn(this);
}

void frmLineInfo::Bind() {
  using B = LineInfoBoxes;
  // Every box takes Backspace, a blank and the null key besides its own
  // characters.
  const auto keys = [this](std::function<bool(int)> accept) {
    // The test is captured by value because the rule outlives this call.
    return Counted(keyrules::Only([accept](int c) { return c == ' ' || accept(c); }));
  };
  const KeyRule digits = keys(keyrules::IsDigit);
  const KeyRule letters = keys(keyrules::IsLetter);
  bindings_
      .Bind(txtAccession, &B::txtAccession,
            {.keys = keys([](int c) { return keyrules::IsDigit(c) || c == '.'; })})
      .Bind(txtPart, &B::txtPart, {.keys = digits})
      .Bind(txtOrder, &B::txtOrder, {.keys = keys([](int c) { return InSet(c, "0123"); })})
      .Bind(txtClass, &B::txtClass, {.keys = keys([](int c) { return InSet(c, "012"); })})
      .Bind(txtStartYear, &B::txtStartYear, {.keys = digits})
      .Bind(txtStartMonth, &B::txtStartMonth, {.keys = digits})
      .Bind(txtStartDay, &B::txtStartDay, {.keys = digits})
      .Bind(txtEndYear, &B::txtEndYear, {.keys = digits})
      .Bind(txtEndMonth, &B::txtEndMonth, {.keys = digits})
      .Bind(txtEndDay, &B::txtEndDay, {.keys = digits})
      .Bind(txtRunning, &B::txtRunning, {.keys = digits})
      .Bind(txtState, &B::txtState, {.keys = letters})
      .Bind(txtChief, &B::txtChief, {.keys = letters});
  // An array element has no member pointer of its own, so titles and comments bind through a
  // reader and a writer. Each captures i by value and so keeps its own index after the loop.
  for (int i = 0; i < 4; ++i) {
    bindings_.Bind(
        txtLineTitle[i], [i](const B& b) { return b.txtLineTitle[i]; },
        [i](B& b, std::string_view t) { b.txtLineTitle[i] = std::string(t); },
        {.width = kLineInfoTextMax, .keys = Counted(LongText(txtLineTitle[i], "&(),-./:;"))});
    bindings_.Bind(
        txtComment[i], [i](const B& b) { return b.txtComment[i]; },
        [i](B& b, std::string_view t) { b.txtComment[i] = std::string(t); },
        {.width = kLineInfoTextMax, .keys = Counted(LongText(txtComment[i], ""))});
  }
  bindings_.WatchBoxes(this);
}

LineInfoBoxes frmLineInfo::Boxes() const {
  LineInfoBoxes b;
  bindings_.Read(b);
  // The check box is not in the bindings, so it is copied by hand here and in SetBoxes; another
  // unbound control would need both.
  b.chkReleveling = chkReleveling->isChecked();
  return b;
}

void frmLineInfo::SetBoxes(const LineInfoBoxes& boxes) {
  bindings_.Load(boxes);
  chkReleveling->setChecked(boxes.chkReleveling);
}

void frmLineInfo::Activate() {
  setCursor(Qt::ArrowCursor);
  LineInfoBoxes boxes = Boxes();
  LoadLineInfoSettings(boxes, false);
  const std::vector<LevelingMessage> messages = ScanBokForLineInfo(strBokFileName, boxes);
  SetBoxes(boxes);
  // Shown after the boxes are filled and, when called from ShowModal, before the dialog itself
  // appears.
  for (const LevelingMessage& m : messages) MsgBox(m.text, MsgButtons::Ok, MsgIcon::None, m.title);
}

// Hides the base method, which is not virtual: a call through a LevelingDialog pointer would skip
// Activate and show the boxes as last left.
QString frmLineInfo::ShowModal() {
  Activate();
  return LevelingDialog::ShowModal();
}

void frmLineInfo::ApplyObsRead(const TvlObsReadResult& read) {
  // A value the reader did not find leaves its box alone. Call order matters: an Activate that
  // follows may replace what is set here.
  if (read.txtPart) ShowInBox(txtPart, *read.txtPart, {});
  if (read.txtAccession) ShowInBox(txtAccession, *read.txtAccession, {});
}

void frmLineInfo::cmdOkay_Click() {
  // A date box that does not fill its field is named, and the form stays
  // open with everything typed: the *10* record takes the boxes one after
  // the other.
  std::string name;
  // An empty fault means the dates pass. Otherwise nothing is stored, and if no box has the
  // returned name, the message alone is shown.
  if (const std::string fault = LineInfoDateFault(Boxes(), &name); !fault.empty()) {
    MsgBox(fault, MsgButtons::Ok, MsgIcon::None, strProgramTitle);
    if (auto* box = findChild<QLineEdit*>(QString::fromStdString(name))) {
      box->setFocus();
      box->selectAll();
    }
    return;
  }
  // Stored before Accept, which can leave the dialog open when the project cannot be read again;
  // the settings are already written by then.
  StoreLineInfoSettings(Boxes());
  Accept();
}

bool frmLineInfo::eventFilter(QObject* watched, QEvent* event) {
  QWidget* box = BoxOf(watched);
  // The Contains test must precede KeysOf, so that only a bound box is asked for its rule.
  // BoxKeyPress returns false for anything but a key press, and such events go on to QDialog.
  if (box && bindings_.Contains(box) && BoxKeyPress(watched, event, bindings_.KeysOf(box))) return true;
  return QDialog::eventFilter(watched, event);
}

frmLineInfo* LineInfoForm(QWidget* owner) {
  // The pointer clears itself if the form is deleted, for example along with its owner, and the
  // next call makes a new one. While the form lives, a different owner passed in has no effect.
  static QPointer<frmLineInfo> instance;
  if (!instance) instance = new frmLineInfo(owner);
  return instance;
}
