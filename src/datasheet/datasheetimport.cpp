#include "datasheet/datasheetimport.h"

#include <map>
#include <set>

#include "datasheet/datasheetreader.h"
#include "datasheet/webimport.h"
#include "exchange/scratchproject.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "platform/writelock.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/headerrecord.h"
#include "store/pathhelpers.h"
#include "store/projectfile.h"
#include "store/projectfileio.h"
#include "store/texthelpers.h"

namespace {

std::string PidKey(std::string_view pid) { return UpperCase1252(TrimBlanks(BlankNuls(pid))); }

// The SSN of the first mark in file order of each PID the project holds.
std::map<std::string, int> HeldPidSsns(const std::string& projectPath) {
  std::map<std::string, int> held;
  desio::RecordFile project;
  if (!project.open(projectPath, "rb", kDescRecordLength)) return held;
  const long records = CountDescRecords(projectPath);
  DescRecord r;
  for (long recNo = 2; recNo <= records; ++recNo) {
    if (!project.read(recNo, reinterpret_cast<char*>(&r))) break;
    if (r.SSN.isBlank()) continue;
    const std::string key = PidKey(r.PID.view());
    const double ssn = Val(BlankNuls(r.SSN.view()));
    if (!key.empty() && ssn >= 1 && ssn <= kMaxSsn) held.emplace(key, CIntRound(ssn));
  }
  return held;
}

}  // namespace

std::string DatasheetMarkList(const std::string& path, std::vector<std::string>& entries) {
  entries.clear();
  std::vector<std::string> marks;
  if (std::string why = ListDatasheetMarks(path, marks); !why.empty()) return why;
  if (marks.size() < 2) return kMsgNoDesignatLine;
  for (std::size_t i = 1; i < marks.size(); ++i)
    if (!TrimBlanks(marks[i]).empty()) entries.push_back(marks[i]);
  SortByColumn(entries, 8);
  return {};
}

int HighestSsnUsed(const std::string& projectPath) {
  desio::RecordFile project;
  if (!project.open(projectPath, "rb", kDescRecordLength)) return 0;
  const long records = CountDescRecords(projectPath);
  int highest = 0;
  DescRecord r;
  for (long recNo = 2; recNo <= records; ++recNo) {
    if (!project.read(recNo, reinterpret_cast<char*>(&r))) break;
    const double v = Val(BlankNuls(r.SSN.view()));
    if (v > highest && v <= kMaxSsn) highest = CIntRound(v);
  }
  return highest;
}

