// The project header (record 1 of a project file) written by the header
// windows of either program: Lumbrate's Edit > Defaults and Parvane's
// Edit > Project Data run the same two windows on one project file. A
// window writes back only what its user typed; everything else stays as the
// header stands on disk when OK is pressed, whatever the other program (here:
// a write of record 1 between the steps) stored since the window was filled.
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>
#include <filesystem>
#include <string>
#include <vector>

#include "support/qtestmain.h"
#include "leveling/build/datasetid.h"
#include "leveling/common/marktable.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/projectheader.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "store/descrecord.h"
#include "store/headerrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "platform/filecalls.h"
#include "support/projectrecords.h"
#include "support/typing.h"
#include "support/whenmodal.h"
#include "viewerfixture.h"

namespace fs = std::filesystem;

namespace {

const std::string kObsTitle = "LEVEL LINE TITLE OF THE HGZ";

// A header as the header windows write it, every field the windows hold
// filled.
DescRecord FullHeader() {
  ProjectDataBoxes ds;
  ds.AccType = "L";
  ds.Accession = "12345";
  ds.Line = "0002";
  ds.JobCode = "JB";
  ds.AgcyGrp = "F";
  ds.Agency = "QZV";
  ds.AgcyName = "FIRST FIELD PARTY";
  ds.ProjTitle = "STORED PROJECT TITLE";
  ds.Comment = "STORED COMMENT";
  ds.State = "VA";
  ds.COPInit = "ABC";
  ds.COPName = "DOE, J, Q";
  ds.MaxHemi1 = "N";
  ds.MaxLat = "385313";
  ds.MaxHemi2 = "W";
  ds.MaxLon = "0770216";
  ds.MinHemi1 = "N";
  ds.MinLat = "384500";
  ds.MinHemi2 = "W";
  ds.MinLon = "0770100";
  ds.MaxEl = "123.456";
  ds.ShiftLon = "1.5";
  ds.VDatum = "29";
  ds.HOrder = "B";
  ds.HClass = "A";
  ds.VOrder = "2";
  ds.VClass = "1";
  HorzDataBoxes hz;
  hz.HDatum = "83";
  hz.Ellipsoid = "CLARK 1866";
  hz.DtStart = "20240115";
  hz.DtComp = "20240620";
  DescRecord h;
  std::string error;
  BuildProjectHeader(ds, hz, h, error);
  h.ProgVersion = RecordVersionText();
  h.EndMark = "@";
  return h;
}

using pvtest::HeaderBytes;
using pvtest::WithHeaderSpan;

// Where two records differ, for the failure message.
std::string Differences(const std::string& got, const std::string& want) {
  std::string out;
  for (std::size_t i = 0; i < std::min(got.size(), want.size()); ++i)
    if (got[i] != want[i]) {
      out += "byte " + std::to_string(i + 1) + ": got '" + got[i] + "' want '" + want[i] + "'\n";
      if (out.size() > 600) break;
    }
  if (got.size() != want.size()) out += "sizes differ\n";
  return out;
}

}  // namespace

class HeaderWindowsTest : public QObject, public pvtest::LumbrateMainWindow {
  Q_OBJECT

  // The comment box of Data Set Information as a user retypes it.
  static void TypeComment(frmDataSet* ds, const char* text) { pvtest::TypeOver(ds->txtComment, text); }

 private slots:
  void init() { LoadMainWindow("Lumbrate"); }
  void cleanup() {
    CloseMainWindow();
    if (IsDataSetFormLoaded()) delete DataSetForm();
    if (IsHorzDataSetFormLoaded()) delete HorzDataSetForm();
  }

