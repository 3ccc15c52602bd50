#include "leveling/common/marktable.h"
#include "leveling/common/jobrules.h"
#include "leveling/common/owntable.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "exchange/dfilereader.h"
#include "exchange/dfilerecords.h"
#include "exchange/unifiedrecords.h"
#include "leveling/common/marksource.h"
#include "leveling/common/programwide.h"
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
#include "store/markheight.h"
#include "store/markposition.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"

MarkColumn<std::string> strMarkDesig, strMarkPid, strMarkPos;
MarkColumn<double> dblMarkLat, dblMarkLon;
MarkColumn<std::string> strMarkCountry, strMarkState, strMarkCounty, strMarkElev, strMarkVDatum;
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

// The program-wide table as the loaders fill it: the job's own, whose load
// passes the project's values on to the settings, the project title and
// the default state.
struct JobTable {
  MarkColumn<std::string>& strMarkDesig = ::strMarkDesig;
  MarkColumn<std::string>& strMarkPid = ::strMarkPid;
  MarkColumn<std::string>& strMarkPos = ::strMarkPos;
  MarkColumn<double>& dblMarkLat = ::dblMarkLat;
  MarkColumn<double>& dblMarkLon = ::dblMarkLon;
  MarkColumn<std::string>& strMarkCountry = ::strMarkCountry;
  MarkColumn<std::string>& strMarkState = ::strMarkState;
  MarkColumn<std::string>& strMarkCounty = ::strMarkCounty;
  MarkColumn<std::string>& strMarkElev = ::strMarkElev;
  MarkColumn<std::string>& strMarkVDatum = ::strMarkVDatum;
  MarkColumn<double>& dtmMarkYearSet = ::dtmMarkYearSet;
  MarkColumn<std::string>& strMarkStability = ::strMarkStability;
  MarkColumn<int16_t>& intMarkVOrder = ::intMarkVOrder;
  MarkColumn<bool>& blnMarkHasPubElev = ::blnMarkHasPubElev;
  MarkColumn<bool>& blnMarkNotFound = ::blnMarkNotFound;
  MarkColumn<bool>& blnMarkInDsc = ::blnMarkInDsc;
  MarkColumn<std::string>& strMarkHDatum = ::strMarkHDatum;
  int16_t& intLowSSN = ::intLowSSN;
  int16_t& intHighSSN = ::intHighSSN;
  std::string& strLatHemi = ::strLatHemi;
  std::string& strLonHemi = ::strLonHemi;
  int16_t& intMaxDescSeq = ::intMaxDescSeq;
  DescRecord& rec = CurDesc;
  // The file was chosen by the user: its header's values go to the settings.
  bool toSettings = true;
};

// A command's own table: what the job's load would pass on is kept in it.
struct OwnTable {
  explicit OwnTable(OwnMarkTable& t) : table(t) {}
  OwnMarkTable& table;
  SsnArray<std::string>& strMarkDesig = table.strMarkDesig;
  SsnArray<std::string>& strMarkPid = table.strMarkPid;
  SsnArray<std::string>& strMarkPos = table.strMarkPos;
  SsnArray<double>& dblMarkLat = table.dblMarkLat;
  SsnArray<double>& dblMarkLon = table.dblMarkLon;
  SsnArray<std::string>& strMarkCountry = table.strMarkCountry;
  SsnArray<std::string>& strMarkState = table.strMarkState;
  SsnArray<std::string>& strMarkCounty = table.strMarkCounty;
  SsnArray<std::string>& strMarkElev = table.strMarkElev;
  SsnArray<std::string>& strMarkVDatum = table.strMarkVDatum;
  SsnArray<double>& dtmMarkYearSet = table.dtmMarkYearSet;
  SsnArray<std::string>& strMarkStability = table.strMarkStability;
  SsnArray<int16_t>& intMarkVOrder = table.intMarkVOrder;
  SsnArray<bool>& blnMarkHasPubElev = table.blnMarkHasPubElev;
  SsnArray<bool>& blnMarkNotFound = table.blnMarkNotFound;
  SsnArray<bool>& blnMarkInDsc = table.blnMarkInDsc;
  SsnArray<std::string>& strMarkHDatum = table.strMarkHDatum;
  int16_t& intLowSSN = table.intLowSSN;
  int16_t& intHighSSN = table.intHighSSN;
  std::string& strLatHemi = table.strLatHemi;
  std::string& strLonHemi = table.strLonHemi;
  int16_t& intMaxDescSeq = table.intMaxDescSeq;
  DescRecord rec;
};

