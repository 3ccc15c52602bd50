#include "geodesy/posimport.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cp1252.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/writelock.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/headerrecord.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/stagedproject.h"
#include "store/namedlines.h"
#include "store/texthelpers.h"
#include "store/markposition.h"

namespace {

constexpr double kSecondsPerRadian = 206265;

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool StartsWith(std::string_view line, std::string_view prefix) {
  return line.substr(0, prefix.size()) == prefix;
}

// The text up to a "<" that is not its first character (the whole text
// when "<" is missing or first).
std::string_view BeforeTag(std::string_view text) {
  const std::size_t lt = text.find('<');
  return lt != std::string_view::npos && lt > 0 ? text.substr(0, lt) : text;
}

// True when the text (blanks skipped) begins the way a number does.
bool BeginsNumber(std::string_view text) {
  const std::string t = TrimBlanks(text);
  if (t.empty()) return false;
  const char c = t[0];
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
}

// A position as stored: hemisphere letters and unsigned packed texts, by
// the one writer.
struct StoredPosition {
  std::string latHemi, lat, lonHemi, lon;
};
// From signed radians (latitude north, longitude WEST positive; a map file's
// degrees go through SignedFromFileDegrees). False for a value no mark can
// hold.
bool PositionOf(double lat, double lon, int decimals, StoredPosition& p) {
  if (!PositionInRange(lat, lon)) return false;
  const StoredAngle latitude = StoredAngleOf(lat, AngleAxis::Latitude, decimals);
  const StoredAngle longitude = StoredAngleOf(lon, AngleAxis::Longitude, decimals);
  p = {latitude.letter, latitude.text, longitude.letter, longitude.text};
  return !p.lat.empty() && !p.lon.empty();
}

void StorePosition(const StoredPosition& p, const char* datum, const char* technique) {
  CurDesc.HDatum = datum;
  CurDesc.HSource = "O";
  CurDesc.HTech = technique;
  CurDesc.HOrder = "4";
  SetPosition(CurDesc, {p.lat, p.latHemi}, {p.lon, p.lonHemi});
}

// The import's hold on the project: its lock, taken before the project is
// read and held to the end of the one change that writes the marks (so the
// other program's write either ends before the reading or waits for the
// change), and the marks staged in between.
class ImportRun {
 public:
  // "" or why the project cannot be taken (named).
  std::string Open() {
    if (std::string why = lock_.take(FileOnDisk(std::filesystem::path(strDesFileName))); !why.empty())
      return why;
    return project.Open(strDesFileName);
  }
  // Writes what was staged. "" or the failure (nothing then written).
  std::string Commit() { return project.Commit(); }

  StagedProject project;

