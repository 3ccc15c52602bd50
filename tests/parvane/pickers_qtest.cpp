// Every list picker of Parvane as the command that shows it lays it out.
// Each row runs its command as the user does (a menu item of the main
// window, a key or button of the description window), reads the picker
// while it shows (caption, size, place, the entries selected as it opens,
// every entry shown or the screen's limit, the Ok button under the list and
// within reach), leaves it, and reads the height it is left at.
#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QtTest>
#include <functional>
#include <optional>

#include "support/qtestmain.h"
#include "../webtools/descwindowtest.h"
#include "datasheet/ui/dlgIntOpt.h"
#include "desctext/ui/choicedialogs.h"
#include "desctext/ui/picklists.h"
#include "description/ui/frmDescription.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "store/ui/placement.h"
#include "support/whenmodal.h"

namespace {

using walkfixture::Mark;

constexpr int Px(int twips) { return TwipsToPixels(twips); }

enum class Height { Px480, AllEntries };
enum Centre { Neither = 0, Across = 1, Down = 2 };

struct PickerRow {
  const char* name;
  const char* caption;
  int widthTwips;  // 0: the width the window had
  Height height;
  int centre;
  int selectedAtOpening;
  int heightAfterTwips;  // 0: not set by the command
};

// What the picker looked like while it showed.
struct PickerSeen {
  QRect window, list, okay;
  int selected = 0;
  bool everyEntryShown = false;
};

std::vector<DescRecord> Marks(int count) {
  std::vector<DescRecord> marks;
  for (int i = 1; i <= count; ++i) {
    std::string ssn = std::to_string(i);
    ssn.insert(0, 4 - ssn.size(), '0');
    marks.push_back(DescWindowTest::PositionedMark(ssn, "", "MARK " + ssn));
  }
  return marks;
}

// The windows a command opens on its way to a picker, answered as a user
// who takes them as they come: Okay in the project data, download options
// and type of control, Maryland and Anne Arundel in the state and county
// lists. Any other window is left alone.
void AnswerWindowsBeforeThePicker(QWidget* modal) {
  if (auto* d = qobject_cast<frmDataSet*>(modal)) d->cmdOkay->click();
  else if (auto* d = qobject_cast<frmHorzDataSet*>(modal)) d->cmdOkay->click();
  else if (auto* d = qobject_cast<dlgIntOpt*>(modal)) d->cmdOkay->click();
  else if (auto* d = qobject_cast<dlgTypeControl*>(modal)) d->cmdOkay->click();
  else if (auto* o = qobject_cast<frmOptions*>(modal)) {
    o->cboChoices->setEditText(o->windowTitle() == "Select State:" ? "MD MARYLAND" : "ANNE ARUNDEL");
    o->cmdOkay->click();
  }
}

}  // namespace

class PickersTest : public DescWindowTest {
  Q_OBJECT

  void Trigger(const char* item) { w->action(item)->trigger(); }

  // Change Load Status answered: every mark but the first selected, Ok.
  void LoadAllButTheFirst() {
    pvtest::WhenModal([](QWidget*) {
      frmListings* pick = ListingsForm();
      pick->lstChoices->selectAll();
      pick->lstChoices->item(0)->setSelected(false);
      pick->cmdOkay->click();
    });
    Trigger("mnuChgLoad");
  }