void SaveProjectSetting(JobTable& t, const char* key, std::string_view value) {
  if (!t.toSettings) return;
  SaveSetting(strProgramTitle, kSettings, key, TrimBlanks(value));
}
void SaveProjectSetting(OwnTable& t, const char* key, std::string_view value) {
  t.table.settings[key] = TrimBlanks(value);
}

// A project header's title and state: the job's project gives them to the
// project title and the default state when those are empty.
void TakeHeaderTitleAndState(JobTable&, const std::string& title, const std::string& state) {
  if (strProjTitle.empty()) strProjTitle = title;
  if (strDefState.empty()) strDefState = state;
}
void TakeHeaderTitleAndState(OwnTable& t, const std::string& title, const std::string& state) {
  t.table.projTitle = title;
  t.table.headerState = state;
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
// A blank SSN is no mark 0: the record is skipped, named with the SSN's
// `columns`; a project file's slot with a blank SSN is a deleted one
// (`columns` empty) and is passed over without a word.
template <class Table>
int TakeSsn(Table& t, std::string_view ssnText, const std::string& where, LoadNotes& notes,
            std::string_view columns) {
  const std::optional<double> value = TakenValue(ssnText);
  if (!value) {
    if (!columns.empty()) notes.add(where + ": SSN blank (" + std::string(columns) + "); record skipped.");
    return -1;
  }
  const int ssn = CIntRound(*value);
  if (ssn < 0 || ssn >= kMarkTableSize) {
    notes.add(where + ": SSN \"" + TrimBlanks(ssnText) + "\" is outside 0-9999; record skipped.");
    return -1;
  }
  if (ssn < t.intLowSSN) t.intLowSSN = static_cast<int16_t>(ssn);
  if (ssn > t.intHighSSN) t.intHighSSN = static_cast<int16_t>(ssn);
  return ssn;
}

// A position whose latitude or longitude holds text but no angle (a lone
// "." or "-"): the mark has no position, as with a blank one, and the
// note names it; a blank angle is passed over without a word.
void NoteNoAngle(LoadNotes& notes, const std::string& where, int ssn, std::string_view lat, std::string_view lon) {
  const auto noAngle = [](std::string_view text) { return FieldHasText(text) && !HoldsNumber(text); };
  if (!noAngle(lat) && !noAngle(lon)) return;
  notes.add(where + ": mark " + std::to_string(ssn) + " position \"" + TrimBlanks(BlankNuls(lat)) + "\" \"" +
            TrimBlanks(BlankNuls(lon)) + "\" holds no angle; the mark has no position.");
}

template <class Table>
void ResetSsnRange(Table& t) {
  t.intLowSSN = 9999;
  t.intHighSSN = 1;
}

// The year a mark was set, when the text is a valid date: 1 January of the
// year in its first four characters. Six characters are a year and a month
// (yyyymm, as the description program stores a date set), not a running
// date.
template <class Table>
void TakeYearSet(Table& t, int ssn, std::string_view dateText) {
  const std::string trimmed = TrimBlanks(dateText);
  if (trimmed.size() == 6 ? !IsValidDescDate(trimmed) : !IsValidYearDate(dateText)) return;
  // A valid date is digits from its first character (a four- or
  // six-character one once trimmed).
  const std::string_view digits = trimmed.size() <= 6 ? std::string_view(trimmed) : dateText;
  const int year = WholeNumberOf(MidText(digits, 1, 4), 0, 9999).value_or(0);
  t.dtmMarkYearSet[ssn] = DateSerial(year, 1, 1);
}


// A mark's position in the table from the value of the pair its description
// source stores (PositionFieldOf: degrees padded or not, letters upper,
// lower or blank), by one rule whichever file described the mark: the
// signed angles and their packed text. Half a position is none (a blank
// angle is no 0 degrees to project from); a stored 0 is a position. An
// angle that does not read keeps its padded text in its columns.
template <class Table>
void TakePosition(Table& t, int ssn, const PositionField& lat, const PositionField& lon) {
  // A text that holds no angle (a lone "." or "-") is no position either.
  if (!lat.has || !lon.has || !HoldsNumber(lat.field) || !HoldsNumber(lon.field)) {
    t.strMarkPos[ssn].clear();
    t.dblMarkLat[ssn] = 0;
    t.dblMarkLon[ssn] = 0;
    return;
  }
  t.dblMarkLat[ssn] = lat.radians;
  t.dblMarkLon[ssn] = lon.radians;
  t.strMarkPos[ssn] = lat.readable && lon.readable
                          ? PackedPosition(lat.radians, lon.radians)
                          : (lat.fixed + std::string(6, ' ')).substr(0, 6) + (lon.fixed + std::string(7, ' ')).substr(0, 7);
}

// The packed form of an angle's size: whole seconds cut (the fraction
// dropped, as a D-file written at precision 0 holds them), degrees with
// leading zeros to `degreeDigits` (2 for latitudes, 3 for longitudes).
std::string PackedAngle(double angle, int degreeDigits) {
  // A few units of the last place lost on the way through radians do not
  // take a whole second away.
  const double seconds = std::fabs(angle) * 180.0 / PI * 3600.0;
  const long long whole = static_cast<long long>(std::floor(seconds + 1e-6));
  const long long deg = whole / 3600, min = whole % 3600 / 60, sec = whole % 60;
  std::string s = FormatNumber(static_cast<double>(deg), degreeDigits == 2 ? "00" : "000");
  s += FormatNumber(static_cast<double>(min), "00");
  s += FormatNumber(static_cast<double>(sec), "00");
  return s;
}

bool FileExists(const std::string& path) { return !path.empty() && disk::IsFile(path); }

}  // namespace

