#include "exchange/dfilewriter.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "exchange/cleantext.h"
#include "exchange/dfilerecords.h"
#include "platform/filecalls.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "store/anglehelpers.h"
#include "store/fieldvalue.h"
#include "store/markheight.h"
#include "store/headerrecord.h"
#include "store/lookups.h"
#include "store/maintenance.h"
#include "store/markposition.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/projectfileio.h"
#include "store/texthelpers.h"
#include "platform/disk.h"

namespace fs = std::filesystem;

namespace {

// Each CR LF pair becomes LF.
std::string CrLfToLf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // The stretches between the CRs of CR LF pairs, appended whole.
  std::size_t from = 0;
  for (std::size_t cr = text.find('\r'); cr != std::string_view::npos; cr = text.find('\r', cr + 1)) {
    if (cr + 1 < text.size() && text[cr + 1] == '\n') {
      out.append(text, from, cr - from);
      from = cr + 1;
    }
  }
  out.append(text, from, std::string_view::npos);
  return out;
}

// Characters `start` (1-based) to `start + width - 1` of a text, blank-filled.
std::string Chars(std::string_view text, std::size_t start, std::size_t width) {
  std::string out(width, ' ');
  if (start - 1 < text.size()) {
    std::string_view part = text.substr(start - 1, width);
    out.replace(0, part.size(), part);
  }
  return out;
}

bool Blank(std::string_view text) {
  for (const char c : text)
    if (c != ' ' && c != '\0') return false;
  return true;
}

bool BlankOrNul(char c) { return c == ' ' || c == '\0'; }

// The agencies already looked up while an export runs (the marks of a
// project share a few agencies; the table is searched line by line).
struct KnownAgency {
  std::string category, name;
};
std::map<std::string, KnownAgency, std::less<>>* g_knownAgencies = nullptr;

// Category and full name of an agency code; both blank for a blank code.
bool Agency(std::string_view code, std::string& category, std::string& name,
            std::string& errorText) {
  category.clear();
  name.clear();
  if (Blank(code)) return true;
  if (g_knownAgencies) {
    if (const auto it = g_knownAgencies->find(code); it != g_knownAgencies->end()) {
      category = it->second.category;
      name = it->second.name;
      return true;
    }
  }
  std::string c(code);
  std::string err;
  LookupAgency(c, category, name, &err);
  if (!err.empty()) {
    errorText = err;
    return false;
  }
  if (g_knownAgencies) g_knownAgencies->emplace(std::string(code), KnownAgency{category, name});
  return true;
}

// Keeps the agencies looked up for the life of one export.
class AgencyMemo {
 public:
  AgencyMemo() { g_knownAgencies = &known_; }
  ~AgencyMemo() { g_knownAgencies = nullptr; }
  AgencyMemo(const AgencyMemo&) = delete;
  AgencyMemo& operator=(const AgencyMemo&) = delete;

 private:
  std::map<std::string, KnownAgency, std::less<>> known_;
};

// A project record (A or B) from its part of the header text: the code
// letter in front, then PadField to the record length and CR LF to LF. The
// letter is the record's code whatever the header holds there, so a header
// never filled in by the project forms still gives a readable record.
std::string ProjectTextRecord(const DescRecord& header, char code, HeaderSpan span) {
  const std::size_t length = static_cast<std::size_t>(span.width);
  std::string s = FitText(HeaderText(header, span), length);
  s[0] = code;
  return CrLfToLf(PadField(s, span.width));
}

// The scratch file beside the D-file that becomes the D-file once
// complete, written through a stream with a buffer of its own (glibc
// ignores the size asked for without one: the D-file would go out 8 KB a
// write). Dropped (closed and removed) unless it was put in place.
class ScratchDFile {
 public:
  explicit ScratchDFile(const std::string& outputPath) : outputPath_(outputPath) {}
  ScratchDFile(const ScratchDFile&) = delete;
  ScratchDFile& operator=(const ScratchDFile&) = delete;
  ~ScratchDFile() { Drop(); }

