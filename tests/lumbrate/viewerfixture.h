#pragma once
// What the tests of the text viewer's record services and Lumbrate's menu
// commands share: Lumbrate's main window loaded on a private copy of the
// support folder, with the menus of an open observation file enabled, and
// whole lines picked in the viewer.
//
// LumbrateMainWindow: that main window as the menu tests drive it, on
// scripted prompts and a program title whose window settings start empty.
// Base of a Qt Test class (after QObject): init() calls LoadMainWindow(),
// cleanup() calls CloseMainWindow().
#include <QAction>
#include <QtTest>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "../store/startupfixture.h"
#include "filetools/ui/frmEdit.h"
#include "leveling/common/programwide.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "store/programwide.h"

namespace pvtest {

// Writes Lumbrate.ini naming `folders.support`, loads the main window from
// `folders.program` and enables the observation-file menus. Null when the
// load failed.
inline std::unique_ptr<frmMain> LoadLumbrateForViewer(const StartupFolders& folders) {
  WriteBytes(folders.program / "Lumbrate.ini",
             "SUPPORT FILE PATH=" + folders.support.string() + "/\r\nHELP FILE=\r\n");
  auto w = std::make_unique<frmMain>(folders.program);
  w->endProgram = [] {};
  if (!w->Form_Load()) return nullptr;
  w->EnableObsFileMenus();
  return w;
}

// Selects lines `first` to `last` (from 1) of the shared viewer, each with
// its CR LF.
inline void SelectViewerLines(int first, int last) {
  frmEdit* v = EditWindow();
  const std::string& text = v->Text();
  std::size_t start = 0;
  for (int i = 1; i < first; ++i) start = text.find("\r\n", start) + 2;
  std::size_t end = start;
  for (int i = first; i <= last; ++i) end = text.find("\r\n", end) + 2;
  v->SetSelection(static_cast<long long>(start), static_cast<long long>(end - start));
}

class LumbrateMainWindow {
 protected:
  std::shared_ptr<ScriptedPrompts> s;
  std::unique_ptr<frmMain> w;
  StartupFolders folders;

  // Program state reset, `title` the program title with its frmMain,
  // Settings and MRUList sections (and `sections`) deleted, scripted
  // prompts installed, the main window loaded by LoadLumbrateForViewer.
  void LoadMainWindow(const std::string& title, std::initializer_list<const char*> sections = {}) {
    ResetProgramState();
    strProgramTitle = title;
    for (const char* section : {"frmMain", "Settings", "MRUList"}) DeleteSetting(title, section);
    for (const char* section : sections) DeleteSetting(title, section);
    SyncSettings(title);
    s = std::make_shared<ScriptedPrompts>();
    InstallPrompts(s);
    folders = MakeStartupFolders(false);
    w = LoadLumbrateForViewer(folders);
    QVERIFY(w);
  }
  // Triggers menu item `name`, which must be there and enabled.
  void Trigger(const char* name) {
    QAction* a = w->action(name);
    QVERIFY2(a && a->isEnabled(), name);
    a->trigger();
  }
  // `obs` opened by File > Open > .hgz with `des` as its description file
  // (No to the question after it); the prompts' record cleared.
  void OpenObsWithProject(const std::string& obs, const std::string& des) {
    s->textAnswers = {obs, des};
    s->messageAnswers = {MsgResult::No};
    w->mnuFileOpenhgz_Click();
    QCOMPARE(QString::fromStdString(strVertObsFileName), QString::fromStdString(obs));
    s->asked.clear();
    s->messageAnswers.clear();
    s->textAnswers.clear();
  }
  // The main window closed, no prompts, the program state reset and the
  // program and support folders removed.
  void CloseMainWindow() {
    w.reset();
    InstallPrompts(nullptr);
    ResetProgramState();
    std::filesystem::remove_all(folders.program);
    std::filesystem::remove_all(folders.support);
  }
};

}  // namespace pvtest
