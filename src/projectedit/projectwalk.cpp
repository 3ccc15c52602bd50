#include "projectedit/projectwalk.h"

#include "store/headerrecord.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "desctext/approxlocation.h"
#include "desctext/descsearch.h"
#include "desctext/formatdesctext.h"
#include "store/fieldvalue.h"
#include "platform/disk.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/writelock.h"
#include "store/anglehelpers.h"
#include "store/headerrecord.h"
#include "store/maintenance.h"
#include "store/markposition.h"
#include "store/projectfile.h"
#include "store/projectfileio.h"
#include "store/namedlines.h"
#include "store/texthelpers.h"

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

// A failed write of the project as the walks give it: the file, then the
// reason ("" stays "").
std::string NamingProject(const std::string& path, const std::string& why) {
  return why.empty() ? why : ProjectFailure(path, why);
}

// The designation of a record as the mark lists show it.
std::string ShownDesignation(const DescRecord& rec) { return TrimBlanks(BlankNuls(rec.Designation.view())); }

}  // namespace

std::string ChosenMarkNotWritten(const std::string& path, int ssn, const std::string& designation,
                                 const std::optional<DescRecord>& stored, const std::string& outcome) {
  MarkWriteResult r;
  r.outcome = MarkWriteOutcome::Changed;
  r.stored = stored;
  return MarkNotWrittenMessage(path, ssn, DesignationAsRead(path, designation), r, outcome);
}

std::string NotWrittenText(const WalkOutcome& out) {
  std::string text;
  for (const std::string& one : out.notWritten) text += (text.empty() ? "" : "\r\n\r\n") + one;
  return text;
}

WalkOutcome WalkMarkRecords(const std::string& path, const RecordRule& rule) {
  WalkOutcome out;
  // The project is this writer's from its counting to the change.
  FileWriteLock lock;
  if (out.failure = NamingProject(path, lock.take(FileOnDisk(std::filesystem::path(path))));
      !out.failure.empty())
    return out;
  const long records = CheckProjectFile(path, out.failure);
  if (records < 2) return out;
  if (out.failure = NamingProject(path, desio::WhyNotWritable(path)); !out.failure.empty()) return out;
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
    // A change that would put "@" into the mark (a town, an abbreviation,
    // a quadrangle name from a support file) is not written, and named.
    DescRecord stored;
    std::memcpy(WalkBytes(stored), bytes, kDescRecordLength);
    if (const std::string places = RecordEndBrought(stored, rec); !places.empty()) {
      out.notWritten.push_back("Mark " + TrimBlanks(BlankNuls(stored.SSN.view())) + " " +
                               TrimBlanks(BlankNuls(stored.Designation.view())) +
                               " was not changed: the change would put \"@\" in " + places + ".");
      return;
    }
    std::memcpy(bytes, WalkBytes(rec), kDescRecordLength);
    ++changed;
  });
  out.failure = NamingProject(path, out.failure);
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

WalkOutcome WriteLoadFlags(const std::string& path, const SsnFlags& flags, const ShownMarks& shown,
                           long& loaded) {
  loaded = 0;
  long yes = 0;
  std::map<int, bool> met;  // the shown marks found as shown
  std::map<int, DescRecord> other;  // the shown SSNs that hold another mark now
  if (std::string why; CheckProjectFile(path, why) < 0) {
    WalkOutcome failed;
    failed.failure = CouldNotReadMessage(path, why);
    return failed;
  }
  WalkOutcome out = WalkMarkRecords(path, [&](DescRecord& rec) {
    const int ssn = RecordSsn(rec);
    const auto it = ssn >= 0 ? shown.find(ssn) : shown.end();
    if (it != shown.end() && ShownDesignation(rec) == it->second) {
      met[ssn] = true;
      const bool load = flags[static_cast<std::size_t>(ssn)];
      rec.LoadFlag = load ? "Y" : "N";
    } else if (it != shown.end() && !rec.SSN.isBlank()) {
      other[ssn] = rec;  // kept as it is: not the mark the user saw
    }
    // A mark the user was not shown keeps its flag.
    if (rec.LoadFlag != "N") ++yes;
    return RecordStep::Go;
  });
  if (!out.ok()) return out;
  loaded = yes;
  for (const auto& [ssn, designation] : shown) {
    if (ssn < 1 || met.count(ssn)) continue;
    const auto it = other.find(ssn);
    out.notWritten.push_back(ChosenMarkNotWritten(
        path, ssn, designation, it == other.end() ? std::nullopt : std::optional<DescRecord>(it->second),
        "Its load status was not changed."));
  }
  return out;
}

// --- Delete Descriptions ----------------------------------------------------

