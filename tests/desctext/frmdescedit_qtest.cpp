// "Search & Replace" (frmDescEdit) driven through its controls and the
// scripted prompts: in single-text mode from the text editor's Search and
// Replace item, and in all-descriptions mode over a real project file, down
// to the bytes of the project.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <memory>

#include "support/qtestmain.h"
#include "../support/testenv.h"
#include "../support/windowrules.h"
#include "desctext/descsearch.h"
#include "desctext/ui/frmDescEdit.h"
#include "desctext/ui/frmDescText.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kEditRecLen = kDescRecordLength;

std::string EditRecord(const std::string& ssn, const std::string& text, const std::string& designation = "") {
  DescRecord r;
  ClearRecord(r);
  r.SSN = ssn;
  r.Designation = designation.empty() ? "MARK " + ssn : designation;
  r.NewText = text;
  r.ProgVersion = "0.0";
  r.EndMark = "@";
  return std::string(RecordBytes(r));
}

DescRecord EditRecordAt(const std::string& bytes, std::size_t recNo) {
  DescRecord r;
  SetRecordBytes(r, std::string_view(bytes).substr((recNo - 1) * kEditRecLen, kEditRecLen));
  return r;
}

frmDescEdit* OpenSearchWindow() {
  for (QWidget* w : QApplication::allWidgets())
    if (auto* f = qobject_cast<frmDescEdit*>(w); f && f->isVisible()) return f;
  return nullptr;
}

}  // namespace

class FrmDescEditTest : public QObject {
  Q_OBJECT

  std::shared_ptr<ScriptedPrompts> prompts;
  fs::path dir, des;
  std::string original;
  int beeps = 0;
  bool driven = false;

  std::vector<std::string> Messages() const { return prompts->messages(); }

  // Runs `drive` on the search window once it is up, from `open` (which
  // shows it modally); the window is closed afterwards if `drive` left it open.
  void Drive(const std::function<void()>& open, const std::function<void(frmDescEdit*)>& drive) {
    driven = false;
    QTimer::singleShot(0, [&] {
      frmDescEdit* f = OpenSearchWindow();
      if (!f) return;
      driven = true;
      f->beep = [this] { ++beeps; };
      drive(f);
      if (OpenSearchWindow()) OpenSearchWindow()->Unload();
    });
    open();
    QVERIFY(driven);
  }

  // The editor holding `text` with `selStart`..+`selLength` selected, its
  // Search and Replace item clicked.
  frmDescText* FromEditor(const std::string& text, int selStart, int selLength,
                          const std::function<void(frmDescEdit*)>& drive) {
    if (IsDescTextWindowLoaded()) delete DescTextWindow();
    frmDescText* editor = DescTextWindow();
    editor->SetNewText(text);
    QTextCursor c = editor->txtViewFile->textCursor();
    c.setPosition(selStart);
    c.setPosition(selStart + selLength, QTextCursor::KeepAnchor);
    editor->txtViewFile->setTextCursor(c);
    editor->show();
    Drive([editor] { editor->action("mnuSearchNReplace")->trigger(); }, drive);
    return editor;
  }

  void WriteProject(const std::vector<std::string>& records) {
    original = EditRecord("0000", "");
    for (const std::string& r : records) original += r;
    pvtest::WriteBytes(des, original);
    strDesFileName = des.string();
  }
  std::string OnDisk() const { return pvtest::ReadBytes(des); }

  void AllDescriptions(const std::function<void(frmDescEdit*)>& drive) {
    Drive([] { SearchAllDescriptions(nullptr); }, drive);
  }

 private slots:
  void initTestCase() { QCoreApplication::setApplicationName("Parvane"); }

  void init() {
    pvtest::IsolateHome();
    ResetProgramState();
    prompts = std::make_shared<ScriptedPrompts>();
    InstallPrompts(prompts);
    strProgramTitle = "Parvane";
    CurrentDescTextTools() = {};
    InstallSearchAndReplace();
    frmDescEdit::ResetRunState();
    beeps = 0;
    dir = pvtest::MakeTempDir("edit");
    des = dir / "p.des";
  }

  void cleanup() {
    std::error_code ec;
    fs::permissions(des, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir, ec);
    ResetProgramState();
  }

  // --- Single text -------------------------------------------------------------------

