#include "leveling/translate/predicttemps.h"

#include <filesystem>
#include <vector>

#include "leveling/refraction/tempmodel.h"
#include "leveling/common/calcs.h"
#include "leveling/common/jobrules.h"
#include "leveling/common/marktable.h"
#include "leveling/translate/lvlrecord.h"
#include "platform/disk.h"
#include "platform/fileops.h"
#include "platform/fileset.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "platform/writedoor.h"
#include "platform/writelock.h"
#include "store/anglehelpers.h"
#include "store/pathhelpers.h"
#include "store/projectopen.h"
#include "store/texthelpers.h"

namespace fs = std::filesystem;

namespace {

constexpr double kMissing = -99;

// The probe temperatures' pattern; its text is as wide as every probe
// temperature field the run writes (D, S and E records).
constexpr std::string_view kTempPattern = "##0.0";
constexpr std::string_view kTempText = "nnn.n";
static_assert(kLvlSetupColumns[10].width == kTempText.size() &&
              kLvlSetupColumns[11].width == kTempText.size() &&
              kLvlOldSetupColumns[7].width == kTempText.size() &&
              kLvlOldSetupColumns[8].width == kTempText.size() &&
              kLvlEndColumns[11].width == kTempText.size() &&
              kLvlEndColumns[12].width == kTempText.size());

// Values of one end of a section (the B or the E record).
struct SectionEnd {
  long ssn = 0;
  double temp = kMissing;  // Celsius
  int wind = 0;
  int sun = 0;
  double time = 0;
  // The inputs of the prediction this record left blank ("time", "wind
  // code", "sun code"): never read as 0.
  std::vector<std::string> blank;
  // The point number was left blank: no point 0.
  bool pointBlank = false;
};

double Field(std::string_view line, int start, int length) {
  return Val(MidText(line, start, length));
}

SectionEnd ReadEnd(std::string_view line, int ssnCol, int ssnLen, int tempCol, int windCol,
                   int sunCol, int timeCol, bool fahrenheit) {
  SectionEnd e;
  e.ssn = CIntRound(Field(line, ssnCol, ssnLen));
  e.pointBlank = IsBlankField(MidText(line, ssnCol, ssnLen));
  // A blank temperature was not taken: a look at the field, no conversion.
  const std::string_view temp = MidText(line, tempCol, 5);
  if (IsBlankField(temp)) {
    e.temp = kMissing;
  } else {
    e.temp = Val(temp);
    if (fahrenheit && e.temp != kMissing) e.temp = (e.temp - 32) / 9 * 5;
  }
  e.wind = CIntRound(Field(line, windCol, 1));
  e.sun = CIntRound(Field(line, sunCol, 1));
  e.time = Field(line, timeCol, 2) + Field(line, timeCol + 2, 2) / 60;
  if (IsBlankField(MidText(line, timeCol, 4))) e.blank.emplace_back("time");
  if (IsBlankField(MidText(line, windCol, 1))) e.blank.emplace_back("wind code");
  if (IsBlankField(MidText(line, sunCol, 1))) e.blank.emplace_back("sun code");
  return e;
}

std::string PositionOf(long ssn) {
  if (ssn < 0 || ssn >= kMarkTableSize) return {};
  return strMarkPos[ssn];
}

std::string Padded(std::string_view line, std::size_t width) {
  std::string s(line);
  if (s.size() < width) s.resize(width, ' ');
  return s;
}

std::string From(const std::string& s, std::size_t col) {
  return col - 1 < s.size() ? s.substr(col - 1) : std::string();
}

// A section's predicted temperatures as its records take them ("##0.0"),
// formatted once for all its records; none when either is missing.
struct SectionTemps {
  bool predicted = false;
  std::string lo, up;
};

SectionTemps TempsOf(double lower, double upper) {
  SectionTemps t;
  if (lower == kMissing || upper == kMissing) return t;
  t.predicted = true;
  t.lo = PadFormat(lower, kTempPattern);
  t.up = PadFormat(upper, kTempPattern);
  return t;
}

// The record with the section's temperatures written in; `missing` set for a
// B record left without them.
std::string WithTemps(const std::string& line, const SectionTemps& temps, bool& missing) {
  if (line.empty()) return line;
  const char kind = line[0];
  if (kind != 'B' && kind != 'D' && kind != 'S' && kind != 'E') return line;
  if (!temps.predicted) {
    if (kind == 'B') missing = true;
    return line;
  }
  const std::string& lo = temps.lo;
  const std::string& up = temps.up;
  switch (kind) {
    case 'B': return Padded(line, 80).substr(0, 70) + "0.3 1.3 P";
    case 'D': {
      const std::string p = Padded(line, 85);
      return p.substr(0, 40) + lo + " " + up + From(p, 52);
    }
    case 'S': {
      const std::string p = Padded(line, 85);
      return p.substr(0, 49) + lo + " " + up + From(p, 61);
    }
    default: {
      const std::string p = Padded(line, 85);
      return p.substr(0, 76) + lo + " " + up + " " + From(p, 89);
    }
  }
}

struct Run {
  std::string scale, zone;
  SectionEnd start, end;
  double date = 0;
  bool dateBlank = false;  // the B record's running date was left blank
  std::vector<std::string> listing;
  bool missing = false;

