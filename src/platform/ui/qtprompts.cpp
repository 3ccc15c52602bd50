#include "platform/ui/qtprompts.h"

#include "platform/disk.h"

#include "platform/cp1252.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <limits>

namespace {

// Message texts carry CR LF line ends; Qt labels want plain line feeds. The
// file names they quote keep the file system's bytes (FromMessageText).
QString ShownText(const std::string& text) {
  QString s = FromMessageText(text);
  s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

QList<QMessageBox::StandardButton> ButtonsOf(MsgButtons b) {
  using B = QMessageBox;
  switch (b) {
    case MsgButtons::Ok: return {B::Ok};
    case MsgButtons::OkCancel: return {B::Ok, B::Cancel};
    case MsgButtons::YesNo: return {B::Yes, B::No};
    case MsgButtons::YesNoDefaultNo: return {B::Yes, B::No};
    case MsgButtons::YesNoCancel: return {B::Yes, B::No, B::Cancel};
    case MsgButtons::YesNoCancelDefaultNo: return {B::Yes, B::No, B::Cancel};
    case MsgButtons::RetryCancel: return {B::Retry, B::Cancel};
    case MsgButtons::AbortRetryIgnore: return {B::Abort, B::Retry, B::Ignore};
  }
  return {B::Ok};
}

QMessageBox::Icon IconOf(MsgIcon i) {
  switch (i) {
    case MsgIcon::None: return QMessageBox::NoIcon;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Critical: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

MsgResult ResultOf(QMessageBox::StandardButton b) {
  switch (b) {
    case QMessageBox::Ok: return MsgResult::Ok;
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Retry: return MsgResult::Retry;
    case QMessageBox::Abort: return MsgResult::Abort;
    case QMessageBox::Ignore: return MsgResult::Ignore;
    default: return MsgResult::Cancel;
  }
}

// A message box whose buttons hold no Cancel and more than one answer (Yes
// and No, Abort, Retry and Ignore) takes no answer from Esc or from its
// close box: the user answers with a button. (QMessageBox makes No, or
// Abort, the escape button of such a box, so an Esc answered for the user.)
// A box with Cancel answers Esc and the close box with Cancel, one with OK
// alone with OK.
class MessageBox : public QMessageBox {
 public:
  MessageBox(QWidget* parent, bool escapes) : QMessageBox(parent), escapes_(escapes) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (!escapes_ && event->matches(QKeySequence::Cancel)) {
      event->accept();
      return;
    }
    QMessageBox::keyPressEvent(event);
  }
  void closeEvent(QCloseEvent* event) override {
    if (!escapes_) {
      event->ignore();
      return;
    }
    QMessageBox::closeEvent(event);
  }

 private:
  bool escapes_;
};

// The width left on the available screen for a window's contents: its
// frame's borders stay on the screen too.
int ScreenRoom(const QWidget& window) {
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (!screen) return std::numeric_limits<int>::max();
  return screen->availableGeometry().width() - QFontMetrics(window.font()).height();
}

// A box is as wide as its text and buttons, and a window manager cuts the
// title in the frame above it to that width ("Check lvl Fil"): a spacer
// below the text and buttons makes it as wide as its title needs, and as
// `contents` (an input box's proposed text) needs, within the screen. (A
// minimum width set on the box itself does not hold: the input box's layout
// sets the box's minimum and maximum size to its own when it is shown.)
void RoomForTitle(QDialog& box, int contents = 0) {
  QLayout* layout = box.layout();
  if (!layout) return;
  const QMargins m = layout->contentsMargins();
  const int wanted = std::max(TitleRoom(box, box.windowTitle()),
                              std::min(contents + m.left() + m.right(), ScreenRoom(box))) -
                     m.left() - m.right();
  auto* room = new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
  if (auto* grid = qobject_cast<QGridLayout*>(layout))
    grid->addItem(room, grid->rowCount(), 0, 1, grid->columnCount());
  else
    layout->addItem(room);
}

std::string Chosen(QFileDialog& dlg) {
  if (dlg.exec() != QDialog::Accepted) return {};
  const QStringList files = dlg.selectedFiles();
  return files.isEmpty() ? std::string() : ToPathBytes(files.first());
}

void Prepare(QFileDialog& dlg, const FileDialogRequest& req) {
  dlg.setWindowTitle(FromMessageText(req.title));
  if (!req.folder.empty()) dlg.setDirectory(FromPathBytes(req.folder));
  const QStringList filters = QtNameFilters(req.filter);
  if (!filters.isEmpty()) dlg.setNameFilters(filters);
  if (!req.fileName.empty()) dlg.selectFile(FromPathBytes(req.fileName));
  if (!req.defaultExt.empty()) dlg.setDefaultSuffix(FromCp1252(req.defaultExt));
}

// The window that last had the focus, kept from the moment the prompts are
// installed, for a question asked while no window of the program has it.
QPointer<QWidget>& LastActive() {
  static QPointer<QWidget> last;
  return last;
}

void TrackActiveWindow() {
  static bool tracking = false;
  if (tracking || !qApp) return;
  tracking = true;
  QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
    if (now && now->window()->isVisible()) LastActive() = now->window();
  });
  if (QWidget* active = QApplication::activeWindow()) LastActive() = active;
}

bool Ordinary(const QWidget* w) {
  if (!w || !w->isVisible() || !w->isWindow()) return false;
  const Qt::WindowType type = w->windowType();
  return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop;
}

// The window a box belongs to: the active window; when none of the
// program's windows has the focus (the pointer on the desktop under a
// focus-follows-pointer window manager, a file dialog just closed), the
// modal window in front, else the window that last had the focus, else any
// shown window of the program. A box with no parent belongs to no window
// the user sees (on X, Qt makes it transient for its hidden leader window):
// the window manager neither places it over the window that asked nor
// keeps it in front of that window.
QWidget* AskingWindow() {
  TrackActiveWindow();
  if (QWidget* active = QApplication::activeWindow(); Ordinary(active)) return active;
  if (QWidget* modal = QApplication::activeModalWidget(); Ordinary(modal)) return modal;
  if (QWidget* last = LastActive(); Ordinary(last)) return last;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (Ordinary(top)) return top;
  return nullptr;
}

}  // namespace