  void singleTextFindsInTurnAndHandsBackOnClose() {
    frmDescText* editor = FromEditor("CURB AT\nTHE CURB", 0, 4, [&](frmDescEdit* f) {
      QCOMPARE(f->windowTitle(), QString("Search & Replace"));
      QCOMPARE(f->txtFind->text(), QString("CURB"));
      QVERIFY(pvtest::UnnamedControls(f).isEmpty());
      // A hit at character 1 is found first.
      f->cmdFindNext->click();
      QCOMPARE(f->SelStart(), 0LL);
      QCOMPARE(f->SelLength(), 4LL);
      // The next search starts after the selection; the line break counts two.
      f->cmdFindNext->click();
      QCOMPARE(f->SelStart(), 13LL);
      QCOMPARE(f->txtViewFile->textCursor().selectedText(), QString("CURB"));
      f->cmdFindNext->click();
      QCOMPARE(Messages(), std::vector<std::string>{"Word not found!"});
      QCOMPARE(prompts->asked.back().title, std::string("Parvane"));
      QCOMPARE(f->SelStart(), 0LL);
      QCOMPARE(f->SelLength(), 0LL);
      // Replace All: every occurrence, no message.
      f->txtReplace->setText("KERB");
      f->cmdReplaceAll->click();
      QCOMPARE(f->Text(), std::string("KERB AT\r\nTHE KERB"));
      QCOMPARE(Messages().size(), std::size_t(1));
      f->CancelButton->click();
      QVERIFY(!OpenSearchWindow());
    });
    QCOMPARE(editor->NewText(), std::string("KERB AT\r\nTHE KERB"));
    QVERIFY(editor->action("mnuUndo")->isEnabled());
    editor->mnuUndo_Click();
    QCOMPARE(editor->NewText(), std::string("CURB AT\r\nTHE CURB"));
  }

  void replaceWithoutSelectionInsertsThenSearches() {
    FromEditor("ROD IN ROD", 0, 0, [&](frmDescEdit* f) {
      QTest::keyClicks(f->txtFind, "rod");
      QCOMPARE(f->txtFind->text(), QString("ROD"));
      QTest::keyClicks(f->txtReplace, "pipe");
      f->cmdReplace->click();  // caret at the start: inserts there
      QCOMPARE(f->Text(), std::string("PIPEROD IN ROD"));
      QCOMPARE(f->SelStart(), 4LL);
      QCOMPARE(f->SelLength(), 3LL);
      f->cmdReplace->click();
      QCOMPARE(f->Text(), std::string("PIPEPIPE IN ROD"));
      QCOMPARE(f->SelStart(), 12LL);
      // A replacement holding the search text is not found again.
      f->txtFind->setText("P");
      f->txtReplace->setText("PP");
      f->txtViewFile->setTextCursor(QTextCursor(f->txtViewFile->document()));
      f->cmdFindNext->click();
      f->cmdReplace->click();
      QCOMPARE(f->Text(), std::string("PPIPEPIPE IN ROD"));
      QCOMPARE(f->SelStart(), 3LL);
    });
  }

  // Leaving by Esc, the close box or Find Next with an empty Find closed
  // without handing the text back: a Replace All made in it was lost with no
  // question. Every way out hands back the text as the box shows it.
  void everyWayOutHandsBackTheText() {
    const std::function<void(frmDescEdit*)> ways[] = {
        [](frmDescEdit* f) { f->cmdFindNext->click(); },
        [](frmDescEdit* f) { QTest::keyClick(f->txtFind, Qt::Key_Escape); },
        [](frmDescEdit* f) { f->close(); },
        [](frmDescEdit* f) { f->CancelButton->click(); },
    };
    for (const auto& leave : ways) {
      frmDescText* editor = FromEditor("RAOD NEAR RAOD", 0, 0, [&](frmDescEdit* f) {
        f->txtFind->setText("RAOD");
        f->txtReplace->setText("ROAD");
        f->cmdReplaceAll->click();
        prompts->asked.clear();
        f->txtFind->clear();
        leave(f);
        QVERIFY(!OpenSearchWindow());
      });
      QVERIFY(Messages().empty());
      QCOMPARE(editor->NewText(), std::string("ROAD NEAR ROAD"));
    }
  }

