// Lumbrate's web requests against the local HTTP service: GetIntData's reply
// table, tries, pauses and log-in; WebTools > Update (contrib.dat,
// country.dat, inst.dat, rods.dat) byte for byte on disk, and what a failed,
// empty, garbled or short reply leaves (the old table); the level-project
// listing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "datasheet/webrequest.h"
#include "leveling/common/marktable.h"
#include "leveling/common/programwide.h"
#include "lumbrate/web/getintdata.h"
#include "lumbrate/web/levelprojects.h"
#include "lumbrate/web/tableupdates.h"
#include "platform/settings.h"
#include "servers/httpstub.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

// A record of `length` blanks with the values placed at their columns.
std::string LevWebColumns(int length, const std::vector<std::pair<int, std::string>>& values) {
  std::string r(static_cast<std::size_t>(length), ' ');
  for (const auto& [col, text] : values) r.replace(static_cast<std::size_t>(col - 1), text.size(), text);
  return r;
}

// An equipment-list row: "<tr>" then "<td>" before each cell (from cell 1).
std::string LevWebRow(const std::vector<std::string>& cells) {
  std::string r = "<tr>";
  for (const std::string& c : cells) r += "<td>" + c + "</td>";
  return r + "</tr>";
}

// Cells 1-17 of an instrument row.
std::vector<std::string> LevWebInstCells(const std::string& code, const std::string& agency,
                                         const std::string& date, const std::string& stadia) {
  std::vector<std::string> c = {code, " SN123 ", "MAKER", "MODEL"};
  for (int k = 5; k <= 14; ++k) c.push_back("x" + std::to_string(k));
  c.insert(c.end(), {agency, date, stadia});
  return c;
}

const std::string kLevWebInstRecord = LevWebColumns(
    80, {{1, "000010*20*238SN123"}, {22, "MAKER"}, {38, "MODEL"}, {50, "AGENCY"}, {72, "040517100"}});

}  // namespace

class LevelingWebTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    strProgramTitle = "Lumbrate";
    WebHooks& hooks = CurrentWebHooks();
    hooks.wait = [this](int seconds) { waits.push_back(seconds); };
    hooks.login = [this] {
      ++logins;
      return login;
    };
    hooks.connectTimeoutSeconds = 5;
    hooks.requestTimeoutSeconds = 20;
    dir = pvtest::MakeTempDir("levweb");
    support = dir / "support";
    fs::create_directories(support);
    folder = support.string() + "/";
  }
  void TearDown() override {
    ProgramStateTest::TearDown();
    fs::remove_all(dir);
  }
  void Start() {
    ASSERT_TRUE(stub.start(120)) << stub.error();
    SaveSetting("Lumbrate", "Settings", "AgencyHost", stub.base() + "/");
  }
  std::string Trashed(const char* name) const {
    return pvtest::ReadBytes(fs::path(std::getenv("XDG_DATA_HOME")) / "Trash" / "files" / name);
  }

  pvtest::HttpStub stub;
  std::vector<int> waits;
  LoginAnswer login;
  int logins = 0;
  fs::path dir, support;
  std::string folder;
};

