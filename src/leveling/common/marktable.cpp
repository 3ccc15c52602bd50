#include "leveling/common/marktable.h"

#include <algorithm>
#include <vector>

#include "exchange/dfilereader.h"
#include "exchange/dfilerecords.h"
#include "leveling/common/marksource.h"
#include "leveling/common/yeardate.h"
#include "platform/disk.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "platform/wholenumber.h"
#include "platform/programstate.h"
#include "platform/settings.h"
#include "projectforms/projectheader.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/fieldvalidators.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"

MarkColumn<std::string> strMarkDesig, strMarkPid, strMarkPos;
MarkColumn<double> dblMarkLat, dblMarkLon;
MarkColumn<std::string> strMarkCountry, strMarkState, strMarkCounty, strMarkElev;
MarkColumn<double> dtmMarkYearSet;
MarkColumn<std::string> strMarkStability;
MarkColumn<int16_t> intMarkVOrder;
MarkColumn<bool> blnMarkHasPubElev, blnMarkNotFound, blnMarkInDsc;
MarkColumn<std::string> strMarkHDatum;
MarkColumn<bool> blnMarkInObs;

std::string strUnifiedDescFileName;
std::string strLatHemi, strLonHemi;
int16_t intMaxDescSeq = 0;

namespace {

constexpr const char* kSettings = "Settings";

template <class T>
void Clear(SsnArray<T>& a) {
  a.fill(T{});
}

void SaveProjectSetting(const char* key, std::string_view value) {
  SaveSetting(strProgramTitle, kSettings, key, TrimBlanks(value));
}

// The notes about skipped and damaged records of one load, added to the
// message at its end.
class LoadNotes {
 public:
  void add(std::string note) { notes_.push_back(std::move(note)); }
  void appendTo(std::string& message) const {
    for (const std::string& n : notes_) {
      if (!message.empty()) message += "\r\n";
      message += n;
    }
  }

 private:
  std::vector<std::string> notes_;
};

// The SSN of a record by the leading-number rule, or -1 (with a note naming
// the record) when it lies outside the table. A stored SSN widens the range.
int TakeSsn(std::string_view ssnText, const std::string& where, LoadNotes& notes) {
  const double value = Val(ssnText);
  const int ssn = CIntRound(value);
  if (ssn < 0 || ssn >= kMarkTableSize) {
    notes.add(where + ": SSN \"" + TrimBlanks(ssnText) + "\" is outside 0-9999; record skipped.");
    return -1;
  }
  if (ssn < intLowSSN) intLowSSN = static_cast<int16_t>(ssn);
  if (ssn > intHighSSN) intHighSSN = static_cast<int16_t>(ssn);
  return ssn;
}

void ResetSsnRange() {
  intLowSSN = 9999;
  intHighSSN = 1;
}

// The year a mark was set, when the text is a valid date: 1 January of the
// year in its first four characters. Six characters are a year and a month
// (yyyymm, as the description program stores a date set), not a running
// date.
void TakeYearSet(int ssn, std::string_view dateText) {
  const std::string trimmed = TrimBlanks(dateText);
  if (trimmed.size() == 6 ? !IsValidDescDate(trimmed) : !IsValidYearDate(dateText)) return;
  // A valid date is digits from its first character (a four- or
  // six-character one once trimmed).
  const std::string_view digits = trimmed.size() <= 6 ? std::string_view(trimmed) : dateText;
  const int year = WholeNumberOf(MidText(digits, 1, 4), 0, 9999).value_or(0);
  dtmMarkYearSet[ssn] = DateSerial(year, 1, 1);
}

// An angle read into radians; the conversion's message replaces `message`.
double ReadAngle(std::string_view text, std::string& message) {
  std::string t(text);
  double angle = 0;
  DMSToRad(t, angle, message);
  return angle;
}

// The packed form of an angle: whole seconds, degrees with leading zeros to
// `degreeDigits` (2 for latitudes, 3 for longitudes).
std::string PackedAngle(double angle, int degreeDigits) {
  std::string s;
  RadToDMS(angle, s, 4, 0, false, true);  // DDDMMSS
  if (degreeDigits == 2 && s.size() == 7 && s[0] == '0') s.erase(0, 1);
  return s;
}

bool FileExists(const std::string& path) { return !path.empty() && disk::IsFile(path); }

}  // namespace

std::string MarkSourceNotFoundMessage(const std::string& path) {
  return "File " + path + " not found.";
}

std::string MarkSourceBinaryMessage(const std::string& path) {
  return "File " + path + " in binary format.\r\n"
         "Please convert it to ASCII text with a file conversion tool and open it again.";
}