bool MarkElevInOtherDatum(int ssn) {
  if (ssn < 0 || ssn >= kMarkTableSize) return false;
  return HeightOnOtherDatum(strMarkVDatum[static_cast<std::size_t>(ssn)], strJobVDatum);
}

bool MarkHasJobElev(int ssn) {
  if (ssn < 0 || ssn >= kMarkTableSize) return false;
  return blnMarkHasPubElev[static_cast<std::size_t>(ssn)] && !MarkElevInOtherDatum(ssn);
}

std::string MarkElevOfJob(int ssn) {
  if (ssn < 0 || ssn >= kMarkTableSize || MarkElevInOtherDatum(ssn)) return {};
  return strMarkElev[static_cast<std::size_t>(ssn)];
}

std::string OtherDatumNote(int ssn) {
  if (ssn < 0 || ssn >= kMarkTableSize) return {};
  return OtherDatumNote(ssn, strMarkVDatum[static_cast<std::size_t>(ssn)], strJobVDatum);
}

std::string OtherDatumNote(int ssn, std::string_view markDatum, std::string_view jobDatum) {
  return OtherDatumNoteText(ssn, markDatum, jobDatum);
}

std::string PackedPosition(double lat, double lon) {
  return PackedAngle(lat, 2) + PackedAngle(lon, 3);
}

std::string MarkSourceNotFoundMessage(const std::string& path) {
  return "File " + path + " not found.";
}

std::string MarkSourceBinaryMessage(const std::string& path) {
  return "File " + path + " in binary format.\r\n"
         "Please convert it to ASCII text with a file conversion tool and open it again.";
}

