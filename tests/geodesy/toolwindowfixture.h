#pragma once
// Parvane's main window loaded on a private support folder with a small
// project open, for the Tools windows' tests: they trigger the menu item and
// drive the window through the prompts seam. Start in init(), Stop in
// cleanup() after deleting the window under test; Stop fails the test when a
// question was asked that the test did not take off `prompts->asked`.
#include <QAction>
#include <QtTest>
#include <filesystem>
#include <memory>
#include <string>

#include "../store/startupfixture.h"
#include "parvane/ui/frmmain.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "store/descrecord.h"

namespace pvtest {

// One mark record as a project file holds it (position west, adjusted).
struct ToolMark {
  const char* ssn;
  const char* designation = "";
  const char* latitude = "";
  const char* longitude = "";
  const char* latHemi = "N";
  const char* ellipHeight = "";
  const char* geoidHeight = "";
  const char* hOrder = "";
  const char* hSource = "A";
};
inline std::string ToolMarkBytes(const ToolMark& m) {
  DescRecord r;
  ClearRecord(r);
  r.SSN = m.ssn;
  r.Designation = m.designation;
  r.HOrder = m.hOrder;
  r.LatHemi = *m.latitude ? m.latHemi : "";
  r.Latitude = m.latitude;
  r.LonHemi = *m.longitude ? "W" : "";
  r.Longitude = m.longitude;
  r.HSource = m.hSource;
  r.EllipHeight = m.ellipHeight;
  r.GeoidHeight = m.geoidHeight;
  r.DRCode = "R";
  r.RecCode = "T";
  r.Condition = "G";
  return std::string(RecordBytes(r));
}

struct ToolWindowFixture {
  std::shared_ptr<ScriptedPrompts> prompts;
  std::unique_ptr<frmMain> main;
  std::filesystem::path dir;  // holds job.des

  // The main window loaded, then `marks` (after a header record) opened as
  // the project job.des.
  void Start(const char* dirName, std::initializer_list<ToolMark> marks) {
    IsolateHome();
    prompts = std::make_shared<ScriptedPrompts>();
    InstallPrompts(prompts);
    ResetProgramState();
    dir = MakeTempDir(dirName);
    const auto folders = MakeStartupFolders();
    main = std::make_unique<frmMain>(folders.program);
    main->endProgram = [] {};
    QVERIFY(main->Form_Load());
    main->show();
    QVERIFY(!main->action("mnuTools")->isEnabled());  // no project yet
    std::string bytes = ToolMarkBytes({"0000"});
    for (const ToolMark& m : marks) bytes += ToolMarkBytes(m);
    WriteBytes(dir / "job.des", bytes);
    prompts->textAnswers.push_back((dir / "job.des").string());
    main->action("mnuFileOpen")->trigger();
    QVERIFY(main->action("mnuTools")->isEnabled());
    prompts->asked.clear();
  }
  void Stop() {
    main.reset();
    QVERIFY2(prompts->asked.empty(), prompts->asked.empty() ? "" : prompts->asked[0].text.c_str());
    InstallPrompts(std::make_shared<ScriptedPrompts>());
    ResetProgramState();
  }
  std::string ProjectBytes() const { return ReadBytes(dir / "job.des"); }
};

}  // namespace pvtest
