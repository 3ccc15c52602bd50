// File > Export > GEODDESC (.ha), File > Import > Unified (.ha, .lst) and
// File > Open of a unified file, from the main window through the prompts
// seam to the files on disk.
#include <QAction>
#include <QPushButton>
#include <QtTest>
#include <cstdio>
#include <memory>

#include "support/qtestmain.h"
#include "../exchange/unifiedmarks.h"
#include "../store/startupfixture.h"
#include "parvane/ui/frmmain.h"
#include "platform/oldtext.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "store/descrecord.h"
#include "store/headerrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/projectopen.h"
#include "store/texthelpers.h"
#include "support/whenmodal.h"
#include "mainwindowharness.h"

namespace fs = std::filesystem;
using namespace unifiedtest;

namespace {

// The header goes first, so it becomes record 1 of the project, and the marks follow from record 2
// in the order given. Mark 0 of the vector is record 2, mark 2 is record 4.
std::string UnifiedProjectBytes(const DescRecord& header, const std::vector<DescRecord>& marks) {
  std::string bytes(RecordBytes(header));
  for (const DescRecord& m : marks) bytes += RecordBytes(m);
  return bytes;
}

std::string UnifiedGolden(const std::string& name) {
  return pvtest::ReadBytes(pvtest::FixturesDir() / "exchange" / name);
}

// The day of writing (columns 73-80 of the first line) set to the golden
// files' day, after checking that it is today.
std::string UnifiedWithGoldenDate(std::string text) {
  // A text without the full date field goes back unchanged, so the caller's comparison fails and
  // shows it. Without this check substr would throw on anything shorter than 72 characters.
  if (text.size() < 80) return text;
  // Column 73 is offset 72. A wrong day is not masked: the prefix makes the comparison with the
  // golden file fail and puts the reason in its output. The export and this check therefore have
  // to run on the same day.
  if (text.substr(72, 8) != FormatDate(Today(), "yyyymmdd")) return "wrong date: " + text;
  return text.replace(72, 8, "20260301");
}

// Reads record n back from the disk, so a test sees what was stored and not what the program holds
// in memory. Records count from 1: n = 2 starts at offset 1 * kDescRecordLength. The file must
// reach at least to that offset, otherwise substr throws.
DescRecord UnifiedRecord(const fs::path& des, long n) {
  const std::string bytes = pvtest::ReadBytes(des);
  DescRecord r;
  // The view points into `bytes`, which is why the file's contents are kept in a named local until
  // the record has been filled.
  SetRecordBytes(r, std::string_view(bytes).substr(static_cast<std::size_t>(n - 1) * kDescRecordLength,
                                                   kDescRecordLength));
  return r;
}

}  // namespace

// Each slot builds its input files in `dir`, queues its answers in `prompts`, triggers a menu
// action of `w` and then compares messages, shared program state and files. Those three members
// come from the harness. QObject has to stay the first base class, as moc requires.
class UnifiedTest : public QObject, pvtest::MainWindowHarness {
  Q_OBJECT

  // Opens `path` through File > Open and forgets what was asked.
  void Open(const std::string& path) {
    // The answer is queued before the trigger because the command asks for it while trigger() is
    // still running. Answers are used up in the order they were pushed.
    prompts->textAnswers.push_back(path);
    w->action("mnuFileOpen")->trigger();
  }
  // Drops the recorded questions and dialogs, so that at(0) in a test means the first one of the
  // next command. Open leaves its records in place: a test that checks what opening said reads
  // them before calling this. Queued answers are not touched.
  void Forget() {
    prompts->asked.clear();
    prompts->fileRequests.clear();
  }
  std::string Path(const std::string& name) const { return (dir / name).string(); }

 private slots:
  // Qt Test runs init before every test slot and cleanup after it, also when a QCOMPARE has failed
  // and returned early, so one test's window does not stay up for the next.
  void init() { Start("proj"); }
  void cleanup() { Stop(); }

