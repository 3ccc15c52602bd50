// The main window's project file commands, recent files and options, driven
// from the menus through the prompts seam to the files on disk.
#include <algorithm>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>
#include <random>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>

#include "support/qtestmain.h"
#include "../store/startupfixture.h"
#include "../support/killtable.h"
#include "../support/lockedtarget.h"
#include "../support/modalprompts.h"
#include "../support/passthrough.h"
#include "../support/whenmodal.h"
#include "mainwindowharness.h"
#include "desctext/ui/choicedialogs.h"
#include "filetools/ui/frmEdit.h"
#include "parvane/ui/frmmain.h"
#include "platform/fileops.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/ui/qtprompts.h"
#include "platform/settings.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "projectforms/ui/smalldialogs.h"
#include "store/descrecord.h"
#include "store/headerrecord.h"
#include "store/maintenance.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/projectopen.h"
#include "store/ui/textview.h"

namespace fs = std::filesystem;
using pvtest::ModalAnswerer;

namespace {

constexpr std::size_t L = kDescRecordLength;
const char* const kOverwrite = "File exists.  Overwrite?";

std::string Record(const std::string& ssn, const std::string& designation = "") {
  DescRecord r;
  ClearRecord(r);
  r.SSN = ssn;
  r.Designation = designation.empty() ? "MARK " + ssn : designation;
  r.DateSet = ssn == "0000" ? "20200105" : "";
  r.DateRecovered = ssn == "0000" ? "20200301" : "";
  return std::string(RecordBytes(r));
}

// A project: the header and one record per SSN ("" = a deleted slot).
std::string Project(std::initializer_list<std::string> ssns) {
  std::string bytes = Record("0000");
  for (const std::string& s : ssns) {
    if (s.empty()) {
      DescRecord r;
      ClearRecord(r);
      bytes += std::string(RecordBytes(r));
    } else {
      bytes += Record(s);
    }
  }
  return bytes;
}

std::string Designation(const std::string& bytes, std::size_t recNo) {
  DescRecord r;
  SetRecordBytes(r, std::string_view(bytes).substr((recNo - 1) * L, L));
  std::string d = r.Designation.str();
  return d.erase(d.find_last_not_of(' ') + 1);
}

// What File > Open says of a file that holds no mark descriptions.
std::string NotAProject(const std::string& path) {
  return path + "\r\nis not a project (.des) file: it holds no mark descriptions.";
}

fs::path TrashFiles() { return fs::path(std::getenv("XDG_DATA_HOME")) / "Trash" / "files"; }

bool InTrash(const std::string& name) {
  return fs::exists(TrashFiles() / name) &&
         fs::exists(TrashFiles().parent_path() / "info" / (name + ".trashinfo"));
}

std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// OK on both project data windows.
void OkayProjectWindows(QWidget* modal) {
  if (auto* ds = qobject_cast<frmDataSet*>(modal)) ds->cmdOkay_Click();
  if (auto* hz = qobject_cast<frmHorzDataSet*>(modal)) hz->cmdOkay_Click();
}

}  // namespace

class FileCommandsTest : public QObject, pvtest::MainWindowHarness {
  Q_OBJECT

  std::string Caption() const { return w->windowTitle().toStdString(); }
  bool ProjectMenusOn() const { return w->action("mnuEdit")->isEnabled(); }
  std::string Setting(const char* section, const std::string& key) const {
    return GetSetting("Parvane", section, key, "<none>");
  }
  std::string Des(const std::string& name) const { return (dir / name).string(); }

  // Opens `path` through File > Open.
  void Open(const std::string& path) {
    prompts->textAnswers.push_back(path);
    w->action("mnuFileOpen")->trigger();
  }

 private slots:
  void init() { Start("proj"); }
  void cleanup() { Stop(); }

  // --- File Open ------------------------------------------------------------

  void openingAProjectKeepsItsPreviousVersionInTheBin() {
    Load();
    QVERIFY(!ProjectMenusOn());
    const std::string bytes = Project({"0001", "0007"});
    pvtest::WriteBytes(dir / "job.des", bytes);
    SaveSetting("Parvane", "Settings", "LastDesFullName", "/old/last.des");
    SaveSetting("Parvane", "Settings", "LastDesDirectory", "/old/");
    Open(Des("job.des"));

    QCOMPARE(prompts->messages(), std::vector<std::string>{});
    const FileDialogRequest& req = prompts->fileRequests.at(0);
    QCOMPARE(req.title, std::string("Open Description File"));
    QCOMPARE(req.filter, std::string("Parvane Files (*.des)|*.des|Kesta Files (*.dsc)|*.dsc;"
                                     "*.dsc.27;*.dsc.83;*.dsc.pr|Unified Description Files "
                                     "(*.lst)|*.lst"));
    QCOMPARE(req.fileName, std::string("/old/last.des"));
    QCOMPARE(req.folder, std::string("/old/"));
    QCOMPARE(req.defaultExt, std::string("des"));

    QCOMPARE(Caption(), "PARVANE - " + Des("job.des"));
    QVERIFY(ProjectMenusOn());
    QVERIFY(w->action("mnuSaveAs")->isEnabled());
    QCOMPARE(strDesFileName, Des("job.des"));
    QCOMPARE(intSSNIndex[7], int16_t(3));
    // The file is unchanged, its version from before the opening is in the
    // bin with its .trashinfo, and no .bak stays behind.
    QCOMPARE(pvtest::ReadBytes(dir / "job.des"), bytes);
    QVERIFY(InTrash("job.des"));
    QCOMPARE(pvtest::ReadBytes(TrashFiles() / "job.des"), bytes);
    QCOMPARE(Listing(dir), std::vector<std::string>{"job.des"});
    // Side files after opening.
    QCOMPARE(strErrFileName, Des("job.err"));
    QCOMPARE(strInxFileName, Des("job.inx"));
    QCOMPARE(strHaFileName, Des("job.ha"));
    QCOMPARE(strTxtFileName, Des("job_t.txt"));
    QCOMPARE(strPoiFileName, Des("job_poi.csv"));
    QCOMPARE(strCsvFileName, Des("job.csv"));
    QCOMPARE(strNbrFileName, Des("job.nbr"));
    QCOMPARE(strDisFileName, Des("job.dis"));
    QCOMPARE(strGflFileName, Des("job.gfl"));
    // Settings, recent files, current folder.
    QCOMPARE(Setting("Settings", "LastDesFullName"), Des("job.des"));
    QCOMPARE(Setting("Settings", "LastDesDirectory"), dir.string() + "/");
    QCOMPARE(Setting("MRUList", "Name1"), Des("job.des"));
    QCOMPARE(w->action("mnuFileMRUItem(1)")->text(), QString::fromStdString("&1 " + Des("job.des")));
    QCOMPARE(fs::current_path(), dir);
  }

  // The opening's copy of the project has a name of its own: a file of the
  // user's at the name "base.bak" is neither written over nor removed.
  void openingKeepsTheUsersBakFileBesideTheProject() {
    Load();
    struct Row {
      const char* project;
      const char* users;
    };
    const Row rows[] = {{"job.des", "job.bak"}, {"JOB.DES", "JOB.bak"}, {"k.des", "k.BAK"}};
    const std::string mine = "the user's own notes, 33 bytes..";
    for (const Row& r : rows) {
      const std::string label = std::string(r.project) + " beside " + r.users;
      const std::string bytes = Project({"0001", "0007"});
      pvtest::WriteBytes(dir / r.project, bytes);
      pvtest::WriteBytes(dir / r.users, mine);
      prompts->asked.clear();
      Open(Des(r.project));
      QVERIFY2(prompts->messages().empty(), label.c_str());
      QCOMPARE(strDesFileName, Des(r.project));
      QCOMPARE(pvtest::ReadBytes(dir / r.project), bytes);
      QCOMPARE(pvtest::ReadBytes(TrashFiles() / r.project), bytes);
      QVERIFY2(pvtest::ReadBytes(dir / r.users) == mine, label.c_str());
      QVERIFY2(!InTrash(r.users), label.c_str());
      std::vector<std::string> expected{r.project, r.users};
      std::sort(expected.begin(), expected.end());
      QCOMPARE(Listing(dir), expected);
      fs::remove(dir / r.project);
      fs::remove(dir / r.users);
    }
  }

