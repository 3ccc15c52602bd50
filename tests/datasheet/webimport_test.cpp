// Web imports and PIDs from load and restart files: the mark-list URLs and
// readers, the typed PID list, the import against the local HTTP service
// down to the project's records, and the load and restart files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "datasheet/batchdownload.h"
#include "datasheet/webimport.h"
#include "datasheettestdata.h"
#include "store/descrecord.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"
#include "support/faultwalk.h"
#include "webfixture.h"

namespace fs = std::filesystem;

namespace {

using dstest::L;

// A short datasheet of one mark, in the agency's line layout.
std::vector<std::string> ImportSheet(const std::string& pid, const std::string& designation,
                                     const std::string& text = "'THE MARK IS 2 FT SOUTH OF THE ROAD.") {
  return {dstest::PageStart(),
          L(pid).At(9, std::string(70, '*')),
          L(pid).At(10, "DESIGNATION -  ").At(25, designation),
          L(pid).At(10, "PID         -  ").At(25, pid),
          L(pid).At(10, "STATE/COUNTY-  ").At(25, "MD/PRINCE GEORGES"),
          L(pid),
          L(pid).At(34, "STATION DESCRIPTION"),
          L(pid),
          L(pid).At(8, text)};
}

std::string Reply(const std::vector<std::vector<std::string>>& sheets) {
  std::string text;
  for (const auto& sheet : sheets)
    for (const std::string& line : sheet) text += line + "\n";
  return text;
}

std::string ImportRecord(const std::string& ssn, const std::string& designation, const std::string& pid = "") {
  DescRecord r;
  ClearRecord(r);
  r.SSN = ssn;
  r.Designation = designation;
  r.PID = pid;
  r.EndMark = "@";
  return std::string(RecordBytes(r));
}

DescRecord ImportRecordAt(const std::string& bytes, std::size_t recNo) {
  DescRecord r;
  SetRecordBytes(r, std::string_view(bytes).substr((recNo - 1) * kDescRecordLength, kDescRecordLength));
  return r;
}

class WebImportTest : public WebTest {
 protected:
  void SetUp() override {
    WebTest::SetUp();
    dir = pvtest::MakeTempDir("import");
    strSupportPath = dir.string() + "/";
    pvtest::WriteBytes(dir / "Contrib.dat", dstest::kContrib);
    des = dir / "p.des";
  }
  // A project of the records given after the header, opened.
  void Project(const std::vector<std::string>& records) {
    std::string bytes = ImportRecord("0000", "");
    for (const std::string& r : records) bytes += r;
    pvtest::WriteBytes(des, bytes);
    strDesFileName = des.string();
    std::string err;
    LoadDesFile(strDesFileName, err);
    ASSERT_EQ(err, "");
  }
  std::string OnDisk() const { return pvtest::ReadBytes(des); }

