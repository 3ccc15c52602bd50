// Lumbrate's record editors and the viewer's find and replace, driven by the
// keyboard alone from the Edit menu to the bytes on disk: each entry typed
// with Enter after it, at full speed and slowly, lands in the item it was
// typed for; Enter after the last item comes to Okay, and Enter on Okay
// hands the record back; in the find frame Enter moves from Find What to
// Replace With to Find Next, and Enter on a button presses it.
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <filesystem>
#include <functional>

#include "support/qtestmain.h"
#include "../leveling/editors/lvleditorlines.h"
#include "../leveling/editors/tvleditorlines.h"
#include "resetfixture.h"
#include "viewerfixture.h"
#include "filetools/ui/frmEdit.h"
#include "leveling/editors/ui/recordeditorframe.h"
#include "leveling/editors/ui/resetwindows.h"
#include "store/ui/keyflow.h"
#include "support/typing.h"
#include "leveling/common/marktable.h"
#include "leveling/common/programwide.h"
#include "support/keywalk.h"
#include "support/whenmodal.h"

namespace fs = std::filesystem;

namespace {

QString Bytes(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<int>(s.size())); }

// The keys typed: "*" stands for one Enter per item left to the last one
// shown (the items passed over as they stand), so the Enter after it comes
// to Okay.
QString Typed(const QString& keys, const RecordEditorFrame* ed) {
  if (!keys.contains('*')) return keys;
  const QWidget* focus = QApplication::focusWidget();
  int from = 0, last = 0;
  for (int i = 1; i <= ed->FieldItems(); ++i) {
    if (!ed->txtItem[static_cast<std::size_t>(i)]->isHidden()) last = i;
    if (ed->txtItem[static_cast<std::size_t>(i)] == focus) from = i;
  }
  const qsizetype entries = keys.left(keys.indexOf('*')).count('\n');
  return QString(keys).replace("*", QString(static_cast<int>(last - from + 1 - entries), '\n'));
}

// One Enter for each step Tab takes from `from` to `to`.
QString EntersTo(QWidget* from, QWidget* to) {
  QString keys;
  for (QWidget* w = from; w && w != to && keys.size() < 200; w = NextTabStop(w)) keys += '\n';
  return keys;
}

// The two files of one reset mark made through File > New, and what was
// said.
struct ResetFiles {
  std::string obs, rpt;
  std::vector<std::string> said;
};

}  // namespace

class TypedRecords : public QObject, pvtest::LumbrateMainWindow {
  Q_OBJECT

  fs::path job;

 private slots:
  void init() {
    ResetMarkTable();
    LoadMainWindow("Lumbrate", {"Defaults"});
    job = pvtest::MakeTempDir("typedrecords");
    SaveSetting("Lumbrate", "Settings", "TvlDirectory", job.string() + "/");
  }
  void cleanup() {
    // Unloaded by its close box: the next row's viewer starts as loaded
    // anew (its search from the top).
    if (IsEditWindowLoaded()) {
      s->messageAnswers = {MsgResult::No};
      EditWindow()->close();
    }
    CloseMainWindow();
    ResetMarkTable();
    fs::remove_all(job);
  }

