#include "gpsmap/pointexports.h"

#include <string.h>

#include <algorithm>

#include "gpsmap/gpsfiles.h"
#include "gpsmap/gpxwriter.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/readonlyfile.h"
#include "store/anglehelpers.h"
#include "store/headerrecord.h"
#include "store/maintenance.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/projectfileio.h"
#include "store/texthelpers.h"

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
  result.output = desPath.substr(0, desPath.size() - 4) + std::string(suffix);
  return true;
}

// A target the user made read-only is left alone.
bool TargetWritable(PointExportResult& result) {
  if (!IsReadOnlyFile(result.output)) return true;
  result.error = result.output + kMsgExistsReadOnly;
  return false;
}

// The project's bytes, mapped for one command: its whole records are read
// in place, without a copy each.
class MappedProject {
 public:
  // "" or the failure's description.
  std::string open(const std::string& desPath) { return file_.open(desPath, &desio::ErrorDescription); }
  long records() const { return static_cast<long>(file_.bytes().size() / kDescRecordLength); }
  // Record `recNo` (1 to records()).
  const DescRecord& record(long recNo) const {
    return *reinterpret_cast<const DescRecord*>(file_.bytes().data() +
                                                static_cast<std::size_t>(recNo - 1) * kDescRecordLength);
  }

 private:
  ReadOnlyFile file_;
};

// Hands records `first` to the last whole one to `visit` in record order;
// the last one read is left in CurDesc. "" or the failure's description.
template <class Visit>
std::string ForEachRecordFrom(const std::string& desPath, long first, Visit&& visit) {
  MappedProject project;
  if (std::string why = project.open(desPath); !why.empty()) return why;
  for (long recNo = first; recNo <= project.records(); ++recNo) visit(project.record(recNo));
  if (project.records() >= first) CurDesc = project.record(project.records());
  return {};
}

double DegreesOf(std::string_view field, bool negative) {
  std::string text = BlankNuls(field);
  std::string ignored;  // a text that is no angle gives 0
  double radians = 0;
  DMSToRad(text, radians, ignored);
  const double degrees = RadToDeg(radians);
  return negative && degrees != 0 ? -degrees : degrees;  // never "-0.0000000"
}

std::string Replace(PointExportResult& result, const std::string& text) {
  return ReplaceFileSafely(result.output, text, OldVersion::Delete);
}

void AddLine(std::string& out, std::string_view line) {
  out += line;
  out += "\r\n";
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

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

  double minLat = 0, minLon = 0, maxLat = 0, maxLon = 0, maxHeight = 0;
  std::string latHemi, lonHemi;
  GetProjectExtent(desPath, minLat, minLon, maxLat, maxLon, maxHeight, latHemi, lonHemi, result.error);
  if (!result.error.empty()) return result;
  if (latHemi == "S") {
    const double least = minLat;
    minLat = -maxLat;
    maxLat = -least;
  }
  if (lonHemi == "W") {
    const double least = minLon;
    minLon = -maxLon;
    maxLon = -least;
  }

  std::string text, unused;
  WriteGpxHeader(text, unused);
  WriteGpxMetadata(text, LocalTimeToUtc(localNow, zoneId), minLat, maxLat, minLon, maxLon, unused);
  result.error = ForEachRecordFrom(desPath, 2, [&](const DescRecord& r) {
    const std::string designation = Clean(r.Designation.view());
    WriteGpxWaypoint(text, DegreesOf(r.Latitude.view(), r.LatHemi == "S"),
                     DegreesOf(r.Longitude.view(), r.LonHemi == "W"),
                     static_cast<float>(Val(BlankNuls(r.OrthoHeight.view()))), r.SSN.view(), designation,
                     designation, GpxSymbol(r));
  });
  if (!result.error.empty()) return result;
  text += "</gpx>\n";
  result.error = Replace(result, text);
  return result;
}