 private:
  FileWriteLock lock_;
};

// A new mark of an import: CurDesc cleared, then the SSN (NewMarkSsn), PID
// and designation, and with `codes` the record codes and zone of a new
// mark. False (named in `r`) when no SSN is left.
bool StartNewMark(const StagedProject& project, PosImportReport& r, const std::string& where,
                  const std::string& pid, const std::string& designation, bool codes) {
  ClearDescRecord();
  CurDesc.PID = pid;
  CurDesc.Designation = designation;
  // A mark that would hold "@" is named by that, whether or not an SSN is
  // left for it.
  if (const std::string places = PlacesOfRecordEnd(CurDesc, false); !places.empty()) {
    NotTaken(r, where, "\"@\" in " + places);
    return false;
  }
  const int ssn = NewMarkSsn(project, r, where);
  if (ssn == 0) return false;
  CurDesc.SSN = FormatNumber(ssn, "0000");
  if (codes) {
    CurDesc.DRCode = "R";
    CurDesc.RecCode = "M";
    CurDesc.Condition = "G";
    CurDesc.SPCZone1 = strDefSPCZone1;
  }
  return true;
}

// The project's mark whose designation is `designation`: true with it in
// CurDesc, false for none (`error` empty) or a failure (`error`).
bool FoundByDesignation(const StagedProject& project, const std::string& designation, std::string& error) {
  project.FindMarkByDesignation(designation, error);
  if (error.empty()) return true;
  if (error == kMsgPointNotFound) error.clear();
  return false;
}

// The mark at `ssn` when it is the one named `designation` (compared in
// upper case, as the imports read names): true with it in CurDesc. False
// when the SSN holds no mark or another one (`error` empty), or the record
// cannot be read (`error`).
bool FoundAtSsn(const StagedProject& project, long ssn, const std::string& designation, std::string& error) {
  if (ssn < 1 || ssn > kMaxSsn || intSSNIndex[static_cast<std::size_t>(ssn)] <= 0) return false;
  const DescRecord before = CurDesc;
  int16_t flag = 1;
  project.ReadDescRecord(flag, static_cast<int>(ssn));
  if (flag != 0) {
    error = project.error();
    if (error.empty()) error = kMsgRecordNotFound + FormatNumber(static_cast<double>(ssn), "0000");
    return false;
  }
  if (UpperCase1252(TrimBlanks(BlankNuls(CurDesc.Designation.view()))) == UpperCase1252(TrimBlanks(designation)))
    return true;
  CurDesc = before;
  return false;
}

// The SSN a line names the way the program's own exports write one: four
// digits, 0001 to 9999 (0 for anything else).
long SsnOfName(std::string_view text) {
  if (text.size() != 4 || text.find_first_not_of("0123456789") != std::string_view::npos) return 0;
  return (text[0] - '0') * 1000L + (text[1] - '0') * 100L + (text[2] - '0') * 10L + (text[3] - '0');
}

// Steps of the processing dialog: one for every 20 lines.
constexpr std::size_t kLinesPerStep = 20;
void BeginProgress(const PosImportProgress& progress, std::size_t lines) {
  if (progress.begin) progress.begin(static_cast<int>(lines / kLinesPerStep + 1));
}
void StepProgress(const PosImportProgress& progress, std::size_t line) {
  if (line % kLinesPerStep == 0 && progress.step) progress.step(static_cast<int>(line / kLinesPerStep));
}
void EndProgress(const PosImportProgress& progress) {
  if (progress.end) progress.end();
}

// Reads the file's lines; false (with the message in `r`) when it cannot.
bool ReadImportLines(const std::string& file, std::vector<std::string>& lines, PosImportReport& r) {
  r.message = ReadPositionFileLines(file, lines);
  return r.message.empty();
}

// A GPX or KML import stopped by a failed write or a run-time error: the
// message in a plain box titled with the program's title.
PosImportReport& Stopped(PosImportReport& r, std::string message) {
  r.message = std::move(message) + LeftOutLines(r);
  r.title = strProgramTitle;
  return r;
}

std::string CountsMessage(const PosImportReport& r, bool withAdded) {
  std::string text = std::to_string(r.updated) + " Points updated.";
  if (withAdded) text = std::to_string(r.added) + " Points added.\r\n" + text;
  return text + LeftOutLines(r);
}

// The position texts of a GPX waypoint line: `width` characters after the
// attribute's opening quote.
bool GpxCoordinate(std::string_view line, std::string_view attribute, std::size_t width,
                   bool latitude, double& degrees) {
  const std::size_t at = line.find(attribute);
  if (at == std::string_view::npos) return false;
  std::string text(line.substr(std::min(line.size(), at + attribute.size() + 1), width));
  if (latitude) {
    text = ReplaceAll(text, "\"", "");
  } else if (const std::size_t quote = text.find('"'); quote != std::string::npos) {
    text.resize(quote);
  }
  if (!BeginsNumber(text)) return false;
  degrees = Val(text);
  return true;
}

// A name read from a file as Windows-1252 bytes: each UTF-8 sequence as
// its character (any other byte as it stands); *unheld is set when one of
// them is a character no project text can hold (given as '?').
std::string NameFromText(std::string_view text, bool* unheld) {
  bool notHeld = false;
  std::string name = Utf8ToCp1252(text, [&notHeld](char32_t) {
    notHeld = true;
    return std::string("?");
  });
  if (unheld) *unheld = notHeld;
  return name;
}

// The marks of an import go to the file, then the report says what ends
// it: the counts under the import's title, or `failure` (a plain box with
// the program's title). A failed change is the failure (nothing written).
PosImportReport& Finish(PosImportReport& r, ImportRun& run, std::string failure, bool withAdded,
                        const PosImportProgress& progress) {
  std::string why = run.Commit();
  EndProgress(progress);
  if (why.empty()) why = std::move(failure);
  if (!why.empty()) return Stopped(r, std::move(why));
  r.completed = true;
  r.message = CountsMessage(r, withAdded);
  return r;
}

// A GPX or KML name: the text before its closing tag, read as the project
// holds names (NameFromXmlText) and in upper case. A text whose "<" comes
// first, or that has none, stays as read (lower case, as the line was).
std::string XmlLineName(std::string_view rest, bool* unheld) {
  const std::string_view cut = BeforeTag(rest);
  const std::string name = NameFromXmlText(cut, unheld);
  return cut.size() < rest.size() ? UpperCase1252(name) : name;
}

// One line of a GPX file as the waypoint steps read it, with the number of
// the file's line it comes from.
struct GpxLine {
  std::size_t number = 0;
  std::string text;
};

bool IsXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// True when `doc` at `at` opens the element `name` ("<name", then a blank,
// ">" or "/").
bool OpensElement(std::string_view doc, std::size_t at, std::string_view name) {
  if (doc.substr(at, 1 + name.size()) != std::string("<").append(name)) return false;
  const std::size_t after = at + 1 + name.size();
  return after < doc.size() && (IsXmlBlank(doc[after]) || doc[after] == '>' || doc[after] == '/');
}

// The end of a start tag opened at `at` (the place of its ">"; quoted
// values may hold one), or npos for a tag never closed.
std::size_t TagEnd(std::string_view doc, std::size_t at) {
  char quote = 0;
  for (std::size_t i = at + 1; i < doc.size(); ++i) {
    const char c = doc[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i;
    } else if (c == '<') {
      return std::string_view::npos;
    }
  }
  return std::string_view::npos;
}

// The value of attribute `name` in a start tag's text (its attributes in
// any order, either quote); false when the tag has none.
bool AttributeOf(std::string_view tag, std::string_view name, std::string& value) {
  std::size_t i = 0;
  while (i < tag.size()) {
    while (i < tag.size() && IsXmlBlank(tag[i])) ++i;
    const std::size_t start = i;
    while (i < tag.size() && !IsXmlBlank(tag[i]) && tag[i] != '=') ++i;
    const std::string_view key = tag.substr(start, i - start);
    while (i < tag.size() && IsXmlBlank(tag[i])) ++i;
    if (i >= tag.size() || tag[i] != '=') {
      if (i == start) ++i;  // a stray character
      continue;
    }
    ++i;
    while (i < tag.size() && IsXmlBlank(tag[i])) ++i;
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
    const char quote = tag[i];
    const std::size_t close = tag.find(quote, i + 1);
    if (close == std::string_view::npos) return false;
    if (key == name) {
      value = std::string(tag.substr(i + 1, close - i - 1));
      return true;
    }
    i = close + 1;
  }
  return false;
}

// The text of the first element `name` in `body` ("" for an empty one),
// its CDATA section read as text; false when the body holds none.
bool ChildText(std::string_view body, std::string_view name, std::string& text) {
  for (std::size_t at = body.find('<'); at != std::string_view::npos; at = body.find('<', at + 1)) {
    if (!OpensElement(body, at, name)) continue;
    const std::size_t end = TagEnd(body, at);
    if (end == std::string_view::npos) return false;
    if (body[end - 1] == '/') {
      text.clear();
      return true;
    }
    const std::size_t close = body.find(std::string("</").append(name), end + 1);
    std::string_view inner = body.substr(end + 1, close == std::string_view::npos ? std::string_view::npos : close - end - 1);
    if (inner.substr(0, 9) == "<![cdata[") {
      inner.remove_prefix(9);
      inner = inner.substr(0, inner.find("]]>"));
    }
    text = TrimBlanks(inner);
    return true;
  }
  return false;
}

// The text of the first element `name` in `body` ("" for an empty one),
// its CDATA section read as text, as the line the steps read: "<name>"
// and the text, with its end tag when the text stays on one line (a text
// over several lines gives its first, as a line-by-line reading does);
// false when the body holds none.
bool ChildLine(std::string_view body, std::string_view name, std::string& line) {
  std::string text;
  if (!ChildText(body, name, text)) return false;
  const std::size_t lineEnd = text.find('\n');
  line = "<" + std::string(name) + ">";
  if (lineEnd == std::string::npos) line += text + "</" + std::string(name) + ">";
  else line += TrimBlanks(std::string_view(text).substr(0, lineEnd));
  return true;
}

// The waypoints of a GPX file read as the XML it is (a waypoint on one line
// or over many, its attributes in any order, blanks and tabs alike), each
// given as the lines the waypoint steps read: "<wpt lat=... lon=...>",
// its "<name>" and "<cmt>" when it has them, and "</wpt>". The file's text
// is in lower case, as every line the steps read. A start tag never closed
// ends the reading.
std::vector<GpxLine> GpxWaypointLines(const std::vector<std::string>& lines) {
  std::string doc;
  std::vector<std::size_t> starts;  // where each line begins in `doc`
  for (const std::string& line : lines) {
    starts.push_back(doc.size());
    doc += Lower(line);
    doc += '\n';
  }
  const auto lineOf = [&](std::size_t at) {
    return static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), at) - starts.begin());
  };
  std::vector<GpxLine> out;
  for (std::size_t at = doc.find('<'); at != std::string::npos; at = doc.find('<', at + 1)) {
    if (doc.compare(at, 4, "<!--") == 0) {
      const std::size_t end = doc.find("-->", at + 4);
      if (end == std::string::npos) break;
      at = end + 2;
      continue;
    }
    if (!OpensElement(doc, at, "wpt")) continue;
    const std::size_t end = TagEnd(doc, at);
    if (end == std::string::npos) break;
    const std::size_t number = lineOf(at);
    const std::string_view tag = std::string_view(doc).substr(at + 4, end - at - 4);
    std::string opening = "<wpt";
    for (const char* name : {"lat", "lon"})
      if (std::string value; AttributeOf(tag, name, value))
        opening.append(" ").append(name).append("=\"").append(value).append("\"");
    out.push_back({number, opening + ">"});
    if (doc[end - 1] != '/') {
      // The waypoint's body: to its end tag, or to the next waypoint of a
      // file cut short.
      const std::size_t close = std::min(doc.find("</wpt", end + 1), doc.find("<wpt", end + 1));
      const std::string_view body =
          std::string_view(doc).substr(end + 1, close == std::string::npos ? std::string::npos : close - end - 1);
      std::string line;
      if (ChildLine(body, "name", line)) out.push_back({number, line});
      if (ChildLine(body, "cmt", line)) out.push_back({number, line});
      at = close == std::string::npos ? doc.size() : close;
      if (at >= doc.size()) {
        out.push_back({lineOf(doc.size() - 1), "</wpt>"});
        break;
      }
      at -= 1;  // the next turn looks at the "<" of the end tag or waypoint
      out.push_back({lineOf(close), "</wpt>"});
      continue;
    }
    out.push_back({number, "</wpt>"});
    at = end;
  }
  return out;
}

}  // namespace