TEST_F(LevelingWebTest, RepliesAreJudgedByTheLevelingTableCaseSensitively) {
  struct Case {
    const char* what;
    std::vector<pvtest::StubReply> replies;
    std::string err, reply;
    std::size_t requests;
    std::size_t pauses;
  } cases[] = {
      // Five failures, four pauses: none after the last try.
      {"input incomplete", {{.body = "x INPUT INCOMPLETE x"}}, "Invalid input data!", "x INPUT INCOMPLETE x", 5, 4},
      {"empty", {{.body = ""}}, "Request timeout.\r\nNo response received.", "", 5, 4},
      {"database", {{.body = "Database Error 7"}}, "Database Error!\r\n  Notify QZV.", "Database Error 7", 5, 4},
      {"fail then good", {{.body = ""}, {.body = "GOOD"}}, "", "GOOD", 2, 1},
      // The tests are exact: other letter cases are data.
      {"other case", {{.body = "input incomplete; DATABASE ERROR"}}, "", "input incomplete; DATABASE ERROR", 1, 0},
      {"server error", {{.status = 500, .body = "oops"}}, "HTTP error 500", "oops", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pvtest::HttpStub own;
    own.route("/q", c.replies);
    ASSERT_TRUE(own.start(60)) << own.error();
    SaveSetting("Lumbrate", "Settings", "AgencyHost", own.base());
    waits.clear();
    std::string reply = "stale", err = "stale";
    GetIntData(AgencyUrl("/q"), reply, err);
    EXPECT_EQ(err, c.err);
    EXPECT_EQ(reply, c.reply);
    EXPECT_EQ(own.requests().size(), c.requests);
    EXPECT_EQ(waits, std::vector<int>(c.pauses, 5));
  }
}

TEST_F(LevelingWebTest, LogInSendsTheRequestAgainAndJudgesThatReply) {
  stub.route("/q", {{.body = "Database Error", .auth = "surveyor:pw"}});
  Start();
  login = {true, "surveyor", "pw"};
  std::string reply, err;
  GetIntData(AgencyUrl("/q"), reply, err);
  EXPECT_EQ(err, "Database Error!\r\n  Notify QZV.");
  EXPECT_EQ(logins, 1);
  const auto r = stub.requests();
  ASSERT_EQ(r.size(), 6u);  // the refused one, its repeat, four more tries
  EXPECT_EQ(r[0].user, "");
  for (std::size_t i = 1; i < r.size(); ++i) EXPECT_EQ(r[i].user + ":" + r[i].password, "surveyor:pw");
  EXPECT_EQ(waits.size(), 4u);
}

TEST_F(LevelingWebTest, CancelledLogInFailsAtOnce) {
  stub.route("/q", {{.body = "GOOD", .auth = "surveyor:pw"}});
  Start();
  login = {false, "", ""};
  std::string reply, err;
  GetIntData(AgencyUrl("/q"), reply, err);
  EXPECT_EQ(err, "Internet access failed");
  EXPECT_EQ(reply, "401 Unauthorized");
  EXPECT_EQ(stub.requests().size(), 1u);
  EXPECT_TRUE(waits.empty());
}

TEST_F(LevelingWebTest, StalledServerEndsTheRequestWithItsReason) {
  stub.route("/q", {{.body = "late", .stall = 10}});
  Start();
  CurrentWebHooks().requestTimeoutSeconds = 1;
  std::string reply, err;
  GetIntData(AgencyUrl("/q"), reply, err);
  ASSERT_GT(err.size(), 2u);
  EXPECT_EQ(err.substr(0, 2), "\r\n");
  EXPECT_EQ(stub.requests().size(), 1u);
}

TEST_F(LevelingWebTest, InstrumentTableIsBuiltColumnByColumn) {
  stub.route("/CORS-Proxy/get_rilist/rilist",
             {{.body = "<html><table>\r\n" + LevWebRow(LevWebInstCells("238", "AGENCY", "2004-05-17", "100")) +
                       "\r\n" + LevWebRow(LevWebInstCells("242", "SKIPPED", " ", "100")) + "\r\n" +
                       // Older entries first: the newest of cells 15-17.
                       LevWebRow(LevWebInstCells("243", "OLD<br>AGENCY", "1999-01-02<br>2004-05-17",
                                                 "050<br>100")) +
                       "\r\n" +
                       // A cell without "<br>" stays whole.
                       LevWebRow(LevWebInstCells("244", "AGENCY", "1999-01-02<br>2004-05-17", "100")) +
                       "\r\n<tr><td>100<td>not equipment\r\n</table>\r\n"}});
  Start();
  pvtest::WriteBytes(support / "inst.dat", "OLD INST\r\n");
  lngSeqNo = 4711;
  const UpdateOutcome o = UpdateInstTable(folder, false);
  EXPECT_EQ(o.message, "Update complete!\r\nLumbrate must be restarted for changes to take effect.");
  std::string second = kLevWebInstRecord, third = kLevWebInstRecord;
  second.replace(0, 13, "000020*20*243");
  third.replace(0, 13, "000030*20*244");
  EXPECT_EQ(pvtest::ReadBytes(support / "inst.dat"), kLevWebInstRecord + "\r\n" + second + "\r\n" + third + "\r\n");
  EXPECT_EQ(Trashed("inst.dat"), "OLD INST\r\n");
  EXPECT_EQ(lngSeqNo, 4711);
  const auto r = stub.requests();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].query, "ecode=238+242+243+244+245+246");
}