  void exportWritesBothFilesAfterTheProjectData() {
    Load();
    pvtest::WriteBytes(dir / "threemarks.des", UnifiedProjectBytes(ThreeMarksHeader(), ThreeMarks()));
    Open(Path("threemarks.des"));
    QCOMPARE(strDesFileName, Path("threemarks.des"));
    Forget();
    QVERIFY(w->action("mnuExportTvl")->isEnabled());
    QCOMPARE(w->action("mnuExportTvl")->text(), QString("&GEODDESC (.ha)"));

    QString shown;
    // The handler is set up before the export is triggered, since trigger() does not return until
    // the modal window has been closed. `shown` is filled from inside it and checked afterwards,
    // which proves which window came up.
    pvtest::WhenModal([&shown](QWidget* modal) {
      shown = modal->objectName();
      DataSetForm()->cmdOkay->click();
    });
    w->action("mnuExportTvl")->trigger();
    QCOMPARE(shown, QString("frmDataSet"));
    // The whole list is compared, so an additional message fails the test just as a missing one
    // does.
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Tarvel File Complete!"});
    QCOMPARE(UnifiedWithGoldenDate(pvtest::ReadBytes(dir / "threemarks_ha.txt")),
             UnifiedGolden("threemarks_ha.txt"));
    QCOMPARE(UnifiedWithGoldenDate(pvtest::ReadBytes(dir / "threemarkspos.txt")),
             UnifiedGolden("threemarkspos.txt"));
    QCOMPARE(strInxFileName, Path("threemarks.inx"));
  }

  // The project data shown before the export so that the user may correct
  // them: a title and job code typed and confirmed went only into the form,
  // and the export (and the header) kept the old ones.
  void exportTakesTheConfirmedCorrections() {
    Load();
    pvtest::WriteBytes(dir / "threemarks.des", UnifiedProjectBytes(ThreeMarksHeader(), ThreeMarks()));
    Open(Path("threemarks.des"));
    Forget();
    // The values are typed while the window is up and before Okay is clicked, as a user would do
    // it. Both the exported text and record 1 of the project must then hold them.
    pvtest::WhenModal([](QWidget*) {
      DataSetForm()->txtProjTitle->setPlainText("CORRECTED TITLE");
      DataSetForm()->txtJobCode->setText("77");
      DataSetForm()->cmdOkay->click();
    });
    w->action("mnuExportTvl")->trigger();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Tarvel File Complete!"});
    const std::string ha = pvtest::ReadBytes(dir / "threemarks_ha.txt");
    // On failure the first 400 characters of the export are printed.
    QVERIFY2(ha.find("CORRECTED TITLE") != std::string::npos, ha.substr(0, 400).c_str());
    const DescRecord header = UnifiedRecord(dir / "threemarks.des", 1);
    QCOMPARE(TrimBlanks(HeaderText(header, kHdrTitle)), std::string("CORRECTED TITLE"));
    QCOMPARE(HeaderText(header, kHdrJobCode), std::string("77"));
  }