bool PositionInRange(double latitude, double longitude) {
  return std::isfinite(latitude) && std::isfinite(longitude) && std::fabs(latitude) <= HALF_PI &&
         std::fabs(longitude) <= TWO_PI;
}

void LeaveOut(PosImportReport& r, const std::string& where) {
  r.leftOut.push_back("Invalid position in " + where + ": left out.");
}

void NotTaken(PosImportReport& r, const std::string& where, const std::string& why) {
  std::string text = where;
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  r.leftOut.push_back(text + " not taken: " + why + ".");
}

std::string LeftOutLines(const PosImportReport& r) { return FirstNamedLines(r.leftOut); }

int ImportedMarkSsn() {
  const long ssn = CLngRound(Val(CurDesc.SSN.str()));
  return ssn >= 1 && ssn <= kMaxSsn ? static_cast<int>(ssn) : 0;
}

int NewMarkSsn(const StagedProject& project, PosImportReport& r, const std::string& where) {
  // SSN 10000 has no slot (its text would be cut to "1000" in the field).
  const int high = project.HighestSsn();
  if (high >= kMaxSsn) {
    NotTaken(r, where, "no SSN is left for a new mark (the project holds SSN 9999)");
    return 0;
  }
  return high + 1;
}

std::string StageImportedMark(StagedProject& project, PosImportReport& r, const std::string& where,
                              bool* leftOut) {
  if (leftOut) *leftOut = false;
  const int ssn = ImportedMarkSsn();
  if (ssn == 0) return kMsgCouldNotWrite;
  // "@" ends a record: the mark is left out and named, never stored (the
  // project's writers would refuse it) nor changed to fit.
  if (const std::string places = PlacesOfRecordEnd(CurDesc, false); !places.empty()) {
    NotTaken(r, where, "\"@\" in " + places);
    if (leftOut) *leftOut = true;
    return {};
  }
  int16_t newSlot = 0;
  std::string error;
  project.WriteDescRecord(ssn, newSlot, error);
  return error;
}

