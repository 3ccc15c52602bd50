#include "leveling/build/levelline.h"

#include <algorithm>
#include <filesystem>

#include "leveling/build/vertobsrecord.h"
#include "leveling/translate/equipment.h"
#include "leveling/common/programwide.h"
#include "platform/disk.h"
#include "platform/fileops.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "platform/writelock.h"
#include "platform/settings.h"
#include "projectforms/projectheader.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/texthelpers.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSection = "Settings";
constexpr const char* kNewLineFailure = "Error in mnuLevelLine procedure.\r\n";

// One setting of the form: its key, its box, whether the form load and each
// showing read it, and the showing's default.
struct LineInfoSetting {
  std::string key;
  std::string& (*box)(LineInfoBoxes&);
  bool atLoad;
  bool atShow;
  const char* showDefault;
};

template <std::string LineInfoBoxes::*M>
std::string& Member(LineInfoBoxes& b) {
  return b.*M;
}
template <int N>
std::string& Title(LineInfoBoxes& b) {
  return b.txtLineTitle[N];
}
template <int N>
std::string& Comment(LineInfoBoxes& b) {
  return b.txtComment[N];
}

const std::vector<LineInfoSetting>& LineInfoSettings() {
  static const std::vector<LineInfoSetting> table = {
      {"Accession", &Member<&LineInfoBoxes::txtAccession>, true, true, "00000"},
      {"COP", &Member<&LineInfoBoxes::txtChief>, true, true, "   "},
      {"Class", &Member<&LineInfoBoxes::txtClass>, true, false, ""},
      {"Order", &Member<&LineInfoBoxes::txtOrder>, true, false, ""},
      {"State", &Member<&LineInfoBoxes::txtState>, true, true, "  "},
      {"Running", &Member<&LineInfoBoxes::txtRunning>, false, true, "2"},
      {"ProjTitle1", &Title<0>, true, true, ""},
      {"ProjTitle2", &Title<1>, true, true, ""},
      {"ProjTitle3", &Title<2>, true, true, ""},
      {"ProjTitle4", &Title<3>, true, true, ""},
      {"ProjComment1", &Comment<0>, true, true, ""},
      {"ProjComment2", &Comment<1>, true, true, ""},
      {"ProjComment3", &Comment<2>, true, true, ""},
      {"ProjComment4", &Comment<3>, true, true, ""},
  };
  return table;
}

std::string Tail(const std::string& line, int fromColumn) {
  return line.size() >= static_cast<std::size_t>(fromColumn) ? line.substr(fromColumn - 1) : "";
}

std::string Sequenced(const std::string& rest) {
  lngSeqNo += 10;
  return FormatNumber(lngSeqNo, "000000") + rest;
}

// `part`: the part number as written (blank for the only part).
std::string LineRecordText(const LineInfoBoxes& b, const std::string& agency, const std::string& part) {
  VertObsRecord r(FormatNumber(lngSeqNo, "000000") + "*10*");
  auto place = [&](std::string_view name, const std::string& value) {
    r.Place(*FindVertObsColumn(LineRecord, name), value);
  };
  place("AccessionNumber", "L" + TrimBlanks(b.txtAccession));
  place("LinePartNumber", part);
  place("RelevelCode", b.chkReleveling ? "R" : " ");
  // The six date boxes one after the other as typed: four-, two- and
  // two-digit texts fill FieldObsStart and FieldObsComp.
  r.Place(24, 16,
          b.txtStartYear + b.txtStartMonth + b.txtStartDay + b.txtEndYear + b.txtEndMonth + b.txtEndDay);
  place("Units", "MM");
  place("ToleranceFactor", strSectionMisclosure);
  place("OrderClass", PadField(b.txtOrder, 1) + PadField(b.txtClass, 1));
  place("StateOrCountry", PadField(b.txtState, 2));
  place("ResponsiblePerson", PadField(b.txtChief, 3));
  place("ObservingAgency", TrimBlanks(agency));
  place("SingleDoubleRun", b.txtRunning);
  place("RejectionMethod", "B");
  // The position code stays blank until the abstract writes the part's
  // section records with their positions (it then sets it).
  place("PositionCode", " ");
  return r.text();
}