  void keysAreFiltered() {
    FromEditor("A;B", 0, 0, [&](frmDescEdit* f) {
      f->txtFind->setFocus();
      QTest::keyClicks(f->txtFind, "ab;c");
      QCOMPARE(f->txtFind->text(), QString("ABC"));
      QCOMPARE(beeps, 1);
      QTest::keyClick(f->txtFind, Qt::Key_Return);  // Enter moves on, as Tab
      QCOMPARE(f->focusWidget(), static_cast<QWidget*>(f->txtReplace));
      f->txtFind->setText("B");
      QTest::keyClick(f->txtReplace, Qt::Key_F3);
      QCOMPARE(f->SelStart(), 2LL);
    });
  }

  // --- All descriptions ---------------------------------------------------------------

  void allDescriptionsWalksInSsnOrder() {
    const std::string designation = "CURB STATION";  // stored padded to 50
    WriteProject({EditRecord("0030", "CURB AT 30"), EditRecord("0012", "AT THE CURB", designation),
                  EditRecord("0020", "NONE"), EditRecord("0025", "CURB FIRST, CURB AGAIN")});
    AllDescriptions([&](frmDescEdit* f) {
      ClearDescRecord();  // (the index rebuilt before the window showed reads through it)
      CurDesc.Designation = "KEPT";
      f->txtFind->setText("CURB");
      f->cmdFindNext->click();
      QCOMPARE(f->windowTitle(),
               QString("Descriptive Text For 0012 ") + QString::fromStdString(designation) +
                   QString(50 - designation.size(), ' '));
      QCOMPARE(f->Text(), std::string("AT THE CURB"));
      QCOMPARE(f->SelStart(), 7LL);
      QCOMPARE(frmDescEdit::CurrentWord, std::string("CURB"));
      // Find Next again selects the same occurrence, then moves on.
      f->cmdFindNext->click();
      QCOMPARE(f->SelStart(), 7LL);
      QCOMPARE(frmDescEdit::CurrentSsn(), int16_t(12));
      f->cmdFindNext->click();
      QCOMPARE(frmDescEdit::CurrentSsn(), int16_t(25));
      QCOMPARE(f->SelStart(), 0LL);
      // A hit at the first character is shown once; the same text goes on.
      f->cmdFindNext->click();
      QCOMPARE(frmDescEdit::CurrentSsn(), int16_t(25));
      QCOMPARE(f->SelStart(), 12LL);
      f->cmdFindNext->click();
      QCOMPARE(frmDescEdit::CurrentSsn(), int16_t(30));
      QVERIFY(Messages().empty());
      f->cmdFindNext->click();
      QCOMPARE(Messages(), std::vector<std::string>{"Search complete!"});
      QVERIFY(OpenSearchWindow());  // stays open, the text as it was
      QCOMPARE(f->Text(), std::string("CURB AT 30"));
      f->CancelButton->click();
    });
    QCOMPARE(frmDescEdit::CurrentWord, std::string());
    QCOMPARE(CurDesc.Designation.trimmed(), std::string("KEPT"));
    QVERIFY(OnDisk() == original);
  }

  void textNotFoundCloses() {
    WriteProject({EditRecord("0001", "NONE")});
    AllDescriptions([&](frmDescEdit* f) {
      f->txtFind->setText("CURB");
      f->cmdFindNext->click();
      QCOMPARE(Messages(), std::vector<std::string>{"Text not found!"});
      QVERIFY(!OpenSearchWindow());
    });
  }

