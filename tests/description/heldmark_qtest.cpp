// The description window holds its own mark while other windows and
// commands work on the project: what it saves is its mark with its edits,
// only into the project the mark came from, and never over a change made
// elsewhere without asking. Each row drives the windows as a user does and
// compares the project files on disk.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/qtestmain.h"
#include "support/answerprompts.h"
#include "support/whenmodal.h"
#include "platform/filecalls.h"
#include "platform/settings.h"
#include "servers/httpstub.h"
#include "descwindowfixture.h"
#include "../webtools/descwindowtest.h"
#include "description/descform.h"
#include "description/ui/frmDescription.h"
#include "desctext/desceditor.h"
#include "desctext/ui/frmDescText.h"
#include "filetools/ui/frmEdit.h"
#include "filetools/ui/frmListView.h"
#include "geodesy/ui/frmGPPC.h"
#include "geodesy/ui/frmGeoInv.h"
#include "gpsmap/ui/frmImage.h"
#include "gpsmap/ui/frmPlot.h"
#include "projectforms/ui/frmPosition.h"
#include "datasheet/ui/dlgIntOpt.h"
#include "platform/oldtext.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUnsaved = "Changes have not been saved.";
constexpr const char* kEdit = "EDITED ALIAS";

std::string Bytes(const DescRecord& r) { return std::string(RecordBytes(r)); }

// A recovery that passes the heading check, in Virginia, with the fields no
// box shows (UID, History, network codes) its own.
DescRecord Mark(const char* ssn, const char* designation, const char* uid, const char* lat,
                const char* lon) {
  DescRecord r = pvtest::SavedRecovery(ssn, designation);
  r.UID = uid;
  r.History = std::string("HISTORY OF ") + designation;
  r.NetworkCodes = uid;
  r.Alias = std::string("ALIAS ") + designation;
  r.NewText = std::string("RECOVERED AS DESCRIBED. NEAR ") + designation + ".";
  r.Latitude = lat;
  r.Longitude = lon;
  return r;
}

std::string Header() {
  DescRecord h;
  ClearRecord(h);
  h.SSN = "0000";
  return Bytes(h);
}

// ALPHA (1), BRAVO (2), CHARLIE (3).
std::string ThreeMarks() {
  return Header() + Bytes(Mark("0001", "ALPHA MARK", "UA", "384500.00000", "0770000.00000")) +
         Bytes(Mark("0002", "BRAVO MARK", "UB", "384600.00000", "0770100.00000")) +
         Bytes(Mark("0003", "CHARLIE MARK", "UC", "384700.00000", "0770200.00000"));
}

// Another project: XRAY (1), YANKEE (2).
std::string OtherProject() {
  return Header() + Bytes(Mark("0001", "XRAY MARK", "UX", "384500.00000", "0770000.00000")) +
         Bytes(Mark("0002", "YANKEE MARK", "UY", "384600.00000", "0770100.00000"));
}

// The record of `ssn` as the file holds it ("" when none).
std::string Stored(const fs::path& file, int ssn) {
  std::optional<DescRecord> rec;
  std::string error;
  if (!ReadStoredMark(file.string(), ssn, rec, error) || !rec) return {};
  return Bytes(*rec);
}

// The record of stored bytes (a cleared one when there are none).
DescRecord FlagsOf(const std::string& bytes) {
  DescRecord r;
  ClearRecord(r);
  if (bytes.size() == kDescRecordLength) SetRecordBytes(r, bytes);
  return r;
}

// The project after the other program renumbered it by 1 (Series): the
// same records in the same places, ALPHA 2, BRAVO 3, CHARLIE 4.
std::string RenumberedByTheOtherProgram() {
  return Header() + Bytes(Mark("0002", "ALPHA MARK", "UA", "384500.00000", "0770000.00000")) +
         Bytes(Mark("0003", "BRAVO MARK", "UB", "384600.00000", "0770100.00000")) +
         Bytes(Mark("0004", "CHARLIE MARK", "UC", "384700.00000", "0770200.00000"));
}

// The designation stored at `ssn` ("" when none).
std::string DesignationAt(const fs::path& file, int ssn) {
  std::optional<DescRecord> rec;
  std::string error;
  if (!ReadStoredMark(file.string(), ssn, rec, error) || !rec) return {};
  return TrimBlanks(rec->Designation.str());
}

// Every mark's UID and designation still belong together (each fixture mark
// has a UID of its own): no record holds another mark's data.
bool MarksKeepTheirOwnData(const std::string& bytes) {
  const std::map<std::string, std::string> names = {{"UA", "ALPHA MARK"}, {"UB", "BRAVO MARK"},
                                                    {"UC", "CHARLIE MARK"}, {"UX", "XRAY MARK"},
                                                    {"UY", "YANKEE MARK"}};
  std::map<std::string, int> seen;
  for (std::size_t at = kDescRecordLength; at + kDescRecordLength <= bytes.size(); at += kDescRecordLength) {
    DescRecord r;
    SetRecordBytes(r, std::string_view(bytes).substr(at, kDescRecordLength));
    const std::string uid = TrimBlanks(r.UID.str());
    const auto known = names.find(uid);
    if (known == names.end()) continue;
    if (TrimBlanks(r.Designation.str()) != known->second || ++seen[uid] > 1) return false;
  }
  return true;
}

// The database's values of ALPHA for F7's list: its alias and stamping
// differ from the project's.
std::string DiscrepancyTable() {
  std::string rows;
  for (const auto& [item, value] : std::vector<std::pair<std::string, std::string>>{
           {"PID", "AB1234"}, {"DESIGNATION", "ALPHA MARK"}, {"ALIAS", "DB ALIAS"}, {"STAMPING", "DB STAMP"}})
    rows += "<TR><TD>" + item + "</TD><TD>" + value + "</TD></TR>\r\n";
  return "<HTML><BODY><TABLE>\r\n" + rows + "</TABLE></BODY></HTML>\r\n";
}

// A datasheet of mark AB1234 named `designation`, as a file or the
// agency's service gives it.
std::string Datasheet(const std::string& designation) {
  return "1\n AB1234 " + std::string(70, '*') + "\n AB1234  DESIGNATION -  " + designation +
         "\n AB1234  PID         -  AB1234\n";
}

// The same with an adjusted position line (latitude 38 45 50.55555 N).
std::string PositionedDatasheet(const std::string& designation) {
  return Datasheet(designation) +
         " AB1234* NAD 83(2011)-  38 45 50.55555(N)    077 00 00.00000(W)     ADJUSTED\n";
}

