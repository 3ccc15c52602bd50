// The user guide: Help and F1 open the shipped guide through the desktop's
// file-open seam, at the page of the window in use; every menu command of
// the main window is described on the front page.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>
#include <regex>
#include <set>

#include "support/qtestmain.h"
#include "support/whenmodal.h"
#include "description/ui/frmDescription.h"
#include "desctext/ui/frmDescText.h"
#include "mainwindowharness.h"
#include "platform/ui/desktopopen.h"
#include "description/descform.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "projectforms/ui/frmPosition.h"
#include "store/helpguide.h"
#include "store/programwide.h"

namespace fs = std::filesystem;

namespace {

std::string ShippedFront() { return (pvtest::SupportDir() / "help" / "Parvane.html").string(); }

// Every named item and submenu of `menu`, separators and the recent-file
// entries left out.
void CollectItems(QMenu* menu, QStringList& names) {
  for (QAction* a : menu->actions()) {
    if (a->isSeparator() || a->objectName().isEmpty() || a->objectName().startsWith("mnuFileMRU")) continue;
    names << a->objectName();
    if (a->menu()) CollectItems(a->menu(), names);
  }
}

std::set<std::string> Ids(const std::string& html) {
  std::set<std::string> ids;
  static const std::regex id("id=\"([^\"]+)\"");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), id); it != std::sregex_iterator(); ++it)
    ids.insert((*it)[1]);
  return ids;
}

// A page's text as its reader sees it: tags dropped, entities read, every
// run of blanks and line ends one blank.
std::string PageText(const std::string& name) {
  const std::string html = pvtest::ReadBytes(pvtest::SupportDir() / "help" / name);
  std::string text = std::regex_replace(html, std::regex("<[^>]*>"), " ");
  for (const auto& [entity, c] : {std::pair{"&amp;", "&"}, {"&gt;", ">"}, {"&lt;", "<"}, {"&quot;", "\""}})
    text = std::regex_replace(text, std::regex(entity), c);
  return std::regex_replace(text, std::regex("\\s+"), " ");
}

std::string OneBlank(const std::string& s) { return std::regex_replace(s, std::regex("\\s+"), " "); }

}  // namespace

class HelpTest : public QObject {
  Q_OBJECT
  pvtest::MainWindowHarness h;
  std::vector<std::string> opened;

 private slots:
  void init() {
    h.Start("help");
    opened.clear();
    InstallFileOpener([this](const std::string& path) { opened.push_back(path); });
  }
  void cleanup() {
    InstallFileOpener({});
    h.Stop();
  }

  void everyMenuCommandIsDescribedOnTheFrontPage() {
    h.Load();
    QStringList names;
    for (QAction* top : h.w->menuBar()->actions()) {
      names << top->objectName();
      if (top->menu()) CollectItems(top->menu(), names);
    }
    QVERIFY(names.contains("mnuWebHosts") && names.contains("mnuGetkml"));
    const std::set<std::string> ids = Ids(pvtest::ReadBytes(ShippedFront()));
    QStringList missing;
    for (const QString& n : names)
      if (!ids.count(n.toStdString())) missing << n;
    QVERIFY2(missing.isEmpty(), qPrintable("no section in the guide: " + missing.join(", ")));
    // Each window's page links back to the front page, and every page the
    // front page lists is there.
    const std::string front = pvtest::ReadBytes(ShippedFront());
    static const std::regex link("href=\"(Parvane-[A-Za-z0-9_]+\\.html)\"");
    int pages = 0;
    for (auto it = std::sregex_iterator(front.begin(), front.end(), link); it != std::sregex_iterator(); ++it) {
      const fs::path page = pvtest::SupportDir() / "help" / std::string((*it)[1]);
      QVERIFY2(fs::is_regular_file(page), page.c_str());
      QVERIFY(pvtest::ReadBytes(page).find("href=\"Parvane.html\"") != std::string::npos);
      ++pages;
    }
    QVERIFY(pages > 20);
  }

  // With HELP FILE= empty, the guide of the support folder is the help file.
  void startUpDefaultIsTheShippedGuide() {
    const auto f = pvtest::MakeStartupFolders();
    fs::create_directories(f.support / "help");
    pvtest::WriteBytes(f.support / "help" / "Parvane.html", "<html></html>");
    frmMain w(f.program);
    w.endProgram = [] {};
    QVERIFY(w.Form_Load());
    QCOMPARE(QString::fromStdString(strHelpFile),
             QString::fromStdString((f.support / "help" / "Parvane.html").string()));
  }