TEST_F(LevelingWebTest, EquipmentRequestsSendTheirCodesAsListed) {
  SaveSetting("Lumbrate", "Settings", "AgencyHost", "http://agency.example/");
  const std::string base = "http://agency.example/CORS-Proxy/get_rilist/rilist?ecode=";
  EXPECT_EQ(EquipmentListUrl(true, true), base + "231+232+233+234+235+236+237+238+239+240+241+242+243+244+245+246");
  EXPECT_EQ(EquipmentListUrl(false, true),
            base + "311+312+313+314+315+316+317+318+319+320+321+322+323+324+325+340+341+396+395+396+397+398");
  EXPECT_EQ(EquipmentListUrl(false, false), base + "395+396+397+398");
}

TEST_F(LevelingWebTest, RodTableTakesTheNewestStandardizationAndTheFirstDate) {
  // Cells 1-13: code, serial, maker, type, units, graduation, dates, owner,
  // laboratory, index error, excess, coefficient with its flag, temperature.
  const std::vector<std::string> cells = {"395",      "R1234",   "MAKER",        "TYPE",
                                          "M ",       "1",       "1999-01-02<br>2004-05-17<br>2010-11-12",
                                          "AGY",      " LAB ",   "",             "-0.0123",
                                          "0.5000  A", "20.0C"};
  stub.route("/CORS-Proxy/get_rilist/rilist", {{.body = LevWebRow(cells) + "\r\n"}});
  Start();
  const UpdateOutcome o = UpdateRodsTable(folder, false);
  EXPECT_EQ(o.message, "Update complete!\r\nLumbrate must be restarted for changes to take effect.");
  const std::string expected =
      LevWebColumns(107, {{1, "000010*22*395R1234"},
                          {22, "LAB"},
                          {28, "101112C20.0.5000 A-.0123"},
                          {59, "AGY"},
                          {70, "M 1MAKER"},
                          {89, "TYPE"},
                          {102, "990102"}});
  EXPECT_EQ(pvtest::ReadBytes(support / "rods.dat"), expected + "\r\n");
  EXPECT_EQ(stub.requests().at(0).query, "ecode=395+396+397+398");
}

