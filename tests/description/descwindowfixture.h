#pragma once
// What the description window's window tests share.
//
// DescMainWindow: Parvane's main window as the description window's window tests drive it:
// an isolated home, prompts of the test's kind, a fresh folder, the window
// loaded and shown; a project opened through File > Open and the
// description window through Edit > Descriptive Data.
//
// Base of a Qt Test class (after QObject): init() calls LoadMainWindow(),
// cleanup() may call CloseMainWindow().
//
// DescFormAlone: the description window without the main window, on
// Parvane's defaults and a private support folder. init() calls
// StartOnSupportFolder(), sets what it needs, then OpenForm(); cleanup()
// calls CloseForm(), which fails the test on a question it did not take.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>
#include <filesystem>
#include <memory>
#include <string>

#include "../store/startupfixture.h"
#include "description/ui/frmDescription.h"
#include "parvane/ui/frmmain.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "support/typing.h"

namespace pvtest {

// A recovery as a save stores it (nothing for loading to fill in): SSN,
// designation, "R" "T", good condition, hemispheres, agency and observer.
inline DescRecord StoredRecovery(const char* ssn, const char* designation) {
  DescRecord r;
  ClearRecord(r);
  r.SSN = ssn;
  r.Designation = designation;
  r.DRCode = "R";
  r.RecCode = "T";
  r.Condition = "G";
  r.LatHemi = "N";
  r.LonHemi = "W";
  r.RecAgency = "QZV";
  r.RecCOP = "ABC";
  return r;
}

// A stored recovery with its heading complete: it passes the heading check
// with the shipped tables, so Save goes on to its questions and the write.
inline DescRecord SavedRecovery(const char* ssn, const char* desig) {
  DescRecord r = StoredRecovery(ssn, desig);
  r.PID = "AB1234";
  r.Country = "US";
  r.State = "MD";
  r.County = "ALLEGANY";
  r.DateRecovered = "20200505";
  r.SurfCat = "D";
  r.SurfType = "DD";
  r.SurfMagCode = "N";
  r.SurfSetCode = "00";
  r.LoadFlag = "Y";
  r.SpellChecked = "N";
  r.NeighborRun = "N";
  r.DiscrepRun = "N";
  r.NewText = "RECOVERED AS DESCRIBED.";
  return r;
}

template <class Prompts>
class DescMainWindow {
 protected:
  std::shared_ptr<Prompts> prompts;
  std::unique_ptr<frmMain> w;
  std::filesystem::path dir;  // holds job.des
  frmDescription* f = nullptr;

  void LoadMainWindow(const std::string& stem) {
    IsolateHome();
    prompts = std::make_shared<Prompts>();
    InstallPrompts(prompts);
    ResetProgramState();
    dir = MakeTempDir(stem);
    const auto folders = MakeStartupFolders();
    w = std::make_unique<frmMain>(folders.program);
    w->endProgram = [] {};
    QVERIFY(w->Form_Load());
    w->show();
  }
  // The description and project data windows and the main window closed,
  // the default prompts back, the program state reset and the folder
  // removed.
  void CloseMainWindow() {
    delete ExistingDescriptionForm();
    delete DataSetForm();
    delete HorzDataSetForm();
    w.reset();
    InstallPrompts(std::make_shared<ScriptedPrompts>());
    ResetProgramState();
    std::filesystem::remove_all(dir);
  }
  std::string Des() const { return (dir / "job.des").string(); }
  // Opens `bytes` as the project job.des; the questions asked start empty.
  void OpenProject(const std::string& bytes) {
    WriteBytes(Des(), bytes);
    prompts->textAnswers.push_back(Des());
    w->action("mnuFileOpen")->trigger();
    prompts->asked.clear();
  }
  // Edit > Descriptive Data, the SSN box empty and focused.
  void OpenWindow() {
    w->action("mnuEditDesc")->trigger();
    f = ExistingDescriptionForm();
    QVERIFY(f && f->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(f));
    // Activation's Tab leaves the empty box, whose validation brings the
    // focus back.
    QTest::qWait(100);
    QTRY_VERIFY(f->cboSSN->hasFocus());
  }
  // Types `text` over what `box` holds (a combo box's edit line) and leaves
  // it with Tab, as a user fills a box.
  void Type(QWidget* box, const char* text) { TypeAndTab(box, text); }
};

class DescFormAlone {
 protected:
  std::shared_ptr<ScriptedPrompts> prompts;
  StartupFolders folders;
  frmDescription* f = nullptr;

  void StartOnSupportFolder() {
    IsolateHome();
    ResetProgramWideDefaults();
    strProgramTitle = "Parvane";
    folders = MakeStartupFolders();
    strSupportPath = folders.support.string() + "/";
  }
  void OpenForm() {
    prompts = std::make_shared<ScriptedPrompts>();
    InstallPrompts(prompts);
    f = DescriptionForm();
  }
  void CloseForm() {
    delete ExistingDescriptionForm();
    f = nullptr;
    QVERIFY2(prompts->asked.empty(), prompts->asked.empty() ? "" : prompts->asked[0].text.c_str());
  }
};

}  // namespace pvtest