  // A text that starts with a word of 70 characters or more: an empty
  // record 30 comes before the word, and every later record is numbered on
  // from it.
  void exportPutsAnEmptyTextRecordBeforeALongFirstWord() {
    Load();
    std::vector<DescRecord> marks = ThreeMarks();
    // 72 characters, two more than the 70 at which a first word counts as too long to share a
    // record.
    const std::string word(72, 'W');
    // Only one golden line is swapped below, so the second paragraph has to give the same records
    // as it does in the golden file.
    marks[0].NewText = word + " NEAR.\r\nSECOND PARAGRAPH.";
    pvtest::WriteBytes(dir / "threemarks.des", UnifiedProjectBytes(ThreeMarksHeader(), marks));
    Open(Path("threemarks.des"));
    Forget();
    pvtest::WhenModal([](QWidget*) { DataSetForm()->cmdOkay->click(); });
    w->action("mnuExportTvl")->trigger();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Tarvel File Complete!"});
    // The golden file with the mark's text records in their new place, the
    // lines numbered again from 10 in steps of 10.
    std::string golden = UnifiedGolden("threemarks_ha.txt");
    const std::string oldText = "000170*30*THE MARK IS 12 FT NORTH OF THE ROAD. \r\n";
    // The swap needs this exact line. If the golden file no longer holds it, the check stops the
    // test before replace is called with npos, which would throw.
    const std::size_t at = golden.find(oldText);
    QVERIFY(at != std::string::npos);
    // One line becomes three: the empty record, the long word and the rest of the paragraph. All
    // three carry 000170 for the moment, because the loop below numbers every line again.
    golden.replace(at, oldText.size(), "000170*30*\r\n000170*30*" + word + "\r\n000170*30*NEAR. \r\n");
    std::string expected;
    int number = 0;
    // Takes one line per turn, its line end included. The golden file has to end in a line end:
    // otherwise find returns npos and `end` wraps round to 1.
    for (std::size_t start = 0; start < golden.size();) {
      const std::size_t end = golden.find("\r\n", start) + 2;
      char seq[16];
      // The number is raised before it is printed, so the first line gets 000010. The empty record
      // keeps 000170, the word gets 000180 and NEAR. gets 000190, and the line that had 000180
      // moves to 000200.
      std::snprintf(seq, sizeof seq, "%06d", number += 10);
      expected += seq + golden.substr(start + 6, end - start - 6);
      start = end;
    }
    QCOMPARE(UnifiedWithGoldenDate(pvtest::ReadBytes(dir / "threemarks_ha.txt")), expected);
    // The positions file holds none of the changed text, so its golden file serves unaltered.
    QCOMPARE(UnifiedWithGoldenDate(pvtest::ReadBytes(dir / "threemarkspos.txt")),
             UnifiedGolden("threemarkspos.txt"));
  }

  void exportFailureIsShownAndWritesNothing() {
    Load();
    pvtest::WriteBytes(dir / "job.des", UnifiedProjectBytes(ThreeMarksHeader(), ThreeMarks()));
    Open(Path("job.des"));
    Forget();
    // The project stays open in the program while its file is gone, so the failure comes only
    // after the project data window has been confirmed.
    fs::remove(dir / "job.des");  // gone under the program's feet
    pvtest::WhenModal([](QWidget*) { DataSetForm()->cmdOkay->click(); });
    w->action("mnuExportTvl")->trigger();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Error indexing file!\r\n"});
    QCOMPARE(prompts->asked.at(0).title, std::string("Error 0"));
    // Neither output may be left behind, not even an empty one.
    QVERIFY(!fs::exists(dir / "job_ha.txt"));
    QVERIFY(!fs::exists(dir / "jobpos.txt"));
  }

  void importAddsTheMarksAndShowsTheProjectValues() {
    Load();
    // The project starts with a single mark, SSN 5 in record 2, so the import meets one SSN
    // already in use and two new ones.
    pvtest::WriteBytes(dir / "job.des", UnifiedProjectBytes(UnifiedHeader("OLD TITLE", ""), {BlankMark("0005")}));
    Open(Path("job.des"));
    Forget();
    fs::copy_file(pvtest::FixturesDir() / "exchange" / "threemarks_ha.txt", dir / "field.ha");
    const std::string input = pvtest::ReadBytes(dir / "field.ha");
    SaveSetting("Parvane", "Settings", "LastDesFullName", Path("job.des"));

    prompts->textAnswers.push_back(Path("field.ha"));
    w->action("mnuImpUnified")->trigger();
    // The reference points into the prompts' own list, so the checks on it come before anything
    // that clears or extends that list.
    const FileDialogRequest& req = prompts->fileRequests.at(0);
    QCOMPARE(req.title, std::string("Import Unified Description File"));
    QCOMPARE(req.filter, std::string("Unified Description Files (*.ha;*.lst)|*.ha;*.lst"));
    QCOMPARE(req.defaultExt, std::string("lst"));
    QCOMPARE(req.fileName, Path("job.des"));
    QCOMPARE(req.folder, dir.string() + "/");
    QCOMPARE(prompts->messages(), std::vector<std::string>{Path("field.ha") + " Imported!"});
    // `asked` holds the file dialog as entry 0 and the closing message as entry 1, while
    // messages() lists only the message.
    QCOMPARE(prompts->asked.at(1).title, std::string("Import Unified Description File"));

    // SSN 5 replaced in its record, 1 and 12 appended; the file untouched.
    QCOMPARE(pvtest::ReadBytes(dir / "field.ha"), input);
    // The index is looked up by SSN and gives the record number. The casts are there because
    // QCOMPARE needs both sides to have the same type.
    QCOMPARE(intSSNIndex[5], int16_t(2));
    QCOMPARE(UnifiedRecord(dir / "job.des", 2).Designation.trimmed(), std::string("THIRD MARK"));
    // Either order of the two appended marks is accepted. The next check finds SSN 12 through the
    // index for the same reason.
    QVERIFY(intSSNIndex[1] > 2 && intSSNIndex[12] > 2);
    QCOMPARE(UnifiedRecord(dir / "job.des", intSSNIndex[12]).Designation.trimmed(), std::string("SECOND MARK"));
    const DescRecord header = UnifiedRecord(dir / "job.des", 1);
    QCOMPARE(TrimBlanks(HeaderText(header, kHdrAgcyName)), std::string("QZV"));
    QCOMPARE(header.DateSet.str(), std::string("20260110"));
    QCOMPARE(header.DateRecovered.str(), std::string("20260301"));
    const std::string title = TrimBlanks(HeaderText(header, kHdrTitle));
    // The title is 145 characters long (70 + 1 + 70 + 1 + 3) and must come back whole, with one
    // blank between its parts.
    QCOMPARE(title, std::string(70, 'A') + " " + std::string(70, 'B') + " CCC");
    // The project data windows show the values read.
    QCOMPARE(DataSetForm()->Boxes().ProjTitle, title);
    QCOMPARE(HorzDataSetForm()->Boxes().DtStart, std::string("20260110"));
  }