std::string NameFromXmlText(std::string_view text, bool* unheld) {
  bool notHeld = false;
  std::string name = NameFromText(text, &notHeld);
  // Character references ("&amp;", "&#201;") after the bytes are read: the
  // references are ASCII, and one read once is not read again.
  bool unreadable = false;
  name = DecodeHtmlEntities(name, &unreadable);
  if (unheld) *unheld = notHeld || unreadable;
  return name;
}

std::string ReadPositionFileLines(const std::string& file, std::vector<std::string>& lines) {
  std::string error;
  ReadLines(file, lines, error);
  return error;
}

PosImportReport ImportGpxPositions(const std::string& file, const PosImportProgress& progress) {
  PosImportReport r;
  r.title = kGpxImportTitle;
  std::vector<std::string> lines;
  if (!ReadImportLines(file, lines, r)) return Stopped(r, std::move(r.message));
  ImportRun run;
  if (std::string why = run.Open(); !why.empty()) return Stopped(r, why);
  const StagedProject& project = run.project;
  BeginProgress(progress, lines.size());

  // The waypoint being read: its line, coordinates and name.
  struct Waypoint {
    bool open = false, coordinates = false;
    std::size_t line = 0;
    double lat = 0, lon = 0;
    std::string name, pid;
    long ssn = 0;  // the SSN the name gives, as the program's GPX export writes it
  } w;
  // A waypoint that ends without its comment names no mark: named.
  const auto noComment = [&] {
    if (!w.open) return;
    w.open = false;
    NotTaken(r, "the waypoint on line " + std::to_string(w.line) + (w.name.empty() ? "" : " (" + w.name + ")"),
             "no comment (<cmt>) gives its designation");
  };
  std::size_t stepped = 0;
  for (const GpxLine& gpxLine : GpxWaypointLines(lines)) {
    for (; stepped < gpxLine.number; ++stepped) StepProgress(progress, stepped);
    const std::string& line = gpxLine.text;
    if (StartsWith(line, "<wpt ") || line == "<wpt>") {
      noComment();
      // A waypoint without a name has no PID of its own.
      w = Waypoint{};
      w.open = true;
      w.line = gpxLine.number;
      w.coordinates = GpxCoordinate(line, "lat=", 10, true, w.lat) && GpxCoordinate(line, "lon=", 12, false, w.lon);
    } else if (StartsWith(line, "</wpt>")) {
      noComment();
    } else if (StartsWith(line, "<name>")) {
      const std::string_view rest = std::string_view(line).substr(6);
      w.name = UpperCase1252(NameFromXmlText(BeforeTag(rest)));
      w.pid = IsValidPid(w.name) ? w.name : std::string();
      w.ssn = SsnOfName(w.name);
    } else if (StartsWith(line, "<cmt>")) {
      if (!w.open) continue;  // no waypoint line before it
      w.open = false;
      bool unheld = false;
      const std::string designation = XmlLineName(std::string_view(line).substr(5), &unheld);
      const std::string where = "the waypoint of " + designation;
      StoredPosition p;
      if (!w.coordinates || !PositionOf(SignedFromFileDegrees(w.lat, AngleAxis::Latitude),
                                        SignedFromFileDegrees(w.lon, AngleAxis::Longitude), 1, p)) {
        LeaveOut(r, where);
        continue;
      }
      // The mark: by the PID the name gives; else the mark at the SSN the
      // name gives, when it is the one the comment names (the program's own
      // export); else the first by its designation; else a new one.
      std::string error;
      int16_t flag = 2;
      if (!w.pid.empty()) project.FindRecordByPid(flag, w.pid);
      if (flag == 1) return Finish(r, run, project.error(), true, progress);
      bool found = flag == 0;
      if (!found && !unheld) {
        found = FoundAtSsn(project, w.ssn, designation, error) || FoundByDesignation(project, designation, error);
        if (!error.empty()) return Finish(r, run, error, true, progress);
      }
      bool isNew = false;
      if (!found) {
        if (unheld) {
          NotTaken(r, where, "its comment holds a character a project cannot hold");
          continue;
        }
        if (!StartNewMark(project, r, where, w.pid, designation, true)) continue;
        isNew = true;
      } else if (!w.pid.empty()) {
        // A mark found by its designation takes the file's PID; a file
        // that gives none leaves the mark's own.
        CurDesc.PID = w.pid;
      }
      CurDesc.HDatum = "83";
      const bool adjusted = CurDesc.HSource.str() == "A";
      if (!adjusted) StorePosition(p, "83", "W");
      bool leftOut = false;
      if (std::string why = StageImportedMark(run.project, r, where, &leftOut); !why.empty())
        return Finish(r, run, why, true, progress);
      if (leftOut) continue;
      if (isNew) ++r.added;
      else if (!adjusted) ++r.updated;
    }
  }
  noComment();
  return Finish(r, run, {}, true, progress);
}

