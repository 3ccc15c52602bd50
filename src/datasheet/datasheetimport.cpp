#include "datasheet/datasheetimport.h"

#include <map>

#include "datasheet/datasheetreader.h"
#include "exchange/scratchproject.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/pathhelpers.h"
#include "store/projectfile.h"
#include "store/projectfileio.h"
#include "store/texthelpers.h"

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
                                           const std::function<void(int)>& progress) {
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
  // The first datasheet of each PID.
  std::map<std::string, std::int32_t> starts;
  for (int k = 1; k <= count && k < static_cast<int>(sheetPids.size()); ++k)
    starts.emplace(FitText(sheetPids[static_cast<std::size_t>(k)], 6), firstLines[static_cast<std::size_t>(k)]);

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
  long records = project.records() < 1 ? 1 : project.records();
  int ssn = firstSsn;
  int done = 0;
  for (const std::string& pid : pids) {
    while (ssn <= kMaxSsn && intSSNIndex[static_cast<std::size_t>(ssn)] != 0) ++ssn;
    if (ssn > kMaxSsn) {
      fail("No free SSN up to 9999 for " + pid + ".");
      break;
    }
    const auto start = starts.find(FitText(pid, 6));
    if (start == starts.end()) {
      fail("No datasheet of " + pid + " in the file.");
      break;
    }
    ClearDescRecord();
    std::string parseError;
    ParseDatasheet(pid, lines, static_cast<std::size_t>(start->second), options.position, options.heading,
                   options.text, parseError);
    CurDesc.SSN = FormatNumber(ssn, "0000");
    if (options.heading) {
      CurDesc.DRCode = "R";
      CurDesc.RecCode = "M";
    }
    ++records;
    if (why = project.Write(records, CurDesc); !why.empty()) {
      fail(why);
      break;
    }
    intSSNIndex[static_cast<std::size_t>(ssn)] = static_cast<int16_t>(records);
    result.ssns.push_back(ssn);
    if (progress) progress(++done);
  }
  if (why = project.Commit(); !why.empty()) {
    result.ssns.clear();
    fail(why);
  }
  return result;
}