// Where each line-information (*10*) record of the observation file's text
// begins.
std::vector<std::size_t> LineRecordStarts(const std::string& obs) {
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at < obs.size();) {
    std::size_t end = obs.find('\n', at);
    if (end == std::string::npos) end = obs.size();
    if (end - at >= 10 && obs.compare(at + 6, 4, "*10*") == 0) starts.push_back(at);
    at = end + 1;
  }
  return starts;
}

// The .bok with the agency, accession and line records at its head when its
// first line is not an A record (`changed` tells); an empty .bok stays empty.
std::string WithBokHeader(const std::string& bytes, const LineInfoBoxes& b, bool& changed) {
  changed = false;
  std::vector<std::string> lines = SplitLines(bytes);
  if (lines.empty() || (!lines[0].empty() && lines[0][0] == 'A')) return bytes;
  std::vector<std::string> head;
  head.push_back("A " + TrimBlanks(GetSetting(strProgramTitle, kSection, "AgencyFullName", "")));
  std::string p = "P L" + TrimBlanks(GetSetting(strProgramTitle, kSection, "Accession", ""));
  if (p.size() < 11) p.resize(11, ' ');
  head.push_back(p + b.txtLineTitle[0]);
  if (!TrimBlanks(b.txtComment[0]).empty()) head.push_back("L " + b.txtComment[0]);
  lines.insert(lines.begin(), head.begin(), head.end());
  changed = true;
  return JoinCrLf(lines);
}

}  // namespace

void LoadLineInfoSettings(LineInfoBoxes& boxes, bool atLoad) {
  for (const LineInfoSetting& s : LineInfoSettings()) {
    if (atLoad ? !s.atLoad : !s.atShow) continue;
    s.box(boxes) = GetSetting(strProgramTitle, kSection, s.key, atLoad ? "" : s.showDefault);
  }
}

void StoreLineInfoSettings(const LineInfoBoxes& boxes) {
  LineInfoBoxes copy = boxes;
  for (const LineInfoSetting& s : LineInfoSettings())
    SaveSetting(strProgramTitle, kSection, s.key, TrimBlanks(s.box(copy)));
}

std::string LineInfoDateFault(const LineInfoBoxes& boxes, std::string* box) {
  const struct {
    const std::string LineInfoBoxes::*text;
    const char *name, *caption;
    std::size_t width;
  } dates[] = {
      {&LineInfoBoxes::txtStartYear, "txtStartYear", "Line Start year", 4},
      {&LineInfoBoxes::txtStartMonth, "txtStartMonth", "Line Start month", 2},
      {&LineInfoBoxes::txtStartDay, "txtStartDay", "Line Start day", 2},
      {&LineInfoBoxes::txtEndYear, "txtEndYear", "Line End year", 4},
      {&LineInfoBoxes::txtEndMonth, "txtEndMonth", "Line End month", 2},
      {&LineInfoBoxes::txtEndDay, "txtEndDay", "Line End day", 2},
  };
  for (const auto& d : dates) {
    const std::string& text = boxes.*d.text;
    const bool digits = std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (text.size() == d.width && digits) continue;
    if (box) *box = d.name;
    return std::string("Invalid ") + d.caption + ": \"" + text + "\"\r\nExpected " + std::to_string(d.width) +
           " digits.";
  }
  return {};
}

