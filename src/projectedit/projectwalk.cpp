#include "projectedit/projectwalk.h"

#include <cmath>
#include <cstring>

#include "desctext/formatdesctext.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/maintenance.h"
#include "store/projectfile.h"
#include "store/projectfileio.h"

namespace {

char* WalkBytes(DescRecord& r) { return reinterpret_cast<char*>(&r); }
const char* WalkBytes(const DescRecord& r) { return reinterpret_cast<const char*>(&r); }

// Records read per block of the walk.
constexpr long kWalkBlock = 64;

// Reads the marks of a checked project block by block and hands each to
// `visit` with its record number; false from `visit` ends the reading.
std::string ReadMarks(const std::string& path, long records,
                      const std::function<bool(long recNo, DescRecord& rec)>& visit) {
  desio::RecordFile in;
  if (!in.open(path, "rb", kDescRecordLength)) return in.error();
  std::vector<DescRecord> block(static_cast<std::size_t>(kWalkBlock));
  for (long first = 2; first <= records; first += kWalkBlock) {
    const long n = std::min(kWalkBlock, records - first + 1);
    if (!in.seek(first) || !in.readRecords(block.data(), n)) return in.error();
    for (long j = 0; j < n; ++j)
      if (!visit(first + j, block[static_cast<std::size_t>(j)])) return {};
  }
  return {};
}

}  // namespace

std::string WriteMarkRecords(const std::string& path, const std::map<long, DescRecord>& records) {
  if (records.empty()) return {};
  if (std::string why = desio::WhyNotWritable(path); !why.empty()) return why;
  std::vector<long> recNos;
  recNos.reserve(records.size());
  for (const auto& [recNo, rec] : records) recNos.push_back(recNo);
  return desio::ChangeRecordsInPlace(path, kDescRecordLength, recNos, [&](long recNo, char* bytes) {
    std::memcpy(bytes, WalkBytes(records.at(recNo)), kDescRecordLength);
  });
}

WalkOutcome WalkMarkRecords(const std::string& path, const RecordRule& rule) {
  WalkOutcome out;
  const long records = CheckProjectFile(path, out.failure);
  if (records < 2) return out;
  if (out.failure = desio::WhyNotWritable(path); !out.failure.empty()) return out;
  // The rule runs inside the one journaled change: each record is read
  // once, and only the bytes it changed are kept and written.
  std::vector<long> recNos;
  recNos.reserve(static_cast<std::size_t>(records - 1));
  for (long r = 2; r <= records; ++r) recNos.push_back(r);
  long changed = 0;
  bool stopped = false;
  DescRecord rec;
  out.failure = desio::ChangeRecordsInPlace(path, kDescRecordLength, recNos, [&](long, char* bytes) {
    if (stopped) return;
    std::memcpy(WalkBytes(rec), bytes, kDescRecordLength);
    if (rule(rec) == RecordStep::Stop) {
      stopped = true;
      return;
    }
    if (std::memcmp(WalkBytes(rec), bytes, kDescRecordLength) == 0) return;
    std::memcpy(bytes, WalkBytes(rec), kDescRecordLength);
    ++changed;
  });
  out.stopped = stopped;
  if (out.ok()) out.changed = changed;
  return out;
}

int RecordSsn(const DescRecord& rec) {
  const double v = std::round(Val(rec.SSN.view()));
  if (v < 0 || v > kMaxSsn) return -1;
  return static_cast<int>(v);
}

// --- Change Load Status -----------------------------------------------------

std::string ReadLoadFlags(const std::string& path, SsnFlags& flags) {
  std::string failure;
  const long records = CheckProjectFile(path, failure);
  if (records < 0) return failure;
  return ReadMarks(path, records, [&](long, DescRecord& rec) {
    const int ssn = RecordSsn(rec);
    if (ssn >= 0 && rec.LoadFlag != "N") flags[static_cast<std::size_t>(ssn)] = true;
    return true;
  });
}

WalkOutcome WriteLoadFlags(const std::string& path, const SsnFlags& flags, long& loaded) {
  loaded = 0;
  long yes = 0;
  WalkOutcome out = WalkMarkRecords(path, [&](DescRecord& rec) {
    const int ssn = RecordSsn(rec);
    const bool load = ssn >= 0 && flags[static_cast<std::size_t>(ssn)];
    rec.LoadFlag = load ? "Y" : "N";
    if (load) ++yes;
    return RecordStep::Go;
  });
  if (out.ok()) loaded = yes;
  return out;
}

// --- Delete Descriptions ----------------------------------------------------

WalkOutcome BlankMarkRecords(const std::string& path, const std::vector<std::string>& lines) {
  WalkOutcome out;
  const long records = CheckProjectFile(path, out.failure);
  if (records < 0) return out;
  std::map<long, DescRecord> blanks;
  for (const std::string& line : lines) {
    const double v = std::round(Val(std::string_view(line).substr(0, std::min<std::size_t>(4, line.size()))));
    if (v <= 0 || v > kMaxSsn) continue;
    const long recNo = intSSNIndex[static_cast<std::size_t>(v)];
    if (recNo <= 1 || recNo > records) continue;
    DescRecord blank;
    ClearRecord(blank);
    blanks[recNo] = blank;
  }
  out.failure = WriteMarkRecords(path, blanks);
  if (out.ok()) out.changed = static_cast<long>(blanks.size());
  return out;
}

