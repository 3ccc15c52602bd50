// The text viewer's record services of Lumbrate's main window, driven from
// the main window's menus through the prompts seam to the bytes on disk:
// Insert (clipboard or template, the record editor of the file's kind, in
// front of the selection or after the last line), Delete with the
// renumbering of marked field-file records and their listing, Save with the
// listing rewritten and the equipment tables read again, the RI load script
// with its record editor and chooser, Edit > Inst.dat / Rods.dat, and the
// refusals that leave the text as it was.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "support/qtestmain.h"
#include "../leveling/editors/lvleditorlines.h"
#include "../leveling/editors/tvleditorlines.h"
#include "../store/startupfixture.h"
#include "viewerfixture.h"
#include "filetools/ui/frmEdit.h"
#include "leveling/editors/ui/dlgRIRecType.h"
#include "leveling/editors/ui/frmRIEdit.h"
#include "leveling/editors/ui/frmTVLEditor.h"
#include "leveling/editors/ui/frmlvlEditor.h"
#include "leveling/translate/equipment.h"
#include "leveling/translate/leveldefaults.h"
#include "leveling/common/marktable.h"
#include "leveling/common/programwide.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "store/programwide.h"
#include "support/whenmodal.h"

namespace fs = std::filesystem;

namespace {

const char* const kHooksTitle = "Lumbrate";

using pvtest::kLvlB;
using pvtest::kLvlE;
using pvtest::kLvlI;
using pvtest::kLvlSComment;

QString HookBytes(const std::string& s) {
  return QString::fromLatin1(s.data(), static_cast<int>(s.size()));
}

// A field-file record as the check marks it: number in columns 93-97.
std::string HookMarked(const std::string& record, int number) {
  std::string r = record;
  r.resize(92, ' ');
  const std::string n = std::to_string(number);
  return r + std::string(5 - n.size(), ' ') + n;
}

// The leveling defaults that give kLvlI as the I template.
void HookDefaultsOfLvlI() {
  LevelingDefaults& d = LvlDefaults();
  d.txtInstCode = "221";
  d.txtInstSerial = "123456";
  d.txtStadiaF = "050";
  d.cboStadiaCode = "H";
  d.txtRod1Code = "335";
  d.txtRod1Serial = "R1001";
  d.txtRod1Const = "003.01";
  d.txtRod2Code = "335";
  d.txtRod2Serial = "R1002";
  d.txtRod2Const = "003.01";
  d.cboUnits = "CM";
  d.txtProbeHt = "0.5";
  d.cboTempScale = "C";
  d.cboTimeZone = "R";
  d.txtOrder = "1";
  d.txtClass = "2";
}

}  // namespace

class ViewerHooksTest : public QObject, pvtest::LumbrateMainWindow {
  Q_OBJECT

  fs::path job;
  void SelectLines(int first, int last) { pvtest::SelectViewerLines(first, last); }
  void OpenLvl(const fs::path& lvl) {
    s->textAnswers.push_back(lvl.string());
    Trigger("mnuEditLvl");
  }

 private slots:
  void init() {
    ResetMarkTable();
    ResetLevelingDefaults();
    ResetEquipment();
    LoadMainWindow(kHooksTitle, {"Defaults"});
    job = pvtest::MakeTempDir("hooks");
    SaveSetting(kHooksTitle, "Settings", "TvlDirectory", job.string() + "/");
    QGuiApplication::clipboard()->clear();
  }

  void cleanup() {
    if (IsEditWindowLoaded()) EditWindow()->hide();
    CloseMainWindow();
    ResetMarkTable();
    ResetLevelingDefaults();
    ResetEquipment();
    fs::remove_all(job);
  }