// Cells whose entries are each followed by "<br>" ("1999-01-02<br>
// 2004-05-17<br>"): the text after the last "<br>", empty, was taken:
// "Update complete!", and instrument 243 SN123 lost its agency, date and
// stadia factor; the rod lost its date, coefficient, excess and index error
// and columns 34-38 held "></tr" (the row's end after the last "<br>" of
// its last cell). The last entry that holds text is taken, each cell's
// own; a row whose date list holds none keeps the item's old line.
TEST_F(LevelingWebTest, BrListsTakeTheLastEntryThatHoldsText) {
  const std::string oldInst = LevWebColumns(80, {{1, "000010*20*244SN123"}, {22, "OLDMAKER"}, {72, "100101100"}});
  const std::string oldRod = LevWebColumns(107, {{1, "000010*22*396R7"}, {28, "190101C20.0.5000 A-.0999"}});
  const std::vector<std::string> rod = {"395",
                                        "R1234",
                                        "MAKER",
                                        "TYPE",
                                        "M ",
                                        "1",
                                        "1999-01-02<br>2004-05-17<br>2010-11-12<br>",
                                        "AGY<br>AGY<br>",
                                        " LAB <br> LAB <br>",
                                        "<br><br>",
                                        "-0.0100<br>-0.0123<br>",
                                        "0.4000  A<br>0.5000  A<br>",
                                        "19.0C<br>20.0C<br>"};
  std::vector<std::string> emptied = rod;
  emptied[0] = "396";  // cells 1, 2 and 7
  emptied[1] = "R7";
  emptied[6] = "<br>&nbsp;<br>";
  stub.route("/CORS-Proxy/get_rilist/rilist",
             {{.body = LevWebRow(LevWebInstCells("243", "OLD<br>AGENCY<br>", "1999-01-02<br>2004-05-17<br>",
                                                 "050<br>100<br>")) +
                       "\r\n" + LevWebRow(LevWebInstCells("244", "AGENCY<br>", "<br> <br>", "100<br>")) + "\r\n"},
              {.body = LevWebRow(rod) + "\r\n" + LevWebRow(emptied) + "\r\n"}});
  Start();
  pvtest::WriteBytes(support / "inst.dat", oldInst + "\r\n");
  pvtest::WriteBytes(support / "rods.dat", oldRod + "\r\n");
  const std::string done = "Update complete!\r\nLumbrate must be restarted for changes to take effect.";
  EXPECT_EQ(UpdateInstTable(folder, false).message, done);
  std::string inst = kLevWebInstRecord, kept = oldInst;
  inst.replace(0, 13, "000010*20*243");
  kept.replace(0, 6, "000020");
  EXPECT_EQ(pvtest::ReadBytes(support / "inst.dat"), inst + "\r\n" + kept + "\r\n");

  EXPECT_EQ(UpdateRodsTable(folder, false).message, done);
  const std::string expected = LevWebColumns(107, {{1, "000010*22*395R1234"},
                                                   {22, "LAB"},
                                                   {28, "101112C20.0.5000 A-.0123"},
                                                   {59, "AGY"},
                                                   {70, "M 1MAKER"},
                                                   {89, "TYPE"},
                                                   {102, "990102"}});
  kept = oldRod;
  kept.replace(0, 6, "000020");
  EXPECT_EQ(pvtest::ReadBytes(support / "rods.dat"), expected + "\r\n" + kept + "\r\n");
}

// The same lists with HTML's other line-break forms: only "<br>" was a
// break, so the rod took its oldest entry's date (190301), coefficient,
// excess and index, flag ">" and owner "QZV<br"; the instrument the agency
// "OLDAG<BR>NEWAG<BR>" and an older date. Every form in any case is one
// break; "<br>" stands beside them as the control.
TEST_F(LevelingWebTest, EveryLineBreakFormIsOneBreak) {
  const auto with = [](std::string text, const std::string& form) {
    for (std::size_t at = text.find("<br>"); at != std::string::npos; at = text.find("<br>", at + form.size()))
      text.replace(at, 4, form);
    return text;
  };
  const std::string done = "Update complete!\r\nLumbrate must be restarted for changes to take effect.";
  std::string inst = kLevWebInstRecord;
  inst.replace(0, 13, "000010*20*243");
  const std::string rodRecord = LevWebColumns(107, {{1, "000010*22*395R1234"},
                                                    {22, "LAB"},
                                                    {28, "101112C20.0.5000 A-.0123"},
                                                    {59, "AGY"},
                                                    {70, "M 1MAKER"},
                                                    {89, "TYPE"},
                                                    {102, "990102"}});
  for (const std::string form : {"<br>", "<br />", "<BR>", "<br/>", "<Br >", "<bR/>"}) {
    SCOPED_TRACE(form);
    SetUp();
    const std::vector<std::string> rod = {"395",   "R1234", "MAKER", "TYPE", "M ", "1",
                                          with("1999-01-02<br>2004-05-17<br>2010-11-12<br>", form),
                                          with("QZV<br>AGY<br>", form),
                                          with(" LAB <br> LAB <br>", form),
                                          with("<br><br>", form),
                                          with("-0.0100<br>-0.0123<br>", form),
                                          with("0.4000  ><br>0.5000  A<br>", form),
                                          with("19.0C<br>20.0C<br>", form)};
    pvtest::HttpStub server;
    server.route("/CORS-Proxy/get_rilist/rilist",
                 {{.body = LevWebRow(LevWebInstCells("243", with("OLDAG<br>AGENCY<br>", form),
                                                     with("1999-01-02<br>2004-05-17<br>", form),
                                                     with("050<br>100<br>", form))) + "\r\n"},
                  {.body = LevWebRow(rod) + "\r\n"}});
    ASSERT_TRUE(server.start(120)) << server.error();
    SaveSetting("Lumbrate", "Settings", "AgencyHost", server.base() + "/");
    EXPECT_EQ(UpdateInstTable(folder, false).message, done);
    EXPECT_EQ(pvtest::ReadBytes(support / "inst.dat"), inst + "\r\n");
    EXPECT_EQ(UpdateRodsTable(folder, false).message, done);
    EXPECT_EQ(pvtest::ReadBytes(support / "rods.dat"), rodRecord + "\r\n");
  }
}

