#pragma once
// What the list window's tests share: a project of walk marks in a
// temporary folder, the scripted prompts, a clean program state before each
// test and the window and project let go after it, and a column's texts.
#include <QStringList>
#include <QTreeWidget>
#include <QtTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "filetools/ui/frmListView.h"
#include "platform/fileops.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "projectforms/projectheader.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "support/testenv.h"
#include "walkfixture.h"

// Scripted prompts that keep, while the printer dialog is up, the text of
// the scratch file the window's Print made for its own run (it is gone once
// the command ends).
class ListPrintPrompts : public ScriptedPrompts {
 public:
  std::string printed;
  bool choosePrinter(const std::string& title, PrinterChoice& choice) override {
    printed.clear();
    for (const auto& e : std::filesystem::directory_iterator(ScratchFolder()))
      if (e.path().filename().string().rfind("temp.", 0) == 0) printed = pvtest::ReadBytes(e.path());
    return ScriptedPrompts::choosePrinter(title, choice);
  }
};

class ListWindowFixture {
 protected:
  std::shared_ptr<ListPrintPrompts> prompts;
  std::filesystem::path dir;

  std::string Des() const { return (dir / "job.des").string(); }

  void OpenProject(const std::vector<DescRecord>& marks) {
    pvtest::WriteBytes(Des(), walkfixture::Project(marks));
    strDesFileName = Des();
    std::string why;
    LoadDesFile(Des(), why);
    QCOMPARE(why, std::string());
  }

  static QStringList Column(frmListView* w, int c) {
    QStringList out;
    for (int r = 0; r < w->ListView1->topLevelItemCount(); ++r) out << w->ListView1->topLevelItem(r)->text(c);
    return out;
  }

  void SetUpWindowTest() {
    pvtest::IsolateHome();
    prompts = std::make_shared<ListPrintPrompts>();
    InstallPrompts(prompts);
    ResetProgramState();
    strProgramTitle = "Parvane";
    dir = pvtest::MakeTempDir("listview");
  }

  void TearDownWindowTest() {
    delete ListViewWindow();
    ListViewCsvFolder = nullptr;
    ResetProjectIndex();
    strDesFileName.clear();
    std::filesystem::remove_all(dir);
  }
};
