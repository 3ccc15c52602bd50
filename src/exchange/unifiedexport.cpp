#include "exchange/unifiedexport.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "exchange/cleantext.h"
#include "exchange/unifiedrecords.h"
#include "platform/largebuffer.h"
#include "platform/fileops.h"
#include "store/headerrecord.h"
#include "store/lookups.h"
#include "store/projectfile.h"
#include "store/projectfileio.h"
#include "store/texthelpers.h"

namespace {

constexpr std::size_t kLineWidth = 70;

std::string Base(const std::string& projectPath) {
  return projectPath.size() > 4 ? projectPath.substr(0, projectPath.size() - 4) : std::string();
}

bool BlankText(std::string_view text) {
  return text.find_first_not_of(std::string_view(" \0", 2)) == std::string_view::npos;
}

// Characters `start` (1-based) to `start + width - 1`, blank-filled.
std::string Slice(std::string_view text, std::size_t start, std::size_t width) {
  return FitText(MidText(text, static_cast<long long>(start), static_cast<long long>(width)), width);
}

// Each run of four blanks becomes two (left to right, no rescanning), then
// each run of three becomes two, and every "|" goes afterwards: five blanks
// end as two, eight as three. One pass over the text, run by run.
std::string CollapseBlankRuns(std::string_view text) {
  // Written through a local pointer into room for the whole text (the
  // result is never longer); a store of a character may alias the string.
  std::string out(text.size(), ' ');
  char* o = out.data();
  std::size_t run = 0;
  auto flush = [&] {
    if (run < 3) {  // one or two blanks (between words, mostly) stay
      o += run;
    } else {
      const std::size_t afterFours = run / 4 * 2 + run % 4;
      o += afterFours / 3 * 2 + afterFours % 3;  // blanks already
    }
    run = 0;
  };
  for (const char c : text) {
    if (c == ' ') {
      ++run;
      continue;
    }
    if (run != 0) flush();
    *o = c == '|' ? ' ' : c;  // a "|" goes: its place stays a blank
    o += c != '|';
  }
  flush();
  out.resize(static_cast<std::size_t>(o - out.data()));
  return out;
}

// Builds one file: each line numbered on from 10 in steps of 10, CR LF after.
class TvlFile {
 public:
  // Room for a file of about `size` bytes, asked for at once (a text grown
  // line by line is copied to ever larger rooms).
  void reserve(std::size_t size) { ReserveLarge(text_, size); }
  void Add(const TvlLayout& layout, std::string_view code, const DescRecord* rec,
           const TvlValues& values = {}, std::span<const std::string_view> omit = {}) {
    if (text_.capacity() - text_.size() < kLineRoom)
      ReserveLarge(text_, std::max<std::size_t>(2 * text_.capacity(), std::size_t{1} << 20));
    AppendTvlLine(text_, layout, sequence_, code, rec, values, omit);
    text_ += "\r\n";
    sequence_ += 10;
  }
  const std::string& text() const { return text_; }

 private:
  static constexpr std::size_t kLineRoom = 256;
  std::string text_;
  long sequence_ = 10;
};

// The group letter of an agency code (the agency table is read once per
// export through LookupAgency's cache; codes are remembered here).
class AgencyGroups {
 public:
  bool Group(std::string_view code, std::string& group, std::string& errorText) {
    const std::string key(code);
    if (auto it = known_.find(key); it != known_.end()) {
      group = it->second;
      return true;
    }
    std::string c = key, name, err;
    group.clear();
    LookupAgency(c, group, name, &err);
    if (!err.empty()) {
      errorText = err;
      return false;
    }
    known_.emplace(key, group);
    return true;
  }

