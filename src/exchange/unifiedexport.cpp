#include "exchange/unifiedexport.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "exchange/cleantext.h"
#include "exchange/unifiedrecords.h"
#include "platform/largebuffer.h"
#include "platform/oldtext.h"
#include "platform/fileops.h"
#include "platform/replacebytes.h"
#include "platform/writedoor.h"
#include "store/markposition.h"
#include "store/markheight.h"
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

// Whether the text stands as BlankNuls, CollapseBlankRuns and TrimBlanks
// would leave it: no NUL, no "|" and no run of three blanks or more (a text
// already trimmed of blanks and NULs at its ends). Most texts are; those
// are taken as they stand, without the passes that would copy them.
bool PlainText(std::string_view text) {
  const char* const p = text.data();
  const std::size_t n = text.size();
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen places a step: a NUL or a bar there, or three blanks from there.
  const __m128i blank = _mm_set1_epi8(' '), bar = _mm_set1_epi8('|'), zero = _mm_setzero_si128();
  for (; i + 18 <= n; i += 16) {
    const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
    const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 2));
    const __m128i runs = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(v0, blank), _mm_cmpeq_epi8(v1, blank)),
                                       _mm_cmpeq_epi8(v2, blank));
    const __m128i odd = _mm_or_si128(_mm_cmpeq_epi8(v0, bar), _mm_cmpeq_epi8(v0, zero));
    if (_mm_movemask_epi8(_mm_or_si128(runs, odd)) != 0) return false;
  }
#endif
  for (; i < n; ++i) {
    const char c = p[i];
    if (c == '\0' || c == '|') return false;
    if (c == ' ' && i + 2 < n && p[i + 1] == ' ' && p[i + 2] == ' ') return false;
  }
  return true;
}

// The lines of a mark's text as BreakDescText breaks it, each handed to
// `line` as a piece of `room` (which holds the text made ready; it is kept
// by the caller from mark to mark). A line is always a stretch of that text:
// the words of a line stand in it one blank apart, or as far apart as the
// empty words between them make them.
template <class Line>
void BreakDescTextInto(std::string_view text, char& previous, std::string& room, Line&& line) {
  // The blanks and NULs at either end would only collapse into blanks that
  // are trimmed: they are passed over first (most of a field is blank).
  const std::string_view used = TrimBlanksAndNuls(text);
  if (used.empty()) return;
  if (PlainText(used)) {
    room.assign(used);
  } else {
    room = TrimBlanks(CollapseBlankRuns(BlankNuls(used)));
  }
  room += ' ';
  if (room.find("POSITION") != std::string::npos) {
    for (std::string_view cut : {"AGPS POSITION", "DGPS POSITION", "POSITION:"}) {
      const std::size_t at = room.find(cut);
      if (at != std::string::npos && at > 0) room.resize(at);
    }
  }
  // The character before each one is what tells a number's blank from a
  // word's end; a line feed is passed over in that (it never counts as the
  // character before). The last one is handed back for the next mark.
  const char beforeText = previous;
  for (std::size_t e = room.size(); e > 0; --e)
    if (room[e - 1] != '\n') {
      previous = room[e - 1];
      break;
    }
  // A carriage return is a blank from here on: it ends a word as a blank
  // does and is written as one when it stays inside a word.
  char* const t = room.data();
  const std::size_t n = room.size();
  for (char* cr = t; (cr = static_cast<char*>(std::memchr(cr, '\r', static_cast<std::size_t>(t + n - cr)))) != nullptr;)
    *cr++ = ' ';

  // The line being gathered: t[lineStart, lineEnd); the word: t[wordStart, i).
  std::size_t lineStart = 0, lineEnd = 0, wordStart = 0;
  auto place = [&](std::size_t i) {
    const std::size_t lineSize = lineEnd - lineStart;
    if (lineSize + 1 + (i - wordStart) <= kLineWidth) {
      if (lineSize != 0) {
        lineEnd = i;  // the blank before the word is the one between them in the text
        return;
      }
    } else {
      // A word that does not fit goes to a new line; the line before it is
      // written, also when it is empty (a word of 70 characters or more
      // that starts a text or a paragraph comes after an empty record).
      line(std::string_view(t + lineStart, lineSize));
    }
    // Lines hold no leading blanks.
    lineStart = wordStart;
    while (lineStart < i && t[lineStart] == ' ') ++lineStart;
    lineEnd = i;
  };
  // Only blanks and line feeds matter: the others are passed over, sixteen
  // at a time where they can be. The character before a blank is the one
  // before it in the text, or, after a line feed, the one before that.
  char beforeFeed = beforeText;
  auto stop = [&](std::size_t i) {
    const char before = i == 0 ? beforeText : t[i - 1] == '\n' ? beforeFeed : t[i - 1];
    if (t[i] == ' ') {
      // A number keeps its unit: a blank after a digit stays in the word.
      if (before < '0' || before > '9') {
        place(i);
        wordStart = i + 1;
      }
      return;
    }
    // A line feed ends the paragraph: its line is written.
    beforeFeed = before;
    place(i);
    line(std::string_view(t + lineStart, lineEnd - lineStart));
    lineStart = lineEnd = wordStart = i + 1;
  };
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i blank = _mm_set1_epi8(' '), feed = _mm_set1_epi8('\n');
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
    unsigned stops = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, blank), _mm_cmpeq_epi8(v, feed))));
    for (; stops != 0; stops &= stops - 1) stop(i + static_cast<std::size_t>(std::countr_zero(stops)));
  }