  // A row's command from a fresh main window: what comes before it (the
  // project opened, files and services ready, an earlier command run), then
  // the command itself.
  struct RowCommand {
    std::function<void()> before, run;
  };
  RowCommand CommandOf(const QString& row) {
    const auto trigger = [this](const char* item) { return [this, item] { Trigger(item); }; };
    const auto open = [this](int marks) { return [this, marks] { OpenProject(Marks(marks)); }; };
    if (row.startsWith("change load status"))
      return {open(row.contains("no marks") ? 0 : row.contains("screen") ? 60 : 11), trigger("mnuChgLoad")};
    if (row == "delete descriptions after change load status")
      return {[this] {
                OpenProject(Marks(11));
                LoadAllButTheFirst();
              },
              trigger("mnuDelete")};
    if (row == "export selected marks")
      return {[this] {
                OpenProject(Marks(3));
                prompts->textAnswers.push_back((dir / "some.dsc").string());
              },
              trigger("mnuExpSelMks")};
    if (row.startsWith("gps project")) return {open(3), trigger("mnuExportGPS")};
    if (row == "datasheet import")
      return {[this] {
                OpenProject(Marks(2));
                pvtest::WriteBytes(dir / "sheets.dat", "1\r\n AB1234  DESIGNATION -  ZEBRA\r\n AB1234\r\n"
                                                       "1\r\n AB1235  DESIGNATION -  APPLE\r\n AB1235\r\n");
                prompts->textAnswers.push_back((dir / "sheets.dat").string());
              },
              trigger("mnuImportDat")};
    if (row == "web import by county")
      return {[this] {
                OpenProject(Marks(2));
                const std::string list = "|....|AB1234" + std::string(39, ' ') + "K 45\n|....|CD5678" +
                                         std::string(39, ' ') + "TOWER\n";
                StartStub("/cgi-bin/get_mark_list.prl", {{.body = list}});
              },
              trigger("mnuImptCounty")};
    if (row == "mark listing") return {open(3), trigger("mnuViewStaList")};
    if (row == "photo list")
      return {[this] {
                OpenProject({PositionedMark("0001", "AB0001", "ONE")});
                StartStub("/cgi-bin/get_image.prl",
                          {{.body = "<td><a href=\"x?IID=501\">\n<img>\nDisk close-up</td>\n"
                                    "<td><a href=\"x?IID=502\">\n<img>\nReference mark</td>\n"}});
              },
              [this] { OpenMark("1")->findChild<QPushButton*>("cmdPhotoList")->click(); }};
    if (row == "marks near this location")
      return {[this] {
                OpenProject(Marks(1));
                StartStub("/CORS-Proxy/neighbors41/get_neighbors41",
                          {{.body = NeighborRow("AB0001", "ONE") + NeighborRow("AB0002", "TWO")}});
              },
              [this] { QTest::keyClick(OpenMark("1"), Qt::Key_F8); }};
    if (row == "print descriptions") return {open(3), trigger("mnuPrintDesc")};
    if (row == "towns file") return {open(1), trigger("mnuEdtTwns")};
    return {};
  }

  static void AddRows() {
    QTest::addColumn<int>("row");
    for (int i = 0; i < static_cast<int>(std::size(kRows)); ++i) QTest::newRow(kRows[i].name) << i;
  }

  static constexpr PickerRow kRows[] = {
      // name, caption, width, height, centred, selected at opening, height after
      {"change load status", "Select marks to be loaded:", 5280, Height::AllEntries, Down, 11, 1230},
      {"change load status, no marks", "Select marks to be loaded:", 5280, Height::AllEntries, Down, 0, 1230},
      {"change load status, more marks than the screen holds", "Select marks to be loaded:", 5280,
       Height::AllEntries, Down, 60, 1230},
      // The list is the one Change Load Status left; its selection is not.
      {"delete descriptions after change load status", "Select Station(s) to Delete:", 4752, Height::Px480,
       Neither, 0, 1230},
      {"export selected marks", "Select Marks to Export", 5280, Height::Px480, Neither, 0, 1230},
      {"gps project", "Select Stations in GPS Project", 5016, Height::Px480, Neither, 0, 1230},
      {"gps project, free adjustment", "Select a mark to constrain for free adjustment:", 6204, Height::Px480,
       Neither, 0, 1230},
      {"gps project, free vertical adjustment", "Select a mark to constrain for free vertical adjustment:", 6204,
       Height::Px480, Neither, 0, 1230},
      {"gps project, horizontal constraints", "Select marks to constrain for horizontal adjustment:", 6600,
       Height::Px480, Neither, 0, 1230},
      {"gps project, vertical constraints", "Select marks to constrain for vertical adjustment:", 6600,
       Height::Px480, Neither, 0, 1230},
      {"datasheet import", "Select Station(s) to import:", 4752, Height::Px480, Across, 0, 1230},
      {"web import by county", "Select Station(s) to import:", 4752, Height::Px480, Across, 0, 1230},
      {"mark listing", "View Mark list", 5280, Height::Px480, Neither, 0, 1230},
      {"photo list", "Select photo to view:", 7920, Height::AllEntries, Down, 0, 1230},
      {"marks near this location", "Marks near this location", 5280, Height::Px480, Down, 0, 1230},
      {"print descriptions", "Description(s) to Print", 0, Height::Px480, Neither, 0, 0},
      {"towns file", "Edit Towns.txt File", 9600, Height::Px480, Neither, 0, 1230},
  };

