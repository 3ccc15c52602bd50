// The multi-file chooser offscreen, found by its control names: what the
// merge layout lists, OK / Cancel / Esc / the close box and their Tag, the
// chosen paths in list order, a second use keeping folder and selection,
// folder and drive changes with "Drive error!", and names with bytes above
// 127 or of 255 bytes coming back as the file system's own bytes.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "support/qtestmain.h"
#include "../support/testenv.h"
#include "filetools/ui/frmGetFile.h"
#include "filetools/ui/pclists.h"
#include "platform/prompts.h"
#include "platform/programstate.h"
#include "store/programwide.h"
#include "support/whenmodal.h"
#include "support/windowrules.h"

namespace fs = std::filesystem;
using pvtest::WriteBytes;

class FrmGetFileTest : public QObject {
  Q_OBJECT

  std::shared_ptr<ScriptedPrompts> prompts;
  fs::path dir;

  static QStringList Listed(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
  }
  static void Select(frmGetFile* f, const QStringList& names) {
    f->filFiles->clearSelection();
    for (int i = 0; i < f->filFiles->count(); ++i)
      if (names.contains(f->filFiles->item(i)->text())) f->filFiles->item(i)->setSelected(true);
  }
  // The program's chooser, in the test folder.
  frmGetFile* Chooser() {
    frmGetFile* f = GetFileForm();
    [&] { QVERIFY(f->SetFolder(dir.string())); }();
    return f;
  }

 private slots:
  void initTestCase() { QCoreApplication::setApplicationName("Parvane"); }

  void init() {
    pvtest::IsolateHome();
    dir = pvtest::MakeTempDir("choose");
    for (const char* name : {"c.dsc", "a.dsc", "B.DSC", "notes.txt", "a.dsc.bak"})
      WriteBytes(dir / name, "x");
    fs::create_directory(dir / "sub");
    prompts = std::make_shared<ScriptedPrompts>();
    InstallPrompts(prompts);
    ResetProgramState();
    strProgramTitle = "Parvane";
  }

  void cleanup() {
    if (IsGetFileFormLoaded()) delete GetFileForm();
    if (IsGetFileFormLoaded(frmGetFile::Variant::FileTypes))
      delete GetFileForm(frmGetFile::Variant::FileTypes);
  }