  // A record of each editor opened from its Edit menu, its entries typed
  // with Enter after each from the first item, and Enter on Okay; Save
  // writes the record as typed.
  void recordTypedWithEnterIsWritten_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("file");  // in the job folder ("" the support folder's)
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    const std::string lvl = pvtest::kLvlI + "\r\n" + pvtest::kLvlB + "\r\n";
    std::string lvlTyped = pvtest::kLvlB;
    lvlTyped.replace(2, 7, "XYZ UVW");
    lvlTyped.replace(41, 5, " 23.5");
    const std::string hgz = pvtest::kTvlHeader + "\r\n" + pvtest::kTvl41 + "\r\n" + pvtest::kTvl43 + "\r\n";
    std::string hgzTyped = pvtest::kTvl41;
    hgzTyped.replace(25, 8, "08200935").replace(34, 4, "21.0");
    const std::string inst = pvtest::kTvl20 + "\r\n";
    std::string instTyped = pvtest::kTvl20;
    instTyped.replace(13, 8, "NEWSER01").replace(37, 5, "MOD2 ");
    const std::string rods = pvtest::kTvlRodsDat + "\r\n";
    std::string rodsTyped = pvtest::kTvlRodsDat;
    rodsTyped.replace(21, 6, "LAB2  ").replace(34, 4, "21.0");
    const std::string rst = pvtest::kTvl90 + "\r\n" + pvtest::kTvl91 + "\r\n" + pvtest::kTvl92 + "\r\n";
    std::string rstTyped = pvtest::kTvl92;
    rstTyped.replace(23, 11, "K 123 RST  ").replace(67, 4, "2025").replace(72, 8, " 124.700");
    for (const bool fast : {true, false}) {
      const QString speed = fast ? "fast" : "slowly";
      const QString go = fast ? "!" : "";
      QTest::newRow(qPrintable("reset file, replacement mark, " + speed))
          << "mnuEditRstFile" << "LINE1.hgz88" << Bytes(rst) << 3 << go + "\n\n\n\nk 123 rst\n2025\n\n124.700\n*\n"
          << Bytes(pvtest::kTvl90 + "\r\n" + pvtest::kTvl91 + "\r\n" + rstTyped + "\r\n");
      QTest::newRow(qPrintable(".lvl B record, " + speed))
          << "mnuEditLvl" << "LINE1.lvl" << Bytes(lvl) << 2 << go + "xyz\nuvw\n\n\n23.5\n*\n"
          << Bytes(pvtest::kLvlI + "\r\n" + lvlTyped + "\r\n");
      QTest::newRow(qPrintable(".hgz running record, " + speed))
          << "mnuEditLbyL" << "LINE1.hgz" << Bytes(hgz) << 2 << go + "\n\n\n\n0820\n0935\n\n21.0\n*\n"
          << Bytes(pvtest::kTvlHeader + "\r\n" + hgzTyped + "\r\n" + pvtest::kTvl43 + "\r\n");
      QTest::newRow(qPrintable("RI load script, " + speed))
          << "mnuEditRILoad" << "LINE1RI.txt" << "RI, 302, R2001, MAKER, MODEL, CM, 2\r\n" << 1
          << go + "305\nr2002\nmaker2\n\ncm\n3\n\n"
          << "RI, 305, R2002, MAKER2, MODEL, CM, 3\r\n";
      QTest::newRow(qPrintable("inst.dat, " + speed))
          << "mnuEditInstDat" << "" << Bytes(inst) << 1 << go + "\nnewser01\n\nmod2\n*\n"
          << Bytes(instTyped + "\r\n");
      QTest::newRow(qPrintable("Rods.dat, " + speed))
          << "mnuEditRods" << "" << Bytes(rods) << 1 << go + "\n\nlab2\n\n\n21.0\n*\n" << Bytes(rodsTyped + "\r\n");
    }
  }
  void recordTypedWithEnterIsWritten() {
    QFETCH(QString, menu);
    QFETCH(QString, file);
    QFETCH(QString, before);
    QFETCH(int, line);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    fs::path path;
    if (menu == "mnuEditInstDat") path = folders.support / "inst.dat";
    else if (menu == "mnuEditRods") path = folders.support / "Rods.dat";
    else path = job / file.toStdString();
    pvtest::WriteBytes(path, before.toLatin1().toStdString());
    if (menu == "mnuEditLvl") s->textAnswers.push_back(path.string());
    if (menu == "mnuEditLbyL") strVertObsFileName = path.string();
    if (menu == "mnuEditRILoad") strRILoadFileName = path.string();
    if (menu == "mnuEditRstFile") strRstFileName = path.string();
    Trigger(menu.toLatin1().constData());
    frmEdit* v = EditWindow();
    QVERIFY(v->isVisible());
    pvtest::SelectViewerLines(line, line);
    bool okayPressed = false;
    QString stoppedAt;
    pvtest::WhenModal([&](QWidget* modal) {
      auto* ed = qobject_cast<RecordEditorFrame*>(modal);
      if (!ed) return;
      QTest::qWait(20);
      const QString keys = Typed(typed, ed);
      if (keys.startsWith('!')) pvtest::TypeAhead(keys.mid(1));
      else pvtest::TypeSlowly(keys);
      okayPressed = !ed->isVisible();
      if (!okayPressed) {
        stoppedAt = pvtest::StopName(QApplication::focusWidget(), ed);
        ed->cmdExit->click();
      }
    });
    v->mnuEditLine_Click();
    QVERIFY2(okayPressed, qPrintable("the editor stayed open, the focus in " + stoppedAt));
    v->mnuSaveFile_Click();
    QCOMPARE(Bytes(pvtest::ReadBytes(path)), after);
  }

  // One reset mark through File > New into `name`.hgz88, its general form
  // and both runnings filled by `general`, `forward` and `backward`.
  ResetFiles NewReset(const std::string& name, std::function<void(frmRstGenInfo*)> general,
                      std::function<void(frmRstObs*)> forward, std::function<void(frmRstObs*)> backward) {
    const fs::path file = job / (name + ".hgz88");
    s->asked.clear();
    // Each window answered once it shows, the next one looked for once it
    // has gone.
    pvtest::WhenModal([=](QWidget* m) {
      auto* g = qobject_cast<frmRstGenInfo*>(m);
      QVERIFY(g);
      general(g);
      if (g->isVisible()) g->cmdCancel->click();
      pvtest::WhenModal([=](QWidget* f) {
        auto* fore = qobject_cast<frmRstObs*>(f);
        QVERIFY(fore);
        forward(fore);
        if (fore->isVisible()) fore->cmdCancel->click();
        pvtest::WhenModal([=](QWidget* b) {
          auto* back = qobject_cast<frmRstObs*>(b);
          QVERIFY(back);
          backward(back);
          if (back->isVisible()) back->cmdCancel->click();
        });
      });
    });
    s->textAnswers = {file.string(), "\x18"};
    s->messageAnswers = {MsgResult::No, MsgResult::Ok, MsgResult::Ok};
    w->action("mnuFileNewRst")->trigger();
    ResetFiles out;
    if (fs::exists(file)) out.obs = pvtest::ReadBytes(file);
    if (fs::exists(job / (name + ".rpt"))) out.rpt = pvtest::ReadBytes(job / (name + ".rpt"));
    out.said = s->messages();
    return out;
  }

  // A reset mark entered by keyboard alone, typed at full speed and slowly
  // with Enter after each entry and Enter on through the locked boxes to
  // Okay in each window, writes the files the same mark entered box by box
  // writes.
  void resetByKeyboardAlone_data() {
    QTest::addColumn<bool>("fast");
    QTest::newRow("fast") << true;
    QTest::newRow("slowly") << false;
  }
  void resetByKeyboardAlone() {
    QFETCH(bool, fast);
    SaveSetting("Lumbrate", "Settings", "RstDirectory", job.string() + "/");
    w->today = [] { return QDate(2026, 6, 12); };
    const ResetFiles byBox = NewReset(
        "Mark1", [](frmRstGenInfo* g) { pvtest::RstFillGeneral(g, "K 123"); },
        [](frmRstObs* f) {
          pvtest::TypeAndTab(f->txtObs, "J OBSERVER");
          pvtest::TypeAndTab(f->cboUnits, "F");
          pvtest::TypeAndTab(f->txtPlus[0], "1.234");
          pvtest::TypeAndTab(f->txtBSDist[0], "25");
          pvtest::TypeAndTab(f->txtMinus[1], "0.004");
          pvtest::TypeAndTab(f->txtFSDist[1], "24");
          f->cmdOkay->click();
        },
        [](frmRstObs* b) {
          pvtest::TypeAndTab(b->txtPlus[0], "0.500");
          pvtest::TypeAndTab(b->txtMinus[1], "1.726");
          // Left empty: its leave totals the distances as the keyboard's
          // Enter past it does.
          b->txtFSDist[1]->setFocus(Qt::TabFocusReason);
          QTest::keyClick(b->txtFSDist[1], Qt::Key_Tab);
          b->cmdOkay->click();
        });
    QVERIFY(!byBox.obs.empty());
    auto type = [fast](const QString& keys) {
      if (fast) pvtest::TypeAhead(keys);
      else pvtest::TypeSlowly(keys, 5);
    };
    const ResetFiles byKeys = NewReset(
        "Mark2",
        [&](frmRstGenInfo* g) {
          g->txtCOP->setFocus(Qt::TabFocusReason);
          QTest::qWait(10);
          type("abc\n" + EntersTo(g->txtAgcyName, g->txtProjTitle) + "reset of k 123\nmd\n" +
               EntersTo(g->cboCounty, g->cboOrigDesig) + "k 123\n1934\nab1234\n100.000\nf\n\nk 123 reset\n2026\n" +
               "101.230\n\n");
        },
        [&](frmRstObs* f) {
          f->txtObs->setFocus(Qt::TabFocusReason);
          QTest::qWait(10);
          // Each row as the field book is kept: the foresight and its
          // elevation, the backsight and its height of instrument, the
          // distances, the remarks. Enter after Wind goes to the first
          // backsight, past row 1's elevation given.
          type("j observer\n\n\nf\n" + EntersTo(f->txtTemp, f->cboWind) + "\n1.234\n\n25\n\n0.004\n\n\n\n\n" +
               "24\n" + EntersTo(f->txtRemarks[1], f->cmdOkay) + "\n");
        },
        [&](frmRstObs* b) {
          b->txtPlus[0]->setFocus(Qt::TabFocusReason);
          QTest::qWait(10);
          type("0.500\n" + EntersTo(b->txtHI[0], b->txtMinus[1]) + "1.726\n" + EntersTo(b->txtElev[1], b->cmdOkay) +
               "\n");
        });
    QCOMPARE(Bytes(byKeys.obs), Bytes(byBox.obs));
    QCOMPARE(Bytes(byKeys.rpt), Bytes(byBox.rpt));
    QCOMPARE(byKeys.said, byBox.said);
  }

  // The viewer's find frame by keyboard: the search and its replacement
  // typed with Enter after each (small letters typed come as capitals),
  // then Enter on Find Next selects the first occurrence and F3 the next;
  // three Tabs on to Replace All and Enter there replace them all, and
  // Save writes them.
  void findAndReplaceByEnter_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("saved");  // "" nothing saved
    const std::string hgz = pvtest::kTvlHeader + "\r\n" + pvtest::kTvl30 + "\r\n" + pvtest::kTvl30 +
                            "\r\n" + pvtest::kTvl41 + "\r\n";
    std::string replaced = hgz;
    for (std::size_t at = replaced.find("K 123"); at != std::string::npos; at = replaced.find("K 123", at))
      replaced.replace(at, 5, "K 125");
    for (const bool fast : {true, false}) {
      const QString speed = fast ? "fast" : "slowly";
      const QString go = fast ? "!" : "";
      QTest::newRow(qPrintable("find next, line by line, " + speed))
          << "mnuEditLbyL" << go + "k 123\nk 125\n\n" << "K 123" << "";
      QTest::newRow(qPrintable("replace all, multiple lines, " + speed))
          << "mnuEditMult" << go + "k 123\nk 125\n\t\t\t\n" << "" << Bytes(replaced);
    }
  }
  void findAndReplaceByEnter() {
    QFETCH(QString, menu);
    QFETCH(QString, typed);
    QFETCH(QString, selected);
    QFETCH(QString, saved);
    const fs::path hgz = job / "LINE1.hgz";
    const std::string bytes = pvtest::kTvlHeader + "\r\n" + pvtest::kTvl30 + "\r\n" + pvtest::kTvl30 +
                              "\r\n" + pvtest::kTvl41 + "\r\n";
    pvtest::WriteBytes(hgz, bytes);
    strVertObsFileName = hgz.string();
    Trigger(menu.toLatin1().constData());
    frmEdit* v = EditWindow();
    v->mnuFind_Click();
    v->SetSelection(0, 0);
    QVERIFY(pvtest::FocusForAWalk(v, v->txtFind));
    s->messageAnswers = {MsgResult::Yes};
    if (typed.startsWith('!')) pvtest::TypeAhead(typed.mid(1));
    else pvtest::TypeSlowly(typed);
    QCOMPARE(v->txtFind->text(), QString("K 123"));
    QCOMPARE(v->txtReplace->text(), QString("K 125"));
    QCOMPARE(Bytes(v->SelText()), selected);
    if (!selected.isEmpty()) {
      QCOMPARE(v->SelStart(), static_cast<long long>(bytes.find("K 123")));
      // F3 in the text, where Find Next left the focus, finds the next one.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
      QCOMPARE(Bytes(v->SelText()), selected);
      QCOMPARE(v->SelStart(), static_cast<long long>(bytes.find("K 123", bytes.find("K 123") + 1)));
    }
    if (saved.isEmpty()) return;
    v->mnuSaveFile_Click();
    QCOMPARE(Bytes(pvtest::ReadBytes(hgz)), saved);
  }
};

PV_QTEST_MAIN(TypedRecords)
#include "typedrecords_qtest.moc"