  // Edit > Project Data left with Esc unloads both windows; the import then
  // built the header from their emptied boxes: the photo folder and the
  // maximum latitude and longitude, which a unified file does not carry,
  // were blanked.
  void importAfterEscInProjectDataKeepsTheStoredHeader() {
    Load();
    DescRecord header = UnifiedHeader("OLD TITLE", "");
    std::string text(header.NewText.view());
    // Field starts count from 1, hence the - 1. Each value is exactly as long as the stretch it
    // replaces, such as 12 characters for 381234.00000, so the fields after it keep their columns.
    text.replace(kHdrMaxHemi1.start - 1, 1, "N");
    text.replace(kHdrMaxLat.start - 1, 12, "381234.00000");
    text.replace(kHdrMaxHemi2.start - 1, 1, "W");
    text.replace(kHdrMaxLon.start - 1, 13, "0771234.00000");
    header.NewText = text;
    header.History = "/photos/job/";
    pvtest::WriteBytes(dir / "job.des", UnifiedProjectBytes(header, {BlankMark("0005")}));
    Open(Path("job.des"));
    Forget();
    {
      // Esc in each project data window that comes up.
      pvtest::ModalAnswerer esc([](QWidget* modal) {
        // With no widget in focus, the key goes to the window itself.
        QWidget* at = modal->focusWidget() ? modal->focusWidget() : modal;
        QTest::keyClick(at, Qt::Key_Escape);
      });
      // The Esc answerer lives only in this block, so it is gone before the import starts.
      w->action("mnuEditProj")->trigger();
    }
    // The case depends on this: with the window still loaded, its boxes would not be empty and the
    // import would not be put to the test.
    QVERIFY(!IsDataSetFormLoaded());
    Forget();
    fs::copy_file(pvtest::FixturesDir() / "exchange" / "threemarks_ha.txt", dir / "field.ha");
    prompts->textAnswers.push_back(Path("field.ha"));
    w->action("mnuImpUnified")->trigger();
    QCOMPARE(prompts->messages(), std::vector<std::string>{Path("field.ha") + " Imported!"});
    const DescRecord stored = UnifiedRecord(dir / "job.des", 1);
    QCOMPARE(stored.History.trimmed(), std::string("/photos/job/"));
    QCOMPARE(HeaderText(stored, kHdrMaxLat), std::string("381234.00000"));
    QCOMPARE(HeaderText(stored, kHdrMaxLon), std::string("0771234.00000"));
    QCOMPARE(HeaderText(stored, kHdrMaxHemi1) + HeaderText(stored, kHdrMaxHemi2), std::string("NW"));
  }