 private:
  std::map<std::string, std::string> known_;
};

// Setting codes whose phrase is written in record 26.
bool PhraseWritten(std::string_view code) {
  static constexpr std::string_view kCodes[] = {"00", "30", "31", "32", "34", "35", "36", "38"};
  for (std::string_view c : kCodes)
    if (code == c) return true;
  return false;
}

// Record 80 of a hand-held position: `decimals` of the second (1 or 2).
void AddPosition(TvlFile& pos, const DescRecord& rec, std::size_t decimals) {
  const std::string lat = BlankNuls(rec.Latitude.view()), lon = BlankNuls(rec.Longitude.view());
  pos.Add(TvlPosition, "80", &rec,
          {{"SSN", rec.SSN.str()},
           {"Designation", rec.Designation.str()},
           {"Latitude", lat},
           {"LatDecimals", std::string(MidText(lat, 8, static_cast<long long>(decimals)))},
           {"LatHemi", rec.LatHemi.str()},
           {"Longitude", lon},
           {"LonDecimals", std::string(MidText(lon, 9, static_cast<long long>(decimals)))},
           {"LonHemi", rec.LonHemi.str()}});
}

// The mark records of CurDesc in the description file.
bool AddMark(TvlFile& desc, TvlFile& pos, AgencyGroups& groups, char& previous,
             std::string& errorText) {
  DescRecord& r = CurDesc;
  if (TrimBlanks(BlankNuls(r.SurfSetCode.view())) == "08") r.SurfSetCode = "07";

  const std::string apps = PadField(r.AppCodes.view(), 3);
  const std::string applications = r.SatUse == "Y" ? "P" + apps : apps + " ";
  static constexpr std::string_view kNoPid[] = {"PID"};
  desc.Add(TvlMark, "10", &r, {{"Applications", applications}},
           r.RecCode == "N" ? std::span<const std::string_view>(kNoPid)
                            : std::span<const std::string_view>());

  if (r.HTech == "W") AddPosition(pos, r, 1);
  else if (r.HTech == "X") AddPosition(pos, r, 2);

  static constexpr std::string_view kNoUdgSet[] = {"UdgSetCode"};
  desc.Add(TvlDesignation, "13", &r, {},
           BlankText(r.UdgSetCode.view()) ? std::span<const std::string_view>(kNoUdgSet)
                                          : std::span<const std::string_view>());
  if (!BlankText(r.Alias.view())) desc.Add(TvlAlias, "15", &r);

  // Record 20: each part only for a known agency that is not of group M.
  std::string setGroup, recGroup;
  const bool setPart = !BlankText(r.SetAgency.view());
  const bool recPart = !BlankText(r.RecAgency.view());
  if (setPart && !groups.Group(r.SetAgency.view(), setGroup, errorText)) return false;
  if (recPart && !groups.Group(r.RecAgency.view(), recGroup, errorText)) return false;
  std::vector<std::string_view> omit;
  if (!setPart || setGroup == "M") omit.insert(omit.end(), {"SetGroup", "SetSlash", "SetAgency", "DateSet", "SetCOP"});
  if (!recPart || recGroup == "M")
    omit.insert(omit.end(), {"RecGroup", "RecSlash", "RecAgency", "DateRecovered", "RecCOP", "Condition"});
  desc.Add(TvlSetting, "20", &r, {{"SetGroup", setGroup}, {"RecGroup", recGroup}}, omit);

  const bool present = r.Condition != "X" && r.Condition != "N";
  if (present && !BlankText(r.SurfSetCode.view())) {
    const std::string code = r.SurfSetCode.str();
    desc.Add(TvlSurface, "26", &r, {{"SetPhrase", PhraseWritten(code) ? r.SetPhrase.str() : ""}});
  }
  if (present && !BlankText(r.Stamping.view())) desc.Add(TvlStamping, "28", &r);

  // Each line handed over in one value, without a copy.
  TvlValues text = {{"Text", std::string()}};
  for (std::string& line : BreakDescText(r.NewText.view(), previous)) {
    text[0].second.swap(line);
    desc.Add(TvlDescText, "30", nullptr, text);
  }
  return true;
}

}  // namespace