namespace {

// The SSN of a KML anchor line ("<a href=...>0012--</a>"): the six
// characters after its first ">" are the aerial view's anchor, "0012--"
// (Parvane's) or "--0012" (Lumbrate's). 0 for any other line.
long KmlAnchorSsn(std::string_view line) {
  const std::size_t gt = line.find('>');
  if (gt == std::string_view::npos) return 0;
  const std::string_view anchor = line.substr(gt + 1, 6);
  if (anchor.size() < 6) return 0;
  if (anchor.substr(0, 2) == "--") return SsnOfName(anchor.substr(2));
  if (anchor.substr(4) == "--") return SsnOfName(anchor.substr(0, 4));
  return 0;
}

}  // namespace

PosImportReport ImportKmlPositions(const std::string& file, const std::string& shiftLat,
                                   const std::string& shiftLon, const PosImportProgress& progress) {
  PosImportReport r;
  r.title = kKmlImportTitle;
  std::vector<std::string> lines;
  if (!ReadImportLines(file, lines, r)) return Stopped(r, std::move(r.message));
  ImportRun run;
  if (std::string why = run.Open(); !why.empty()) return Stopped(r, why);
  const StagedProject& project = run.project;
  BeginProgress(progress, lines.size());
  std::string name, pid;
  bool unheld = false;
  long anchorSsn = 0;
  bool vesk = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    StepProgress(progress, i);
    const std::string& raw = lines[i];
    if (raw.empty()) continue;
    const std::string line = ReplaceAll(Lower(TrimBlanks(raw)), "\t", "");
    if (StartsWith(line, "<a href=")) {
      if (const long ssn = KmlAnchorSsn(line); ssn != 0) anchorSsn = ssn;
    } else if (StartsWith(line, "<name>")) {
      name = UpperCase1252(NameFromXmlText(BeforeTag(std::string_view(line).substr(6)), &unheld));
    } else if (StartsWith(line, "<description>pid:")) {
      const std::size_t at = line.find("pid:");
      pid = UpperCase1252(MidText(line, static_cast<long long>(at) + 5, 6));
      if (!IsValidPid(pid)) pid.clear();
      vesk = line.find("veskdb") != std::string::npos;
    } else if (StartsWith(line, "<coordinates>")) {
      if (name.empty()) {
        // A point with no name at hand names no mark.
        NotTaken(r, "the placemark on line " + std::to_string(i + 1), "it has no name");
        anchorSsn = 0;
        continue;
      }
      const std::string_view rest = std::string_view(line).substr(13);
      const std::size_t comma = rest.find(',');
      if (comma == std::string_view::npos) {
        // The coordinates are not on their tag's line.
        return Finish(r, run, "Invalid procedure call or argument", true, progress);
      }
      const std::string_view lonText = rest.substr(0, comma);
      std::string_view latText = BeforeTag(rest.substr(comma + 1));
      latText = latText.substr(0, latText.find(','));
      const std::string placemark = name;
      const std::string where = "the placemark of " + placemark;
      const long anchor = anchorSsn;
      const bool nameUnheld = unheld;
      name.clear();
      anchorSsn = 0;
      unheld = false;
      if (!BeginsNumber(lonText) || !BeginsNumber(latText)) {
        LeaveOut(r, where);
        continue;
      }

      // The aerial view put the shift on each coordinate's distance from
      // the equator or the meridian, before its sign: it comes off there.
      double lat = DegToRad(Val(latText));
      lat = (lat < 0 ? -1 : 1) * (std::fabs(lat) - Val(shiftLat) / kSecondsPerRadian);
      double lon = DegToRad(Val(lonText));
      const bool east = !(lon < 0);
      lon = std::fabs(lon) - Val(shiftLon) / kSecondsPerRadian;
      StoredPosition p;
      if (!PositionOf(lat, east ? -lon : lon, vesk ? 2 : 1, p)) {
        LeaveOut(r, where);
        continue;
      }
      // The mark: the one the anchor names, when it holds the mark of the
      // placemark's name (the aerial view writes both); without an anchor
      // the first of its designation, else a new one.
      std::string error;
      bool isNew = false;
      if (anchor != 0) {
        if (!FoundAtSsn(project, anchor, placemark, error)) {
          if (!error.empty()) return Finish(r, run, error, true, progress);
          NotTaken(r, where,
                   "its anchor names SSN " + FormatNumber(static_cast<double>(anchor), "0000") +
                       (intSSNIndex[static_cast<std::size_t>(anchor)] > 0 ? ", which holds another mark"
                                                                          : ", which holds no mark"));
          continue;
        }
      } else if (nameUnheld) {
        NotTaken(r, where, "its name holds a character a project cannot hold");
        continue;
      } else if (!FoundByDesignation(project, placemark, error)) {
        if (!error.empty()) return Finish(r, run, error, true, progress);
        if (!StartNewMark(project, r, where, pid, placemark, false)) continue;
        isNew = true;
      }
      const auto endsInPointZero = [](const std::string& t) {
        return t.size() >= 2 && t.compare(t.size() - 2, 2, ".0") == 0;
      };
      const std::string source = CurDesc.HSource.str();
      if (endsInPointZero(p.lat) || endsInPointZero(p.lon)) {
        NotTaken(r, where, "its position ends in \".0\" (" + p.latHemi + p.lat + " " + p.lonHemi + p.lon + ")");
        continue;
      }
      if (source == "O" || source == "A") {
        NotTaken(r, where, "the position of mark " + TrimBlanks(CurDesc.SSN.view()) + " has source \"" + source +
                               "\", which this import does not replace");
        continue;
      }
      StorePosition(p, "83", vesk ? "X" : "W");
      bool leftOut = false;
      if (std::string why = StageImportedMark(run.project, r, where, &leftOut); !why.empty())
        return Finish(r, run, why, true, progress);
      if (leftOut) continue;
      ++(isNew ? r.added : r.updated);
    }
  }
  return Finish(r, run, {}, true, progress);
}