// --- Rules --------------------------------------------------------------------

bool DeleteHistoricalText(DescRecord& rec) {
  if (rec.HistText.isBlank()) return false;
  rec.HistText = "";
  return true;
}

bool FormatDescriptionRecord(DescRecord& rec, std::string& errorText) {
  errorText.clear();
  DescRecord r = rec;
  if (r.DRCode == "D") {
    r.RecCode = "";
    r.RecAgency = "";
    r.RecCOP = "";
    r.DateRecovered = "";
    r.Condition = "S";
    r.PID = "";
  } else if (r.RecCode == "F") {
    r.PID = "";
  } else if (r.RecCode == "M") {
    r.SetAgency = "";
    r.DateSet = "";
    r.SetCOP = "";
  } else if (r.RecCode == " " || r.RecCode == "N") {
    r.SurfCat = "";
    r.LogoAgency = "";
  } else if (r.RecCode == "X" || r.RecCode == "Y") {
    r.SurfCat = "";
  }
  for (char code : {'P', 'N'})
    for (std::size_t i = 0; i < r.AppCodes.size(); ++i)
      if (r.AppCodes[i] == code) r.AppCodes[i] = ' ';
  std::string text = r.NewText.trimmed(), result;
  FormatDescText(text, result, errorText);
  if (!errorText.empty()) return false;
  r.NewText = result;
  rec = r;
  return true;
}

bool LookUpQuadName(DescRecord& rec, const QuadLookUp& lookUp) {
  if (rec.State.isBlank() || !rec.QuadName.isBlank()) return false;
  std::string lat = rec.Latitude.str(), lon = rec.Longitude.str(), error;
  double phi = 0, lam = 0;
  DMSToRad(lat, phi, error);
  error.clear();
  DMSToRad(lon, lam, error);
  rec.QuadName = lookUp(rec.State.str(), phi, lam);
  return true;
}

bool InsertApproxLocation(DescRecord& rec, const LocationPhrase& phrase) {
  if (rec.RecCode != "T" && rec.RecCode != "F" && rec.RecCode != " ") return false;
  const std::string text = rec.NewText.trimmed();
  if (text.rfind("THE STATION IS LOCATED", 0) == 0 || text.rfind("THE MARK IS LOCATED", 0) == 0) return false;
  if (rec.Latitude.isBlank() || rec.Longitude.isBlank()) return false;
  rec.NewText = phrase(rec) + "\r\n\r\n" + text;
  return true;
}

// --- Spell Check All ----------------------------------------------------------

bool NeedsNoSpellCheck(const std::string& t) {
  static const char* const kStandard[] = {
      "",
      "RECOVERED AS DESCRIBED.",
      "RECOVERED IN GOOD CONDITION AS DESCRIBED.",
      "MARK NOT FOUND.",
      "NOT RECOVERED.",
      "THE STRUCTURE INTO WHICH THE MARK WAS SET HAS BEEN REPLACED.",
      "THE STRUCTURE INTO WHICH THE MARK WAS SET HAS BEEN REMOVED.",
      "A THOROUGH SEARCH REVEALED NO EVIDENCE OF THE MARK.",
      "THE AREA HAS BEEN COMPLETELY REGRADED."};
  for (const char* s : kStandard)
    if (t == s) return true;
  return false;
}

WalkOutcome SpellCheckAllTexts(const std::string& path, const SpellCheckOne& check, bool& cancelled) {
  cancelled = false;
  WalkOutcome out;
  const long records = CheckProjectFile(path, out.failure);
  if (records < 0) return out;
  // The records marked so far: written before the checker shows the next
  // text, so the user's corrections are on disk while they go on.
  std::map<long, DescRecord> pending;
  auto flush = [&] {
    out.failure = WriteMarkRecords(path, pending);
    if (!out.ok()) return false;
    out.changed += static_cast<long>(pending.size());
    pending.clear();
    return true;
  };
  std::string failure = ReadMarks(path, records, [&](long recNo, DescRecord& rec) {
    const DescRecord before = rec;
    if (NeedsNoSpellCheck(rec.NewText.trimmed())) rec.SpellChecked = "Y";
    if (rec.SpellChecked != "Y") {
      if (!flush()) return false;
      const SpellCheckAnswer answer = check(rec);
      if (answer.cancelled) {
        cancelled = true;
        out.stopped = true;
        return false;
      }
      rec.NewText = answer.text;
      rec.SpellChecked = "Y";
    }
    if (std::memcmp(WalkBytes(before), WalkBytes(rec), kDescRecordLength) != 0) pending[recNo] = rec;
    return true;
  });
  if (!out.ok()) return out;
  if (!failure.empty()) {
    out.failure = failure;
    return out;
  }
  flush();
  return out;
}
