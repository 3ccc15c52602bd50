#include "lumbrate/web/aerialview.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <filesystem>
#include <unordered_map>

#include "datasheet/datasheetcoords.h"
#include "leveling/build/obsreader.h"
#include "leveling/translate/equipment.h"
#include "leveling/common/filehelpers.h"
#include "leveling/common/marktable.h"
#include "leveling/common/obsfile.h"
#include "leveling/common/programwide.h"
#include "platform/disk.h"
#include "platform/fileops.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "platform/writedoor.h"
#include "store/anglehelpers.h"
#include "store/pathhelpers.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"
#include "webtools/aerialview.h"

namespace fs = std::filesystem;

namespace {

// A mark with a position in the table (MarkAngles): a stored 0 degrees is
// one, a blank none.
bool Positioned(int ssn) {
  double lat = 0, lon = 0;
  return MarkAngles(ssn, lat, lon);
}

// The mark table's SSN range, within the table.
int FirstSsn() { return std::max<int>(intLowSSN, 0); }
int LastSsn() { return std::min<int>(intHighSSN, kMarkTableSize - 1); }

// The number a connection entry's characters `start`..+3 read as (Val;
// four plain digits, the usual case, are read directly).
double EntryNumber(std::string_view entry, int start) {
  const std::string_view text = MidText(entry, start, 4);
  if (text.size() == 4 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return (text[0] - '0') * 1000 + (text[1] - '0') * 100 + (text[2] - '0') * 10 + (text[3] - '0');
  return Val(text);
}

// The SSN of a connection entry's characters `start`..+3, or -1 when it is
// outside the table.
int EntrySsn(std::string_view entry, int start) {
  const double v = EntryNumber(entry, start);
  return v >= 0 && v < kMarkTableSize ? static_cast<int>(v) : -1;
}

double LatDegrees(int ssn) {
  double lat = 0, lon = 0;
  MarkAngles(ssn, lat, lon);
  return RadToDeg(lat);
}
// KML longitudes are positive east.
double LonDegrees(int ssn) {
  double lat = 0, lon = 0;
  MarkAngles(ssn, lat, lon);
  return -RadToDeg(lon);
}

std::string PackedAngle(double radians) {
  std::string text;
  RadToDMS(radians, text, 4, 2, false, true);
  return text;
}

// The datasheet page of the positioned marks of the project strDesFileName.
std::string ComposePage(std::string& pageText, std::vector<DatasheetSink::Notice>& notices) {
  if (!IsExistingFile(strDesFileName)) return MarkSourceNotFoundMessage(strDesFileName);
  AerialPage page;
  {
    DatasheetProjectScope scope(strDesFileName);
    for (int ssn = FirstSsn(); ssn <= LastSsn(); ++ssn) {
      if (!Positioned(ssn)) continue;
      int16_t flag = 1;
      ReadDescRecord(strDesFileName, flag, ssn);
      if (flag != 0) return kMsgRecordNotFound + FormatNumber(ssn, "0000");
      CurDesc.SSN = FormatNumber(ssn, "0000");
      if (std::string why = page.AddMark(LevelAerialAnchor(ssn)); !why.empty()) return why;
    }
  }
  notices = page.Notices();
  pageText = page.Finish();
  return {};
}

// True when a placemark was written without its agency links (no host).
bool AddPointPlacemarks(std::string& kml, const KmlOptions& options, bool both) {
  // Room for the placemarks at once (a placemark is well under 1 KB), not
  // grown and copied over and over.
  std::size_t marks = 0;
  for (int ssn = FirstSsn(); ssn <= LastSsn(); ++ssn) marks += Positioned(ssn) ? 1 : 0;
  kml.reserve(kml.size() + marks * 1024);
  bool linksLeftOut = false;
  for (int ssn = FirstSsn(); ssn <= LastSsn(); ++ssn) {
    if (!Positioned(ssn)) continue;
    const std::size_t i = static_cast<std::size_t>(ssn);
    KmlPlacemark mark;
    mark.PID = strMarkPid[i];
    mark.Name = strMarkDesig[i];
    // The table's signed angles back into texts and their letters.
    double lat = 0, lon = 0;
    MarkAngles(ssn, lat, lon);
    mark.latHemi = HemisphereLetter(lat < 0, "N", AngleAxis::Latitude);
    mark.latitude = PackedAngle(std::fabs(lat));
    mark.lonHemi = HemisphereLetter(lon < 0, "W", AngleAxis::Longitude);
    mark.longitude = PackedAngle(std::fabs(lon));
    mark.StyleCode1 = "4";
    mark.StyleCode2 = std::to_string(intMarkVOrder[i]);
    mark.LinkMode = both ? "Both" : "Web";
    if (both) mark.Anchor = LevelAerialAnchor(ssn);
    std::string ignored;  // a mark whose angle does not read is left out
    WriteKmlPlacemark(kml, mark, options, ignored);
    linksLeftOut = linksLeftOut || (ignored.empty() && KmlLinksLeftOut(mark, options));
  }
  return linksLeftOut;
}

// The line placemarks of Connection.tmp (run the reader first when the
// list is missing and the abstract exists). "" or the failure.
std::string AddRunnings(std::string& kml, const std::function<void()>& readObsFile) {
  const std::string connection = ConnectionTmpPath();
  if (!disk::Exists(connection) && IsExistingFile(strAbsFileName) && readObsFile) readObsFile();
  if (disk::Size(connection) == 0) disk::Remove(connection);
  if (!disk::Exists(connection)) return {};
  std::string text;
  if (std::string why = ReadWholeFile(connection, text); !why.empty()) return why;
  AddConnectionPlacemarks(kml, ConnectionEntries(text));
  return {};
}

}  // namespace

std::string LevelAerialAnchor(int ssn) { return PadField("--" + FormatNumber(ssn, "0000"), 6); }

std::vector<std::string> ConnectionEntries(std::string_view connectionText) {
  std::vector<std::string> entries;
  if (connectionText.empty()) return entries;
  std::vector<std::string> lines = SplitLines(connectionText);
  if (connectionText.ends_with('\n')) lines.emplace_back();
  for (std::string& e : lines) {
    if (EntryNumber(e, 6) <= EntryNumber(e, 1)) {
      ReverseWords(e);
      e += " B";
    } else {
      e += " F";
    }
    entries.push_back(std::move(e));
  }
  if (entries.size() >= 3) SortByColumn(entries, 1);
  return entries;
}

void AddConnectionPlacemarks(std::string& kml, const std::vector<std::string>& entries) {
  // The coordinate texts of each mark, formatted once.
  std::unordered_map<int, std::array<std::string, 2>> texts;
  auto coordinates = [&texts](int ssn) -> const std::array<std::string, 2>& {
    auto [at, added] = texts.try_emplace(ssn);
    if (added) at->second = {NumberText(LatDegrees(ssn)), NumberText(LonDegrees(ssn))};
    return at->second;
  };
  std::string previous;
  kml.reserve(kml.size() + entries.size() * 256);
  for (std::size_t i = 1; i < entries.size(); ++i) {
    const std::string& e = entries[i];
    if (e == previous) continue;
    const int from = EntrySsn(e, 1), to = EntrySsn(e, 6);
    const char* style = MidText(e, 1, 9) != MidText(previous, 1, 9) ? "#RedLin" : "#DblRedLin";
    previous = e;
    if (from < 0 || to < 0) continue;
    // A mark without a position draws nothing; one at 0 degrees is placed.
    if (!Positioned(from) || !Positioned(to)) continue;
    const auto& a = coordinates(from);
    const auto& b = coordinates(to);
    AppendKmlLinePlacemark(kml, std::to_string(from) + "-" + std::to_string(to), a[0], a[1], b[0], b[1],
                           style);
  }
}

LevelAerialRun WriteLevelAerialView(const KmlOptions& options, const std::function<void()>& readObsFile) {
  LevelAerialRun run;
  if (TrimBlanks(strVertObsFileName).empty() || strVertObsFileName.size() <= 4) {
    run.error = kMsgNoObsFileForKml;
    return run;
  }
  // The document's name is taken from the observation file open now: the
  // reader of the connection list may refuse that file and let it go, and
  // the command then stops where it stands (the reader said why) with
  // nothing written.
  const std::string obsFile = strVertObsFileName;
  const std::string kmlName = FileOnDisk(obsFile.substr(0, obsFile.size() - 4) + ".kml");
  std::vector<NewFileContent> files;
  const bool both = !TrimBlanks(strDesFileName).empty();
  if (both) {
    std::string page;
    if (std::string why = ComposePage(page, run.notices); !why.empty()) {
      run.error = why;
      return run;
    }
    files.push_back({AerialPagePath(), std::move(page)});
  }

  std::string kml;
  WriteKmlHeader(kml);
  if (intLowSSN != 0) {
    const int low = std::clamp<int>(intLowSSN, 0, kMarkTableSize - 1);
    WriteKmlLookAt(kml, LatDegrees(low), LonDegrees(low), 5000, 0, 0);
  }
  const bool linksLeftOut = AddPointPlacemarks(kml, options, both);
  if (std::string why = AddRunnings(kml, readObsFile); !why.empty()) {
    run.error = why;
    return run;
  }
  if (strVertObsFileName != obsFile) return run;
  kml += "</Document>\r\n</kml>\r\n";
  strKmlFileName = kmlName;
  files.push_back({strKmlFileName, std::move(kml)});
  // Each is made whole from the job: their locks, with no reading of them.
  std::deque<FileChange> outputs;
  for (const NewFileContent& f : files) {
    if (std::string why = outputs.emplace_back().beginWholeOutput(f.target); !why.empty()) {
      run.error = why;
      return run;
    }
  }
  if (std::string why = ReplaceFilesTogether(files); !why.empty()) {
    run.error = why;
    return run;
  }
  if (linksLeftOut) run.notices.push_back({KmlLinksNeedHostNotice(), ""});
  run.kmlPath = strKmlFileName;
  return run;
}