  void importOfAnotherDataSetChangesNothing() {
    Load();
    const std::string bytes = UnifiedProjectBytes(UnifiedHeader("OLD TITLE", ""), {BlankMark("0005")});
    pvtest::WriteBytes(dir / "job.des", bytes);
    Open(Path("job.des"));
    Forget();
    std::string text = UnifiedGolden("threemarks_ha.txt");
    // The data set name starts at offset 10, after a prefix such as 000010*nn*. The new name also
    // has 8 characters, so the rest of the line stays in its columns.
    text.replace(10, 8, "HORZDESC");
    pvtest::WriteBytes(dir / "horz.lst", text);
    prompts->textAnswers.push_back(Path("horz.lst"));
    w->action("mnuImpUnified")->trigger();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"\r\nInvalid file type!"});
    QCOMPARE(prompts->asked.at(0).title, std::string("Import Unified Description File"));
    // The project is compared byte for byte, header included.
    QCOMPARE(pvtest::ReadBytes(dir / "job.des"), bytes);

    // A cancelled dialog ends the command silently.
    Forget();
    prompts->textAnswers.push_back("\x18");
    w->action("mnuImpUnified")->trigger();
    QCOMPARE(prompts->messages(), std::vector<std::string>{});
  }

  void openingAUnifiedFileCreatesTheProject() {
    Load();
    fs::copy_file(pvtest::FixturesDir() / "exchange" / "threemarks_ha.txt", dir / "survey.ha");
    Open(Path("survey.ha"));
    // Read directly after Open, whose records are still there.
    QCOMPARE(prompts->messages(), std::vector<std::string>{Path("survey.des") + " Created!"});
    QCOMPARE(strDesFileName, Path("survey.des"));
    QCOMPARE(w->windowTitle().toStdString(), "PARVANE - " + Path("survey.des"));
    QVERIFY(w->action("mnuEdit")->isEnabled());
    // One header and three marks.
    QCOMPARE(fs::file_size(dir / "survey.des"), 4 * kDescRecordLength);
    QCOMPARE(intSSNIndex[1], int16_t(2));
    QCOMPARE(intSSNIndex[5], int16_t(3));
    // The new project has its marks in SSN order, 1, 5, 12, in records 2 to 4.
    QCOMPARE(intSSNIndex[12], int16_t(4));
    // The project form shows the header written from the file.
    QCOMPARE(DataSetForm()->Boxes().JobCode, std::string("01"));
    QCOMPARE(DataSetForm()->Boxes().Agency, std::string("QZV"));
  }

  void openingAListFileAsksForTheCountry() {
    Load();
    fs::copy_file(pvtest::FixturesDir() / "exchange" / "threemarks_ha.txt", dir / "survey.lst");
    // Open is not used here, since it would trigger the command before the country code was
    // queued. The path is taken first, then the code.
    prompts->textAnswers.push_back(Path("survey.lst"));
    prompts->textAnswers.push_back("CA");
    w->action("mnuFileOpen")->trigger();
    QCOMPARE(prompts->asked.at(1).text, std::string("Enter Country Code:"));
    QCOMPARE(strDesFileName, Path("survey.des"));
    QCOMPARE(UnifiedRecord(dir / "survey.des", 2).Country.str(), std::string("CA"));

    // A file refused at its header opens nothing and creates nothing.
    Forget();
    std::string text = UnifiedGolden("threemarks_ha.txt");
    text.replace(10, 8, "VERTDESC");
    pvtest::WriteBytes(dir / "vert.ha", text);
    Open(Path("vert.ha"));
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Invalid file type!"});
    QVERIFY(!fs::exists(dir / "vert.des"));
    // The project opened before stays the current one.
    QCOMPARE(strDesFileName, Path("survey.des"));
  }

  // --- File > Import > HZTLOBS (B-File) ---------------------------------------

  void bFileBySsnAsksFirstAndAddsTheMarks() {
    Load();
    pvtest::WriteBytes(dir / "job.des", UnifiedProjectBytes(UnifiedHeader("OLD", ""), {}));
    Open(Path("job.des"));
    Forget();
    // Built by columns to 80 characters: sequence, code and SSN 0003 in 1-14, designation in
    // 15-44, latitude in 45-55 with N in 56, longitude in 57-68 with W in 69, nine blanks, then 4B
    // in 79-80.
    const std::string point = "000100*80*0003" + FitText("NEW POINT", 30) + "391234" + "5    " + "N" +
                              "0771234" + "5    " + "W" + std::string(9, ' ') + "4B";
    pvtest::WriteBytes(dir / "net.bfl", "000010*01*HZTLOBS QZV\r\n000020*10*MARYLAND NET\r\n" + point + "\r\n");
    SaveSetting("Parvane", "Settings", "LastBFileDirectory", dir.string());

    // No ends the command before the dialog.
    prompts->messageAnswers.push_back(MsgResult::No);
    w->action("mnuBFilebySSN")->trigger();
    // A single entry means that no file dialog followed the question.
    QCOMPARE(prompts->asked.size(), std::size_t(1));
    QCOMPARE(prompts->asked[0].text, std::string("Warning!\r\nSSN's in the HZTLOBS file\r\nmust match those of "
                                                 "the description file or\r\ndescription file must be "
                                                 "empty.\r\nContinue?"));
    QCOMPARE(prompts->asked[0].title, std::string("Import HZTLOBS file"));

    Forget();
    // Button answers and text answers are separate queues, so each only needs its own order.
    prompts->messageAnswers.push_back(MsgResult::Yes);
    prompts->textAnswers.push_back(Path("net.bfl"));
    w->action("mnuBFilebySSN")->trigger();
    const FileDialogRequest& req = prompts->fileRequests.at(0);
    QCOMPARE(req.title, std::string("Open Dat File"));
    QCOMPARE(req.filter, std::string("B-Files (*.bfl;*.txt;*.tvl)|*.bfl;*.txt;*.tvl|All Files (*.*)|*.*"));
    QCOMPARE(req.defaultExt, std::string("bfl"));
    QCOMPARE(req.folder, dir.string());
    QCOMPARE(GetSetting("Parvane", "Settings", "LastBFileName", ""), Path("net.bfl"));
    QCOMPARE(prompts->asked.back().text, std::string("Import Complete!"));
    QCOMPARE(prompts->asked.back().title, std::string("Import B-File"));
    // The project held only its header, so the new mark takes record 2.
    QCOMPARE(intSSNIndex[3], int16_t(2));
    QCOMPARE(UnifiedRecord(dir / "job.des", 2).Designation.trimmed(), std::string("NEW POINT"));
    QCOMPARE(TrimBlanks(HeaderText(UnifiedRecord(dir / "job.des", 1), kHdrTitle)), std::string("MARYLAND NET"));
  }

  void bFileByDesignationRefusesAnotherDataSet() {
    Load();
    const std::string bytes = UnifiedProjectBytes(ThreeMarksHeader(), ThreeMarks());
    pvtest::WriteBytes(dir / "job.des", bytes);
    Open(Path("job.des"));
    Forget();
    fs::copy_file(pvtest::FixturesDir() / "exchange" / "threemarks_ha.txt", dir / "desc.txt");
    prompts->textAnswers.push_back(Path("desc.txt"));
    w->action("mnuBFilebyDesig")->trigger();
    // This command is given no Yes beforehand, and the full list shows that it asks no question of
    // the kind the SSN import starts with.
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Invalid file type!\r\nHZTLOBS Expected."});
    QCOMPARE(pvtest::ReadBytes(dir / "job.des"), bytes);
    // A file that is not there.
    Forget();
    prompts->textAnswers.push_back(Path("gone.bfl"));
    w->action("mnuBFilebyDesig")->trigger();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"File not found!"});
  }
};

// The test class is declared in this source file, so its moc code has to be included below.
// Without it the link fails for want of the class's meta-object.
PV_QTEST_MAIN(UnifiedTest)
#include "unified_qtest.moc"