  const fs::path& path() const { return path_; }
  // A new scratch file; false with errno set.
  bool Open() {
    path_ = ScratchPathBeside(outputPath_);
    file_ = fileio::OpenStream(path_, "wbx");
    if (!file_) {
      path_.clear();
      return false;
    }
    buffer_.resize(std::size_t{1} << 20);
    std::setvbuf(file_, buffer_.data(), _IOFBF, buffer_.size());
    return true;
  }
  bool Put(std::string_view bytes) { return std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size(); }
  // `bytes` written over the beginning of what was written.
  bool PutAtStart(std::string_view bytes) {
    return std::fflush(file_) == 0 && std::fseek(file_, 0, SEEK_SET) == 0 && Put(bytes) &&
           std::fseek(file_, 0, SEEK_END) == 0;
  }
  // Everything written flushed and the file closed; false with errno set.
  bool Close() {
    if (std::fflush(file_) != 0 || std::ferror(file_)) return false;
    return fileio::CloseStream(std::exchange(file_, nullptr));
  }
  void Drop() {
    if (file_) fileio::CloseStream(std::exchange(file_, nullptr));
    if (!path_.empty()) {
      disk::RemoveQuietly(path_);
      path_.clear();
    }
  }
  // The file went into place under the D-file's name.
  void Placed() { path_.clear(); }

 private:
  std::string outputPath_;
  fs::path path_;
  std::FILE* file_ = nullptr;
  std::vector<char> buffer_;
};

}  // namespace

std::string DFileProgramVersion() {
  return PadFormat(intAppMajor, "00") + "." + PadFormat(intAppMinor, "00") + "." +
         PadFormat(intAppRevision, "00");
}

std::string FormatDFileExtent(double minLat, double minLon, double maxLat, double maxLon,
                              const std::string& latHemi, const std::string& lonHemi) {
  // Whole seconds of a value in degrees. A position on a whole second read
  // from its text (degrees + minutes / 60 + seconds / 3600) can land a hair
  // below that second in binary (39 01 04 gives 140463.99999999997 s); taken
  // as it stands the minimum would drop a second and the maximum gain none.
  // Positions carry at most five decimals of a second, far above the nudge.
  auto wholeSeconds = [](double deg) { return std::floor(deg * 3600 + 1e-6); };
  maxLat = (wholeSeconds(maxLat) + 1) / 3600;
  maxLon = (wholeSeconds(maxLon) + 1) / 3600;
  minLat = wholeSeconds(minLat) / 3600;
  minLon = wholeSeconds(minLon) / 3600;
  auto lat = [](double deg) {
    std::string s;
    RadToDMS(DegToRad(deg), s, 4, 0, false, false);
    return FormatNumber(Val(s), "000000");
  };
  auto lon = [](double deg) {
    std::string s;
    RadToDMS(DegToRad(deg), s, 4, 0, false, true);
    return s;
  };
  const std::string six(6, ' ');
  const std::string h1 = FitText(latHemi, 1), h2 = FitText(lonHemi, 1);
  return h1 + lat(maxLat) + six + h1 + lat(minLat) + six + h2 + lon(maxLon) + six + h2 +
         lon(minLon) + six;
}

std::string BuildDFileProjectRecords(const DescRecord& header, const std::string& date,
                                     const std::string& extent) {
  std::string d(kDFileTypeAndVersion);
  d.append(kDFileSourceProgram).append(FitText(DFileProgramVersion(), 8)).append(FitText(date, 8));
  // Columns 35-138 as the header holds them (a never-filled header's NULs
  // would end the record for a reader: they go out as blanks).
  d += BlankNuls(HeaderText(header, kHdrDText).substr(34));
  d += FitText(extent, 54);
  return d + ProjectTextRecord(header, 'A', kHdrAText) + ProjectTextRecord(header, 'B', kHdrBText) +
         "\n";
}