  // "41" typed for an .hgz opens the observation editor on "000000*41*"; the
  // record goes in front of the selected line; two selected lines reach the
  // editor as one record and come back as one line.
  void insertAndEditInAnObservationFile() {
    const fs::path hgz = job / "LINE1.hgz";
    const std::string tail = pvtest::kTvl43 + "\r\n";
    pvtest::WriteBytes(hgz, pvtest::kTvlHeader + "\r\n" + pvtest::kTvl41 + "\r\n" + tail);
    strVertObsFileName = hgz.string();
    Trigger("mnuEditLbyL");
    frmEdit* v = EditWindow();
    SelectLines(2, 2);
    s->messageAnswers = {MsgResult::No};
    s->textAnswers = {"41"};
    QString code, lineNo;
    std::string made;
    pvtest::WhenModal([&](QWidget* modal) {
      auto* ed = qobject_cast<frmTVLEditor*>(modal);
      QVERIFY(ed);
      code = ed->txtItem[0]->text();
      lineNo = ed->findChild<QLineEdit*>("txtItem(21)")->text();
      ed->findChild<QLineEdit*>("txtItem(2)")->setText("7");
      ed->cmdSave->click();
      made = ed->Tag;
    });
    v->mnuInsLine_Click();
    QCOMPARE(s->asked.at(0).text, std::string("Insert from the clipboard?"));
    QCOMPARE(s->asked.at(0).title, std::string("Insert"));
    QCOMPARE(s->asked.at(1).text, std::string("Enter Record Type:"));
    QCOMPARE(s->asked.at(1).title, std::string("Insert Record"));
    QCOMPARE(code, QString("41"));
    QCOMPARE(lineNo, QString("000000"));
    QVERIFY(made.rfind("000000*41*", 0) == 0);
    std::string expected =
        pvtest::kTvlHeader + "\r\n" + made + "\r\n" + pvtest::kTvl41 + "\r\n" + tail;
    QCOMPARE(HookBytes(v->Text()), HookBytes(expected));
    QVERIFY(v->ChangesNotSaved);
    QCOMPARE(v->SelStart(), static_cast<long long>(pvtest::kTvlHeader.size() + 2));

    // Two lines selected: one record to the editor, one line back.
    SelectLines(2, 3);
    pvtest::WhenModal([&](QWidget* modal) {
      auto* ed = qobject_cast<frmTVLEditor*>(modal);
      QVERIFY(ed);
      ed->cmdSave->click();
    });
    v->mnuEditLine_Click();
    const std::string& after = v->Text();
    QCOMPARE(std::count(after.begin(), after.end(), '\n'), 3L);
    v->mnuSaveFile_Click();
    QCOMPARE(HookBytes(pvtest::ReadBytes(hgz)), HookBytes(after));
  }

  // "i" in a .lvl opens the field-file editor on the I record of the
  // defaults; inserted in front of the selection, the marked records and the
  // listing are renumbered, and Save writes both files.
  void insertTheITemplateAndRenumber() {
    HookDefaultsOfLvlI();
    const fs::path lvl = job / "LINE1.lvl";
    pvtest::WriteBytes(lvl, kLvlI + "\r\n" + kLvlB + "\r\n" + HookMarked(kLvlE, 3) + "\r\n");
    pvtest::WriteBytes(job / "LINE1_lvl.err", "LINE  COL   ERROR\r\n    3  53-57 Error-X\r\n");
    OpenLvl(lvl);
    frmEdit* v = EditWindow();
    SelectLines(2, 2);
    s->messageAnswers = {MsgResult::No};
    s->textAnswers = {"i"};
    QString letter, lineNo;
    std::string made;
    pvtest::WhenModal([&](QWidget* modal) {
      auto* ed = qobject_cast<frmlvlEditor*>(modal);
      QVERIFY(ed);
      letter = ed->txtItem[0]->text();
      lineNo = ed->txtLineNo->text();
      ed->cmdSave->click();
      made = ed->Tag;
    });
    v->mnuInsLine_Click();
    QCOMPARE(letter, QString("I"));
    QCOMPARE(lineNo, QString("2"));
    // The editor gave the template back as it was.
    QCOMPARE(HookBytes(made), HookBytes(kLvlI));
    const std::string expected =
        kLvlI + "\r\n" + kLvlI + "\r\n" + kLvlB + "\r\n" + HookMarked(kLvlE, 4) + "\r\n";
    QCOMPARE(HookBytes(v->Text()), HookBytes(expected));
    const std::string listing = "LINE  COL   ERROR\r\n    4  53-57 Error-X\r\n";
    QCOMPARE(HookBytes(LvlEditorWindow()->ViewErrorText()), HookBytes(listing));
    QVERIFY(v->ChangesNotSaved);
    v->mnuSaveFile_Click();
    QCOMPARE(HookBytes(pvtest::ReadBytes(lvl)), HookBytes(expected));
    // Written once, with no blank line added.
    QCOMPARE(HookBytes(pvtest::ReadBytes(job / "LINE1_lvl.err")), HookBytes(listing));
    v->mnuSaveFile_Click();
    QCOMPARE(HookBytes(pvtest::ReadBytes(job / "LINE1_lvl.err")), HookBytes(listing));
  }