std::vector<LevelingMessage> ScanBokForLineInfo(const std::string& bokPath, LineInfoBoxes& boxes) {
  std::vector<LevelingMessage> messages;
  double start = 0, end = 0;  // 30 December 1899 without a .bok
  if (!bokPath.empty() && disk::Exists(fs::path(bokPath))) {
    std::string bytes;
    if (std::string why = ReadWholeFile(bokPath, bytes); !why.empty()) {
      messages.push_back({why, strProgramTitle});
      return messages;
    }
    start = DateSerial(2010, 12, 31);
    bool anyDate = false;
    for (const std::string& line : SplitLines(bytes)) {
      if (line.empty()) continue;
      const VertObsRecord r(line);
      const char kind = static_cast<char>(line[0] >= 'a' && line[0] <= 'z' ? line[0] - 32 : line[0]);
      switch (kind) {
        case 'B': {
          // yymmdd read month first with the two-digit year: 00-29 are
          // 2000-2029, 30-99 are 1930-1999.
          const std::optional<double> d =
              DateFromText(r.Cols(59, 2) + "/" + r.Cols(61, 2) + "/" + r.Cols(57, 2));
          if (!d) {
            messages.push_back({line + "\r\nInvalid date in .lvl file!", strProgramTitle});
            break;
          }
          if (!anyDate || *d < start) start = *d;
          if (!anyDate || *d > end) end = *d;
          anyDate = true;
          break;
        }
        case 'C':
          blnCollApplied = r.Cols(35, 1) != "N";
          boxes.txtComment[0] = blnCollApplied ? "COLLIMATION CORRECTION APPLIED IN INSTRUMENT"
                                               : "COLLIMATION CORRECTION NOT APPLIED IN INSTRUMENT";
          break;
        case 'I': {
          const std::string serial = TrimBlanks(r.Cols(7, 8));
          // The instrument is its code and serial together.
          if (!serial.empty()) {
            strInstSerial[0] = serial;
            strInstCode[0] = r.Cols(3, 3);
          }
          boxes.txtOrder = r.Cols(74, 1);
          boxes.txtClass = r.Cols(76, 1);
          break;
        }
        case 'L':
          boxes.txtLineTitle[0] = TrimBlanks(Tail(line, 3));
          break;
        case 'P':
          boxes.txtAccession = TrimBlanks(r.Cols(4, 7));
          break;
        default:
          break;
      }
    }
  }
  boxes.txtStartYear = FormatDate(start, "yyyy");
  boxes.txtStartMonth = FormatDate(start, "mm");
  boxes.txtStartDay = FormatDate(start, "dd");
  boxes.txtEndYear = FormatDate(end, "yyyy");
  boxes.txtEndMonth = FormatDate(end, "mm");
  boxes.txtEndDay = FormatDate(end, "dd");
  return messages;
}

LevelingMessage AppendLevelLineRecords(const LineInfoBoxes& boxes, const std::string& agency,
                                       std::string& obs, bool& complete) {
  complete = false;
  strProjVOrder = boxes.txtOrder;
  strProjVClass = boxes.txtClass;
  if (std::string why = LoadDefaultTolerances(strProjVOrder, strProjVClass); !why.empty())
    return {kNewLineFailure + why, kNewLevelLineTitle};

  // Appended records start on a line of their own.
  if (!obs.empty() && obs.back() != '\n') obs += "\r\n";

  // A project of one part leaves its part number blank (a blank number is
  // part 1). A blank number counts as every part where parts are told apart,
  // so when another part joins, the part left blank gets its "1" back.
  // The typed answer of the form's Part No. box (digits), not a record's
  // field: an empty answer is the part number 0, as the import takes it.
  std::string part = TrimBlanks(boxes.txtPart);
  const std::vector<std::size_t> lineRecords = LineRecordStarts(obs);
  if (lineRecords.empty() && Val(part) == 1) part.clear();
  if (!lineRecords.empty() && Val(part) != 1) {
    for (std::size_t start : lineRecords) {
      const std::size_t end = obs.find_first_of("\r\n", start);
      if ((end == std::string::npos ? obs.size() : end) >= start + 22 &&
          TrimBlanks(obs.substr(start + 18, 4)).empty())
        obs.replace(start + 18, 4, "1   ");
    }
  }

  std::vector<std::string> records;
  lngSeqNo += 10;
  records.push_back(LineRecordText(boxes, agency, part));
  for (int k = 0; k < 4 && !TrimBlanks(boxes.txtLineTitle[k]).empty(); ++k)
    records.push_back(Sequenced("*1" + PadFormat(k + 1, "0") + "*" + boxes.txtLineTitle[k]));

  LevelingMessage result{"", kNewLevelLineTitle};
  complete = true;
  if (blnCollApplied) {
    std::string instLine, why;
    LookupInstrument(ItemCode(strInstCode[0]), strInstSerial[0], instLine, why);
    std::string first = "*15*COLLIMATION CHECK TAKEN DAILY AND STORED INTERNALLY IN ";
    if (!why.empty()) {
      records.push_back(Sequenced(first));
      result.text = why + "\r\n";
      complete = false;
    } else {
      records.push_back(Sequenced(first + VertObsRecord(instLine).Cols(38, 8)));
      records.push_back(Sequenced("*15*AND USED TO CORRECT EACH ROD READING"));
    }
  } else {
    records.push_back(Sequenced("*15*COLLIMATION CHECK TAKEN DAILY BUT NOT APPLIED"));
  }
  if (complete)
    records.push_back(Sequenced("*15*CREATED BY LUMBRATE VERSION " + std::to_string(intAppMajor) + "." +
                                std::to_string(intAppMinor)));
  obs += JoinCrLf(records);
  return result;
}