  void helpAndF1OpenThePageOfTheWindowInUse() {
    h.Load();
    strHelpFile = ShippedFront();
    const std::string dir = (pvtest::SupportDir() / "help").string() + "/";

    h.w->action("mnuWindHelp")->trigger();
    QCOMPARE(opened, std::vector<std::string>{ShippedFront()});

    h.w->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.w.get()));
    QTest::keyClick(h.w.get(), Qt::Key_F1);
    QCOMPARE(opened.size(), size_t(2));
    QCOMPARE(opened.back(), ShippedFront());

    // F1 in the position form (its caption says "F1 - Help").
    frmPosition* position = PositionForm(h.w.get());
    position->show();
    QVERIFY(QTest::qWaitForWindowExposed(position));
    QTest::keyClick(position, Qt::Key_F1);
    QCOMPARE(opened.back(), dir + "Parvane-frmPosition.html");
    position->hide();

    // The descriptive-text editor's Help item.
    frmDescText* text = DescriptionForm()->TextWindow();
    QAction* help = text->findChild<QAction*>("mnuHelp");
    QVERIFY(help);
    help->trigger();
    QCOMPARE(opened.back(), dir + "Parvane-frmDescText.html");

    QCOMPARE(h.prompts->messages(), std::vector<std::string>{});
  }

  // A window's page is true to the window: it names every box by the
  // caption the window shows beside it, and quotes the captions the window
  // shows. (The project data pages named no box; the position page said F3
  // takes commas, which its boxes refuse; the description page quoted a
  // caption the window never shows.)
  void eachPageIsTrueToItsWindow_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("Positional Data") << "frmPosition";
    QTest::newRow("Data Set Information") << "frmDataSet";
    QTest::newRow("Additional Project Data") << "frmHorzDataSet";
    QTest::newRow("Mark Description") << "frmDescription";
  }
  void eachPageIsTrueToItsWindow() {
    QFETCH(QString, window);
    h.Load();
    const std::string page = PageText("Parvane-" + window.toStdString() + ".html");
    QStringList missing;
    const auto said = [&](const std::string& text) {
      if (page.find(OneBlank(text)) == std::string::npos) missing << QString::fromStdString(text);
    };
    QWidget* w = window == "frmPosition"      ? static_cast<QWidget*>(PositionForm(h.w.get()))
                 : window == "frmDataSet"     ? static_cast<QWidget*>(DataSetForm(h.w.get()))
                 : window == "frmHorzDataSet" ? static_cast<QWidget*>(HorzDataSetForm(h.w.get()))
                                              : nullptr;
    if (w) {
      for (QLabel* label : w->findChildren<QLabel*>())
        if (label->text().endsWith(':')) said(label->text().toStdString());
    }
    if (window == "frmPosition") {
      said(PositionForm(h.w.get())->windowTitle().toStdString());
      // What F3 reads is what the boxes take: no thousands commas.
      QLineEdit* latitude = PositionForm(h.w.get())->findChild<QLineEdit*>("txtLatitude");
      QVERIFY(latitude);
      latitude->setFocus();
      latitude->clear();
      QTest::keyClicks(latitude, "4,123");
      QCOMPARE(latitude->text(), QString("4123"));
      QVERIFY2(page.find("commas allowed") == std::string::npos, page.c_str());
    } else if (window == "frmDescription") {
      // The captions the window shows: a new mark's, and the emptied window's.
      DescFormModel model;
      model.LayOutMode(1);
      said(model.Caption);
      model.Clearform();
      said(model.Caption);
      QVERIFY2(page.find(OneBlank(std::string(kDescLoadedCaption))) == std::string::npos ||
                   model.Caption == kDescLoadedCaption,
               page.c_str());
    } else if (window == "frmDataSet") {
      said("Data Set Information");
      said("Job Code: Two characters");
    }
    QVERIFY2(missing.isEmpty(), qPrintable("not on the page: " + missing.join(" | ")));
  }

  // The page and the tips say what the boxes do. The comment's tip and the
  // page asked for an e-mail address, which the box refuses ("@" ends a
  // record): both say how to write one. The page said the vertical datum
  // is "88 unless changed", yet File > New shows the box blank.
  void theDataSetPageAndTipsSayWhatTheBoxesDo() {
    h.Load();
    const std::string page = PageText("Parvane-frmDataSet.html");
    h.prompts->textAnswers.push_back((h.dir / "new.des").string());
    QString datum = "unread", tip;
    pvtest::WhenModal([&](QWidget* modal) {
      if (auto* ds = qobject_cast<frmDataSet*>(modal)) {
        datum = ds->cboVDatum->currentText();
        tip = ds->txtComment->toolTip();
      }
      QTest::keyClick(modal, Qt::Key_Escape);
    });
    h.w->action("mnuFileNew")->trigger();
    QCOMPARE(datum, QString());
    QVERIFY2(page.find("88 unless changed") == std::string::npos, page.c_str());
    QVERIFY2(page.find("File > New leaves it blank") != std::string::npos, page.c_str());
    QCOMPARE(tip, QString("Project comments - Include email address, with \"AT\" for \"@\"!"));
    QVERIFY2(page.find("written with \"AT\" in place of \"@\": the box refuses \"@\"") != std::string::npos,
             page.c_str());
  }

  // The help file's setting names it in another case than the disk's
  // (folder and name): the browser is given the pages as the disk spells
  // them, which it finds.
  void thePagesGoToTheBrowserAsTheDiskSpellsThem() {
    h.Load();
    const fs::path help = h.dir / "Guide";
    fs::create_directories(help);
    for (const char* page : {"Parvane.html", "Parvane-frmPosition.html"})
      fs::copy_file(pvtest::SupportDir() / "help" / page, help / page);
    strHelpFile = (h.dir / "guide" / "PARVANE.HTML").string();
    h.w->action("mnuWindHelp")->trigger();
    QCOMPARE(opened, std::vector<std::string>{(help / "Parvane.html").string()});
    frmPosition* position = PositionForm(h.w.get());
    position->show();
    QVERIFY(QTest::qWaitForWindowExposed(position));
    QTest::keyClick(position, Qt::Key_F1);
    QCOMPARE(opened.back(), (help / "Parvane-frmPosition.html").string());
    position->hide();
    QCOMPARE(h.prompts->messages(), std::vector<std::string>{});
  }

  // A window without a page of its own opens the front page; a help file that
  // is not there is said, and nothing is opened.
  void fallBacksAndAMissingHelpFile() {
    h.Load();
    strHelpFile = ShippedFront();
    QWidget stray;
    stray.setObjectName("frmNoSuchWindow");
    QCOMPARE(HelpPageFor(strHelpFile, "frmNoSuchWindow"), strHelpFile);
    QCOMPARE(HelpPageFor(strHelpFile, "../Parvane"), strHelpFile);
    strHelpFile = "/no/such/Parvane.html";
    h.w->action("mnuWindHelp")->trigger();
    QVERIFY(opened.empty());
    QCOMPARE(h.prompts->messages(),
             std::vector<std::string>{"The help file was not found:\r\n/no/such/Parvane.html"});
  }

  // No program on the desktop opens the guide (the offscreen platform has
  // none): Help and F1 say so and where the page is, instead of nothing.
  void withoutADesktopOpenerHelpSaysWhereTheGuideIs() {
    InstallFileOpener({});
    h.Load();
    strHelpFile = ShippedFront();
    const std::string lead = "The help file could not be opened.\r\nOpen it in a web browser:\r\n";
    h.w->action("mnuWindHelp")->trigger();
    frmPosition* position = PositionForm(h.w.get());
    position->show();
    QVERIFY(QTest::qWaitForWindowExposed(position));
    QTest::keyClick(position, Qt::Key_F1);
    position->hide();
    const std::string page = (pvtest::SupportDir() / "help" / "Parvane-frmPosition.html").string();
    QCOMPARE(h.prompts->messages(), (std::vector<std::string>{lead + ShippedFront(), lead + page}));
    QCOMPARE(h.prompts->asked.back().title, std::string("Parvane"));
  }
};

PV_QTEST_MAIN(HelpTest)
#include "help_qtest.moc"