  // The field-file editor shows the record's own line number: columns 93-97
  // of the record when they hold one, else the viewer's line. A record of 91
  // or 92 characters read with its CR LF still attached showed 0.
  void editShowsTheRecordsLineNumber_data() {
    QTest::addColumn<int>("length");  // of the record on line 3, before its number
    QTest::addColumn<int>("marked");  // the number in columns 93-97, 0 for none
    QTest::addColumn<bool>("insert");
    QTest::addColumn<QString>("shown");
    QTest::newRow("80 columns") << 80 << 0 << false << "3";
    QTest::newRow("91 columns") << 91 << 0 << false << "3";
    QTest::newRow("92 columns") << 92 << 0 << false << "3";
    QTest::newRow("91 columns, insert") << 91 << 0 << true << "3";
    QTest::newRow("marked 11") << 92 << 11 << false << "11";
    QTest::newRow("marked 11, insert") << 92 << 11 << true << "11";
  }
  void editShowsTheRecordsLineNumber() {
    QFETCH(int, length);
    QFETCH(int, marked);
    QFETCH(bool, insert);
    QFETCH(QString, shown);
    std::string record = kLvlE;
    // Column 91 filled, as the issue's E record has it.
    record.resize(static_cast<std::size_t>(length), ' ');
    if (length >= 91) record[90] = '1';
    if (marked > 0) record = HookMarked(record, marked);
    const fs::path lvl = job / "LINE6.lvl";
    const std::string bytes = kLvlI + "\r\n" + kLvlB + "\r\n" + record + "\r\n" + kLvlB + "\r\n";
    pvtest::WriteBytes(lvl, bytes);
    OpenLvl(lvl);
    frmEdit* v = EditWindow();
    SelectLines(3, 3);
    if (insert) {
      s->messageAnswers = {MsgResult::No};
      s->textAnswers = {"s"};
    }
    QString lineNo;
    pvtest::WhenModal([&](QWidget* modal) {
      auto* ed = qobject_cast<frmlvlEditor*>(modal);
      QVERIFY(ed);
      lineNo = ed->txtLineNo->text();
      ed->cmdExit->click();
    });
    if (insert)
      v->mnuInsLine_Click();
    else
      v->mnuEditLine_Click();
    QCOMPARE(lineNo, shown);
    QCOMPARE(HookBytes(v->Text()), HookBytes(bytes));
    QCOMPARE(HookBytes(pvtest::ReadBytes(lvl)), HookBytes(bytes));
  }

  // With the probe height empty the I record keeps its columns; "s" gives
  // "S "; with nothing selected the record goes after the last line (which
  // gets its line end first) and the text counts as changed.
  void probeHeightEmptyAndAppending() {
    HookDefaultsOfLvlI();
    LvlDefaults().txtProbeHt = "";
    const fs::path lvl = job / "LINE2.lvl";
    pvtest::WriteBytes(lvl, kLvlI + "\r\n" + kLvlB);
    OpenLvl(lvl);
    frmEdit* v = EditWindow();
    v->SetSelection(3, 0);
    s->messageAnswers = {MsgResult::No};
    s->textAnswers = {"i"};
    QStringList items;
    pvtest::WhenModal([&](QWidget* modal) {
      auto* ed = qobject_cast<frmlvlEditor*>(modal);
      for (int i = 1; i <= ed->ItemCount(); ++i) items << ed->txtItem[i]->text();
      ed->cmdExit->click();
    });
    v->mnuInsLine_Click();
    QCOMPARE(items.size(), 16);
    QVERIFY(items[11].trimmed().isEmpty());  // the probe height
    QCOMPARE(items[10], QString("CM"));
    QCOMPARE(items.mid(12), (QStringList{"C", "R", "1", "2"}));
    QCOMPARE(HookBytes(v->Text()), HookBytes(kLvlI + "\r\n" + kLvlB));
    QVERIFY(!v->ChangesNotSaved);

    s->messageAnswers = {MsgResult::No};
    s->textAnswers = {"s"};
    QString letter;
    std::string made;
    pvtest::WhenModal([&](QWidget* modal) {
      auto* ed = qobject_cast<frmlvlEditor*>(modal);
      letter = ed->txtItem[0]->text();
      ed->cmdSave->click();
      made = ed->Tag;
    });
    v->mnuInsLine_Click();
    QCOMPARE(letter, QString("S"));
    QVERIFY(made.rfind("S ", 0) == 0);
    QCOMPARE(HookBytes(v->Text()), HookBytes(kLvlI + "\r\n" + kLvlB + "\r\n" + made + "\r\n"));
    QVERIFY(v->ChangesNotSaved);
  }