namespace {

// WrapTextLines appending to `out`.
void AppendWrapped(std::string& out, std::string_view input) {
  std::string line, word;
  char previous = '\0';
  // A word joins the line when both fit in 78 characters; otherwise the line
  // is written and the word starts the next one (an empty line is never
  // written for a long word that starts a line).
  auto placeWord = [&] {
    if (line.size() + 1 + word.size() > 78 && !line.empty()) {
      AddLine(out, line);
      line = word;
    } else if (!line.empty()) {
      line += ' ';
      line += word;
    } else {
      line.assign(word, std::min(word.find_first_not_of(' '), word.size()));
    }
    word.clear();
  };
  // The text is read with one blank after it.
  for (std::size_t i = 0; i <= input.size(); ++i) {
    const char c = i < input.size() ? input[i] : ' ';
    if (c == '\r') {
      // The line ends with its last word (placed as any other, so it gets no
      // leading blank and no line grows past 78).
      placeWord();
      AddLine(out, line);
      ++i;  // the line feed
      line.clear();
      continue;
    }
    if (c == ' ' && !IsDigit(previous)) {
      placeWord();
    } else if (c == ' ') {
      word += c;
    } else {
      // The run of characters up to the next blank or line break at once.
      std::size_t end = i + 1;
      while (end < input.size() && input[end] != ' ' && input[end] != '\r') ++end;
      word.append(input.data() + i, end - i);
      i = end - 1;
      previous = input[i];
      continue;
    }
    previous = c;
  }
  // A text ending in a number still holds its last word here: it is placed
  // rather than dropped.
  if (!word.empty()) {
    word = TrimBlanks(word);
    if (!word.empty()) placeWord();
  }
  AddLine(out, line);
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

std::string PlainDescText(std::string_view field) {
  if (const void* bar = memrchr(field.data(), '|', field.size()))
    field.remove_prefix(static_cast<std::size_t>(static_cast<const char*>(bar) - field.data()) + 1);
  auto blank = [](char c) { return c == ' ' || c == '\0'; };
  while (!field.empty() && blank(field.front())) field.remove_prefix(1);
  while (!field.empty() && blank(field.back())) field.remove_suffix(1);
  std::string text;
  text.reserve(field.size());
  for (std::size_t i = 0; i < field.size();) {
    if (!blank(field[i])) {
      const std::size_t from = i;
      while (i < field.size() && !blank(field[i])) ++i;
      text.append(field.data() + from, i - from);
      continue;
    }
    std::size_t run = 0;
    for (; i < field.size() && blank(field[i]); ++i) ++run;
    // Every four blanks become two, then every three of those two.
    const std::size_t afterFours = 2 * (run / 4) + run % 4;
    text.append(2 * (afterFours / 3) + afterFours % 3, ' ');
  }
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

  MappedProject project;
  if (result.error = project.open(desPath); !result.error.empty()) return result;
  std::string text;
  const long headerRecord = intSSNIndex[0] > 0 ? intSSNIndex[0] : 1;
  if (headerRecord > project.records()) {
    result.error = kMsgPastEnd;
    return result;
  }
  const DescRecord* last = &project.record(headerRecord);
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
    last = &project.record(recNo);
    AppendMarkBlock(text, *last, ssn);
  }
  CurDesc = *last;
  result.error = Replace(result, text);
  return result;
}

std::string StreetAtlasLine(const DescRecord& rec) {
  const std::string lat = BlankNuls(rec.Latitude.view()), lon = BlankNuls(rec.Longitude.view());
  const std::string condition = BlankNuls(rec.Condition.view());
  std::string line = BlankNuls(rec.LatHemi.view());
  line += std::string(MidText(lat, 1, 2)) + " " + std::string(MidText(lat, 3, 2)) + " " +
          std::string(MidText(lat, 5, 5)) + ",";
  line += BlankNuls(rec.LonHemi.view());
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
  line.latitude = BlankNuls(rec.LatHemi.view()) + PadField(rec.Latitude.view(), latWidth);
  line.longitude = BlankNuls(rec.LonHemi.view()) + PadField(rec.Longitude.view(), lonWidth);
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
      AddLine(text, line->Text());
    }
  });
  if (result.error.empty() && header) result.error = kMsgPastEnd;
  if (result.error.empty()) result.error = Replace(result, text);
  return result;
}
