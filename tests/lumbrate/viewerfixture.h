#pragma once
// What the tests of the text viewer's record services share: Lumbrate's
// main window loaded on a private copy of the support folder, with the menus
// of an open observation file enabled, and whole lines picked in the viewer.
#include <QtTest>
#include <memory>
#include <string>

#include "../store/startupfixture.h"
#include "filetools/ui/frmEdit.h"
#include "lumbrate/ui/frmmain.h"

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

}  // namespace pvtest
