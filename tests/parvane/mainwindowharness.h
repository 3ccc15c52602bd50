#pragma once
// The main window as the menu-command tests drive it: an isolated home,
// scripted prompts, a recorder in place of the read-only text viewer, and a
// project opened through File > Open.
//
//   init():    harness.Start("stem");   cleanup(): harness.Stop();
//
// A test class may instead derive from it (after QObject) and call Start()
// and Stop() itself.
#include <QAction>
#include <QtTest>
#include <memory>
#include <string>
#include <vector>

#include "../store/startupfixture.h"
#include "parvane/ui/frmmain.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "store/projectfile.h"
#include "store/projectopen.h"
#include "store/ui/textview.h"

namespace pvtest {

struct MainWindowHarness {
  std::shared_ptr<ScriptedPrompts> prompts;
  std::unique_ptr<frmMain> w;
  std::filesystem::path dir;         // a fresh folder for the test's files
  std::vector<ReadOnlyText> viewed;  // what the commands showed read-only

  void Start(const std::string& stem) {
    IsolateHome();
    prompts = std::make_shared<ScriptedPrompts>();
    InstallPrompts(prompts);
    ResetProgramState();
    ProjectNames{}.Restore();
    dir = MakeTempDir(stem);
    viewed.clear();
    SetReadOnlyTextViewer([this](const ReadOnlyText& v, QWidget*) { viewed.push_back(v); });
  }
  void Stop() {
    w.reset();
    SetReadOnlyTextViewer({});
    InstallPrompts(std::make_shared<ScriptedPrompts>());
    ProjectNames{}.Restore();
    ResetProgramState();
  }
  // The main window, loaded.
  void Load() {
    const auto f = MakeStartupFolders();
    w = std::make_unique<frmMain>(f.program);
    w->endProgram = [] {};
    QVERIFY(w->Form_Load());
  }
  // Loads the window and opens `bytes` as the project dir/`name`; the
  // prompts' records start empty afterwards.
  void OpenProject(const std::string& bytes, const std::string& name = "job.des") {
    Load();
    WriteBytes(dir / name, bytes);
    prompts->textAnswers.push_back((dir / name).string());
    w->action("mnuFileOpen")->trigger();
    QCOMPARE(strDesFileName, (dir / name).string());
    prompts->asked.clear();
    prompts->fileRequests.clear();
  }
};

}  // namespace pvtest