  // Delete Line of the first record: the marked records read 1, 2 and the
  // listing follows; a number no record carries any more reads 0.
  void deleteRenumbersAndSaveRewritesTheListing() {
    const fs::path lvl = job / "LINE3.lvl";
    pvtest::WriteBytes(lvl, HookMarked(kLvlI, 1) + "\r\n" + HookMarked(kLvlB, 2) + "\r\n" +
                                HookMarked(kLvlE, 3) + "\r\n");
    const fs::path err = job / "LINE3_lvl.err";
    pvtest::WriteBytes(err, "    1 first\r\n    2 second\r\n    3 third\r\n");
    OpenLvl(lvl);
    frmEdit* v = EditWindow();
    SelectLines(1, 1);
    v->mnuDelLine_Click();
    const std::string expected = HookMarked(kLvlB, 1) + "\r\n" + HookMarked(kLvlE, 2) + "\r\n";
    QCOMPARE(HookBytes(v->Text()), HookBytes(expected));
    const std::string listing = "    0 first\r\n    1 second\r\n    2 third\r\n";
    QCOMPARE(HookBytes(LvlEditorWindow()->ViewErrorText()), HookBytes(listing));
    v->mnuSaveFile_Click();
    QCOMPARE(HookBytes(pvtest::ReadBytes(lvl)), HookBytes(expected));
    QCOMPARE(HookBytes(pvtest::ReadBytes(err)), HookBytes(listing));

    // A listing marked read-only stays as it was, and says so.
    fs::permissions(err, fs::perms::owner_read | fs::perms::group_read);
    SelectLines(1, 1);
    v->mnuDelLine_Click();
    s->asked.clear();
    v->mnuSaveFile_Click();
    QCOMPARE(s->asked.size(), std::size_t(1));
    QCOMPARE(s->asked[0].title, std::string("Update Files"));
    QCOMPARE(HookBytes(pvtest::ReadBytes(err)), HookBytes(listing));
    QCOMPARE(HookBytes(pvtest::ReadBytes(lvl)), HookBytes(HookMarked(kLvlE, 1) + "\r\n"));
    fs::permissions(err, fs::perms::owner_all);

    // Another field file without a listing shows an empty listing box, and
    // its save writes no other file's listing.
    const fs::path other = job / "LINE4.lvl";
    pvtest::WriteBytes(other, kLvlB + "\r\n");
    OpenLvl(other);
    QCOMPARE(HookBytes(LvlEditorWindow()->ViewErrorText()), QString());
    pvtest::WriteBytes(job / "LINE4_lvl.err", "   1 later\r\n");
    v->mnuSaveFile_Click();
    QCOMPARE(HookBytes(pvtest::ReadBytes(job / "LINE4_lvl.err")), QString("   1 later\r\n"));
  }

  // Undo after Delete Line (or Insert Line) put the text back but left the
  // renumbered listing: Save then wrote each finding one record early (or
  // late) beside the restored file.
  void undoPutsTheListingBackWithTheLines() {
    const fs::path lvl = job / "LINE6.lvl";
    const std::string text = HookMarked(kLvlI, 1) + "\r\n" + HookMarked(kLvlB, 2) + "\r\n" +
                             HookMarked(kLvlE, 3) + "\r\n";
    const std::string listing = "    1 first\r\n    2 second\r\n    3 third\r\n";
    const fs::path err = job / "LINE6_lvl.err";
    for (const bool insert : {false, true}) {
      pvtest::WriteBytes(lvl, text);
      pvtest::WriteBytes(err, listing);
      OpenLvl(lvl);
      frmEdit* v = EditWindow();
      QCOMPARE(HookBytes(LvlEditorWindow()->ViewErrorText()), HookBytes(listing));
      SelectLines(1, 1);
      if (insert) {
        QGuiApplication::clipboard()->setText(QString::fromLatin1(kLvlB.c_str()));
        s->messageAnswers = {MsgResult::Yes};
        pvtest::WhenModal([](QWidget* modal) { qobject_cast<frmlvlEditor*>(modal)->cmdSave->click(); });
        v->mnuInsLine_Click();
      } else {
        v->mnuDelLine_Click();
      }
      QVERIFY(HookBytes(LvlEditorWindow()->ViewErrorText()) != HookBytes(listing));
      v->mnuUndo_Click();
      QCOMPARE(HookBytes(v->Text()), HookBytes(text));
      QCOMPARE(HookBytes(LvlEditorWindow()->ViewErrorText()), HookBytes(listing));
      s->asked.clear();
      v->mnuSaveFile_Click();
      QCOMPARE(HookBytes(pvtest::ReadBytes(lvl)), HookBytes(text));
      QCOMPARE(HookBytes(pvtest::ReadBytes(err)), HookBytes(listing));
    }
  }