#endif
  for (; i < n; ++i)
    if (t[i] == ' ' || t[i] == '\n') stop(i);
  if (wordStart != n) place(n);
  line(std::string_view(t + lineStart, lineEnd - lineStart));
}

// Builds one file: each line numbered on from 10 in steps of 10, CR LF after.
class TvlFile {
 public:
  // Room for a file of about `size` bytes, asked for at once (a text grown
  // line by line is copied to ever larger rooms).
  void reserve(std::size_t size) { room_.reserve(size, size_); }
  void Add(const TvlLayout& layout, std::string_view code, const DescRecord* rec,
           const TvlValues& values = {}, std::span<const std::string_view> omit = {}) {
    line_.clear();
    AppendTvlLine(line_, layout, sequence_, code, rec, values, omit);
    line_ += "\r\n";
    char* const at = Room(line_.size());
    std::memcpy(at, line_.data(), line_.size());
    size_ += line_.size();
    Next();
  }
  // Record 30: a line of descriptive text as BreakDescText gives it (no
  // NUL, CR or LF in it), after the sequence number and the code: the line
  // AppendTvlLine would give for it.
  void AddDescText(std::string_view line) {
    char* const at = Room(12 + line.size());
    std::memcpy(at, number_, 6);
    std::memcpy(at + 6, "*30*", 4);
    if (!line.empty()) std::memcpy(at + 10, line.data(), line.size());
    std::memcpy(at + 10 + line.size(), "\r\n", 2);
    size_ += 12 + line.size();
    Next();
  }
  std::string_view text() const { return {room_.data(), size_}; }