  fs::path dir, des;
};

// --- Mark lists and PID lists ---------------------------------------------------------------

TEST_F(WebImportTest, MarkListUrlsEscapeEveryValue) {
  SaveSetting("Parvane", "Settings", "AgencyHost", "http://agency.test");
  EXPECT_EQ(RadiusMarkListUrl("N384512", "W0770530", "5", "X-0-0"),
            "http://agency.test/cgi-bin/get_mark_list.prl?1=RADIUS&2=N384512&3=W0770530&4=5&5=X-0-0");
  EXPECT_EQ(ProjectMarkListUrl("L26500/15", "COR-D"),
            "http://agency.test/cgi-bin/get_mark_list.prl?1=PROJECT&2=L26500%2F15&3=N&4=COR-D");
  // A typed "&" cannot add a key.
  EXPECT_EQ(CountyMarkListUrl("MD", "033&4=Y", "X-0-0"),
            "http://agency.test/cgi-bin/get_mark_list.prl?1=COUNTY&2=MD&3=033%264%3DY&4=X-0-0");
  EXPECT_EQ(LimitsMarkListUrl("N384500", "W0770600", "N390000", "W0770000", "H-A-B"),
            "http://agency.test/cgi-bin/get_mark_list.prl?1=MINMAX&2=N384500&3=W0770600&4=N390000&5=W0770000&6=H-A-B");
}

TEST_F(WebImportTest, MarkListReaders) {
  auto markLine = [](int n) {
    std::string line(40, ' ');
    char pid[8];
    std::snprintf(pid, sizeof pid, "AB%04d", n);
    line.replace(6, 6, pid);
    line.replace(28, 2, "|N");
    return line;
  };
  std::string reply = "HEADER LINE\n";
  for (int i = 1; i <= 1000; ++i) reply += markLine(i) + "\n";
  std::vector<std::string> pids;
  EXPECT_TRUE(ReadMarkList(reply, pids));
  ASSERT_EQ(pids.size(), 1000u);
  EXPECT_EQ(pids.front(), "AB0001");
  EXPECT_EQ(pids.back(), "AB1000");
  EXPECT_FALSE(ReadMarkList(reply + markLine(1001), pids));  // the 1001st stops it

  std::string county = "|....|AB1234" + std::string(39, ' ') + "K 45 RESET" + std::string(20, ' ') + "|\n";
  county += "no mark\n|....|CD5678\n";
  EXPECT_EQ(ReadCountyMarkList(county),
            (std::vector<std::string>{"AB1234 K 45 RESET" + std::string(20, ' '), "CD5678 "}));
}

TEST_F(WebImportTest, TypedPidLists) {
  EXPECT_EQ(PidListFromText("ab1234\r\ncd5678"), (std::vector<std::string>{"AB1234", "CD5678"}));
  // Every line counts: the empty one inside and the one after a final break.
  EXPECT_EQ(PidListFromText("AB1234\r\n\r\nCD5678\r\n"),
            (std::vector<std::string>{"AB1234", "", "CD5678", ""}));
  EXPECT_EQ(PidListFromText("\tAB1234   x"), (std::vector<std::string>{" AB1234 X"}));
  EXPECT_TRUE(PidListFromText("").empty());
}

TEST_F(WebImportTest, ProjectLimitsFromTheHeader) {
  DescRecord header;
  ClearRecord(header);
  header.Latitude = "384500";
  header.LatHemi = "N";
  header.Longitude = "0770600";
  header.LonHemi = "W";
  std::string text(4900, ' ');
  text.replace(1190, 7, "N390000");
  text.replace(1203, 8, "W0770000");
  header.NewText = text;
  ProjectLimits limits;
  EXPECT_TRUE(ReadProjectLimits(header, limits));
  EXPECT_EQ(limits.lowLat + limits.lowLon + limits.highLat + limits.highLon, "N384500W0770600N390000W0770000");
  text.replace(1191, 2, "95");
  header.NewText = text;
  EXPECT_FALSE(ReadProjectLimits(header, limits));
}

// --- The import ---------------------------------------------------------------------------

TEST_F(WebImportTest, ImportsEveryDatasheetOfTheReplyAtConsecutiveSsns) {
  stub.route("/cgi-bin/ds_pids.prl",
             {{.body = Reply({ImportSheet("AB1234", "K 45"), ImportSheet("CD5678", "TOWER")})}});
  Start();
  Project({ImportRecord("0007", "OLD MARK")});
  ClearDescRecord();
  const WebImportOutcome out = ImportDatasheets({"AB1234", "ZZ0000", "CD5678"}, {}, 8);
  EXPECT_EQ(out.downloadError, "");
  EXPECT_EQ(out.writeError, "");
  EXPECT_EQ(out.located, 2);  // the PID without a datasheet is skipped
  EXPECT_EQ(out.written, 2);
  ASSERT_EQ(stub.requests().size(), 1u);
  EXPECT_EQ(stub.requests()[0].query, "1=AB1234&2=ZZ0000&3=CD5678");
  const std::string bytes = OnDisk();
  ASSERT_EQ(bytes.size(), 4 * kDescRecordLength);
  const DescRecord first = ImportRecordAt(bytes, 3), second = ImportRecordAt(bytes, 4);
  EXPECT_EQ(first.SSN.str(), "0008");
  EXPECT_EQ(first.PID.str(), "AB1234");
  EXPECT_EQ(first.Designation.trimmed(), "K 45");
  EXPECT_EQ(second.SSN.str(), "0009");
  EXPECT_EQ(second.PID.str(), "CD5678");
  for (const DescRecord& r : {first, second}) {
    EXPECT_EQ(r.DRCode.str() + r.RecCode.str(), "RM");
    EXPECT_EQ(r.DateRecovered.str(), "        ");
    EXPECT_EQ(r.Condition.str(), " ");
  }
  EXPECT_EQ(intSSNIndex[9], 4);
  // The reply's useful lines are kept in Pilvor.dat.
  EXPECT_NE(pvtest::ReadBytes(PilvorDatPath()).find(" CD5678  PID"), std::string::npos);
}

// "@" in the agency's text would end the record in the project file: that
// datasheet is skipped and told, the next ones go on at the next SSNs.
TEST_F(WebImportTest, ADatasheetHoldingAnAtSignIsSkipped) {
  stub.route("/cgi-bin/ds_pids.prl",
             {{.body = Reply({ImportSheet("AB1234", "K 45"),
                              ImportSheet("EF0001", "MAIL BOX", "'WRITE TO FIELD.PARTY@EXAMPLE.ORG."),
                              ImportSheet("CD5678", "TOWER")})}});
  Start();
  Project({});
  WebImportHooks hooks;
  std::vector<std::string> told;
  hooks.skipped = [&](const std::string& message) { told.push_back(message); };
  const WebImportOutcome out = ImportDatasheets({"AB1234", "EF0001", "CD5678"}, {}, 1, hooks);
  EXPECT_EQ(out.writeError, "");
  EXPECT_EQ(out.written, 2);
  EXPECT_EQ(out.skipped, std::vector<std::string>{"EF0001"});
  EXPECT_EQ(told, std::vector<std::string>{SkippedDatasheetMessage("EF0001")});
  EXPECT_EQ(ImportDoneMessage(out), "Done!\r\n1 datasheets skipped (\"@\" in their text): EF0001.");
  const std::string bytes = OnDisk();
  ASSERT_EQ(bytes.size(), 3 * kDescRecordLength);
  EXPECT_EQ(ImportRecordAt(bytes, 2).SSN.str() + ImportRecordAt(bytes, 2).PID.str(), "0001AB1234");
  EXPECT_EQ(ImportRecordAt(bytes, 3).SSN.str() + ImportRecordAt(bytes, 3).PID.str(), "0002CD5678");
  EXPECT_EQ(intSSNIndex[2], 3);
}

TEST_F(WebImportTest, TheLastSsnIs9999) {
  stub.route("/cgi-bin/ds_pids.prl", {{.body = Reply({ImportSheet("AB0001", "A"), ImportSheet("AB0002", "B"),
                                                      ImportSheet("AB0003", "C")})}});
  Start();
  Project({});
  const WebImportOutcome out = ImportDatasheets({"AB0001", "AB0002", "AB0003"}, {}, 9998);
  EXPECT_EQ(out.writeError, "Could not write to .des file!");
  EXPECT_EQ(out.written, 2);
  const std::string bytes = OnDisk();
  ASSERT_EQ(bytes.size(), 3 * kDescRecordLength);
  EXPECT_EQ(ImportRecordAt(bytes, 3).SSN.str(), "9999");
}

// A run that would reach marks already in the project asks first; No writes
// nothing.
TEST_F(WebImportTest, ReplacingMarksIsAskedFirst) {
  stub.route("/cgi-bin/ds_pids.prl", {{.body = Reply({ImportSheet("AB0001", "A"), ImportSheet("AB0002", "B")})}});
  Start();
  Project({ImportRecord("0005", "FIVE"), ImportRecord("0006", "SIX")});
  const std::string before = OnDisk();
  WebImportHooks hooks;
  std::vector<std::pair<std::vector<std::string>, int>> asked;
  hooks.confirmReplace = [&](const std::vector<std::string>& marks, int start) {
    asked.emplace_back(marks, start);
    return false;
  };
  WebImportOutcome out = ImportDatasheets({"AB0001", "AB0002"}, {}, 6, hooks);
  EXPECT_TRUE(out.declined);
  EXPECT_EQ(asked, (std::vector<std::pair<std::vector<std::string>, int>>{{{"0006 SIX"}, 6}}));
  EXPECT_TRUE(OnDisk() == before);
  // The marks staged before the question are dropped: the index is the file's.
  EXPECT_EQ(intSSNIndex[7], 0);
  EXPECT_EQ(intHighSSN, 6);
  EXPECT_EQ(ReplaceMarksQuestion({"0006 SIX", "0007"}, 6),
            "The import would replace 2 marks of the project, from SSN 0006 on: 0006 SIX, 0007.\r\nReplace them?");
  // Yes replaces SSN 6 and appends 7; without Heading the recovery fields stay as parsed.
  hooks.confirmReplace = [](const std::vector<std::string>&, int) { return true; };
  ImportChoices choices;
  choices.heading = false;
  out = ImportDatasheets({"AB0001", "AB0002"}, choices, 6, hooks);
  EXPECT_EQ(out.written, 2);
  const std::string bytes = OnDisk();
  ASSERT_EQ(bytes.size(), 4 * kDescRecordLength);
  EXPECT_EQ(ImportRecordAt(bytes, 3).PID.str(), "AB0001");
  EXPECT_NE(ImportRecordAt(bytes, 3).RecCode.str(), "M");
}

// A PID the project already held (AB1001 at SSN 0001) was added again at
// the offered SSN with "Done!" and no question, and AB1234 and ab1234 in
// one list added one mark twice. A held PID is asked about: No skips it and
// names it, Yes replaces that mark at its SSN; a PID listed twice, in any
// case, is asked for once and adds one mark (the reply holding its
// datasheet twice, the PID is named).
TEST_F(WebImportTest, APidTheProjectHoldsIsAskedAboutAndOneListedTwiceAddsOneMark) {
  const std::string reply =
      Reply({ImportSheet("AB1001", "HELD"), ImportSheet("AB1234", "NEW"), ImportSheet("AB1234", "NEW")});
  stub.route("/cgi-bin/ds_pids.prl", {{.body = reply}, {.body = reply}});
  Start();
  Project({ImportRecord("0001", "OLD NAME", "AB1001")});
  const std::vector<std::string> pids = PidListFromText("AB1001\r\nAB1234\r\nab1234");
  WebImportHooks hooks;
  std::vector<std::pair<std::string, int>> asked;
  bool replace = false;
  std::vector<std::string> questions;
  hooks.confirmHeldPid = [&](const HeldMark& held) {
    asked.emplace_back(TrimBlanks(held.pid), held.ssn);
    questions.push_back(HeldPidQuestion(held));
    return replace;
  };
  WebImportOutcome out = ImportDatasheets(pids, {}, 2, hooks);
  EXPECT_EQ(out.writeError, "");
  EXPECT_EQ(out.written, 1);
  EXPECT_EQ(asked, (std::vector<std::pair<std::string, int>>{{"AB1001", 1}}));
  EXPECT_EQ(out.heldSkipped, std::vector<std::string>{"AB1001"});
  EXPECT_EQ(ImportDoneMessage(out), "Done!\r\n1 PIDs already in the project (skipped): AB1001.\r\n"
                                    "1 PIDs with more than one datasheet (one mark made, of the first): AB1234.");
  ASSERT_EQ(stub.requests().size(), 1u);
  EXPECT_EQ(stub.requests()[0].query, "1=AB1001&2=AB1234");
  std::string bytes = OnDisk();
  ASSERT_EQ(bytes.size(), 3 * kDescRecordLength);
  EXPECT_EQ(ImportRecordAt(bytes, 2).Designation.trimmed(), "OLD NAME");
  EXPECT_EQ(ImportRecordAt(bytes, 3).SSN.str() + ImportRecordAt(bytes, 3).PID.str(), "0002AB1234");
  EXPECT_EQ(HeldPidQuestion("AB1001", 1),
            "PID AB1001 is already in the project, at SSN 0001.\r\nReplace that mark with its datasheet?\r\n"
            "(No skips the PID.)");
  // The datasheet would replace the mark's designation: the question named
  // neither. It names both; one that stays the same is not mentioned.
  EXPECT_EQ(questions, std::vector<std::string>{
                           "PID AB1001 is already in the project, at SSN 0001 (OLD NAME).\r\n"
                           "Its datasheet names it HELD: the designation OLD NAME would become HELD.\r\n"
                           "Replace that mark with its datasheet?\r\n(No skips the PID.)"});
  EXPECT_EQ(HeldPidQuestion(HeldMark{"AB1001", 1, "SAME", "SAME"}), HeldPidQuestion("AB1001", 1));
  EXPECT_EQ(HeldPidsQuestion({HeldMark{"AB1001", 1, "OLD NAME", "HELD"}, HeldMark{"AB1002", 2, "SAME", "SAME"}}),
            "2 marks found are already in the project: AB1001 at SSN 0001 (OLD NAME, to become HELD), "
            "AB1002 at SSN 0002.\r\nReplace them?\r\n(No skips them; Cancel imports nothing.)");

  // Yes: each held mark takes its datasheet at its own SSN; nothing is added.
  replace = true;
  asked.clear();
  out = ImportDatasheets(pids, {}, 3, hooks);
  EXPECT_EQ(out.writeError, "");
  EXPECT_EQ(out.written, 2);
  EXPECT_EQ(asked, (std::vector<std::pair<std::string, int>>{{"AB1001", 1}, {"AB1234", 2}}));
  bytes = OnDisk();
  ASSERT_EQ(bytes.size(), 3 * kDescRecordLength);
  EXPECT_EQ(ImportRecordAt(bytes, 2).SSN.str() + ImportRecordAt(bytes, 2).Designation.trimmed(), "0001HELD");
  EXPECT_EQ(ImportRecordAt(bytes, 3).SSN.str() + ImportRecordAt(bytes, 3).PID.str(), "0002AB1234");
}

// By List of PIDs over a held mark: a reply cut inside its position line
// stored the longitude "0076551" with no letter ("Done!"); a reply's "."
// height replaced the held 12.345 M; a datasheet whose PID line names
// another mark (ZZ9999 in the reply for CD5678) made a new mark of it.
// Each now changes nothing and is named; a whole datasheet beside them is
// taken.
TEST_F(WebImportTest, WhatAReplyDoesNotGiveWholeChangesNothing) {
  const auto sheet = [](const std::string& pid, const std::string& pidLine, const std::vector<std::string>& more) {
    std::vector<std::string> lines = ImportSheet(pid, "HELD");
    lines[3] = L(pid).At(10, "PID         -  ").At(25, pidLine);
    lines.insert(lines.begin() + 5, more.size(), std::string());
    for (std::size_t i = 0; i < more.size(); ++i) lines[5 + i] = L(pid).At(8, more[i]);
    return lines;
  };
  const std::string whole = "* NAD 83(2011)-  39 01 02.12345(N)    076 05 06.54321(W)     ADJUSTED";
  const std::string cut = "* NAD 83(2011)-  39 01 02.12345(N)    076 55 1";
  const std::string noHeight = "* NAVD 88     -         .    (meters)        .    (feet)  ADJUSTED";
  stub.route("/cgi-bin/ds_pids.prl",
             {{.body = Reply({sheet("AB1001", "AB1001", {cut}), sheet("AB1002", "AB1002", {whole, noHeight}),
                              sheet("CD5678", "ZZ9999", {whole})})}});
  Start();
  DescRecord one, two;
  for (auto [r, ssn, pid] : {std::tuple{&one, "0001", "AB1001"}, std::tuple{&two, "0002", "AB1002"}}) {
    ClearRecord(*r);
    r->SSN = ssn;
    r->PID = pid;
    r->Designation = "HELD";
    r->LatHemi = "N";
    r->Latitude = "384512.34567";
    r->LonHemi = "W";
    r->Longitude = "0770530.12345";
    r->OrthoHeight = "12.345";
    r->OrthoHeightUnits = "M ";
    r->VDatum = "88";
    r->EndMark = "@";
  }
  Project({std::string(RecordBytes(one)), std::string(RecordBytes(two))});
  const std::string before = OnDisk();
  WebImportHooks hooks;
  hooks.confirmHeldPid = [](const HeldMark&) { return true; };
  const WebImportOutcome out = ImportDatasheets({"AB1001", "AB1002", "CD5678"}, {}, 3, hooks);
  EXPECT_EQ(out.writeError, "");
  EXPECT_EQ(out.written, 1);
  EXPECT_EQ(ImportDoneMessage(out),
            "Done!\r\n1 datasheets whose position line does not read whole (not imported): AB1001.\r\n"
            "1 datasheets whose PID line names another mark (not imported): CD5678 (ZZ9999).");
  const std::string bytes = OnDisk();
  ASSERT_EQ(bytes.size(), 3 * kDescRecordLength) << "no mark made of another mark's datasheet";
  EXPECT_EQ(bytes.substr(kDescRecordLength, kDescRecordLength), before.substr(kDescRecordLength, kDescRecordLength));
  const DescRecord taken = ImportRecordAt(bytes, 3);
  EXPECT_EQ(taken.Latitude.trimmed(), "390102.12345");
  EXPECT_EQ(taken.OrthoHeight.trimmed() + "|" + std::string(taken.OrthoHeightUnits.view()), "12.345|M ");
}

TEST_F(WebImportTest, NoDataAndFailedDownloads) {
  stub.route("/cgi-bin/ds_pids.prl", {{.body = ""}, {.status = 500, .body = "Internal error"}});
  Start();
  Project({});
  const std::string before = OnDisk();
  WebImportOutcome out = ImportDatasheets({"AB1234"}, {}, 1);
  EXPECT_FALSE(out.downloadError.empty());
  EXPECT_TRUE(OnDisk() == before);
}

// The records of an import are one change: a failed file call at any step
// leaves the project as it was (and its SSN index), never a part of the
// import; a success leaves every record.
TEST_F(WebImportTest, AFailedWriteLeavesTheProjectAsItWas) {
  stub.route("/cgi-bin/ds_pids.prl",
             {{.body = Reply({ImportSheet("AB0001", "A"), ImportSheet("AB0002", "B"), ImportSheet("AB0003", "C")})}});
  Start();
  const std::vector<std::string> old = {ImportRecord("0001", "ONE"), ImportRecord("0002", "TWO")};
  Project(old);
  const std::string before = OnDisk();
  // SSN 2 is replaced, 3 and 4 are appended.
  ASSERT_EQ(ImportDatasheets({"AB0001", "AB0002", "AB0003"}, {}, 2).writeError, "");
  const std::string complete = OnDisk();
  ASSERT_EQ(complete.size(), 5 * kDescRecordLength);
  const long walked = pvtest::WalkFileFaults(
      [&] { Project(old); },
      [&] {
        const WebImportOutcome out = ImportDatasheets({"AB0001", "AB0002", "AB0003"}, {}, 2);
        return out.downloadError.empty() && out.writeError.empty();
      },
      [&](const pvtest::FaultStep& step) {
        const std::string now = OnDisk();
        if (now == complete) return;
        EXPECT_TRUE(now == before) << step.where() << ": a part of the import was written";
        EXPECT_FALSE(step.succeeded) << step.where();
        if (now == before) {
          EXPECT_EQ(intSSNIndex[3], 0) << step.where();
          EXPECT_FALSE(fs::exists(dir / ".p.des.undo")) << step.where();
        }
      });
  EXPECT_GT(walked, 3);
}

// --- Load and restart files ---------------------------------------------------------------

// A description header record of the load file: "@", SSN, PID, a blank,
// the designation, padded to 585 characters.
std::string LoadHeader(const std::string& ssn, const std::string& pid, const std::string& designation) {
  std::string r = "@" + ssn + pid + " " + designation;
  r.resize(585, ' ');
  return r;
}

TEST_F(WebImportTest, PidsFromALoadFile) {
  Project({ImportRecord("0001", "K 45"), ImportRecord("0002", "TOWER", "XX9999"), ImportRecord("0007", "SEVEN")});
  const fs::path ld = dir / "job.ld", listing = dir / "job.err";
  pvtest::WriteBytes(listing, "an old listing\r\n");
  std::string load = "D" + std::string(191, ' ') + LoadHeader("0001", "AB1234", "K 45") +
                     "T" + std::string(20, 'X') + '\0' + LoadHeader("0002", "CD5678", "TOWER") +
                     LoadHeader("0012", "EF0012", "TWELVE") + LoadHeader("0007", "GH0007", "SEVEN") +
                     "V12\n";
  pvtest::WriteBytes(ld, load);
  const PidCopyOutcome out = GetPidsFromLoadFile(ld.string(), listing.string());
  EXPECT_EQ(out.error, "");
  EXPECT_EQ(out.count, 2);
  const std::string bytes = OnDisk();
  EXPECT_EQ(ImportRecordAt(bytes, 2).PID.str(), "AB1234");
  EXPECT_EQ(ImportRecordAt(bytes, 3).PID.str(), "XX9999");  // a PID already there stays
  EXPECT_EQ(ImportRecordAt(bytes, 4).PID.str(), "GH0007");
  EXPECT_EQ(pvtest::ReadBytes(listing),
            "Designation in load file [TOWER]does not match .des file [TOWER]\r\n"
            "or PID already exists in .des file.\r\n"
            "Unable to find SSN 0012\r\n"
            // (the line feed read as CR LF)
            "Invalid tidal record for point \r\n0007 - length = \r\n5\r\n");

  // A clean run removes the old listing.
  pvtest::WriteBytes(ld, "D" + std::string(191, ' '));
  EXPECT_EQ(GetPidsFromLoadFile(ld.string(), listing.string()).count, 0);
  EXPECT_FALSE(fs::exists(listing));
}

// The command knows a listing of its own (asked about before it is
// replaced only when it is another command's).
TEST_F(WebImportTest, LoadFileListingKnownAsTheCommandsOwn) {
  Project({ImportRecord("0002", "TOWER", "XX9999"), ImportRecord("0007", "SEVEN")});
  const fs::path ld = dir / "own.ld", listing = dir / "own.err";
  pvtest::WriteBytes(ld, "D" + std::string(100, ' ') + LoadHeader("0002", "CD5678", "TOWER") +
                             LoadHeader("0012", "EF0012", "TWELVE") + LoadHeader("0007", "GH0007", "SEVEN") +
                             "V12" + "A" + std::string(10, 'X'));
  GetPidsFromLoadFile(ld.string(), listing.string());
  const std::string own = pvtest::ReadBytes(listing);
  ASSERT_FALSE(own.empty());
  EXPECT_TRUE(IsLoadFileListing(own)) << own;
  for (const char* other : {"an old listing\r\n", "", "\r\n", "Unable to find SSN 0012\r\nan old listing\r\n",
                            "0012 - THE LATITUDE IS MISSING\r\n"})
    EXPECT_FALSE(IsLoadFileListing(other)) << other;
}

// The length is the number alone: "length = 100", never padded to four
// places ("length =  100" before).
TEST_F(WebImportTest, LoadFileRecordsOfTheWrongLength) {
  Project({ImportRecord("0007", "SEVEN")});
  const fs::path ld = dir / "cut.ld", listing = dir / "cut.err";
  // Mark 7's tidal record cut by the next "@"; an SSN out of range is not
  // looked up.
  std::string load = LoadHeader("0007", "GH0007", "SEVEN") + "V12" + LoadHeader("0000", "ZZ0000", "ZERO") +
                     "A" + std::string(10, 'X') + LoadHeader("0007", "GH0007", "SEVEN").substr(0, 100);
  pvtest::WriteBytes(ld, load);
  GetPidsFromLoadFile(ld.string(), listing.string());
  EXPECT_EQ(pvtest::ReadBytes(listing),
            "Invalid tidal record for point \r\n0007 - length = \r\n3\r\n"
            "Unable to find SSN 0000\r\n"
            "Invalid project title record - \r\nlength = 11\r\n"
            "Invalid description header record for point 0007 - length = 100\r\n"
            "Designation in load file [SEVEN]does not match .des file [SEVEN]\r\n"
            "or PID already exists in .des file.\r\n");
}

// A PID or UID holding "@" in a restart file stopped the command at that
// mark with the writer's refusal, and the file's later lines were not read.
// Each is tested where it would enter the mark: named, not copied; the
// marks after it get theirs. (In a load file "@" opens the next record.)
TEST_F(WebImportTest, PidsHoldingAnAtSignAreNamedNotCopied) {
  const fs::path restart = dir / "at.restart";
  Project({ImportRecord("0001", "K 45"), ImportRecord("0002", "TOWER")});
  const auto line = [](const std::string& ssn, const std::string& pid, const std::string& designation) {
    std::string l = ssn + "  " + pid + "  " + designation;
    l.resize(66, ' ');
    return l + "UID00001";
  };
  pvtest::WriteBytes(restart, line("0001", "AB@234", "K 45") + "\r\n" + line("0002", "CD5678", "TOWER") + "\r\n");
  const PidCopyOutcome out = GetPidsFromRestartFile(restart.string());
  EXPECT_EQ(out.error, "");
  EXPECT_EQ(out.count, 1);
  EXPECT_EQ(out.named, std::vector<std::string>{"SSN 0001 not given its PID: \"@\" in the restart file's PID or UID."});
  EXPECT_EQ(ImportRecordAt(OnDisk(), 2).PID.str(), "      ");
  EXPECT_EQ(ImportRecordAt(OnDisk(), 3).PID.str(), "CD5678");
}

TEST_F(WebImportTest, PidsFromARestartFile) {
  Project({ImportRecord("0001", "K 45"), ImportRecord("0002", "Tower"), ImportRecord("0003", "OLD", "XX0003")});
  auto line = [](const std::string& ssn, const std::string& pid, const std::string& designation,
                 const std::string& uid) {
    std::string l = ssn + "  " + pid + "  " + designation;
    l.resize(66, ' ');
    return l + uid;
  };
  const fs::path restart = dir / "job.restart";
  // Unix line ends; a heading; a designation differing in case; a PID
  // already there; an SSN out of range; a line with a tab.
  pvtest::WriteBytes(restart, "SSN   PID     DESIGNATION\n" + line("0001", "AB1234", "K 45", "UID00001") + "\n" +
                                  line("0002", "CD5678", "TOWER", "UID00002") + "\n" +
                                  line("0003", "EF0003", "OLD", "UID00003") + "\n" +
                                  line("0000", "GH0000", "", "") + "\n" + "0001\tAB1234  K 45\n");
  const PidCopyOutcome out = GetPidsFromRestartFile(restart.string());
  EXPECT_EQ(out.error, "");
  EXPECT_EQ(out.count, 1);
  const std::string bytes = OnDisk();
  EXPECT_EQ(ImportRecordAt(bytes, 2).PID.str(), "AB1234");
  EXPECT_EQ(ImportRecordAt(bytes, 2).UID.str(), "UID00001  ");
  EXPECT_EQ(ImportRecordAt(bytes, 3).PID.str(), "      ");
  EXPECT_EQ(ImportRecordAt(bytes, 4).PID.str(), "XX0003");
  EXPECT_EQ(GetPidsFromRestartFile((dir / "none.restart").string()).error, "File not found!");
}


// One PID, one mark: a restart line and a load file's "@" record gave mark
// 0005 the PID mark 0001 (or 0002) already held ("1 PIDs updated"). Such a
// PID is refused by name; a PID no mark holds is copied beside it, and one
// given earlier in the same run counts as held.
TEST_F(WebImportTest, APidAnotherMarkHoldsIsNotCopied) {
  const auto project = [&] {
    Project({ImportRecord("0001", "ONE", "AB1001"), ImportRecord("0002", "TWO", "ab1002"), ImportRecord("0005", "FIVE"),
             ImportRecord("0006", "SIX"), ImportRecord("0007", "SEVEN")});
  };
  const auto line = [](const std::string& ssn, const std::string& pid, const std::string& designation) {
    std::string l = ssn + "  " + pid + "  " + designation;
    l.resize(66, ' ');
    return l + "UID" + ssn;
  };
  project();
  const fs::path restart = dir / "held.restart";
  pvtest::WriteBytes(restart, line("0005", "AB1001", "FIVE") + "\r\n" + line("0006", "CD6666", "SIX") + "\r\n" +
                                  line("0007", "CD6666", "SEVEN") + "\r\n");
  PidCopyOutcome out = GetPidsFromRestartFile(restart.string());
  EXPECT_EQ(out.error, "");
  EXPECT_EQ(out.count, 1);
  EXPECT_EQ(out.named, (std::vector<std::string>{"PID AB1001 of SSN 0005 not copied: SSN 0001 already holds it.",
                                                 "PID CD6666 of SSN 0007 not copied: SSN 0006 already holds it."}));
  std::string bytes = OnDisk();
  EXPECT_EQ(ImportRecordAt(bytes, 4).PID.str(), "      ");
  EXPECT_EQ(ImportRecordAt(bytes, 5).PID.str(), "CD6666");
  EXPECT_EQ(ImportRecordAt(bytes, 6).PID.str(), "      ");

  project();
  const fs::path ld = dir / "held.ld", listing = dir / "held.err";
  pvtest::WriteBytes(ld, "D" + std::string(191, ' ') + LoadHeader("0005", "AB1002", "FIVE") +
                             LoadHeader("0006", "CD6666", "SIX"));
  out = GetPidsFromLoadFile(ld.string(), listing.string());
  EXPECT_EQ(out.error, "");
  EXPECT_EQ(out.count, 1);
  EXPECT_EQ(out.named, std::vector<std::string>{"PID AB1002 of SSN 0005 not copied: SSN 0002 already holds it."});
  EXPECT_EQ(pvtest::ReadBytes(listing), "PID AB1002 of SSN 0005 not copied: SSN 0002 already holds it.\r\n");
  EXPECT_TRUE(IsLoadFileListing(pvtest::ReadBytes(listing)));
  bytes = OnDisk();
  EXPECT_EQ(ImportRecordAt(bytes, 4).PID.str(), "      ");
  EXPECT_EQ(ImportRecordAt(bytes, 5).PID.str(), "CD6666");
}

// A reply holding one PID's datasheet twice made one mark, and said nothing
// of the second: the Pilvor (.dat) import of the same saved reply made two.
// Both make one mark of the first datasheet, and name the PID. A web
// replace with Position alone keeps what the datasheet does not give (the
// held mark's VM number and height), as the file import does.
TEST_F(WebImportTest, APidWhoseDatasheetComesTwiceIsOneMarkAndNamed) {
  stub.route("/cgi-bin/ds_pids.prl",
             {{.body = Reply({ImportSheet("AB7777", "FIRST"), ImportSheet("AB1235", "OTHER"),
                              ImportSheet("AB7777", "SECOND")})},
              {.body = Reply({ImportSheet("AB7777", "WEB NAME")})}});
  Start();
  Project({});
  ClearDescRecord();
  WebImportOutcome out = ImportDatasheets({"AB7777", "AB1235"}, {}, 10);
  EXPECT_EQ(out.written, 2);
  EXPECT_EQ(out.repeated, std::vector<std::string>{"AB7777"});
  EXPECT_EQ(ImportDoneMessage(out),
            "Done!\r\n1 PIDs with more than one datasheet (one mark made, of the first): AB7777.");
  std::string bytes = OnDisk();
  ASSERT_EQ(bytes.size(), 3 * kDescRecordLength);
  EXPECT_EQ(ImportRecordAt(bytes, 2).Designation.trimmed(), "FIRST");

  // The held mark, replaced with Position alone.
  DescRecord held;
  ClearRecord(held);
  held.SSN = "0001";
  held.PID = "AB7777";
  held.Designation = "MY NAME";
  held.VMNum = "VM42";
  held.OrthoHeight = "12.345";
  held.OrthoHeightUnits = "M ";
  held.VDatum = "88";
  held.VSource = "H";
  held.EndMark = "@";
  Project({std::string(RecordBytes(held))});
  WebImportHooks hooks;
  hooks.confirmHeldPids = [](const std::vector<HeldMark>&) { return HeldPidsAnswer::Replace; };
  ImportChoices positionOnly;
  positionOnly.heading = false;
  positionOnly.text = false;
  out = ImportDatasheets({"AB7777"}, positionOnly, 5, hooks);
  EXPECT_EQ(out.written, 1);
  bytes = OnDisk();
  ASSERT_EQ(bytes.size(), 2 * kDescRecordLength);
  const DescRecord now = ImportRecordAt(bytes, 2);
  EXPECT_EQ(now.Designation.trimmed(), "WEB NAME");
  EXPECT_EQ(now.VMNum.trimmed() + "|" + now.OrthoHeight.trimmed() + now.OrthoHeightUnits.trimmed() +
                now.VDatum.trimmed() + now.VSource.trimmed(),
            "VM42|12.345M88H");
}

}  // namespace