  // The clipboard's text as the record; what no record can be is refused
  // and the text stays as it was.
  void clipboardRecordsAndRefusals() {
    const fs::path lvl = job / "LINE5.lvl";
    const std::string text = kLvlI + "\r\n" + kLvlB + "\r\n";
    pvtest::WriteBytes(lvl, text);
    OpenLvl(lvl);
    frmEdit* v = EditWindow();
    QClipboard* clip = QGuiApplication::clipboard();
    const struct {
      QString clipboard;
    } refused[] = {{"BX"}, {""}, {QString::fromLatin1("B \0 1", 5)}};
    for (const auto& c : refused) {
      clip->setText(c.clipboard);
      SelectLines(2, 2);
      s->asked.clear();
      s->messageAnswers = {MsgResult::Yes};
      v->mnuInsLine_Click();
      QCOMPARE(s->messages(), (std::vector<std::string>{"Insert from the clipboard?",
                                                        "Invalid clipboard data"}));
      QCOMPARE(s->asked.back().title, std::string("Edit"));
      QCOMPARE(HookBytes(v->Text()), HookBytes(text));
      QVERIFY(!v->ChangesNotSaved);
    }

    // A selection that is not whole lines: the viewer's message, nothing
    // asked, nothing changed.
    v->SetSelection(3, 5);
    s->asked.clear();
    v->mnuInsLine_Click();
    v->mnuEditLine_Click();
    QCOMPARE(s->messages(), (std::vector<std::string>{"Text problem in this line",
                                                      "Text problem in this line"}));
    QCOMPARE(HookBytes(v->Text()), HookBytes(text));

    // A deleted line comes back from the clipboard through the editor.
    SelectLines(2, 2);
    v->mnuDelLine_Click();
    SelectLines(1, 1);
    s->messageAnswers = {MsgResult::Yes};
    pvtest::WhenModal([](QWidget* modal) { qobject_cast<frmlvlEditor*>(modal)->cmdSave->click(); });
    v->mnuInsLine_Click();
    QCOMPARE(HookBytes(v->Text()), HookBytes(kLvlB + "\r\n" + kLvlI + "\r\n"));

    // A listing takes only the clipboard's line, as it is, without an editor.
    // The field file's restored line is not saved: the listing's opening
    // asks first, and No lets it go.
    const fs::path lst = job / "LINE1.lst";
    pvtest::WriteBytes(lst, "ONE\r\nTWO\r\n");
    s->asked.clear();
    s->messageAnswers = {MsgResult::No};
    w->EditFileLineByLine(lst.string());
    QCOMPARE(s->messages(), std::vector<std::string>{"Save Changes?"});
    QCOMPARE(HookBytes(pvtest::ReadBytes(lvl)), HookBytes(text));
    SelectLines(1, 1);
    s->messageAnswers = {MsgResult::No};
    v->mnuInsLine_Click();
    QCOMPARE(HookBytes(v->Text()), QString("ONE\r\nTWO\r\n"));
    clip->setText("NEW");
    s->messageAnswers = {MsgResult::Yes};
    SelectLines(1, 1);
    v->mnuInsLine_Click();
    QCOMPARE(HookBytes(v->Text()), QString("NEW\r\nONE\r\nTWO\r\n"));
  }

  // Two records deleted and put back by Insert come back as the two records
  // they were, each on its line; renumbering writes line numbers only into
  // the records that carry one (a note whose text runs through columns
  // 93-97 keeps every byte); an S record of set-up 100 is put back through
  // the editor. Saved, the file is the one written, byte for byte. (The B
  // and the S record came back as one B record holding the S record's
  // bytes, the note ended "WRITTEN IN    3", and "S100" was "Invalid
  // clipboard data".)
  void deletedRecordsComeBackAsTheyWere() {
    const fs::path lvl = job / "LINE6.lvl";
    const std::string note = "N " + std::string(78, 'X') + " WRITTEN IN 2026 JUNE 12";
    std::string s100 = kLvlSComment;
    s100.replace(1, 3, "100");
    const std::string text = HookMarked(kLvlI, 1) + "\r\n" + kLvlB + "\r\n" + s100 + "\r\n" + note + "\r\n" +
                             HookMarked(kLvlE, 5) + "\r\n";
    pvtest::WriteBytes(lvl, text);
    OpenLvl(lvl);
    frmEdit* v = EditWindow();
    SelectLines(2, 3);
    v->mnuDelLine_Click();
    QCOMPARE(HookBytes(v->Text()),
             HookBytes(HookMarked(kLvlI, 1) + "\r\n" + note + "\r\n" + HookMarked(kLvlE, 3) + "\r\n"));
    // The clipboard's text is the two joined, as every other reader takes it.
    QCOMPARE(QGuiApplication::clipboard()->text(), HookBytes(kLvlB + s100));
    SelectLines(2, 2);
    s->asked.clear();
    s->messageAnswers = {MsgResult::Yes};
    v->mnuInsLine_Click();
    QCOMPARE(s->messages(), std::vector<std::string>{"Insert from the clipboard?"});
    QCOMPARE(HookBytes(v->Text()), HookBytes(text));
    v->mnuSaveFile_Click();
    QCOMPARE(HookBytes(pvtest::ReadBytes(lvl)), HookBytes(text));

    // Lines copied elsewhere: each a record, or the whole refused.
    QGuiApplication::clipboard()->setText(HookBytes(kLvlB + "\r\nBX"));
    SelectLines(2, 2);
    s->asked.clear();
    s->messageAnswers = {MsgResult::Yes};
    v->mnuInsLine_Click();
    QCOMPARE(s->messages(), (std::vector<std::string>{"Insert from the clipboard?", "Invalid clipboard data"}));
    QCOMPARE(HookBytes(v->Text()), HookBytes(text));

    // The S record of set-up 100 alone, through the editor.
    QGuiApplication::clipboard()->setText(HookBytes(s100));
    SelectLines(2, 2);
    s->asked.clear();
    s->messageAnswers = {MsgResult::Yes};
    std::string made;
    pvtest::WhenModal([&](QWidget* modal) {
      auto* ed = qobject_cast<frmlvlEditor*>(modal);
      QVERIFY(ed);
      ed->cmdSave->click();
      made = ed->Tag;
    });
    v->mnuInsLine_Click();
    QCOMPARE(s->messages(), std::vector<std::string>{"Insert from the clipboard?"});
    QCOMPARE(HookBytes(made), HookBytes(s100));
    const std::string withS = HookMarked(kLvlI, 1) + "\r\n" + s100 + "\r\n" + kLvlB + "\r\n" + s100 + "\r\n" +
                              note + "\r\n" + HookMarked(kLvlE, 6) + "\r\n";
    QCOMPARE(HookBytes(v->Text()), HookBytes(withS));
    v->mnuSaveFile_Click();
    QCOMPARE(HookBytes(pvtest::ReadBytes(lvl)), HookBytes(withS));
  }