  void openingADFileConvertsItFirst() {
    Load();
    const std::string dsc = Des("survey.dsc.83");
    fs::copy_file(pvtest::FixturesDir() / "exchange" / "onemark.dsc", dsc);
    pvtest::ShowWatch processing(ProcessingDialog());
    Open(dsc);
    QCOMPARE(prompts->messages(), std::vector<std::string>{Des("survey_83.des") + " Created!"});
    // The progress window came up without blocking during the import and
    // is gone (only the wait pointer showed).
    QCOMPARE(processing.shows, 1);
    QVERIFY(!ProcessingDialog()->isVisible());
    QCOMPARE(ProcessingDialog()->lblProcessing->text(), QString("Importing D-File."));
    QCOMPARE(ProcessingDialog()->lblInfo->text(), QString("Please wait..."));
    QVERIFY(ProcessingDialog()->Prgb->value() > 0);
    QVERIFY(fs::exists(dir / "survey_83.des"));
    QCOMPARE(fs::file_size(dir / "survey_83.des"), 2 * L);
    QCOMPARE(strDesFileName, Des("survey_83.des"));
    QCOMPARE(strErrFileName, Des("survey.dsc.err"));
    QCOMPARE(strInxFileName, Des("survey_83.inx"));
    QCOMPARE(Caption(), "PARVANE - " + Des("survey_83.des"));
    QCOMPARE(intSSNIndex[1], int16_t(2));
    QCOMPARE(Setting("MRUList", "Name1"), Des("survey_83.des"));
    QVERIFY(!fs::exists(dir / "survey_83.bak"));

    // Again, and the project exists: No ends it with nothing changed.
    const std::string converted = pvtest::ReadBytes(dir / "survey_83.des");
    const auto before = Listing(dir);
    prompts->asked.clear();
    prompts->messageAnswers.push_back(MsgResult::No);
    Open(dsc);
    QCOMPARE(prompts->asked.at(1).text,
             "Warning - " + Des("survey_83.des") + " exists!\r\nContinue?");
    QCOMPARE(prompts->asked.at(1).title, std::string("Open .dsc file"));
    QCOMPARE(prompts->asked.size(), std::size_t(2));
    QCOMPARE(pvtest::ReadBytes(dir / "survey_83.des"), converted);
    QCOMPARE(Listing(dir), before);
    QCOMPARE(strDesFileName, Des("survey_83.des"));

    // Yes, with the project changed since it was opened (the project open
    // is the one replaced): the D-file's project takes its name, whole, and
    // the project as it was goes to the recycle bin.
    std::string changed = converted;
    changed.replace(L + 4, 3, "XYZ");
    pvtest::WriteBytes(dir / "survey_83.des", changed);
    prompts->asked.clear();
    prompts->messageAnswers.push_back(MsgResult::Yes);
    Open(dsc);
    QCOMPARE(prompts->messages(), (std::vector<std::string>{"Warning - " + Des("survey_83.des") + " exists!\r\nContinue?",
                                                            Des("survey_83.des") + " Created!"}));
    QCOMPARE(pvtest::ReadBytes(dir / "survey_83.des"), converted);
    bool binned = false;
    for (const auto& e : fs::directory_iterator(TrashFiles()))
      if (pvtest::ReadBytes(e.path()) == changed) binned = true;
    QVERIFY2(binned, "the project replaced is not in the recycle bin");
    QCOMPARE(Listing(dir), before);
  }

  // Edit > Renumber > Series killed at each file call; then, as the next
  // run of the program, File > Open of a D-file over the project, Yes: the
  // D-file's project takes the name ("p.des Created!") and stays, opened
  // again too, with nothing of the renumbering left beside it. Before, the
  // opening after the import rolled the killed renumbering back over the
  // import's project, said nothing, and the import was only in the bin.
  void aKilledRenumberingIsSettledBeforeADFileIsOpenedOverItsProject() {
    Load();
    const fs::path des = dir / "p.des", dsc = dir / "p.dsc";
    fs::copy_file(pvtest::FixturesDir() / "exchange" / "onemark.dsc", dsc);
    const std::string project = Project({"0001", "0002", "", "0007"});
    const auto restore = [&] {
      for (const auto& e : fs::directory_iterator(dir))
        if (e.path() != dsc) fs::remove_all(e.path());
      pvtest::WriteBytes(des, project);
    };
    const auto renumber = [&] {
      strDesFileName = des.string();
      std::string err;
      RenumberSsns(100, err, Des("renumber.lst"));
    };
    const auto openDFile = [&] {
      prompts->asked.clear();
      prompts->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
      Open(dsc.string());
      return prompts->messages();
    };
    const std::vector<std::string> told = {"Warning - " + des.string() + " exists!\r\nContinue?",
                                           des.string() + " Created!"};
    restore();
    QCOMPARE(openDFile(), told);
    const std::string imported = pvtest::ReadBytes(des);
    restore();
    const long calls = pvtest::CountFileCalls(renumber);
    QVERIFY(calls > 5);
    for (long n = 1; n <= calls; ++n) {
      const QByteArray where = "renumbering killed at file call " + QByteArray::number(qlonglong(n));
      restore();
      QVERIFY2(pvtest::RunKilledAt(n, renumber), where);
      const std::vector<std::string> shown = openDFile();
      std::string all = where.toStdString();
      for (const std::string& m : shown) all += "\n" + m;
      QVERIFY2(shown == told, all.c_str());
      QVERIFY2(pvtest::ReadBytes(des) == imported, where);
      prompts->asked.clear();
      Open(des.string());
      QVERIFY2(prompts->messages().empty(), where);
      QVERIFY2(pvtest::ReadBytes(des) == imported, where);
      QVERIFY2(pvtest::HiddenBeside({des}).empty(), where);
    }
  }

  // File > Open of a D-file over the project killed at each file call
  // (the project is set aside while the import makes its own); then, as the
  // next run, the same File > Open again, Yes. The project the kill set
  // aside is back at its name in time for the question "exists!", or, when
  // the killed import's project has the name, is named to the user beside
  // it; nothing stays hidden, and the D-file's project takes the name.
  // Before, the project set aside stayed hidden for good, and the second
  // open made a new project with no question.
  void aDFileOpenKilledMidImportLeavesNoProjectHidden() {
    Load();
    const fs::path des = dir / "p.des", dsc = dir / "p.dsc";
    fs::copy_file(pvtest::FixturesDir() / "exchange" / "onemark.dsc", dsc);
    const std::string project = Project({"0001", "0002", "0007"});
    const std::string exists = "Warning - " + des.string() + " exists!\r\nContinue?";
    const auto restore = [&] {
      for (const auto& e : fs::directory_iterator(dir))
        if (e.path() != dsc) fs::remove_all(e.path());
      pvtest::WriteBytes(des, project);
    };
    const auto openDFile = [&] {
      prompts->asked.clear();
      prompts->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
      Open(dsc.string());
    };
    restore();
    openDFile();
    const std::string imported = pvtest::ReadBytes(des);
    QVERIFY(imported != project);
    restore();
    const long calls = pvtest::CountFileCalls(openDFile);
    QVERIFY(calls > 5);
    int aside = 0, named = 0;  // kills that left the project set aside, and of those the name taken
    for (const long n : pvtest::KillPoints(calls, 400)) {
      const QByteArray where = "the open killed at file call " + QByteArray::number(qlonglong(n));
      restore();
      QVERIFY2(pvtest::RunKilledAt(n, openDFile), where);
      // The import's project at the name and the old one set aside: the
      // user is told first where the old one goes.
      const bool setAside = fs::exists(dir / ".p.des.aside");
      const bool nameTaken = setAside && fs::exists(des);
      aside += setAside;
      named += nameTaken;
      prompts->asked.clear();
      prompts->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
      if (nameTaken) prompts->messageAnswers.push_front(MsgResult::Ok);
      Open(dsc.string());
      const std::vector<std::string> said = prompts->messages();
      QVERIFY2(std::find(said.begin(), said.end(), exists) != said.end(), where);
      QVERIFY2(!said.empty() && said.back() == des.string() + " Created!", where);
      QVERIFY2(pvtest::ReadBytes(des) == imported, where);
      QVERIFY2(pvtest::HiddenBeside({des}).empty(), where);
      // The project set aside by the kill is named where it went.
      const fs::path visible = dir / "p (set aside).des";
      QVERIFY2(fs::exists(visible) == nameTaken, where);
      if (nameTaken) {
        QVERIFY2(pvtest::ReadBytes(visible) == project, where);
        QVERIFY2(said.front().find(visible.string()) != std::string::npos, where);
      }
    }
    // The table met both: the name free, and the import's project at it.
    QVERIFY(aside > named);
    QVERIFY(named > 0);
  }

  // A D-file import over a project killed with the project set aside (the
  // name free), then File > New or Save As choosing the project's name:
  // the name is settled first (the project back at it), so the question
  // "File exists.  Overwrite?" is asked, and No leaves the project whole.
  // Before, the name looked free: nothing was asked and the project was
  // put back only to be replaced at once.
  void newAndSaveAsAskOverAProjectAKilledImportSetAside() {
    Load();
    const fs::path des = dir / "p.des", dsc = dir / "p.dsc", other = dir / "o.des";
    fs::copy_file(pvtest::FixturesDir() / "exchange" / "onemark.dsc", dsc);
    const std::string project = Project({"0001", "0002", "0007"});
    const auto restore = [&] {
      for (const auto& e : fs::directory_iterator(dir))
        if (e.path() != dsc) fs::remove_all(e.path());
      pvtest::WriteBytes(des, project);
    };
    const auto openDFile = [&] {
      prompts->asked.clear();
      prompts->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
      Open(dsc.string());
    };
    restore();
    const long calls = pvtest::CountFileCalls(openDFile);
    int met = 0;
    for (const bool saveAs : {false, true}) {
      for (const long n : pvtest::KillPoints(calls, 400)) {
        const QByteArray where = QByteArray(saveAs ? "Save As" : "File > New") +
                                 ", the open killed at file call " + QByteArray::number(qlonglong(n));
        restore();
        QVERIFY2(pvtest::RunKilledAt(n, openDFile), where);
        // Only the kills that left the project set aside, its name free.
        if (!fs::exists(dir / ".p.des.aside") || fs::exists(des)) continue;
        ++met;
        prompts->asked.clear();
        prompts->messageAnswers.clear();
        if (saveAs) {
          pvtest::WriteBytes(other, Project({"0003"}));
          prompts->messageAnswers = {MsgResult::Ok};
          Open(other.string());
          prompts->asked.clear();
        }
        prompts->textAnswers.push_back(des.string());
        prompts->messageAnswers = {MsgResult::No};
        w->action(saveAs ? "mnuSaveAs" : "mnuFileNew")->trigger();
        const std::vector<std::string> said = prompts->messages();
        QVERIFY2(std::find(said.begin(), said.end(), std::string(kOverwrite)) != said.end(), where);
        QVERIFY2(pvtest::ReadBytes(des) == project, where);
        QVERIFY2(pvtest::HiddenBeside({des}).empty(), where);
      }
    }
    QVERIFY(met > 0);
  }