  void List(std::string line) { listing.push_back(std::move(line)); }

  // One end's position in radians, on the mark's sides as the refraction
  // recompute reads them; a text that does not read is listed.
  void Convert(const std::string& pos, long ssn, double& lat, double& lon) {
    std::string latText = std::string(MidText(pos, 1, 6));
    std::string lonText = std::string(MidText(pos, 7, 7));
    std::string why;
    DMSToRad(latText, lat, why);
    if (!why.empty()) List("Position of" + ListingNumber(ssn) + "latitude: " + why);
    why.clear();
    DMSToRad(lonText, lon, why);
    if (!why.empty()) List("Position of" + ListingNumber(ssn) + "longitude: " + why);
    if (ssn >= 0 && ssn < kMarkTableSize) {
      lat = OnSideOf(lat, dblMarkLat[static_cast<std::size_t>(ssn)]);
      lon = OnSideOf(lon, dblMarkLon[static_cast<std::size_t>(ssn)]);
    }
  }

  void Evaluate(double& lower, double& upper) {
    lower = upper = kMissing;
    // A section whose point was left blank has no position to look up: it
    // is listed and left as it is.
    if (start.pointBlank || end.pointBlank) {
      const auto point = [](const SectionEnd& e) { return e.pointBlank ? std::string(" ") : ListingNumber(e.ssn); };
      List("Section from SSN" + point(start) + "to SSN" + point(end) + "not predicted: " +
           (start.pointBlank ? (end.pointBlank ? "starting point, ending point" : "starting point") : "ending point") +
           " blank");
      return;
    }
    const std::string pos1 = PositionOf(start.ssn);
    if (pos1.empty()) {
      List("Position of " + ListingNumber(start.ssn) + "not found!");
      return;
    }
    const std::string pos2 = PositionOf(end.ssn);
    if (pos2.empty()) {
      List("Position of " + ListingNumber(end.ssn) + "not found!");
      return;
    }
    double lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
    Convert(pos1, start.ssn, lat1, lon1);
    Convert(pos2, end.ssn, lat2, lon2);
    double az12 = 0, az21 = 0, dist = 0;
    if (GeographicInverse(lat1, lon1, lat2, lon2, az12, az21, dist).empty()) {
      if (dist == 0)
        List("Position of SSN" + ListingNumber(start.ssn) + "and SSN" + ListingNumber(end.ssn) +
             "are the same!");
      else if (dist > 5000)
        List("Invalid position of SSN" + ListingNumber(start.ssn) + "or SSN" +
             ListingNumber(end.ssn));
    }
    if (lat1 == 0) return;
    // A time, date, wind or sun code left blank is no input of the
    // prediction (no 00:00, no 30 Nov 1999, no code 0): the section is
    // listed and left as it is.
    std::string blanks;
    const auto add = [&](const std::string& what) { blanks += (blanks.empty() ? "" : ", ") + what; };
    for (const std::string& what : start.blank) add("starting " + what);
    if (start.temp == kMissing) add("start temperature");
    if (dateBlank) add("running date");
    for (const std::string& what : end.blank) add("ending " + what);
    if (end.temp == kMissing) add("end temperature");
    if (!blanks.empty()) {
      List("Section from SSN" + ListingNumber(start.ssn) + "to SSN" + ListingNumber(end.ssn) +
           "not predicted: " + blanks + " blank");
      return;
    }
    double up = kMissing, lo = kMissing;
    const std::string why = PredictTempDifference(
        lat1, lon1, lat2, lon2, date, zone, start.time, end.time, (start.temp + end.temp) / 2,
        0, (start.wind + end.wind) / 2, (start.sun + end.sun) / 2, up, lo);
    if (!why.empty()) {
      List("Section from SSN" + ListingNumber(start.ssn) + "to SSN" + ListingNumber(end.ssn) +
           "not predicted: " + why);
      return;
    }
    if (scale == "F") {
      lo = lo * 9 / 5 + 32;
      up = up * 9 / 5 + 32;
    }
    // A temperature whose text would run into the next field is never
    // written: the section is listed and left as it is.
    for (const double t : {lo, up}) {
      const std::string text = PadFormat(t, kTempPattern);
      if (text.size() == kTempText.size()) continue;
      List("Section from SSN" + ListingNumber(start.ssn) + "to SSN" + ListingNumber(end.ssn) +
           "not predicted: predicted temperature " + text + " does not fit its " +
           std::to_string(kTempText.size()) + " columns");
      return;
    }
    lower = lo;
    upper = up;
  }
};

}  // namespace