WalkOutcome BlankMarkRecords(const std::string& path, const std::vector<std::string>& lines) {
  WalkOutcome out;
  // The record numbers are the file's as it is now: the other program may
  // have deleted and compressed, renumbered or appended marks meanwhile.
  // They are read under the project's lock, kept to the change.
  FileWriteLock lock;
  if (out.failure = NamingProject(path, lock.take(FileOnDisk(std::filesystem::path(path))));
      !out.failure.empty())
    return out;
  if (out.failure = FollowSsnIndex(path); !out.failure.empty()) return out;
  const long records = CheckProjectFile(path, out.failure);
  if (records < 0) return out;
  struct Chosen {
    int ssn;
    std::string designation;
  };
  std::map<long, Chosen> chosen;  // by record number
  const char* const notDeleted = "It was not deleted.";
  for (const std::string& line : lines) {
    const double v = std::round(Val(std::string_view(line).substr(0, std::min<std::size_t>(4, line.size()))));
    if (v <= 0 || v > kMaxSsn) continue;
    const int ssn = static_cast<int>(v);
    const std::string designation = MarkListDesignation(line);
    const long recNo = intSSNIndex[static_cast<std::size_t>(ssn)];
    if (recNo <= 1 || recNo > records) {
      if (!designation.empty())
        out.notWritten.push_back(ChosenMarkNotWritten(path, ssn, designation, std::nullopt, notDeleted));
      continue;
    }
    chosen[recNo] = {ssn, designation};
  }
  if (chosen.empty()) return out;
  if (out.failure = NamingProject(path, desio::WhyNotWritable(path)); !out.failure.empty()) return out;
  std::vector<long> recNos;
  for (const auto& [recNo, mark] : chosen) recNos.push_back(recNo);
  long blanked = 0;
  std::vector<std::string> changed;
  out.failure = desio::ChangeRecordsInPlace(path, kDescRecordLength, recNos, [&](long recNo, char* bytes) {
    const Chosen& mark = chosen.at(recNo);
    DescRecord rec;
    std::memcpy(WalkBytes(rec), bytes, kDescRecordLength);
    // Only the mark the line shows: a line without a designation (not a
    // mark-list line) goes by its SSN alone.
    if (RecordSsn(rec) != mark.ssn || rec.SSN.isBlank() ||
        (!mark.designation.empty() && ShownDesignation(rec) != mark.designation)) {
      changed.push_back(ChosenMarkNotWritten(path, mark.ssn, mark.designation,
                                             RecordSsn(rec) == mark.ssn ? std::optional<DescRecord>(rec)
                                                                        : std::nullopt,
                                             notDeleted));
      return;
    }
    DescRecord blank;
    ClearRecord(blank);
    std::memcpy(bytes, WalkBytes(blank), kDescRecordLength);
    ++blanked;
  });
  out.failure = NamingProject(path, out.failure);
  if (out.ok()) {
    out.changed = blanked;
    out.notWritten.insert(out.notWritten.end(), changed.begin(), changed.end());
  }
  return out;
}

// --- Rules --------------------------------------------------------------------

bool DeleteHistoricalText(DescRecord& rec) {
  if (rec.HistText.isBlank()) return false;
  rec.HistText = "";
  return true;
}

FormatStep FormatDescriptionRecord(DescRecord& rec, std::string& errorText) {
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
  if (!errorText.empty()) return FormatStep::Failed;
  if (!FitsDescTextField(result)) return FormatStep::WouldNotFit;
  r.NewText = result;
  rec = r;
  return FormatStep::Formatted;
}

std::string FormattingCompleteMessage(const std::vector<std::string>& wouldNotFit) {
  std::string message = "Formatting complete!";
  if (wouldNotFit.empty()) return message;
  return message + "\r\n\r\n" + kMsgTextWouldNotFit + FirstNamedLines(wouldNotFit);
}

bool LookUpQuadName(DescRecord& rec, const QuadLookUp& lookUp) {
  if (rec.State.isBlank() || !rec.QuadName.isBlank()) return false;
  // The position on its own side (0 when a text does not read): a map holds
  // a mark only there.
  const MarkPosition position = PositionOf(rec);
  rec.QuadName = lookUp(rec.State.str(), position.latitude.radians, position.longitude.radians);
  return true;
}

InsertStep InsertApproxLocation(DescRecord& rec, const LocationPhrase& phrase) {
  if (rec.RecCode != "T" && rec.RecCode != "F" && rec.RecCode != " ") return InsertStep::Unchanged;
  const std::string text = rec.NewText.trimmed();
  if (text.rfind("THE STATION IS LOCATED", 0) == 0 || text.rfind("THE MARK IS LOCATED", 0) == 0)
    return InsertStep::Unchanged;
  if (!HasPosition(rec)) {
    // Text there but no angle in it (not a blank or NUL half): named.
    const MarkPosition position = PositionOf(rec);
    const auto noAngle = [](const PositionField& f) { return f.has && !HoldsNumber(f.field); };
    return noAngle(position.latitude) || noAngle(position.longitude) ? InsertStep::NoAngle : InsertStep::Unchanged;
  }
  const std::optional<std::string> sentence = phrase(rec);
  if (!sentence) return InsertStep::Unchanged;
  const std::string inserted = *sentence + "\r\n\r\n" + text;
  if (!FitsDescTextField(inserted)) return InsertStep::WouldNotFit;
  rec.NewText = inserted;
  return InsertStep::Inserted;
}