  // The open project set aside by a killed import (its name free), then
  // File > Compress or Tools > Convert > All Desc to Recoveries from the
  // main window: the command's look at the name settles it (the project
  // back at its name) and the command does its work on it. Before,
  // Compress said "File ... not found. Nothing was compressed." and the
  // conversion "File not found!", though the settling would have put the
  // project back.
  void compressAndConvertAllLookAtANameAKilledImportLeftEmpty() {
    Load();
    const fs::path des = dir / "p.des";
    struct Row {
      const char* action;
      std::deque<MsgResult> answers;
      const char* done;
    };
    const Row rows[] = {{"mnuCompressFile", {MsgResult::Ok}, "File Compressed!"},
                        {"mnuConvToRecvr", {MsgResult::Yes, MsgResult::Ok}, "Conversion complete!"}};
    for (const Row& row : rows) {
      pvtest::WriteBytes(des, Project({"0001", "", "0002"}));
      prompts->textAnswers.push_back(des.string());
      w->action("mnuFileOpen")->trigger();
      QCOMPARE(strDesFileName, des.string());
      fs::rename(des, dir / ".p.des.aside");
      prompts->asked.clear();
      prompts->messageAnswers = row.answers;
      w->action(row.action)->trigger();
      const std::vector<std::string> said = prompts->messages();
      QVERIFY2(!said.empty() && said.back() == row.done, row.action);
      QVERIFY2(fs::exists(des), row.action);
      QVERIFY2(pvtest::HiddenBeside({des}).empty(), row.action);
      if (row.action == std::string("mnuCompressFile")) QCOMPARE(pvtest::ReadBytes(des).size(), 3 * L);
    }
  }

  void aRefusedUnifiedFileOpensNothing() {
    Load();
    pvtest::WriteBytes(dir / "job.ha", "GEODDESC\r\n");
    Open(Des("job.ha"));
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Invalid file type!"});
    QCOMPARE(Listing(dir), std::vector<std::string>{"job.ha"});
    QCOMPARE(strDesFileName, std::string());
    QCOMPARE(strHaFileName, std::string());
    QVERIFY(!ProjectMenusOn());
  }

  // --- Repair ------------------------------------------------------------------

  void repairKeepsWholeRecordsAndListsThem() {
    Load();
    std::string bytes = Project({"0009", "0002", "0005", "0003"});
    bytes.erase(2 * L + 10, 1);  // the record of 0002 loses a byte
    bytes += "tail";
    pvtest::WriteBytes(dir / "job.des", bytes);
    prompts->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
    Open(Des("job.des"));
    QCOMPARE(prompts->messages(),
             (std::vector<std::string>{"The .des file appears corrupted.\r\nAttempt repair?",
                                       "4 File records salvaged."}));
    QCOMPARE(prompts->asked.at(1).title, std::string("Parvane"));
    QCOMPARE(viewed.size(), std::size_t(1));
    QCOMPARE(viewed[0].fileName, std::string());
    QCOMPARE(viewed[0].text, std::string("Descriptions Salvaged:\r\nSSN\r\n0000\r\n0003\r\n0005\r\n0009"));
    QCOMPARE(fs::file_size(dir / "job.des"), 4 * L);
    QCOMPARE(intSSNIndex[9], int16_t(2));
    QCOMPARE(intSSNIndex[5], int16_t(3));
    QCOMPARE(intSSNIndex[2], int16_t(0));
    QCOMPARE(Caption(), "PARVANE - " + Des("job.des"));
    // The damaged version is in the bin.
    QCOMPARE(pvtest::ReadBytes(TrashFiles() / "job.des"), bytes);
  }

