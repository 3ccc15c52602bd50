// Parvane's questions that have No preselected, each asked through the
// command a user runs and shown as the program shows it: Enter answers No,
// and the project file and the text the question guards stay as they were.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <string>
#include <vector>

#include "support/qtestmain.h"
#include "support/realboxes.h"
#include "../description/descwindowfixture.h"
#include "description/ui/frmDescription.h"
#include "desctext/ui/frmDescText.h"
#include "filetools/ui/frmEdit.h"
#include "store/projectfile.h"

namespace {

std::string Bytes(const DescRecord& r) { return std::string(RecordBytes(r)); }

}  // namespace

class QuestionDefaults : public QObject, pvtest::DescMainWindow<pvtest::EnterPrompts> {
  Q_OBJECT

 private slots:
  void init() { LoadMainWindow("qdefault"); }
  void cleanup() {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* viewer = qobject_cast<frmEdit*>(top)) viewer->deleteLater();
    QApplication::processEvents();
    CloseMainWindow();
  }

  // Each question in turn, in one session over one project: its box shows
  // No preselected, Enter answers No, and the command changes nothing.
  void enterAnswersNo() {
    DescRecord header;
    ClearRecord(header);
    header.SSN = "0000";
    const std::string project = Bytes(header) + Bytes(pvtest::SavedRecovery("0012", "SMITH"));
    OpenProject(project);
    OpenWindow();
    Type(f->cboSSN, "12");
    QCOMPARE(f->txtDesignation->text(), QString("SMITH"));

    const std::string text = "MY NOTES abc abc\r\n";
    const std::string notes = (dir / "notes.txt").string();
    pvtest::WriteBytes(notes, text);

    struct Row {
      const char* command;
      std::string question;
      std::function<QString()> run;  // runs the command; what it changed besides the project
    };
    const std::vector<Row> rows = {
        {"description window, Delete",
         "This will delete the description from the file.\r\nAre you sure you want to delete it?",
         [this] {
           f->cmdDelete->click();
           return f->txtDesignation->text() == "SMITH" ? QString() : "the mark left the window";
         }},
        {"description window, Save with blank text", "Descriptive text is blank.\r\nContinue?",
         [this] {
           f->TextWindow()->txtViewFile->setPlainText("  ");
           f->cmdSave->click();
           return f->Model().blnSaveCancelled ? QString() : "saved";
         }},
        {"text window, Template > Use Custom", "Overwrite existing text?",
         [this] {
           frmDescText* t = f->TextWindow();
           t->SetNewText("KEEP THIS");
           t->action("mnuCustom")->trigger();
           return t->NewText() == "KEEP THIS" ? QString() : "text now " + QString::fromStdString(t->NewText());
         }},
        {"View > Text File, Replace All", "This will replace all occurrances!\r\nContinue?",
         [this, notes, text] {
           prompts->textAnswers = {notes};
           w->action("mnuViewTxtFile")->trigger();
           frmEdit* viewer = nullptr;
           for (QWidget* top : QApplication::topLevelWidgets())
             if (auto* v = qobject_cast<frmEdit*>(top); v && v->isVisible() && v->Text() == text) viewer = v;
           if (!viewer) return QString("no viewer");
           viewer->action("mnuFind")->trigger();
           viewer->txtFind->setText("abc");
           viewer->txtReplace->setText("X");
           viewer->findChild<QPushButton*>("cmdReplaceAll")->click();
           return viewer->Text() == text ? QString() : "text now " + QString::fromStdString(viewer->Text());
         }},
        {"Edit > All Desc to Recoveries",
         "Warning!\r\nThis will convert all descriptions to recoveries and all text to Historical!\r\n"
         "Are you sure you want to continue?",
         [this] {
           w->action("mnuConvToRecvr")->trigger();
           return QString();
         }},
        {"Edit > Renumber > Series", "Warning!\r\nThis will renumber all descriptions in this file.\r\nContinue?",
         [this] {
           w->action("mnuRenSer")->trigger();
           return QString();
         }},
    };
    QStringList faults;
    for (const Row& row : rows) {
      prompts->shown.clear();
      const QString changed = row.run();
      const std::string preselected = prompts->PreselectedIn(row.question);
      if (preselected != "No")
        faults << QString("%1: %2 preselected").arg(row.command, QString::fromStdString(preselected));
      if (!changed.isEmpty()) faults << QString("%1: %2").arg(row.command, changed);
      if (pvtest::ReadBytes(Des()) != project) faults << QString("%1: the project file changed").arg(row.command);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
    QCOMPARE(pvtest::ReadBytes(notes), text);
  }
};

PV_QTEST_MAIN(QuestionDefaults)
#include "questiondefaults_qtest.moc"
