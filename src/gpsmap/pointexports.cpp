#include "gpsmap/pointexports.h"

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "gpsmap/gpsfiles.h"
#include "gpsmap/gpxwriter.h"
#include "platform/fileops.h"
#include "platform/largebuffer.h"
#include "platform/oldtext.h"
#include "platform/readonlyfile.h"
#include "store/anglehelpers.h"
#include "store/headerrecord.h"
#include "store/maintenance.h"
#include "store/markheight.h"
#include "store/markposition.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/projectfileio.h"
#include "store/namedlines.h"
#include "store/texthelpers.h"
#include "platform/disk.h"

namespace {

// A record the file does not hold (the old runtime's words).
constexpr const char* kMsgPastEnd = "Input past end of file";

std::string Clean(std::string_view field) { return TrimBlanks(BlankNuls(field)); }

// The output named by the project stem, or the failure in result.error.
bool NameByStem(const std::string& desPath, std::string_view suffix, PointExportResult& result) {
  if (desPath.size() < 4) {
    result.error = kMsgNoProjectStem;
    return false;
  }
  result.output = FileOnDisk(desPath.substr(0, desPath.size() - 4) + std::string(suffix));
  return true;
}

// A target the user made read-only is left alone.
bool TargetWritable(PointExportResult& result) {
  if (!IsReadOnlyFile(result.output)) return true;
  result.error = result.output + kMsgExistsReadOnly;
  return false;
}

// The project's records for one command, read in blocks of whole records
// into one buffer kept for the command: a pass in record order costs one
// sequential read of the file and touches no fresh memory per record.
class ProjectRecords {
 public:
  ProjectRecords() = default;
  ProjectRecords(const ProjectRecords&) = delete;
  ProjectRecords& operator=(const ProjectRecords&) = delete;
  ~ProjectRecords() {
    if (fd_ >= 0) ::close(fd_);
  }
  // "" or the failure's description.
  std::string open(const std::string& desPath) {
    fd_ = disk::OpenFile(desPath, O_RDONLY);
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return desio::ErrorDescription(errno);
    records_ = static_cast<long>(static_cast<std::size_t>(st.st_size) / kDescRecordLength);
    return {};
  }
  long records() const { return records_; }
  // Record `recNo` (1 to records()), kept until the next call; nullptr when
  // it cannot be read (error() says why).
  const DescRecord* record(long recNo) {
    if (recNo < first_ || recNo >= first_ + held_) {
      const long count = std::min<long>(kBlockRecords, records_ - recNo + 1);
      if (recNo < 1 || count < 1) {
        error_ = kMsgPastEnd;
        return nullptr;
      }
      block_.resize(static_cast<std::size_t>(kBlockRecords) * kDescRecordLength);
      const std::size_t want = static_cast<std::size_t>(count) * kDescRecordLength;
      const ssize_t got = fileio::ReadBlockAt(fd_, block_.data(), want,
                                              static_cast<off_t>(recNo - 1) * static_cast<off_t>(kDescRecordLength));
      held_ = 0;
      if (got < 0) {
        error_ = desio::ErrorDescription(errno);
        return nullptr;
      }
      first_ = recNo;
      held_ = static_cast<long>(static_cast<std::size_t>(got) / kDescRecordLength);
      if (held_ < 1) {
        error_ = kMsgPastEnd;
        return nullptr;
      }
    }
    return reinterpret_cast<const DescRecord*>(block_.data() +
                                               static_cast<std::size_t>(recNo - first_) * kDescRecordLength);
  }
  const std::string& error() const { return error_; }