std::string ApproxLocationsMessage(long updated, const std::vector<std::string>& leftOut, const char* heading) {
  std::string message = std::to_string(updated) + " Descriptions updated!";
  if (leftOut.empty()) return message;
  message += "\r\n\r\n";
  message += heading;
  return message + FirstNamedLines(leftOut);
}

std::string ApproxLocationsRecordEndMessage(const std::vector<std::string>& leftOut) {
  return std::string(kMsgTownHoldsRecordEnd) + FirstNamedLines(leftOut);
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

namespace {

// A deleted slot at record `recNo` marked checked ("Y"), only while it is
// still the record `asRead` (the other program may have written it since).
std::string MarkSlotChecked(const std::string& path, long recNo, const DescRecord& asRead) {
  FileWriteLock lock;
  if (std::string why = NamingProject(path, lock.take(FileOnDisk(std::filesystem::path(path)))); !why.empty())
    return why;
  if (std::string why = NamingProject(path, desio::WhyNotWritable(path)); !why.empty()) return why;
  return NamingProject(path, desio::ChangeRecordsInPlace(path, kDescRecordLength, {recNo}, [&](long, char* bytes) {
    if (std::memcmp(bytes, WalkBytes(asRead), kDescRecordLength) != 0) return;
    DescRecord slot = asRead;
    slot.SpellChecked = "Y";
    std::memcpy(bytes, WalkBytes(slot), kDescRecordLength);
  }));
}

}  // namespace

WalkOutcome SpellCheckAllTexts(const std::string& path, const SpellCheckOne& check, bool& cancelled) {
  cancelled = false;
  WalkOutcome out;
  if (out.failure = FollowSsnIndex(path); !out.failure.empty()) return out;
  if (CheckProjectFile(path, out.failure) < 0) return out;
  // Record by record, 2 to the last, each read at its turn from the file as
  // it is then: the other program may write the project while a text is
  // shown (delete and compress, renumber, append), and what it wrote stays.
  // When it did, the walk goes on from the first record again, passing over
  // the marks already met, so a mark moved meanwhile is still met once.
  std::vector<bool> met(static_cast<std::size_t>(kMaxSsn) + 1, false);
  for (long recNo = 2;; ++recNo) {
    if (out.failure = FollowCheckedProject(path); !out.failure.empty()) return out;
    const long records = CheckProjectFile(path, out.failure);
    if (records < 0) return out;
    if (recNo > records) break;
    DescRecord rec;
    {
      desio::RecordFile in;
      if (!in.open(path, "rb", kDescRecordLength) || !in.read(recNo, WalkBytes(rec))) {
        out.failure = CouldNotReadMessage(path, in.error());
        return out;
      }
    }
    const int ssn = RecordSsn(rec);
    if (ssn < 1) {
      // No mark (a deleted slot): its empty text needs no check, and it is
      // marked so in place.
      if (rec.SpellChecked != "Y" && NeedsNoSpellCheck(rec.NewText.trimmed()))
        if (out.failure = MarkSlotChecked(path, recNo, rec); !out.failure.empty()) return out;
      continue;
    }
    if (met[static_cast<std::size_t>(ssn)]) continue;
    met[static_cast<std::size_t>(ssn)] = true;
    CurDesc = rec;
    DescRecord checked = rec;
    if (NeedsNoSpellCheck(checked.NewText.trimmed())) checked.SpellChecked = "Y";
    bool asked = false;
    const disk::Stamp shown = disk::StampOf(std::filesystem::path(path));
    if (checked.SpellChecked != "Y") {
      asked = true;
      const SpellCheckAnswer answer = check(rec);
      if (answer.cancelled) {
        cancelled = true;
        out.stopped = true;
        return out;
      }
      // A text the answer (formatted in the window) took past 4,900
      // characters is not cut: the mark is left as it was and named.
      if (FitsDescTextField(answer.text)) {
        checked.NewText = answer.text;
        checked.SpellChecked = "Y";
      } else {
        out.notWritten.push_back(TooLongToWriteMessage(ssn));
        checked = rec;
      }
    }
    // Written meanwhile: from the first record again once this mark is done.
    if (asked && !(disk::StampOf(std::filesystem::path(path)) == shown)) recNo = 1;
    if (std::memcmp(WalkBytes(checked), WalkBytes(rec), kDescRecordLength) == 0) continue;
    const MarkAsRead asRead = RecordAsRead(path, rec);
    const MarkWriteResult written = WriteMarkAsRead(path, ssn, asRead, [&](DescRecord& stored) {
      stored.NewText = checked.NewText.view();
      stored.SpellChecked = "Y";
    });
    switch (written.outcome) {
      case MarkWriteOutcome::Written:
        ++out.changed;
        break;
      case MarkWriteOutcome::Changed:
      case MarkWriteOutcome::OtherProject:
        out.notWritten.push_back(MarkNotWrittenMessage(path, ssn, asRead, written,
                                                       "Its spelling changes were not written."));
        break;
      case MarkWriteOutcome::ReadFailed:
      case MarkWriteOutcome::WriteFailed:
        out.failure = MarkNotWrittenMessage(path, ssn, asRead, written);
        return out;
    }
  }
  return out;
}
