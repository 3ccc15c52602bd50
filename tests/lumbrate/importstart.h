#pragma once
// The start of a test of Lumbrate's .lvl imports through the main window.
#include <QDate>
#include <filesystem>
#include <memory>

#include "../store/startupfixture.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "store/programwide.h"
#include "support/columns.h"
#include "support/projectrecords.h"

namespace pvtest {

// Clears `title`'s stored window, settings, list, defaults and line-form
// sections, installs `prompts`, and fills `folders`: a Lumbrate.ini naming
// the support folder, the instrument and the rods the imported lines name.
// Returns the main window on them, not yet loaded, dated 12 December 2026,
// its end of program held in the test.
inline std::unique_ptr<frmMain> StartImportWindow(const char* title, const std::shared_ptr<ScriptedPrompts>& prompts,
                                                  StartupFolders& folders) {
  ResetProgramState();
  strProgramTitle = title;
  for (const char* section : {"frmMain", "Settings", "MRUList", "Defaults", "frmLineInfo"})
    DeleteSetting(title, section);
  SyncSettings(title);
  InstallPrompts(prompts);
  folders = MakeStartupFolders(false);
  WriteBytes(folders.program / "Lumbrate.ini", "SUPPORT FILE PATH=" + folders.support.string() + "/\r\nHELP FILE=\r\n");
  WriteBytes(folders.support / "inst.dat", EquipmentLine("221", "123456", "100"));
  WriteBytes(folders.support / "Rods.dat", RodsDatLine("335", "R1001", "  10.0") + RodsDatLine("335", "R1002", "  20.0") +
                                               RodsDatLine("316", "3161", "   0.0") +
                                               RodsDatLine("316", "3162", "   0.0"));
  auto w = std::make_unique<frmMain>(folders.program);
  w->endProgram = [] {};
  w->today = [] { return QDate(2026, 12, 12); };
  return w;
}

}  // namespace pvtest