// Equipment is one item by its code and serial number together, and the
// kinds not asked for are kept whole. An optical rod (311) or level (231)
// whose 8-character serial a digital one of the reply shares (another
// maker) was dropped while the update said complete; a rod the service
// re-coded (listed under 335, now under 396) lost its old record too. Only
// a reply's record of the same code and serial takes an old one's place.
TEST_F(LevelingWebTest, AnItemIsItsCodeAndSerialTogether) {
  const auto rodRow = [](const std::string& code, const std::string& serial, const std::string& maker,
                          const std::string& date = "2024-03-04") {
    return LevWebRow({code, serial, maker, "TYPE", "M ", "1", date, "AGY", "LAB", "", "-0.0123",
                      "0.5000  A", "20.0C"});
  };
  const auto rodLine = [](const std::string& codeSerial, const std::string& maker) {
    return LevWebColumns(107, {{1, "000010*22*" + codeSerial}, {28, "190101C20.0.5000 A-.0999"}, {73, maker}});
  };
  const auto instRow = [](const std::string& code, const std::string& serial, const std::string& maker) {
    std::vector<std::string> c = LevWebInstCells(code, "AGENCY", "2004-05-17", "100");
    c[1] = serial;
    c[2] = maker;
    return LevWebRow(c);
  };
  const auto instLine = [](const std::string& codeSerial, const std::string& maker) {
    return LevWebColumns(80, {{1, "000010*20*" + codeSerial}, {22, maker}, {72, "100101100"}});
  };
  // Rows the update skips for their blank date cell.
  const auto undatedInst = [](const std::string& code, const std::string& serial) {
    std::vector<std::string> c = LevWebInstCells(code, "AGENCY", " ", "100");
    c[1] = serial;
    return LevWebRow(c);
  };
  const auto undatedRod = [](const std::string& code, const std::string& serial) {
    return LevWebRow({code, serial, "MAKER", "TYPE", "M ", "1", " ", "AGY", "LAB", "", "-0.0123", "0.5000  A",
                      "20.0C"});
  };
  struct Case {
    const char* what;
    bool rods;
    std::vector<std::string> old;  // the table before, one record a line
    std::string reply;             // the reply's rows
    std::vector<std::string> kept; // code, serial and maker of each line after, in order
  } cases[] = {
      // Failed before: the optical rod was dropped.
      {"an optical rod sharing a digital rod's serial", true, {rodLine("31112345", "OPTICMAKER")},
       rodRow("396", "12345", "BARMAKER"), {"311 12345 OPTICMAKER", "396 12345 BARMAKER"}},
      // Failed before: the optical level was dropped.
      {"an optical level sharing a digital level's serial", false, {instLine("231X9", "OPTICMAKER")},
       instRow("244", "X9", "DIGIMAKER"), {"231 X9 OPTICMAKER", "244 X9 DIGIMAKER"}},
      // Failed before: the record under the old code was dropped.
      {"a re-coded rod keeps its record under the code not asked for", true,
       {rodLine("335R1001", "OLDMAKER"), rodLine("340R2002", "OTHER")}, rodRow("396", "R1001", "MAKER"),
       {"335 R1001 OLDMAKER", "340 R2002 OTHER", "396 R1001 MAKER"}},
      // The ordinary cases, unchanged: a record of a kind asked for goes
      // with the old table, and the reply's record of one code and serial
      // is the only line of that item.
      {"a kind asked for is replaced whole", true, {rodLine("396OLD1", "GONE"), rodLine("311K1", "KEPT")},
       rodRow("396", "NEW1", "NEW"), {"311 K1 KEPT", "396 NEW1 NEW"}},
      {"the same code and serial once, the reply's", true, {rodLine("31112345", "OLDMAKER")},
       rodRow("311", "12345", "NEWMAKER"), {"311 12345 NEWMAKER"}},
      // Failed before: a reply listing one rod twice (the rod list names
      // 396 twice) gave two records, of which the look-ups took the older.
      // One record per code and serial, the newest standardization, in
      // whichever order the reply lists them.
      {"a rod the reply lists twice, the older first", true, {},
       rodRow("396", "EXAMPLE1", "OLDER", "2019-03-15") + "\r\n" + rodRow("396", "EXAMPLE1", "NEWER"),
       {"396 EXAMPLE1 NEWER"}},
      {"a rod the reply lists twice, the newer first", true, {},
       rodRow("396", "EXAMPLE1", "NEWER") + "\r\n" + rodRow("396", "EXAMPLE1", "OLDER", "2019-03-15"),
       {"396 EXAMPLE1 NEWER"}},
      // Failed before: instrument 244 X9, listed by the reply with a blank
      // date cell, was removed ("Update complete!"). A row skipped keeps
      // the item's old line; the other old line of a kind asked for goes.
      {"an instrument row skipped keeps its old line", false,
       {instLine("244X9", "OLDMAKER"), instLine("238K1", "GONE")},
       undatedInst("244", "X9") + "\r\n" + instRow("238", "NEW1", "NEW"), {"238 NEW1 NEW", "244 X9 OLDMAKER"}},
      // Failed before, the same for a rod.
      {"a rod row skipped keeps its old line", true, {rodLine("396R7", "OLDMAKER")},
       undatedRod("396", "R7") + "\r\n" + rodRow("395", "K2", "NEWK"), {"395 K2 NEWK", "396 R7 OLDMAKER"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pvtest::HttpStub own;
    own.route("/CORS-Proxy/get_rilist/rilist", {{.body = c.reply + "\r\n"}});
    ASSERT_TRUE(own.start(60)) << own.error();
    SaveSetting("Lumbrate", "Settings", "AgencyHost", own.base());
    const char* name = c.rods ? "rods.dat" : "inst.dat";
    std::string before;
    for (const std::string& line : c.old) before += line + "\r\n";
    pvtest::WriteBytes(support / name, before);
    const UpdateOutcome o = c.rods ? UpdateRodsTable(folder, false) : UpdateInstTable(folder, false);
    EXPECT_EQ(o.message, "Update complete!\r\nLumbrate must be restarted for changes to take effect.");
    std::vector<std::string> kept;
    const std::string table = pvtest::ReadBytes(support / name);
    long seq = 0;
    for (std::size_t from = 0; from < table.size();) {
      const std::size_t end = table.find("\r\n", from);
      ASSERT_NE(end, std::string::npos) << table;
      const std::string line = table.substr(from, end - from);
      std::string number = std::to_string(seq += 10);
      number.insert(0, 6 - number.size(), '0');
      EXPECT_EQ(line.substr(0, 6), number) << line;
      const std::size_t maker = c.rods ? 72 : 21;
      kept.push_back(line.substr(10, 3) + " " + TrimBlanks(line.substr(13, 8)) + " " +
                     TrimBlanks(line.substr(maker, 16)));
      from = end + 2;
    }
    EXPECT_EQ(kept, c.kept) << table;
  }
}

// A letter of the code page (0xD1 in ESPA\xD1OLA) was taken for garble: no
// update was possible while the service listed one accented name.
TEST_F(LevelingWebTest, AnAccentedLetterIsNoGarble) {
  const std::string reply = "XA1    ONE\r\nCESP   CITY OF ESPA\xD1OLA\r\nXB2    TWO";
  stub.route("/cgi-bin/get_contrib.prl", {{.body = reply}});
  stub.route("/CORS-Proxy/get_rilist/rilist",
             {{.body = LevWebRow(LevWebInstCells("238", "AG\xC9NCY", "2004-05-17", "100")) + "\r\n"}});
  Start();
  EXPECT_EQ(UpdateLevelingContrib(folder).message, "Update complete!\r\n3 Agencys found.");
  EXPECT_EQ(pvtest::ReadBytes(support / "contrib.dat"), reply + "\r\n");
  EXPECT_EQ(UpdateInstTable(folder, false).message,
            "Update complete!\r\nLumbrate must be restarted for changes to take effect.");
  EXPECT_NE(pvtest::ReadBytes(support / "inst.dat").find("AG\xC9NCY"), std::string::npos);
}

TEST_F(LevelingWebTest, AgencyAndCountryTablesCountAndKeepTheirLines) {
  stub.route("/cgi-bin/get_contrib.prl",
             {{.body = "XA12345 NAME OF AGENCY (REMARK)"}, {.body = "XA1    ONE\r\n<br>\r\n\r\nXB2    TWO\n"}});
  stub.route("/cgi-bin/get_country.prl", {{.body = "RA*;US UNITED STATES\r\n<p>\r\nRB*;MD MARYLAND\r\n"}});
  Start();
  pvtest::WriteBytes(support / "Contrib.dat", "OLD\r\n");
  UpdateOutcome o = UpdateLevelingContrib(folder);
  EXPECT_EQ(o.message, "Update complete!\r\n1 Agencys found.");
  EXPECT_EQ(pvtest::ReadBytes(support / "Contrib.dat"), "XA12345 NAME OF AGENCY\r\n");
  EXPECT_EQ(Trashed("Contrib.dat"), "OLD\r\n");
  // A final line end once added a counted empty line ("3 Agencys found."
  // for two agencies): the empty piece after the reply's last line end is
  // no agency, and so is a blank line inside it. (The agency lines hold their code in columns 2-7 and the
  // name from column 8, as the table does: a reply without such a line is
  // no table.)
  o = UpdateLevelingContrib(folder);
  EXPECT_EQ(o.message, "Update complete!\r\n2 Agencys found.");
  EXPECT_EQ(pvtest::ReadBytes(support / "Contrib.dat"), "XA1    ONE\r\nXB2    TWO\r\n");

  o = UpdateLevelingCountry(folder);
  EXPECT_EQ(o.message, "Update of country.dat file complete!");
  EXPECT_EQ(pvtest::ReadBytes(support / "country.dat"), "RA*;US UNITED STATES\r\nRB*;MD MARYLAND\r\n\r\n");
}

TEST_F(LevelingWebTest, BadRepliesLeaveEveryTableAsItWas) {
  const std::string goodRow = LevWebRow(LevWebInstCells("238", "AGENCY", "2004-05-17", "100"));
  struct Case {
    const char* what;
    char table;  // I inst, R rods, C contrib, N country
    pvtest::StubReply reply;
    std::string message;
    std::string title;
  } cases[] = {
      {"no rows", 'I', {.body = "<html>nothing</html>\r\n"}, "\r\nNo data returned!\r\ninst.dat was not changed.",
       kInstUpdateTitle},
      {"NUL", 'I', {.body = goodRow + std::string("\0", 1)}, "\r\nInvalid data returned!", kInstUpdateTitle},
      {"byte Windows-1252 leaves undefined", 'C', {.body = "XA1 AG\x81NCY\r\n"}, "\r\nInvalid data returned!",
       "Update Contrib.dat File"},
      {"markup only", 'N', {.body = "<html>\r\n<p>\r\n"}, "\r\nNo data returned!\r\ncountry.dat was not changed.",
       "Update Contry.dat File"},
      {"short row", 'I', {.body = goodRow + "\r\n<tr><td>242<td>SN9<td>M\r\n"},
       "\r\nLine 2 of the reply is a row of 4 cells; 18 are needed.", kInstUpdateTitle},
      {"no date", 'R', {.body = "<tr><td>395<td>R1<td>M<td>T<td>M<td>1<td>SOON<td>A<td>L<td><td><td>1<td>20.0C\r\n"},
       "\r\nLine 1 of the reply: \"SOON\" is not a date.", kRodsUpdateTitle},
      {"service failure", 'R', {.body = "INPUT INCOMPLETE"}, "Invalid input data!\r\n", kRodsUpdateTitle},
      {"service failure", 'C', {.body = "INPUT INCOMPLETE"}, "Invalid input data!", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pvtest::HttpStub own;
    own.route("*", {c.reply});
    ASSERT_TRUE(own.start(60)) << own.error();
    SaveSetting("Lumbrate", "Settings", "AgencyHost", own.base());
    const char* name = c.table == 'I' ? "inst.dat" : c.table == 'R' ? "rods.dat" : c.table == 'C' ? "contrib.dat"
                                                                                                  : "country.dat";
    pvtest::WriteBytes(support / name, "OLD TABLE\r\n");
    const UpdateOutcome o = c.table == 'I'   ? UpdateInstTable(folder, true)
                            : c.table == 'R' ? UpdateRodsTable(folder, true)
                            : c.table == 'C' ? UpdateLevelingContrib(folder)
                                             : UpdateLevelingCountry(folder);
    EXPECT_EQ(o.message, c.message);
    EXPECT_EQ(o.title, c.title);
    EXPECT_EQ(pvtest::ReadBytes(support / name), "OLD TABLE\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(support), fs::directory_iterator()), 1);
    fs::remove(support / name);
  }
}

TEST_F(LevelingWebTest, LevelProjectsListEveryTieOnTheLineOfItsMark) {
  stub.route("/CORS-Proxy/get_cities/bmties",
             {{.body = "<table>\r\n<tr><td>AB1234</td><td>Mark one</td><td>L12345</td></tr>\r\n"
                       "<TR><TD>AB1234</TD><TD>MARK ONE</TD><TD>L23456      X</TD></TR>\r\n</table>\r\n"},
              {.body = "<tr><td>AB1234</td><td>MARK ONE</td><td>L34567</td></tr>\r\n"},
              {.body = "<tr><td>AB 12&X</td><td>A VERY LONG DESIGNATION OF THIRTY-FIVE</td><td>L1</td></tr>"}});
  Start();
  intLowSSN = 1;
  intHighSSN = 4;
  strMarkPid[1] = "AB1234";
  strMarkPid[2] = "AB1234";  // the same mark again: its ties join the line
  strMarkPid[3] = "      ";
  strMarkPid[4] = " AB 12&x ";
  std::vector<int> progress;
  UpdateProgress p;
  p.setValue = [&](int v) { progress.push_back(v); };
  const LevelProjectsResult r = ListLevelProjects(p);
  EXPECT_EQ(r.failure.message, "");
  EXPECT_EQ(r.listing,
            "PID     DESIGNATION                     ACCESSION\r\n"
            "\r\nAB1234  MARK ONE                        L12345  L23456  L34567"
            "\r\nAB 12&X  A VERY LONG DESIGNATION OF THI  L1");
  EXPECT_EQ(progress, (std::vector<int>{1, 2, 3}));
  const auto q = stub.requests();
  ASSERT_EQ(q.size(), 3u);
  EXPECT_EQ(q[0].query, "pid=AB1234");
  // Trimmed and escaped: one value, not two keys.
  ASSERT_EQ(q[2].params.size(), 1u);
  EXPECT_EQ(q[2].params[0].second, "AB 12&x");
}

TEST_F(LevelingWebTest, LevelProjectsStopWithoutAListingOnABadReply) {
  stub.route("/CORS-Proxy/get_cities/bmties",
             {{.body = "<tr><td>AB1234</td><td>MARK</td><td>L1</td></tr>\r\n"},
              {.body = "<tr><td>AB1235</td><td>MARK</td></tr>\r\n"}});
  Start();
  intLowSSN = 1;
  intHighSSN = 2;
  strMarkPid[1] = "AB1234";
  strMarkPid[2] = "AB1235";
  LevelProjectsResult r = ListLevelProjects({});
  EXPECT_EQ(r.listing, "");
  EXPECT_EQ(r.failure.message, "\r\nLine 1 of the reply is a row of 2 cells; 3 are needed.");
  EXPECT_EQ(r.failure.title, "View Level Projects");

  strMarkPid[1] = strMarkPid[2] = "";
  r = ListLevelProjects({});
  EXPECT_EQ(r.failure.message, "No existing marks with PIDs found!");
}