  void layoutAndNames() {
    frmGetFile* f = Chooser();
    QVERIFY(pvtest::UnnamedControls(f).isEmpty());
    QCOMPARE(f->objectName(), QString("frmGetFile"));
    QCOMPARE(f->lblDrive->text(), QString("Drive:"));
    QCOMPARE(f->lblDirectories->text(), QString("Directories:"));
    QCOMPARE(f->lblFiles->text(), QString("Lvl Files:"));
    QCOMPARE(f->cmdOK->text(), QString("&OK"));
    QCOMPARE(f->cmdCancel->text(), QString("&Cancel"));
    QVERIFY(f->cmdOK->isDefault());
    QCOMPARE(f->cboFileType, nullptr);
    QCOMPARE(f->filFiles->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(f->size(), QSize(9780 / 15, 7830 / 15));
    // "*.dsc" without regard to case; nothing else, no folders.
    QCOMPARE(Listed(f->filFiles), QStringList({"a.dsc", "B.DSC", "c.dsc"}));
    QCOMPARE(f->lblDirName->text(), QString::fromStdString(dir.string()));
    QCOMPARE(f->drvDrive->Drive(), std::string("/"));
  }

  // OK, Cancel, Esc and the close box; OK with nothing selected is "Okay"
  // with no files; the chosen paths come in list order whatever the order
  // of the clicks.
  void resultsAndTag() {
    frmGetFile* f = Chooser();
    f->setWindowTitle("Select D-Files to be Merged:");
    pvtest::WhenModal([](QWidget* m) { static_cast<frmGetFile*>(m)->cmdOK->click(); });
    f->exec();
    QCOMPARE(QString::fromStdString(f->Tag), QString("Okay"));
    QVERIFY(f->SelectedFiles().empty());
    QVERIFY(f->isHidden());

    pvtest::WhenModal([](QWidget* m) {
      auto* c = static_cast<frmGetFile*>(m);
      c->filFiles->item(2)->setSelected(true);
      c->filFiles->item(0)->setSelected(true);
      c->cmdOK->click();
    });
    f->exec();
    QCOMPARE(f->SelectedFiles(),
             (std::vector<std::string>{(dir / "a.dsc").string(), (dir / "c.dsc").string()}));

    for (const char* way : {"Esc", "Cancel"}) {
      f->Tag = "Okay";
      pvtest::WhenModal([way](QWidget* m) {
        auto* c = static_cast<frmGetFile*>(m);
        if (QString(way) == "Esc") QTest::keyClick(c->filFiles, Qt::Key_Escape);
        else c->cmdCancel->click();
      });
      f->exec();
      QVERIFY2(f->Tag.empty(), way);
      QVERIFY2(f->isHidden(), way);
      QVERIFY2(IsGetFileFormLoaded(), way);
    }
    QVERIFY(prompts->asked.empty());

    // The close box unloads: the next use gets a new window.
    f->show();
    f->Tag = "Okay";
    QVERIFY(f->close());
    QVERIFY(f->Tag.empty());
    QVERIFY(!IsGetFileFormLoaded());
    QPointer<frmGetFile> old(f);
    frmGetFile* again = GetFileForm();
    QVERIFY(old.isNull());
    QVERIFY(again->SelectedFiles().empty());
  }

  // A second use starts in the folder and with the selection of the first.
  void secondUseKeepsFolderAndSelection() {
    WriteBytes(dir / "sub" / "s1.dsc", "x");
    WriteBytes(dir / "sub" / "s2.dsc", "x");
    frmGetFile* f = Chooser();
    f->show();
    // A folder change lists that folder and labels it.
    f->dirDirectory->SetPath((dir / "sub").string());
    QCOMPARE(f->lblDirName->text(), QString::fromStdString((dir / "sub").string()));
    QCOMPARE(Listed(f->filFiles), QStringList({"s1.dsc", "s2.dsc"}));
    Select(f, {"s2.dsc"});
    f->cmdOK->click();

    frmGetFile* second = GetFileForm();
    QCOMPARE(second, f);
    second->show();
    QCOMPARE(second->Folder(), (dir / "sub").string());
    QCOMPARE(second->SelectedFiles(), std::vector<std::string>{(dir / "sub" / "s2.dsc").string()});
    second->hide();
  }

  // A drive that cannot be read: "Drive error!" titled "Error", the drive
  // list back on the folder's drive, folder and files as they were.
  void unreadableDrive() {
    frmGetFile* f = Chooser();
    const fs::path gone = dir / "unmounted";
    f->drvDrive->addItem(QString::fromStdString(gone.string()));
    f->drvDrive->setCurrentIndex(f->drvDrive->count() - 1);
    Q_EMIT f->drvDrive->activated(f->drvDrive->count() - 1);
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Drive error!"});
    QCOMPARE(prompts->asked.back().title, std::string("Error"));
    QCOMPARE(f->drvDrive->Drive(), std::string("/"));
    QCOMPARE(f->Folder(), dir.string());
    QCOMPARE(Listed(f->filFiles), QStringList({"a.dsc", "B.DSC", "c.dsc"}));

    // A drive that can be read: the folder list moves to its root.
    f->drvDrive->setCurrentIndex(0);
    Q_EMIT f->drvDrive->activated(0);
    QCOMPARE(f->Folder(), std::string("/"));
    QCOMPARE(prompts->messages().size(), std::size_t(1));
  }

  // Names as the file system holds them: a Windows-1252 byte above 127 and
  // a name of 255 bytes are listed and handed back byte for byte.
  void oddNamesComeBackAsTheirBytes() {
    const std::string accented = "caf\xe9.dsc";
    const std::string longName = std::string(251, 'n').append(".dsc");
    WriteBytes(dir / accented, "x");
    WriteBytes(dir / longName, "x");
    frmGetFile* f = Chooser();
    QCOMPARE(f->filFiles->count(), 5);
    for (int i = 0; i < f->filFiles->count(); ++i) f->filFiles->item(i)->setSelected(true);
    std::vector<std::string> chosen = f->SelectedFiles();
    QCOMPARE(chosen.size(), std::size_t(5));
    for (const std::string& path : chosen) QVERIFY2(fs::exists(path), path.c_str());
    QVERIFY(std::find(chosen.begin(), chosen.end(), (dir / accented).string()) != chosen.end());
    QVERIFY(std::find(chosen.begin(), chosen.end(), (dir / longName).string()) != chosen.end());
    // A folder that vanished: SetFolder refuses, the lists stay.
    QVERIFY(!f->SetFolder((dir / "gone").string()));
    QCOMPARE(f->Folder(), dir.string());
  }

  // Lumbrate's layout of the same window: the type box sets the pattern.
  void fileTypesLayout() {
    WriteBytes(dir / "r.lvl", "x");
    frmGetFile* f = GetFileForm(frmGetFile::Variant::FileTypes);
    QVERIFY(f != GetFileForm());
    QVERIFY(f->SetFolder(dir.string()));
    QVERIFY(pvtest::UnnamedControls(f).isEmpty());
    QCOMPARE(f->lblFileName->text(), QString("File Type(s):"));
    f->AddFileType(".lvl");
    f->AddFileType(".dsc");
    QCOMPARE(f->cboFileType->itemText(0), QString(".dsc"));
    f->cboFileType->setCurrentIndex(0);
    QCOMPARE(f->Pattern(), std::string("*.dsc"));
    QCOMPARE(f->filFiles->count(), 3);
    f->cboFileType->setCurrentIndex(1);
    QCOMPARE(f->Pattern(), std::string("*.lvl"));
    QCOMPARE(Listed(f->filFiles), QStringList({"r.lvl"}));
  }

  // With PV_SCREENSHOT_DIR set (on a real display) the merge chooser is
  // saved as frmGetFile.png.
  void screenshot() {
    const QByteArray shots = qgetenv("PV_SCREENSHOT_DIR");
    if (shots.isEmpty()) QSKIP("PV_SCREENSHOT_DIR not set");
    frmGetFile* f = Chooser();
    f->setWindowTitle("Select D-Files to be Merged:");
    Select(f, {"a.dsc", "c.dsc"});
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    QTest::qWait(600);
    QVERIFY(f->screen()->grabWindow(0).save(QString(shots) + "/frmGetFile.png"));
    f->hide();
  }
};

PV_QTEST_MAIN(FrmGetFileTest)
#include "frmgetfile_qtest.moc"