std::string DFileAtSignMessage(const DescRecord& rec) {
  std::string fields = PlacesOfRecordEnd(rec, false);
  if (fields.empty()) fields = "an agency name of the support table";
  return "SSN " + TrimBlanks(BlankNuls(rec.SSN.view())) + ": \"@\" in " + fields +
         " cannot be written to a D-file!";
}

std::string DFileHeaderAtSignMessage(const DescRecord& header) {
  // Only the text block goes into the project records.
  DescRecord text;
  ClearRecord(text);
  text.NewText = header.NewText;
  std::string places = PlacesOfRecordEnd(text, true);
  if (places.empty()) places = "the project text";
  return "Project header: \"@\" in " + places +
         " cannot be written to a D-file!\r\n\"@\" ends a record there: remove it from the "
         "project data (write \"at\" in an e-mail address).";
}

std::string BuildDFileMark(DescRecord& rec, long recordNumber, int precision,
                           std::string& errorText) {
  errorText.clear();
  std::string textStatus;
  // New mark.
  if (rec.DRCode == "D") {
    rec.Condition = "S";
    textStatus = "C";
  }
  // Text status by recovery code; an empty text wins.
  if (rec.RecCode == "F" || rec.RecCode == "T") textStatus = "C";
  else if (rec.RecCode == "M" || rec.RecCode == "N") textStatus = "I";
  if (Blank(rec.NewText.view())) textStatus = "N";

  // Agencies.
  const std::string condition = rec.Condition.str();
  std::string setCat, setName, logoCat, logoName, recCat, recName;
  if (condition != "N" && !Agency(rec.SetAgency.view(), setCat, setName, errorText)) return {};
  if (condition != "N" && condition != "X" && condition != "Y" &&
      !Agency(rec.LogoAgency.view(), logoCat, logoName, errorText))
    return {};
  if (condition != "S" && !Agency(rec.RecAgency.view(), recCat, recName, errorText)) return {};

  // County code.
  std::string countyCode, err;
  LookupCountyCode(rec.State.str(), TrimBlanks(rec.County.view()), countyCode, &err);
  if (!err.empty()) {
    errorText = err;
    return {};
  }

  // Trans code and pack time.
  const std::string trans = BlankNuls(rec.TransCode.view());
  const std::string transOut = TrimBlanks(trans).empty() ? " " : trans;
  const std::string pack = BlankNuls(rec.PackTime.view());
  const std::string packOut = TrimBlanks(pack).empty() ? "    " : PadField(pack, 4);

  if (condition == "S") {
    rec.RecAgency = "      ";
    rec.RecCOP = "   ";
    rec.DateRecovered = "        ";
  } else if (condition == "N") {
    for (auto* f : {&rec.SurfCat.bytes[0], &rec.SurfMagCode.bytes[0], &rec.SurfStability.bytes[0],
                    &rec.FPRCode.bytes[0]})
      *f = ' ';
    rec.SurfType.fillBlanks();
    rec.SurfSetCode.fillBlanks();
    rec.SetPhrase.fillBlanks();
    rec.Stamping.fillBlanks();
    rec.FPRUnits.fillBlanks();
    rec.FPRHeight.fillBlanks();
    rec.RodDepth.fillBlanks();
    rec.RodDepthUnits.fillBlanks();
    rec.SleeveDepth.fillBlanks();
    rec.SleeveUnits.fillBlanks();
    rec.DateSet.fillBlanks();
    rec.SetCOP.fillBlanks();
    rec.SetAgency.fillBlanks();
  }
  if (rec.DRCode == "R" && (rec.RecCode == "N" || rec.RecCode == "T" || rec.RecCode == "M")) {
    rec.RodDepth.fillBlanks();
    rec.RodDepthUnits.fillBlanks();
    rec.SleeveDepth.fillBlanks();
    rec.SleeveUnits.fillBlanks();
  }
  const std::string reportType = rec.LoadFlag == "N" ? "X" : "N";

  std::string out;
  out.reserve(8192);
  AppendDFileRecord(
      out, DFileDescHeader, &rec,
      {{"CountyCode", PadField(countyCode, 3)},
       {"LogoCategory", PadField(logoCat, 1)},
       {"LogoName", PadField(logoName, 80)},
       {"SetCategory", PadField(setCat, 1)},
       {"SetName", PadField(setName, 80)},
       {"RecCategory", PadField(recCat, 1)},
       {"RecName", PadField(recName, 80)},
       {"TransCode", transOut},
       {"PackTime", packOut},
       {"ReportType", reportType},
       {"TextStatus", PadField(textStatus, 1)},
       {"DescSource", "N"},
       {"DescSequence", FormatNumber(static_cast<double>(recordNumber - 1), "0000")}});

  // Underground mark: written when the mark has an underground monument.
  if (!Blank(rec.UdgType.view())) AppendDFileRecord(out, DFileUndergroundMark, &rec);

  // Reset.
  if (!Blank(rec.ResetOldPID.view())) AppendDFileRecord(out, DFileReset, &rec);

  // Reference objects, up to the first blank slot.
  const std::string box = BlankNuls(rec.BoxScore.view());
  for (std::size_t j = 0; j < kBoxScoreSlots; ++j) {
    std::string_view slot = std::string_view(box).substr(j * kBoxScoreSlotWidth, kBoxScoreSlotWidth);
    if (Blank(slot)) break;
    std::string kind(slot.substr(6, 1));
    if (kind == "L") kind = "N";
    AppendDFileRecord(out, DFileBoxScore, nullptr,
                      {{"RefPID", slot.substr(0, 6)},
                       {"Kind", kind},
                       {"Distance", slot.substr(7, 10)},
                       {"Direction", slot.substr(17, 9)},
                       {"RefDesignation", slot.substr(26, 30)}});
  }

  // History entries; the historical text goes with the first.
  const std::string history = BlankNuls(rec.History.view());
  for (std::size_t j = 0; j < kHistorySlots; ++j) {
    const std::string slot =
        CrLfToLf(std::string_view(history).substr(j * kHistorySlotWidth, kHistorySlotWidth));
    if (TrimBlanks(slot).empty()) break;
    std::string cat, name;
    if (!Agency(Chars(slot, 10, 6), cat, name, errorText)) return {};
    AppendDFileRecord(out, DFileHistory, nullptr,
                      {{"Date", Chars(slot, 1, 8)},
                       {"Condition", Chars(slot, 9, 1)},
                       {"AgencyCategory", cat.empty() ? " " : cat.substr(0, 1)},
                       {"Agency", Chars(slot, 10, 6)},
                       {"AgencyName", PadField(name, 80)},
                       {"COP", Chars(slot, 16, 3)}});
    if (j == 0) AppendCleanText(out, TrimBlanksAndNuls(rec.HistText.view()));
    out += '\0';
  }

  // The position as every reader of the file takes it: degrees padded and
  // the letters by the one rule (blank is N and W), upper-case. A mark
  // without a position keeps its blanks.
  const MarkPosition position = PositionOf(rec);
  if (position.latitude.has || position.longitude.has)
    SetPosition(rec, {StoredPositionText(rec, AngleAxis::Latitude), position.letterOut(AngleAxis::Latitude)},
                {StoredPositionText(rec, AngleAxis::Longitude), position.letterOut(AngleAxis::Longitude)});
  // The stored texts cut to the precision written.
  const auto cut = [&rec](std::size_t latChars, std::size_t lonChars) {
    const MarkPosition p = PositionOf(rec);
    SetPositionText(rec, AngleAxis::Latitude, std::string_view(p.latitude.field).substr(0, latChars));
    SetPositionText(rec, AngleAxis::Longitude, std::string_view(p.longitude.field).substr(0, lonChars));
  };

  // Position precision.
  if (precision == 0) {
    cut(6, 7);
    rec.HSource = "S";
    rec.HOrder = "4";
    rec.HClass = "0";
    rec.HTech = "5";
    rec.HEpochYear.fillBlanks();
    rec.HAdjDate.fillBlanks();
  } else if (precision == 2) {
    if (rec.HTech == "X" || rec.HTech == "W") {
      const bool differential = rec.HTech == "X";
      cut(differential ? 9 : 8, differential ? 10 : 9);
      rec.HOrder = "4";
      rec.HClass = "0";
      rec.HSource = "O";
    }
    rec.HEpochYear.fillBlanks();
    rec.HAdjDate.fillBlanks();
  }
  if (rec.HOrder == "N") rec.HOrder = "0";
  AppendDFileRecord(out, DFilePosition, &rec);

  // Orthometric height: only a height given and not 0 (a field that is no
  // height, such as a "." an earlier B-file import stored, has none).
  if (HeightInMetres(rec.OrthoHeight.view(), rec.OrthoHeightUnits.view()).value_or(0) != 0) {
    const std::string vsource = rec.VSource == "V" ? "O" : PadField(rec.VSource.view(), 1);
    AppendDFileRecord(out, DFileOrthoHeight, &rec, {{"VSource", vsource}});
  }

  // Descriptive text: after the last "|", without trailing line breaks.
  std::string_view text = TrimBlanksAndNuls(rec.NewText.view());
  // The last "|" found with memrchr (rfind walks the text byte by byte).
  if (const void* bar = text.empty() ? nullptr : ::memrchr(text.data(), '|', text.size()))
    text.remove_prefix(static_cast<std::size_t>(static_cast<const char*>(bar) - text.data()) + 1);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || BlankOrNul(text.back())))
    text.remove_suffix(1);
  if (!text.empty()) {
    out += 'T';
    AppendCleanText(out, text);
    out += '\0';
  }

  // Vertical mark number.
  if (TakenValue(BlankNuls(rec.VMNum.view())).value_or(0) > 0) AppendDFileRecord(out, DFileVertMarkNumber, &rec);

  out += '\0';
  out += '\n';

  // "@" opens a description: one inside the mark's records would split it
  // in two for every reader.
  if (out.find('@', 1) != std::string::npos) {
    errorText = DFileAtSignMessage(rec);
    return {};
  }
  return out;
}