int HighestSsnOfJob() {
  // The whole column, without a look at the description file per element.
  const SsnArray<bool>& inObs = blnMarkInObs;
  for (int ssn = kMarkTableSize - 1; ssn > intHighSSN; --ssn)
    if (inObs[static_cast<std::size_t>(ssn)]) return ssn;
  return intHighSSN;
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
  Clear(strMarkVDatum);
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
  ForgetRunMarks();
}
PV_PROGRAM_STATE(ResetMarkTable);

namespace {

// --- Project file -----------------------------------------------------------

template <class Table>
void LoadProjectInto(Table& t, const std::string& path, std::string& message, ProjectDataBoxes* form) {
  Clear(t.intMarkVOrder);
  Clear(t.blnMarkHasPubElev);
  Clear(t.blnMarkNotFound);
  Clear(t.strMarkCounty);
  Clear(t.strMarkCountry);
  Clear(t.strMarkPos);
  Clear(t.strMarkDesig);
  Clear(t.strMarkElev);
  Clear(t.strMarkVDatum);
  Clear(t.dtmMarkYearSet);
  Clear(t.strMarkState);
  ResetSsnRange(t);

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
    SetRecordBytes(t.rec, std::string_view(bytes).substr(at, kDescRecordLength));
    at += kDescRecordLength;
    return true;
  };

  if (!readRecord()) {
    message = "Unable to read " + path + ".";
    return;
  }
  const std::string text = BlankNuls(t.rec.NewText.view());
  auto col = [&text](HeaderSpan span) { return TrimBlanks(MidText(text, span.start, span.width)); };
  SaveProjectSetting(t, "Accession", col(kHdrAccession));
  SaveProjectSetting(t, "PartNumber", col(kHdrLine));
  SaveProjectSetting(t, "JobCode", col(kHdrJobCode));
  SaveProjectSetting(t, "AgcyCat", col(kHdrAgcyGrp));
  SaveProjectSetting(t, "Agency", col(kHdrAgency));
  SaveProjectSetting(t, "AgencyFullName", col(kHdrAgcyName));
  SaveProjectSetting(t, "ProjComment", col(kHdrComment));
  const std::string headerState = BlankNuls(t.rec.State.view());
  TakeHeaderTitleAndState(t, col(kHdrTitle), headerState);
  if (form) {
    form->Accession = col(kHdrAccession);
    form->AgcyName = col(kHdrAgcyName);
    form->JobCode = col(kHdrJobCode);
    form->Agency = col(kHdrAgency);
    form->VDatum = BlankNuls(t.rec.VDatum.view());
  }
  if (!TrimBlanks(headerState).empty()) SaveProjectSetting(t, "State", headerState);