std::string UnifiedDescFilePath(const std::string& projectPath) {
  return Base(projectPath) + "_ha.txt";
}

std::string UnifiedPosFilePath(const std::string& projectPath) {
  return Base(projectPath) + "pos.txt";
}

std::vector<std::string> BreakDescText(std::string_view text, char& previous) {
  std::vector<std::string> out;
  // The blanks and NULs at either end would only collapse into blanks that
  // are trimmed: they are passed over first (most of a field is blank).
  const std::string_view used = TrimBlanksAndNuls(text);
  if (used.empty()) return out;
  std::string t = TrimBlanks(CollapseBlankRuns(BlankNuls(used))) + " ";
  for (std::string_view cut : {"AGPS POSITION", "DGPS POSITION", "POSITION:"}) {
    const std::size_t at = t.find(cut);
    if (at != std::string::npos && at > 0) t.resize(at);
  }

  std::string line;
  line.reserve(2 * kLineWidth);
  // The word is built in room for the whole text, through a local pointer.
  std::string wordRoom(t.size(), ' ');
  char* const wordStart = wordRoom.data();
  char* wordEnd = wordStart;
  auto place = [&] {
    const std::string_view word(wordStart, static_cast<std::size_t>(wordEnd - wordStart));
    // A word that does not fit goes to a new line (an empty line is not
    // written: a first word of 70 characters or more takes it).
    if (!line.empty() && line.size() + 1 + word.size() > kLineWidth) {
      out.push_back(line);
      line.assign(word);
    } else {
      line += ' ';
      line += word;
    }
    // Lines hold no leading blanks.
    if (!line.empty() && line.front() == ' ') line.erase(0, line.find_first_not_of(' '));
  };
  // The last character seen is kept in a local while the text is walked (a
  // store of a character may alias the caller's).
  char last = previous;
  for (const char c : t) {
    if (c == '\n') {
      place();
      out.push_back(line);
      line.clear();
      wordEnd = wordStart;
      continue;
    }
    if (c != ' ' && c != '\r') {
      *wordEnd++ = c;
    } else if (last >= '0' && last <= '9') {
      *wordEnd++ = ' ';  // a number keeps its unit; a carriage return never goes out
    } else {
      place();
      wordEnd = wordStart;
    }
    last = c;
  }
  previous = last;
  if (wordEnd != wordStart) place();
  out.push_back(line);
  return out;
}