namespace {

// The grid text of a Garmin file in degrees, minutes and seconds (the degree
// sign in Windows-1252, or in UTF-8 as newer exports write it).
bool GarminGridAccepted(const std::string& grid) {
  return grid == "Lat/Lon hddd\xB0mm'ss.s\"" || grid == "Lat/Lon hddd\xC2\xB0mm'ss.s\"";
}

// A receiver's time stamp ("08-JAN-08 12:34:56") rather than a designation.
bool GarminDescriptionIsDate(const std::string& description) {
  return DateFromText(MidText(description, 1, 9)).has_value();
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t from = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', from);
    fields.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
    if (tab == std::string::npos) return fields;
    from = tab + 1;
  }
}

// One coordinate of a Garmin position ("N38 12 34.5", "w077 12 34.5"): its
// hemisphere letter, of the coordinate's own pair in either case, and
// degrees, minutes and seconds that make an angle a mark can hold, as
// stored. False for anything else.
bool GarminCoordinate(std::string_view part, AngleAxis axis, StoredAngle& out) {
  const std::string t = TrimBlanks(part);
  if (t.size() < 2) return false;
  const char letter = static_cast<char>(t[0] & ~0x20);
  const bool latitude = axis == AngleAxis::Latitude;
  if (letter != (latitude ? 'N' : 'E') && letter != (latitude ? 'S' : 'W')) return false;
  const std::string packed = PackedAngleText(std::string_view(t).substr(1), axis);
  if (!IsValidDMS(packed, latitude ? 90 : 360) || packed.find_first_not_of("0123456789.") != std::string::npos)
    return false;
  std::string work = packed, error;
  double angle = 0;
  DMSToRad(work, angle, error);
  if (!error.empty() || !(latitude ? PositionInRange(angle, 0) : PositionInRange(0, angle))) return false;
  out.text = packed;
  out.letter = std::string(1, letter);
  return true;
}