  LoadNotes notes;
  for (long long rec = 2; rec <= records; ++rec) {
    if (!readRecord()) {
      message = "Unable to read record " + std::to_string(rec) + " of " + path + ".";
      notes.appendTo(message);
      return;
    }
    const int ssn = TakeSsn(t, t.rec.SSN.view(), "Record " + std::to_string(rec), notes, {});
    if (ssn < 0) continue;
    t.strMarkDesig[ssn] = TrimBlanks(BlankNuls(t.rec.Designation.view())).substr(0, 30);
    t.strMarkCountry[ssn] = BlankNuls(t.rec.Country.view());
    t.strMarkState[ssn] = BlankNuls(t.rec.State.view());
    t.strMarkCounty[ssn] = TrimBlanks(BlankNuls(t.rec.County.view()));
    // A mark described without a position has none: no angles, no packed
    // text (a record's own position is then kept by every writer).
    // A stored text that holds no angle (a lone "." or "-") is no position
    // either, and is named: it reads as no 0 degrees.
    const MarkPosition position = PositionOf(t.rec);
    NoteNoAngle(notes, "Record " + std::to_string(rec), ssn, position.latitude.field, position.longitude.field);
    if (HasPosition(t.rec)) {
      TakePosition(t, ssn, position.latitude, position.longitude);
      message = position.longitude.error;
    } else {
      TakePosition(t, ssn, PositionField{}, PositionField{});
    }
    t.strMarkPid[ssn] = BlankNuls(t.rec.PID.view());
    // In metres, as the D-file loader reads the same height.
    // In metres at full precision, as the D-file loader reads the same
    // height: each product rounds it where it writes its own field.
    t.strMarkElev[ssn] = HeightMetresFullText(t.rec.OrthoHeight.view(), t.rec.OrthoHeightUnits.view());
    t.strMarkVDatum[ssn] = TrimBlanks(BlankNuls(t.rec.VDatum.view()));
    t.strMarkStability[ssn] = BlankNuls(t.rec.SurfStability.view());
    TakeYearSet(t, ssn, t.rec.DateSet.view());
    const char order = t.rec.VOrder[0];
    if (order == '1' || order == '2' || order == '3') {
      t.blnMarkHasPubElev[ssn] = true;
      t.intMarkVOrder[ssn] = static_cast<int16_t>(order - '0');
    } else {
      t.intMarkVOrder[ssn] = 0;
    }
    if (t.rec.Condition[0] == 'N') t.blnMarkNotFound[ssn] = true;
  }
  if (partial) notes.add(kMsgCorrupted);
  notes.appendTo(message);
}

// --- Unified description file ----------------------------------------------

template <class Table>
void LoadDescFileInto(Table& t, const std::string& path, std::string& message) {
  Clear(t.strMarkPos);
  Clear(t.strMarkDesig);
  Clear(t.blnMarkNotFound);
  Clear(t.dtmMarkYearSet);
  ResetSsnRange(t);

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
  int current = 0;
  int lineNo = 0;
  for (const std::string& line : SplitLines(bytes)) {
    ++lineNo;
    const std::string_view type = MidText(line, 8, 2);
    if (type == "10") {
      current = TakeSsn(t, MidText(line, 11, 4), "Line " + std::to_string(lineNo), notes, "columns 11-14");
      if (current < 0) continue;
      // The columns as the record stores them, read by the one reader (a
      // file of earlier builds wrote "770041." for 77 00 41 W); a text that
      // holds no angle is no position, and is named.
      const PositionField lat = TvlPositionField(line, TvlMark, AngleAxis::Latitude);
      const PositionField lon = TvlPositionField(line, TvlMark, AngleAxis::Longitude);
      NoteNoAngle(notes, "Line " + std::to_string(lineNo), current, lat.field, lon.field);
      TakePosition(t, current, lat, lon);
      t.strMarkCountry[current] = strDefCountry;
      t.strMarkState[current] = std::string(MidText(line, 47, 2));
      t.strMarkCounty[current] = TrimBlanks(MidText(line, 49, 20));
      t.strMarkPid[current] = std::string(MidText(line, 73, 6));
    } else if (current < 0) {
      continue;  // belongs to a skipped mark
    } else if (type == "13") {
      t.strMarkDesig[current] = TrimBlanks(MidText(line, 11, 30));
    } else if (type == "20") {
      TakeYearSet(t, current, TrimBlanks(MidText(line, 33, 4)));
    }
  }
  notes.appendTo(message);
}

// --- D-file ------------------------------------------------------------------