DatasheetImportResult ImportDatasheetMarks(const std::string& datPath, const std::string& projectPath,
                                           const std::vector<std::string>& pids, int firstSsn,
                                           const DatasheetImportOptions& options,
                                           const std::function<void(int)>& progress,
                                           const std::function<HeldPidsAnswer(const std::vector<HeldMark>&)>& confirmHeldPids) {
  DatasheetImportResult result;
  auto fail = [&result](const std::string& why) {
    result.failure = std::string(kMsgErrorReadingPilvor) + (why.empty() ? "" : "\r\n" + why);
  };
  if (pids.empty()) return result;
  if (firstSsn < 1 || firstSsn > kMaxSsn) {
    fail("The starting SSN " + std::to_string(firstSsn) + " is outside 1-9999.");
    return result;
  }
  std::string bytes;
  if (std::string why = ReadWholeFile(datPath, bytes); !why.empty()) {
    fail(why);
    return result;
  }
  const std::vector<std::string> lines = SplitLines(bytes);
  bytes.clear();
  std::vector<std::int32_t> firstLines;
  std::vector<std::string> sheetPids;
  int count = 0;
  PickCheckedLines(lines, firstLines, sheetPids, count);
  // The first datasheet of each PID, and how many the file holds.
  std::map<std::string, std::int32_t> starts;
  std::map<std::string, int> sheetsOf;
  for (int k = 1; k <= count && k < static_cast<int>(sheetPids.size()); ++k) {
    starts.emplace(FitText(sheetPids[static_cast<std::size_t>(k)], 6), firstLines[static_cast<std::size_t>(k)]);
    ++sheetsOf[PidKey(sheetPids[static_cast<std::size_t>(k)])];
  }

  // A PID the project holds: one question for all of them, from a reading
  // before the copy is taken (the question is not up while the project is
  // locked); what it allowed is checked again at the write.
  std::map<std::string, int> replaceAt;  // PID -> SSN of the mark its datasheet replaces
  std::set<std::string> skipHeld;
  if (confirmHeldPids) {
    const std::map<std::string, int> heldBy = HeldPidSsns(projectPath);
    std::vector<HeldMark> held;
    std::set<std::string> named;
    for (const std::string& pid : pids)
      if (const auto it = heldBy.find(PidKey(pid)); it != heldBy.end() && named.insert(it->first).second)
        held.push_back({pid, it->second, {}, {}});
    if (!held.empty()) {
      const HeldPidsAnswer answer = confirmHeldPids(held);
      if (answer == HeldPidsAnswer::Cancel) {
        result.declined = true;
        return result;
      }
      for (const HeldMark& h : held) {
        if (answer == HeldPidsAnswer::Replace) {
          replaceAt[PidKey(h.pid)] = h.ssn;
        } else {
          skipHeld.insert(PidKey(h.pid));
          result.heldSkipped.push_back(TrimBlanks(h.pid));
        }
      }
    }
  }

  // The copy takes the project's lock before anything is read of it.
  ScratchProject project;
  std::string why;
  if (why = project.Open(projectPath); !why.empty()) {
    fail(why);
    return result;
  }
  IndexDesFile(projectPath, why);
  if (!why.empty()) {
    fail(why);
    return result;
  }
  // Each mark to be replaced is still the one the question named: its SSN
  // holds that PID. Else nothing is written.
  for (const auto& [key, heldSsn] : replaceAt) {
    const long recNo = intSSNIndex[static_cast<std::size_t>(heldSsn)];
    DescRecord now;
    if (recNo < 2 || recNo > project.records() || !project.Read(recNo, now).empty() ||
        PidKey(now.PID.view()) != key) {
      project.Discard();
      fail(ChangedSinceReadText(projectPath));
      return result;
    }
  }
  long records = project.records() < 1 ? 1 : project.records();
  int ssn = firstSsn;
  int done = 0;
  // One PID, one mark: a PID chosen twice (the file lists each of its
  // datasheets) is imported once, from its first datasheet, and named.
  std::set<std::string> imported;
  for (const std::string& pid : pids) {
    if (!imported.insert(PidKey(pid)).second) continue;
    if (const auto n = sheetsOf.find(PidKey(pid)); n != sheetsOf.end() && n->second > 1)
      result.repeated.push_back(TrimBlanks(pid));
    if (skipHeld.count(PidKey(pid))) continue;
    // A held PID's datasheet goes over its mark, at its SSN; any other to
    // the next free SSN, appended.
    const auto replace = replaceAt.find(PidKey(pid));
    const bool replacing = replace != replaceAt.end();
    if (!replacing) {
      while (ssn <= kMaxSsn && intSSNIndex[static_cast<std::size_t>(ssn)] != 0) ++ssn;
      if (ssn > kMaxSsn) {
        fail("No free SSN up to 9999 for " + pid + ".");
        break;
      }
    }
    const int markSsn = replacing ? replace->second : ssn;
    const auto start = starts.find(FitText(pid, 6));
    if (start == starts.end()) {
      fail("No datasheet of " + pid + " in the file.");
      break;
    }
    ClearDescRecord();
    std::string parseError;
    ParseDatasheet(pid, lines, static_cast<std::size_t>(start->second), options.position, options.heading,
                   options.text, parseError);
    if (options.heading) {
      CurDesc.DRCode = "R";
      CurDesc.RecCode = "M";
    }
    const long recNo = replacing ? intSSNIndex[static_cast<std::size_t>(markSsn)] : records + 1;
    // A held mark takes the parts chosen and keeps the rest of what it
    // holds (its text, its condition, what no part chosen covers).
    if (replacing) {
      DescRecord held;
      if (why = project.Read(recNo, held); !why.empty()) {
        fail(why);
        break;
      }
      TakeDatasheetParts(held, CurDesc, options.position, options.heading, options.text);
      if (options.heading) {
        held.DRCode = "R";
        held.RecCode = "M";
      }
      CurDesc = held;
    }
    CurDesc.SSN = FormatNumber(markSsn, "0000");
    // A datasheet holding "@" is left out and named, as every import
    // leaves such a record out; it takes no SSN.
    if (!PlacesOfRecordEnd(CurDesc, false).empty()) {
      result.skipped.push_back(TrimBlanks(pid));
      continue;
    }
    if (why = project.Write(recNo, CurDesc); !why.empty()) {
      fail(why);
      break;
    }
    if (!replacing) {
      records = recNo;
      intSSNIndex[static_cast<std::size_t>(markSsn)] = static_cast<int16_t>(recNo);
    }
    result.ssns.push_back(markSsn);
    if (progress) progress(++done);
  }
  if (why = project.Commit(); !why.empty()) {
    result.ssns.clear();
    fail(why);
  }
  return result;
}