  void replaceAllAsksThenWritesTheProject_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("yes") << int(MsgResult::Yes);
    QTest::newRow("no") << int(MsgResult::No);
    QTest::newRow("cancel") << int(MsgResult::Cancel);
  }
  void replaceAllAsksThenWritesTheProject() {
    QFETCH(int, answer);
    WriteProject({EditRecord("0003", "CURB"), EditRecord("0001", "NONE"),
                  EditRecord("0002", "CURB TO CURB"), EditRecord("0009", "THE CURB.")});
    prompts->messageAnswers = {MsgResult(answer), MsgResult::Ok};
    AllDescriptions([&](frmDescEdit* f) {
      f->txtFind->setText("CURB");
      f->txtReplace->setText("KERB");
      f->cmdFindNext->click();
      f->cmdReplaceAll->click();
      // The box shows the mark as it is on disk now.
      QCOMPARE(f->Text(), std::string(MsgResult(answer) == MsgResult::Yes ? "KERB TO KERB" : "CURB TO CURB"));
    });
    QCOMPARE(prompts->asked.at(0).text,
             std::string("Warning - This will replace all occurrences in all descriptions in the file.\r\nContinue?"));
    if (MsgResult(answer) != MsgResult::Yes) {
      QCOMPARE(Messages().size(), std::size_t(1));
      QVERIFY(OnDisk() == original);
      return;
    }
    QCOMPARE(Messages().at(1), std::string(" 3 replacements made."));
    const std::string now = OnDisk();
    for (std::size_t rec : {1u, 3u}) QVERIFY(now.substr((rec - 1) * kEditRecLen, kEditRecLen) ==
                                             original.substr((rec - 1) * kEditRecLen, kEditRecLen));
    QCOMPARE(EditRecordAt(now, 2).NewText.trimmed(), std::string("KERB"));
    QCOMPARE(EditRecordAt(now, 4).NewText.trimmed(), std::string("KERB TO KERB"));
    QCOMPARE(EditRecordAt(now, 5).NewText.trimmed(), std::string("THE KERB."));
  }

  void replaceWritesTheShownMark() {
    WriteProject({EditRecord("0004", "NONE"), EditRecord("0007", "SET IN CURB, CURB")});
    AllDescriptions([&](frmDescEdit* f) {
      ClearDescRecord();
      CurDesc.Designation = "KEPT";
      f->txtFind->setText("CURB");
      f->txtReplace->setText("KERB");
      f->cmdFindNext->click();
      f->cmdReplace->click();
      QCOMPARE(f->Text(), std::string("SET IN KERB, CURB"));
      QCOMPARE(f->SelStart(), 13LL);  // the next occurrence, after the replacement
    });
    const DescRecord rec = EditRecordAt(OnDisk(), 3);
    QCOMPARE(rec.NewText.trimmed(), std::string("SET IN KERB, CURB"));
    QCOMPARE(rec.ProgVersion.trimmed(), RecordVersionText());
    QVERIFY(OnDisk().substr(0, 2 * kEditRecLen) == original.substr(0, 2 * kEditRecLen));
    QCOMPARE(CurDesc.Designation.trimmed(), std::string("KEPT"));
  }

  // After Replace All the box shows the mark as Replace All left it, and
  // Replace writes nothing until Find Next has found an occurrence again:
  // it never puts the text shown before back over Replace All's work.
  void replaceAfterReplaceAllKeepsItsWork() {
    WriteProject({EditRecord("0001", "NONE"), EditRecord("0002", "CURB TO CURB"), EditRecord("0003", "THE CURB")});
    prompts->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
    std::string afterReplaceAll;
    AllDescriptions([&](frmDescEdit* f) {
      f->txtFind->setText("CURB");
      f->txtReplace->setText("KERB");
      f->cmdFindNext->click();
      QCOMPARE(frmDescEdit::CurrentSsn(), int16_t(2));
      f->cmdReplaceAll->click();
      QCOMPARE(Messages().back(), std::string(" 2 replacements made."));
      afterReplaceAll = OnDisk();
      QCOMPARE(f->Text(), std::string("KERB TO KERB"));
      QCOMPARE(f->windowTitle().trimmed(), QString("Descriptive Text For 0002 MARK 0002"));
      f->cmdReplace->click();
      QCOMPARE(f->Text(), std::string("KERB TO KERB"));
      QVERIFY(OnDisk() == afterReplaceAll);
      // Find Next goes on: no description holds the text any more.
      f->cmdFindNext->click();
      QCOMPARE(Messages().back(), std::string("Search complete!"));
    });
    QCOMPARE(EditRecordAt(afterReplaceAll, 3).NewText.trimmed(), std::string("KERB TO KERB"));
    QCOMPARE(EditRecordAt(afterReplaceAll, 4).NewText.trimmed(), std::string("THE KERB"));
    QCOMPARE(Messages().size(), std::size_t(3));
  }

  // Replace writes only over the mark Find Next showed: when the project was
  // written meanwhile (here as the other program would write it), the mark
  // is named, nothing is written and the box keeps its text.
  void replaceWritesOnlyOverTheMarkItShowed_data() {
    const std::string header = EditRecord("0000", "");
    const std::string none = EditRecord("0004", "NONE");
    QTest::addColumn<QByteArray>("between");
    QTest::addColumn<QString>("message");
    QTest::newRow("its text changed")
        << QByteArray::fromStdString(header + none + EditRecord("0007", "SET IN CURB, CURB. ROCK."))
        << "SSN 0007 (MARK 0007) was changed in the project file after this window read it.";
    QTest::newRow("renumbered: SSN 7 holds another mark")
        << QByteArray::fromStdString(header + EditRecord("0007", "NONE", "MARK 0004") +
                                     EditRecord("0008", "SET IN CURB, CURB", "MARK 0007"))
        << "SSN 0007 (MARK 0007) was changed in the project file after this window read it: it now holds "
           "MARK 0004.";
    QTest::newRow("deleted") << QByteArray::fromStdString(header + none)
                             << "SSN 0007 (MARK 0007) was deleted from the project file after this window read it.";
  }
  void replaceWritesOnlyOverTheMarkItShowed() {
    QFETCH(QByteArray, between);
    QFETCH(QString, message);
    WriteProject({EditRecord("0004", "NONE"), EditRecord("0007", "SET IN CURB, CURB")});
    AllDescriptions([&](frmDescEdit* f) {
      f->txtFind->setText("CURB");
      f->txtReplace->setText("KERB");
      f->cmdFindNext->click();
      QCOMPARE(frmDescEdit::CurrentSsn(), int16_t(7));
      pvtest::WriteBytes(des, between.toStdString());
      f->cmdReplace->click();
      QCOMPARE(Messages(), std::vector<std::string>{message.toStdString() + "\r\nNothing was written."});
      QCOMPARE(f->Text(), std::string("SET IN CURB, CURB"));
    });
    QVERIFY(OnDisk() == between.toStdString());
  }

  // The replacement box refuses a typed or pasted "@"; one it holds all the
  // same (set by the program) stops Replace All before any write, and only
  // that reason is shown.
  void replaceAllWithAnAtSignSaysWhyOnly() {
    WriteProject({EditRecord("0001", "CURB")});
    prompts->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
    AllDescriptions([&](frmDescEdit* f) {
      f->txtFind->setText("CURB");
      f->txtReplace->setText("A@B");
      f->cmdFindNext->click();
      f->cmdReplaceAll->click();
    });
    QCOMPARE(Messages().back(), std::string(kMsgReplacementHoldsRecordEnd));
    QVERIFY(OnDisk() == original);
  }

  void replaceNeverCutsOrWritesAReadOnlyProject() {
    std::string full(4895, 'X');
    full += " CURB";  // 4,900 characters
    WriteProject({EditRecord("0001", full), EditRecord("0002", "CURB")});
    AllDescriptions([&](frmDescEdit* f) {
      f->txtFind->setText("CURB");
      f->txtReplace->setText("CONCRETE");
      f->cmdFindNext->click();
      f->cmdReplace->click();
      QCOMPARE(Messages(), std::vector<std::string>{
                               "Text exceeds 4900 characters.\r\nThe description of 0001 was not changed."});
      QCOMPARE(f->Text(), full);  // the box as it was
      QCOMPARE(f->SelStart(), 4896LL);
      QVERIFY(OnDisk() == original);
      // The next mark, in a project marked read-only.
      fs::permissions(des, fs::perms::owner_read);
      f->cmdFindNext->click();
      f->cmdFindNext->click();
      QCOMPARE(frmDescEdit::CurrentSsn(), int16_t(2));
      f->cmdReplace->click();
      // Both refusals name the project and the reason.
      const std::string refusal = "Could not write to .des file!\r\n" + des.string() + "\r\nPermission denied";
      QCOMPARE(Messages().back(), refusal);
      QCOMPARE(f->Text(), std::string("CURB"));
      prompts->messageAnswers = {MsgResult::Yes};
      f->cmdReplaceAll->click();
      QCOMPARE(Messages().back(), refusal);
    });
    QVERIFY(OnDisk() == original);
  }
};

PV_QTEST_MAIN(FrmDescEditTest)
#include "frmdescedit_qtest.moc"