  // Edit > Defaults: Enter in Lumbrate's comment starts a new line of the
  // comment (the form's Enter-as-Tab took it to the next box, so "cd" went
  // into the photo folder).
  void enterInTheCommentStartsANewLine() {
    QString comment, photoDir;
    bool commentFocused = false;
    w->showModal = [&](QDialog& d) {
      auto* ds = qobject_cast<frmDataSet*>(&d);
      if (!ds) return;
      ds->show();
      ds->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(ds));
      ds->txtComment->clear();
      ds->txtPhotoDir->clear();
      ds->txtComment->setFocus();
      QTest::keyClicks(ds->txtComment, "ab");
      QTest::keyClick(ds->txtComment, Qt::Key_Return);
      QTest::keyClicks(ds->txtComment, "cd");
      comment = ds->txtComment->toPlainText();
      photoDir = ds->txtPhotoDir->text();
      commentFocused = ds->txtComment->hasFocus();
      static_cast<QDialog*>(ds)->reject();
    };
    w->showLevelingDefaults = [] { return QString(); };  // Cancel
    Trigger("mnuEditDefaults");
    QCOMPARE(comment, QString("AB\nCD"));
    QCOMPARE(photoDir, QString());
    QVERIFY(commentFocused);
  }

  // Edit > Defaults on a project whose header names no vertical order or
  // class shows the open job's (its *10* record's) and stores them only
  // when the user types them: a second job on the same description file
  // then shows its own. A header naming its own shows and keeps them.
  // (Job A's 1 and 2 were written into the shared header, so job B showed 1
  // and 2, and its Project Report said "FIRST ORDER, CLASS TWO".)
  void theJobsOrderAndClassAreShownNotStored_data() {
    QTest::addColumn<QString>("header");  // the header's vertical order and class
    QTest::addColumn<QString>("typed");   // typed over job A's order ("" : nothing typed)
    QTest::addColumn<QString>("shownA");  // order and class Data Set Information shows for job A
    QTest::addColumn<QString>("stored");  // the header's after job A's Okay
    QTest::addColumn<QString>("shownB");  // shown for job B next
    QTest::newRow("header without, nothing typed") << "  " << "" << "12" << "  " << "23";
    QTest::newRow("header without, order typed") << "  " << "3" << "12" << "3 " << "33";
    QTest::newRow("header with its own") << "21" << "" << "21" << "21" << "21";
  }
  void theJobsOrderAndClassAreShownNotStored() {
    QFETCH(QString, header);
    QFETCH(QString, typed);
    QFETCH(QString, shownA);
    QFETCH(QString, stored);
    QFETCH(QString, shownB);
    const fs::path dir = pvtest::MakeTempDir("orderclass");
    const std::string des = (dir / "proj.des").string();
    DescRecord h = FullHeader();
    h.VOrder = header.left(1).toStdString();
    h.VClass = header.mid(1, 1).toStdString();
    pvtest::WriteBytes(des, pvtest::ProjectBytes(h, {pvtest::PositionedMark("0001", "AB1234", "ALPHA", "384500",
                                                                           "0770100")}));
    // Two jobs on the project: A of first order, class two; B of second
    // order, class three (columns 46-47 of their *10* records).
    auto job = [&](const char* name, const char* orderClass) {
      std::string ten = "000015*10*";
      ten.resize(47, ' ');
      ten.replace(23, 16, "2009030120090305");
      ten.replace(45, 2, orderClass);
      const std::string path = (dir / name).string();
      pvtest::WriteBytes(path, "000010*A *VERTOBS QZV   FIRST FIELD PARTY" + std::string(25, ' ') +
                                   "88    20090305\r\n" + ten + "\r\n000020*11*" + kObsTitle + "\r\n");
      return path;
    };
    const std::string jobA = job("JOBA.hgz", "12"), jobB = job("JOBB.hgz", "23");
    const auto shown = [](frmDataSet* ds) { return ds->cboVOrder->currentText() + ds->cboVClass->currentText(); };

    OpenObsWithProject(jobA, des);
    QCOMPARE(QString::fromStdString(strProjVOrder + strProjVClass), QString("12"));
    QString seen;
    EditDefaultsConfirmed([&](frmDataSet* ds) {
      seen = shown(ds);
      if (!typed.isEmpty()) pvtest::TypeOver(ds->cboVOrder, typed);
    });
    QCOMPARE(seen, shownA);
    DescRecord after;
    SetRecordBytes(after, HeaderBytes(des));
    QCOMPARE(QString::fromStdString(after.VOrder.str() + after.VClass.str()), stored);

    OpenObsWithProject(jobB, des);
    EditDefaultsConfirmed([&](frmDataSet* ds) { seen = shown(ds); });
    QCOMPARE(seen, shownB);
    // The order and class the Project Report's heading and the checks'
    // limits follow are job B's too.
    QCOMPARE(QString::fromStdString(strProjVOrder + strProjVClass), shownB);
    fs::remove_all(dir);
  }

  void aHeaderWindowWritesBackOnlyWhatItsUserTyped_data() {
    QTest::addColumn<bool>("lumbrate");      // Lumbrate's Edit > Defaults, else Parvane's
    QTest::addColumn<bool>("lastUnplaced");  // the project's last mark has no position
    QTest::addColumn<bool>("otherWrote");    // the other program rewrote the header meanwhile
    QTest::addColumn<QString>("typed");      // the comment typed ("" : nothing typed)
    QTest::newRow("Lumbrate, last mark without a position, nothing typed")
        << true << true << false << QString();
    QTest::newRow("Lumbrate, last mark without a position, comment typed")
        << true << true << false << QString("NEW COMMENT");
    QTest::newRow("Lumbrate, agency renamed by the other program since the open")
        << true << false << true << QString("NEW COMMENT");
    QTest::newRow("Lumbrate, both") << true << true << true << QString();
    QTest::newRow("Parvane, agency and title changed by the other program after its own OK")
        << false << false << true << QString("NEW COMMENT");
  }
  void aHeaderWindowWritesBackOnlyWhatItsUserTyped() {
    QFETCH(bool, lumbrate);
    QFETCH(bool, lastUnplaced);
    QFETCH(bool, otherWrote);
    QFETCH(QString, typed);

    const fs::path dir = pvtest::MakeTempDir("header");
    const std::string obs = (dir / "LINE1.hgz").string();
    const std::string des = (dir / "proj.des").string();
    pvtest::WriteBytes(obs, "000010*A *VERTOBS QZV   FIRST FIELD PARTY" + std::string(25, ' ') +
                                "88    20090305\r\n000020*11*" + kObsTitle + "\r\n");
    DescRecord last = pvtest::PositionedMark("0013", "", "NEW MARK", "384510", "0770150");
    if (lastUnplaced) {
      last.LatHemi = "";
      last.Latitude = "";
      last.LonHemi = "";
      last.Longitude = "";
    }
    pvtest::WriteBytes(
        des, pvtest::ProjectBytes(FullHeader(), {pvtest::PositionedMark("0001", "AB1234", "ALPHA",
                                                                         "384500", "0770100"),
                                                 last}));

    // Lumbrate: File > Open > .hgz, No to the proposed description file,
    // the project file chosen. Parvane: the project opened (File > Open
    // fills the windows from the header).
    if (lumbrate) {
      s->textAnswers = {obs, des};
      s->messageAnswers = {MsgResult::No};
      w->mnuFileOpenhgz_Click();
      QCOMPARE(QString::fromStdString(strDesFileName), QString::fromStdString(des));
      QCOMPARE(QString::fromStdString(GetSetting("Lumbrate", "Settings", "LastDesFullName")),
               QString::fromStdString(des));
      // A mark without a position is no invalid angle: the load does not
      // fail on it (it said "<*** Invalid angle -  ***>").
      if (lastUnplaced)
        QVERIFY(s->messages().empty() || s->messages().back() != std::string("<*** Invalid angle -  ***>"));
      s->asked.clear();
    } else {
      strDesFileName = des;
      strProjTitle.clear();
      DataSetForm(w.get())->Clearform();
      HorzDataSetForm(w.get())->Clearform();
      DataSetForm(w.get())->SetUpForm("des");
    }

    // Each program's route through its two header windows; `type` runs in
    // Data Set Information before its OK.
    std::function<void(frmDataSet*)> type;
    auto throughTheWindows = [&] {
      if (lumbrate) {
        EditDefaultsConfirmed(type);
      } else {
        pvtest::ModalAnswerer answer([&](QWidget* modal) {
          if (auto* ds = qobject_cast<frmDataSet*>(modal)) {
            if (type) type(ds);
            QTest::mouseClick(ds->cmdOkay, Qt::LeftButton);
          } else if (auto* hz = qobject_cast<frmHorzDataSet*>(modal)) {
            QTest::mouseClick(hz->cmdOkay, Qt::LeftButton);
          }
        });
        ShowProjectDataWindows(w.get());  // Parvane's Edit > Project Data
      }
    };

    std::string expected = HeaderBytes(des);
    if (!lumbrate) {
      // Parvane's user confirms a title of their own: it is written and
      // remembered.
      type = [](frmDataSet* ds) {
        ds->txtProjTitle->selectAll();
        QTest::keyClicks(ds->txtProjTitle, "PARVANE TITLE");
      };
      throughTheWindows();
      expected = WithHeaderSpan(expected, kHdrTitle, "PARVANE TITLE");
      QCOMPARE(QString::fromStdString(Differences(HeaderBytes(des), expected)), QString());
    }
    if (lumbrate) {
      // What the window shows is the header's (step 6 of the open).
      frmDataSet* ds = DataSetForm(w.get());
      QCOMPARE(ds->txtJobCode->text(), QString("JB"));
      QCOMPARE(ds->txtAgcyName->text(), QString("FIRST FIELD PARTY"));
      QCOMPARE(ds->txtAccession->text(), QString("12345"));
      QCOMPARE(ds->txtLine->text(), QString("0002"));
      QCOMPARE(ds->txtComment->toPlainText(), QString("STORED COMMENT"));
    }
    if (otherWrote) {
      // The other program renames the agency and retitles the project.
      expected = WithHeaderSpan(expected, kHdrAgcyName, "SECOND FIELD PARTY");
      expected = WithHeaderSpan(expected, kHdrTitle, "TITLE FROM THE OTHER PROGRAM");
      std::string bytes = pvtest::ReadBytes(des);
      bytes.replace(0, kDescRecordLength, expected);
      pvtest::WriteBytes(des, bytes);
    }

    type = nullptr;
    if (!typed.isEmpty()) {
      const std::string text = typed.toStdString();
      type = [text](frmDataSet* ds) { TypeComment(ds, text.c_str()); };
      expected = WithHeaderSpan(expected, kHdrComment, text);
    }
    const std::string marks = pvtest::ReadBytes(des).substr(kDescRecordLength);
    throughTheWindows();
    QCOMPARE(QString::fromStdString(Differences(HeaderBytes(des), expected)), QString());
    QCOMPARE(pvtest::ReadBytes(des).substr(kDescRecordLength), marks);
    if (otherWrote && lumbrate)
      QCOMPARE(DataSetForm(w.get())->txtAgcyName->text(), QString("SECOND FIELD PARTY"));
  }

  // Each open of a file failing in turn while the header windows run, the
  // other program renaming the agency while they are up and a comment
  // typed: record 1 is the other program's with the comment, or, when a
  // read failed, the other program's as it was with a message ("Could not
  // read" and the project, where the header could not be read). Before, a header that could not be read at OK was written
  // from every box (undoing the other program's change), and boxes that
  // came up empty because the refill failed wrote a blank agency, title
  // and comment, without a word.
  // The project windows left without a confirmation give nothing. File >
  // New > .hgz: a job code typed over the project's and left with Esc is
  // not put into the new file's first record (OK puts it there). Edit >
  // Defaults: a title typed and confirmed in Data Set Information but then
  // cancelled in Additional Project Data is not the title the translators
  // write (Okay makes it so).
  void projectWindowsGiveOnlyWhatWasConfirmed_data() {
    QTest::addColumn<bool>("fileNew");    // File > New > .hgz, else Edit > Defaults
    QTest::addColumn<bool>("confirmed");  // OK (New) / Okay (Defaults), else Esc / Cancel
    QTest::newRow("File > New > .hgz, job code typed, Esc") << true << false;
    QTest::newRow("File > New > .hgz, job code typed, OK") << true << true;
    QTest::newRow("Edit > Defaults, title typed, OK, Cancel") << false << false;
    QTest::newRow("Edit > Defaults, title typed, OK, Okay") << false << true;
  }
  void projectWindowsGiveOnlyWhatWasConfirmed() {
    QFETCH(bool, fileNew);
    QFETCH(bool, confirmed);
    const fs::path dir = pvtest::MakeTempDir("confirm");
    const std::string obs = (dir / "LINE1.hgz").string();
    const std::string made = (dir / "LINE2.hgz").string();
    const std::string des = (dir / "proj.des").string();
    pvtest::WriteBytes(obs, "000010*A *VERTOBS QZV   FIRST FIELD PARTY" + std::string(25, ' ') +
                                "88    20090305\r\n000020*11*" + kObsTitle + "\r\n");
    pvtest::WriteBytes(des, pvtest::ProjectBytes(FullHeader(), {pvtest::PositionedMark("0001", "AB1234", "ALPHA",
                                                                                      "384500", "0770100")}));
    s->textAnswers = {obs, des};
    s->messageAnswers = {MsgResult::No};
    w->mnuFileOpenhgz_Click();
    QCOMPARE(QString::fromStdString(strDesFileName), QString::fromStdString(des));
    const std::string titleBefore = strProjTitle;
    w->showModal = [&](QDialog& d) {
      if (auto* ds = qobject_cast<frmDataSet*>(&d)) {
        if (fileNew) {
          ds->txtJobCode->setText("ZZ");
          if (confirmed) QTest::mouseClick(ds->cmdOkay, Qt::LeftButton);
          else static_cast<QDialog*>(ds)->reject();
        } else {
          ds->txtProjTitle->setPlainText("TYPED TITLE");
          QTest::mouseClick(ds->cmdOkay, Qt::LeftButton);
        }
      } else if (auto* hz = qobject_cast<frmHorzDataSet*>(&d)) {
        QTest::mouseClick(fileNew || confirmed ? hz->cmdOkay : hz->cmdCancel, Qt::LeftButton);
      }
    };
    w->showLevelingDefaults = [] { return QString(); };
    if (fileNew) {
      s->textAnswers = {made, des};
      s->messageAnswers = {MsgResult::No};
      Trigger("mnuFileNewHgz");
      DataSetIdentification id;
      id.jobCode = confirmed ? "ZZ" : "JB";
      id.agencySymbol = "QZV";
      id.agencyName = "FIRST FIELD PARTY";
      id.datum = "29";
      id.dateCreated = w->today().toString("yyyyMMdd").toStdString();
      QCOMPARE(QString::fromStdString(pvtest::ReadBytes(made)),
               QString::fromStdString(BuildDataSetIdentificationRecord(id, 10) + "\r\n"));
    } else {
      Trigger("mnuEditDefaults");
      QCOMPARE(QString::fromStdString(strProjTitle),
               QString::fromStdString(confirmed ? std::string("TYPED TITLE") : titleBefore));
    }
  }

  void aHeaderThatCannotBeReadIsNotWritten_data() {
    QTest::addColumn<bool>("lumbrate");  // Lumbrate, else Parvane's Edit > Project Data
    QTest::addColumn<bool>("fileNew");   // Lumbrate's File > New > .hgz, else its Edit > Defaults
    QTest::newRow("Lumbrate, Edit > Defaults") << true << false;
    QTest::newRow("Lumbrate, File > New > .hgz") << true << true;
    QTest::newRow("Parvane, Edit > Project Data") << false << false;
  }
  void aHeaderThatCannotBeReadIsNotWritten() {
    QFETCH(bool, lumbrate);
    QFETCH(bool, fileNew);
    const std::string made = (pvtest::MakeTempDir("newline") / "LINE2.hgz").string();
    const fs::path dir = pvtest::MakeTempDir("header");
    const std::string obs = (dir / "LINE1.hgz").string();
    const std::string des = (dir / "proj.des").string();
    pvtest::WriteBytes(obs, "000010*A *VERTOBS QZV   FIRST FIELD PARTY" + std::string(25, ' ') +
                                "88    20090305\r\n000020*11*" + kObsTitle + "\r\n");
    const std::string original = pvtest::ProjectBytes(
        FullHeader(), {pvtest::PositionedMark("0001", "AB1234", "ALPHA", "384500", "0770100")});
    pvtest::WriteBytes(des, original);
    if (lumbrate && !fileNew) {
      s->textAnswers = {obs, des};
      s->messageAnswers = {MsgResult::No};
      w->mnuFileOpenhgz_Click();
      QCOMPARE(QString::fromStdString(strDesFileName), QString::fromStdString(des));
    } else if (!lumbrate) {
      strDesFileName = des;
      strProjTitle.clear();
    }

    std::string other;  // record 1 as the other program wrote it
    auto atDataSet = [&](frmDataSet* ds) {
      other = WithHeaderSpan(HeaderBytes(des), kHdrAgcyName, "SECOND FIELD PARTY");
      std::string bytes = pvtest::ReadBytes(des);
      bytes.replace(0, kDescRecordLength, other);
      pvtest::WriteBytes(des, bytes);
      TypeComment(ds, "NEW COMMENT");
      QTest::mouseClick(ds->cmdOkay, Qt::LeftButton);
    };
    auto atHorz = [](frmHorzDataSet* hz) { QTest::mouseClick(hz->cmdOkay, Qt::LeftButton); };
    auto throughTheWindows = [&] {
      if (lumbrate) {
        w->showModal = [&](QDialog& d) {
          if (auto* ds = qobject_cast<frmDataSet*>(&d)) atDataSet(ds);
          else if (auto* hz = qobject_cast<frmHorzDataSet*>(&d)) atHorz(hz);
        };
        w->showLevelingDefaults = [] { return QString(); };
        if (fileNew) {
          // A new observation file paired with the project: its name, No to
          // the description file offered, the project chosen.
          fs::remove(made);
          s->textAnswers = {made, des};
          s->messageAnswers = {MsgResult::No};
          Trigger("mnuFileNewHgz");
        } else {
          Trigger("mnuEditDefaults");
        }
      } else {
        pvtest::ModalAnswerer answer([&](QWidget* modal) {
          if (auto* ds = qobject_cast<frmDataSet*>(modal)) atDataSet(ds);
          else if (auto* hz = qobject_cast<frmHorzDataSet*>(modal)) atHorz(hz);
        });
        ShowProjectDataWindows(w.get());
      }
    };

    const std::string marks = original.substr(kDescRecordLength);
    int unreadSaid = 0;
    for (long n = 1;; ++n) {
      pvtest::WriteBytes(des, original);
      s->asked.clear();
      other.clear();
      bool fired = false;
      {
        FileFault fault(FileCall::Open, n);
        throughTheWindows();
        fired = fault.fired();
      }
      if (!fired) break;
      const std::string now = HeaderBytes(des);
      bool unread = false;
      for (const std::string& m : s->messages()) unread = unread || m.rfind("Could not read " + des + ".", 0) == 0;
      const std::string written = other.empty() ? "" : WithHeaderSpan(other, kHdrComment, "NEW COMMENT");
      const std::string where = "open #" + std::to_string(n);
      if (now == written) continue;  // the failed open came after the write
      // Nothing written: the header is as the other program left it (or as
      // it was, when the windows never came up), and the user was told.
      const std::string left = other.empty() ? original.substr(0, kDescRecordLength) : other;
      QVERIFY2(now == left, (where + "\n" + Differences(now, left)).c_str());
      // Told why: the reading's failure, or the indexing's or the
      // writer's own message.
      QVERIFY2(!s->messages().empty(), where.c_str());
      QCOMPARE(pvtest::ReadBytes(des).substr(kDescRecordLength), marks);
      if (unread) ++unreadSaid;
    }
    QVERIFY(unreadSaid >= 2);  // the refill and the read at OK at least
    // With nothing failing the comment is written over the other program's
    // header.
    pvtest::WriteBytes(des, original);
    throughTheWindows();
    QCOMPARE(QString::fromStdString(Differences(HeaderBytes(des), WithHeaderSpan(other, kHdrComment, "NEW COMMENT"))),
             QString());
    if (lumbrate && !fileNew) {
      // The refill failed with the file as it stands: the next Edit >
      // Defaults tries it again (the file unchanged, nothing else would),
      // rather than refusing for ever.
      Trigger("mnuBySpn");  // the project as Lumbrate's own write left it, read again
      const std::string stored = pvtest::ReadBytes(des);
      ConfirmProjectForms([](frmDataSet* ds) { TypeComment(ds, "AGAIN"); });
      s->asked.clear();
      {
        FileFault fault(FileCall::Open, 1);
        Trigger("mnuEditDefaults");
        QVERIFY(fault.fired());
      }
      QCOMPARE(s->messages().at(0), "Could not read " + des + ".");
      QCOMPARE(pvtest::ReadBytes(des), stored);
      Trigger("mnuEditDefaults");
      QCOMPARE(QString::fromStdString(Differences(
                   HeaderBytes(des), WithHeaderSpan(stored.substr(0, kDescRecordLength), kHdrComment, "AGAIN"))),
               QString());
    }
    fs::remove_all(dir);
    fs::remove_all(fs::path(made).parent_path());
  }
};

PV_QTEST_MAIN(HeaderWindowsTest)
#include "headerwindows_qtest.moc"