void ResetMarkTable() {
  Clear(strMarkDesig);
  Clear(strMarkPid);
  Clear(strMarkPos);
  Clear(dblMarkLat);
  Clear(dblMarkLon);
  Clear(strMarkCountry);
  Clear(strMarkState);
  Clear(strMarkCounty);
  Clear(strMarkElev);
  Clear(dtmMarkYearSet);
  Clear(strMarkStability);
  Clear(intMarkVOrder);
  Clear(blnMarkHasPubElev);
  Clear(blnMarkNotFound);
  Clear(blnMarkInDsc);
  Clear(strMarkHDatum);
  Clear(blnMarkInObs);
  strUnifiedDescFileName.clear();
  strLatHemi.clear();
  strLonHemi.clear();
  intMaxDescSeq = 0;
  markSourceRead = {};
}
PV_PROGRAM_STATE(ResetMarkTable);

// --- Project file -----------------------------------------------------------

void LoadMarksFromProject(std::string& message, ProjectDataBoxes* form) {
  Clear(intMarkVOrder);
  Clear(blnMarkHasPubElev);
  Clear(blnMarkNotFound);
  Clear(strMarkCounty);
  Clear(strMarkCountry);
  Clear(strMarkPos);
  Clear(strMarkDesig);
  Clear(strMarkElev);
  Clear(dtmMarkYearSet);
  Clear(strMarkState);
  ResetSsnRange();

  const std::string path = strDesFileName;
  if (!FileExists(path)) {
    message = MarkSourceNotFoundMessage(path);
    return;
  }
  std::string bytes;
  if (!disk::ReadAll(path, bytes).empty()) {
    message = "Unable to read " + path + ".";
    return;
  }
  const std::size_t length = bytes.size();
  const long long records = static_cast<long long>(length / kDescRecordLength);
  const bool partial = length % kDescRecordLength != 0;
  if (records < 1) {
    message = kMsgCorrupted;
    return;
  }

  std::size_t at = 0;
  auto readRecord = [&]() -> bool {
    if (length - at < kDescRecordLength) return false;
    SetRecordBytes(CurDesc, std::string_view(bytes).substr(at, kDescRecordLength));
    at += kDescRecordLength;
    return true;
  };

  if (!readRecord()) {
    message = "Unable to read " + path + ".";
    return;
  }
  const std::string text = BlankNuls(CurDesc.NewText.view());
  auto col = [&text](HeaderSpan span) { return TrimBlanks(MidText(text, span.start, span.width)); };
  SaveProjectSetting("Accession", col(kHdrAccession));
  SaveProjectSetting("PartNumber", col(kHdrLine));
  SaveProjectSetting("JobCode", col(kHdrJobCode));
  SaveProjectSetting("AgcyCat", col(kHdrAgcyGrp));
  SaveProjectSetting("Agency", col(kHdrAgency));
  SaveProjectSetting("AgencyFullName", col(kHdrAgcyName));
  SaveProjectSetting("ProjComment", col(kHdrComment));
  if (strProjTitle.empty()) strProjTitle = col(kHdrTitle);
  const std::string headerState = BlankNuls(CurDesc.State.view());
  if (strDefState.empty()) strDefState = headerState;
  if (form) {
    form->Accession = col(kHdrAccession);
    form->AgcyName = col(kHdrAgcyName);
    form->JobCode = col(kHdrJobCode);
    form->Agency = col(kHdrAgency);
    form->VDatum = BlankNuls(CurDesc.VDatum.view());
  }
  if (!TrimBlanks(headerState).empty()) SaveProjectSetting("State", headerState);

  LoadNotes notes;
  for (long long rec = 2; rec <= records; ++rec) {
    if (!readRecord()) {
      message = "Unable to read record " + std::to_string(rec) + " of " + path + ".";
      notes.appendTo(message);
      return;
    }
    const int ssn = TakeSsn(CurDesc.SSN.view(), "Record " + std::to_string(rec), notes);
    if (ssn < 0) continue;
    strMarkDesig[ssn] = TrimBlanks(BlankNuls(CurDesc.Designation.view())).substr(0, 30);
    strMarkCountry[ssn] = BlankNuls(CurDesc.Country.view());
    strMarkState[ssn] = BlankNuls(CurDesc.State.view());
    strMarkCounty[ssn] = TrimBlanks(BlankNuls(CurDesc.County.view()));
    dblMarkLat[ssn] = ReadAngle(CurDesc.Latitude.view(), message);
    dblMarkLon[ssn] = ReadAngle(CurDesc.Longitude.view(), message);
    strMarkPos[ssn] = PackedAngle(dblMarkLat[ssn], 2) + PackedAngle(dblMarkLon[ssn], 3);
    strMarkPid[ssn] = BlankNuls(CurDesc.PID.view());
    strMarkElev[ssn] = BlankNuls(CurDesc.OrthoHeight.view());
    strMarkStability[ssn] = BlankNuls(CurDesc.SurfStability.view());
    TakeYearSet(ssn, CurDesc.DateSet.view());
    const char order = CurDesc.VOrder[0];
    if (order == '1' || order == '2' || order == '3') {
      blnMarkHasPubElev[ssn] = true;
      intMarkVOrder[ssn] = static_cast<int16_t>(order - '0');
    } else {
      intMarkVOrder[ssn] = 0;
    }
    if (CurDesc.Condition[0] == 'N') blnMarkNotFound[ssn] = true;
  }
  if (partial) notes.add(kMsgCorrupted);
  notes.appendTo(message);
}