 private slots:
  void init() { SetUpWindows("pickers"); }
  void cleanup() { TearDownWindows(); }

  void everyPickerAsItsCommandLaysItOut_data() { AddRows(); }
  void everyPickerAsItsCommandLaysItOut() {
    QFETCH(int, row);
    const PickerRow& r = kRows[row];
    const RowCommand command = CommandOf(r.name);
    QVERIFY(command.run);
    command.before();
    QDialog* const listings = ListingsForm();
    QDialog* const points = SelectPointsForm();
    const int widthBefore = points->width();  // the print picker keeps its width
    std::optional<PickerSeen> seen;
    QDialog* shownPicker = nullptr;
    pvtest::ModalAnswerer answer([&](QWidget* modal) {
      AnswerWindowsBeforeThePicker(modal);
      auto* pick = qobject_cast<QDialog*>(modal);
      if (pick != listings && pick != points) return;
      auto* list = pick->findChild<QListWidget*>(pick == listings ? "lstChoices" : "lstPoints");
      if (pick->windowTitle() == r.caption && !seen) {
        shownPicker = pick;
        PickerSeen s;
        s.window = pick->geometry();
        s.list = list->geometry();
        s.okay = pick->findChild<QPushButton*>("cmdOkay")->geometry();
        s.selected = static_cast<int>(list->selectedItems().size());
        // Every row inside the list's view (laid out as it will be painted).
        list->doItemsLayout();
        s.everyEntryShown =
            list->count() == 0 ||
            (list->visualItemRect(list->item(0)).top() >= 0 &&
             list->visualItemRect(list->item(list->count() - 1)).bottom() < list->viewport()->height());
        seen = s;
      }
      // The GPS project's later pickers need a mark picked in the earlier
      // ones; every other picker is left with Esc.
      if (QString(r.name).startsWith("gps project") && list->count() > 0) {
        list->clearSelection();
        list->item(0)->setSelected(true);
        pick->findChild<QPushButton*>("cmdOkay")->click();
      } else {
        QTest::keyClick(pick, Qt::Key_Escape);
      }
    });
    command.run();
    QVERIFY2(seen, "the picker never showed");
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int limit = screen.height() - Px(600);
    const PickerSeen& s = *seen;

    QCOMPARE(s.window.width(), r.widthTwips ? Px(r.widthTwips) : widthBefore);
    switch (r.height) {
      case Height::Px480:
        QCOMPARE(s.window.height(), std::min(480, limit));
        break;
      case Height::AllEntries:
        // Every entry, unless the screen's limit stops the window first.
        QVERIFY2(s.everyEntryShown || s.window.height() == limit, qPrintable(QString::number(s.window.height())));
        QVERIFY(s.window.height() <= limit);
        break;
    }
    if (r.centre & Across)
      QVERIFY2(std::abs(s.window.x() - (screen.width() - s.window.width()) / 2) <= 1,
               qPrintable(QString::number(s.window.x())));
    if (r.centre & Down)
      QVERIFY2(std::abs(s.window.y() - (screen.height() - s.window.height()) / 2) <= 1,
               qPrintable(QString::number(s.window.y())));
    QVERIFY2(screen.contains(s.window), "the window out of the screen");
    QCOMPARE(s.selected, r.selectedAtOpening);
    // The Ok button within the window, under the list.
    QVERIFY(s.okay.top() > s.list.bottom());
    QVERIFY2(s.okay.bottom() < s.window.height(), qPrintable(QString::number(s.okay.bottom())));
    if (shownPicker == listings) QCOMPARE(s.okay.top(), s.list.bottom() + 1 + Px(20));
    if (r.heightAfterTwips) QCOMPARE(shownPicker->height(), Px(r.heightAfterTwips));
  }

