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
#include <QLineEdit>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../store/startupfixture.h"
#include "filetools/ui/frmEdit.h"
#include "leveling/common/marktable.h"
#include "leveling/common/programwide.h"
#include "leveling/editors/ui/frmlvlEditor.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/fileops.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "store/programwide.h"
#include "support/meanwhileprompts.h"
#include "support/testenv.h"

namespace pvtest {

// Writes Lumbrate.ini naming `folders.support` and loads the main window
// from `folders.program`, its menus as a start with no file leaves them.
// Null when the load failed.
inline std::unique_ptr<frmMain> LoadLumbrate(const StartupFolders& folders) {
  WriteBytes(folders.program / "Lumbrate.ini",
             "SUPPORT FILE PATH=" + folders.support.string() + "/\r\nHELP FILE=\r\n");
  auto w = std::make_unique<frmMain>(folders.program);
  w->endProgram = [] {};
  if (!w->Form_Load()) return nullptr;
  return w;
}

// LoadLumbrate, with the observation-file menus enabled.
inline std::unique_ptr<frmMain> LoadLumbrateForViewer(const StartupFolders& folders) {
  auto w = LoadLumbrate(folders);
  if (w) w->EnableObsFileMenus();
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

// An observation file at `obs` that the check passes (one running between
// two marks), with the equipment tables beside it and the two marks in the
// mark table; its lines.
inline std::vector<std::string> WriteCheckableLine(const std::filesystem::path& obs) {
  auto pad = [](std::string r, std::vector<std::pair<int, std::string>> fields) {
    for (const auto& [col, text] : fields) {
      if (r.size() < static_cast<std::size_t>(col - 1 + text.size()))
        r.resize(static_cast<std::size_t>(col - 1 + text.size()), ' ');
      r.replace(static_cast<std::size_t>(col - 1), text.size(), text);
    }
    return r;
  };
  auto section = [&](const std::string& seq, const std::string& spsn, const std::string& desig,
                     const std::string& lat, const std::string& lon) {
    return pad(seq + "*30*" + spsn, {{15, desig}, {40, "MT"}, {42, "   0.000"}, {50, "MT"},
                                     {52, " 100.00000"}, {62, "AB1234"}, {68, lat}, {74, lon}});
  };
  const std::vector<std::string> lines = {
      pad("000010*L1*VERTOBS QZV   QZV", {{67, "88"}, {73, "20150704"}}),
      pad("000020*10*L12345  ", {{24, "2015061220150613MM 4.012VA"}, {54, "ABCQZV"}, {78, "1A1"}}),
      "000030*11*EXAMPLE LINE TITLE",
      "000060*15*FIELD PARTY COMMENT",
      section("000070", "0001", "A 1", "383000", "0770000"),
      section("000080", "0002", "B 2", "383100", "0770100"),
      pad("000090*40*150612245INST0001 317ROD00001317ROD00002150150 50", {{65, "0.010E0800"}}),
      pad("000100*41*15061200010002", {{25, "E09000930C20.022.011 20"}, {59, "MT 2400MT   1.23456ABC"}}),
      pad("000110*43*150612000100020900   0.10 ", {{44, "C 20.0 19.5"}, {60, "O"}}),
      "000120*L1*"};
  std::string bytes;
  for (const auto& r : lines) bytes += r + "\r\n";
  pvtest::WriteBytes(obs, bytes);
  // The equipment tables beside the observation file.
  pvtest::WriteBytes(obs.parent_path() / "inst.dat", pad("000010*20*245INST0001EXAMPLE MAKER", {{78, "100"}}) + "\r\n");
  std::string rods;
  for (const char* serial : {"ROD00001", "ROD00002"})
    rods += std::string("000010*22*317") + serial +
            "QZVLAB190315C25.00.0100 +0.000 +0.000QZV        CM1EXAMPLE MAKER   INVAR BARCOD 140101\r\n";
  pvtest::WriteBytes(obs.parent_path() / "Rods.dat", rods);
  ResetMarkTable();
  strMarkDesig[1] = "A 1";
  strMarkPos[1] = "3830000770000";
  strMarkPid[1] = strMarkPid[2] = "AB1234";
  strMarkDesig[2] = "B 2";
  strMarkPos[2] = "3831000770100";
  blnMarkHasPubElev[1] = blnMarkHasPubElev[2] = true;
  return lines;
}

// In the field-file record editor: the point number typed again, first
// `other` and then its own, each left for the next box, as a user who
// corrects it brings the designation of its mark.
inline void RetypePointNumber(frmlvlEditor* ed, const QString& other) {
  auto* number = ed->findChild<QLineEdit*>("txtItem(3)");
  const QString own = number->text();
  for (const QString& typed : {other, own}) {
    number->setFocus();
    number->setText(typed);
    ed->findChild<QLineEdit*>("txtItem(8)")->setFocus();
  }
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
    LoadMainWindowWith(title, sections, true);
  }
  // As LoadMainWindow, the menus as a start with no file leaves them.
  void LoadStartedMainWindow(const std::string& title) { LoadMainWindowWith(title, {}, false); }
  void LoadMainWindowWith(const std::string& title, std::initializer_list<const char*> sections, bool obsMenus) {
    ResetProgramState();
    strProgramTitle = title;
    for (const char* section : {"frmMain", "Settings", "MRUList"}) DeleteSetting(title, section);
    for (const char* section : sections) DeleteSetting(title, section);
    SyncSettings(title);
    s = std::make_shared<ScriptedPrompts>();
    InstallPrompts(s);
    folders = MakeStartupFolders(false);
    w = obsMenus ? LoadLumbrateForViewer(folders) : LoadLumbrate(folders);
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

  // The project forms a command shows confirmed: `inDataSet` done in Data
  // Set Information, then its OK clicked, and Additional Project Data's Okay.
  void ConfirmProjectForms(const std::function<void(frmDataSet*)>& inDataSet = {}) {
    w->showModal = [inDataSet](QDialog& d) {
      if (auto* ds = qobject_cast<frmDataSet*>(&d)) {
        if (inDataSet) inDataSet(ds);
        QTest::mouseClick(ds->cmdOkay, Qt::LeftButton);
      } else if (auto* hz = qobject_cast<frmHorzDataSet*>(&d)) {
        QTest::mouseClick(hz->cmdOkay, Qt::LeftButton);
      }
    };
  }
  // Edit > Defaults through the project forms confirmed (as
  // ConfirmProjectForms), the defaults window then cancelled.
  void EditDefaultsConfirmed(const std::function<void(frmDataSet*)>& inDataSet = {}) {
    ConfirmProjectForms(inDataSet);
    w->showLevelingDefaults = [] { return QString(); };
    Trigger("mnuEditDefaults");
  }

  // Whether a prompt's text was `text`, or held `part`.
  bool Asked(const std::string& text) const {
    for (const auto& a : s->asked)
      if (a.text == text) return true;
    return false;
  }
  bool AskedWith(const std::string& part) const {
    for (const auto& a : s->asked)
      if (a.text.find(part) != std::string::npos) return true;
    return false;
  }
  // Every prompt's text so far, for a failure's message.
  std::string Said() const {
    std::string all;
    for (const auto& a : s->asked) all += a.text + " | ";
    return all;
  }
  // Every prompt's text, an "asked: " line each.
  std::string AskedLines() const {
    std::string all;
    for (const auto& a : s->asked) all += "asked: " + a.text + "\n";
    return all;
  }
  // What the message boxes said, a "said: " line each, the job's folder
  // `dir` written as <job>.
  std::string SaidIn(const std::filesystem::path& dir) const {
    std::string all;
    for (const std::string& m : s->messages()) all += "said: " + AsJob(m, dir) + "\n";
    return all;
  }
  // `text` with the job's folder `dir` written as <job>.
  static std::string AsJob(std::string text, const std::filesystem::path& dir) {
    const std::string d = dir.string();
    for (std::size_t at; (at = text.find(d)) != std::string::npos;) text.replace(at, d.size(), "<job>");
    return text;
  }
  // A file under `name`: its bytes, or "<none>" when there is no file.
  static std::string FileText(const std::string& name, const std::filesystem::path& path) {
    return name + ":\n" + (std::filesystem::exists(path) ? ReadBytes(path) : "<none>") + "\n";
  }

  // A fresh main window, the one before (its viewer hidden) and its job's
  // folder `dir` gone: the window settings of the picker start empty, the
  // prompts let the other program act while one is up, `dir` is a new
  // folder named from `stem` and the scratch folder is there.
  std::shared_ptr<MeanwhilePrompts> FreshJobWindow(std::filesystem::path& dir, const std::string& stem) {
    CloseJobWindow(dir);
    LoadMainWindow("Lumbrate", {"frmSelectPoints"});
    auto prompts = std::make_shared<MeanwhilePrompts>();
    s = prompts;
    InstallPrompts(s);
    dir = MakeTempDir(stem);
    std::filesystem::create_directories(ScratchFolder());
    return prompts;
  }
  // The viewer hidden, the main window closed and the job's folder `dir`
  // removed (each where there is one).
  void CloseJobWindow(std::filesystem::path& dir) {
    if (w) {
      if (IsEditWindowLoaded()) EditWindow()->hide();
      CloseMainWindow();
    }
    if (!dir.empty()) std::filesystem::remove_all(dir);
    dir.clear();
  }
};

}  // namespace pvtest