// --- Unified description file ----------------------------------------------

void LoadMarksFromDescFile(std::string& message) {
  Clear(strMarkPos);
  Clear(strMarkDesig);
  Clear(blnMarkNotFound);
  Clear(dtmMarkYearSet);
  ResetSsnRange();

  const std::string path = strUnifiedDescFileName;
  if (!FileExists(path)) {
    message = MarkSourceNotFoundMessage(path);
    return;
  }
  std::string bytes;
  if (std::string err = ReadWholeFile(path, bytes); !err.empty()) {
    message = err;
    return;
  }
  if (bytes.empty()) {
    message = "File " + path + " is empty.";
    return;
  }
  if (bytes.substr(0, 4).find('\0') != std::string::npos) {
    message = MarkSourceBinaryMessage(path);
    return;
  }

  message.clear();
  LoadNotes notes;
  std::string angleMessage;  // a description file's bad angle is no failure
  int current = 0;
  int lineNo = 0;
  for (const std::string& line : SplitLines(bytes)) {
    ++lineNo;
    const std::string_view type = MidText(line, 8, 2);
    if (type == "10") {
      current = TakeSsn(MidText(line, 11, 4), "Line " + std::to_string(lineNo), notes);
      if (current < 0) continue;
      const std::string_view lat = MidText(line, 18, 6), lon = MidText(line, 25, 7);
      strMarkPos[current] = std::string(lat) + std::string(lon);
      dblMarkLat[current] = ReadAngle(lat, angleMessage);
      dblMarkLon[current] = ReadAngle(lon, angleMessage);
      strMarkCountry[current] = strDefCountry;
      strMarkState[current] = std::string(MidText(line, 47, 2));
      strMarkCounty[current] = TrimBlanks(MidText(line, 49, 20));
      strMarkPid[current] = std::string(MidText(line, 73, 6));
    } else if (current < 0) {
      continue;  // belongs to a skipped mark
    } else if (type == "13") {
      strMarkDesig[current] = TrimBlanks(MidText(line, 11, 30));
    } else if (type == "20") {
      TakeYearSet(current, TrimBlanks(MidText(line, 33, 4)));
    }
  }
  notes.appendTo(message);
}

// --- D-file ------------------------------------------------------------------

