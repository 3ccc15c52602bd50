/*
 * Collects an input path, an output path, a datum and a line-end choice, and passes them to
 * ConvertToTarvel6 as one request. The flag usersPaths_ runs through the path handling: it records
 * whether the boxes hold the user's own choice, and so whether another observation file may
 * replace them. Hiding keeps the window and its boxes, while closing destroys it.
 */
#include "lumbrate/ui/frmTarvel6.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "lumbrate/tarvel6.h"
#include "platform/cp1252.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "store/programwide.h"
#include "store/ui/keyflow.h"

namespace {

QPointer<frmTarvel6> g_tarvel6;

QLabel* NamedLabel(const char* name, const char* caption, QWidget* parent) {
  auto* l = new QLabel(QString::fromLatin1(caption), parent);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

}  // namespace

frmTarvel6::frmTarvel6(QWidget* owner) : QWidget(owner, Qt::Window) {
  setObjectName("frmTarvel6");
  setWindowTitle(".hgz To Tarvel6 Translator");
  // Closing destroys the window and g_tarvel6 then turns null, so the next Tarvel6Window() call
  // starts with fresh boxes. Code that wants to keep the boxes must hide the window instead.
  setAttribute(Qt::WA_DeleteOnClose);
  if (owner) setWindowIcon(owner->window()->windowIcon());

  Text1 = new QLineEdit(this);
  Text1->setObjectName("Text1");
  Text2 = new QLineEdit(this);
  Text2->setObjectName("Text2");
  for (QLineEdit* e : {Text1, Text2}) e->setMinimumWidth(420);
  Combo1 = new QComboBox(this);
  Combo1->setObjectName("Combo1");
  // The names shown here are looked up again by text in Command2_Click, so the box must hold them
  // exactly as the table does.
  for (const Tarvel6Datum& d : kTarvel6Datums) Combo1->addItem(QString::fromLatin1(d.name));
  Combo1->setCurrentIndex(kTarvel6DefaultDatum);
  chkUnix = new QCheckBox(QStringLiteral("Ouput in Unix Format"), this);
  chkUnix->setObjectName("chkUnix");
  chkUnix->setChecked(true);
  Command1 = new QPushButton(QStringLiteral("Browser"), this);
  Command1->setObjectName("Command1");
  Command2 = new QPushButton(QStringLiteral("Convert"), this);
  Command2->setObjectName("Command2");
  cmdExit = new QPushButton(QStringLiteral("Exit"), this);
  cmdExit->setObjectName("cmdExit");

  auto* grid = new QGridLayout;
  grid->addWidget(NamedLabel("lblInput", "Tarvel Input", this), 0, 0);
  grid->addWidget(Text1, 0, 1);
  grid->addWidget(Command1, 0, 2);
  grid->addWidget(NamedLabel("lblOutput", "Dravik6 output", this), 1, 0);
  grid->addWidget(Text2, 1, 1);
  grid->addWidget(NamedLabel("lblDatum", "Datum", this), 2, 0);
  grid->addWidget(Combo1, 2, 1, Qt::AlignLeft);
  grid->addWidget(chkUnix, 3, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Command2);
  buttons->addWidget(cmdExit);
  buttons->addStretch();
  auto* main = new QVBoxLayout(this);
  main->addLayout(grid);
  main->addLayout(buttons);
  // The browse button where it stands, beside the input file.
  TabInReadingOrder(this);

  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
  // textEdited reports the user's typing but not setText(), so filling the boxes from code does
  // not mark the paths as the user's.
  for (QLineEdit* box : {Text1, Text2})
    connect(box, &QLineEdit::textEdited, this, [this] { usersPaths_ = true; });
}

// Replaces both boxes without asking and clears the mark; callers that must respect typed paths go
// through FillEmptyPaths or MayTakePaths first.
void frmTarvel6::SetPaths(const std::string& input) {
  Text1->setText(FromPathBytes(input));
  Text2->setText(FromPathBytes(Tarvel6OutputName(input)));
  usersPaths_ = false;
}

void frmTarvel6::FillEmptyPaths(const std::string& input) {
  if (!usersPaths_) {
    SetPaths(input);
    return;
  }
  // Boxes holding nothing but spaces count as empty. The input goes first because the output is
  // derived from whatever the input box then holds: with "/a/x.hgz" typed, an empty output box and
  // "/b/y.hgz" opened, the input stays and the output name is derived from "/a/x.hgz".
  if (Text1->text().trimmed().isEmpty()) Text1->setText(FromPathBytes(input));
  if (Text2->text().trimmed().isEmpty())
    Text2->setText(FromPathBytes(Tarvel6OutputName(ToPathBytes(Text1->text()))));
}

bool frmTarvel6::MayTakePaths(const std::string& input) {
  // There is nothing to ask about when the window is hidden or the paths came from the program.
  if (!isVisible() || !usersPaths_) return true;
  // Paths marked as the user's may still equal what SetPaths would write; replacing them loses
  // nothing, so no question is put. Both boxes have to match.
  if (Text1->text() == FromPathBytes(input) &&
      Text2->text() == FromPathBytes(Tarvel6OutputName(input)))
    return true;
  return MsgBox("The paths you typed or browsed are not the open observation file's.\r\n"
                "Show the open observation file's paths?",
                MsgButtons::YesNo, MsgIcon::Exclamation, strProgramTitle) == MsgResult::Yes;
}

void frmTarvel6::Command1_Click() {
  FileDialogRequest req;
  req.title = "Open Tarvel Observation File (VERTOBS)";
  req.folder = GetSetting(strProgramTitle, "Settings", "TvlDirectory", "");
  req.filter = "ASCII HGZ|*.hgz|tvl|*.tvl|txt|*.txt|lst|*.lst";
  req.defaultExt = "hgz";
  const std::string chosen = Prompts().openFile(req);
  // A cancelled dialog leaves the boxes and the mark untouched.
  if (chosen.empty()) return;
  SetPaths(chosen);
  // Must follow SetPaths, which clears the mark. A browsed file counts as the user's choice just
  // as a typed path does.
  usersPaths_ = true;
}

void frmTarvel6::Command2_Click() {
  // The request is read from the boxes at the moment of converting, so later edits to the paths
  // are honoured. The library path comes from the settings instead, as the window has no box for
  // it.
  Tarvel6Request r;
  r.input = ToPathBytes(Text1->text());
  r.output = ToPathBytes(Text2->text());
  r.datumCode = Tarvel6DatumCode(Combo1->currentText().toStdString());
  r.unixLineEnds = chkUnix->isChecked();
  r.libraryPath = GetSetting(strProgramTitle, "Settings", kTarvel6LibrarySetting, "");
  const std::string why = ConvertToTarvel6(r);
  if (!why.empty()) {
    MsgBox(why, MsgButtons::Ok, MsgIcon::None, "");
    // After a failure the window stays up with its boxes, so the user can correct them and convert
    // again.
    return;
  }
  MsgBox("Done!", MsgButtons::Ok, MsgIcon::None, strProgramTitle);
  // Hidden, not closed, since closing would destroy the window and its boxes.
  hide();
}

void frmTarvel6::cmdExit_Click() { close(); }

void frmTarvel6::keyPressEvent(QKeyEvent* event) {
  // Handled before the base class sees it; hiding keeps what was typed, unlike Exit.
  if (event->key() == Qt::Key_Escape) {
    Tag.clear();
    hide();
    return;
  }
  QWidget::keyPressEvent(event);
}

// The owner is used only when a window has to be made, which happens on first use and again after
// Exit.
frmTarvel6* Tarvel6Window(QWidget* owner) {
  if (!g_tarvel6) g_tarvel6 = new frmTarvel6(owner);
  return g_tarvel6;
}

// Lets a caller refresh an existing window without creating one; null before first use and after
// Exit has destroyed it.
frmTarvel6* LoadedTarvel6Window() { return g_tarvel6; }