// A Garmin position: the latitude up to the longitude's letter (the first
// letter after the latitude's own), the longitude from it. False when
// either is no coordinate a mark can hold.
bool GarminPosition(const std::string& position, StoredAngle& lat, StoredAngle& lon) {
  std::size_t split = std::string::npos;
  for (std::size_t i = 1; i < position.size(); ++i) {
    const char c = static_cast<char>(position[i] & ~0x20);
    if (c >= 'A' && c <= 'Z') {
      split = i;
      break;
    }
  }
  if (split == std::string::npos) return false;
  return GarminCoordinate(std::string_view(position).substr(0, split), AngleAxis::Latitude, lat) &&
         GarminCoordinate(std::string_view(position).substr(split), AngleAxis::Longitude, lon);
}

}  // namespace

PosImportReport ImportGarminPositions(const std::string& file, const PosImportProgress& progress) {
  PosImportReport r;
  r.title = kGarminImportTitle;
  std::vector<std::string> lines;
  if (!ReadImportLines(file, lines, r)) return r;
  ImportRun run;
  if (std::string why = run.Open(); !why.empty()) {
    r.message = why;
    r.icon = MsgIcon::Critical;
    r.title = strProgramTitle;
    return r;
  }
  const StagedProject& project = run.project;
  BeginProgress(progress, lines.size());
  std::string grid, datum, designation;
  bool header = false, designationUnheld = false;
  // A refused file or a failed look-up or write ends the import; the marks
  // before it are written (a failed change is told instead).
  auto fail = [&](std::string text, const std::string& title) -> PosImportReport& {
    if (std::string why = run.Commit(); !why.empty()) {
      text = std::move(why);
    }
    EndProgress(progress);
    r.message = std::move(text) + LeftOutLines(r);
    r.icon = MsgIcon::Critical;
    r.title = title;
    return r;
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    StepProgress(progress, i);
    const std::string& line = lines[i];
    if (line.empty()) continue;
    std::vector<std::string> f = SplitTabs(line);
    f.resize(std::max<std::size_t>(f.size(), 5));
    if (f[0] == "Grid") {
      grid = f[1];
    } else if (f[0] == "Datum") {
      datum = f[1];
    } else if (f[0] == "Header") {
      if (f[1] == "Name" && f[3] == "Type" && f[4] == "Position") header = true;
    } else if (f[0] == "Waypoint") {
      if (!GarminGridAccepted(grid)) return fail("Invalid grid!", kGarminImportTitle);
      if (datum != "NAD27" && datum != "NAD83") return fail("Invalid datum!", kGarminImportTitle);
      if (!header) return fail("Invalid data format!", kGarminImportTitle);
      // Names in UTF-8 (as newer exports write them) read as the project
      // holds them.
      bool nameUnheld = false, descriptionUnheld = false;
      const std::string name = NameFromText(f[1], &nameUnheld);
      const std::string description = TrimBlanks(UpperCase1252(NameFromText(f[2], &descriptionUnheld)));
      const bool isDate = GarminDescriptionIsDate(f[2]);
      if (!isDate) {
        designation = description;
        designationUnheld = descriptionUnheld;
      }
      const std::string where =
          "the waypoint of " + (isDate || description.empty() ? TrimBlanks(name) : description);

      // A position no mark can hold (a hemisphere of another letter, 95
      // degrees of latitude, 72 minutes, none at all) is left out and named.
      StoredAngle lat, lon;
      if (!GarminPosition(f[4], lat, lon)) {
        if (name.size() != 6 && isDate) continue;  // a waypoint the import never takes
        LeaveOut(r, where);
        continue;
      }
      const std::string datumCode = datum.substr(datum.size() - 2);

      bool isNew = false;
      std::string error;
      if (name.size() == 6) {
        // A six-character name is looked up as a PID; one that is no PID
        // ("WPT001", "BRIDGE") never goes into a mark's PID: the mark found
        // by its designation keeps its own, a new mark has none.
        const std::string pid = IsValidPid(UpperCase1252(name)) ? name : std::string();
        int16_t flag = 2;
        if (!pid.empty()) project.FindRecordByPid(flag, UpperCase1252(name));
        if (flag == 1) return fail(project.error() + "\r\n", strProgramTitle);
        if (flag == 2) {
          if (descriptionUnheld || !FoundByDesignation(project, description, error)) {
            if (!error.empty()) return fail(error + "\r\n", strProgramTitle);
            if (nameUnheld || designationUnheld) {
              NotTaken(r, where, "its name or description holds a character a project cannot hold");
              continue;
            }
            if (!StartNewMark(project, r, where, pid, designation, true)) continue;
            isNew = true;
          }
          if (!pid.empty()) CurDesc.PID = pid;
        }
        CurDesc.HDatum = datumCode;
      } else {
        if (isDate) continue;
        if (descriptionUnheld) {
          NotTaken(r, where, "its description holds a character a project cannot hold");
          continue;
        }
        if (!FoundByDesignation(project, description, error)) {
          if (!error.empty()) return fail(error + "\r\n", strProgramTitle);
          if (!StartNewMark(project, r, where, "", description, true)) continue;
          isNew = true;
        }
      }
      const bool adjusted = CurDesc.HSource.str() == "A";
      if (!adjusted) StorePosition({lat.letter, lat.text, lon.letter, lon.text}, datumCode.c_str(), "W");
      bool leftOut = false;
      if (std::string why = StageImportedMark(run.project, r, where, &leftOut); !why.empty())
        return fail(why + "\r\n", strProgramTitle);
      if (leftOut) continue;
      if (isNew) ++r.added;
      else if (!adjusted) ++r.updated;
    }
  }
  if (std::string why = run.Commit(); !why.empty()) {
    EndProgress(progress);
    r.message = why + LeftOutLines(r);
    r.icon = MsgIcon::Critical;
    r.title = strProgramTitle;
    return r;
  }
  EndProgress(progress);
  r.completed = true;
  r.message = CountsMessage(r, true);
  return r;
}