void LoadMarksFromDsc(const std::string& path, std::string& message) {
  Clear(blnMarkInDsc);
  Clear(strMarkPid);
  Clear(strMarkDesig);
  Clear(strMarkState);
  Clear(strMarkCounty);
  Clear(strMarkCountry);
  intMaxDescSeq = 0;
  message.clear();
  ResetSsnRange();

  if (!FileExists(path)) {
    message = MarkSourceNotFoundMessage(path);
    return;
  }
  std::string bytes;
  if (std::string err = LoadDFileBytes(path, bytes); !err.empty()) {
    message = err;
    return;
  }
  if (bytes.empty()) {
    message = kMsgZeroLengthDsc;
    return;
  }

  LoadNotes notes;
  DFileCursor file(bytes);
  int current = 0;
  long long strayBytes = 0, firstStray = 0;
  std::string body, record;
  while (!file.eof()) {
    const std::size_t start = file.position();
    const char code = file.get();
    const DFileLayout* layout = DFileLayoutOf(code);
    if (!layout) {
      if (code != '\0' && code != '\n' && code != '\r' && code != ' ') {
        if (strayBytes++ == 0) firstStray = static_cast<long long>(start) + 1;
      }
      continue;
    }
    const int bodyLength = DFileBodyLength(*layout);
    if (layout->variable) {
      ReadToNextRecord(body, file);
    } else {
      ReadFixedField(body, bodyLength, file);
      if (static_cast<int>(body.size()) < bodyLength)
        notes.add("The " + std::string(layout->kind) + " record at byte " +
                  std::to_string(start + 1) + " is shorter than " +
                  std::to_string(layout->length) + " characters.");
    }
    record.assign(1, code);
    record += body;
    auto col = [&](std::string_view name) { return DFileColumnText(record, *layout, name); };

    switch (code) {
      case 'D':
        SaveProjectSetting("Accession", col("AccessionNumber"));
        SaveProjectSetting("PartNumber", col("PartCode"));
        SaveProjectSetting("JobCode", col("JobCode"));
        SaveProjectSetting("AgcyCat", col("OrgCategory"));
        SaveProjectSetting("Agency", col("OrgCode"));
        SaveProjectSetting("AgencyFullName", col("OrgName"));
        break;
      case 'A':
        SaveProjectSetting("ProjTitle", col("Title"));
        break;
      case 'B':
        SaveProjectSetting("ProjComment", col("Comment"));
        break;
      case '@': {
        current = TakeSsn(col("SSN"), "Description at byte " + std::to_string(start + 1), notes);
        if (current < 0) break;
        blnMarkInDsc[current] = true;
        if (col("Condition") == "N") blnMarkNotFound[current] = true;
        strMarkPid[current] = col("PID");
        strMarkDesig[current] = col("Designation");
        strMarkCountry[current] = col("Country");
        strMarkState[current] = col("State");
        strMarkCounty[current] = TrimBlanks(col("County"));
        strMarkStability[current] = col("SurfStability");
        TakeYearSet(current, col("DateSet").substr(0, 4));
        const double seq = Val(col("DescSequence"));
        if (seq > intMaxDescSeq) intMaxDescSeq = CIntRound(seq);
        break;
      }
      case 'L': {
        strLatHemi = col("LatHemi");
        strLonHemi = col("LonHemi");
        if (current < 0) break;
        const std::string lat = col("Latitude"), lon = col("Longitude");
        strMarkPos[current] = lat.substr(0, 6) + lon.substr(0, 7);
        strMarkHDatum[current] = col("HDatum");
        dblMarkLat[current] = ReadAngle(lat, message);
        dblMarkLon[current] = ReadAngle(lon, message);
        break;
      }
      case 'M': {
        if (current < 0) break;
        std::string elev = col("OrthoHeight");
        if (col("OrthoHeightUnits") == "FT")
          elev = FormatNumber(Val(elev) / kSurveyFeetPerMeter, "###0.000");
        strMarkElev[current] = elev;
        const std::string order = col("VOrder");
        if (order == "1" || order == "2" || order == "3") {
          blnMarkHasPubElev[current] = true;
          intMarkVOrder[current] = static_cast<int16_t>(order[0] - '0');
        } else {
          blnMarkHasPubElev[current] = false;
          intMarkVOrder[current] = 0;
        }
        break;
      }
      default:
        break;  // G, H, J, K, T, V: read and passed over
    }
  }
  if (strayBytes > 0)
    notes.add(std::to_string(strayBytes) + " byte(s) that begin no record were passed over (the first at byte " +
              std::to_string(firstStray) + ").");
  notes.appendTo(message);
}

// --- Extent --------------------------------------------------------------------

namespace {

double PackedDegrees(std::string_view packed, int degreeStart, int degreeDigits) {
  return Val(MidText(packed, degreeStart, degreeDigits)) +
         Val(MidText(packed, degreeStart + degreeDigits, 2)) / 60 +
         Val(MidText(packed, degreeStart + degreeDigits + 2, 2)) / 3600;
}

}  // namespace

double PackedLatitudeDegrees(std::string_view packed) { return PackedDegrees(packed, 1, 2); }
double PackedLongitudeDegrees(std::string_view packed) { return PackedDegrees(packed, 7, 3); }

void GetMarkExtent(double& minLat, double& minLon, double& maxLat, double& maxLon) {
  minLat = 90;
  minLon = 360;
  maxLat = 0;
  maxLon = 0;
  const int low = std::max<int>(intLowSSN, 0), high = std::min<int>(intHighSSN, kMarkTableSize - 1);
  for (int ssn = low; ssn <= high; ++ssn) {
    const std::string& pos = strMarkPos[ssn];
    if (pos.empty()) continue;
    const double lat = PackedLatitudeDegrees(pos), lon = PackedLongitudeDegrees(pos);
    if (lat != 0) {
      minLat = std::min(minLat, lat);
      maxLat = std::max(maxLat, lat);
    }
    if (lon != 0) {
      minLon = std::min(minLon, lon);
      maxLon = std::max(maxLon, lon);
    }
  }
}