  // A note written whole runs past column 97: its text there is no line
  // number, and Delete and Insert elsewhere leave it byte for byte (it ended
  // "...SUMMER     3": its year taken for a number, the rest dropped). A
  // record put back by Insert comes back as it was deleted, with no blanks
  // added at its end, and the marked records and their findings follow
  // their lines. The control: the marked records of the same file.
  void aLongNoteKeepsItsTextThroughDeleteAndInsert() {
    const fs::path lvl = job / "LINE7.lvl";
    std::string note = "N " + std::string(77, 'X') + " RESET IN SUMMER";
    note.resize(92, ' ');
    note += " 2012 AND CHECKED AGAIN 2014";
    QCOMPARE(note.substr(92, 5), std::string(" 2012"));
    const std::string text = kLvlI + "\r\n" + HookMarked(kLvlB, 2) + "\r\n" + HookMarked(kLvlSComment, 3) +
                             "\r\n" + note + "\r\n" + HookMarked(kLvlE, 5) + "\r\n";
    const fs::path err = job / "LINE7_lvl.err";
    const std::string listing = "    2  3-5   B finding\r\n    3  50-54 S finding\r\n    5  3-6   E finding\r\n";
    pvtest::WriteBytes(lvl, text);
    pvtest::WriteBytes(err, listing);
    OpenLvl(lvl);
    frmEdit* v = EditWindow();
    SelectLines(1, 1);
    v->mnuDelLine_Click();
    QCOMPARE(HookBytes(v->Text()), HookBytes(HookMarked(kLvlB, 1) + "\r\n" + HookMarked(kLvlSComment, 2) +
                                             "\r\n" + note + "\r\n" + HookMarked(kLvlE, 4) + "\r\n"));
    QCOMPARE(HookBytes(LvlEditorWindow()->ViewErrorText()),
             HookBytes("    1  3-5   B finding\r\n    2  50-54 S finding\r\n    4  3-6   E finding\r\n"));
    SelectLines(1, 1);
    s->messageAnswers = {MsgResult::Yes};
    pvtest::WhenModal([](QWidget* modal) { qobject_cast<frmlvlEditor*>(modal)->cmdSave->click(); });
    v->mnuInsLine_Click();
    QCOMPARE(HookBytes(v->Text()), HookBytes(text));
    QCOMPARE(HookBytes(LvlEditorWindow()->ViewErrorText()), HookBytes(listing));
    v->mnuSaveFile_Click();
    QCOMPARE(HookBytes(pvtest::ReadBytes(lvl)), HookBytes(text));
    QCOMPARE(HookBytes(pvtest::ReadBytes(err)), HookBytes(listing));
  }