 private:
  // Room for `bytes` more at the end of the file's text.
  char* Room(std::size_t bytes) {
    if (room_.capacity() - size_ < bytes)
      room_.reserve(std::max({2 * room_.capacity(), size_ + bytes, std::size_t{1} << 20}), size_);
    return room_.data() + size_;
  }
  // The next line's number: 10 more, its last six digits kept as text too.
  void Next() {
    sequence_ += 10;
    for (int i = 4; i >= 0; --i) {
      if (++number_[i] <= '9') break;
      number_[i] = '0';
    }
  }
  LargeRoom room_;
  std::size_t size_ = 0;
  std::string line_;
  long sequence_ = 10;
  char number_[6] = {'0', '0', '0', '0', '1', '0'};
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
void AddPosition(TvlFile& pos, const DescRecord& rec, const MarkPosition& position, std::size_t decimals) {
  const std::string& lat = position.latitude.fixed;
  const std::string& lon = position.longitude.fixed;
  pos.Add(TvlPosition, "80", &rec,
          {{"SSN", rec.SSN.str()},
           {"Designation", rec.Designation.str()},
           {"Latitude", lat},
           {"LatDecimals", std::string(MidText(lat, 8, static_cast<long long>(decimals)))},
           {"LatHemi", position.letterOut(AngleAxis::Latitude)},
           {"Longitude", lon},
           {"LonDecimals", std::string(MidText(lon, 9, static_cast<long long>(decimals)))},
           {"LonHemi", position.letterOut(AngleAxis::Longitude)}});
}

// The height of the mark record's five columns, in metres as the record's
// "M " says, as the one height reader gives it: a height stored in metres
// as it stands (the record cuts it to its columns); one stored in feet
// turned into metres and rounded to the decimals the columns hold
// ("332.123" feet is "101.2"); a field that is no height (blank, or a lone
// "." an earlier B-file import stored) leaves the columns blank.
std::string MarkRecordHeight(const DescRecord& r) {
  const std::string shown = HeightMetresText(r.OrthoHeight.view(), r.OrthoHeightUnits.view());
  if (shown.empty() || !HeightUnitsAreFeet(r.OrthoHeightUnits.view())) return shown;
  const double metres = *HeightInMetres(r.OrthoHeight.view(), r.OrthoHeightUnits.view());
  const std::string whole = FormatNumber(metres, "0");
  const std::size_t room = 5;
  if (whole.size() + 2 > room) return whole;
  return FormatNumber(metres, "0." + std::string(room - whole.size() - 1, '0'));
}

// The mark records of `r` in the description file (its "08" setting code
// already made "07"); `textRoom` is kept from mark to mark for its text.
bool AddMark(const DescRecord& r, TvlFile& desc, TvlFile& pos, AgencyGroups& groups, char& previous,
             std::string& textRoom, std::string& errorText) {
  const std::string apps = PadField(r.AppCodes.view(), 3);
  const std::string applications = r.SatUse == "Y" ? "P" + apps : apps + " ";
  static constexpr std::string_view kNoPid[] = {"PID"};
  // The position as every reader takes it: the degrees padded (a text stored
  // unpadded by earlier builds stands in its columns) and the letters by the
  // one rule, upper-case, a blank as N and W.
  const MarkPosition position = PositionTextsOf(r);
  TvlValues markValues = {{"Applications", applications},
                          {"LatHemi", position.letterOut(AngleAxis::Latitude)},
                          {"Latitude", position.latitude.fixed},
                          {"LonHemi", position.letterOut(AngleAxis::Longitude)},
                          {"Longitude", position.longitude.fixed}};
  markValues.emplace_back("OrthoHeight", MarkRecordHeight(r));
  desc.Add(TvlMark, "10", &r, markValues,
           r.RecCode == "N" ? std::span<const std::string_view>(kNoPid)
                            : std::span<const std::string_view>());

  if (r.HTech == "W") AddPosition(pos, r, position, 1);
  else if (r.HTech == "X") AddPosition(pos, r, position, 2);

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

  BreakDescTextInto(r.NewText.view(), previous, textRoom, [&desc](std::string_view line) { desc.AddDescText(line); });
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
  std::string room;
  BreakDescTextInto(text, previous, room, [&out](std::string_view line) { out.emplace_back(line); });
  return out;
}

namespace {

// The "08" setting code, written as "07".
bool SettingCode08(const DescRecord& r) { return TrimBlanks(BlankNuls(r.SurfSetCode.view())) == "08"; }

// The two files of an export as they are built: the header's lines, then
// the marks in SSN order, then the trailers.
struct UnifiedFiles {
  TvlFile desc, pos;
  AgencyGroups groups;
  char previous = ' ';
  std::string textRoom, job;

