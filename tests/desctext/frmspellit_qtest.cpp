// The spell checker from the text editor's Spelling button, driven through its
// controls and the scripted prompts: a change handed back to the editor with
// the user words and learned abbreviations on disk, Esc leaving the editor's
// text alone, the red highlight and "(No Suggestion)", and a failed start
// that writes nothing.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <memory>
#include <set>

#include "support/qtestmain.h"
#include "../support/testenv.h"
#include "parvanealone.h"
#include "desctext/abbreviations.h"
#include "desctext/ui/frmDescText.h"
#include "desctext/ui/frmSpellIt.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "store/programwide.h"

namespace fs = std::filesystem;

namespace {

class FakeSpellEngine : public SpellEngine {
 public:
  std::set<std::string> rejected = {"tset", "Tset", "zzq", "Zzq", "mller", "Mller"};
  bool spell(const std::string& w) override { return !rejected.count(w); }
  std::vector<std::string> suggest(const std::string& w) override {
    if (w == "tset") return {"test", "set"};
    if (w == "Tset") return {"Test", "Set"};
    if (w == "mller") return {"miller"};
    if (w == "Mller") return {"Miller", "Muller"};
    return {};
  }
};

frmSpellIt* OpenSpellWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = qobject_cast<frmSpellIt*>(w); f && f->isVisible()) return f;
  for (QWidget* w : QApplication::allWidgets())
    if (auto* f = qobject_cast<frmSpellIt*>(w); f && f->isVisible()) return f;
  return nullptr;
}

// The characters of the spell window's text shown in red (the rejected
// word), in order.
QString RedText(QTextEdit* box) {
  QString red;
  QTextCursor cursor(box->document());
  while (!cursor.atEnd()) {
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    if (cursor.charFormat().foreground().color() == QColor(255, 0, 0)) red += cursor.selectedText();
    cursor.clearSelection();
  }
  return red;
}

// A fresh text editor whose text the user cleared and then typed as `typed`.
frmDescText* EditorWithTyped(const char* typed) {
  if (IsDescTextWindowLoaded()) delete DescTextWindow();
  frmDescText* editor = DescTextWindow();
  editor->SetNewText("OLD TEXT");
  editor->show();
  QApplication::setActiveWindow(editor);
  editor->findChild<QPushButton*>("cmdClear")->click();
  auto* box = editor->findChild<QPlainTextEdit*>("txtViewFile");
  box->setFocus();
  QTest::keyClicks(box, typed);
  return editor;
}

}  // namespace

class FrmSpellItTest : public QObject {
  Q_OBJECT