template <class Table>
void LoadDscInto(Table& t, const std::string& path, std::string& message) {
  Clear(t.blnMarkInDsc);
  Clear(t.strMarkPid);
  Clear(t.strMarkDesig);
  Clear(t.strMarkState);
  Clear(t.strMarkCounty);
  Clear(t.strMarkCountry);
  t.intMaxDescSeq = 0;
  message.clear();
  ResetSsnRange(t);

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
        SaveProjectSetting(t, "Accession", col("AccessionNumber"));
        SaveProjectSetting(t, "PartNumber", col("PartCode"));
        SaveProjectSetting(t, "JobCode", col("JobCode"));
        SaveProjectSetting(t, "AgcyCat", col("OrgCategory"));
        SaveProjectSetting(t, "Agency", col("OrgCode"));
        SaveProjectSetting(t, "AgencyFullName", col("OrgName"));
        break;
      case 'A':
        SaveProjectSetting(t, "ProjTitle", col("Title"));
        break;
      case 'B':
        SaveProjectSetting(t, "ProjComment", col("Comment"));
        break;
      case '@': {
        current = TakeSsn(t, col("SSN"), "Description at byte " + std::to_string(start + 1), notes, "columns 2-5");
        if (current < 0) break;
        t.blnMarkInDsc[current] = true;
        if (col("Condition") == "N") t.blnMarkNotFound[current] = true;
        t.strMarkPid[current] = col("PID");
        t.strMarkDesig[current] = col("Designation");
        t.strMarkCountry[current] = col("Country");
        t.strMarkState[current] = col("State");
        t.strMarkCounty[current] = TrimBlanks(col("County"));
        t.strMarkStability[current] = col("SurfStability");
        TakeYearSet(t, current, col("DateSet").substr(0, 4));
        // A blank sequence number raises nothing.
        if (const std::optional<double> seq = TakenValue(col("DescSequence")); seq && *seq > t.intMaxDescSeq)
          t.intMaxDescSeq = CIntRound(*seq);
        break;
      }
      case 'L': {
        t.strLatHemi = col("LatHemi");
        t.strLonHemi = col("LonHemi");
        if (current < 0) break;
        t.strMarkHDatum[current] = col("HDatum");
        const PositionField lat = DFilePositionField(record, AngleAxis::Latitude);
        const PositionField lon = DFilePositionField(record, AngleAxis::Longitude);
        NoteNoAngle(notes, "The L record at byte " + std::to_string(start + 1), current, lat.field, lon.field);
        TakePosition(t, current, lat, lon);
        if (lat.has && lon.has) message = lon.error;
        break;
      }
      case 'M': {
        if (current < 0) break;
        t.strMarkElev[current] = HeightMetresFullText(col("OrthoHeight"), col("OrthoHeightUnits"));
        t.strMarkVDatum[current] = TrimBlanks(col("VDatum"));
        const std::string order = col("VOrder");
        if (order == "1" || order == "2" || order == "3") {
          t.blnMarkHasPubElev[current] = true;
          t.intMarkVOrder[current] = static_cast<int16_t>(order[0] - '0');
        } else {
          t.blnMarkHasPubElev[current] = false;
          t.intMarkVOrder[current] = 0;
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

}  // namespace

void LoadMarksFromProject(std::string& message, ProjectDataBoxes* form, bool toSettings) {
  JobTable t;
  t.toSettings = toSettings;
  LoadProjectInto(t, strDesFileName, message, form);
}

void LoadMarksFromDescFile(std::string& message) {
  JobTable t;
  LoadDescFileInto(t, strUnifiedDescFileName, message);
}

void LoadMarksFromDsc(const std::string& path, std::string& message, bool toSettings) {
  JobTable t;
  t.toSettings = toSettings;
  LoadDscInto(t, path, message);
}

std::string LoadOwnMarkTable(const std::string& kind, const std::string& named, OwnMarkTable& table,
                             std::string& message) {
  const std::string path = named.empty() ? named : disk::Find(named);
  message.clear();
  // Emptied in place (a fresh one is too large for the stack).
  for (auto* a : {&table.strMarkDesig, &table.strMarkPid, &table.strMarkPos, &table.strMarkCountry,
                  &table.strMarkState, &table.strMarkCounty, &table.strMarkElev, &table.strMarkVDatum, &table.strMarkStability,
                  &table.strMarkHDatum})
    Clear(*a);
  for (auto* a : {&table.dblMarkLat, &table.dblMarkLon, &table.dtmMarkYearSet}) Clear(*a);
  for (auto* a : {&table.blnMarkHasPubElev, &table.blnMarkNotFound, &table.blnMarkInDsc}) Clear(*a);
  Clear(table.intMarkVOrder);
  table.intLowSSN = 9999;
  table.intHighSSN = 1;
  table.strLatHemi.clear();
  table.strLonHemi.clear();
  table.intMaxDescSeq = 0;
  table.settings.clear();
  table.projTitle.clear();
  table.headerState.clear();
  table.onDisk = DiskStateNow(path);
  OwnTable t(table);
  if (kind == "des")
    LoadProjectInto(t, path, message, nullptr);
  else if (kind == "lst" || kind == "tvl" || kind == "ha")
    LoadDescFileInto(t, path, message);
  else if (kind == "dsc")
    LoadDscInto(t, path, message);
  else
    return "Invalid Filename!";
  // An empty D-file is said in the loader's own words, and named.
  if (kind == "dsc" && message == kMsgZeroLengthDsc) return message + "\r\nFile " + path + " is empty.";
  return MarkSourceFailure(kind, path, table.onDisk.exists && table.onDisk.size > 0, message);
}

// --- Extent --------------------------------------------------------------------

namespace {

// Degrees, minutes and seconds of a packed angle. A part left blank counts
// 0 of its unit, so an angle left wholly blank is 0, which every caller
// takes for no angle (the extent passes 0 over; a blank position is not
// projected).
double PackedDegrees(std::string_view packed, int degreeStart, int degreeDigits) {
  const auto part = [&](int start, int width) { return TakenValue(MidText(packed, start, width)).value_or(0); };
  return part(degreeStart, degreeDigits) + part(degreeStart + degreeDigits, 2) / 60 +
         part(degreeStart + degreeDigits + 2, 2) / 3600;
}

}  // namespace

double PackedLatitudeDegrees(std::string_view packed) { return PackedDegrees(packed, 1, 2); }
double PackedLongitudeDegrees(std::string_view packed) { return PackedDegrees(packed, 7, 3); }

double OnSideOf(double packedValue, double signedAngle) {
  return signedAngle < 0 ? -packedValue : packedValue;
}

bool MarkAngles(int ssn, double& lat, double& lon) {
  lat = lon = 0;
  if (ssn < 0 || ssn >= kMarkTableSize) return false;
  const auto n = static_cast<std::size_t>(ssn);
  const std::string& pos = strMarkPos[n];
  if (pos.empty()) return false;
  lat = dblMarkLat[n];
  lon = dblMarkLon[n];
  if (PackedPosition(lat, lon) == pos) return true;
  lat = DegToRad(OnSideOf(PackedLatitudeDegrees(pos), lat));
  lon = DegToRad(OnSideOf(PackedLongitudeDegrees(pos), lon));
  return true;
}

void GetMarkExtent(double& minLat, double& minLon, double& maxLat, double& maxLon) {
  minLat = 90;
  minLon = 360;
  maxLat = 0;
  maxLon = 0;
  // The packed degrees take the sides of the mark's angles (south and east
  // negative); the first value met sets both ends of its range.
  bool anyLat = false, anyLon = false;
  const int low = std::max<int>(intLowSSN, 0), high = std::min<int>(intHighSSN, kMarkTableSize - 1);
  for (int ssn = low; ssn <= high; ++ssn) {
    const std::string& pos = strMarkPos[ssn];
    if (pos.empty()) continue;
    const double lat = OnSideOf(PackedLatitudeDegrees(pos), dblMarkLat[ssn]);
    const double lon = OnSideOf(PackedLongitudeDegrees(pos), dblMarkLon[ssn]);
    if (lat != 0) {
      if (!anyLat) minLat = maxLat = lat;
      anyLat = true;
      minLat = std::min(minLat, lat);
      maxLat = std::max(maxLat, lat);
    }
    if (lon != 0) {
      if (!anyLon) minLon = maxLon = lon;
      anyLon = true;
      minLon = std::min(minLon, lon);
      maxLon = std::max(maxLon, lon);
    }
  }
}