UnifiedExportResult ExportUnifiedDescFile(const std::string& projectPath, const std::string& date) {
  UnifiedExportResult result;
  std::string errorText;
  IndexDesFile(projectPath, errorText);
  if (!errorText.empty()) {
    result.indexFailure = errorText;
    return result;
  }

  desio::RecordFile project;
  if (!project.open(projectPath, "rb", kDescRecordLength)) {
    result.description = project.error();
    return result;
  }
  DescRecord header;
  if (!project.read(1, reinterpret_cast<char*>(&header))) {
    result.description = project.error();
    return result;
  }
  const std::string text = BlankNuls(HeaderText(header, {1, 1300}));
  auto piece = [&](HeaderSpan s) { return text.substr(static_cast<std::size_t>(s.start - 1), static_cast<std::size_t>(s.width)); };
  const std::string job = piece(kHdrJobCode), title = piece(kHdrTitle), comment = piece(kHdrComment);

  // A mark gives a few lines of its own and at most one line for every 60
  // characters of its text, each about 80 characters long.
  long marks = 0;
  for (int ssn = 1; ssn <= kMaxSsn; ++ssn)
    if (intSSNIndex[static_cast<std::size_t>(ssn)] > 1) ++marks;
  TvlFile desc, pos;
  desc.reserve(static_cast<std::size_t>(marks) * (8 + sizeof(DescRecord::NewText) / 60) * 84 + 4096);
  pos.reserve(static_cast<std::size_t>(marks) * 84 + 4096);
  const TvlValues head = {{"Agency", piece(kHdrAgency)}, {"AgencyName", piece(kHdrAgcyName)}, {"Date", date}};
  TvlValues descHead = head, posHead = head;
  descHead.emplace_back("DataSet", kGeodDescDataSet);
  posHead.emplace_back("DataSet", kHztlObsDataSet);
  desc.Add(TvlHeader, job, nullptr, descHead);
  pos.Add(TvlHeader, job, nullptr, posHead);
  const TvlValues accession = {{"AccType", piece(kHdrAccType).substr(0, 1)},
                               {"Accession", piece(kHdrAccession).substr(0, 7)},
                               {"Line", piece(kHdrLine)}};
  desc.Add(TvlAccession, "00", nullptr, accession);
  pos.Add(TvlAccession, "00", nullptr, accession);

  // Title 1-280 and comment 1-350 in contiguous 70-character slices.
  desc.Add(TvlTextLine, "01", nullptr, {{"Text", Slice(title, 1, kLineWidth)}});
  const char* const codes[] = {"02", "03", "04", "05", "06", "07", "08", "09"};
  for (std::size_t i = 0; i < 8; ++i) {
    const std::string part = i < 3 ? Slice(title, 71 + 70 * i, kLineWidth)
                                   : Slice(comment, 1 + 70 * (i - 3), kLineWidth);
    if (!TrimBlanks(part).empty()) desc.Add(TvlTextLine, codes[i], nullptr, {{"Text", part}});
  }
  pos.Add(TvlTextLine, "10", nullptr, {{"Text", Slice(title, 1, kLineWidth)}});
  for (const char* note : kPositionFileNotes) pos.Add(TvlTextLine, "11", nullptr, {{"Text", note}});

  AgencyGroups groups;
  char previous = ' ';
  // Marks whose records follow one another in the file (the SSN order of
  // a project kept in order) are read a block of records at a time.
  constexpr long kBlockRecords = 64;
  std::vector<DescRecord> block;
  long blockFirst = 0, blockHeld = 0;
  auto readMark = [&](int ssn, long recNo) {
    if (recNo >= blockFirst && recNo < blockFirst + blockHeld) {
      CurDesc = block[static_cast<std::size_t>(recNo - blockFirst)];
      return true;
    }
    long run = 1;
    for (int next = ssn + 1; next <= kMaxSsn && run < kBlockRecords; ++next) {
      const long nextRecord = intSSNIndex[static_cast<std::size_t>(next)];
      if (nextRecord <= 1) continue;
      if (nextRecord != recNo + run) break;
      ++run;
    }
    blockHeld = 0;
    if (run > 1) {
      block.resize(static_cast<std::size_t>(kBlockRecords));
      if (project.seek(recNo) && project.readRecords(block.data(), run)) {
        blockFirst = recNo;
        blockHeld = run;
        CurDesc = block[0];
        return true;
      }
    }
    return project.read(recNo, reinterpret_cast<char*>(&CurDesc));
  };
  for (int ssn = 1; ssn <= kMaxSsn; ++ssn) {
    const long recNo = intSSNIndex[static_cast<std::size_t>(ssn)];
    if (recNo <= 1) continue;
    if (!readMark(ssn, recNo)) {
      result.description = project.error();
      return result;
    }
    if (!AddMark(desc, pos, groups, previous, result.description)) return result;
  }
  desc.Add(TvlTrailer, job, nullptr);
  pos.Add(TvlTrailer, job, nullptr);
  project.close();

  if (std::string why = ReplaceFileSafely(UnifiedDescFilePath(projectPath), desc.text(), OldVersion::Delete);
      !why.empty()) {
    result.description = why;
    return result;
  }
  if (std::string why = ReplaceFileSafely(UnifiedPosFilePath(projectPath), pos.text(), OldVersion::Delete);
      !why.empty()) {
    result.description = why;
    return result;
  }
  result.written = true;
  return result;
}