  // A note of exactly 97 characters whose columns 93-97 read blanks then
  // digits ("...OF THE YEAR 2012") looks like a marked line: Delete Line
  // made it "...OF THE YEAR    2", and Save wrote that. A note carries the
  // check's number only where the check listing names that line. The
  // control: a note the check marked (and listed) follows its line.
  void aNoteEndingInAYearKeepsItThroughDeleteAndInsert() {
    const fs::path lvl = job / "LINE8.lvl";
    std::string note = "N " + std::string(70, 'X') + " SET IN THE YEAR";
    note.resize(92, ' ');
    note += " 2012";
    QCOMPARE(note.size(), std::size_t{97});
    const std::string marked = HookMarked("N", 4);
    const std::string text = kLvlI + "\r\n" + HookMarked(kLvlB, 2) + "\r\n" + note + "\r\n" + marked + "\r\n" +
                             HookMarked(kLvlE, 5) + "\r\n";
    const fs::path err = job / "LINE8_lvl.err";
    const std::string listing = "    2  3-5   B finding\r\n    4  3     Warning-Note record blank\r\n"
                                "    5  3-6   E finding\r\n";
    pvtest::WriteBytes(lvl, text);
    pvtest::WriteBytes(err, listing);
    OpenLvl(lvl);
    frmEdit* v = EditWindow();
    SelectLines(1, 1);
    v->mnuDelLine_Click();
    QCOMPARE(HookBytes(v->Text()), HookBytes(HookMarked(kLvlB, 1) + "\r\n" + note + "\r\n" + HookMarked("N", 3) +
                                             "\r\n" + HookMarked(kLvlE, 4) + "\r\n"));
    QCOMPARE(HookBytes(LvlEditorWindow()->ViewErrorText()),
             HookBytes("    1  3-5   B finding\r\n    3  3     Warning-Note record blank\r\n"
                       "    4  3-6   E finding\r\n"));
    SelectLines(1, 1);
    s->messageAnswers = {MsgResult::Yes};
    pvtest::WhenModal([](QWidget* modal) { qobject_cast<frmlvlEditor*>(modal)->cmdSave->click(); });
    v->mnuInsLine_Click();
    QCOMPARE(HookBytes(v->Text()), HookBytes(text));
    v->mnuSaveFile_Click();
    QCOMPARE(HookBytes(pvtest::ReadBytes(lvl)), HookBytes(text));
    QCOMPARE(HookBytes(pvtest::ReadBytes(err)), HookBytes(listing));
  }

  // The clipboard's text taken as the record: exactly "I " or "C " opens
  // the field-file editor on the filled record of the defaults, as the
  // letter typed does; a TAB is text like any other character, and a
  // listing takes the line as it is. (A TAB was refused as "Invalid
  // clipboard data" for every file; "I " and "C " opened the editor on
  // the two characters.)
  void clipboardRecords_data() {
    QTest::addColumn<QString>("file");       // the viewer's file
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("record");     // the record the editor gives back at Save, or the line inserted
    QTest::newRow("field file, I") << "LINE5.lvl" << "I " << HookBytes(kLvlI);
    // 3-5 the instrument code, 7-14 its serial, 35 collimation applied (the
    // defaults' "Y"), 43 the temperature scale; the editor gives the record
    // back through its last item's column 44.
    QTest::newRow("field file, C") << "LINE5.lvl" << "C "
                                   << HookBytes("C 221 123456  " + std::string(20, ' ') + "Y" +
                                                std::string(7, ' ') + "C ");
    QTest::newRow("field file, a B record") << "LINE5.lvl" << HookBytes(kLvlB) << HookBytes(kLvlB);
    QTest::newRow("listing, a line with a TAB") << "LINE1.lst" << "ONE\tHALF" << "ONE\tHALF";
    QTest::newRow("listing, a plain line") << "LINE1.lst" << "NEW" << "NEW";
  }
  void clipboardRecords() {
    QFETCH(QString, file);
    QFETCH(QString, clipboard);
    QFETCH(QString, record);
    HookDefaultsOfLvlI();
    const fs::path path = job / file.toStdString();
    const bool lvl = file.endsWith(".lvl");
    const std::string text = lvl ? kLvlI + "\r\n" + kLvlB + "\r\n" : "ONE\r\nTWO\r\n";
    pvtest::WriteBytes(path, text);
    if (lvl) OpenLvl(path);
    else w->EditFileLineByLine(path.string());
    frmEdit* v = EditWindow();
    QGuiApplication::clipboard()->setText(clipboard);
    SelectLines(2, 2);
    s->asked.clear();
    s->messageAnswers = {MsgResult::Yes};
    std::string made;
    // A listing has no editor: the line goes in as it is.
    if (lvl)
      pvtest::WhenModal([&](QWidget* modal) {
        auto* ed = qobject_cast<frmlvlEditor*>(modal);
        QVERIFY(ed);
        ed->cmdSave->click();
        made = ed->Tag;
      });
    v->mnuInsLine_Click();
    QCOMPARE(s->messages(), std::vector<std::string>{"Insert from the clipboard?"});
    const std::string first = text.substr(0, text.find("\r\n") + 2);
    if (lvl) QCOMPARE(HookBytes(made), record);
    QCOMPARE(HookBytes(v->Text()), HookBytes(first) + record + "\r\n" + HookBytes(text.substr(first.size())));
  }