  // A project of which no whole record is left (each lost a byte, or a copy
  // cut short inside the header) is still a project: the repair is offered,
  // and says that nothing can be salvaged and where the last good version
  // is. The file stays as it was and is not opened.
  void aProjectWithNoWholeRecordIsOfferedRepair_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("repair");
    QTest::newRow("every record lost a byte, repaired") << "every record" << true;
    QTest::newRow("every record lost a byte, not repaired") << "every record" << false;
    QTest::newRow("cut inside the header, repaired") << "cut" << true;
  }
  void aProjectWithNoWholeRecordIsOfferedRepair() {
    QFETCH(QString, damage);
    QFETCH(bool, repair);
    Load();
    std::string bytes = Project({"0001", "0002"});
    if (damage == "cut") {
      bytes.resize(L / 2);
    } else {
      for (std::size_t r = 3; r-- > 0;) bytes.erase(r * L + 100, 1);
    }
    pvtest::WriteBytes(dir / "job.des", bytes);
    prompts->messageAnswers = {repair ? MsgResult::Yes : MsgResult::No, MsgResult::Ok};
    Open(Des("job.des"));
    const std::string shown = repair ? "Unable to salvage any records.\r\nCheck recycle bin for last good version."
                                     : "The .des file appears corrupted.";
    QCOMPARE(prompts->messages(),
             (std::vector<std::string>{"The .des file appears corrupted.\r\nAttempt repair?", shown}));
    QCOMPARE(prompts->asked.at(1).title, std::string("Parvane"));
    QVERIFY(viewed.empty());
    QCOMPARE(pvtest::ReadBytes(dir / "job.des"), bytes);
    QCOMPARE(pvtest::ReadBytes(TrashFiles() / "job.des"), bytes);
    QCOMPARE(Caption(), std::string("Parvane"));
    QVERIFY(!ProjectMenusOn());
    QCOMPARE(strDesFileName, std::string());
  }

  // A damaged project whose comment holds an e-mail address: the "@" cuts
  // the header, and the repair used to put mark 0001 in its place (so no
  // mark was listed) and report it salvaged. It now says plainly that the
  // header could not be salvaged; the file stays as it was and is not opened.
  void repairWithoutTheHeaderSaysSoAndChangesNothing() {
    Load();
    DescRecord header;
    ClearRecord(header);
    header.SSN = "0000";
    SetDescField(header, "NewText", std::string(420, ' ').append("CONTACT FIELD.PARTY@EXAMPLE.ORG"));
    std::string bytes = std::string(RecordBytes(header)) + Record("0001") + Record("0002");
    bytes.erase(2 * L + 10, 1);  // the record of 0002 loses a byte
    pvtest::WriteBytes(dir / "job.des", bytes);
    prompts->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
    Open(Des("job.des"));
    QCOMPARE(prompts->messages(),
             (std::vector<std::string>{"The .des file appears corrupted.\r\nAttempt repair?",
                                       kMsgHeaderNotSalvaged}));
    QVERIFY(viewed.empty());
    QCOMPARE(pvtest::ReadBytes(dir / "job.des"), bytes);
    QCOMPARE(Caption(), std::string("Parvane"));
    QVERIFY(!ProjectMenusOn());
  }

  // A file that is no project (no whole record can be salvaged from it) is
  // named as such, and the project open before stays open.
  void aFileThatIsNotAProjectLeavesTheOpenProject() {
    Load();
    pvtest::WriteBytes(dir / "good.des", Project({"0001"}));
    Open(Des("good.des"));
    const std::string caption = Caption();
    const std::string junk(3 * L + 5, 'j');
    pvtest::WriteBytes(dir / "bad.des", junk);
    prompts->asked.clear();
    prompts->messageAnswers = {MsgResult::Ok};
    Open(Des("bad.des"));
    QCOMPARE(prompts->messages(), std::vector<std::string>{NotAProject(Des("bad.des"))});
    QCOMPARE(pvtest::ReadBytes(dir / "bad.des"), junk);
    QCOMPARE(Caption(), caption);
    QVERIFY(ProjectMenusOn());
    QCOMPARE(strDesFileName, Des("good.des"));
    QCOMPARE(strErrFileName, Des("good.err"));
    QCOMPARE(intSSNIndex[1], int16_t(2));
    QCOMPARE(Setting("MRUList", "Name1"), Des("good.des"));
    QCOMPARE(Setting("MRUList", "Name2"), std::string("<none>"));
    QVERIFY(viewed.empty());
  }

  // --- Bad input -----------------------------------------------------------------

  // A text file, or random bytes of two records' length, given a project's
  // name: one message that says what it is, no repair offered, nothing
  // written, and the file kept out of the recent files.
  void aFileThatIsNotAProjectChangesNothing_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("text") << QByteArray("This is a text file, not a project.\r\n");
    std::mt19937 random(95);
    QByteArray noise(static_cast<int>(2 * L), '\0');
    for (char& c : noise) c = static_cast<char>(random() & 0xFF);
    noise[static_cast<int>(L - 1)] = 'x';
    noise[static_cast<int>(2 * L - 1)] = 'x';
    QTest::newRow("random bytes of two records") << noise;
  }
  void aFileThatIsNotAProjectChangesNothing() {
    QFETCH(QByteArray, bytes);
    Load();
    const std::string content(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    pvtest::WriteBytes(dir / "notes.des", content);
    prompts->messageAnswers = {MsgResult::Ok};
    Open(Des("notes.des"));
    QCOMPARE(prompts->messages(), std::vector<std::string>{NotAProject(Des("notes.des"))});
    QCOMPARE(pvtest::ReadBytes(dir / "notes.des"), content);
    QCOMPARE(Listing(dir), std::vector<std::string>{"notes.des"});
    QCOMPARE(Caption(), std::string("Parvane"));
    QVERIFY(!ProjectMenusOn());
    QCOMPARE(strDesFileName, std::string());
    QCOMPARE(Setting("MRUList", "Name1"), std::string("<none>"));
    QVERIFY(!fs::exists(TrashFiles() / "notes.des"));
  }

  // A message naming a file in a folder of blanks and non-ASCII letters
  // shows the name as the file system has it (UTF-8), not read as
  // Windows-1252 ("PrÃ¼fung"): the real message box, as the user sees it.
  void aMessageShowsANonAsciiPathAsTyped() {
    Load();
    const fs::path folder = dir / "Feld Daten \u00FCn\u00EFcode" / "Pr\u00FCfung";
    fs::create_directories(folder);
    const std::string path = (folder / "notes.des").string();
    pvtest::WriteBytes(path, "This is a text file, not a project.\r\n");
    struct Shown : QtPrompts {
      std::string chosen;
      std::string openFile(const FileDialogRequest&) override { return chosen; }
    };
    auto shown = std::make_shared<Shown>();
    shown->chosen = path;
    InstallPrompts(shown);
    QString text, title;
    pvtest::WhenModal([&](QWidget* modal) {
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        text = box->text();
        title = box->windowTitle();
      }
      modal->close();
    });
    w->action("mnuFileOpen")->trigger();
    InstallPrompts(prompts);
    const QString shownPath = QString::fromUtf8(path.c_str());
    QVERIFY(shownPath.contains(QStringLiteral("Feld Daten \u00FCn\u00EFcode/Pr\u00FCfung/notes.des")));
    QCOMPARE(text, shownPath + "\nis not a project (.des) file: it holds no mark descriptions.");
    QCOMPARE(title, QString("Parvane"));
  }

  void aMissingRecentFileIsReportedAndStaysFirst() {
    SaveSetting("Parvane", "MRUList", "Name1", Des("gone.des"));
    Load();
    pvtest::WriteBytes(dir / "here.des", Project({"0001"}));
    Open(Des("here.des"));
    prompts->asked.clear();
    w->action("mnuFileMRUItem(2)")->trigger();  // gone.des, now second
    QCOMPARE(prompts->messages().size(), std::size_t(1));
    QVERIFY(!prompts->messages()[0].empty());
    QCOMPARE(Listing(dir), std::vector<std::string>{"here.des"});
    QCOMPARE(Caption(), "PARVANE - " + Des("here.des"));
    QCOMPARE(strDesFileName, Des("here.des"));
    QCOMPARE(intSSNIndex[1], int16_t(2));
    QCOMPARE(Setting("MRUList", "Name1"), Des("gone.des"));
  }

  // A project in a folder that cannot be written opens for viewing (it once
  // could not be opened at all), and nothing on disk changes.
  void aReadOnlyProjectOpensForViewing() {
    Load();
    const std::string bytes = Project({"0001"});
    pvtest::WriteBytes(dir / "job.des", bytes);
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    // The super-user writes into read-only folders; make it immutable then.
    if (geteuid() == 0) std::system(("chattr +i '" + dir.string() + "' 2>/dev/null").c_str());
    const bool writable = std::fopen((dir / "probe").c_str(), "w") != nullptr;
    if (writable) {
      fs::remove(dir / "probe");
      fs::permissions(dir, fs::perms::owner_all);
      QSKIP("no read-only folder can be made here");
    }
    prompts->messageAnswers = {MsgResult::Ok};
    Open(Des("job.des"));
    const auto messages = prompts->messages();
    const std::string caption = Caption();
    const bool menusOn = ProjectMenusOn();
    const int16_t slotOf1 = intSSNIndex[1];
    // A change (Edit > Project Data, OK on both windows) is refused as a
    // failed write is, and the file keeps its bytes.
    prompts->asked.clear();
    std::vector<std::string> refused;
    {
      ModalAnswerer answer(OkayProjectWindows);
      w->action("mnuEditProj")->trigger();
      refused = prompts->messages();
    }
    const std::string afterChange = pvtest::ReadBytes(dir / "job.des");
    if (geteuid() == 0) std::system(("chattr -i '" + dir.string() + "' 2>/dev/null").c_str());
    fs::permissions(dir, fs::perms::owner_all);
    QCOMPARE(messages.size(), std::size_t(1));
    QVERIFY2(messages[0].find("read-only") != std::string::npos &&
                 messages[0].find(Des("job.des")) != std::string::npos,
             messages[0].c_str());
    QCOMPARE(caption, "PARVANE - " + Des("job.des"));
    QVERIFY(menusOn);
    QCOMPARE(slotOf1, int16_t(2));
    QCOMPARE(pvtest::ReadBytes(dir / "job.des"), bytes);
    QCOMPARE(Listing(dir), std::vector<std::string>{"job.des"});
    QVERIFY(!fs::exists(TrashFiles() / "job.des"));
    QCOMPARE(refused.size(), std::size_t(1));
    QVERIFY2(refused[0].rfind(kMsgCouldNotWrite, 0) == 0, refused[0].c_str());
    QCOMPARE(afterChange, bytes);
  }

  // --- File New ------------------------------------------------------------------

  void newProjectNamesItsFilesAndWritesTheHeader() {
    Load();
    pvtest::WriteBytes(dir / "old.des", Project({"0001"}));
    Open(Des("old.des"));
    strDefAgency = "QZV";
    strDefGroup = "F";
    strDefCOP = "ABC";
    strDefState = "MD";
    prompts->textAnswers.push_back(Des("new.des"));
    QString agencyShown, stateShown;
    ModalAnswerer answer([&](QWidget* modal) {
      if (auto* ds = qobject_cast<frmDataSet*>(modal)) {
        agencyShown = ds->cboAgency->currentText();
        stateShown = ds->cboState->currentText();
      }
      OkayProjectWindows(modal);
    });
    w->action("mnuFileNew")->trigger();
    QCOMPARE(answer.shown, QStringList({"frmDataSet", "frmHorzDataSet"}));
    const FileDialogRequest& req = prompts->fileRequests.back();
    QCOMPARE(req.title, std::string("Create Description File"));
    QCOMPARE(req.filter, std::string("Desc Files (*.des)|*.des"));
    QCOMPARE(req.folder, dir.string() + "/");
    QCOMPARE(req.defaultExt, std::string("des"));
    QCOMPARE(agencyShown, QString("QZV"));
    QCOMPARE(stateShown, QString());  // emptied for the new project
    // The header record is the new project file.
    QCOMPARE(fs::file_size(dir / "new.des"), L);
    QCOMPARE(Caption(), "PARVANE - " + Des("new.des"));
    QCOMPARE(strErrFileName, Des("new_des.err"));
    QCOMPARE(strInxFileName, Des("new.inx"));
    QCOMPARE(strHaFileName, Des("new.ha"));
    QCOMPARE(strTxtFileName, Des("new_t.txt"));
    QCOMPARE(strPoiFileName, Des("new_poi.csv"));
    QCOMPARE(strCsvFileName, Des("new.csv"));
    // Reports are the new project's, not those of the project open before.
    QCOMPARE(strNbrFileName, Des("new.nbr"));
    QCOMPARE(strDisFileName, Des("new.dis"));
    QCOMPARE(strGflFileName, Des("new.gfl"));
    QCOMPARE(Setting("MRUList", "Name1"), Des("new.des"));
    QCOMPARE(Setting("MRUList", "Name2"), Des("old.des"));
    QCOMPARE(Setting("Settings", "LastDesFullName"), Des("new.des"));

    // Opening it gives the error file of an opened project.
    Open(Des("new.des"));
    QCOMPARE(strErrFileName, Des("new.err"));
  }

  // File > New presets the agency and empties its name; the user clicks
  // through group, agency and name (twice round the window), OK, Okay: the
  // name is the preset agency's, as for one typed afresh, in the header and
  // in the setting a later project starts from.
  void newProjectPassedThroughTakesThePresetAgencysName() {
    Load();
    SaveSetting("Parvane", "Settings", "RecAgcy", "MY OWN AGENCY NAME");
    strDefAgency = "QZV";
    strDefGroup = "F";
    strDefCOP = "ABC";
    prompts->textAnswers.push_back(Des("new.des"));
    QString nameShown;
    ModalAnswerer answer([&](QWidget* modal) {
      pvtest::PassThrough(modal);
      if (auto* ds = qobject_cast<frmDataSet*>(modal)) {
        nameShown = ds->txtAgcyName->text();
        QTest::mouseClick(ds->cmdOkay, Qt::LeftButton);
      }
      if (auto* hz = qobject_cast<frmHorzDataSet*>(modal)) QTest::mouseClick(hz->cmdOkay, Qt::LeftButton);
    });
    w->action("mnuFileNew")->trigger();
    QCOMPARE(answer.shown, QStringList({"frmDataSet", "frmHorzDataSet"}));
    QCOMPARE(nameShown, QString("QZV"));
    DescRecord h;
    SetRecordBytes(h, pvtest::ReadBytes(dir / "new.des").substr(0, kDescRecordLength));
    QCOMPARE(HeaderText(h, kHdrAgency), std::string("QZV   "));
    QCOMPARE(HeaderText(h, kHdrAgcyName), "QZV" + std::string(77, ' '));
    QCOMPARE(Setting("Settings", "RecAgcy"), std::string("QZV"));
  }

  void newProjectCancelledLeavesNoFile() {
    Load();
    prompts->textAnswers.push_back(Des("new.des"));
    ModalAnswerer answer([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    w->action("mnuFileNew")->trigger();
    QCOMPARE(answer.shown, QStringList({"frmDataSet"}));
    QVERIFY(!fs::exists(dir / "new.des"));
    QCOMPARE(strDesFileName, Des("new.des"));
    QCOMPARE(Caption(), std::string("Parvane"));
  }

  // File > New with a plotting shift of 5 (it fits the header's "#0.00" in
  // five places): stored. A shift that cannot be stored is refused at the
  // project data form's own OK, naming its box, the form kept with
  // everything typed; Additional Project Data used to refuse 5 after the
  // shift's form had closed, and only Cancel went on.
  void newProjectStoresAShiftThatFitsAndNamesOneThatDoesNot() {
    Load();
    prompts->textAnswers.push_back(Des("new.des"));
    std::vector<std::pair<QString, std::vector<std::string>>> refusals;
    QString focusedAfter, titleAfter;
    bool stayedOpen = false, horzRefused = false;
    ModalAnswerer answer([&](QWidget* modal) {
      if (auto* ds = qobject_cast<frmDataSet*>(modal)) {
        ds->txtProjTitle->setPlainText("SHIFT TEST");
        ds->txtMinLat->setText("385000");
        ds->txtShiftLon->setText("-0");
        // A text that is no number, one that rounds to six places.
        for (const char* bad : {"abc", "99.999"}) {
          prompts->asked.clear();
          ds->txtShiftLat->setText(bad);
          ds->cmdOkay_Click();
          refusals.push_back({bad, prompts->messages()});
        }
        stayedOpen = ds->isVisible() && ds->Tag.isEmpty();
        focusedAfter = ds->focusWidget() ? ds->focusWidget()->objectName() : "";
        titleAfter = ds->txtProjTitle->toPlainText();
        ds->txtShiftLat->setText("5");
        prompts->asked.clear();
      }
      OkayProjectWindows(modal);
      // A refusal here would leave only Cancel.
      if (auto* hz = qobject_cast<frmHorzDataSet*>(modal); hz && hz->isVisible()) {
        horzRefused = true;
        hz->cmdCancel_Click();
      }
    });
    w->action("mnuFileNew")->trigger();
    QCOMPARE(answer.shown, QStringList({"frmDataSet", "frmHorzDataSet"}));
    QVERIFY(!horzRefused);
    QCOMPARE(refusals.size(), std::size_t(2));
    for (const auto& [bad, msgs] : refusals) {
      QCOMPARE(msgs.size(), std::size_t(1));
      QVERIFY2(msgs[0].starts_with("Invalid latitude plotting shift!"), qPrintable(bad));
    }
    QVERIFY(stayedOpen);
    QCOMPARE(focusedAfter, QString("txtShiftLat"));
    QCOMPARE(titleAfter, QString("SHIFT TEST"));
    QCOMPARE(prompts->messages(), std::vector<std::string>{});
    QCOMPARE(fs::file_size(dir / "new.des"), L);
    DescRecord h;
    SetRecordBytes(h, pvtest::ReadBytes(dir / "new.des").substr(0, kDescRecordLength));
    QCOMPARE(HeaderText(h, kHdrShiftLat), std::string(" 5.00"));
    QCOMPARE(HeaderText(h, kHdrShiftLon), std::string(" 0.00"));
    QVERIFY(HeaderText(h, kHdrTitle).starts_with("SHIFT TEST"));
  }

  // File > New, "Com:": "abc def", then "@". The refusal comes up as a real
  // modal box and Enter closes it; the focus comes back to the comment,
  // which must not take that for an entry (entering selects the whole text,
  // and the "x" typed next used to replace the whole comment).
  void newProjectCommentGoesOnAfterARefusedAtSign() {
    Load();
    prompts = std::make_shared<pvtest::ModalMessagePrompts>();
    InstallPrompts(prompts);
    prompts->textAnswers.push_back(Des("new.des"));
    QString afterRefusal, selectedAfterRefusal, typedOn;
    ModalAnswerer answer([&](QWidget* modal) {
      if (auto* ds = qobject_cast<frmDataSet*>(modal)) {
        QTextEdit* comment = ds->txtComment;
        // The user clicks into "Com:" once the window is up and active.
        auto waitForFocus = [ds, comment] {
          QElapsedTimer waited;
          waited.start();
          while (!(ds->isActiveWindow() && comment->hasFocus()) && waited.elapsed() < 5000)
            QTest::qWait(10);
        };
        QElapsedTimer waited;
        waited.start();
        while (!ds->isActiveWindow() && waited.elapsed() < 5000) QTest::qWait(10);
        QTest::mouseClick(comment->viewport(), Qt::LeftButton);
        waitForFocus();
        QTest::qWait(20);  // entering the (empty) box has run
        QTest::keyClicks(comment, "abc def");
        QTest::keyClick(comment, '@');
        waitForFocus();
        QTest::qWait(50);
        afterRefusal = comment->toPlainText();
        selectedAfterRefusal = comment->textCursor().selectedText();
        QTest::keyClick(comment, 'x');
        typedOn = comment->toPlainText();
      }
      OkayProjectWindows(modal);
    });
    w->action("mnuFileNew")->trigger();
    QCOMPARE(answer.shown.value(0), QString("frmDataSet"));
    QVERIFY(answer.shown.contains("frmHorzDataSet"));
    QCOMPARE(prompts->messages(), std::vector<std::string>{kMsgRecordEndRefused});
    QCOMPARE(afterRefusal, QString("ABC DEF"));
    QCOMPARE(selectedAfterRefusal, QString());
    QCOMPARE(typedOn, QString("ABC DEFX"));
    // The new project's header holds the comment as typed.
    DescRecord header;
    SetRecordBytes(header, pvtest::ReadBytes(dir / "new.des").substr(0, L));
    QCOMPARE(header.NewText.str().substr(420, 9), std::string("ABC DEFX "));
  }

  void newOverAnExistingProject() {
    Load();
    const std::string old = Project({"0001", "0002"});
    pvtest::WriteBytes(dir / "job.des", old);
    // No: nothing happens.
    prompts->textAnswers.push_back(Des("job.des"));
    prompts->messageAnswers.push_back(MsgResult::No);
    w->action("mnuFileNew")->trigger();
    QCOMPARE(prompts->asked.at(1).text, std::string("File exists.  Overwrite?"));
    QCOMPARE(prompts->asked.at(1).title, std::string("NEW DES FILE"));
    QCOMPARE(pvtest::ReadBytes(dir / "job.des"), old);
    QCOMPARE(strDesFileName, std::string());

    // Yes, but the bin cannot take the old project: it stays whole and no
    // project window comes up, so no header can land in it.
    const std::string home = std::getenv("XDG_DATA_HOME");
    pvtest::WriteBytes(dir / "blocker", "");
    setenv("XDG_DATA_HOME", (dir / "blocker").c_str(), 1);
    prompts->asked.clear();
    prompts->textAnswers.push_back(Des("job.des"));
    prompts->messageAnswers.push_back(MsgResult::Yes);
    ModalAnswerer answer(OkayProjectWindows);
    w->action("mnuFileNew")->trigger();
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    // The project data are asked for; their Okay meets the refusal, and
    // nothing of the new project is made.
    QCOMPARE(answer.shown, QStringList({"frmDataSet", "frmHorzDataSet"}));
    QCOMPARE(prompts->asked.size(), std::size_t(3));
    QVERIFY(prompts->asked[2].text.find(kRecycleBinFailure) != std::string::npos);
    QCOMPARE(pvtest::ReadBytes(dir / "job.des"), old);
    QCOMPARE(strDesFileName, std::string());
    QCOMPARE(Caption(), std::string("Parvane"));
    QVERIFY(!ProjectMenusOn());

    // Yes with a working bin: the old project goes there.
    prompts->textAnswers.push_back(Des("job.des"));
    prompts->messageAnswers.push_back(MsgResult::Yes);
    w->action("mnuFileNew")->trigger();
    QCOMPARE(pvtest::ReadBytes(TrashFiles() / "job.des"), old);
    QCOMPARE(fs::file_size(dir / "job.des"), L);
  }

  // File > New over an existing file makes the new project or changes
  // nothing; each row's project a.des is open, titled and with a state.
  void newOverAFileMakesTheProjectOrChangesNothing_data() {
    QTest::addColumn<QString>("row");
    // The project went to the bin and the header write followed its index:
    // "Could not read .../a.des", and no project was left.
    QTest::newRow("the open project's own name, Yes, OK, Okay") << "own name";
    // new.des went to the bin, and the project became the missing new.des,
    // found again as NEW.DES by the next write.
    QTest::newRow("Esc after Yes, another spelling beside it") << "esc";
    // The bin refused it after the open project's title and state had gone.
    QTest::newRow("a file that cannot go to the bin (immutable)") << "immutable";
    // A read-only file went to the bin.
    QTest::newRow("a read-only file (write bits off)") << "write bits off";
    // "File Compressed!" for a file that does not exist.
    QTest::newRow("File > Compress after File > New cancelled") << "compress";
    QTest::newRow("control: File > New over a file, Yes, OK, Okay") << "plain";
  }
  void newOverAFileMakesTheProjectOrChangesNothing() {
    QFETCH(QString, row);
    const std::string r = row.toStdString();
    const std::string a = Project({"0001", "0002"}), other = Project({"0005"}), upper = Project({"0009"});
    OpenProject(a, "a.des");
    strProjTitle = "TITLE OF A";
    strDefState = "MD";
    const std::string target = r == "own name" ? "a.des" : r == "esc" ? "new.des" : r == "compress" ? "fresh.des" : "z.des";
    std::unique_ptr<pvtest::LockedTarget> locked;
    if (r == "immutable" || r == "write bits off") {
      locked = std::make_unique<pvtest::LockedTarget>(dir / target, r, other);
      if (!locked->Made()) QSKIP("this machine cannot make such a file");
    } else if (r != "own name" && r != "compress") {
      pvtest::WriteBytes(dir / target, other);
    }
    if (r == "esc") pvtest::WriteBytes(dir / "NEW.DES", upper);
    prompts->textAnswers.push_back(Des(target));
    prompts->messageAnswers.push_back(MsgResult::Yes);
    ModalAnswerer answer([&](QWidget* modal) {
      if (r == "esc" || r == "compress") QTest::keyClick(modal, Qt::Key_Escape);
      else OkayProjectWindows(modal);
    });
    w->action("mnuFileNew")->trigger();
    std::vector<std::string> said = prompts->messages();

    auto keptA = [&] {
      QCOMPARE(strDesFileName, Des("a.des"));
      QCOMPARE(Caption(), "PARVANE - " + Des("a.des"));
      QCOMPARE(strProjTitle, std::string("TITLE OF A"));
      QCOMPARE(strDefState, std::string("MD"));
      QVERIFY(ProjectMenusOn());
      QCOMPARE(pvtest::ReadBytes(dir / "a.des"), a);
      QCOMPARE(Setting("MRUList", "Name1"), Des("a.des"));
    };
    if (r == "own name" || r == "plain") {
      // The new project: its header alone, its index built from it, the
      // file it replaced in the bin.
      QCOMPARE(said, std::vector<std::string>{kOverwrite});
      QCOMPARE(answer.shown, QStringList({"frmDataSet", "frmHorzDataSet"}));
      const std::string made = pvtest::ReadBytes(dir / target);
      QCOMPARE(made.size(), L);
      DescRecord header;
      SetRecordBytes(header, made);
      QCOMPARE(header.SSN.str(), std::string("0000"));
      QCOMPARE(strDesFileName, Des(target));
      QCOMPARE(Caption(), "PARVANE - " + Des(target));
      QCOMPARE(Setting("MRUList", "Name1"), Des(target));
      QCOMPARE(int(intSSNIndex[1]), 0);
      QCOMPARE(int(intSSNIndex[5]), 0);
      if (r == "plain") QCOMPARE(pvtest::ReadBytes(TrashFiles() / "z.des"), other);
    } else if (r == "esc") {
      QCOMPARE(said, std::vector<std::string>{kOverwrite});
      QCOMPARE(answer.shown, QStringList({"frmDataSet"}));
      keptA();
      QCOMPARE(pvtest::ReadBytes(dir / "new.des"), other);
      QCOMPARE(pvtest::ReadBytes(dir / "NEW.DES"), upper);
      QVERIFY(!fs::exists(TrashFiles() / "new.des"));
    } else if (r == "compress") {
      QCOMPARE(strDesFileName, Des("fresh.des"));
      prompts->asked.clear();
      w->action("mnuCompressFile")->trigger();
      QCOMPARE(prompts->messages(),
               std::vector<std::string>{"File " + Des("fresh.des") + " not found.\r\nNothing was compressed."});
      QVERIFY(!fs::exists(dir / "fresh.des"));
    } else {
      // Refused at once, naming the file: no window, nothing changed.
      QCOMPARE(answer.shown, QStringList());
      QCOMPARE(said.size(), std::size_t(2));
      QVERIFY2(said[1].starts_with("Error creating new description file.\r\nUnable to replace " + Des(target)),
               said[1].c_str());
      // Titled with the error's number, as File > New's other failures are
      // (it was titled "NEW DES FILE").
      const auto refusal = std::find_if(prompts->asked.begin(), prompts->asked.end(),
                                        [&](const auto& q) { return q.text == said[1]; });
      QVERIFY(refusal != prompts->asked.end());
      QCOMPARE(QString::fromStdString(refusal->title),
               r == "write bits off" ? QString("Error Number: 70") : QString("Error Number: 75"));
      QVERIFY(locked->Unchanged());
      QVERIFY(!fs::exists(TrashFiles() / target));
      keptA();
    }
  }

  // --- Save as, Compress, Merge ----------------------------------------------------

  void saveAsCopiesTheProject() {
    Load();
    const std::string bytes = Project({"0001"});
    pvtest::WriteBytes(dir / "job.des", bytes);
    Open(Des("job.des"));
    prompts->asked.clear();

    // The same name, letter for letter, is refused.
    prompts->textAnswers.push_back(Des("job.des"));
    w->action("mnuSaveAs")->trigger();
    QCOMPARE(prompts->messages(),
             std::vector<std::string>{"Filename same as original.\r\nOperation aborted."});
    QCOMPARE(prompts->asked.back().title, std::string("File Save As"));
    QCOMPARE(prompts->fileRequests.back().title, std::string("Save Description File As..."));
    // The dialog starts with the name chosen last.
    QCOMPARE(prompts->fileRequests.back().fileName, Des("job.des"));

    // An existing target and No: nothing changes.
    pvtest::WriteBytes(dir / "copy.des", "other");
    prompts->asked.clear();
    prompts->textAnswers.push_back(Des("copy.des"));
    prompts->messageAnswers.push_back(MsgResult::No);
    w->action("mnuSaveAs")->trigger();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"File exists.  Overwrite?"});
    QCOMPARE(pvtest::ReadBytes(dir / "copy.des"), std::string("other"));
    QCOMPARE(strDesFileName, Des("job.des"));

    prompts->textAnswers.push_back(Des("copy.des"));
    prompts->messageAnswers.push_back(MsgResult::Yes);
    w->action("mnuSaveAs")->trigger();
    QCOMPARE(pvtest::ReadBytes(dir / "copy.des"), bytes);
    QCOMPARE(pvtest::ReadBytes(dir / "job.des"), bytes);
    QCOMPARE(strDesFileName, Des("copy.des"));
    QCOMPARE(Caption(), "PARVANE - " + Des("copy.des"));
    QCOMPARE(strInxFileName, Des("copy.inx"));
    QCOMPARE(strHaFileName, Des("copy.ha"));
    // Every side file is the copy's: the exports of job.des stay its own.
    QCOMPARE(strErrFileName, Des("copy.err"));
    QCOMPARE(strCsvFileName, Des("copy.csv"));
    QCOMPARE(strTxtFileName, Des("copy_t.txt"));
    QCOMPARE(strNbrFileName, Des("copy.nbr"));
    QCOMPARE(Setting("Settings", "LastDesFullName"), Des("copy.des"));
    // Not a recent file.
    QCOMPARE(Setting("MRUList", "Name1"), Des("job.des"));
    QCOMPARE(Setting("MRUList", "Name2"), std::string("<none>"));
  }

  // File > Save as onto a project that cannot be written over: an
  // immutable one was refused as "Operation not permitted\r\nUnable to save
  // original to recycle bin!" naming no file; one with its write bits off
  // was written over by the super-user. Each is refused naming the target,
  // which stays as it was; the open project stays the one open.
  void saveAsOntoAFileThatCannotBeWrittenNamesIt_data() {
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"immutable", "write bits off", "folder"}) QTest::newRow(kind) << kind;
  }
  void saveAsOntoAFileThatCannotBeWrittenNamesIt() {
    QFETCH(QString, kind);
    Load();
    const std::string bytes = Project({"0001"});
    pvtest::WriteBytes(dir / "job.des", bytes);
    Open(Des("job.des"));
    pvtest::LockedTarget target(Des("target.des"), kind.toStdString(), "other");
    if (!target.Made()) QSKIP("no such file can be made here");
    prompts->asked.clear();
    prompts->textAnswers.push_back(Des("target.des"));
    prompts->messageAnswers.push_back(MsgResult::Yes);
    w->action("mnuSaveAs")->trigger();
    const std::vector<std::string> messages = prompts->messages();
    QVERIFY(target.Unchanged());
    target.Release();
    QVERIFY(!messages.empty());
    QVERIFY2(messages.back().find(Des("target.des")) != std::string::npos, messages.back().c_str());
    QCOMPARE(pvtest::ReadBytes(dir / "job.des"), bytes);
    QCOMPARE(strDesFileName, Des("job.des"));
  }

  void compressDropsDeletedSlots() {
    Load();
    pvtest::WriteBytes(dir / "job.des", Project({"0001", "", "0003"}));
    Open(Des("job.des"));
    prompts->asked.clear();
    w->action("mnuCompressFile")->trigger();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"File Compressed!"});
    QCOMPARE(fs::file_size(dir / "job.des"), 3 * L);
    QCOMPARE(intSSNIndex[3], int16_t(3));
  }

  void mergeKeepsTheOriginalOfADuplicatedSsn() {
    Load();
    pvtest::WriteBytes(dir / "job.des", Record("0000") + Record("0001", "ORIGINAL ONE"));
    Open(Des("job.des"));
    // The second project holds 0001 too, and 0004 twice.
    pvtest::WriteBytes(dir / "second.des", Record("0000") + Record("0001", "OTHER ONE") +
                                               Record("0004", "FIRST FOUR") +
                                               Record("0004", "SECOND FOUR"));
    int refreshed = 0;
    w->LoadSSNBox = [&] { ++refreshed; };

    // No to the warning, or a cancelled dialog: nothing happens.
    prompts->asked.clear();
    prompts->messageAnswers.push_back(MsgResult::No);
    w->action("mnuToolsMergedes")->trigger();
    QCOMPARE(prompts->asked.size(), std::size_t(1));
    QCOMPARE(prompts->asked[0].text,
             std::string("Warning - If an ssn is duplicated, the original will be kept.\r\nContinue?"));
    QCOMPARE(prompts->asked[0].title, std::string("Merge Files"));
    prompts->messageAnswers.push_back(MsgResult::Yes);
    prompts->textAnswers.push_back("\x18");
    w->action("mnuToolsMergedes")->trigger();
    QCOMPARE(prompts->messages().size(), std::size_t(2));
    QCOMPARE(fs::file_size(dir / "job.des"), 2 * L);
    QCOMPARE(refreshed, 0);

    prompts->messageAnswers.push_back(MsgResult::Yes);
    prompts->textAnswers.push_back(Des("second.des"));
    w->action("mnuToolsMergedes")->trigger();
    QCOMPARE(prompts->fileRequests.back().title, std::string("Select Second File"));
    QCOMPARE(prompts->messages().back(), std::string("Files merged!"));
    const std::string merged = pvtest::ReadBytes(dir / "job.des");
    QCOMPARE(Designation(merged, intSSNIndex[1]), std::string("ORIGINAL ONE"));
    QVERIFY(intSSNIndex[4] > 2);
    QVERIFY(Designation(merged, intSSNIndex[4]).find("FOUR") != std::string::npos);
    QCOMPARE(refreshed, 1);
  }

  // Compress, Merge and Renumber copy records as they stand; an older file
  // may hold "@" inside a field, which would end the record there for every
  // reader. A record the command would write that holds one is named, and
  // nothing is written: both projects, and no listing, CSV or scratch file.
  // A record the command drops or passes over is no hindrance.
  void copiesStopAtARecordHoldingAnAtSign_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("where");  // the record that holds "@"
    QTest::addColumn<bool>("refused");
    for (const char* command : {"compress", "merge", "renumber"})
      for (const char* where : {"header", "mark"})
        QTest::addRow("%s, %s", command, where) << command << where << true;
    QTest::newRow("merge, a mark of the other file") << "merge" << "other mark" << true;
    QTest::newRow("merge, a duplicate passed over") << "merge" << "other duplicate" << false;
    QTest::newRow("compress, a deleted slot") << "compress" << "deleted slot" << false;
  }
  void copiesStopAtARecordHoldingAnAtSign() {
    QFETCH(QString, command);
    QFETCH(QString, where);
    QFETCH(bool, refused);
    auto recordOf = [](const std::string& bytes) {
      DescRecord r;
      SetRecordBytes(r, bytes);
      return r;
    };
    DescRecord header = recordOf(Record("0000")), mark = recordOf(Record("0003"));
    DescRecord deleted, other = recordOf(Record("0004")), duplicate = recordOf(Record("0001"));
    ClearRecord(deleted);
    const std::string email = "CONTACT FIELD.PARTY@EXAMPLE.ORG";
    DescRecord* held = nullptr;
    if (where == "header") {
      SetDescField(header, "NewText", std::string(420, ' ') + email);
      held = &header;
    } else {
      DescRecord& r = where == "mark" ? mark : where == "other mark" ? other
                      : where == "other duplicate" ? duplicate : deleted;
      r.Designation = "JONES@RM 1";
      held = &r;
    }
    const std::string project = std::string(RecordBytes(header)) + Record("0001") +
                                std::string(RecordBytes(deleted)) + std::string(RecordBytes(mark));
    const std::string second = Record("0000") + std::string(RecordBytes(duplicate)) +
                               std::string(RecordBytes(other));
    Load();
    pvtest::WriteBytes(dir / "job.des", project);
    pvtest::WriteBytes(dir / "second.des", second);
    Open(Des("job.des"));
    const std::vector<std::string> files = Listing(dir);
    prompts->asked.clear();

    std::string said;  // what the command says of the record
    const std::string named = RecordEndMessage(*held, held == &header);
    if (command == "compress") {
      w->action("mnuCompressFile")->trigger();
      said = named + "\r\n";
    } else if (command == "merge") {
      prompts->messageAnswers.push_back(MsgResult::Yes);
      prompts->textAnswers.push_back(Des("second.des"));
      w->action("mnuToolsMergedes")->trigger();
      said = "\r\n" + Des(where.startsWith("other") ? "second.des" : "job.des") + ":\r\n" + named;
    } else {
      prompts->messageAnswers.push_back(MsgResult::Yes);
      prompts->textAnswers.push_back("10");
      w->action("mnuRenSer")->trigger();
      said = "\r\n" + named;
    }
    if (!refused) {
      QCOMPARE(prompts->messages().back(),
               std::string(command == "merge" ? "Files merged!" : "File Compressed!"));
      QVERIFY(pvtest::ReadBytes(dir / "job.des") != project);
      return;
    }
    QVERIFY(!named.empty());
    QCOMPARE(prompts->messages().back(), said);
    QCOMPARE(named.substr(0, named.find(".\r\n")),
             std::string(where == "header" ? "The project header holds \"@\" in the project comment"
                                           : where == "mark" ? "Mark 0003 holds \"@\" in Designation"
                                                             : "Mark 0004 holds \"@\" in Designation"));
    QCOMPARE(pvtest::ReadBytes(dir / "job.des"), project);
    QCOMPARE(pvtest::ReadBytes(dir / "second.des"), second);
    QCOMPARE(Listing(dir), files);
  }

  // --- Recent files ------------------------------------------------------------------

  void recentFilesCloseUpGapsAndHoldEight() {
    SaveSetting("Parvane", "MRUList", "Name1", "/p/first.des");
    SaveSetting("Parvane", "MRUList", "Name3", "/p/third.des");
    Load();
    QVERIFY(w->action("mnuFileMRUItem(1)")->isVisible());
    QCOMPARE(w->action("mnuFileMRUItem(1)")->text(), QString("&1 /p/first.des"));
    QCOMPARE(w->action("mnuFileMRUItem(2)")->text(), QString("&2 /p/third.des"));
    QVERIFY(!w->action("mnuFileMRUItem(3)")->isVisible());
    QVERIFY(w->action("mnuFileMRUSep")->isVisible());

    // Nine projects: the oldest falls off; no ninth key.
    for (int i = 1; i <= 9; ++i) {
      const std::string name = "p" + std::to_string(i) + ".des";
      pvtest::WriteBytes(dir / name, Project({}));
      Open(Des(name));
    }
    QCOMPARE(w->MRUList().size(), std::size_t(8));
    QCOMPARE(Setting("MRUList", "Name1"), Des("p9.des"));
    QCOMPARE(Setting("MRUList", "Name8"), Des("p2.des"));
    QCOMPARE(Setting("MRUList", "Name9"), std::string("<none>"));
    QCOMPARE(w->action("mnuFileMRUItem(8)")->text(), QString::fromStdString("&8 " + Des("p2.des")));

    // Opening one already listed moves it to the front; the rest keep order.
    w->action("mnuFileMRUItem(4)")->trigger();  // p6
    QCOMPARE(strDesFileName, Des("p6.des"));
    const std::vector<std::string> order = {Des("p6.des"), Des("p9.des"), Des("p8.des"),
                                            Des("p7.des"), Des("p5.des"), Des("p4.des"),
                                            Des("p3.des"), Des("p2.des")};
    QCOMPARE(w->MRUList(), order);

    // An entry that differs only in letter case is replaced by the new spelling.
    pvtest::WriteBytes(dir / "P3.DES", Project({}));
    Open(Des("P3.DES"));
    QCOMPARE(w->MRUList().front(), Des("P3.DES"));
    QCOMPARE(std::count(w->MRUList().begin(), w->MRUList().end(), Des("p3.des")), 0);
    QCOMPARE(w->MRUList().size(), std::size_t(8));
  }

  void anEmptyListHidesTheSeparator() {
    Load();
    QVERIFY(!w->action("mnuFileMRUSep")->isVisible());
    for (int i = 1; i <= frmMain::kMruCount; ++i)
      QVERIFY(!w->action(QString("mnuFileMRUItem(%1)").arg(i))->isVisible());
  }

  // --- Options -----------------------------------------------------------------------

  void optionsStoreTheirCheckMarks() {
    Load();
    int refreshed = 0;
    w->LoadSSNBox = [&] { ++refreshed; };
    QVERIFY(w->action("mnuBySSN")->isChecked());
    w->action("mnuBySSN")->trigger();  // clicking the checked item
    QVERIFY(!w->action("mnuBySSN")->isChecked());
    QVERIFY(w->action("mnubyDesig")->isChecked());
    QCOMPARE(Setting("Settings", "ListbySSN"), std::string("False"));
    QCOMPARE(refreshed, 1);
    w->action("mnuBySSN")->trigger();
    QCOMPARE(Setting("Settings", "ListbySSN"), std::string("True"));
    QVERIFY(!w->action("mnubyDesig")->isChecked());

    struct Item {
      const char* name;
      const char* key;
      const char* afterOneClick;
    };
    for (const Item& i : {Item{"mnuInxQuad", "InxQuad", "True"}, Item{"mnuInxPos", "InxQuad", "False"},
                          Item{"mnuOptUID", "NeighborUID", "True"},
                          Item{"mnuOptDist", "NeighborUID", "False"},
                          Item{"mnuOpenToFirstMk", "OpenToFirstMk", "True"},
                          Item{"mnuSupPhotoRename", "SuppressPhotoRename", "True"}}) {
      w->action(i.name)->trigger();
      QCOMPARE(Setting("Settings", i.key), std::string(i.afterOneClick));
    }
    w->action("mnuOpenToFirstMk")->trigger();
    QCOMPARE(Setting("Settings", "OpenToFirstMk"), std::string("False"));
    QCOMPARE(refreshed, 2);
  }

  // Tools > Options > DFile: the option matching intDFilePrec is preselected;
  // the choice is kept however the dialog is left, except by its close box.
  void dfilePrecision_data() {
    QTest::addColumn<int>("before");
    QTest::addColumn<QString>("choose");
    QTest::addColumn<QString>("leave");
    QTest::addColumn<int>("after");
    QTest::addColumn<QString>("tag");
    QTest::newRow("okay") << 5 << "OptNoDec" << "cmdOkay" << 0 << "Okay";
    QTest::newRow("untouched") << 2 << "" << "cmdOkay" << 2 << "Okay";
    QTest::newRow("cancel keeps the choice") << 5 << "optTwoDec" << "CancelButton" << 2 << "";
    QTest::newRow("esc keeps the choice") << 0 << "OptFiveDec" << "esc" << 5 << "";
    QTest::newRow("close box discards it") << 0 << "optTwoDec" << "close" << 0 << "";
    // A stored value the dialog has no option for leaves the dialog as it was.
    QTest::newRow("odd value") << 3 << "" << "cmdOkay" << 5 << "Okay";
  }
  void dfilePrecision() {
    QFETCH(int, before);
    QFETCH(QString, choose);
    QFETCH(QString, leave);
    QFETCH(int, after);
    QFETCH(QString, tag);
    Load();
    // The item shows after F10.
    w->show();
    QTest::keyClick(w.get(), Qt::Key_F10);
    QVERIFY(w->action("mnuDfileOptions")->isVisible());
    QVERIFY(w->action("mnuDfileOptions")->isEnabled());
    intDFilePrec = static_cast<int16_t>(before);
    QString preselected, caption;
    QPoint centreOffset;
    ModalAnswerer answer([&](QWidget* modal) {
      caption = modal->windowTitle();
      for (const char* name : {"OptNoDec", "optTwoDec", "OptFiveDec"})
        if (modal->findChild<QAbstractButton*>(name)->isChecked()) preselected = name;
      centreOffset = modal->frameGeometry().center() - w->frameGeometry().center();
      if (!choose.isEmpty()) modal->findChild<QAbstractButton*>(choose)->click();
      if (leave == "esc") QTest::keyClick(modal->findChild<QWidget*>("fraPrecision"), Qt::Key_Escape);
      else if (leave == "close") modal->close();
      else modal->findChild<QPushButton*>(leave)->click();
    });
    w->action("mnuDfileOptions")->trigger();
    QCOMPARE(answer.shown, QStringList({"dlgDscOpt"}));
    QCOMPARE(caption, QString("Dsc File Output Options"));
    const char* expected = before == 0 ? "OptNoDec" : before == 2 ? "optTwoDec" : before == 5 ? "OptFiveDec" : nullptr;
    if (expected) QCOMPARE(preselected, QString(expected));
    QVERIFY(std::abs(centreOffset.x()) <= 2 && std::abs(centreOffset.y()) <= 2);
    QCOMPARE(int(intDFilePrec), after);
    QCOMPARE(Setting("Settings", "DFilePrec"), std::to_string(after));
    auto* dialog = w->findChild<QDialog*>("dlgDscOpt");
    QVERIFY(dialog && !dialog->isVisible());
    QCOMPARE(QString::fromStdString(static_cast<ChoiceDialogBase*>(dialog)->Tag), tag);
  }

  void ftpTimeout_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("timeout");
    QTest::addColumn<bool>("refused");
    QTest::newRow("45") << "45" << 45 << false;
    QTest::newRow("10.4") << "10.4" << 10 << false;
    QTest::newRow("120") << "120" << 120 << false;
    QTest::newRow("9") << "9" << 30 << true;
    QTest::newRow("121") << "121" << 30 << true;
    QTest::newRow("cancel") << "\x18" << 30 << true;
    QTest::newRow("text") << "soon" << 30 << true;
    QTest::newRow("huge") << "1e12" << 30 << true;
  }
  void ftpTimeout() {
    QFETCH(QString, answer);
    QFETCH(int, timeout);
    QFETCH(bool, refused);
    Load();
    prompts->textAnswers.push_back(answer.toStdString());
    w->action("mnuFTPTimeout")->trigger();
    QCOMPARE(prompts->asked.at(0).text, std::string("Enter FTP timeout in seconds:"));
    QCOMPARE(prompts->asked.at(0).title, std::string("Set FTP Timeout"));
    QCOMPARE(int(FTPTimeout), timeout);
    QCOMPARE(prompts->messages() ==
                 std::vector<std::string>{"Invalid timeout.  Must be between 10 and 120 seconds."},
             refused);
  }

  // --- The read-only text window ------------------------------------------------------

  void thePlainViewerShowsTheText() {
    SetReadOnlyTextViewer({});
    QString shown;
    ModalAnswerer answer([&](QWidget* modal) {
      auto* view = qobject_cast<frmTextView*>(modal);
      if (!view) return;
      shown = view->txtEdit->toPlainText();
      QVERIFY(view->txtEdit->isReadOnly());
      view->cmdClose->click();
    });
    ViewTextReadOnly({"", "Descriptions Salvaged:\r\nSSN\r\n0001"});
    QCOMPARE(answer.shown, QStringList({"frmTextView"}));
    QCOMPARE(shown, QString("Descriptions Salvaged:\nSSN\n0001"));
  }

  // The program shows read-only texts in the text viewer, in mode "View".
  void theProgramShowsThemInTheTextViewer() {
    UseTextViewerForReadOnlyTexts();
    std::string mode, text, file;
    ModalAnswerer answer([&](QWidget* modal) {
      auto* viewer = qobject_cast<frmEdit*>(modal);
      if (!viewer) return;
      mode = viewer->EditFileMode;
      text = viewer->Text();
      file = viewer->EditFileName;
      viewer->hide();
    });
    ViewTextReadOnly({"", "Descriptions Salvaged:\r\nSSN\r\n0001"});
    QCOMPARE(answer.shown, QStringList({"frmEdit"}));
    QCOMPARE(mode, std::string("View"));
    QCOMPARE(file, std::string());
    QCOMPARE(text, std::string("Descriptions Salvaged:\r\nSSN\r\n0001"));
  }
};

PV_QTEST_MAIN(FileCommandsTest)
#include "filecommands_qtest.moc"
