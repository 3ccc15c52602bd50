// The text viewer window offscreen, driven through its controls and the
// scripted prompts: line pick, find and replace, the typing filter, Esc and
// the close box per mode, the status panels, Save to disk and the trash,
// the record-line commands with recording hooks, Lumbrate's paste keys.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest>
#include <filesystem>
#include <memory>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "support/asotherprogram.h"
#include "support/qtestmain.h"
#include "../support/testenv.h"
#include "filetools/mainhooks.h"
#include "filetools/ui/frmEdit.h"
#include "filetools/ui/textlinesview.h"
#include "platform/fileops.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/ui/lockkeys.h"
#include "platform/disk.h"
#include "platform/writeaudit.h"
#include "support/meanwhileprompts.h"
#include "support/pdftext.h"
#include "platform/settings.h"
#include "store/programwide.h"

namespace fs = std::filesystem;
using pvtest::ReadBytes;
using pvtest::WriteBytes;

namespace {

// A literal's bytes, NULs included.
template <std::size_t N>
std::string Bytes(const char (&s)[N]) {
  return std::string(s, N - 1);
}

struct RecordingHooks : MainWindowHooks {
  std::vector<std::string> calls;
  void SetupEditor(const std::string& type) override { calls.push_back("SetupEditor " + type); }
  void InsertLine() override { calls.push_back("InsertLine"); }
  void UpdateFiles() override { calls.push_back("UpdateFiles"); }
  void RenumLines() override { calls.push_back("RenumLines"); }
  void ExecSpec() override { calls.push_back("ExecSpec"); }
};

std::vector<fs::path> Trashed() {
  std::vector<fs::path> out;
  std::error_code ec;
  const fs::path files = fs::path(qEnvironmentVariable("XDG_DATA_HOME").toStdString()) / "Trash" / "files";
  for (fs::directory_iterator it(files, ec), end; !ec && it != end; ++it) out.push_back(it->path());
  return out;
}

// Runs this program again as another program (`title`) that prints `text`
// from its text viewer to `pdf`, in the same data folder; its exit status.
int RunTheOtherProgram(const std::string& title, const std::string& text, const fs::path& pdf) {
  return pvtest::RunThisProgramAsTheOther(
      "filetools_qtests", "frmedit", "printAsTheOtherProgram",
      {{"PV_OTHER_TITLE", title}, {"PV_OTHER_TEXT", text}, {"PV_OTHER_PDF", pdf.string()}});
}

}  // namespace

class FrmEditTest : public QObject {
  Q_OBJECT

  const std::size_t kLinesViewFrom = frmEdit::LinesViewFrom;

  std::shared_ptr<ScriptedPrompts> prompts;
  RecordingHooks hooks;
  fs::path dir;
  int beeps = 0;