int TitleRoom(const QWidget& window, const QString& title) {
  const QFontMetrics own(window.font());
  const QFontMetrics fixed(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  const int text = std::max(own.horizontalAdvance(title), fixed.horizontalAdvance(title));
  // The frame's buttons (up to four), each about as wide as the title bar
  // is high, and the gaps between them.
  const int wanted = text + 6 * std::max(own.height(), fixed.height());
  return std::min(wanted, ScreenRoom(window));
}

QString PromptTitle(const std::string& title) {
  return title.empty() ? QCoreApplication::applicationName() : FromMessageText(title);
}

QStringList QtNameFilters(const std::string& filter) {
  QStringList out;
  if (filter.empty()) return out;
  const QStringList parts = FromCp1252(filter).split(QLatin1Char('|'));
  for (qsizetype i = 0; i < parts.size(); i += 2) {
    QString desc = parts[i].trimmed();
    QString patterns = i + 1 < parts.size() ? parts[i + 1] : QString();
    // A description already ending in its own "(...)" list loses it: the
    // list that follows is the one that counts.
    if (desc.endsWith(QLatin1Char(')'))) {
      const qsizetype open = desc.lastIndexOf(QLatin1Char('('));
      if (open >= 0) {
        if (patterns.trimmed().isEmpty()) patterns = desc.mid(open + 1, desc.size() - open - 2);
        desc = desc.left(open).trimmed();
      }
    }
    QStringList globs;
    for (QString p : patterns.split(QRegularExpression(QStringLiteral("[;\\s]+")),
                                    Qt::SkipEmptyParts)) {
      if (p == QLatin1String("*.*")) p = QStringLiteral("*");
      for (const QString& v : {p, p.toLower(), p.toUpper()})
        if (!globs.contains(v)) globs << v;
    }
    if (globs.isEmpty()) globs << QStringLiteral("*");
    const QString list = globs.join(QLatin1Char(' '));
    out << (desc.isEmpty() ? QStringLiteral("(%1)").arg(list) : QStringLiteral("%1 (%2)").arg(desc, list));
  }
  return out;
}

MsgResult QtPrompts::message(const std::string& text, MsgButtons buttons, MsgIcon icon,
                             const std::string& title) {
  const auto list = ButtonsOf(buttons);
  const bool hasCancel = std::find(list.begin(), list.end(), QMessageBox::Cancel) != list.end();
  MessageBox box(AskingWindow(), hasCancel || list.size() == 1);
  box.setWindowTitle(PromptTitle(title));
  box.setTextFormat(Qt::PlainText);  // a "<" in a message is text, not markup
  box.setText(ShownText(text));
  box.setIcon(IconOf(icon));
  QMessageBox::StandardButtons set;
  for (auto b : list) set |= b;
  box.setStandardButtons(set);
  // The first button is the default, unless the question names No.
  const bool noDefault = buttons == MsgButtons::YesNoDefaultNo || buttons == MsgButtons::YesNoCancelDefaultNo;
  box.setDefaultButton(noDefault ? QMessageBox::No : list.first());
  if (hasCancel) box.setEscapeButton(QMessageBox::Cancel);
  RoomForTitle(box);
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  if (!clicked) return list.size() == 1 ? ResultOf(list.first()) : MsgResult::Cancel;
  return ResultOf(box.standardButton(clicked));
}

bool QtPrompts::input(const std::string& prompt, const std::string& title,
                      const std::string& defaultValue, std::string& answer) {
  QInputDialog dlg(AskingWindow());
  dlg.setInputMode(QInputDialog::TextInput);
  dlg.setWindowTitle(PromptTitle(title));
  dlg.setLabelText(ShownText(prompt));
  dlg.setTextValue(FromCp1252(defaultValue));
  // The input box builds its layout when it is first sized: sized now, the
  // room for its title goes into that layout.
  dlg.adjustSize();
  // As wide as the proposed text too (a file name the user edits shows
  // whole), within the screen.
  int textRoom = 0;
  if (const QLineEdit* edit = dlg.findChild<QLineEdit*>()) {
    const QFontMetrics fm(edit->font());
    textRoom = edit->width() - edit->contentsRect().width() +
               fm.horizontalAdvance(dlg.textValue() + QStringLiteral("xx")) +
               2 * edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
  }
  RoomForTitle(dlg, textRoom);
  if (dlg.exec() != QDialog::Accepted) {
    answer.clear();
    return false;
  }
  answer = ToCp1252(dlg.textValue());
  return true;
}

namespace {

// An open dialog for files that must exist. Qt's own check matches each
// name exactly and refuses one typed in another letter case; here the names
// the disk door finds (every part in any case, the exact spelling first) are
// put in the name box as they stand on disk before Qt checks them, so Qt
// refuses, with its own message, only a name that matches nothing. Of
// several names typed, Qt would take the ones it finds and drop the others
// without a word: here one that matches nothing refuses them all, with
// Qt's message.
class MustExistDialog : public QFileDialog {
 public:
  explicit MustExistDialog(QWidget* parent) : QFileDialog(parent) {}

 protected:
  void accept() override {
    auto* box = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (fileMode() == QFileDialog::ExistingFile) {
      const QStringList files = selectedFiles();
      if (files.size() == 1) {
        const std::string typed = ToPathBytes(files.first());
        const std::string found = disk::Find(typed);
        if (found != typed && disk::IsFile(found) && box) box->setText(FromPathBytes(found));
      }
    } else if (fileMode() == QFileDialog::ExistingFiles && box && !box->text().isEmpty()) {
      // One name, or several each between double quotes: "one.lvl" "two.lvl".
      const bool quoted = box->text().contains(u'"');
      QStringList typed;
      if (!quoted) typed << box->text();
      const QStringList parts = box->text().split(u'"');
      for (int i = 1; quoted && i < parts.size(); i += 2)
        if (!parts[i].isEmpty()) typed << parts[i];
      QStringList found;
      for (const QString& name : typed) {
        std::string path = ToPathBytes(directory().absoluteFilePath(name));
        if (!disk::IsFile(path) && !defaultSuffix().isEmpty() && !name.contains(u'.'))
          path += "." + ToPathBytes(defaultSuffix());
        if (!disk::IsFile(path)) {
          QMessageBox::warning(this, windowTitle(),
                               tr("%1\nFile not found.\nPlease verify the correct file name was given.")
                                   .arg(name));
          return;
        }
        found << FromPathBytes(disk::Find(path));
      }
      if (found.size() == 1) box->setText(found.first());
      if (found.size() > 1) box->setText(u'"' + found.join(QStringLiteral("\" \"")) + u'"');
    }
    QFileDialog::accept();
  }
};

}  // namespace

std::string QtPrompts::openFile(const FileDialogRequest& req) {
  MustExistDialog dlg(AskingWindow());
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  dlg.setFileMode(req.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  Prepare(dlg, req);
  // The name kept as the file is spelt on disk.
  const std::string chosen = Chosen(dlg);
  return chosen.empty() ? chosen : disk::Find(chosen);
}

std::vector<std::string> QtPrompts::openFiles(const FileDialogRequest& req) {
  MustExistDialog dlg(AskingWindow());
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  dlg.setFileMode(QFileDialog::ExistingFiles);
  Prepare(dlg, req);
  std::vector<std::string> out;
  if (dlg.exec() != QDialog::Accepted) return out;
  // The names kept as the files are spelt on disk.
  for (const QString& f : dlg.selectedFiles()) out.push_back(disk::Find(ToPathBytes(f)));
  return out;
}

std::string QtPrompts::saveFile(const FileDialogRequest& req) {
  QFileDialog dlg(AskingWindow());
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setFileMode(QFileDialog::AnyFile);
  // The dialog asks nothing of its own about an existing file, whatever
  // the request says: a command that replaces a file asks its own
  // question, in its own words, or none (Qt's "already exists ... replace
  // it?" came before the command's own, and No to it went back to the
  // dialog instead of ending the command).
  dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
  Prepare(dlg, req);
  return Chosen(dlg);
}

std::string QtPrompts::chooseFolder(const std::string& title, const std::string& folder) {
  QFileDialog dlg(AskingWindow());
  dlg.setWindowTitle(FromMessageText(title));
  dlg.setFileMode(QFileDialog::Directory);
  dlg.setOption(QFileDialog::ShowDirsOnly, true);
  if (!folder.empty()) dlg.setDirectory(FromPathBytes(folder));
  return Chosen(dlg);
}

void InstallQtPrompts() {
  TrackActiveWindow();
  InstallPrompts(std::make_shared<QtPrompts>());
}

bool QtPrompts::choosePrinter(const std::string& title, PrinterChoice& choice) {
  QPrinter printer;
  QPrintDialog dialog(&printer, AskingWindow());
  dialog.setWindowTitle(title.empty() ? QStringLiteral("Print") : FromMessageText(title));
  std::string pdfFile;
  for (;;) {
    if (dialog.exec() != QDialog::Accepted) return false;
    if (printer.outputFormat() != QPrinter::PdfFormat) break;
    // The dialog asks before writing over a file of the exact name only; a
    // file whose name differs only in case is the same file to the user
    // (and the one written over): the same question for it, and No goes
    // back to the dialog as the dialog's own does.
    const std::string typed = ToPathBytes(printer.outputFileName());
    pdfFile = disk::Find(typed);
    if (pdfFile == typed || !disk::IsFile(disk::Exact(pdfFile))) break;
    if (message(pdfFile + " already exists.\r\nDo you want to overwrite it?", MsgButtons::YesNo,
                MsgIcon::Exclamation, title.empty() ? std::string("Print") : title) == MsgResult::Yes)
      break;
  }
  choice = PrinterChoice{};
  if (printer.outputFormat() == QPrinter::PdfFormat)
    choice.pdfFile = pdfFile;
  else
    choice.printerName = printer.printerName().toStdString();
  // The dialog keeps the paper and copies in its printer only: carry them.
  const QPageSize paper = printer.pageLayout().pageSize();
  if (paper.isValid()) {
    choice.paperSize = static_cast<int>(paper.id());
    const QSizeF points = paper.size(QPageSize::Point);
    choice.paperWidthPoints = points.width();
    choice.paperHeightPoints = points.height();
  }
  choice.copies = std::max(1, printer.copyCount());
  return true;
}