  // The lines from the project's header; room for about `marks` marks.
  void Start(const DescRecord& header, const std::string& date, long marks) {
    const std::string text = BlankNuls(HeaderText(header, {1, 1300}));
    auto piece = [&](HeaderSpan s) {
      return text.substr(static_cast<std::size_t>(s.start - 1), static_cast<std::size_t>(s.width));
    };
    job = piece(kHdrJobCode);
    const std::string title = piece(kHdrTitle), comment = piece(kHdrComment);
    // A mark gives a few lines of its own and at most one line for every 60
    // characters of its text, each about 80 characters long.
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
  }
  bool Mark(const DescRecord& r, std::string& errorText) {
    return AddMark(r, desc, pos, groups, previous, textRoom, errorText);
  }
  void Finish() {
    desc.Add(TvlTrailer, job, nullptr);
    pos.Add(TvlTrailer, job, nullptr);
  }
};

}  // namespace

UnifiedExportResult ExportUnifiedDescFile(const std::string& projectPath, const std::string& date) {
  UnifiedExportResult result;
  std::string errorText;
  // The files are built during the reading that rebuilds the index while it
  // meets the marks in rising SSN order (a project kept in order): the SSN
  // order they go out in. Anything else (an SSN not above the one before,
  // a mark that fails) ends that, and the marks are then read again in SSN
  // order. CurDesc gets the last mark written (or the one that failed), as
  // if each had been read into it.
  auto files = std::make_unique<UnifiedFiles>();
  const auto fixedRecord = std::make_unique<DescRecord>();
  bool headerSeen = false, inReading = true;
  int lastSsn = 0;
  const long recordsBefore = CountDescRecords(projectPath);
  IndexDesFile(projectPath, errorText, [&](int ssn, const DescRecord& record) {
    if (!headerSeen) {
      headerSeen = true;
      files->Start(record, date, recordsBefore);
      return;
    }
    if (!inReading || ssn == 0) return;
    if (ssn <= lastSsn) {
      inReading = false;
      return;
    }
    lastSsn = ssn;
    const DescRecord* mark = &record;
    if (SettingCode08(record)) {
      *fixedRecord = record;
      fixedRecord->SurfSetCode = "07";
      mark = fixedRecord.get();
    }
    std::string why;
    if (!files->Mark(*mark, why)) inReading = false;
  });
  if (!errorText.empty()) {
    result.indexFailure = errorText;
    return result;
  }

  desio::RecordFile project;
  if (headerSeen && inReading) {
    // CurDesc: the last mark written, read again.
    const long last = lastSsn > 0 ? intSSNIndex[static_cast<std::size_t>(lastSsn)] : 0;
    if (last > 1 && project.open(projectPath, "rb", kDescRecordLength) &&
        project.read(last, reinterpret_cast<char*>(&CurDesc)) && SettingCode08(CurDesc))
      CurDesc.SurfSetCode = "07";
    project.close();
  } else {
    files = std::make_unique<UnifiedFiles>();
    if (!project.open(projectPath, "rb", kDescRecordLength)) {
      result.description = project.error();
      return result;
    }
    DescRecord header;
    if (!project.read(1, reinterpret_cast<char*>(&header))) {
      result.description = project.error();
      return result;
    }
    long marks = 0;
    for (int ssn = 1; ssn <= kMaxSsn; ++ssn)
      if (intSSNIndex[static_cast<std::size_t>(ssn)] > 1) ++marks;
    files->Start(header, date, marks);

    // Marks whose records follow one another in the file are read a block
    // of records at a time, and written from there; CurDesc gets the last
    // mark written (or the one that failed), as if each had been read into
    // it.
    constexpr long kBlockRecords = 64;
    std::vector<DescRecord> block;
    long blockFirst = 0, blockHeld = 0;
    auto readMark = [&](int ssn, long recNo) -> DescRecord* {
      if (recNo >= blockFirst && recNo < blockFirst + blockHeld)
        return &block[static_cast<std::size_t>(recNo - blockFirst)];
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
          return &block[0];
        }
      }
      return project.read(recNo, reinterpret_cast<char*>(&CurDesc)) ? &CurDesc : nullptr;
    };
    DescRecord* written = nullptr;
    auto settle = [&] {
      if (written && written != &CurDesc) CurDesc = *written;
    };
    for (int ssn = 1; ssn <= kMaxSsn; ++ssn) {
      const long recNo = intSSNIndex[static_cast<std::size_t>(ssn)];
      if (recNo <= 1) continue;
      written = readMark(ssn, recNo);
      if (!written) {
        result.description = project.error();
        return result;
      }
      if (SettingCode08(*written)) written->SurfSetCode = "07";
      if (!files->Mark(*written, result.description)) {
        settle();
        return result;
      }
    }
    settle();
    project.close();
  }
  files->Finish();

  // Both files are made whole from the project: what a viewer or an import
  // read of them before is no reading of these writes.
  const auto writeWhole = [](const std::string& path, const auto& text) {
    FileChange out;
    if (std::string why = out.beginWholeOutput(path); !why.empty()) return why;
    return ReplaceFileWithBytes(path, text, OldVersion::Delete);
  };
  if (std::string why = writeWhole(UnifiedDescFilePath(projectPath), files->desc.text()); !why.empty()) {
    result.description = why;
    return result;
  }
  if (std::string why = writeWhole(UnifiedPosFilePath(projectPath), files->pos.text()); !why.empty()) {
    result.description = why;
    return result;
  }
  result.written = true;
  return result;
}