  std::shared_ptr<ScriptedPrompts> prompts;
  fs::path support;
  bool engineMissing = false;
  bool spellShown = false;

  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const auto& a : prompts->asked)
      if (a.kind == "message") out.push_back(a.text);
    return out;
  }

  // Clicks Spelling in a fresh editor holding `text`; `drive` runs inside the
  // modal spell window.
  frmDescText* RunSpelling(const std::string& text, const std::function<void(frmSpellIt*)>& drive) {
    if (IsDescTextWindowLoaded()) delete DescTextWindow();
    frmDescText* editor = DescTextWindow();
    editor->SetNewText(text);
    editor->show();
    bool driven = false;
    QTimer::singleShot(0, [&] {
      frmSpellIt* f = OpenSpellWindow();
      if (!f) return;
      driven = true;
      drive(f);
      if (f->isVisible()) f->findChild<QPushButton*>("cmdCancel")->click();  // a failed check
    });
    editor->findChild<QPushButton*>("cmdChkSpell")->click();
    spellShown = driven;
    return editor;
  }

 private slots:
  void initTestCase() { QCoreApplication::setApplicationName("Parvane"); }

  void init() {
    prompts = pvtest::StartParvaneAlone();
    support = pvtest::UseEmptySupportFolder();
    pvtest::WriteBytes(support / "Abbreviations.txt", "ST                  STREET\r\n");
    pvtest::WriteBytes(support / "Spell.doc", "");
    pvtest::WriteBytes(support / "UserDictionary.txt", "azimuth\r\n");
    ForgetAbbreviations();
    CurrentDescTextTools() = {};
    InstallSpellChecker();
    engineMissing = false;
    SpellEngineFactory() = [this](std::string& error) -> std::unique_ptr<SpellEngine> {
      if (engineMissing) {
        error = "Cannot open spelling dictionary";
        return nullptr;
      }
      return std::make_unique<FakeSpellEngine>();
    };
  }

  void changeAddAndLearn() {
    SaveSetting(strProgramTitle, "Settings", "Learn", "True");
    frmDescText* editor = RunSpelling("TSET ZZQ ROAD", [](frmSpellIt* f) {
      f->findChild<QPushButton*>("cmdStart")->click();
      QCOMPARE(f->findChild<QLabel*>("lblFind")->text(), QString("TSET"));
      QCOMPARE(f->findChild<QLineEdit*>("txtSpell")->text(), QString("TEST"));
      // The rejected word is red in the text.
      QTextCursor c(f->findChild<QTextEdit*>("rtfSpell")->document());
      c.setPosition(2);
      QCOMPARE(c.charFormat().foreground().color(), QColor(255, 0, 0));
      f->findChild<QPushButton*>("cmdChange")->click();
      auto* list = f->findChild<QListWidget*>("lstCorrect");
      QCOMPARE(f->findChild<QLabel*>("lblFind")->text(), QString("ZZQ"));
      QCOMPARE(list->item(0)->text(), QString(kNoSuggestion));
      QVERIFY(!list->isEnabled());
      f->findChild<QPushButton*>("cmdAdd")->click();
    });
    QVERIFY(spellShown);
    QCOMPARE(editor->NewText(), std::string("TEST ZZQ ROAD"));
    QCOMPARE(Messages(), std::vector<std::string>{kSpellComplete});
    QCOMPARE(pvtest::ReadBytes(support / "UserDictionary.txt"), std::string("azimuth\r\nzzq\r\n"));
    QCOMPARE(pvtest::ReadBytes(support / "Abbreviations.txt"),
             std::string("ST                  STREET\r\nTSET                TEST\r\n"));
  }

  // The user clears the editor, types a text with numbers in it and changes
  // the rejected word: only that word is replaced, in the window (where it
  // is the red stretch) and in the text handed back to the editor.
  void changeReplacesOnlyTheRejectedWord() {
    struct Case {
      const char* typed;
      const char* checked;
    };
    const Case cases[] = {
        {"set 2.5 deep. mller road.", "SET 2.5 DEEP. MILLER ROAD."},
        // The editor writes the equivalent of a distance as it is typed.
        {"go 1.5 m and 2.25 m. mller 3.5 road", "GO 1.5 M (4.9 FT) AND 2.25 M. MILLER 3.5 ROAD"},
        {"go 2.5 km north. mller", "GO 2.5 KM (1.6 MI) NORTH. MILLER"},
        {"mller road 2.5 km.", "MILLER ROAD 2.5 KM."},
    };
    for (const Case& c : cases) {
      frmDescText* editor = EditorWithTyped(c.typed);
      QString red;
      bool driven = false;
      QTimer::singleShot(0, [&] {
        frmSpellIt* f = OpenSpellWindow();
        if (!f) return;
        driven = true;
        [&] {
        f->findChild<QPushButton*>("cmdStart")->click();
        QCOMPARE(f->findChild<QLabel*>("lblFind")->text(), QString("MLLER"));
        QCOMPARE(f->findChild<QLineEdit*>("txtSpell")->text(), QString("MILLER"));
        // The red stretch of the text is the rejected word.
        red = RedText(f->findChild<QTextEdit*>("rtfSpell"));
        f->findChild<QPushButton*>("cmdChange")->click();
        }();
        if (f->isVisible()) f->findChild<QPushButton*>("cmdCancel")->click();  // a failed check
      });
      editor->findChild<QPushButton*>("cmdChkSpell")->click();
      QVERIFY2(driven, c.typed);
      QCOMPARE(red, QString("MLLER"));
      QCOMPARE(QString::fromStdString(editor->NewText()), QString(c.checked));
      prompts->asked.clear();
    }
  }

  // The rejected word is the only red stretch of the text, however the
  // walk left the word before it (the first word of the text, where the
  // cursor stands): changed, ignored, added, or the text reformatted.
  void onlyTheRejectedWordIsRed() {
    struct Case {
      const char* typed;
      const char* button;       // pressed at the first word
      QStringList red;          // the red text at each stop, from Start on
      const char* checked;      // the text handed back when the walk ends
    };
    const Case cases[] = {
        {"mller set in rock near mller", "cmdChange", {"MLLER", "MLLER"}, "MILLER SET IN ROCK NEAR MILLER"},
        {"mller set in rock near tset", "cmdIgnore", {"MLLER", "TSET"}, "MLLER SET IN ROCK NEAR TEST"},
        {"mller set in rock near tset", "cmdAdd", {"MLLER", "TSET"}, "MLLER SET IN ROCK NEAR TEST"},
        {"mller set in rock near tset", "cmdFormat", {"MLLER", "", "TSET"}, "MILLER SET IN ROCK NEAR TEST"},
    };
    for (const Case& c : cases) {
      pvtest::WriteBytes(support / "UserDictionary.txt", "azimuth\r\n");  // as before an Add
      frmDescText* editor = EditorWithTyped(c.typed);
      QStringList red;
      bool driven = false;
      QTimer::singleShot(0, [&] {
        frmSpellIt* f = OpenSpellWindow();
        if (!f) return;
        driven = true;
        auto* rtf = f->findChild<QTextEdit*>("rtfSpell");
        auto* change = f->findChild<QPushButton*>("cmdChange");
        f->findChild<QPushButton*>("cmdStart")->click();
        red << RedText(rtf);
        f->findChild<QPushButton*>(c.button)->click();
        // Then every word the walk stops at is changed as suggested.
        for (int i = 0; i < 5 && f->isVisible(); ++i) {
          red << RedText(rtf);
          change->click();
        }
        if (f->isVisible()) f->findChild<QPushButton*>("cmdCancel")->click();  // a failed check
      });
      editor->findChild<QPushButton*>("cmdChkSpell")->click();
      QVERIFY2(driven, c.button);
      QCOMPARE(red, c.red);
      QCOMPARE(QString::fromStdString(editor->NewText()), QString(c.checked));
      prompts->asked.clear();
    }
  }

  // A word holding "~-": "Unexpected error" is shown and the
  // walk goes on to the next rejected word and the end; the text is kept
  // (nothing was said).
  void tildeDashWordIsSaidAndTheWalkGoesOn() {
    frmDescText* editor = RunSpelling("A~-B TSET ROAD", [this](frmSpellIt* f) {
      f->findChild<QPushButton*>("cmdStart")->click();
      QCOMPARE(Messages(), std::vector<std::string>{"Unexpected error"});
      QCOMPARE(prompts->asked.back().title, strProgramTitle);
      QCOMPARE(f->findChild<QLabel*>("lblFind")->text(), QString("TSET"));
      f->findChild<QPushButton*>("cmdIgnore")->click();
    });
    QVERIFY(spellShown);
    QCOMPARE(editor->NewText(), std::string("A~-B TSET ROAD"));
    QCOMPARE(Messages(), (std::vector<std::string>{"Unexpected error", kSpellComplete}));
  }

  void escapeLeavesEditorText() {
    frmDescText* editor = RunSpelling("TSET ROAD", [](frmSpellIt* f) {
      f->findChild<QPushButton*>("cmdStart")->click();
      QTest::keyClick(f, Qt::Key_Escape);
    });
    QVERIFY(spellShown);
    QCOMPARE(editor->NewText(), std::string("TSET ROAD"));
    QVERIFY(Messages().empty());
  }

  void failedStartWritesNothing() {
    engineMissing = true;
    RunSpelling("TSET ROAD", [](frmSpellIt* f) { f->findChild<QPushButton*>("cmdCancel")->click(); });
    QVERIFY(!spellShown);
    QCOMPARE(Messages(), std::vector<std::string>{kNoDictionary});
    QCOMPARE(pvtest::ReadBytes(support / "UserDictionary.txt"), std::string("azimuth\r\n"));
  }

  void multiModeEscStopsRun() {
    frmSpellIt f(std::make_unique<FakeSpellEngine>());
    f.blnMultiDesc = true;
    f.Tag = "Okay";
    f.SetText("FIRST TEXT");
    f.show();
    f.findChild<QPushButton*>("cmdStart")->click();
    QCOMPARE(f.Tag, std::string("Okay"));  // no stop, no message in multi mode
    QVERIFY(Messages().empty());
    f.Tag = "Okay";
    f.SetText("TSET");
    f.show();
    f.findChild<QPushButton*>("cmdStart")->click();
    QTest::keyClick(&f, Qt::Key_Escape);
    QCOMPARE(f.Tag, std::string());
    QVERIFY(!f.isVisible());
  }

  // Typed into the text and into the replacement box: what stays.
  void typingRules() {
    frmSpellIt f(std::make_unique<FakeSpellEngine>());
    f.show();
    QApplication::setActiveWindow(&f);
    auto* txtSpell = f.findChild<QLineEdit*>("txtSpell");
    auto* rtfSpell = f.findChild<QTextEdit*>("rtfSpell");
    const struct {
      const char* typed;
      const char* kept;
    } cases[] = {{"ab c", "AB C"}, {"1.5-FT", "1.5-FT"}, {"(n),;'x", "NX"}, {"a_b/=+", "AB"}};
    for (const auto& c : cases) {
      txtSpell->clear();
      QTest::keyClicks(txtSpell, c.typed);
      QCOMPARE(txtSpell->text(), QString(c.kept));
      rtfSpell->clear();
      QTest::keyClicks(rtfSpell, c.typed);
      QCOMPARE(rtfSpell->toPlainText(), QString(c.kept));
    }
    // Enter is not typed: it moves on as Tab does.
    rtfSpell->setFocus();
    QTest::keyClick(rtfSpell, Qt::Key_Return);
    QCOMPARE(rtfSpell->toPlainText(), QString("AB"));
    QVERIFY(!rtfSpell->hasFocus());
    QCOMPARE(SpellItKey('q'), int('Q'));
    QCOMPARE(SpellItKey(','), kKeyRefuse);
  }

  // The twips of the layout at 15 to the pixel; the window keeps its least
  // size and its place is kept in twips.
  void layoutMinimumSizeAndPlace() {
    {
      frmSpellIt f(std::make_unique<FakeSpellEngine>());
      f.show();
      f.resize(300, 200);
      QCOMPARE(f.size(), QSize(640, 504));
      for (QSize size : {QSize(640, 504), QSize(900, 700)}) {
        f.resize(size);
        QCoreApplication::processEvents();
        const QRect text = f.findChild<QTextEdit*>("rtfSpell")->geometry();
        QCOMPARE(text, QRect(0, 0, size.width() - 229, size.height() - 39));
        const QRect list = f.findChild<QListWidget*>("lstCorrect")->geometry();
        QCOMPARE(list.left(), text.width() + 4);
        QCOMPARE(list.bottom(), text.bottom());
        QCOMPARE(f.findChild<QLabel*>("lblNotInDict")->x(), text.width() + 4);
        const QRect add = f.findChild<QPushButton*>("cmdAdd")->geometry();
        QCOMPARE(add.topLeft(), QPoint(size.width() / 2 + 8, text.height() + 7));
        QCOMPARE(f.findChild<QPushButton*>("cmdFormat")->x(), add.x() - 216);
        QCOMPARE(f.findChild<QPushButton*>("cmdCancel")->x(), add.x() + 144);
      }
      f.setGeometry(QRect(QPoint(150, 75), f.size()));  // where the user left it
      f.Unload();
    }
    QCOMPARE(GetSetting("Parvane", "frmSpellIt", "Left", ""), std::string("2250"));
    QCOMPARE(GetSetting("Parvane", "frmSpellIt", "Top", ""), std::string("1125"));
  }
};

PV_QTEST_MAIN(FrmSpellItTest)
#include "frmspellit_qtest.moc"