LevelingMessage PutLineHeaderInBok(const LineInfoBoxes& boxes) {
  LevelingMessage result{"", kNewLevelLineTitle};
  if (strBokFileName.empty() || !disk::Exists(fs::path(strBokFileName))) return result;
  // The file is this writer's from its reading to its replacement.
  FileWriteLock lock;
  std::string bok;
  std::string why = lock.take(FileOnDisk(fs::path(strBokFileName)));
  if (why.empty()) why = ReadWholeFile(strBokFileName, bok);
  if (!why.empty()) return {kNewLineFailure + why, kNewLevelLineTitle};
  bool changed = false;
  const std::string newBok = WithBokHeader(bok, boxes, changed);
  if (!changed) return result;
  if (why = ReplaceFileSafely(fs::path(strBokFileName), newBok, OldVersion::Delete); !why.empty())
    return {kNewLineFailure + why, kNewLevelLineTitle};
  return result;
}

LevelingMessage NewLevelLine(const LineInfoBoxes& boxes, const std::string& agency) {
  const int32_t seqBefore = lngSeqNo;
  // The file is this writer's from its reading to its replacement.
  FileWriteLock lock;
  std::string content;
  std::string why = lock.take(FileOnDisk(fs::path(strVertObsFileName)));
  if (why.empty()) why = ReadWholeFile(strVertObsFileName, content);
  if (!why.empty()) return {kNewLineFailure + why, kNewLevelLineTitle};
  bool complete = false;
  const std::size_t before = content.size();
  LevelingMessage result = AppendLevelLineRecords(boxes, agency, content, complete);
  if (content.size() == before) {  // nothing appended: the tolerances could not be read
    lngSeqNo = seqBefore;
    return result;
  }
  if (why = ReplaceFileSafely(fs::path(strVertObsFileName), content, OldVersion::Delete); !why.empty()) {
    lngSeqNo = seqBefore;
    return {kNewLineFailure + why, kNewLevelLineTitle};
  }
  if (!complete) return result;
  return PutLineHeaderInBok(boxes);
}

std::string WithoutTerminator(const std::string& obs) {
  std::vector<std::string> lines = SplitLines(obs);
  // The terminator is the file's last record: blank lines after it go with
  // it, blank lines before it stay. A record without text of its own (an
  // empty *15* comment or title, "000035*15*") is no terminator, wherever it
  // stands: the terminator's columns 8-9 hold the job code, which begins
  // with a letter, never a record code.
  std::size_t last = lines.size();
  while (last > 0 && TrimBlanks(lines[last - 1]).empty()) --last;
  if (last == 0) return obs;
  const VertObsRecord r(lines[last - 1]);
  const char jobCode = r.Cols(8, 1)[0];
  if (TrimBlanks(r.Cols(1, 10)).empty() || !TrimBlanks(r.Cols(11, 70)).empty() ||
      (jobCode >= '0' && jobCode <= '9'))
    return obs;
  lines.resize(last - 1);
  return JoinCrLf(lines);
}

LevelingMessage DeleteLastLine() {
  // The file is this writer's from its reading to its replacement.
  FileWriteLock lock;
  std::string bytes;
  std::string why = lock.take(FileOnDisk(fs::path(strVertObsFileName)));
  if (why.empty()) why = ReadWholeFile(strVertObsFileName, bytes);
  if (!why.empty()) return {"\r\n" + why, kDeleteLastLineTitle};
  const std::string cut = WithoutTerminator(bytes);
  // A file without a terminator is left as it is.
  if (cut == bytes) return {"", kDeleteLastLineTitle};
  if (why = ReplaceFileSafely(fs::path(strVertObsFileName), cut, OldVersion::Delete); !why.empty())
    return {"\r\n" + why, kDeleteLastLineTitle};
  return {"", kDeleteLastLineTitle};
}