int FieldFileYear(int yy) { return yy > 30 ? 1900 + yy : 2000 + yy; }

std::string ListingNumber(long n) {
  return (n < 0 ? "-" : " ") + std::to_string(n < 0 ? -n : n) + " ";
}

std::string PredictionMissingMessage() {
  return "Error predicting temperatures!\r\nCheck mark positions and observation dates.\r\n"
         "Also, check to see if starting and ending temperatures \r\n"
         "are locted in the B and E records.";
}

void PredictLvlTemps(const std::string& FileName, int& ErrCount, std::string& ErrMsg,
                     bool& predictionMissing) {
  predictionMissing = false;
  // The field file is this writer's from its reading to its replacement.
  FileWriteLock lock;
  std::string bytes;
  std::string readError = lock.take(FileOnDisk(fs::path(FileName)));
  if (readError.empty()) readError = ReadWholeFile(FileName, bytes);
  if (!readError.empty()) {
    ErrMsg = readError;
    return;
  }
  Run run;
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  std::vector<std::string> section;
  long lineNo = 0;
  long openRunningLine = 0;  // the B record of a running not yet ended
  for (std::string& line : SplitLines(bytes)) {
    ++lineNo;
    if (static_cast<int>(section.size()) >= kMaxSectionLines) {
      ErrMsg = "Section of more than " + std::to_string(kMaxSectionLines) +
               " lines at line " + std::to_string(lineNo) + "; nothing was changed.";
      return;
    }
    const char kind = line.empty() ? '\0' : line[0];
    if (kind == 'I') {
      run.scale = std::string(MidText(line, 70, 1));
      run.zone = std::string(MidText(line, 72, 1));
    } else if (kind == 'B') {
      openRunningLine = lineNo;
      run.start = ReadEnd(line, 11, 4, 42, 48, 50, 52, run.scale == "F");
      const int year = FieldFileYear(CIntRound(Field(line, 57, 2)));
      run.date = DateSerial(year, CIntRound(Field(line, 59, 2)), CIntRound(Field(line, 61, 2)));
      run.dateBlank = IsBlankField(MidText(line, 57, 6));
    }
    section.push_back(std::move(line));
    if (kind == 'E') {
      run.end = ReadEnd(section.back(), 3, 4, 34, 40, 42, 44, run.scale == "F");
      double lower = kMissing, upper = kMissing;
      run.Evaluate(lower, upper);
      const SectionTemps temps = TempsOf(lower, upper);
      for (const std::string& l : section) {
        out += WithTemps(l, temps, run.missing);
        out += "\r\n";
      }
      section.clear();
      openRunningLine = 0;
    }
  }
  for (const std::string& l : section) out += l + "\r\n";
  // A running the file ends in has no E record to predict from: it stays as
  // it was, and is said to be one not predicted.
  if (openRunningLine > 0) {
    run.List("Running of line " + std::to_string(openRunningLine) +
             " has no E record: its temperatures were not predicted.");
    run.missing = true;
  }

  std::string listing;
  for (const std::string& l : run.listing) listing += l + "\r\n";
  // The listing is made whole by this run: its lock, with no reading of it,
  // from here to the set's end.
  FileChange listingOut;
  if (!strErrFileName.empty()) {
    if (std::string why = listingOut.beginWholeOutput(fs::path(strErrFileName)); !why.empty()) {
      ErrMsg = why;
      return;
    }
  }
  // The copy of the old content first: a copy that cannot be made stops the
  // run with nothing else changed. It lies where no user file lives, under
  // a fresh name of its own in the program's scratch folder: a field file
  // named LINE1.bak, or the user's own LINE1.bak beside LINE1.lvl, is never
  // written over or removed.
  const fs::path bak = ScratchPathBeside(ScratchFolder() / (BaseName(FileName) + ".bak"));
  if (std::string why = ReplaceFileSafely(bak, bytes, OldVersion::Delete); !why.empty()) {
    ErrMsg = why;
    return;
  }
  // The field file and its listing as one set: a listing that cannot be
  // written leaves the field file as it was (and no listing of a prediction
  // never applied stays beside it).
  std::vector<SetFile> files;
  files.emplace_back(fs::path(FileName), out);
  if (!strErrFileName.empty()) files.emplace_back(fs::path(strErrFileName), listing);
  if (std::string why = ReplaceFileSet(files); !why.empty()) {
    ErrMsg = why;
    // The copy goes only when the field file is whole as it was.
    std::string now;
    if (ReadWholeFile(FileName, now).empty() && now == bytes) disk::Remove(bak);
    return;
  }
  disk::Remove(bak);
  ErrCount += static_cast<int>(run.listing.size());
  predictionMissing = run.missing;
}