bool Asked(const pvtest::AnsweringPrompts& p, const std::string& part) {
  for (const std::string& m : p.messages())
    if (m.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace

class HeldMark : public QObject, pvtest::DescMainWindow<pvtest::AnsweringPrompts> {
  Q_OBJECT

  // Parvane on job.des (three marks), the description window holding ALPHA
  // (SSN 1), with `edit` typed into its Alias box.
  void Begin(bool edit) {
    LoadMainWindow("heldmark");
    OpenProject(ThreeMarks());
    OpenWindow();
    Type(f->cboSSN, "1");
    QCOMPARE(f->txtDesignation->text(), QString("ALPHA MARK"));
    if (edit) Type(f->txtAlias, kEdit);
    prompts->asked.clear();
  }
  void End() {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* viewer = qobject_cast<frmEdit*>(top)) viewer->deleteLater();
    stub.reset();
    delete ExistingGeoInvForm();
    delete ExistingGPPCForm();
    delete ExistingPlotForm();
    QApplication::processEvents();
    CloseMainWindow();
  }
  // The user goes back to the description window.
  void Back() {
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f));
  }
  frmGeoInv* Inverse() {
    w->action("mnuGeoInv")->trigger();
    frmGeoInv* gi = ExistingGeoInvForm();
    gi->activateWindow();
    if (!QTest::qWaitForWindowActive(gi)) return nullptr;
    return gi;
  }
  // Geodetic Forward/Inverse: the To station's position saved into `ssn`.
  void SavePositionTo(const char* ssn) {
    frmGeoInv* gi = Inverse();
    QVERIFY(gi);
    gi->OptForward->click();
    Type(gi->cboSSN, "2");
    Type(gi->cboToSSN, ssn);
    gi->txtToLat->setText("384530.12345");
    gi->txtToLon->setText("0770030.12345");
    gi->CmdSavePos->click();
    QVERIFY(Asked(*prompts, "Position saved to file!"));
  }
  // Geodetic Forward/Inverse, Forward, From `from` and To `to` (the To
  // station's mark loaded), the To position typed.
  frmGeoInv* ForwardTo(const char* from, const char* to) {
    frmGeoInv* gi = Inverse();
    if (!gi) return nullptr;
    gi->OptForward->click();
    Type(gi->cboSSN, from);
    Type(gi->cboToSSN, to);
    gi->txtToLat->setText("384530.12345");
    gi->txtToLon->setText("0770030.12345");
    return gi;
  }
  // File > Plot, right-click the mark `ssn`, GPPC: the window modeless with
  // the mark as its source, `destination` typed as its destination.
  frmGPPC* GppcFromPlot(int ssn, const char* destination) {
    frmPlot* plot = PlotPick(ssn);
    if (!plot) return nullptr;
    plot->action("mnuGPPC")->trigger();
    frmGPPC* g = ExistingGPPCForm();
    if (!g || !g->isVisible()) return nullptr;
    Type(g->cboDestination, destination);
    return g;
  }
  // The description window holds BRAVO (2) carried into a new point at SSN
  // 5, named ECHO MARK, with a text of its own.
  void CarryToFive() {
    Type(f->cboSSN, "2");
    f->cmdCarry->click();
    Type(f->cboSSN, "5");
    Type(f->txtDesignation, "ECHO MARK");
    f->Model().SetText("txtViewFile", "ECHO TEXT.");
    f->ShowModel();
  }
  // The description window's forced save (Shift with Next): the write
  // without the heading check.
  void ForcedSave() { f->cmdNextSSN_MouseUp(1); }
  // F7 on the description window's mark: the database's values of ALPHA,
  // the STAMPING row marked, Okay (its read of the project failed when
  // `failRead`); a list left up by a refusal is cancelled.
  void F7Okay(bool failRead = false) {
    StartWeb("/CORS-Proxy/neighbors41/discrep_for_one", DiscrepancyTable());
    bool listed = false;
    pvtest::WhenModal([&](QWidget* modal) {
      auto* lv = qobject_cast<frmListView*>(modal);
      QVERIFY(lv);
      listed = true;
      for (int r = 0; r < lv->NumRows; ++r)
        if (lv->RowCells(r)[0] == "STAMPING") lv->ListView1_ItemClick(lv->ListView1->topLevelItem(r));
      if (failRead) {
        FileFault fault(FileCall::Open, 1);
        lv->cmdOkay->click();
      } else {
        lv->cmdOkay->click();
      }
      if (lv->isVisible()) lv->cmdCancel->click();
    });
    QTest::keyClick(f->txtDesignation, Qt::Key_F7);
    QVERIFY(listed);
  }
  std::unique_ptr<pvtest::HttpStub> stub;
  // The agency's service a local stub whose `path` answers `body`.
  void StartWeb(const char* path, const std::string& body) {
    stub = std::make_unique<pvtest::HttpStub>();
    stub->route(path, {{.body = body}});
    QVERIFY2(stub->start(120), stub->error().c_str());
    SaveSetting("Parvane", "Settings", "AgencyHost", stub->base() + "/");
  }

  // File > Plot, right-click the mark `ssn`.
  frmPlot* PlotPick(int ssn) {
    w->action("mnuPlot")->trigger();
    frmPlot* plot = ExistingPlotForm();
    if (!plot) return nullptr;
    const PlotPoint p = plot->Tables().points[static_cast<std::size_t>(ssn)];
    plot->MouseDown(Qt::RightButton, p.easting, p.northing);
    plot->mnuGoto->hide();
    return plot->Pick() == ssn ? plot : nullptr;
  }
  // File > Plot, right-click the mark `ssn`, Delete, Yes.
  void PlotDelete(int ssn) {
    frmPlot* plot = PlotPick(ssn);
    QVERIFY(plot);
    prompts->answers["will delete"] = MsgResult::Yes;
    plot->action("mnuDelete")->trigger();
    QVERIFY(Asked(*prompts, "Description deleted!"));
  }
  // Mark 1 written by the other program (a PID and UID added, as its Add
  // PIDs does): the record changed in place on disk.
  void OtherProgramWrites() {
    std::string bytes = pvtest::ReadBytes(Des());
    DescRecord rec;
    SetRecordBytes(rec, std::string_view(bytes).substr(kDescRecordLength, kDescRecordLength));
    rec.PID = "ZZ9999";
    rec.UID = "UIDFROMLV";
    bytes.replace(kDescRecordLength, kDescRecordLength, Bytes(rec));
    pvtest::WriteBytes(Des(), bytes);
  }

  // Edit > Renumber > Series by 1 while a writer holds CHARLIE at 3; then
  // `save`. The writer either followed the renumbering or refused, naming
  // the mark: no mark holds another's data and BRAVO (now 3) keeps its
  // position.
  void RenumberThenSave(const QByteArray& who, const std::function<void()>& save) {
    prompts->answers["renumber all descriptions"] = MsgResult::Yes;
    prompts->inputs["Enter number to add"] = "1";
    w->action("mnuRenSer")->trigger();
    const std::string renumbered = pvtest::ReadBytes(Des());
    prompts->asked.clear();
    save();
    const std::string after = pvtest::ReadBytes(Des());
    Expect(MarksKeepTheirOwnData(after), who + " after Renumber: a mark holds another's data");
    Expect(DesignationAt(Des(), 3) == "BRAVO MARK", who + " after Renumber: SSN 3 is not BRAVO");
    if (!Asked(*prompts, "Position saved to file!")) {
      Expect(after == renumbered, who + " after Renumber: written though refused");
      Expect(Asked(*prompts, "SSN 0003 (CHARLIE MARK)"), who + " after Renumber: the mark not named");
    } else {
      Expect(Stored(Des(), 3).find("384530.12345") == std::string::npos,
             who + " after Renumber: CHARLIE's new position went to BRAVO");
    }
  }
  // The other program renumbers the project while a writer holds CHARLIE at
  // 3; then `write`: refused with CHARLIE named, nothing written, `done` not
  // said.
  void OtherProgramRenumbersThen(const QByteArray& who, const std::function<void()>& write, const char* done) {
    pvtest::WriteBytes(Des(), RenumberedByTheOtherProgram());
    write();
    ExpectRefusedOverRenumbered(who, done);
  }
  void ExpectRefusedOverRenumbered(const QByteArray& who, const char* done) {
    Expect(pvtest::ReadBytes(Des()) == RenumberedByTheOtherProgram(), who + ", other program: written");
    Expect(Asked(*prompts, "SSN 0003 (CHARLIE MARK) was changed"), who + ", other program: not named");
    Expect(!Asked(*prompts, done), who + ", other program: said done");
  }
  // Geodetic Forward/Inverse writes DELTA MARK at 5 while the description
  // window holds its new mark there; then the window's forced save with
  // `answer` at the question: asked, DELTA kept on disk.
  void DeltaAtFiveThenSave(const QByteArray& who, MsgResult answer) {
    frmGeoInv* gi = ForwardTo("1", "5");
    QVERIFY(gi);
    gi->txtToDesig->setText("DELTA MARK");
    gi->CmdSavePos->click();
    QVERIFY(Asked(*prompts, "Position saved to file!"));
    const std::string withDelta = pvtest::ReadBytes(Des());
    Back();
    prompts->asked.clear();
    prompts->answers["after this window"] = answer;
    ForcedSave();
    Expect(Asked(*prompts, "SSN 0005 was taken by DELTA MARK"), who + ", DELTA between: not asked");
    Expect(pvtest::ReadBytes(Des()) == withDelta, who + ", DELTA between: DELTA written over");
  }

  // What Save leaves on disk when nothing else happens: job.des with the
  // edited ALPHA.
  std::string baseline_;

  // Every row runs; the rows that failed are named together at the end.
  QStringList failures_;
  void Expect(bool ok, const QByteArray& what) {
    if (!ok) failures_ << QString::fromLatin1(what);
  }
  void Report() {
    // Every failed row on a line of its own (a long failure message is cut).
    for (const QString& f : failures_) qWarning("%s", qPrintable(f));
    const QByteArray text = failures_.join("\n").toLatin1();
    failures_.clear();
    QVERIFY2(text.isEmpty(), text.constData());
  }

 private slots:
  void initTestCase() {
    Begin(true);
    f->cmdSave->click();
    baseline_ = pvtest::ReadBytes(Des());
    const std::string alpha = Stored(Des(), 1);
    End();
    QVERIFY(alpha.find(kEdit) != std::string::npos);
    QVERIFY(alpha.find("HISTORY OF ALPHA MARK") != std::string::npos);
  }

  // One row per window or command that reads marks into the program's
  // working record, or writes the held mark, while the description window
  // holds ALPHA: Save writes ALPHA with its edit and nothing of another
  // mark; a change made to ALPHA elsewhere is asked about (No loads it as
  // stored, Yes writes the window's mark over it); Exit without an edit asks
  // nothing.
  void savesOnlyItsOwnMark() {
    struct Row {
      const char* name;
      std::function<void()> run;
      bool changesAlpha;  // the stored ALPHA changed: Save asks
    };
    const std::vector<Row> rows = {
        {"Geodetic Forward/Inverse, From SSN 2",
         [this] {
           frmGeoInv* gi = Inverse();
           QVERIFY(gi);
           Type(gi->cboSSN, "2");
           QCOMPARE(gi->txtLatitude->text(), QString("384600.00000"));  // BRAVO's
         },
         false},
        {"Tools > Options, List by Designation", [this] { w->action("mnubyDesig")->trigger(); }, false},
        {"plot, right-click CHARLIE > D-Sheet",
         [this] {
           frmPlot* plot = PlotPick(3);
           QVERIFY(plot);
           plot->action("mnuDSht")->trigger();
         },
         false},
        {"Geodetic Forward/Inverse, From SSN 2, then Text: the window unloaded by its close box",
         [this] {
           frmGeoInv* gi = Inverse();
           QVERIFY(gi);
           Type(gi->cboSSN, "2");
           Back();
           // The boxes the window emptied get the mark's stored texts back.
           prompts->answers[kUnloadQuestion] = MsgResult::Yes;
           pvtest::WhenModal([](QWidget* modal) {
             auto* t = qobject_cast<frmDescText*>(modal);
             QVERIFY(t);
             t->close();
           });
           f->cmdTextForm->click();
           prompts->answers.erase(kUnloadQuestion);
         },
         false},
        {"Geodetic Forward/Inverse, Save Position to File for SSN 3", [this] { SavePositionTo("3"); }, false},
        {"Geodetic Forward/Inverse, Save Position to File for SSN 1", [this] { SavePositionTo("1"); }, true},
        {"the other program writes a PID into SSN 1", [this] { OtherProgramWrites(); }, true},
    };
    for (const Row& row : rows) {
      for (const MsgResult answer : {MsgResult::No, MsgResult::Yes}) {
        if (!row.changesAlpha && answer == MsgResult::Yes) continue;
        const QByteArray name = QByteArray(row.name) + (row.changesAlpha && answer == MsgResult::Yes ? " (Yes)" : "");
        Begin(true);
        row.run();
        const std::string afterRow = pvtest::ReadBytes(Des());
        const std::string alphaAfterRow = Stored(Des(), 1);
        Back();
        prompts->asked.clear();
        prompts->answers["after this window loaded it"] = answer;
        f->cmdSave->click();
        const bool asked = Asked(*prompts, "after this window loaded it");
        const std::string alpha = Stored(Des(), 1);
        const std::string onDisk = pvtest::ReadBytes(Des());
        const QString shown = f->txtAlias->text();
        End();
        Expect(asked == row.changesAlpha, name + (asked ? ": asked" : ": not asked"));
        if (!row.changesAlpha) {
          // ALPHA as a Save without the other window writes it.
          std::string expectedAlpha;
          {
            const fs::path base = fs::temp_directory_path() / "heldmark-baseline.des";
            pvtest::WriteBytes(base, baseline_);
            expectedAlpha = Stored(base, 1);
            fs::remove(base);
          }
          Expect(alpha == expectedAlpha, name + ": ALPHA on disk is not the edited ALPHA");
        } else if (answer == MsgResult::No) {
          // Nothing written; the window shows ALPHA as stored now.
          Expect(onDisk == afterRow, name + ": the project changed");
          Expect(alpha == alphaAfterRow, name);
          Expect(shown == "ALIAS ALPHA MARK", name + ": the window shows " + shown.toLatin1());
        } else {
          Expect(onDisk == baseline_, name + ": Yes did not write the window's mark");
        }
      }

      // Exit on the untouched mark asks nothing.
      Begin(false);
      row.run();
      Back();
      prompts->asked.clear();
      f->cmdCancel->click();
      const bool asked = Asked(*prompts, kUnsaved);
      End();
      Expect(!asked, QByteArray(row.name) + ": Exit on an untouched mark asked");
    }
    Report();
  }

  // One row per window or command that refreshes the mark lists or opens the
  // window again while it holds ALPHA with an edit: the edit is kept (Exit
  // asks about it, and Yes saves it) or asked about first.
  void keepsAnUnsavedEdit() {
    struct Row {
      const char* name;
      std::function<void()> run;
      bool askedAtOnce;  // the command itself asks (Yes saves)
    };
    const std::vector<Row> rows = {
        {"Tools > Options, List by Designation", [this] { w->action("mnubyDesig")->trigger(); }, false},
        {"Geodetic Forward/Inverse, Save Position to File for SSN 3", [this] { SavePositionTo("3"); }, false},
        {"plot, Delete of SSN 3", [this] { PlotDelete(3); }, false},
        {"Edit > Descriptive Data", [this] { w->action("mnuEditDesc")->trigger(); }, true},
    };
    for (const Row& row : rows) {
      const QByteArray name(row.name);
      Begin(true);
      prompts->answers[kUnsaved] = MsgResult::Yes;
      row.run();
      const bool askedByCommand = Asked(*prompts, kUnsaved);
      bool askedAtExit = false;
      if (!askedByCommand) {
        Back();
        f->cmdCancel->click();
        askedAtExit = Asked(*prompts, kUnsaved);
      }
      const std::string alpha = Stored(Des(), 1);
      End();
      Expect(askedByCommand == row.askedAtOnce, name + ": the command's question");
      Expect(askedByCommand || askedAtExit, name + ": Exit asked nothing");
      Expect(alpha.find(kEdit) != std::string::npos, name + ": the edit never reached the project");
    }
    Report();
  }

  // The open project changes while the window holds ALPHA of job.des with an
  // edit: the window asks first (Yes saves into job.des, No drops the edit,
  // Cancel keeps the project and the edit), and nothing of job.des is ever
  // written into the other project.
  void followsTheOpenProject() {
    struct Row {
      const char* name;
      MsgResult answer;
    };
    const std::vector<Row> rows = {{"File > Open, Yes", MsgResult::Yes},
                                   {"File > Open, No", MsgResult::No},
                                   {"File > Open, Cancel", MsgResult::Cancel}};
    for (const Row& row : rows) {
      const QByteArray name(row.name);
      Begin(true);
      const fs::path other = dir / "other.des";
      pvtest::WriteBytes(other, OtherProject());
      prompts->answers[kUnsaved] = row.answer;
      prompts->textAnswers.push_back(other.string());
      w->action("mnuFileOpen")->trigger();
      const bool asked = Asked(*prompts, kUnsaved);
      const std::string open = strDesFileName;
      const QString alias = f->txtAlias->text();
      // Then Save in the description window, as the user would.
      Back();
      f->cmdSave->click();
      const std::string otherOnDisk = pvtest::ReadBytes(other);
      const std::string alpha = Stored(Des(), 1);
      End();
      Expect(asked, name + ": File > Open asked nothing");
      Expect(otherOnDisk == OtherProject(), name + ": the other project was written");
      if (row.answer == MsgResult::Cancel) {
        Expect(open == Des(), name + ": the other project was opened");
        Expect(alias == kEdit, name + ": the edit left the window");
      } else {
        Expect(open == other.string(), name);
        Expect(alias.isEmpty(), name + ": the window still holds job.des's mark");
      }
      Expect((alpha.find(kEdit) != std::string::npos) == (row.answer != MsgResult::No),
               name + ": job.des's ALPHA");
    }

    // Edit > Renumber > Series by 1, No to the question: the window lets go
    // of SSN 1, and its Save then writes nothing.
    Begin(true);
    prompts->answers[kUnsaved] = MsgResult::No;
    prompts->answers["renumber all descriptions"] = MsgResult::Yes;
    prompts->inputs["Enter number to add"] = "1";
    w->action("mnuRenSer")->trigger();
    const bool asked = Asked(*prompts, kUnsaved);
    const std::string renumbered = pvtest::ReadBytes(Des());
    Back();
    f->cmdSave->click();
    const std::string afterSave = pvtest::ReadBytes(Des());
    End();
    Expect(asked, "Renumber asked nothing");
    Expect(renumbered.size() == 4 * kDescRecordLength, "Renumber changed the number of records");
    Expect(afterSave == renumbered, "Save after Renumber wrote the old SSN 1");
    Report();
  }

  // One row per window that writes a single mark, with another writer (or
  // the other program) in between: nothing of one mark is written over
  // another, a change since the window read the mark is asked about (the
  // description window) or refused with a message naming the mark (the
  // windows without a question), and with nothing in between the write is
  // made and nothing is asked. The project files compared on disk.
  void eachWriterWritesOnlyOverTheMarkItRead() {
    struct Row {
      const char* name;
      std::function<void()> run;
    };
    const std::vector<Row> rows = {
        {"Geodetic Save Position, nothing between",
         [this] {
           frmGeoInv* gi = ForwardTo("1", "3");
           QVERIFY(gi);
           gi->CmdSavePos->click();
           Expect(Asked(*prompts, "Position saved to file!"), "Geodetic: not saved");
           Expect(DesignationAt(Des(), 3) == "CHARLIE MARK", "Geodetic: SSN 3 is not CHARLIE");
           Expect(Stored(Des(), 3).find("384530.12345") != std::string::npos, "Geodetic: position not saved");
           // A second save from the same window, a new name typed.
           prompts->asked.clear();
           gi->txtToDesig->setText("CHARLIE RENAMED");
           gi->txtToLat->setText("384530.54321");
           gi->CmdSavePos->click();
           Expect(Asked(*prompts, "Position saved to file!"), "Geodetic: the second save refused");
           gi->txtToLat->setText("384530.99999");
           prompts->asked.clear();
           gi->CmdSavePos->click();
           Expect(Asked(*prompts, "Position saved to file!"), "Geodetic: the third save refused");
           Expect(DesignationAt(Des(), 3) == "CHARLIE RENAMED", "Geodetic: SSN 3 not renamed");
           Expect(Stored(Des(), 3).find("384530.99999") != std::string::npos, "Geodetic: last position not saved");
         }},
        {"Geodetic Save Position, Edit > Renumber > Series by 1 between",
         [this] {
           frmGeoInv* gi = ForwardTo("1", "3");
           QVERIFY(gi);
           RenumberThenSave("Geodetic", [gi] { gi->CmdSavePos->click(); });
         }},
        {"Geodetic Save Position, the other program renumbers between",
         [this] {
           frmGeoInv* gi = ForwardTo("1", "3");
           QVERIFY(gi);
           OtherProgramRenumbersThen("Geodetic", [gi] { gi->CmdSavePos->click(); }, "Position saved to file!");
         }},
        {"Geodetic Save Position, File > Open of another project between",
         [this] {
           frmGeoInv* gi = ForwardTo("2", "1");
           QVERIFY(gi);
           const fs::path other = dir / "other.des";
           pvtest::WriteBytes(other, OtherProject());
           prompts->textAnswers.push_back(other.string());
           w->action("mnuFileOpen")->trigger();
           prompts->asked.clear();
           gi->CmdSavePos->click();
           const std::string after = pvtest::ReadBytes(other);
           Expect(MarksKeepTheirOwnData(after), "Geodetic after Open: a mark holds another's data");
           // Either the window followed the project now open (its To mark
           // is XRAY as stored) or it refused.
           if (!Asked(*prompts, "Position saved to file!"))
             Expect(after == OtherProject(), "Geodetic after Open: written though refused");
           else
             Expect(Stored(other, 1).find("384530.12345") == std::string::npos,
                    "Geodetic after Open: the first project's position went into XRAY");
         }},
        {"GPPC from the plot, Save, nothing between",
         [this] {
           frmGPPC* g = GppcFromPlot(3, "3");
           QVERIFY(g);
           g->txtLatitude->setText("38-45-30.12345");
           g->cmdSave->click();
           Expect(Asked(*prompts, "Position saved to file!"), "GPPC: not saved");
           Expect(DesignationAt(Des(), 3) == "CHARLIE MARK", "GPPC: SSN 3 is not CHARLIE");
           Expect(Stored(Des(), 3).find("384530.12345") != std::string::npos, "GPPC: position not saved");
         }},
        {"GPPC from the plot, Save, the other program renumbers between",
         [this] {
           frmGPPC* g = GppcFromPlot(3, "3");
           QVERIFY(g);
           OtherProgramRenumbersThen("GPPC", [g] { g->cmdSave->click(); }, "Position saved to file!");
         }},
        {"GPPC from the plot, Save, Edit > Renumber > Series by 1 between",
         [this] {
           frmGPPC* g = GppcFromPlot(3, "3");
           QVERIFY(g);
           g->txtLatitude->setText("38-45-30.12345");
           RenumberThenSave("GPPC", [] {
             if (ExistingGPPCForm() && ExistingGPPCForm()->isVisible()) ExistingGPPCForm()->cmdSave->click();
           });
         }},
        {"description window, a new SSN 5 typed, Geodetic writes DELTA at 5 between",
         [this] {
           Type(f->cboSSN, "5");
           Type(f->txtDesignation, "ECHO MARK");
           DeltaAtFiveThenSave("new SSN", MsgResult::Cancel);
           Expect(f->txtDesignation->text() == "ECHO MARK", "new SSN, DELTA between: Cancel dropped the entries");
         }},
        {"description window, Carry to a new SSN 5, nothing between",
         [this] {
           CarryToFive();
           ForcedSave();
           Expect(prompts->asked.empty(), "Carry: asked " + QByteArray::fromStdString(
                                                                  prompts->asked.empty() ? "" : prompts->asked[0].text));
           Expect(DesignationAt(Des(), 5) == "ECHO MARK", "Carry: ECHO not saved at 5");
         }},
        {"description window, Carry to a new SSN 5, Geodetic writes DELTA at 5 between",
         [this] {
           CarryToFive();
           DeltaAtFiveThenSave("Carry", MsgResult::No);
           Expect(f->txtDesignation->text() == "DELTA MARK", "Carry, DELTA between: No did not show DELTA");
         }},
        {"Plot Delete, the other program renumbers while the question is up",
         [this] {
           QVERIFY(PlotPick(3));
           prompts->whileAsked = [this](const std::string& text) {
             if (text.find("will delete") != std::string::npos) pvtest::WriteBytes(Des(), RenumberedByTheOtherProgram());
           };
           prompts->answers["will delete"] = MsgResult::Yes;
           ExistingPlotForm()->action("mnuDelete")->trigger();
           prompts->whileAsked = nullptr;
           ExpectRefusedOverRenumbered("Plot Delete", "Description deleted!");
         }},
        {"description window, Delete, nothing between",
         [this] {
           Type(f->cboSSN, "3");
           prompts->answers["Are you sure"] = MsgResult::Yes;
           f->cmdDelete->click();
           Expect(Asked(*prompts, "Description deleted!"), "Delete: not deleted");
           Expect(DesignationAt(Des(), 3).empty(), "Delete: CHARLIE still stored");
           Expect(DesignationAt(Des(), 2) == "BRAVO MARK", "Delete: BRAVO gone");
         }},
        {"description window, Delete, the other program renumbers between",
         [this] {
           Type(f->cboSSN, "3");
           prompts->answers["Are you sure"] = MsgResult::Yes;
           OtherProgramRenumbersThen("Delete", [this] { f->cmdDelete->click(); }, "Description deleted!");
         }},
        {"description window, F7 Okay, nothing between",
         [this] {
           F7Okay();
           Expect(prompts->messages().empty(), "F7: a message");
           Expect(Stored(Des(), 1).find("DB STAMP") == std::string::npos, "F7: the picked value written early");
           prompts->asked.clear();
           f->cmdSave->click();
           Expect(!Asked(*prompts, "after this window loaded it"), "F7 then Save: asked");
           Expect(Stored(Des(), 1).find("DB STAMP") != std::string::npos, "F7 then Save: the picked value lost");
         }},
        {"description window, F7 Okay, Geodetic Save Position into SSN 1 between",
         [this] {
           SavePositionTo("1");
           const std::string moved = pvtest::ReadBytes(Des());
           Back();
           prompts->asked.clear();
           F7Okay();
           Expect(pvtest::ReadBytes(Des()) == moved, "F7 after Save Position: the old position written back");
           Expect(Asked(*prompts, "SSN 0001 (ALPHA MARK) was changed"), "F7 after Save Position: not refused");
           prompts->asked.clear();
           prompts->answers["after this window loaded it"] = MsgResult::Cancel;
           f->cmdSave->click();
           Expect(Asked(*prompts, "after this window loaded it"), "F7 after Save Position: Save asked nothing");
           Expect(pvtest::ReadBytes(Des()) == moved, "F7 after Save Position: Save wrote after Cancel");
         }},
    };
    for (const Row& row : rows) {
      Begin(false);
      if (!QByteArray(row.name).startsWith("description window"))
        f->cmdCancel->click();  // the window empty: only the writer holds a mark
      prompts->asked.clear();
      const int before = failures_.size();
      row.run();
      if (QTest::currentTestFailed()) failures_ << QString("%1: stopped").arg(row.name);
      for (int i = before; i < failures_.size(); ++i) failures_[i] = QString(row.name) + " | " + failures_[i];
      End();
    }
    Report();
  }

  // One row per window the description window opens for its mark, on a
  // recovery whose text is standard (or empty) with its spelling flag "N":
  // opened and closed without an edit, Exit and a pick of another mark ask
  // nothing and nothing is written; with an edit, Exit asks and Yes saves
  // the edit. A look-up (a datasheet file or the web) that fills the mark is
  // such an edit: the filled mark is on no disk until it is saved.
  void itsOwnWindowsChangeItsCopy() {
    struct Row {
      const char* name;
      const char* text;                                   // ALPHA's stored text
      std::function<void(bool edit)> open;                // opens and closes the window
      std::function<bool(const std::string& alpha)> saved;  // the edit is in ALPHA on disk
      // Set where the run itself changes the mark (a flag the window saves):
      // without an edit Exit then asks, and Yes saves what this checks.
      std::function<bool(const std::string& alpha)> runSaved = nullptr;
    };
    const auto has = [](const char* part) {
      return [part](const std::string& a) { return a.find(part) != std::string::npos; };
    };
    auto textWindow = [this](bool edit) {
      pvtest::WhenModal([edit](QWidget* modal) {
        auto* t = qobject_cast<frmDescText*>(modal);
        QVERIFY(t);
        if (edit) t->txtViewFile->setPlainText("RECOVERED AS DESCRIBED. NEW WORDS.");
        t->cmdClose->click();
      });
      f->cmdTextForm->click();
    };
    auto positionWindow = [this](bool edit) {
      pvtest::WhenModal([edit](QWidget* modal) {
        auto* p = qobject_cast<frmPosition*>(modal);
        QVERIFY(p);
        if (edit) p->txtLatitude->setText("384511.11111");
        p->cmdClose->click();
        // A position the window refuses keeps it up: the row then fails.
        if (p->isVisible()) p->done(QDialog::Rejected);
      });
      f->cmdPos->click();
    };
    const std::vector<Row> rows = {
        {"Text, a standard text", "RECOVERED AS DESCRIBED.", textWindow,
         has("NEW WORDS")},
        {"Text, an empty text", "", textWindow,
         has("NEW WORDS")},
        {"Position", "RECOVERED AS DESCRIBED.", positionWindow,
         has("384511.11111")},
        {"Pilvor (a datasheet file; cancelled at its file dialog without an edit)", "RECOVERED AS DESCRIBED.",
         [this](bool edit) {
           if (!edit) {
             f->cmdPilvor->click();
             return;
           }
           const fs::path dat = dir / "marks.dat";
           pvtest::WriteBytes(dat, Datasheet("FILE MARK"));
           prompts->textAnswers.push_back(dat.string());
           pvtest::ModalAnswerer options([](QWidget* modal) {
             if (auto* d = qobject_cast<dlgIntOpt*>(modal)) d->cmdOkay->click();
           });
           f->cmdPilvor->click();
         },
         has("FILE MARK")},
        {"photo button 1 (no photo)", "RECOVERED AS DESCRIBED.",
         [this](bool edit) {
           f->cmdPhoto[0]->click();
           if (IsImageWindowLoaded()) ImageWindow()->hide();
           Back();
           if (edit) Type(f->txtAlias, kEdit);
         },
         has(kEdit)},
        {"Get From Web (cancelled at its download options without an edit)", "RECOVERED AS DESCRIBED.",
         [this](bool edit) {
           StartWeb("/cgi-bin/ds_mark.prl", Datasheet("WEB MARK"));
           pvtest::ModalAnswerer options([edit](QWidget* modal) {
             auto* d = qobject_cast<dlgIntOpt*>(modal);
             if (d && edit) d->cmdOkay->click();
             else if (d) d->reject();
           });
           // The download leaves the recovery's date and condition to the user.
           prompts->answers["Continue?"] = MsgResult::Yes;
           f->cmdGetFromWeb->click();
         },
         has("WEB MARK")},
        {"F5, the neighbours listed and closed", "RECOVERED AS DESCRIBED.",
         [this](bool edit) {
           StartWeb("/CORS-Proxy/neighbors41/get_neighbors41", DescWindowTest::NeighborRow("AB0002", "OTHER MARK"));
           pvtest::WhenModal([](QWidget* modal) {
             QVERIFY(qobject_cast<frmEdit*>(modal));
             modal->hide();
           });
           QTest::keyClick(f->txtDesignation, Qt::Key_F5);
           if (edit) Type(f->txtAlias, kEdit);
         },
         [](const std::string& a) { return a.find(kEdit) != std::string::npos && FlagsOf(a).NeighborRun == "Y"; },
         [](const std::string& a) { return FlagsOf(a).NeighborRun == "Y"; }},
        {"F6, the discrepancies listed", "RECOVERED AS DESCRIBED.",
         [this](bool edit) {
           StartWeb("/CORS-Proxy/neighbors41/discrep_for_one", DiscrepancyTable());
           QTest::keyClick(f->txtDesignation, Qt::Key_F6);
           if (edit) Type(f->txtAlias, kEdit);
         },
         [](const std::string& a) { return a.find(kEdit) != std::string::npos && FlagsOf(a).DiscrepRun == "Y"; }},
        {"F4 with no error listing", "RECOVERED AS DESCRIBED.",
         [this](bool edit) {
           QTest::keyClick(f->txtDesignation, Qt::Key_F4);
           if (edit) Type(f->txtAlias, kEdit);
         },
         has(kEdit)},
    };
    for (const Row& row : rows) {
      for (const bool edit : {false, true}) {
        const QByteArray name = QByteArray(row.name) + (edit ? ", with an edit" : ", no edit");
        DescRecord alpha = pvtest::SavedRecovery("0001", "ALPHA MARK");
        alpha.Latitude = "384500.00000";
        alpha.Longitude = "0770000.00000";
        alpha.NewText = row.text;
        alpha.SpellChecked = "N";
        LoadMainWindow("heldmark");
        OpenProject(Header() + Bytes(alpha) +
                    Bytes(Mark("0002", "BRAVO MARK", "UB", "384600.00000", "0770100.00000")));
        OpenWindow();
        Type(f->cboSSN, "1");
        const std::string before = pvtest::ReadBytes(Des());
        prompts->asked.clear();
        row.open(edit);
        Back();
        prompts->answers[kUnsaved] = MsgResult::Yes;
        prompts->answers["have not been saved"] = MsgResult::No;
        f->cmdCancel->click();
        const bool askedAtExit = Asked(*prompts, kUnsaved);
        const std::string after = pvtest::ReadBytes(Des());
        const std::string stored = Stored(Des(), 1);
        bool askedAtPick = false;
        if (!edit && !row.runSaved) {
          // The window again on the mark, then a pick of another mark.
          if (!f->isVisible()) OpenWindow();
          Type(f->cboSSN, "1");
          row.open(false);
          Back();
          prompts->asked.clear();
          Type(f->cboSSN, "2");
          askedAtPick = Asked(*prompts, "have not been saved");
        }
        End();
        if (edit) {
          Expect(askedAtExit, name + ": Exit asked nothing");
          Expect(row.saved(stored), name + ": the edit not saved");
        } else if (row.runSaved) {
          Expect(askedAtExit, name + ": Exit asked nothing");
          Expect(row.runSaved(stored), name + ": what the run changed not saved");
        } else {
          Expect(!askedAtExit, name + ": Exit asked");
          Expect(!askedAtPick, name + ": the pick of another mark asked");
          Expect(after == before, name + ": the project was written");
        }
      }
    }
    Report();
  }

  // A mark stored by an older version of the program: F7's Okay writes it
  // with this version's stamp, and the later Save asks nothing and keeps
  // both the value taken from the database and a typed alias.
  void aStampOfAnOlderVersionIsNoChange() {
    DescRecord old = Mark("0001", "ALPHA MARK", "UA", "384500.00000", "0770000.00000");
    old.ProgVersion = "04.10";
    LoadMainWindow("heldmark");
    OpenProject(Header() + Bytes(old));
    OpenWindow();
    Type(f->cboSSN, "1");
    prompts->asked.clear();
    F7Okay();
    Type(f->txtAlias, "TYPED ALIAS");
    f->cmdSave->click();
    const bool asked = Asked(*prompts, "after this window loaded it");
    const std::string alpha = Stored(Des(), 1);
    End();
    QVERIFY2(!asked, "Save asked about the mark F7 wrote");
    QVERIFY(alpha.find("DB STAMP") != std::string::npos);
    QVERIFY(alpha.find("TYPED ALIAS") != std::string::npos);
  }

  // Each writer with its read of the project failed (the file's open, made
  // to fail through the fault seam): nothing written, the failure said.
  void aFailedReadWritesNothing() {
    struct Row {
      const char* name;
      std::function<void()> setUp;      // up to the write
      std::function<void()> write;      // run with the next open failing
      const char* message;
    };
    const std::vector<Row> rows = {
        {"Geodetic Save Position",
         [this] {
           f->cmdCancel->click();
           frmGeoInv* gi = ForwardTo("1", "3");
           QVERIFY(gi);
         },
         [] { ExistingGeoInvForm()->CmdSavePos->click(); }, "Could not read"},
        {"GPPC Save",
         [this] {
           f->cmdCancel->click();
           QVERIFY(GppcFromPlot(3, "3"));
         },
         [] { ExistingGPPCForm()->cmdSave->click(); }, "Could not read"},
        {"description window Save", [this] { Type(f->txtAlias, kEdit); }, [this] { ForcedSave(); },
         "cannot be read"},
        {"F7 Okay", [] {}, {}, "Could not read"},
    };
    for (const Row& row : rows) {
      const QByteArray name(row.name);
      Begin(false);
      row.setUp();
      const std::string before = pvtest::ReadBytes(Des());
      prompts->asked.clear();
      if (row.write) {
        FileFault fault(FileCall::Open, 1);
        row.write();
        Expect(fault.fired(), name + ": no file opened");
      } else {
        F7Okay(true);
      }
      const bool told = Asked(*prompts, row.message);
      const bool said = Asked(*prompts, "Position saved to file!");
      const std::string after = pvtest::ReadBytes(Des());
      End();
      Expect(told, name + ": the failure not said");
      Expect(!said, name + ": said saved");
      Expect(after == before, name + ": the project was written");
    }

    // The description window loading a mark whose stored record cannot be
    // read: said, and the window holds nothing a later Save could write.
    Begin(false);
    f->cmdCancel->click();
    OpenWindow();
    const std::string before = pvtest::ReadBytes(Des());
    prompts->asked.clear();
    {
      FileFault fault(FileCall::Open, 2);
      Type(f->cboSSN, "1");
    }
    const bool told = Asked(*prompts, "Could not read");
    Type(f->txtAlias, kEdit);
    ForcedSave();
    const std::string after = pvtest::ReadBytes(Des());
    End();
    Expect(told, "load: the failure not said");
    Expect(after == before, "load: a later save wrote the project");
    Report();
  }

  // Bad input while the window holds ALPHA with an edit: a clear message,
  // no project file made, nothing written.
  // Work the user holds in the window is not swapped or dropped without a
  // word: Undo reaches back only within the mark shown; Carry asks about
  // unsaved changes as moving to another mark does, and a carried point's
  // checks start unrun.
  void heldWorkIsNotSwappedOrDropped() {
    const std::string bravoText = "RECOVERED AS DESCRIBED. NEAR BRAVO MARK.";
    struct Row {
      const char* name;
      std::function<void(const QByteArray& name)> run;
    };
    auto carryAsked = [this](MsgResult answer) {
      Begin(true);
      const std::string before = pvtest::ReadBytes(Des());
      prompts->answers["have not been saved"] = answer;
      f->cmdCarry->click();
      const bool asked = Asked(*prompts, "Changes to SSN 1 have not been saved.");
      return std::make_pair(asked, before);
    };
    const std::vector<Row> rows = {
        {"Undo on the next mark after Format on the one before",
         [&](const QByteArray& name) {
           Begin(false);
           f->TextWindow()->cmdFormat_Click();
           prompts->answers["have not been saved"] = MsgResult::No;
           Type(f->cboSSN, "2");
           Expect(f->txtDesignation->text() == "BRAVO MARK", name + ": BRAVO not loaded");
           f->TextWindow()->mnuUndo_Click();
           Expect(f->TextWindow()->NewText() == bravoText,
                  name + ": the text became " + QByteArray::fromStdString(f->TextWindow()->NewText()));
           End();
         }},
        {"Carry from a mark whose checks were run",
         [&](const QByteArray& name) {
           LoadMainWindow("heldmark");
           DescRecord checked = Mark("0002", "BRAVO MARK", "UB", "384600.00000", "0770100.00000");
           checked.NeighborRun = "Y";
           checked.DiscrepRun = "Y";
           OpenProject(Header() + Bytes(Mark("0001", "ALPHA MARK", "UA", "384500.00000", "0770000.00000")) +
                       Bytes(checked));
           OpenWindow();
           CarryToFive();
           ForcedSave();
           const DescRecord five = FlagsOf(Stored(Des(), 5));
           Expect(TrimBlanks(five.Designation.str()) == "ECHO MARK", name + ": ECHO not saved at 5");
           Expect(five.NeighborRun.str() != "Y", name + ": saved with Neighbor run");
           Expect(five.DiscrepRun.str() != "Y", name + ": saved with Discrep run");
           Expect(FlagsOf(Stored(Des(), 2)).NeighborRun.str() == "Y", name + ": BRAVO lost its flag");
           End();
         }},
        {"Carry with an unsaved edit, Cancel",
         [&](const QByteArray& name) {
           const auto [asked, before] = carryAsked(MsgResult::Cancel);
           Expect(asked, name + ": nothing asked");
           Expect(f->txtDesignation->text() == "ALPHA MARK", name + ": the mark left the window");
           Expect(f->txtAlias->text() == kEdit, name + ": the edit was dropped");
           Expect(pvtest::ReadBytes(Des()) == before, name + ": the project was written");
           End();
         }},
        {"Carry with an unsaved edit, No",
         [&](const QByteArray& name) {
           const auto [asked, before] = carryAsked(MsgResult::No);
           Expect(asked, name + ": nothing asked");
           Expect(f->txtDesignation->text().isEmpty(), name + ": not carried");
           Expect(pvtest::ReadBytes(Des()) == before, name + ": the project was written");
           End();
         }},
        {"Carry with an unsaved edit, Yes",
         [&](const QByteArray& name) {
           const auto [asked, before] = carryAsked(MsgResult::Yes);
           Expect(asked, name + ": nothing asked");
           Expect(Stored(Des(), 1).find(kEdit) != std::string::npos, name + ": the edit was not saved");
           Expect(f->txtDesignation->text().isEmpty(), name + ": not carried");
           Expect(f->txtAlias->text().isEmpty(), name + ": the alias was carried");
           End();
         }},
    };
    for (const Row& row : rows) row.run(QByteArray(row.name));
    Report();
  }

  // A mark filled by a look-up (a datasheet file or the web) is work the
  // user asked for and is on no disk: every way of leaving the mark asks
  // first, and Cancel keeps the filled mark in the window with nothing
  // written; a save then writes it.
  void aLookedUpMarkIsAskedAboutAtEveryLeave() {
    struct Leave {
      const char* name;
      const char* question;
      std::function<void()> run;
      bool fileOnly = false;
    };
    const std::vector<Leave> leaves = {
        {"Exit", kUnsaved, [this] { f->cmdCancel->click(); }},
        {"Esc", kUnsaved, [this] { QTest::keyClick(f->txtAlias, Qt::Key_Escape); }},
        // Typed after the file's look-up only: after the web's, the offscreen
        // platform leaves the keyboard with the options dialog just closed.
        {"another SSN typed", "Changes to SSN 1 have not been saved.", [this] { Type(f->cboSSN, "2"); }, true},
        {"a pick from the mark list", "Changes to SSN 1 have not been saved.",
         [this] {
           int at = f->cboSSN->findText("0002", Qt::MatchContains);
           if (at < 0) at = f->cboSSN->findText("BRAVO", Qt::MatchContains);
           f->cboSSN->setCurrentIndex(at);
           emit f->cboSSN->activated(at);
         }},
        {"Carry", "Changes to SSN 1 have not been saved.", [this] { f->cmdCarry->click(); }},
    };
    for (const bool web : {false, true}) {
      for (const Leave& leave : leaves) {
        if (web && leave.fileOnly) continue;
        const QByteArray name = QByteArray(web ? "web" : "file") + ", " + leave.name;
        Begin(false);
        const std::string before = pvtest::ReadBytes(Des());
        pvtest::ModalAnswerer options([](QWidget* modal) {
          if (auto* d = qobject_cast<dlgIntOpt*>(modal)) d->cmdOkay->click();
        });
        prompts->answers["Continue?"] = MsgResult::Yes;
        if (web) {
          StartWeb("/cgi-bin/ds_mark.prl", Datasheet("WEB MARK"));
          f->cmdGetFromWeb->click();
        } else {
          const fs::path dat = dir / "marks.dat";
          pvtest::WriteBytes(dat, Datasheet("FILE MARK"));
          prompts->textAnswers.push_back(dat.string());
          f->cmdPilvor->click();
        }
        Back();
        const QString imported = web ? "WEB MARK" : "FILE MARK";
        Expect(f->txtDesignation->text() == imported, name + ": not imported");
        prompts->asked.clear();
        prompts->answers[kUnsaved] = MsgResult::Cancel;
        prompts->answers["have not been saved"] = MsgResult::Cancel;
        leave.run();
        Expect(Asked(*prompts, leave.question), name + ": nothing asked");
        Expect(f->txtDesignation->text() == imported, name + ": the looked-up mark left the window");
        Expect(pvtest::ReadBytes(Des()) == before, name + ": the project was written");
        End();
      }
    }
    Report();
  }

  // The description window closed by its close box keeps its mark with the
  // user's edit; the program's own Exit then asks as the window's Exit asks:
  // Cancel keeps the program and the edit, No ends it with nothing written,
  // Yes saves the edit first. Without an edit nothing is asked.
  void theProgramsExitAsksAboutTheMarkHeld() {
    struct Row {
      const char* name;
      bool edit;
      MsgResult answer;
      bool programEnds;
      bool saved;  // the edit is in ALPHA on disk
    };
    const std::vector<Row> rows = {
        {"no edit", false, MsgResult::Cancel, true, false},
        {"an edit, Cancel", true, MsgResult::Cancel, false, false},
        {"an edit, No", true, MsgResult::No, true, false},
        {"an edit, Yes", true, MsgResult::Yes, true, true},
    };
    for (const Row& row : rows) {
      const QByteArray name(row.name);
      Begin(row.edit);
      const std::string before = pvtest::ReadBytes(Des());
      f->close();
      QTRY_VERIFY(w->isVisible());
      prompts->asked.clear();
      prompts->answers["export the .dsc file?"] = MsgResult::No;
      prompts->answers[kUnsaved] = row.answer;
      w->action("mnuExit")->trigger();
      const bool asked = Asked(*prompts, kUnsaved);
      const bool ended = !w->isVisible();
      const std::string after = pvtest::ReadBytes(Des());
      const QString alias = f->txtAlias->text();
      End();
      Expect(asked == row.edit, name + (asked ? ": asked" : ": nothing asked"));
      Expect(ended == row.programEnds, name + (ended ? ": the program ended" : ": the program did not end"));
      Expect((after.find(kEdit) != std::string::npos) == row.saved, name + ": the edit saved or not as expected");
      if (!row.saved) Expect(after == before, name + ": the project was written");
      if (!row.programEnds) Expect(alias == kEdit, name + ": the edit left the window");
    }
    Report();
  }

  // The look-ups fill the window from a datasheet: what the user typed in
  // the position window stays unless the import takes the datasheet's
  // position (which sets no ellipsoid height here: the typed one stays).
  void anImportKeepsTypedPositionBoxes() {
    struct Row {
      const char* name;
      bool web;       // the agency's service, else a datasheet file
      bool position;  // Position checked in the download options
      bool typed;     // a position typed in the position window first
      // The position window's latitude, ellipsoid height, datum and source
      // after the import, and so on disk after the save.
      std::array<const char*, 4> expected;
    };
    const std::vector<Row> rows = {
        {"file, Position checked, typed", false, true, true, {"384550.55555", "25.500", "83", "A"}},
        {"file, Position unchecked, typed", false, false, true, {"384540.00000", "25.500", "83", "A"}},
        {"file, Position unchecked, nothing typed", false, false, false, {"384531.12345", "", "", ""}},
        {"file, Position checked, nothing typed", false, true, false, {"384550.55555", "", "83", "A"}},
        {"web, Position unchecked, typed", true, false, true, {"384540.00000", "25.500", "83", "A"}},
    };
    for (const Row& row : rows) {
      const QByteArray name(row.name);
      LoadMainWindow("heldmark");
      OpenProject(Header() + Bytes(Mark("0001", "ALPHA MARK", "UA", "384531.12345", "0770000.00000")));
      OpenWindow();
      Type(f->cboSSN, "1");
      frmPosition* p = f->Position();
      if (row.typed) {
        pvtest::WhenModal([&](QWidget* modal) {
          QVERIFY(modal == p);
          Type(p->txtLatitude, "384540.00000");
          Type(p->txtEHt, "25.500");
          Type(p->cboHDatum, "83");
          Type(p->cboHSource, "A");
          p->cmdClose->click();
          // A position the window refuses keeps it up: the row then fails.
          if (p->isVisible()) p->done(QDialog::Rejected);
        });
        f->cmdPos->click();
        Back();
      }
      pvtest::ModalAnswerer options([&row](QWidget* modal) {
        if (auto* d = qobject_cast<dlgIntOpt*>(modal)) {
          d->chkPosition->setChecked(row.position);
          d->cmdOkay->click();
        }
      });
      prompts->answers["Continue?"] = MsgResult::Yes;
      if (row.web) {
        StartWeb("/cgi-bin/ds_mark.prl", PositionedDatasheet("WEB MARK"));
        f->cmdGetFromWeb->click();
      } else {
        const fs::path dat = dir / "marks.dat";
        pvtest::WriteBytes(dat, PositionedDatasheet("FILE MARK"));
        prompts->textAnswers.push_back(dat.string());
        f->cmdPilvor->click();
      }
      const QString designation = f->txtDesignation->text();
      const std::array<QString, 4> shown = {p->txtLatitude->text(), p->txtEHt->text(), p->cboHDatum->currentText(),
                                            p->cboHSource->currentText()};
      ForcedSave();
      const DescRecord stored = FlagsOf(Stored(Des(), 1));
      const std::array<std::string, 4> kept = {TrimBlanks(stored.Latitude.str()), TrimBlanks(stored.EllipHeight.str()),
                                               TrimBlanks(stored.HDatum.str()), TrimBlanks(stored.HSource.str())};
      End();
      Expect(designation == (row.web ? "WEB MARK" : "FILE MARK"), name + ": not imported");
      const char* boxes[] = {"latitude", "ellipsoid height", "datum", "source"};
      for (std::size_t i = 0; i < 4; ++i) {
        Expect(shown[i] == row.expected[i], name + ": the " + boxes[i] + " box shows " + shown[i].toLatin1());
        Expect(kept[i] == row.expected[i], name + ": the " + boxes[i] + " saved is " + QByteArray::fromStdString(kept[i]));
      }
    }
    Report();
  }

  // A position a look-up put into the window (a datasheet file or the web)
  // is checked at Close as one the user typed: seconds without decimals for
  // a B order are refused with the check's message and the window stays up.
  // Before, the looked-up boxes were taken as the stored mark's own: named
  // once, then accepted and saved.
  void aLookedUpPositionIsCheckedAtCloseAsTyped() {
    const std::string position =
        " AB1234* NAD 83(2011)-  38 45 50.     (N)    077 00 00.     (W)     ADJUSTED\n"
        " AB1234  HORZ ORDER  -  B\n";
    for (const bool web : {false, true}) {
      const QByteArray name(web ? "web" : "file");
      Begin(false);
      {
        pvtest::ModalAnswerer options([](QWidget* modal) {
          if (auto* d = qobject_cast<dlgIntOpt*>(modal)) {
            d->chkPosition->setChecked(true);
            d->cmdOkay->click();
          }
        });
        prompts->answers["Continue?"] = MsgResult::Yes;
        if (web) {
          StartWeb("/cgi-bin/ds_mark.prl", Datasheet("WEB MARK") + position);
          f->cmdGetFromWeb->click();
        } else {
          const fs::path dat = dir / "marks.dat";
          pvtest::WriteBytes(dat, Datasheet("FILE MARK") + position);
          prompts->textAnswers.push_back(dat.string());
          f->cmdPilvor->click();
        }
      }
      Back();
      frmPosition* p = f->Position();
      const QString shown = p->txtLatitude->text() + " " + p->cboHOrder->currentText();
      prompts->asked.clear();
      bool stayed = false;
      pvtest::WhenModal([&](QWidget* modal) {
        QVERIFY(modal == p);
        p->cmdClose->click();
        stayed = p->isVisible();
        if (stayed) p->done(QDialog::Rejected);
      });
      f->cmdPos->click();
      Back();
      const std::vector<std::string> said = prompts->messages();
      End();
      Expect(shown == "384550 B", name + ": the look-up put in " + shown.toLatin1());
      Expect(said.size() == 1 && said[0].find("Position expected to 5 decimals for B order!") != std::string::npos,
             name + ": Close said " + QByteArray::fromStdString(said.empty() ? std::string() : said[0]));
      Expect(stayed, name + ": Close accepted the looked-up position");
    }
    Report();
  }

  // A new mark closed in the position window with no position: the
  // defaults the description window put in stay while nobody touches them
  // (as Save alone keeps them); a code the user typed is emptied with the
  // rest of the horizontal boxes, as Close does with no position.
  void aNewMarkClosedWithNoPosition() {
    struct Row {
      const char* name;
      const char* datumTyped;  // "" for nothing typed
      std::array<const char*, 3> expected;  // hemispheres and datum after Close
    };
    const std::vector<Row> rows = {
        {"nothing touched", "", {"N", "W", "83"}},
        {"a datum typed", "27", {"", "", ""}},
    };
    const std::string hemi1 = strDefHemi1, hemi2 = strDefHemi2, datum = strDefHDatum;
    strDefHemi1 = "N";
    strDefHemi2 = "W";
    strDefHDatum = "83";
    for (const Row& row : rows) {
      const QByteArray name(row.name);
      Begin(false);
      Type(f->cboSSN, "4");
      frmPosition* p = f->Position();
      bool stayed = false;
      pvtest::WhenModal([&](QWidget* modal) {
        QVERIFY(modal == p);
        if (*row.datumTyped) Type(p->cboHDatum, row.datumTyped);
        p->cmdClose->click();
        stayed = p->isVisible();
        if (stayed) p->done(QDialog::Rejected);
      });
      f->cmdPos->click();
      Back();
      const std::array<QString, 3> shown = {p->txtHemi1->text(), p->txtHemi2->text(), p->cboHDatum->currentText()};
      const std::vector<std::string> said = prompts->messages();
      End();
      Expect(!stayed, name + ": Close kept the window up");
      Expect(said.empty(), name + ": something was said");
      for (std::size_t i = 0; i < 3; ++i)
        Expect(shown[i] == row.expected[i], name + ": box " + QByteArray::number(int(i)) + " shows " + shown[i].toLatin1());
    }
    strDefHemi1 = hemi1;
    strDefHemi2 = hemi2;
    strDefHDatum = datum;
    Report();
  }

  void badInputWritesNothing() {
    struct Row {
      const char* name;
      std::function<void()> run;
      const char* message;
    };
    const std::vector<Row> rows = {
        {"the project file deleted", [this] { fs::remove(Des()); }, "cannot be read"},
        {"the project file renamed", [this] { fs::rename(Des(), dir / "moved.des"); }, "cannot be read"},
        {"the mark deleted in the plot", [this] { PlotDelete(1); }, "was deleted from the project file"},
    };
    for (const Row& row : rows) {
      const QByteArray name(row.name);
      Begin(true);
      row.run();
      const bool existed = fs::exists(Des());
      const std::string before = existed ? pvtest::ReadBytes(Des()) : std::string();
      Back();
      prompts->asked.clear();
      prompts->answers["after this window loaded it"] = MsgResult::Cancel;
      f->cmdSave->click();
      const bool told = Asked(*prompts, row.message);
      const bool exists = fs::exists(Des());
      const std::string after = exists ? pvtest::ReadBytes(Des()) : std::string();
      const QString alias = f->txtAlias->text();
      End();
      Expect(told, name + ": no message");
      Expect(exists == existed, name + ": a project file was made");
      Expect(after == before, name + ": the project was written");
      Expect(alias == kEdit, name + ": the edit left the window");
    }
    Report();
  }
};

PV_QTEST_MAIN(HeldMark)
#include "heldmark_qtest.moc"