DFileExportResult ExportDFile(std::string& projectPath, const std::vector<std::string>& markList,
                              const std::string& outputPath, const Ask& ask,
                              const DFileProgress& progress) {
  DFileExportResult result;
  // The old D-file stays where it is until the complete new one replaces it
  // (and then goes to the recycle bin).
  if (disk::Exists(outputPath) &&
      ask(kMsgFileExistsOverwrite, MsgButtons::YesNo, MsgIcon::None, kTitleExportDFile) !=
          MsgResult::Yes)
    return result;

  const long long size = disk::Size(projectPath);
  const auto len = size < 0 ? 0 : size;
  const long records = size < 0 ? 0 : CLngRound(static_cast<double>(len) / static_cast<double>(kDescRecordLength));
  if (records < 2) return result;

  // A file failure names the D-file and the step: writing it.
  const auto writeFailure = [&outputPath](int err) {
    return "Unable to write the D-file " + outputPath + ":\r\n" + fileio::ErrorText(err);
  };
  // The D-file is written to a scratch file beside it and put in place only
  // when complete; what a killed export left beside it goes first.
  RemoveScratchFilesBeside(outputPath);
  ScratchDFile out(outputPath);
  auto fail = [&](std::string why) {
    out.Drop();
    result.errorText = std::move(why);
    return result;
  };
  const std::string date = FormatDate(Today(), "yyyymmdd");
  const AgencyMemo agencies;
  const long long n = static_cast<long long>(markList.size());
  auto listedSsn = [](const std::string& item) -> long {
    const long ssn = CIntRound(Val(item.substr(0, 4)));
    return (ssn >= 1 && ssn <= kMaxSsn) ? ssn : 0;
  };
  auto listedRecord = [&](const std::string& item) -> long {
    const long ssn = listedSsn(item);
    return ssn != 0 ? intSSNIndex[static_cast<std::size_t>(ssn)] : 0;
  };

  // One reading of the project rebuilds the index and gathers the extent
  // of every mark (the header, indexed first, is not a mark). The listed
  // marks are written in that same reading while it meets them in list
  // order, each once: the usual case of a list in SSN order of a project
  // kept in order. The project records go first with the extent left blank
  // and are written again once it is known. Anything else (a list in
  // another order, an SSN met twice, a mark that fails) ends that, and the
  // marks are then written from a reading of their own, as listed.
  std::vector<std::pair<long long, long>> listed;  // item and SSN of each mark listed
  std::vector<char> wanted(static_cast<std::size_t>(kMaxSsn) + 1), met(static_cast<std::size_t>(kMaxSsn) + 1);
  for (long long i = 0; i < n; ++i) {
    const std::string& item = markList[static_cast<std::size_t>(i)];
    if (TrimBlanks(item).empty()) continue;
    const long ssn = listedSsn(item);
    listed.emplace_back(i, ssn);
    wanted[static_cast<std::size_t>(ssn)] = 1;
  }
  wanted[0] = 0;
  const std::string blankExtent(54, ' ');
  DescRecord header;
  const auto adjusted = std::make_unique<DescRecord>();  // the mark last written, as adjusted
  std::string firstProjectRecords;
  std::size_t written = 0;  // listed marks written in the reading
  bool inReading = true;
  int writeError = 0;
  std::string indexError;
  ProjectExtentScan extent;
  extent.latHemi = "N";
  extent.lonHemi = "W";
  bool headerSeen = false;
  std::string headerRefused;  // the project records would hold "@"
  IndexDesFile(projectPath, indexError, [&](int ssn, const DescRecord& record) {
    if (!headerSeen) {
      headerSeen = true;
      header = record;
      firstProjectRecords = BuildDFileProjectRecords(header, date, blankExtent);
      if (firstProjectRecords.find(kRecordEnd) != std::string::npos) {
        headerRefused = DFileHeaderAtSignMessage(header);
        inReading = false;
        return;
      }
      if (!out.Open() || !out.Put(firstProjectRecords)) {
        writeError = errno;
        inReading = false;
      }
      return;
    }
    extent.add(record);
    if (!inReading || ssn < 1 || ssn > kMaxSsn || !wanted[static_cast<std::size_t>(ssn)]) return;
    if (written == listed.size() || listed[written].second != ssn || met[static_cast<std::size_t>(ssn)]) {
      inReading = false;
      return;
    }
    met[static_cast<std::size_t>(ssn)] = 1;
    const long recNo = intSSNIndex[static_cast<std::size_t>(ssn)];
    if (recNo < 2 || recNo > records) {
      inReading = false;
      return;
    }
    if (progress) progress(listed[written].first + 1, n);
    *adjusted = record;
    std::string err;
    const std::string bytes = BuildDFileMark(*adjusted, recNo, intDFilePrec, err);
    if (!err.empty()) {
      inReading = false;
      return;
    }
    if (!out.Put(bytes)) {
      writeError = errno;
      inReading = false;
      return;
    }
    ++written;
  });
  if (!indexError.empty()) {
    out.Drop();
    ask(indexError + "\r\n", MsgButtons::Ok, MsgIcon::None, kTitleExportDFileError);
    return result;
  }
  extent.finish();
  if (!headerRefused.empty()) return fail(headerRefused);
  if (writeError != 0) return fail(writeFailure(writeError));
  const std::string projectRecords = BuildDFileProjectRecords(
      header, date,
      FormatDFileExtent(extent.minLat, extent.minLon, extent.maxLat, extent.maxLon, extent.latHemi, extent.lonHemi));

  if (inReading && written == listed.size() && projectRecords.size() == firstProjectRecords.size()) {
    if (!out.PutAtStart(projectRecords)) return fail(writeFailure(errno));
    // CurDesc holds the last mark written, as adjusted.
    if (!listed.empty()) CurDesc = *adjusted;
  } else {
    // The marks from a reading of their own, in list order, into a new
    // scratch file.
    out.Drop();
    desio::RecordFile in;
    if (!in.open(projectPath, "rb", kDescRecordLength)) {
      result.errorText = "Unable to read the project " + projectPath + ":\r\n" + in.error();
      return result;
    }
    auto readRecord = [&](long recNo, DescRecord& rec) {
      return in.read(recNo, reinterpret_cast<char*>(&rec));
    };
    if (!out.Open()) return fail(writeFailure(errno));
    if (!out.Put(projectRecords)) return fail(writeFailure(errno));

    // Marks listed in the order of their records are read a block of
    // records at a time.
    constexpr long kBlockRecords = 64;
    std::vector<DescRecord> block;
    std::vector<char> used;  // a block's records already written (and adjusted)
    long blockFirst = 0, blockHeld = 0;
    // The record of a mark: in the block read, or read into CurDesc (a mark
    // listed again is read again, as it stands in the project).
    auto readMark = [&](long long i, long recNo) -> DescRecord* {
      if (recNo >= blockFirst && recNo < blockFirst + blockHeld) {
        const std::size_t k = static_cast<std::size_t>(recNo - blockFirst);
        if (!used[k]) {
          used[k] = 1;
          return &block[k];
        }
        return readRecord(recNo, CurDesc) ? &CurDesc : nullptr;
      }
      long run = 1;
      for (long long k = i + 1; k < n && run < kBlockRecords; ++k) {
        const std::string& next = markList[static_cast<std::size_t>(k)];
        if (TrimBlanks(next).empty()) continue;
        if (listedRecord(next) != recNo + run) break;
        ++run;
      }
      blockHeld = 0;
      if (run > 1 && recNo + run - 1 <= records) {
        block.resize(static_cast<std::size_t>(kBlockRecords));
        if (in.seek(recNo) && in.readRecords(block.data(), run)) {
          blockFirst = recNo;
          blockHeld = run;
          used.assign(static_cast<std::size_t>(run), 0);
          used[0] = 1;
          return &block[0];
        }
      }
      return readRecord(recNo, CurDesc) ? &CurDesc : nullptr;
    };
    // A mark is written from where it was read (a block's is not copied
    // first); CurDesc gets the last one, as adjusted, when the export ends.
    DescRecord* mark = nullptr;
    auto settle = [&] {
      if (mark && mark != &CurDesc) CurDesc = *mark;
    };
    auto failAfterMark = [&](std::string why) {
      settle();
      return fail(std::move(why));
    };
    for (long long i = 0; i < n; ++i) {
      const std::string& item = markList[static_cast<std::size_t>(i)];
      if (TrimBlanks(item).empty()) continue;
      const std::string ssnText = item.substr(0, 4);
      const long recNo = listedRecord(item);
      if (recNo < 2 || recNo > records) return failAfterMark(std::string(kMsgRecordNotFound) + FitText(ssnText, 4));
      if (progress) progress(i + 1, n);
      mark = readMark(i, recNo);
      if (!mark) return fail("Input past end of file");
      std::string err;
      const std::string bytes = BuildDFileMark(*mark, recNo, intDFilePrec, err);
      if (!err.empty()) return failAfterMark(err);
      if (!out.Put(bytes)) return failAfterMark(writeFailure(errno));
    }
    settle();
    in.close();
  }
  if (!out.Close()) return fail(writeFailure(errno));

  if (std::string why = ReplaceFileWith(outputPath, out.path(), OldVersion::ToRecycleBin); !why.empty())
    return fail(why);
  out.Placed();
  result.written = true;
  return result;
}