  // The shared window loaded afresh, given a text, mode and file, shown.
  frmEdit* Open(const std::string& text, const char* mode, const std::string& file = "") {
    if (IsEditWindowLoaded()) delete EditWindow();
    frmEdit* w = EditWindow();
    w->beep = [this] { ++beeps; };
    w->SetText(text);
    w->ChangesNotSaved = false;
    w->EditFileMode = mode;
    w->EditFileName = file;
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w)) w->Form_Activate();
    return w;
  }

  // A click in the text box with the caret at `offset`.
  static void ClickAt(frmEdit* w, long long offset) {
    w->SetSelection(offset, 0);
    const QPoint at = w->txtEdit->cursorRect().center();
    QTest::mouseClick(w->txtEdit->viewport(), Qt::LeftButton, {}, at);
  }

  // A click in the large-text view with the caret at `offset`.
  static void ClickLinesAt(frmEdit* w, long long offset) {
    w->SetSelection(offset, 0);
    const QPoint at = w->txtLines->cursorRect().center();
    QTest::mouseClick(w->txtLines->viewport(), Qt::LeftButton, {}, at);
  }

  std::string LastMessage() const {
    for (auto it = prompts->asked.rbegin(); it != prompts->asked.rend(); ++it)
      if (it->kind == "message") return it->text;
    return {};
  }

 private slots:
  void initTestCase() { QCoreApplication::setApplicationName("Parvane"); }

  void init() {
    pvtest::IsolateHome();
    dir = pvtest::MakeTempDir("edit");
    prompts = std::make_shared<ScriptedPrompts>();
    InstallPrompts(prompts);
    hooks.calls.clear();
    InstallMainHooks(&hooks);
    ResetProgramState();
    strProgramTitle = "Parvane";
    beeps = 0;
    QGuiApplication::clipboard()->clear();
  }

  void cleanup() {
    frmEdit::LinesViewFrom = kLinesViewFrom;
    if (IsEditWindowLoaded()) delete EditWindow();
    InstallMainHooks(nullptr);
  }

  void lineByLinePick() {
    frmEdit* w = Open("AAA\r\nBBB\r\nCCC\r\n", "Linebyline", "/x/run.lvl");
    QVERIFY(w->txtEdit->isReadOnly());
    QVERIFY(w->action("mnuInsLine")->isVisible());
    ClickAt(w, 7);  // inside "BBB"
    QCOMPARE(w->SelText(), std::string("BBB\r\n"));
    QCOMPARE(w->SelStart(), 5LL);
    QCOMPARE(w->SelLength(), 5LL);
    QVERIFY(w->action("mnuDelLine")->isEnabled());
    ClickAt(w, 10);  // first column of "CCC": nothing
    QCOMPARE(w->SelLength(), 0LL);
    ClickAt(w, 0);
    QCOMPARE(w->SelLength(), 0LL);
    QVERIFY(prompts->asked.empty());
  }

  void pickOnLastLineWithoutLineEnd() {
    frmEdit* w = Open("AAA\r\nBBB", "Linebyline");
    ClickAt(w, 7);
    QCOMPARE(LastMessage(), std::string("Text problem in this line"));
    QCOMPARE(w->SelLength(), 0LL);
  }

  void pidPickHidesWithTag() {
    frmEdit* w = Open("AB1234 X\r\nCD5678 Y\r\n", "PID");
    QVERIFY(w->cmdOkay->isVisible());
    QVERIFY(!w->StatusBar1->isVisible());
    ClickAt(w, 13);
    QCOMPARE(w->Tag, std::string("CD5678"));
    QVERIFY(!w->isVisible());
    QVERIFY(IsEditWindowLoaded());
  }

  void findAndReplace() {
    frmEdit* w = Open("abc ABC\r\nxabc", "Edit");
    w->action("mnuFind")->trigger();
    QVERIFY(w->fraSearchNReplace->isVisible());
    w->txtFind->setText("ABC");
    auto* findNext = w->findChild<QPushButton*>("cmdFindNext");
    findNext->click();  // a match at the very first character
    QCOMPARE(w->SelStart(), 0LL);
    QCOMPARE(w->SelText(), std::string("abc"));
    findNext->click();
    QCOMPARE(w->SelStart(), 4LL);
    findNext->click();  // counted with the CR LF as two
    QCOMPARE(w->SelStart(), 10LL);
    findNext->click();  // none further: beep, selection kept
    QCOMPARE(beeps, 1);
    QCOMPARE(w->SelStart(), 10LL);
    findNext->click();  // and from the top again
    QCOMPARE(w->SelStart(), 0LL);

    // Replace All is case-sensitive: the small letters stay.
    w->txtReplace->setText("X");
    prompts->messageAnswers = {MsgResult::Yes};
    w->findChild<QPushButton*>("cmdReplaceAll")->click();
    QCOMPARE(LastMessage(), std::string("This will replace all occurrances!\r\nContinue?"));
    QCOMPARE(w->Text(), std::string("abc X\r\nxabc"));
    QVERIFY(w->ChangesNotSaved);
    w->action("mnuUndo")->trigger();
    QCOMPARE(w->Text(), std::string("abc ABC\r\nxabc"));

    // Replace with nothing selected inserts at the caret, then searches.
    w->SetSelection(3, 0);
    w->txtFind->setText("XABC");
    w->txtReplace->setText("-");
    w->findChild<QPushButton*>("cmdReplace")->click();
    QCOMPARE(w->Text(), std::string("abc- ABC\r\nxabc"));
    QCOMPARE(w->SelText(), std::string("xabc"));

    w->findChild<QPushButton*>("cmdCancel")->click();
    QVERIFY(!w->fraSearchNReplace->isVisible());
  }

  void searchPositionSurvivesANewText() {
    frmEdit* w = Open("XX MARK", "Edit");
    w->txtFind->setText("MARK");
    w->cmdFindNext_Click();
    QCOMPARE(w->SelStart(), 3LL);
    w->SetText("MARK MARK MARK");
    QTest::keyClick(w->txtEdit, Qt::Key_F3);
    QCOMPARE(w->SelStart(), 10LL);
  }

  void typingFilter() {
    frmEdit* w = Open("", "Edit");
    w->txtEdit->setFocus();
    QTest::keyClicks(w->txtEdit, "a,b/c 1.-");
    QCOMPARE(w->Text(), std::string("ABC 1.-"));
    QCOMPARE(beeps, 2);
    QTest::keyClick(w->txtEdit, Qt::Key_Return);  // no new line
    QCOMPARE(w->Text(), std::string("ABC 1.-"));
    w->mnuFind_Click();
    QTest::keyClicks(w->txtFind, "x;y");
    QCOMPARE(w->txtFind->text(), QString("XY"));
    QCOMPARE(beeps, 3);
    // Enter moves on like Tab.
    w = Open("", "PIDList");
    w->txtEdit->setFocus();
    QTest::keyClick(w->txtEdit, Qt::Key_Return);
    QCOMPARE(w->Text(), std::string());
    QVERIFY(w->cmdOkay->hasFocus());
  }

  // A listing only shown never asks to save, whatever key was pressed in it.
  void viewArrowThenEscAsksNothing() {
    const fs::path f = dir / "LISTING.err";
    WriteBytes(f, "L1\r\nL2\r\n");
    frmEdit* w = Open(ReadBytes(f), "View", f.string());
    QVERIFY(w->txtEdit->isReadOnly());
    QVERIFY(!w->action("mnuEdit")->isVisible());
    QCOMPARE(w->windowTitle(), QString::fromStdString(f.string()));
    QTest::keyClick(w->txtEdit, Qt::Key_Down);
    QTest::keyClick(w->txtEdit, Qt::Key_Escape);
    QVERIFY(prompts->asked.empty());
    QVERIFY(!w->isVisible());
    QCOMPARE(ReadBytes(f), std::string("L1\r\nL2\r\n"));
    QVERIFY(Trashed().empty());
  }

  // The close box asks in the modes that show a file's text, and only when
  // something changed: an arrow key in a viewer changes nothing, Del does.
  void closeBoxAsksOnlyAfterAChange() {
    frmEdit* w = Open("ABC", "Edit");
    QTest::keyClicks(w->txtEdit, "D");
    QPointer<frmEdit> guard(w);
    prompts->messageAnswers = {MsgResult::Cancel};
    w->close();
    QVERIFY(guard && w->isVisible());
    prompts->messageAnswers = {MsgResult::No};
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!IsEditWindowLoaded());
    QCOMPARE(prompts->asked.size(), std::size_t(2));

    w = Open("ABC", "View");
    QTest::keyClick(w->txtEdit, Qt::Key_Right);
    QVERIFY(!w->ChangesNotSaved);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!IsEditWindowLoaded());
    QCOMPARE(prompts->asked.size(), std::size_t(2));

    w = Open("ABC", "View");
    w->SetSelection(0, 1);
    QTest::keyClick(w->txtEdit, Qt::Key_Delete);
    QCOMPARE(w->Text(), std::string("BC"));
    guard = w;
    prompts->messageAnswers = {MsgResult::Cancel};
    w->close();
    QVERIFY(guard && w->isVisible());
    QCOMPARE(prompts->asked.size(), std::size_t(3));
  }

  // Text dropped into the box (or pasted with the middle button) left the
  // text unmarked: once the window was activated again (a new base length)
  // Close asked nothing and the edit was gone; a drop that keeps the length
  // was never asked about at all.
  void droppedTextIsAChange() {
    for (const bool moveWithin : {false, true}) {
      frmEdit* w = Open("LINE ONE", "Edit");
      if (moveWithin) {
        // "ONE" taken from the end (that change saved meanwhile) and dropped
        // at the front: the length is what it was at the activation.
        w->SetSelection(5, 3);
        QTest::keyClick(w->txtEdit, Qt::Key_Delete);
        w->ChangesNotSaved = false;
        w->Form_Activate();
      }
      const long long before = w->TextLength();
      auto* data = new QMimeData;
      data->setText(moveWithin ? "ONE" : "XYZ");
      const QPoint at = w->txtEdit->cursorRect(QTextCursor(w->txtEdit->document())).center();
      QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(w->txtEdit->viewport(), &enter);
      QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(w->txtEdit->viewport(), &move);
      QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(w->txtEdit->viewport(), &drop);
      delete data;
      QCOMPARE(w->Text().substr(0, 3), std::string(moveWithin ? "ONE" : "XYZ"));
      QCOMPARE(w->TextLength(), before + 3);
      w->Form_Activate();  // the window activated again takes a new base length
      prompts->asked.clear();
      prompts->messageAnswers = {MsgResult::Cancel};
      w->mnuCloseEditor_Click();
      QCOMPARE(prompts->messages(), std::vector<std::string>{"Save Changes?"});
      QVERIFY(w->isVisible());
      w->ChangesNotSaved = false;
    }
  }

  void statusPanels() {
    frmEdit* w = Open("A\r\nB\r\nCCCC\r\nD", "View");
    w->SetSelection(8, 0);  // line 3, after "CC"
    QCOMPARE(w->PanelText(1), std::string("Line   3"));
    QCOMPARE(w->PanelText(2), std::string("Col   3"));
    QCOMPARE(w->GetCurrentLine(), 3L);
    QCOMPARE(w->PanelText(5), std::string("Insert"));
    QTest::keyClick(w->txtEdit, Qt::Key_Insert);
    QCOMPARE(w->PanelText(5), std::string("Overwrite"));
  }

  // Panels 3 and 4 show the keyboard's locks as they stand when the window
  // activates and after a lock key, not a flag of the window's own: with
  // Num Lock on at the start the panel once stayed empty, and pressing Num
  // Lock (turning it off) showed "Num Lock". Where the platform cannot tell
  // (offscreen), both stay empty.
  void lockPanelsFollowTheKeyboard() {
    std::optional<bool> num = true, caps = false;
    const auto saved = LockKeyState();
    LockKeyState() = [&](LockKey key) { return key == LockKey::Num ? num : caps; };
    frmEdit* w = Open("A\r\nB", "View");
    w->Form_Activate();
    QCOMPARE(w->PanelText(3), std::string("Num Lock"));
    QCOMPARE(w->PanelText(4), std::string(""));
    num = false;  // the key turns the lock off
    QTest::keyClick(w->txtEdit, Qt::Key_NumLock);
    QCOMPARE(w->PanelText(3), std::string(""));
    caps = true;
    QTest::keyClick(w->txtEdit, Qt::Key_CapsLock);
    QCOMPARE(w->PanelText(4), std::string("Caps Lock"));
    num = caps = std::nullopt;  // the platform cannot tell
    w->Form_Activate();
    QCOMPARE(w->PanelText(3), std::string(""));
    QCOMPARE(w->PanelText(4), std::string(""));
    QTest::keyClick(w->txtEdit, Qt::Key_NumLock);
    QTest::keyClick(w->txtEdit, Qt::Key_CapsLock);
    QCOMPARE(w->PanelText(3), std::string(""));
    QCOMPARE(w->PanelText(4), std::string(""));
    LockKeyState() = saved;
  }

  void saveWritesWhatWasLoaded() {
    const fs::path f = dir / "NOTES.txt";
    const std::string bytes = Bytes("A\r\nNUL\0 \xe9\xff LONE\rCR BARE\nLF\r\nNO END");
    WriteBytes(f, bytes);
    frmEdit* w = Open(ReadBytes(f), "Edit", f.string());
    w->action("mnuSaveFile")->trigger();
    QCOMPARE(ReadBytes(f), bytes);
    QCOMPARE(hooks.calls, std::vector<std::string>{"UpdateFiles"});
    QCOMPARE(w->windowTitle(), QString("File Editor     Changes Saved!"));
    QVERIFY(!w->ChangesNotSaved);
    const auto trashed = Trashed();
    QCOMPARE(trashed.size(), std::size_t(1));
    QCOMPARE(ReadBytes(trashed[0]), bytes);
    const fs::path info = trashed[0].parent_path().parent_path() / "info" /
                          (trashed[0].filename().string() + ".trashinfo");
    QVERIFY(fs::exists(info));
    w->action("mnuSaveFile")->trigger();  // again: nothing added
    QCOMPARE(ReadBytes(f), bytes);
  }

  void saveFailuresKeepTheOldFile() {
    const fs::path f = dir / "LOCKED.txt";
    WriteBytes(f, "OLD\r\n");
    fs::permissions(f, fs::perms::owner_read | fs::perms::group_read);
    frmEdit* w = Open("NEW", "Edit", f.string());
    w->ChangesNotSaved = true;
    w->mnuSaveFile_Click();
    QCOMPARE(prompts->asked.back().title, std::string("Save File"));
    QCOMPARE(QString::fromStdString(LastMessage()),
             QString::fromStdString(f.string() + "\r\nis read-only: the changes cannot be saved to it, "
                                                 "and it was left as it was."));
    QVERIFY(w->ChangesNotSaved);
    QCOMPARE(ReadBytes(f), std::string("OLD\r\n"));
    QVERIFY(hooks.calls.empty());
    // Close with Yes: the unwritten text stays on screen.
    prompts->messageAnswers = {MsgResult::Yes};
    w->mnuCloseEditor_Click();
    QVERIFY(w->isVisible());
  }

  // A changed text without a file: Yes to "Save Changes?" opens Save As;
  // cancelling it cancels the way out (Esc, Close, the close box), the text
  // and its change stay. In "PIDList" mode the caller reads the text from
  // the hidden window, so there Esc hides it all the same.
  void cancelledSaveAsKeepsAnUnnamedText() {
    for (const char* way : {"Esc", "Close", "close box"}) {
      frmEdit* w = Open("LISTING\r\n", "Edit");
      w->SetSelection(0, 0);
      w->SetSelText("X");
      w->ChangesNotSaved = true;
      prompts->asked.clear();
      prompts->messageAnswers = {MsgResult::Yes};  // Save As, unanswered, is cancelled
      const std::string w0 = way;
      if (w0 == "Esc") QTest::keyClick(w->txtEdit, Qt::Key_Escape);
      else if (w0 == "Close") w->action("mnuCloseEditor")->trigger();
      else w->close();
      QCOMPARE(prompts->messages(), std::vector<std::string>{"Save Changes?"});
      QCOMPARE(prompts->asked.back().kind, std::string("save"));
      QVERIFY2(IsEditWindowLoaded() && w->isVisible(), way);
      QCOMPARE(w->Text(), std::string("XLISTING\r\n"));
      QVERIFY(w->ChangesNotSaved);
    }
    frmEdit* w = Open("PIDS", "PIDList");
    w->ChangesNotSaved = true;
    prompts->messageAnswers = {MsgResult::Yes};
    QTest::keyClick(w->txtEdit, Qt::Key_Escape);
    QVERIFY(!w->isVisible());
    QCOMPARE(w->Text(), std::string("PIDS"));
  }

  // The viewer holds a file (filled as a caller fills it), something changes
  // the file on disk, the viewer's File > Save: a file that changed since is
  // never written over without "<file> was changed on disk after this window
  // opened it."; No shows the file as it is now; a file deleted or made
  // read-only is named and nothing the user did not see is written over.
  void saveAsksBeforeWritingOverAFileChangedSinceItLoaded_data() {
    QTest::addColumn<QString>("onDisk");   // what happens to the file: keep, change, delete, readonly
    QTest::addColumn<QString>("shown");    // the window's text at Save
    QTest::addColumn<int>("answer");       // to the question (MsgResult)
    QTest::addColumn<QString>("asked");    // the start of what was asked after the file's name; "" none
    QTest::addColumn<QString>("fileAfter");  // "\x01" for no file
    QTest::addColumn<QString>("windowAfter");
    const QString gone = "\x01";
    const QString changed = " was changed on disk after this window opened it.";
    const int yes = int(MsgResult::Yes), no = int(MsgResult::No), cancel = int(MsgResult::Cancel);
    QTest::newRow("unchanged") << "keep" << "MINE\r\n" << yes << "" << "MINE\r\n" << "MINE\r\n";
    QTest::newRow("changed, Yes") << "change" << "MINE\r\n" << yes << changed << "MINE\r\n" << "MINE\r\n";
    QTest::newRow("changed, No") << "change" << "MINE\r\n" << no << changed << "NEW\r\n" << "NEW\r\n";
    QTest::newRow("changed, Cancel") << "change" << "MINE\r\n" << cancel << changed << "NEW\r\n" << "MINE\r\n";
    QTest::newRow("changed, unedited, No") << "change" << "OLD\r\nOLD 2\r\n" << no << changed << "NEW\r\n" << "NEW\r\n";
    QTest::newRow("changed, empty text, No") << "change" << "" << no << changed << "NEW\r\n" << "NEW\r\n";
    QTest::newRow("changed, empty text, Yes") << "change" << "" << yes << changed << gone << "";
    QTest::newRow("deleted, Yes") << "delete" << "MINE\r\n" << yes
                                  << " was deleted or renamed after this window opened it." << "MINE\r\n" << "MINE\r\n";
    QTest::newRow("deleted, No") << "delete" << "MINE\r\n" << no
                                 << " was deleted or renamed after this window opened it." << gone << "MINE\r\n";
    QTest::newRow("made read-only") << "readonly" << "MINE\r\n" << yes
                                    << "\r\nis read-only: the changes cannot be saved to it" << "OLD\r\nOLD 2\r\n" << "MINE\r\n";
  }

  void saveAsksBeforeWritingOverAFileChangedSinceItLoaded() {
    QFETCH(QString, onDisk);
    QFETCH(QString, shown);
    QFETCH(int, answer);
    QFETCH(QString, asked);
    QFETCH(QString, fileAfter);
    QFETCH(QString, windowAfter);
    const fs::path f = dir / "RUN.lvl";
    const std::string old = "OLD\r\nOLD 2\r\n";
    WriteBytes(f, old);
    if (IsEditWindowLoaded()) delete EditWindow();
    frmEdit* w = EditWindow();
    w->Fill(old, "Edit", f.string(), "");
    w->show();
    if (onDisk == "change") WriteBytes(f, "NEW\r\n");
    if (onDisk == "delete") fs::remove(f);
    if (onDisk == "readonly") fs::permissions(f, fs::perms::owner_write | fs::perms::group_write |
                                                     fs::perms::others_write, fs::perm_options::remove);
    if (shown.toStdString() != old) {
      w->SetText(shown.toStdString());
      w->ChangesNotSaved = true;
    }
    prompts->messageAnswers = {MsgResult(answer)};
    w->action("mnuSaveFile")->trigger();
    const std::vector<std::string> messages = prompts->messages();
    if (asked.isEmpty()) {
      QVERIFY(messages.empty());
    } else {
      QVERIFY(!messages.empty());
      QVERIFY2(messages[0].starts_with(f.string() + asked.toStdString()), messages[0].c_str());
    }
    if (fileAfter == "\x01") QVERIFY(!fs::exists(f));
    else QCOMPARE(ReadBytes(f), fileAfter.toStdString());
    QCOMPARE(w->Text(), windowAfter.toStdString());
    // A window that shows the file as it is now (or as it wrote it) has
    // nothing to save; one that kept its text keeps it marked.
    const bool kept = windowAfter.toStdString() != fileAfter.toStdString() && !windowAfter.isEmpty();
    QCOMPARE(w->ChangesNotSaved, kept);
    // A second Save after No or a write asks nothing more.
    if (!kept) {
      prompts->asked.clear();
      w->action("mnuSaveFile")->trigger();
      for (const std::string& m : prompts->messages()) QVERIFY2(m == "No data to save!", m.c_str());
    }
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    if (fs::exists(f)) fs::permissions(f, fs::perms::owner_write, fs::perm_options::add);
  }

  // Close (Esc) with a change, Yes at "Save Changes?", the file changed on
  // disk meanwhile: Cancel at the second question keeps the window and its
  // text; No gives the text up for the file as it is now, and Close goes on.
  void closeAsksAboutAFileChangedOnDisk() {
    const fs::path f = dir / "RUN.lvl";
    WriteBytes(f, "OLD\r\n");
    if (IsEditWindowLoaded()) delete EditWindow();
    frmEdit* w = EditWindow();
    w->Fill("OLD\r\n", "Edit", f.string(), "");
    w->show();
    w->SetText("MINE\r\n");
    w->ChangesNotSaved = true;
    WriteBytes(f, "NEW\r\n");
    const std::string changed = f.string() + " was changed on disk after this window opened it.";
    prompts->messageAnswers = {MsgResult::Yes, MsgResult::Cancel};
    QTest::keyClick(w->txtEdit, Qt::Key_Escape);
    QCOMPARE(prompts->messages().size(), std::size_t(2));
    QVERIFY(prompts->messages()[1].starts_with(changed));
    QVERIFY(w->isVisible());
    QCOMPARE(w->Text(), std::string("MINE\r\n"));
    QCOMPARE(ReadBytes(f), std::string("NEW\r\n"));
    prompts->asked.clear();
    prompts->messageAnswers = {MsgResult::Yes, MsgResult::No};
    QTest::keyClick(w->txtEdit, Qt::Key_Escape);
    QCOMPARE(prompts->messages().size(), std::size_t(2));
    QVERIFY(!w->isVisible());
    QCOMPARE(ReadBytes(f), std::string("NEW\r\n"));
    QCOMPARE(w->Text(), std::string("NEW\r\n"));
  }

  // The window holds the name in another case than the file on disk (upper,
  // lower, mixed): No at "... was changed on disk after this window opened
  // it." shows the file as it is now, in the window, and writes nothing.
  void noShowsTheFileHeldInAnotherCase_data() {
    QTest::addColumn<QString>("onDisk");
    QTest::addColumn<QString>("held");
    QTest::newRow("upper on disk") << "RUN.LVL" << "run.lvl";
    QTest::newRow("lower on disk") << "run.lvl" << "RUN.LVL";
    QTest::newRow("mixed") << "Run.Lvl" << "rUN.lVL";
  }
  void noShowsTheFileHeldInAnotherCase() {
    QFETCH(QString, onDisk);
    QFETCH(QString, held);
    const fs::path sub = pvtest::MakeTempDir("held");
    const fs::path f = sub / onDisk.toStdString();
    WriteBytes(f, "OLD\r\n");
    if (IsEditWindowLoaded()) delete EditWindow();
    frmEdit* w = EditWindow();
    const std::string heldPath = (sub / held.toStdString()).string();
    w->Fill("OLD\r\n", "Edit", heldPath, "View - " + heldPath);
    w->show();
    // Held, and named in the caption, as the disk spells it.
    QCOMPARE(QString::fromStdString(w->EditFileName), QString::fromStdString(f.string()));
    QVERIFY2(w->windowTitle().endsWith(QString::fromStdString(f.string())), qPrintable(w->windowTitle()));
    WriteBytes(f, "NEW\r\n");
    w->SetText("MINE\r\n");
    w->ChangesNotSaved = true;
    prompts->messageAnswers = {MsgResult::No};
    w->action("mnuSaveFile")->trigger();
    QCOMPARE(prompts->messages().size(), std::size_t(1));
    QVERIFY(prompts->messages()[0].ends_with(" was changed on disk after this window opened it.") ||
            prompts->messages()[0].find(" was changed on disk after this window opened it.") != std::string::npos);
    QVERIFY(w->isVisible());
    QCOMPARE(w->Text(), std::string("NEW\r\n"));
    QVERIFY(!w->ChangesNotSaved);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(sub)) names.push_back(e.path().filename().string());
    QCOMPARE(names, std::vector<std::string>{onDisk.toStdString()});
    QCOMPARE(ReadBytes(f), std::string("NEW\r\n"));
  }

  void saveEmptyTextAndSaveAs() {
    const fs::path f = dir / "KEEP.txt";
    WriteBytes(f, "KEEP");
    frmEdit* w = Open("", "Edit", f.string());
    w->ChangesNotSaved = true;
    w->mnuSaveFile_Click();
    QCOMPARE(LastMessage(), std::string("No data to save!"));
    QVERIFY(!w->ChangesNotSaved);
    // Nothing written; the file went to the recycle bin whole.
    QVERIFY(!fs::exists(f));
    const auto trashed = Trashed();
    QCOMPARE(trashed.size(), std::size_t(1));
    QCOMPARE(ReadBytes(trashed.front()), std::string("KEEP"));
    fs::remove(trashed.front());

    // No file name: the Save As dialog; cancelled, nothing happens.
    w = Open("PIDS", "PIDList");
    QVERIFY(!w->action("mnuFile")->isVisible());
    QVERIFY(!w->txtEdit->isReadOnly());
    prompts->textAnswers = {"\x18"};
    w->mnuSaveFile_Click();
    QCOMPARE(prompts->asked.back().text, std::string("Save File As..."));
    QCOMPARE(w->EditFileName, std::string());
    prompts->textAnswers = {(dir / "chosen").string()};
    w->mnuSaveFile_Click();
    QCOMPARE(ReadBytes(dir / "chosen.txt"), std::string("PIDS"));
  }

  // Save As over a file something read before (a viewer, a listing
  // command): the window's text is the whole of the new file, written under
  // that file's lock, and the write audit finds no write built from a
  // reading made without it.
  void saveAsOverAFileReadBeforeIsAWholeOutput() {
    const fs::path f = dir / "chosen.txt";
    WriteBytes(f, "OLD\r\n");
    WriteAuditScope audit;
    std::string seen;
    QCOMPARE(disk::ReadAll(f, seen), std::string());
    frmEdit* w = Open("PIDS", "PIDList");
    prompts->textAnswers = {f.string()};
    w->mnuSaveFile_Click();
    QCOMPARE(ReadBytes(f), std::string("PIDS"));
    std::string told;
    for (const WriteAuditViolation& v : audit.violations()) told += v.text() + "\n";
    QVERIFY2(told.empty(), told.c_str());
  }

  // A name typed or built in another case than the file on disk means that
  // file, as the exact name does: Save As and Save write over it (the old
  // one to the recycle bin), refuse it when read-only, send it to the bin for
  // an empty text, and make no second file; a later Save asks nothing.
  void saveMatchesTheFileInAnyCase_data() {
    QTest::addColumn<QString>("named");    // typed in Save As, or "=" + the file the window shows
    QTest::addColumn<QString>("text");     // the window's text
    QTest::addColumn<bool>("readOnly");    // BAY.TXT read-only
    QTest::addColumn<QString>("message");  // "" none, else the start of the one shown
    QTest::addColumn<QString>("after");    // BAY.TXT after ("\x01": gone to the bin)
    const QString refused = "is read-only";
    QTest::newRow("Save As, exact name") << "BAY.TXT" << "MINE" << false << "" << "MINE";
    QTest::newRow("Save As, other case") << "bay.txt" << "MINE" << false << "" << "MINE";
    QTest::newRow("Save As, other case, no extension") << "Bay" << "MINE" << false << "" << "MINE";
    QTest::newRow("Save As, exact name, read-only") << "BAY.TXT" << "MINE" << true << refused << "OLD";
    QTest::newRow("Save As, other case, read-only") << "bay.txt" << "MINE" << true << refused << "OLD";
    QTest::newRow("Save As, other case, empty text") << "bay.txt" << "" << false << "No data to save!" << "\x01";
    QTest::newRow("Save, shown as built in other case") << "=bay.txt" << "MINE" << false << "" << "MINE";
    QTest::newRow("Save, shown in other case, read-only") << "=bay.txt" << "MINE" << true << refused << "OLD";
  }
  void saveMatchesTheFileInAnyCase() {
    QFETCH(QString, named);
    QFETCH(QString, text);
    QFETCH(bool, readOnly);
    QFETCH(QString, message);
    QFETCH(QString, after);
    const fs::path f = dir / "BAY.TXT";
    WriteBytes(f, "OLD");
    if (readOnly) fs::permissions(f, fs::perms::owner_write, fs::perm_options::remove);
    frmEdit* w = nullptr;
    if (named.startsWith('=')) {
      if (IsEditWindowLoaded()) delete EditWindow();
      w = EditWindow();
      w->Fill("OLD", "Edit", (dir / named.mid(1).toStdString()).string(), "");
      w->show();
    } else {
      w = Open("", "PIDList");
      prompts->textAnswers = {(dir / named.toStdString()).string()};
    }
    w->SetText(text.toStdString());
    w->ChangesNotSaved = true;
    w->action("mnuSaveFile")->trigger();
    const std::vector<std::string> messages = prompts->messages();
    if (message.isEmpty()) {
      QCOMPARE(messages, std::vector<std::string>{});
    } else {
      QCOMPARE(messages.size(), std::size_t(1));
      QVERIFY2(messages[0].find(message.toStdString()) != std::string::npos, messages[0].c_str());
    }
    if (after == "\x01") {
      QVERIFY(!fs::exists(f));
      const auto trashed = Trashed();
      QCOMPARE(trashed.size(), std::size_t(1));
      QCOMPARE(ReadBytes(trashed.front()), std::string("OLD"));
    } else {
      QCOMPARE(ReadBytes(f), after.toStdString());
    }
    for (const fs::path& t : Trashed()) fs::remove(t);
    // No second file beside the user's.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    QCOMPARE(names, after == "\x01" ? std::vector<std::string>{} : std::vector<std::string>{"BAY.TXT"});
    // A later Save of a new text writes over the same file, asking nothing.
    if (!readOnly && !text.isEmpty()) {
      prompts->asked.clear();
      w->SetText("AGAIN");
      w->ChangesNotSaved = true;
      w->action("mnuSaveFile")->trigger();
      QCOMPARE(prompts->messages(), std::vector<std::string>{});
      QCOMPARE(ReadBytes(f), std::string("AGAIN"));
      QCOMPARE(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    }
    if (fs::exists(f)) fs::permissions(f, fs::perms::owner_write, fs::perm_options::add);
    for (const fs::path& t : Trashed()) fs::remove(t);
  }

  void deleteLineAndRecordHooks() {
    frmEdit* w = Open("L1\r\nL2\r\nL3\r\n", "Linebyline", "/x/RUN.LVL");
    w->SetSelection(0, 8);
    w->action("mnuDelLine")->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("L1L2"));
    QCOMPARE(w->Text(), std::string("L3\r\n"));
    QVERIFY(w->ChangesNotSaved);
    QCOMPARE(hooks.calls, std::vector<std::string>{"RenumLines"});
    w->action("mnuEditLine")->trigger();
    w->action("pmnuInsertLine")->trigger();
    QCOMPARE(hooks.calls,
             (std::vector<std::string>{"RenumLines", "SetupEditor lvl", "InsertLine"}));

    hooks.calls.clear();
    w = Open("B1\r\nB2\r\n", "Linebyline", "/x/run.bok");
    w->SetSelection(0, 4);
    w->mnuDelLine_Click();
    QCOMPARE(w->Text(), std::string("B2\r\n"));
    QVERIFY(hooks.calls.empty());
  }

  void lumbratePasteKeys() {
    strProgramTitle = "Lumbrate";
    frmEdit* w = Open("AAA", "View");
    QGuiApplication::clipboard()->setText("XY");
    w->SetSelection(3, 0);
    QTest::keyClick(w->txtEdit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w->Text(), std::string("AAAXY"));
    QTest::keyClick(w->txtEdit, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(w->Text(), std::string("AAAXY"));
    QTest::keyClick(w->txtEdit, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(w->Text(), std::string("AAAXYXY"));
    QCOMPARE(w->PanelText(5), std::string("Overwrite"));

    // Parvane's copy has no such keys in a read-only text.
    strProgramTitle = "Parvane";
    w = Open("AAA", "View");
    w->SetSelection(3, 0);
    QTest::keyClick(w->txtEdit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w->Text(), std::string("AAA"));
  }

  void clipboardMenusAndUndo() {
    frmEdit* w = Open("ABCDEF", "Edit");
    QVERIFY(!w->action("mnuPaste")->isEnabled());
    w->SetSelection(0, 3);
    w->action("mnuCut")->trigger();
    QCOMPARE(w->Text(), std::string("DEF"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("ABC"));
    QVERIFY(w->action("mnuPaste")->isEnabled());
    QVERIFY(!w->action("pmnuCopy")->isEnabled());
    w->SetSelection(3, 0);
    w->action("pmnuPaste")->trigger();
    QCOMPARE(w->Text(), std::string("DEFABC"));
    QVERIFY(!w->action("mnuPaste")->isEnabled());
    w->action("mnuUndo")->trigger();
    QCOMPARE(w->Text(), std::string("DEF"));
    // Del removes a selection even in a read-only text.
    w = Open("ABCDEF", "View");
    w->SetSelection(1, 2);
    QTest::keyClick(w->txtEdit, Qt::Key_Delete);
    QCOMPARE(w->Text(), std::string("ADEF"));
  }

  void printWritesTheSelection() {
    frmEdit* w = Open("L1\r\nL2\r\n", "View");
    w->SetSelection(4, 4);
    prompts->textAnswers.push_back((dir / "sel.pdf").string());
    w->mnuFilePrint_Click();
    QCOMPARE(LastMessage(), std::string("1 Page(s) sent to printer."));
    QCOMPARE(pvtest::PdfPageCount(dir / "sel.pdf"), 1);
    if (const auto t = pvtest::PdfText(dir / "sel.pdf")) {
      QVERIFY(t->find("L2") != std::string::npos);
      QVERIFY(t->find("L1") == std::string::npos);
    }
    // The command's scratch file went with it.
    QVERIFY(fs::is_empty(ScratchFolder()));
    w->SetSelection(0, 0);
    prompts->textAnswers.push_back((dir / "all.pdf").string());
    w->mnuFilePrint_Click();
    if (const auto t = pvtest::PdfText(dir / "all.pdf")) {
      QVERIFY(t->find("L1") != std::string::npos);
      QVERIFY(t->find("L2") != std::string::npos);
    }
    QVERIFY(fs::is_empty(ScratchFolder()));
  }

  // Parvane and Lumbrate side by side (two processes, as the user runs
  // them; the other is this program started again as the other program):
  // with Parvane's printer dialog up, the other program's text viewer prints
  // its own text. Both wrote one scratch file, and Parvane's printout held
  // the other program's text ("LUMBRATE SIDE TEXT") under its own pages-sent
  // message. Each prints its own; a second run of the same program too.
  void printSideBySideEachReadsItsOwn_data() {
    QTest::addColumn<QString>("other");
    QTest::newRow("Lumbrate meanwhile") << "Lumbrate";
    QTest::newRow("another Parvane meanwhile") << "Parvane";
  }
  void printSideBySideEachReadsItsOwn() {
    QFETCH(QString, other);
    auto sideBySide = std::make_shared<pvtest::MeanwhilePrompts>();
    InstallPrompts(sideBySide);
    frmEdit* w = Open("PARVANE SIDE TEXT\r\n", "View");
    const fs::path mine = dir / "mine.pdf", theirs = dir / "theirs.pdf";
    sideBySide->textAnswers.push_back(mine.string());
    int otherStatus = -1;
    const std::string theirText = other.toUpper().toStdString() + " OTHER RUN TEXT";
    sideBySide->meanwhile = [&] { otherStatus = RunTheOtherProgram(other.toStdString(), theirText, theirs); };
    w->mnuFilePrint_Click();
    QCOMPARE(otherStatus, 0);
    QVERIFY(fs::exists(mine));
    QVERIFY(fs::exists(theirs));
    const auto t = pvtest::PdfText(mine);
    if (!t) QSKIP("no pdftotext here to read the printout");
    QVERIFY2(t->find("PARVANE SIDE TEXT") != std::string::npos, t->c_str());
    QVERIFY2(t->find("OTHER RUN") == std::string::npos, t->c_str());
    const auto o = pvtest::PdfText(theirs);
    QVERIFY(o && o->find(theirText) != std::string::npos);
    QVERIFY2(o->find("SIDE TEXT") == std::string::npos, o->c_str());
    std::vector<std::string> said;
    for (const auto& a : sideBySide->asked)
      if (a.kind == "message") said.push_back(a.text);
    QCOMPARE(said, std::vector<std::string>{"1 Page(s) sent to printer."});
    // Each run's scratch file went with its command.
    for (const auto& folder : fs::directory_iterator(ScratchFolder().parent_path()))
      QVERIFY2(fs::is_empty(folder.path()), folder.path().c_str());
  }

  // The other program of printSideBySideEachReadsItsOwn, in a process of
  // its own: not run by itself.
  void printAsTheOtherProgram() {
    if (pvtest::TakeTheOtherProgramsPlace().isEmpty()) QSKIP("the other program of printSideBySideEachReadsItsOwn");
    frmEdit* w = Open(qEnvironmentVariable("PV_OTHER_TEXT").toStdString() + "\r\n", "View");
    prompts->textAnswers.push_back(qEnvironmentVariable("PV_OTHER_PDF").toStdString());
    w->mnuFilePrint_Click();
    QCOMPARE(LastMessage(), std::string("1 Page(s) sent to printer."));
  }

  // A large text in "View" mode is shown through txtLines: the bytes as
  // they came, the status panels, the keys and the mouse, copy, Del, Find
  // Next, Print of the selection and Save As, as the text box does them.
  void largeTextViewedThroughLines() {
    const std::string bytes = Bytes("A\r\nB\r\nCCCC\fPAGE\r\nNUL\0 \xe9 LONE\rCR BARE\nLF\r\nfind Me\r\nEND");
    // The caret's place and panels at every offset, as the text box gives them.
    std::vector<std::string> inBox;
    frmEdit* w = Open(bytes, "View");
    QVERIFY(w->txtEdit->isVisible());
    for (long long at = 0; at <= static_cast<long long>(bytes.size()); ++at) {
      w->SetSelection(at, 0);
      inBox.push_back(std::to_string(w->SelStart()) + " " + w->PanelText(1) + " " + w->PanelText(2));
    }
    frmEdit::LinesViewFrom = 0;
    w = Open(bytes, "View");
    QVERIFY(w->txtLines->isVisible());
    QVERIFY(!w->txtEdit->isVisible());
    QVERIFY(w->txtEdit->isReadOnly());
    QCOMPARE(w->Text(), bytes);
    QCOMPARE(w->TextLength(), static_cast<long long>(bytes.size()));
    for (long long at = 0; at <= static_cast<long long>(bytes.size()); ++at) {
      w->SetSelection(at, 0);
      QCOMPARE(std::to_string(w->SelStart()) + " " + w->PanelText(1) + " " + w->PanelText(2),
               inBox[static_cast<std::size_t>(at)]);
    }
    w->SetSelection(12, 0);  // the form feed starts a shown line, not a line
    QCOMPARE(w->PanelText(1), std::string("Line   3"));
    QCOMPARE(w->PanelText(2), std::string("Col   7"));

    // Keys: Down keeps the column, Right steps over a line end or a form
    // feed whole, Shift+End selects to the end of the shown line.
    w->txtLines->setFocus();
    w->SetSelection(0, 0);
    QTest::keyClick(w->txtLines, Qt::Key_Down);
    QTest::keyClick(w->txtLines, Qt::Key_Right);
    QCOMPARE(w->SelStart(), 4LL);  // after "B"
    QTest::keyClick(w->txtLines, Qt::Key_Right);
    QCOMPARE(w->SelStart(), 6LL);  // start of "CCCC"
    QTest::keyClick(w->txtLines, Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(w->SelText(), std::string("CCCC"));
    QTest::keyClick(w->txtLines, Qt::Key_Right);
    QTest::keyClick(w->txtLines, Qt::Key_Right);
    QCOMPARE(w->SelStart(), 11LL);  // behind the form feed
    QTest::keyClick(w->txtLines, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(w->SelText(), std::string("PAGE\r\n"));
    QTest::keyClick(w->txtLines, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("PAGE\r\n"));

    // The mouse: a click puts the caret where it points, a drag selects.
    ClickLinesAt(w, 20);
    QCOMPARE(w->SelStart(), 20LL);
    QCOMPARE(w->SelLength(), 0LL);
    w->SetSelection(17, 0);
    const QPoint from = w->txtLines->cursorRect().center();
    w->SetSelection(20, 0);
    const QPoint to = w->txtLines->cursorRect().center();
    QTest::mousePress(w->txtLines->viewport(), Qt::LeftButton, {}, from);
    QMouseEvent drag(QEvent::MouseMove, QPointF(to), w->txtLines->viewport()->mapToGlobal(QPointF(to)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w->txtLines->viewport(), &drag);
    QTest::mouseRelease(w->txtLines->viewport(), Qt::LeftButton, {}, to);
    QCOMPARE(w->SelText(), std::string("NUL"));

    // Find Next (F3) without regard to case, counting CR LF as two.
    w->txtFind->setText("FIND ME");
    w->SetSelection(0, 0);
    QTest::keyClick(w->txtLines, Qt::Key_F3);
    QCOMPARE(w->SelStart(), static_cast<long long>(bytes.find("find Me")));
    QCOMPARE(w->SelText(), std::string("find Me"));
    QCOMPARE(beeps, 0);

    // Print writes the selection; Save As the whole text, byte for byte.
    prompts->textAnswers.push_back((dir / "sel.pdf").string());
    w->mnuFilePrint_Click();
    if (const auto t = pvtest::PdfText(dir / "sel.pdf")) {
      QVERIFY(t->find("find Me") != std::string::npos);
      QVERIFY(t->find("PAGE") == std::string::npos);
    }
    prompts->textAnswers = {(dir / "saved").string()};
    w->mnuSaveFile_Click();
    QCOMPARE(ReadBytes(dir / "saved.txt"), bytes);

    // Del removes a selection here too.
    w->SetSelection(0, 3);
    QTest::keyClick(w->txtLines, Qt::Key_Delete);
    QCOMPARE(w->Text(), bytes.substr(3));
  }

  // Line pick, Delete Line and a rebuilt record in "Linebyline" mode on a
  // large text, and a text without line ends; the pick answers the same at
  // the end of a large text as at its start.
  void largeTextPickAndRecordLines() {
    frmEdit::LinesViewFrom = 0;
    frmEdit* w = Open("AAA\r\nBBB\r\nCCC\r\n", "Linebyline", "/x/RUN.LVL");
    QVERIFY(w->txtLines->isVisible());
    ClickLinesAt(w, 7);
    QCOMPARE(w->SelText(), std::string("BBB\r\n"));
    QCOMPARE(w->SelStart(), 5LL);
    QVERIFY(w->action("mnuDelLine")->isEnabled());
    ClickLinesAt(w, 10);  // first column: nothing
    QCOMPARE(w->SelLength(), 0LL);
    w->SetSelection(5, 5);
    w->SetSelText("XYZ\r\n");  // a rebuilt record in its place
    QCOMPARE(w->Text(), std::string("AAA\r\nXYZ\r\nCCC\r\n"));
    w->SetSelection(0, 5);
    w->action("mnuDelLine")->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("AAA"));
    QCOMPARE(w->Text(), std::string("XYZ\r\nCCC\r\n"));
    QCOMPARE(hooks.calls, std::vector<std::string>{"RenumLines"});

    w = Open("AAA\r\nBBB", "Linebyline");
    ClickLinesAt(w, 7);
    QCOMPARE(LastMessage(), std::string("Text problem in this line"));

    frmEdit::LinesViewFrom = kLinesViewFrom;
    std::string big;
    for (int i = 0; big.size() < kLinesViewFrom + 1000; ++i) big += "LINE " + std::to_string(i) + "\r\n";
    w = Open(big, "Linebyline");
    QVERIFY(w->txtLines->isVisible());
    const long long last = static_cast<long long>(big.rfind("LINE "));
    ClickLinesAt(w, last + 2);
    QCOMPARE(w->SelText(), big.substr(static_cast<std::size_t>(last)));
  }

  // A large text to be edited goes into the text box: when the window
  // activates in "Edit" mode, or at once when it already shows in it.
  void largeTextForEditingUsesTheBox() {
    frmEdit::LinesViewFrom = 0;
    frmEdit* w = Open("ABC\r\nDEF", "Edit");
    QVERIFY(w->txtEdit->isVisible());
    QVERIFY(!w->txtLines->isVisible());
    QVERIFY(!w->txtEdit->isReadOnly());
    QCOMPARE(w->Text(), std::string("ABC\r\nDEF"));
    w->SetSelection(3, 0);
    w->txtEdit->setFocus();
    QTest::keyClicks(w->txtEdit, "x");
    QCOMPARE(w->Text(), std::string("ABCX\r\nDEF"));
    w->SetText("NEW TEXT");
    QVERIFY(w->txtEdit->isVisible());
    QCOMPARE(w->Text(), std::string("NEW TEXT"));
    // Back to viewing: the lines again, the box emptied.
    w->EditFileMode = "View";
    w->SetText("L1\r\nL2");
    QVERIFY(w->txtLines->isVisible());
    QVERIFY(w->txtEdit->document()->isEmpty());
    QCOMPARE(w->Text(), std::string("L1\r\nL2"));
  }

  void readOnlyEntryPoint() {
    frmEdit* w = EditWindow();
    w->EditFileMode = "Edit";
    bool checked = false;
    QTimer::singleShot(0, [&] {
      checked = w->isVisible() && w->txtEdit->isReadOnly() && w->EditFileMode == "View" &&
                w->Text() == "Descriptions Salvaged:\r\nSSN\r\n0001" &&
                w->windowTitle() == "Parvane";
      w->mnuCloseEditor_Click();
    });
    ShowTextInViewer("", "Descriptions Salvaged:\r\nSSN\r\n0001");
    QVERIFY(checked);
    QVERIFY(!w->isVisible());
    QVERIFY(prompts->asked.empty());
  }

  // A text typed into the viewer while it is shown is asked about before
  // ShowTextInViewer puts a listing in its place: Cancel keeps the typed
  // text and shows nothing, No shows the listing.
  void readOnlyEntryPointAsksAboutAChangedText() {
    const std::string file = (dir / "notes.txt").string();
    pvtest::WriteBytes(file, "ABC");
    for (const MsgResult answer : {MsgResult::Cancel, MsgResult::No}) {
      frmEdit* w = Open("ABC", "Edit", file);
      QTest::keyClicks(w->txtEdit, "D");
      const std::string typed = w->Text();
      QCOMPARE(typed.size(), std::size_t(4));
      prompts->asked.clear();
      prompts->messageAnswers = {answer};
      std::string listed;
      QObject shownModally;  // ends the check below with this round
      QTimer::singleShot(0, &shownModally, [&] {
        if (!w->isVisible()) return;
        listed = w->Text();
        w->mnuCloseEditor_Click();
      });
      ShowTextInViewer("", "LISTING");
      QCOMPARE(prompts->messages(), std::vector<std::string>{"Save Changes?"});
      if (answer == MsgResult::Cancel) {
        QCOMPARE(listed, std::string());
        QVERIFY(w->isVisible());
        QCOMPARE(w->Text(), typed);
        QCOMPARE(w->EditFileName, file);
        QCOMPARE(w->EditFileMode, std::string("Edit"));
      } else {
        QCOMPARE(listed, std::string("LISTING"));
        QVERIFY(!w->isVisible());
      }
      QCOMPARE(pvtest::ReadBytes(file), std::string("ABC"));
    }
  }

  void sharedInstanceAndPlacement() {
    frmEdit* w = Open("T", "View");
    w->mnuCloseEditor_Click();  // Close hides; the same window serves the next caller
    QVERIFY(!w->isVisible());
    QCOMPARE(EditWindow(), w);
    QCOMPARE(w->Text(), std::string("T"));
    w->show();
    w->resize(500, 300);
    w->close();  // the close box unloads and keeps the placement
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!IsEditWindowLoaded());
    SyncSettings("Parvane");
    QCOMPARE(GetSetting("Parvane", "frmEdit", "Width"), std::string("7500"));
    QCOMPARE(GetSetting("Parvane", "frmEdit", "Height"), std::string("4500"));
    frmEdit* again = EditWindow();
    QCOMPARE(again->size(), QSize(500, 300));
    QCOMPARE(again->Text(), std::string());
  }
};

PV_QTEST_MAIN(FrmEditTest)
#include "frmedit_qtest.moc"
