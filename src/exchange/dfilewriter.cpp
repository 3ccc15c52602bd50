#include "exchange/dfilewriter.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "exchange/cleantext.h"
#include "exchange/dfilerecords.h"
#include "platform/filecalls.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "store/anglehelpers.h"
#include "store/headerrecord.h"
#include "store/lookups.h"
#include "store/maintenance.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/projectfileio.h"
#include "store/texthelpers.h"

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
  std::string d = std::string(kDFileTypeAndVersion) + kDFileSourceProgram +
                  FitText(DFileProgramVersion(), 8) + FitText(date, 8);
  // Columns 35-138 as the header holds them (a never-filled header's NULs
  // would end the record for a reader: they go out as blanks).
  d += BlankNuls(HeaderText(header, kHdrDText).substr(34));
  d += FitText(extent, 54);
  return d + ProjectTextRecord(header, 'A', kHdrAText) + ProjectTextRecord(header, 'B', kHdrBText) +
         "\n";
}

std::string DFileAtSignMessage(const DescRecord& rec) {
  std::string fields;
  for (const RecordField& f : kDescRecordFields)
    if (f.name != "EndMark" && GetDescField(rec, f).find('@') != std::string::npos)
      fields += (fields.empty() ? "" : ", ") + std::string(f.name);
  if (fields.empty()) fields = "an agency name of the support table";
  return "SSN " + TrimBlanks(BlankNuls(rec.SSN.view())) + ": \"@\" in " + fields +
         " cannot be written to a D-file!";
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

  // Position precision.
  if (precision == 0) {
    rec.Latitude = rec.Latitude.view().substr(0, 6);
    rec.Longitude = rec.Longitude.view().substr(0, 7);
    rec.HSource = "S";
    rec.HOrder = "4";
    rec.HClass = "0";
    rec.HTech = "5";
    rec.HEpochYear.fillBlanks();
    rec.HAdjDate.fillBlanks();
  } else if (precision == 2) {
    if (rec.HTech == "X" || rec.HTech == "W") {
      const bool differential = rec.HTech == "X";
      rec.Latitude = rec.Latitude.view().substr(0, differential ? 9 : 8);
      rec.Longitude = rec.Longitude.view().substr(0, differential ? 10 : 9);
      rec.HOrder = "4";
      rec.HClass = "0";
      rec.HSource = "O";
    }
    rec.HEpochYear.fillBlanks();
    rec.HAdjDate.fillBlanks();
  }
  if (rec.HOrder == "N") rec.HOrder = "0";
  AppendDFileRecord(out, DFilePosition, &rec);

  // Orthometric height.
  if (Val(rec.OrthoHeight.view()) != 0) {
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
  if (Val(rec.VMNum.view()) > 0) AppendDFileRecord(out, DFileVertMarkNumber, &rec);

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
  std::error_code ec;
  // The old D-file stays where it is until the complete new one replaces it
  // (and then goes to the recycle bin).
  if (fs::exists(outputPath, ec) &&
      ask(kMsgFileExistsOverwrite, MsgButtons::YesNo, MsgIcon::None, kTitleExportDFile) !=
          MsgResult::Yes)
    return result;

  const auto len = fs::exists(projectPath, ec) ? fs::file_size(projectPath, ec) : 0;
  const long records = ec ? 0 : CLngRound(static_cast<double>(len) / static_cast<double>(kDescRecordLength));
  if (records < 2) return result;

  // One reading of the project rebuilds the index and gathers the extent
  // of every mark (the header, indexed first, is not a mark).
  std::string indexError;
  ProjectExtentScan extent;
  extent.latHemi = "N";
  extent.lonHemi = "W";
  bool headerSeen = false;
  IndexDesFile(projectPath, indexError, [&](int, const DescRecord& record) {
    if (headerSeen) extent.add(record);
    headerSeen = true;
  });
  if (!indexError.empty()) {
    ask(indexError + "\r\n", MsgButtons::Ok, MsgIcon::None, kTitleExportDFileError);
    return result;
  }
  extent.finish();

  desio::RecordFile in;
  if (!in.open(projectPath, "rb", kDescRecordLength)) {
    result.errorText = "Unable to read the project " + projectPath + ":\r\n" + in.error();
    return result;
  }
  auto readRecord = [&](long recNo, DescRecord& rec) {
    return in.read(recNo, reinterpret_cast<char*>(&rec));
  };

  // Project records.
  DescRecord header;
  if (!readRecord(1, header)) {
    result.errorText = "Input past end of file";
    return result;
  }
  // A file failure names the D-file and the step: writing it.
  const auto writeFailure = [&outputPath](int err) {
    return "Unable to write the D-file " + outputPath + ":\r\n" + fileio::ErrorText(err);
  };
  // The D-file is written to a scratch file beside it and put in place only
  // when complete; what a killed export left beside it goes first.
  RemoveScratchFilesBeside(outputPath);
  const fs::path scratch = ScratchPathBeside(outputPath);
  // The stream's buffer is given (glibc ignores the size asked for without
  // one: the D-file would go out 8 KB a write); it outlives the stream.
  std::vector<char> outBuffer(std::size_t{1} << 20);
  std::unique_ptr<std::FILE, bool (*)(std::FILE*)> out(fileio::OpenStream(scratch, "wbx"),
                                                       &fileio::CloseStream);
  if (!out) {
    result.errorText = writeFailure(errno);
    return result;
  }
  std::setvbuf(out.get(), outBuffer.data(), _IOFBF, outBuffer.size());
  auto fail = [&](std::string why) {
    out.reset();
    fs::remove(scratch, ec);
    result.errorText = std::move(why);
    return result;
  };
  auto put = [&](const std::string& bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), out.get()) == bytes.size();
  };
  if (!put(BuildDFileProjectRecords(header, FormatDate(Today(), "yyyymmdd"),
                                    FormatDFileExtent(extent.minLat, extent.minLon, extent.maxLat, extent.maxLon,
                                                      extent.latHemi, extent.lonHemi))))
    return fail(writeFailure(errno));

  const AgencyMemo agencies;
  // Marks, in list order. Marks listed in the order of their records are
  // read a block of records at a time.
  const long long n = static_cast<long long>(markList.size());
  auto listedRecord = [](const std::string& item) -> long {
    const long ssn = CIntRound(Val(item.substr(0, 4)));
    return (ssn >= 1 && ssn <= kMaxSsn) ? intSSNIndex[static_cast<std::size_t>(ssn)] : 0;
  };
  constexpr long kBlockRecords = 64;
  std::vector<DescRecord> block;
  long blockFirst = 0, blockHeld = 0;
  // The record of a mark: in the block read, or read into CurDesc.
  auto readMark = [&](long long i, long recNo) -> DescRecord* {
    if (recNo >= blockFirst && recNo < blockFirst + blockHeld)
      return &block[static_cast<std::size_t>(recNo - blockFirst)];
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
    if (!put(bytes)) return failAfterMark(writeFailure(errno));
  }
  settle();
  in.close();
  if (std::fflush(out.get()) != 0 || std::ferror(out.get())) return fail(writeFailure(errno));
  if (!fileio::CloseStream(out.release())) return fail(writeFailure(errno));

  if (std::string why = ReplaceFileWith(outputPath, scratch, OldVersion::ToRecycleBin); !why.empty())
    return fail(why);
  result.written = true;
  return result;
}
