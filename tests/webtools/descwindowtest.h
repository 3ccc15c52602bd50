#pragma once
// The set-up shared by the window tests of the description window's web
// commands: the main window loaded in an isolated home with scripted
// prompts, a project of a few marks opened through File > Open, one mark
// shown in the description window, and a local stub of the agency's
// services. A test class derives from DescWindowTest and calls
// SetUpWindows() from its init() and TearDownWindows() from its cleanup().
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QObject>
#include <QStringList>
#include <QtTest>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../projectedit/walkfixture.h"
#include "../store/startupfixture.h"
#include "datasheet/webrequest.h"
#include "description/ui/frmDescription.h"
#include "filetools/ui/frmEdit.h"
#include "parvane/ui/frmmain.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "servers/httpstub.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "support/projectrecords.h"

class DescWindowTest : public QObject {
 protected:
  std::shared_ptr<ScriptedPrompts> prompts;
  std::unique_ptr<frmMain> w;
  std::unique_ptr<pvtest::HttpStub> stub;
  std::filesystem::path dir;

  // The main window loaded, the project folder `dir` made, web waits off.
  void SetUpWindows(const std::string& folder) {
    pvtest::IsolateHome();
    prompts = std::make_shared<ScriptedPrompts>();
    InstallPrompts(prompts);
    ResetProgramState();
    dir = pvtest::MakeTempDir(folder);
    const auto folders = pvtest::MakeStartupFolders();
    w = std::make_unique<frmMain>(folders.program);
    w->endProgram = [] {};
    QVERIFY(w->Form_Load());
    CurrentWebHooks().wait = [](int) {};
  }
  // The windows closed and deleted, the stub stopped, the program's state
  // and prompts as at start, the project folder removed.
  void TearDownWindows() {
    if (frmDescription* f = ExistingDescriptionForm()) {
      f->hide();
      QApplication::processEvents();
    }
    delete ExistingDescriptionForm();
    if (IsEditWindowLoaded()) delete EditWindow();
    w.reset();
    stub.reset();
    InstallPrompts(std::make_shared<ScriptedPrompts>());
    ResetProgramState();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

 public:
  // One row of the neighbour service's reply: a mark `pid` named `desig`
  // at 38 58 43 N, 77 05 30 W.
  static std::string NeighborRow(const std::string& pid, const std::string& desig) {
    const std::string cells[16] = {pid,  "",   "DA" + pid.substr(2), desig, "QZV", "1990", "DB", "05",
                                   "G",  "QZV", "20010101", "MD", "003", "STAMP", "N385843.00000",
                                   "W0770530.00000"};
    std::string r = "<TR>";
    for (const std::string& c : cells) r += "<TD>" + c + "</TD>";
    return r + "</TR>\r\n";
  }
  // A mark `ssn` of `pid` and `designation` at `lat` N, `lon` W on NAD 83;
  // its other fields cleared.
  static DescRecord PositionedMark(const std::string& ssn, const std::string& pid,
                                   const std::string& designation, const std::string& lat = "385843.00000",
                                   const std::string& lon = "0770530.00000") {
    DescRecord r = pvtest::PositionedMark(ssn, pid, designation, lat, lon);
    r.HDatum = "83";
    return r;
  }

 protected:
  std::string Des() const { return (dir / "job.des").string(); }
  // job.des of a header and `marks`, opened through File > Open.
  void OpenProject(const std::vector<DescRecord>& marks) {
    pvtest::WriteBytes(Des(), walkfixture::Project(marks));
    prompts->textAnswers.push_back(Des());
    w->action("mnuFileOpen")->trigger();
    QCOMPARE(strDesFileName, Des());
    prompts->asked.clear();
  }
  // Record `n` of job.des as it stands on disk (0 is the header).
  DescRecord Stored(int n) const {
    DescRecord r;
    SetRecordBytes(r, std::string_view(pvtest::ReadBytes(Des())).substr(n * kDescRecordLength,
                                                                        kDescRecordLength));
    return r;
  }
  // Edit > Descriptive Data, then the mark of `ssn` typed into the SSN box.
  frmDescription* OpenMark(const char* ssn) {
    w->action("mnuEditDesc")->trigger();
    frmDescription* f = ExistingDescriptionForm();
    (void)QTest::qWaitForWindowActive(f);
    QTest::qWait(100);
    for (int i = 0; i < 50 && !f->cboSSN->hasFocus(); ++i) QTest::qWait(100);
    f->cboSSN->setFocus();
    f->cboSSN->lineEdit()->selectAll();
    QTest::keyClicks(f->cboSSN->lineEdit(), ssn);
    QTest::keyClick(f->cboSSN->lineEdit(), Qt::Key_Tab);
    QApplication::processEvents();
    return f;
  }
  // The agency host pointed at a new stub answering `routes`.
  void StartStub(std::vector<std::pair<std::string, std::vector<pvtest::StubReply>>> routes) {
    stub = std::make_unique<pvtest::HttpStub>();
    for (auto& [path, replies] : routes) stub->route(path, std::move(replies));
    QVERIFY2(stub->start(120), stub->error().c_str());
    SaveSetting("Parvane", "Settings", "AgencyHost", stub->base() + "/");
  }
  void StartStub(const std::string& path, std::vector<pvtest::StubReply> replies) {
    StartStub({{path, std::move(replies)}});
  }
  // The messages shown so far, in order.
  QStringList Msgs() const {
    QStringList out;
    for (const std::string& m : prompts->messages()) out << QString::fromStdString(m);
    return out;
  }
};