  // The one-choice pickers that commands fill: each opens with no entry in
  // its box and none current, and Enter right away answers as an empty
  // choice does (the command's own check, or nothing happens); the project
  // file is not touched.
  void aOneChoicePickerOpensWithNoChoice_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("web import by county") << "web import by county" << "Select County:"
                                          << QStringList{"Invalid Fips Code!"};
    QTest::newRow("pilvor file without a pid") << "pilvor file" << "" << QStringList{};
    QTest::newRow("get from web, county list") << "get from web" << "Select Station:" << QStringList{};
  }
  void aOneChoicePickerOpensWithNoChoice() {
    QFETCH(QString, command);
    QFETCH(QString, caption);
    QFETCH(QStringList, messages);
    OpenProject(Marks(2));
    frmDescription* f = nullptr;
    if (command == "pilvor file") {
      pvtest::WriteBytes(dir / "sheets.dat", "1\r\n AB1234  DESIGNATION -  ZEBRA\r\n AB1234\r\n"
                                             "1\r\n AB1235  DESIGNATION -  APPLE\r\n AB1235\r\n");
      f = OpenMark("1");
      prompts->textAnswers.push_back((dir / "sheets.dat").string());
    } else if (command == "get from web") {
      StartStub({{"/cgi-bin/get_mark_list.prl",
                  {{.body = "HEADER\n|....|CD5678" + std::string(33, ' ') + "      TOWER\n"}}},
                 {"/cgi-bin/ds_mark.prl", {{.body = "1\n CD5678  DESIGNATION -  TOWER\n"}}}});
      f = OpenMark("1");
      f->Model().SetText("cboState", "MD");
      f->Model().SetText("cboCounty", "ANNE ARUNDEL");
      f->ShowModel();
    }
    const std::string before = pvtest::ReadBytes(Des());
    QString shownText = "(never shown)";
    int shownIndex = -2;
    pvtest::ModalAnswerer answer([&](QWidget* modal) {
      if (auto* d = qobject_cast<dlgIntOpt*>(modal)) d->cmdOkay->click();
      if (auto* d = qobject_cast<dlgTypeControl*>(modal)) d->cmdOkay->click();
      auto* o = qobject_cast<OptionsDialogBase*>(modal);
      if (!o) return;
      if (o->windowTitle() == "Select State:") {
        o->cboChoices->setEditText("MD MARYLAND");
        o->cmdOkay->click();
        return;
      }
      if (caption.isEmpty() || o->windowTitle() == caption) {
        shownText = o->cboChoices->currentText();
        shownIndex = o->cboChoices->currentIndex();
      }
      QTest::keyClick(o->cboChoices->lineEdit(), Qt::Key_Return);
    });
    prompts->asked.clear();
    if (command == "web import by county") Trigger("mnuImptCounty");
    if (command == "pilvor file") f->cmdPilvor->click();
    if (command == "get from web") f->cmdGetFromWeb->click();
    QCOMPARE(shownText, QString());
    QCOMPARE(shownIndex, -1);
    QCOMPARE(Msgs(), messages);
    if (f) {
      QCOMPARE(f->txtPid->text(), QString());
      QCOMPARE(f->txtDesignation->text(), QString("MARK 0001"));
    }
    if (stub) QCOMPARE(stub->requests().size(), std::size_t{1});  // the county list only
    QVERIFY(pvtest::ReadBytes(Des()) == before);
  }

  // Delete Descriptions and View > Mark List after a command that left lines
  // of its own in the list picker: both offer the open project's marks, and
  // a deletion deletes and counts only marks.
  void deleteAndMarkListOfferTheProjectsMarks_data() {
    QTest::addColumn<QString>("filler");
    QTest::newRow("web import by county, no at continue") << "web import by county";
    QTest::newRow("marks near this location") << "marks near this location";
    QTest::newRow("gps project's last picker") << "gps project";
  }
  void deleteAndMarkListOfferTheProjectsMarks() {
    QFETCH(QString, filler);
    const RowCommand fill = CommandOf(filler);
    QVERIFY(fill.run);
    fill.before();
    {
      pvtest::ModalAnswerer answer([&](QWidget* modal) {
        AnswerWindowsBeforeThePicker(modal);
        if (auto* l = qobject_cast<frmListings*>(modal)) {
          if (l->lstChoices->count() > 0) l->lstChoices->item(0)->setSelected(true);
          l->cmdOkay->click();
        }
      });
      fill.run();  // "Continue?" and every other question: not Yes
    }
    frmListings* pick = ListingsForm();
    QVERIFY2(pick->lstChoices->count() > 0, "the command left no lines");
    if (frmDescription* f = ExistingDescriptionForm()) f->hide();
    const int marks = static_cast<int>(CountDescRecords(Des())) - 1;
    const auto ssnsOf = [](const QListWidget* list) {
      QStringList ssns;
      for (int i = 0; i < list->count(); ++i) ssns << list->item(i)->text().left(4);
      return ssns;
    };
    QStringList expected;
    for (int n = 1; n <= marks; ++n) expected << Stored(n).SSN.str().c_str();

    QStringList listed;
    pvtest::WhenModal([&](QWidget*) {
      listed = ssnsOf(pick->lstChoices);
      QTest::keyClick(pick, Qt::Key_Escape);
    });
    Trigger("mnuViewStaList");
    QCOMPARE(listed, expected);

    const std::string before = pvtest::ReadBytes(Des());
    pvtest::WhenModal([&](QWidget*) {
      listed = ssnsOf(pick->lstChoices);
      pick->lstChoices->clearSelection();
      pick->lstChoices->item(0)->setSelected(true);
      pick->cmdOkay->click();
    });
    prompts->asked.clear();
    Trigger("mnuDelete");
    QCOMPARE(listed, expected);
    QCOMPARE(prompts->messages().at(0), std::string("1 Descriptions deleted!"));
    // The first mark gone, the rest kept.
    QCOMPARE(static_cast<int>(CountDescRecords(Des())), marks);
    for (int n = 1; n < marks; ++n) QCOMPARE(Stored(n).SSN.str(), walkfixture::RecordOf(before, n + 2).SSN.str());
  }

  // File > Print > Description in a project that holds only its header
  // lists nothing, never the marks an earlier print listed.
  void printDescriptionsOfAHeaderOnlyProjectListsNothing() {
    OpenProject(Marks(2));
    pvtest::WhenModal([](QWidget*) {
      frmSelectPoints* pick = SelectPointsForm();
      pick->lstPoints->selectAll();
      pick->cmdOkay->click();
    });
    Trigger("mnuPrintDesc");  // the printer dialog cancelled
    pvtest::WhenModal([](QWidget*) {
      frmListings* pick = ListingsForm();
      pick->lstChoices->selectAll();
      pick->cmdOkay->click();
    });
    Trigger("mnuDelete");
    QCOMPARE(CountDescRecords(Des()), 1L);
    int offered = -1;
    pvtest::WhenModal([&](QWidget*) {
      frmSelectPoints* pick = SelectPointsForm();
      offered = pick->lstPoints->count();
      pick->lstPoints->selectAll();
      pick->cmdOkay->click();
    });
    prompts->asked.clear();
    Trigger("mnuPrintDesc");
    QCOMPARE(offered, 0);
    QCOMPARE(Msgs(), QStringList{});
  }

  // Ok on the delete picker right after Change Load Status, with nothing
  // picked: not one mark is deleted.
  void deleteAfterChangeLoadStatusDeletesNothingUnpicked() {
    OpenProject(Marks(11));
    LoadAllButTheFirst();
    const std::string before = pvtest::ReadBytes(Des());
    int selected = -1;
    pvtest::WhenModal([&](QWidget*) {
      frmListings* pick = ListingsForm();
      selected = static_cast<int>(pick->lstChoices->selectedItems().size());
      pick->cmdOkay->click();
    });
    prompts->asked.clear();
    Trigger("mnuDelete");
    QCOMPARE(selected, 0);
    QCOMPARE(prompts->messages().at(0), std::string("0 Descriptions deleted!"));
    const std::string after = pvtest::ReadBytes(Des());
    QCOMPARE(after.size(), before.size());
    for (int n = 1; n <= 11; ++n) QCOMPARE(Stored(n).SSN.str(), walkfixture::RecordOf(before, n + 1).SSN.str());
  }
};

PV_QTEST_MAIN(PickersTest)
#include "pickers_qtest.moc"