  // Edit > RI Load Script: a new record through the chooser and the editor
  // after the last line, a selected line edited, Save to disk.
  void riLoadScript() {
    strRILoadFileName = (job / "LINE1RI.txt").string();
    Trigger("mnuEditRILoad");
    QCOMPARE(s->messages(), std::vector<std::string>{"File not found!"});
    pvtest::WriteBytes(strRILoadFileName, "TX,301,a1, note\r\nTX, 302, B\r\n");
    Trigger("mnuEditRILoad");
    frmEdit* v = EditWindow();
    QVERIFY(v->isVisible());
    QCOMPARE(QString::fromStdString(v->EditFileMode), QString("Linebyline"));

    SelectLines(1, 2);
    QString joined;
    pvtest::WhenModal([&](QWidget* modal) {
      auto* ed = qobject_cast<frmRIEdit*>(modal);
      QVERIFY(ed);
      joined = ed->txtItem[2]->text();
      ed->cmdSave->click();
    });
    v->mnuEditLine_Click();
    // The two lines reached the editor as one record.
    QCOMPARE(joined, QString("a1"));
    QCOMPARE(HookBytes(v->Text()), QString("TX, 301, A1, NOTETX, 302, B\r\n"));

    v->SetSelection(0, 0);
    s->messageAnswers = {MsgResult::No};
    pvtest::WhenModal([&](QWidget* modal) {
      auto* d = qobject_cast<dlgRIRecType*>(modal);
      QVERIFY(d);
      d->optRI->setChecked(true);
      pvtest::WhenModal([](QWidget* editor) {
        auto* ed = qobject_cast<frmRIEdit*>(editor);
        const char* typed[] = {"305", "r2002", "maker", "model", "cm", "2"};
        for (int i = 1; i <= 6; ++i) ed->txtItem[i]->setText(typed[i - 1]);
        ed->cmdSave->click();
      });
      d->OKButton->click();
    });
    v->mnuInsLine_Click();
    const std::string expected =
        "TX, 301, A1, NOTETX, 302, B\r\nRI, 305, R2002, MAKER, MODEL, CM, 2\r\n";
    QCOMPARE(HookBytes(v->Text()), HookBytes(expected));
    v->mnuSaveFile_Click();
    QCOMPARE(HookBytes(pvtest::ReadBytes(strRILoadFileName)), HookBytes(expected));

    // Cancel in the chooser inserts nothing.
    s->messageAnswers = {MsgResult::No};
    pvtest::WhenModal([](QWidget* modal) { qobject_cast<dlgRIRecType*>(modal)->CancelButton->click(); });
    v->mnuInsLine_Click();
    QCOMPARE(HookBytes(v->Text()), HookBytes(expected));
  }

  // Edit > Inst.dat: the support folder's table, its template "000000*20*",
  // and Save reading the instrument table again before the next look-up.
  void instDatAndRodsDat() {
    const fs::path inst = folders.support / "inst.dat";
    pvtest::WriteBytes(inst, pvtest::kTvl20 + "\r\n");
    std::string line, why;
    LookupInstrument(kNoCodeRecorded, "NEWSER01", line, why);
    QVERIFY(!why.empty());
    Trigger("mnuEditInstDat");
    frmEdit* v = EditWindow();
    QCOMPARE(HookBytes(v->EditFileName), HookBytes(inst.string()));
    SelectLines(1, 1);
    s->messageAnswers = {MsgResult::No};
    QString code;
    pvtest::WhenModal([&](QWidget* modal) {
      auto* ed = qobject_cast<frmTVLEditor*>(modal);
      code = ed->txtItem[0]->text();
      ed->cmdExit->click();
    });
    v->mnuInsLine_Click();
    QCOMPARE(code, QString("20"));
    QVERIFY(s->asked.size() == 1);  // no record type asked
    QVERIFY(!v->ChangesNotSaved);

    std::string added = pvtest::kTvl20;
    added.replace(13, 8, "NEWSER01");
    v->SetText(pvtest::kTvl20 + "\r\n" + added);
    v->mnuSaveFile_Click();
    why.clear();
    LookupInstrument(kNoCodeRecorded, "NEWSER01", line, why);
    QCOMPARE(HookBytes(why), QString());
    QCOMPARE(HookBytes(line), HookBytes(added));

    // Edit > Rods.dat: the support folder's file, whatever its spelling.
    Trigger("mnuEditRods");
    QCOMPARE(HookBytes(v->EditFileName), HookBytes((folders.support / "Rods.dat").string()));
    QCOMPARE(v->windowTitle(), HookBytes((folders.support / "Rods.dat").string()));
  }
};

PV_QTEST_MAIN(ViewerHooksTest)
#include "viewerhooks_qtest.moc"