 private:
  static constexpr long kBlockRecords = 64;
  int fd_ = -1;
  long records_ = 0;
  long first_ = 0, held_ = 0;  // the block holds records first_ .. first_ + held_ - 1
  std::vector<char> block_;
  std::string error_;
};

// Hands records `first` to the last whole one to `visit` in record order;
// the last one read is left in CurDesc. "" or the failure's description.
template <class Visit>
std::string ForEachRecordFrom(const std::string& desPath, long first, Visit&& visit) {
  ProjectRecords project;
  if (std::string why = project.open(desPath); !why.empty()) return why;
  const DescRecord* last = nullptr;
  for (long recNo = first; recNo <= project.records(); ++recNo) {
    last = project.record(recNo);
    if (last == nullptr) return project.error();
    visit(*last);
  }
  if (last != nullptr) CurDesc = *last;
  return {};
}

std::string Replace(PointExportResult& result, const std::string& text) {
  RemoveScratchFilesBeside(result.output);
  return ReplaceFileSafely(result.output, text, OldVersion::Delete);
}

void AddLine(std::string& out, std::string_view line) {
  out += line;
  out += "\r\n";
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string HandHeldClosingMessage(const PointExportResult& result) {
  if (!result.error.empty()) return result.error;
  std::string message = kMsgHandHeldDone;
  if (result.leftOut.empty()) return message;
  message += "\r\n\r\n";
  message += kMsgGpxLeftOut;
  return message + FirstNamedLines(result.leftOut);
}

std::string GpxClosingMessage(const PointExportResult& result) {
  if (!result.error.empty()) return result.error;
  std::string message = kMsgGpxCreated;
  if (result.leftOut.empty()) return message;
  message += "\r\n\r\n";
  message += kMsgGpxLeftOut;
  return message + FirstNamedLines(result.leftOut);
}

std::string GpxSymbol(const DescRecord& rec) {
  const char h = rec.HOrder[0];
  if (h >= '0' && h <= '3') return std::string("Custom ") + h;
  if (rec.VOrder == "1") return "Custom 4";
  if (rec.VOrder == "2") return "Custom 5";
  return "Custom 6";
}

PointExportResult ExportGpx(const std::string& desPath, double localNow, std::string_view zoneId) {
  PointExportResult result;
  if (!NameByStem(desPath, ".gpx", result) || !TargetWritable(result)) return result;

  // One reading gives the extent and the waypoints; the metadata, which
  // holds the extent, goes before them. Both are the marks' true positions
  // (a GPX longitude lies within -180 to 180), so the bounds hold whatever
  // hemispheres the marks stand in; as for the project's extent, a mark
  // without SSN and a latitude or longitude of 0 (none) do not count.
  ProjectRecords project;
  if (result.error = project.open(desPath); !result.error.empty()) return result;
  bool anyLat = false, anyLon = false;
  double minLat = 0, minLon = 0, maxLat = 0, maxLon = 0;
  std::string waypoints;
  const DescRecord* last = nullptr;
  for (long recNo = 2; recNo <= project.records(); ++recNo) {
    last = project.record(recNo);
    if (last == nullptr) {
      result.error = project.error();
      return result;
    }
    const DescRecord& r = *last;
    const std::string designation = Clean(r.Designation.view());
    // A deleted slot (SSN blank or 0000) is no mark, whatever position it
    // still holds: passed over without a word.
    if (Val(BlankNuls(r.SSN.view())) <= 0) continue;
    // A mark without a position is no waypoint (a receiver would lead to
    // 0 degrees north, 0 east) and no part of the bounds; the closing
    // message names it.
    if (!HasPosition(r)) {
      result.leftOut.push_back(Clean(r.SSN.view()) + " " + designation);
      continue;
    }
    const MarkPosition position = PositionOf(r);
    const double lat = position.latitude.signedDegrees;
    const double signedLon = position.longitude.signedDegrees == 0 ? 0 : position.eastDegrees();
    const double lon = GpxLongitude(signedLon);
    // Every placed waypoint is within the bounds: a stored 0 degrees is a
    // position (a blank one, passed over above, is none).
    if (!r.SSN.isBlank()) {
      if (position.latitude.readable) {
        minLat = anyLat ? std::min(minLat, lat) : lat;
        maxLat = anyLat ? std::max(maxLat, lat) : lat;
        anyLat = true;
      }
      if (position.longitude.readable) {
        minLon = anyLon ? std::min(minLon, lon) : lon;
        maxLon = anyLon ? std::max(maxLon, lon) : lon;
        anyLon = true;
      }
    }
    // A mark without a height gets no elevation, not 0 m; a height in feet
    // is written in metres.
    std::optional<float> elevation;
    if (const std::optional<double> metres = HeightInMetres(r.OrthoHeight.view(), r.OrthoHeightUnits.view()))
      elevation = static_cast<float>(*metres);
    WriteGpxWaypoint(waypoints, lat, lon, elevation, r.SSN.view(), designation, designation, GpxSymbol(r));
  }
  if (last != nullptr) CurDesc = *last;

  std::string text, unused;
  WriteGpxHeader(text, unused);
  WriteGpxMetadata(text, LocalTimeToUtc(localNow, zoneId), minLat, maxLat, minLon, maxLon, unused);
  text.reserve(text.size() + waypoints.size() + 8);
  text += waypoints;
  text += "</gpx>\n";
  result.error = Replace(result, text);
  return result;
}

namespace {

// WrapTextLines appending to `out`. Words hold consecutive characters of
// the input and so does a line (its words' separators are the blanks
// between them), so both are kept as stretches of the input and a line is
// copied once, whole, when it ends.
void AppendWrapped(std::string& out, std::string_view input) {
  const char* const p = input.data();
  const std::size_t n = input.size();
  std::size_t ls = 0, le = 0;  // the line: input[ls, le)
  std::size_t ws = 0, we = 0;  // the word: input[ws, we)
  char previous = '\0';
  auto endLine = [&] {
    out.append(p + ls, le - ls);
    out += "\r\n";
    ls = le;
  };
  // A word joins the line when both fit in 78 characters; otherwise the line
  // is written and the word starts the next one (an empty line is never
  // written for a long word that starts a line).
  auto placeWord = [&] {
    const std::size_t lineSize = le - ls;
    if (lineSize != 0 && lineSize + 1 + (we - ws) > 78) {
      endLine();
      ls = ws;
      le = we;
    } else if (lineSize != 0) {
      le += 1 + (we - ws);  // the blank after the line, then the word
    } else {
      ls = ws;
      while (ls < we && p[ls] == ' ') ++ls;
      le = we;
    }
    ws = we;
  };
  // Appends input[from, to) to the word.
  auto extendWord = [&](std::size_t from, std::size_t to) {
    if (ws == we) ws = from;
    we = to;
  };
  bool blankAfterEnd = false;  // the blank read after the text joined the word
  // The text is read with one blank after it.
  for (std::size_t i = 0; i <= n; ++i) {
    const char c = i < n ? p[i] : ' ';
    if (c == '\r') {
      // The line ends with its last word (placed as any other, so it gets no
      // leading blank and no line grows past 78).
      placeWord();
      endLine();
      ++i;  // the line feed
      continue;
    }
    if (c == ' ' && !IsDigit(previous)) {
      placeWord();
    } else if (c == ' ') {
      if (i < n) extendWord(i, i + 1);
      else blankAfterEnd = true;
    } else {
      // The run of characters up to the next blank or line break at once.
      std::size_t end = i + 1;
      while (end < n && p[end] != ' ' && p[end] != '\r') ++end;
      extendWord(i, end);
      i = end - 1;
      previous = p[i];
      continue;
    }
    previous = c;
  }
  // A text ending in a number still holds its last word here: it is placed
  // trimmed rather than dropped.
  if (blankAfterEnd || ws != we) {
    while (ws < we && p[ws] == ' ') ++ws;
    while (we > ws && p[we - 1] == ' ') --we;
    if (ws != we) placeWord();
  }
  endLine();
}

// AsciiMarkBlock appending to `out`.
void AppendMarkBlock(std::string& out, const DescRecord& rec, int ssn) {
  out += "\r\n\r\nSSN: ";
  out += FormatNumber(ssn, "0000");
  out += "  ";
  AddLine(out, Clean(rec.Designation.view()));
  AddLine(out, "");
  const std::string text = PlainDescText(rec.NewText.view());
  if (!text.empty()) AppendWrapped(out, text);
}

}  // namespace

std::string WrapTextLines(std::string_view input) {
  std::string out;
  AppendWrapped(out, input);
  return out;
}

namespace {

constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;

// 0x80 in each byte of `x` that is zero, nothing elsewhere.
std::uint64_t ZeroBytes(std::uint64_t x) {
  constexpr std::uint64_t low7 = 0x7F * kEveryByte;
  return ~(((x & low7) + low7) | x | low7);
}

std::uint64_t Load8(const char* p) {
  std::uint64_t w;
  memcpy(&w, p, 8);
  return w;
}

}  // namespace

std::string PlainDescText(std::string_view field) {
  auto blank = [](char c) { return c == ' ' || c == '\0'; };
  // The field's tail of blanks and NULs first, eight bytes at a time (a byte
  // that is either has no bit but 0x20 set): the "|" is looked for before it.
  while (field.size() >= 8 && (Load8(field.data() + field.size() - 8) & (0xDF * kEveryByte)) == 0)
    field.remove_suffix(8);
  while (!field.empty() && blank(field.back())) field.remove_suffix(1);
  if (const void* bar = field.empty() ? nullptr : memrchr(field.data(), '|', field.size()))
    field.remove_prefix(static_cast<std::size_t>(static_cast<const char*>(bar) - field.data()) + 1);
  while (!field.empty() && blank(field.front())) field.remove_prefix(1);
  const char* const p = field.data();
  const std::size_t n = field.size();
  std::string text(n, ' ');
  char* o = text.data();
  for (std::size_t i = 0; i < n;) {
    // Eight characters without a NUL or two blanks in a row (the ninth
    // counted too) stay as they are.
    if constexpr (std::endian::native == std::endian::little) {
      if (i + 9 <= n) {
        const std::uint64_t w = Load8(p + i);
        const std::uint64_t blanks = ZeroBytes(w ^ (0x20 * kEveryByte));
        const bool ninthPairs = (blanks >> 63) != 0 && blank(p[i + 8]);
        if (ZeroBytes(w) == 0 && (blanks & (blanks >> 8)) == 0 && !ninthPairs) {
          memcpy(o, p + i, 8);
          o += 8;
          i += 8;
          continue;
        }
      }
    }
    if (!blank(p[i])) {
      *o++ = p[i++];
      continue;
    }
    std::size_t run = 0;
    for (; i < n && blank(p[i]); ++i) ++run;
    // Every four blanks become two, then every three of those two.
    const std::size_t afterFours = 2 * (run / 4) + run % 4;
    o += 2 * (afterFours / 3) + afterFours % 3;  // the text is blanks already
  }
  text.resize(static_cast<std::size_t>(o - text.data()));
  return text;
}

std::string AsciiMarkBlock(const DescRecord& rec, int ssn) {
  std::string out;
  AppendMarkBlock(out, rec, ssn);
  return out;
}

PointExportResult ExportAsciiText(const std::string& desPath, const std::string& outputPath) {
  PointExportResult result;
  IndexDesFile(desPath, result.indexError);
  if (!result.indexError.empty()) return result;
  result.output = outputPath;
  if (outputPath.empty()) {
    result.error = kMsgNoProjectStem;
    return result;
  }
  if (!TargetWritable(result)) return result;

  ProjectRecords project;
  if (result.error = project.open(desPath); !result.error.empty()) return result;
  std::string text;
  const long headerRecord = intSSNIndex[0] > 0 ? intSSNIndex[0] : 1;
  if (headerRecord > project.records()) {
    result.error = kMsgPastEnd;
    return result;
  }
  const DescRecord* last = project.record(headerRecord);
  if (last == nullptr) {
    result.error = project.error();
    return result;
  }
  // Room for every record's block, so the text is never moved while it grows.
  ReserveLarge(text, static_cast<std::size_t>(project.records()) * (last->NewText.view().size() + 300));
  const std::string title = Clean(HeaderText(*last, kHdrTitle));
  const std::string comment = Clean(HeaderText(*last, kHdrComment));
  if (!title.empty()) AppendWrapped(text, title);
  AddLine(text, "");
  if (!comment.empty()) AppendWrapped(text, comment);

  for (int ssn = intLowSSN; ssn <= intHighSSN; ++ssn) {
    if (ssn < 1 || ssn > kMaxSsn) continue;
    const long recNo = intSSNIndex[static_cast<std::size_t>(ssn)];
    if (recNo <= 0) continue;
    if (recNo > project.records()) {
      result.error = kMsgPastEnd;
      return result;
    }
    last = project.record(recNo);
    if (last == nullptr) {
      result.error = project.error();
      return result;
    }
    AppendMarkBlock(text, *last, ssn);
  }
  CurDesc = *last;
  result.error = Replace(result, text);
  return result;
}

namespace {

// A packed longitude beyond 180 degrees (234 W, what the position window
// stores for 126 E) as its distance on the other side of the meridian, as
// the KML writer writes it: the other letter and the packed text of 360
// degrees less it, its seconds with as many decimals as stored. False for
// any other longitude.
bool OtherSideOfBeyond180(const PositionField& lon, std::string& letter, std::string& text) {
  if (!lon.readable || !lon.packed) return false;
  const std::size_t point = lon.secondsText.find('.');
  const std::size_t decimals = point == std::string::npos ? 0 : lon.secondsText.size() - point - 1;
  if (decimals > 9) return false;
  long long unit = 1;
  for (std::size_t i = 0; i < decimals; ++i) unit *= 10;
  std::string digits = lon.secondsText;
  std::erase(digits, '.');
  const long long seconds = std::atoll(digits.c_str());
  const long long total = (lon.degrees * 3600LL + lon.minutes * 60LL) * unit + seconds;
  const long long half = 180LL * 3600 * unit;
  if (total <= half) return false;
  const long long other = 2 * half - total;
  const long long wholeSeconds = other / unit;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%03lld%02lld%02lld", wholeSeconds / 3600, wholeSeconds / 60 % 60,
                wholeSeconds % 60);
  text = buf;
  if (decimals > 0) {
    std::snprintf(buf, sizeof buf, "%0*lld", static_cast<int>(decimals), other % unit);
    text += std::string(".") + buf;
  }
  letter = lon.negative ? "W" : "E";
  return true;
}

}  // namespace

std::string StreetAtlasLine(const DescRecord& rec) {
  const MarkPosition position = PositionOf(rec);
  const std::string& lat = position.latitude.fixed;
  std::string lon = position.longitude.fixed, lonLetter = position.letterOut(AngleAxis::Longitude);
  OtherSideOfBeyond180(position.longitude, lonLetter, lon);
  const std::string condition = BlankNuls(rec.Condition.view());
  std::string line = position.letterOut(AngleAxis::Latitude);
  line += std::string(MidText(lat, 1, 2)) + " " + std::string(MidText(lat, 3, 2)) + " " +
          std::string(MidText(lat, 5, 5)) + ",";
  line += lonLetter;
  line += std::string(MidText(lon, 1, 3)) + " " + std::string(MidText(lon, 4, 2)) + " " +
          std::string(MidText(lon, 6, 5)) + ",";
  line += Clean(rec.Designation.view());
  line += condition == "N" ? ",46,1,4" : condition == "X" ? ",46,1,1" : ",46,1,0";
  return line;
}

PointExportResult ExportStreetAtlas(const std::string& desPath) {
  PointExportResult result;
  if (!NameByStem(desPath, "sa6.txt", result) || !TargetWritable(result)) return result;
  std::string text;
  result.error = ForEachRecordFrom(desPath, 2, [&](const DescRecord& r) {
    if (Val(BlankNuls(r.SSN.view())) > 0) AddLine(text, StreetAtlasLine(r));
  });
  if (result.error.empty()) result.error = Replace(result, text);
  return result;
}

std::string HandHeldProjectAgency(const DescRecord& header, const std::string& defaultAgency) {
  std::string agency = HeaderText(header, kHdrAgency);
  std::erase(agency, '\0');
  if (!TrimBlanks(agency).empty()) return agency;
  if (!TrimBlanks(defaultAgency).empty()) return defaultAgency;
  return "GEOCAC";
}

std::optional<HandHeldLine> HandHeldLineFor(const DescRecord& rec, const std::string& projectAgency) {
  if (Val(BlankNuls(rec.SSN.view())) <= 0 || Clean(rec.PID.view()).empty()) return std::nullopt;
  int latWidth = 0, lonWidth = 0;
  HandHeldLine line;
  if (rec.HTech == "X") {
    line.kind = "HH1";
    latWidth = 9;
    lonWidth = 10;
  } else if (rec.HTech == "W") {
    line.kind = "HH2";
    latWidth = 8;
    lonWidth = 9;
  } else {
    return std::nullopt;
  }
  std::string agency = Clean(rec.DRCode == "D" ? rec.SetAgency.view() : rec.RecAgency.view());
  if (agency.empty()) agency = projectAgency;
  line.pid = PadField(rec.PID.view(), 6);
  line.designation = TrimBlanks(PadField(rec.Designation.view(), 50));
  const MarkPosition position = PositionOf(rec);
  line.latitude = position.letterOut(AngleAxis::Latitude) + PadField(position.latitude.fixed, latWidth);
  line.longitude = position.letterOut(AngleAxis::Longitude) + PadField(position.longitude.fixed, lonWidth);
  line.agency = TrimBlanks(agency);
  return line;
}

PointExportResult ExportHandHeld(const std::string& desPath) {
  PointExportResult result;
  if (!NameByStem(desPath, "_hh.txt", result) || !TargetWritable(result)) return result;
  std::string projectAgency, text;
  bool header = true;
  result.error = ForEachRecordFrom(desPath, 1, [&](const DescRecord& r) {
    if (header) {
      projectAgency = HandHeldProjectAgency(r, strDefAgency);
      header = false;
    } else if (const std::optional<HandHeldLine> line = HandHeldLineFor(r, projectAgency)) {
      // A mark whose position is blank or holds no angle (a lone ".") has
      // none to send a receiver to: left out and named.
      if (!HasPosition(r)) {
        result.leftOut.push_back(Clean(r.SSN.view()) + " " + Clean(r.Designation.view()));
        return;
      }
      AddLine(text, line->Text());
    }
  });
  if (result.error.empty() && header) result.error = kMsgPastEnd;
  if (result.error.empty()) result.error = Replace(result, text);
  return result;
}
