#include "datasheet/webimport.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "datasheet/datasheetreader.h"
#include "datasheet/webrequest.h"
#include "exchange/dfilereader.h"
#include "platform/disk.h"
#include "platform/writedoor.h"
#include "platform/fileops.h"
#include "platform/writelock.h"
#include "platform/oldtext.h"
#include "store/fieldvalue.h"
#include "store/anglehelpers.h"
#include "store/headerrecord.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/stagedproject.h"
#include "store/texthelpers.h"
#include "store/markposition.h"
#include "platform/disk.h"

namespace {

std::string Cols(std::string_view line, std::size_t from, std::size_t count) {
  // 1-based columns; a short line gives what it has.
  if (line.size() < from) return {};
  return std::string(line.substr(from - 1, count));
}

std::vector<std::string> SplitAtLf(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (;;) {
    const std::size_t lf = text.find('\n', at);
    if (lf == std::string_view::npos) {
      lines.emplace_back(text.substr(at));
      return lines;
    }
    lines.emplace_back(text.substr(at, lf - at));
    at = lf + 1;
  }
}

std::string Four(int n) { return FormatNumber(n, "0000"); }

bool SsnInRange(int ssn) { return ssn >= 1 && ssn <= kMaxSsn; }

// "AB1234, CD5678": the items trimmed, joined by commas.
std::string Joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : ", ") + TrimBlanks(item);
  return out;
}

// A mark as the questions name it: "0003 BRAVO".
std::string MarkNamed(int ssn, const std::string& designation) {
  return Four(ssn) + (designation.empty() ? "" : " " + designation);
}

}  // namespace

// --- The mark-list service -------------------------------------------------------------

std::string ProjectMarkListUrl(const std::string& projectId, const std::string& typeOfControl) {
  return AgencyUrl(kMarkListPath, {{"1", "PROJECT"}, {"2", projectId}, {"3", "N"}, {"4", typeOfControl}});
}

std::string RadiusMarkListUrl(const std::string& latitude, const std::string& longitude,
                              const std::string& radius, const std::string& typeOfControl) {
  return AgencyUrl(kMarkListPath, {{"1", "RADIUS"}, {"2", latitude}, {"3", longitude}, {"4", radius},
                                   {"5", typeOfControl}});
}

std::string CountyMarkListUrl(const std::string& state, const std::string& countyCode,
                              const std::string& typeOfControl) {
  return AgencyUrl(kMarkListPath, {{"1", "COUNTY"}, {"2", state}, {"3", countyCode}, {"4", typeOfControl}});
}

std::string LimitsMarkListUrl(const std::string& lowLat, const std::string& lowLon,
                              const std::string& highLat, const std::string& highLon,
                              const std::string& typeOfControl) {
  return AgencyUrl(kMarkListPath, {{"1", "MINMAX"}, {"2", lowLat}, {"3", lowLon}, {"4", highLat},
                                   {"5", highLon}, {"6", typeOfControl}});
}

bool ReadMarkList(std::string_view reply, std::vector<std::string>& pids) {
  pids.clear();
  for (const std::string& line : SplitAtLf(reply)) {
    if (Cols(line, 29, 2) != "|N") continue;
    if (static_cast<int>(pids.size()) == kMaxImportPids) return false;
    pids.push_back(Cols(line, 7, 6));
  }
  return true;
}

std::vector<std::string> ReadCountyMarkList(std::string_view reply) {
  std::vector<std::string> entries;
  for (const std::string& line : SplitAtLf(reply)) {
    if (line.size() < 6 || line[0] != '|' || line[5] != '|') continue;
    entries.push_back(Cols(line, 7, 6) + " " + Cols(line, 52, 30));
  }
  return entries;
}

std::vector<std::string> PidListFromText(std::string_view text) {
  std::string t(text);
  for (char& c : t)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  t = CollapseBlanks(t);
  if (t.empty()) return {};
  std::vector<std::string> pids;
  for (std::string line : SplitAtLf(t)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    pids.push_back(line);
  }
  return pids;
}

bool ReadProjectLimits(const DescRecord& header, ProjectLimits& limits) {
  const std::string text = header.NewText.str();
  const MarkPosition lowest = PositionOf(header);
  const std::string lowLatDigits = TrimBlanks(lowest.latitude.field).substr(0, 6);
  const std::string lowLonDigits = TrimBlanks(lowest.longitude.field).substr(0, 7);
  const std::string highLatDigits = TrimBlanks(Cols(text, 1192, 6));
  const std::string highLonDigits = TrimBlanks(Cols(text, 1205, 7));
  limits.lowLat = TrimBlanks(lowest.latitude.letterField) + lowLatDigits;
  limits.lowLon = TrimBlanks(lowest.longitude.letterField) + lowLonDigits;
  limits.highLat = TrimBlanks(Cols(text, 1191, 1)) + highLatDigits;
  limits.highLon = TrimBlanks(Cols(text, 1204, 1)) + highLonDigits;
  return IsValidDMS(highLonDigits, 360) && IsValidDMS(highLatDigits, 90) &&
         IsValidDMS(lowLatDigits, 90) && IsValidDMS(lowLonDigits, 360);
}

// --- Starting SSN -----------------------------------------------------------------------

int HighestSsnUsed() {
  std::string errorText;
  ComputeSsnRange(errorText);
  return errorText.empty() ? std::max<int>(0, intHighSSN) : 0;
}

std::string StartingSsnPrompt(int highest) {
  return "Enter Starting SSN:\n(Highest SSN used - " + NumberText(highest) + ")";
}

int StartingSsnFromAnswer(const std::string& answer) { return CIntRound(Val(answer)); }

std::string ReplaceMarksQuestion(const std::vector<std::string>& marks, int start) {
  return "The import would replace " + NumberText(static_cast<double>(marks.size())) +
         " marks of the project, from SSN " + Four(start) + " on: " + Joined(marks) + ".\r\nReplace them?";
}

// --- The import -------------------------------------------------------------------------

std::string SkippedDatasheetMessage(const std::string& pid) {
  return "PID " + TrimBlanks(pid) + " was not imported: its datasheet holds \"@\", which ends a "
         "record in the project file.";
}

std::string ImportDoneMessage(const WebImportOutcome& out) {
  const auto named = [](const std::vector<std::string>& list) { return Joined(list) + "."; };
  std::string said = "Done!";
  if (!out.skipped.empty())
    said += "\r\n" + NumberText(static_cast<double>(out.skipped.size())) +
            " datasheets skipped (\"@\" in their text): " + named(out.skipped);
  if (!out.missing.empty())
    said += "\r\n" + NumberText(static_cast<double>(out.missing.size())) +
            " PIDs came back without a datasheet (not imported): " + named(out.missing);
  if (!out.unasked.empty())
    said += "\r\n" + NumberText(static_cast<double>(out.unasked.size())) +
            " datasheets of PIDs not asked for (not imported): " + named(out.unasked);
  if (!out.heldSkipped.empty())
    said += "\r\n" + NumberText(static_cast<double>(out.heldSkipped.size())) +
            " PIDs already in the project (skipped): " + named(out.heldSkipped);
  if (!out.repeated.empty())
    said += "\r\n" + NumberText(static_cast<double>(out.repeated.size())) +
            " PIDs with more than one datasheet (one mark made, of the first): " + named(out.repeated);
  if (!out.cut.empty())
    said += "\r\n" + NumberText(static_cast<double>(out.cut.size())) +
            " datasheets whose position line does not read whole (not imported): " + named(out.cut);
  if (!out.otherPid.empty())
    said += "\r\n" + NumberText(static_cast<double>(out.otherPid.size())) +
            " datasheets whose PID line names another mark (not imported): " + named(out.otherPid);
  return said;
}

std::string HeldPidQuestion(const std::string& pid, int ssn) {
  return "PID " + TrimBlanks(pid) + " is already in the project, at SSN " + Four(ssn) +
         ".\r\nReplace that mark with its datasheet?\r\n(No skips the PID.)";
}

namespace {

// Whether the datasheet gives the held mark another designation (trimmed;
// a datasheet that gives none changes none).
bool DesignationsDiffer(const HeldMark& h) {
  return !TrimBlanks(h.sheetDesignation).empty() && TrimBlanks(h.designation) != TrimBlanks(h.sheetDesignation);
}

}  // namespace

std::string HeldPidQuestion(const HeldMark& h) {
  if (!DesignationsDiffer(h)) return HeldPidQuestion(h.pid, h.ssn);
  return "PID " + TrimBlanks(h.pid) + " is already in the project, at SSN " + Four(h.ssn) + " (" +
         TrimBlanks(h.designation) + ").\r\nIts datasheet names it " + TrimBlanks(h.sheetDesignation) +
         ": the designation " + TrimBlanks(h.designation) + " would become " + TrimBlanks(h.sheetDesignation) +
         ".\r\nReplace that mark with its datasheet?\r\n(No skips the PID.)";
}

std::string HeldPidsQuestion(const std::vector<HeldMark>& held) {
  std::vector<std::string> named;
  for (const HeldMark& h : held)
    named.push_back(TrimBlanks(h.pid) + " at SSN " + Four(h.ssn) +
                    (DesignationsDiffer(h) ? " (" + TrimBlanks(h.designation) + ", to become " +
                                                 TrimBlanks(h.sheetDesignation) + ")"
                                           : std::string()));
  return NumberText(static_cast<double>(held.size())) + " marks found are already in the project: " +
         Joined(named) + ".\r\nReplace them?\r\n(No skips them; Cancel imports nothing.)";
}

namespace {

// The recovery a web import with the heading makes of every mark: "R",
// "M", no recovery date and no condition yet.
void MakeRecovery(DescRecord& r) {
  r.DRCode = "R";
  r.RecCode = "M";
  r.DateRecovered = "        ";
  r.Condition = " ";
}

}  // namespace

WebImportOutcome ImportDatasheets(const std::vector<std::string>& pids, const ImportChoices& choices,
                                  int startSsn, const WebImportHooks& hooks) {
  WebImportOutcome out;
  const auto pidKey = [](const std::string& pid) { return UpperCase1252(TrimBlanks(pid)); };
  // A PID listed twice (in any case) is asked for once and adds one mark.
  std::vector<std::string> sent;
  {
    std::set<std::string> listed;
    for (const std::string& pid : pids)
      if (TrimBlanks(pid).empty() || listed.insert(pidKey(pid)).second) sent.push_back(pid);
  }
  std::string reply;
  DownloadDatasheets(sent, reply, out.downloadError, hooks.progress);
  if (reply.empty() && out.downloadError.empty()) out.downloadError = "No data returned!";
  if (!out.downloadError.empty()) return out;

  std::vector<std::string> lines = SplitAtLf(reply);
  if (hooks.saving) hooks.saving();
  if (hooks.progress.setMaximum) hooks.progress.setMaximum(static_cast<int>(pids.size()));
  if (hooks.progress.setValue) hooks.progress.setValue(1);
  // Pilvor.dat only keeps the reply for the user; a failure to write it does
  // not stop the import.
  SaveDatasheetText(lines);
  std::vector<std::int32_t> firstLines;
  std::vector<std::string> found;
  int count = 0;
  PickCheckedLines(lines, firstLines, found, count);
  // Only the datasheets of the PIDs asked for are written (a reply may hold
  // another mark's); a PID asked for that came back without one is named.
  std::set<std::string> asked, returned;
  for (const std::string& pid : pids)
    if (!TrimBlanks(pid).empty()) asked.insert(pidKey(pid));
  std::vector<int> sheets;  // the datasheets written, by their number in the reply
  for (int k = 1; k <= count; ++k) {
    const std::string pid = pidKey(found[static_cast<std::size_t>(k)]);
    if (!asked.count(pid)) {
      out.unasked.push_back(TrimBlanks(found[static_cast<std::size_t>(k)]));
      continue;
    }
    // The first datasheet of a PID counts: a reply holding it twice adds
    // one mark, and the PID is named.
    if (!returned.insert(pid).second) {
      const std::string named = TrimBlanks(found[static_cast<std::size_t>(k)]);
      if (std::find(out.repeated.begin(), out.repeated.end(), named) == out.repeated.end())
        out.repeated.push_back(named);
      continue;
    }
    sheets.push_back(k);
  }
  for (const std::string& pid : pids) {
    const std::string key = pidKey(pid);
    if (key.empty() || returned.count(key)) continue;
    returned.insert(key);  // named once
    out.missing.push_back(TrimBlanks(pid));
  }
  count = static_cast<int>(sheets.size());
  out.located = count;
  if (count == 0) {
    std::string indexError;
    IndexDesFile(strDesFileName, indexError);
    out.writeError = indexError;
    return out;
  }

  // The project is read once, under its lock, before any question: the
  // questions name the marks of that reading, and the commit writes over a
  // mark only while the file still holds it as read then, whatever the
  // other program did while a question was up (renumbered it, changed it
  // in place).
  StagedProject project;
  if (std::string why = project.Open(strDesFileName); !why.empty()) {
    out.writeError = why;
    return out;
  }

  // A PID the project already holds is put to the caller, as a used SSN
  // is: its datasheet replaces that mark (at its SSN) or is skipped. The
  // new marks pass over the SSNs of those marks either way (those of every
  // datasheet of the reply, one skipped for "@" too): a mark asked about is
  // the held question's alone.
  std::map<std::string, int> heldBy;  // PID -> SSN of its first mark in file order
  std::set<int> heldSsns;
  if (hooks.confirmHeldPid || hooks.confirmHeldPids) {
    project.EachMark([&](long, int ssn, const std::string& pid, const std::string&) {
      const std::string key = pidKey(BlankNuls(pid));
      if (!key.empty() && ssn >= 1 && ssn <= kMaxSsn) heldBy.emplace(key, ssn);
    });
    for (const int k : sheets)
      if (const auto it = heldBy.find(pidKey(found[static_cast<std::size_t>(k)])); it != heldBy.end())
        heldSsns.insert(it->second);
  }
  std::map<long, std::string> designations;  // record number -> designation, as read
  project.EachMark([&](long recNo, int, const std::string&, const std::string& designation) {
    designations[recNo] = designation;
  });

  // Each datasheet parsed into its record, in reply order. One whose text
  // holds "@" is skipped (told) and takes no SSN. A new mark is staged at
  // once, at the next SSN from the starting one that is no held mark's (so
  // the records go into the project as one change, staged in memory and
  // written with one flushed write: after a failure or a kill the project
  // is as it was); the other marks it would replace are asked about below.
  // The datasheet of a held PID waits for its question. An SSN past 9999
  // ends the run; what was staged before it is still written.
  struct Parsed {
    std::string pid;
    DescRecord record;
  };
  std::vector<Parsed> held;  // the datasheets of held PIDs, in reply order
  std::vector<std::string> reached;  // the other marks the new ones replace
  project.ReserveStaging(sheets.size());
  int value = 1;
  int staged = 0;
  int nextSsn = startSsn;
  for (const int k : sheets) {
    const std::string& pid = found[static_cast<std::size_t>(k)];
    ClearDescRecord();
    std::string parseError;
    ParseDatasheet(pid, lines, static_cast<std::size_t>(firstLines[static_cast<std::size_t>(k)]), choices.position,
                   choices.heading, choices.text, parseError);
    if (choices.heading) MakeRecovery(CurDesc);
    if (static_cast<int>(pids.size()) > value && hooks.progress.setValue) hooks.progress.setValue(++value);
    // A datasheet whose PID line names another mark is that mark's: it
    // gives this PID nothing (never the other PID, never a new mark).
    if (const std::string given = pidKey(BlankNuls(CurDesc.PID.view())); !given.empty() && given != pidKey(pid)) {
      out.otherPid.push_back(TrimBlanks(pid) + " (" + given + ")");
      continue;
    }
    // A position line that does not read whole (a reply cut short) gives
    // no half position: the datasheet is left out and named.
    if (choices.position && !TrimBlanks(BlankNuls(CurDesc.HDatum.view())).empty() &&
        !DatasheetPositionWhole(CurDesc)) {
      out.cut.push_back(TrimBlanks(pid));
      continue;
    }
    if (!PlacesOfRecordEnd(CurDesc, false).empty()) {
      out.skipped.push_back(pid);
      if (hooks.skipped) hooks.skipped(SkippedDatasheetMessage(pid));
      continue;
    }
    if (heldBy.count(pidKey(pid))) {
      held.push_back({pid, CurDesc});
      continue;
    }
    if (!out.writeError.empty()) continue;  // stopped past SSN 9999: the rest is parsed, not staged
    while (heldSsns.count(nextSsn)) ++nextSsn;
    const int ssn = nextSsn++;
    if (ssn >= 1 && ssn <= kMaxSsn && intSSNIndex[static_cast<std::size_t>(ssn)] > 0)
      reached.push_back(MarkNamed(ssn, designations[intSSNIndex[static_cast<std::size_t>(ssn)]]));
    CurDesc.SSN = Four(ssn);
    int16_t newSlot = 0;
    project.WriteDescRecord(ssn, newSlot, out.writeError);
    if (out.writeError.empty()) ++staged;
  }

  // The held PIDs' question.
  std::vector<std::pair<std::size_t, int>> replaceAt;  // held datasheet -> the SSN of the mark it replaces
  if (!held.empty()) {
    std::vector<HeldMark> marks;
    for (const Parsed& h : held) {
      const int ssn = heldBy.at(pidKey(h.pid));
      const std::string designation =
          SsnInRange(ssn) ? designations[intSSNIndex[static_cast<std::size_t>(ssn)]] : std::string();
      marks.push_back({h.pid, ssn, TrimBlanks(BlankNuls(designation)), TrimBlanks(BlankNuls(h.record.Designation.view()))});
    }
    std::vector<bool> replace(marks.size(), false);
    if (hooks.confirmHeldPid) {
      for (std::size_t j = 0; j < marks.size(); ++j) replace[j] = hooks.confirmHeldPid(marks[j]);
    } else {
      const HeldPidsAnswer answer = hooks.confirmHeldPids(marks);
      if (answer == HeldPidsAnswer::Cancel) {
        project.Discard();
        out.declined = true;
        return out;
      }
      replace.assign(marks.size(), answer == HeldPidsAnswer::Replace);
    }
    for (std::size_t j = 0; j < marks.size(); ++j) {
      if (replace[j]) replaceAt.push_back({j, marks[j].ssn});
      else out.heldSkipped.push_back(TrimBlanks(marks[j].pid));
    }
  }
  if (staged == 0 && replaceAt.empty() && out.writeError.empty()) {
    project.Discard();
    std::string indexError;
    IndexDesFile(strDesFileName, indexError);
    out.writeError = indexError;
    return out;
  }

  // The other marks the new ones would replace, as read: named in one
  // question (the held ones were asked about above).
  if (!reached.empty() && hooks.confirmReplace && !hooks.confirmReplace(reached, startSsn)) {
    project.Discard();
    out.declined = true;
    return out;
  }

  // A held mark replaced takes the parts chosen in Download Options and
  // keeps the rest (its text, condition, what no part chosen covers).
  for (const auto& [j, ssn] : replaceAt) {
    int16_t flag = 1;
    project.ReadDescRecord(flag, ssn);
    if (flag == 0) {
      TakeDatasheetParts(CurDesc, held[j].record, choices.position, choices.heading, choices.text);
      if (choices.heading) MakeRecovery(CurDesc);
    } else {
      CurDesc = held[j].record;
    }
    CurDesc.SSN = Four(ssn);
    int16_t newSlot = 0;
    std::string error;
    project.WriteDescRecord(ssn, newSlot, error);
    if (error.empty()) ++staged;
    else if (out.writeError.empty()) out.writeError = error;
  }
  // Written where the file holds each SSN then, and over a mark only while
  // it is still the one read above: the other program may have deleted and
  // compressed, renumbered, changed or added marks while a question or
  // notice was up (a mark it added to the run is asked about).
  std::function<bool(const std::map<int, std::string>&)> replaceMore;
  if (hooks.confirmReplace)
    replaceMore = [&](const std::map<int, std::string>& heldNow) {
      std::vector<std::string> reached;
      for (const auto& [ssn, designation] : heldNow)
        if (!heldSsns.count(ssn)) reached.push_back(MarkNamed(ssn, designation));
      return hooks.confirmReplace(reached, startSsn);
    };
  if (std::string why = project.Commit(replaceMore, &out.declined); !why.empty() || out.declined) {
    out.writeError = why;
    return out;
  }
  out.written = staged;
  // A run stopped past SSN 9999 keeps the marks written before the stop:
  // the project is indexed again all the same.
  std::string indexError;
  IndexDesFile(strDesFileName, indexError);
  if (out.writeError.empty()) out.writeError = indexError;
  return out;
}

// --- PIDs from load files -----------------------------------------------------------------

namespace {

struct LoadRecordKind {
  char tag;
  int body;              // 0: to the next record
  const char* listing;   // text of a record of the wrong length
  enum Layout { Header, TwoLines, WithPoint, PointNext, ThreeLines } layout;
};

constexpr LoadRecordKind kLoadRecords[] = {
    {'D', 191, "Invalid project header record - ", LoadRecordKind::Header},
    {'A', 280, "Invalid project title record - ", LoadRecordKind::TwoLines},
    {'B', 770, "Invalid project comment record - ", LoadRecordKind::TwoLines},
    {'@', 584, "Invalid description header record for point ", LoadRecordKind::WithPoint},
    {'G', 16, "Invalid underground mark record for point ", LoadRecordKind::PointNext},
    {'H', 57, "Invalid reset record for point ", LoadRecordKind::WithPoint},
    {'J', 83, "Invalid box score record for point ", LoadRecordKind::WithPoint},
    {'K', 0, "", LoadRecordKind::Header},
    {'L', 45, "Invalid horizontal position record for point ", LoadRecordKind::WithPoint},
    {'M', 31, "Invalid orthometric height record for point ", LoadRecordKind::WithPoint},
    {'T', 0, "", LoadRecordKind::Header},
    {'V', 7, "Invalid tidal record for point ", LoadRecordKind::ThreeLines},
};

// A length as the listing writes it: the number alone, without padding.
std::string LengthText(int n) { return NumberText(n); }

std::string WrongLength(const LoadRecordKind& k, const std::string& point, int length) {
  const std::string n = LengthText(length);
  switch (k.layout) {
    case LoadRecordKind::Header: return std::string(k.listing) + "length = " + n + "\r\n";
    case LoadRecordKind::TwoLines: return std::string(k.listing) + "\r\nlength = " + n + "\r\n";
    case LoadRecordKind::WithPoint: return std::string(k.listing) + point + " - length = " + n + "\r\n";
    case LoadRecordKind::PointNext: return std::string(k.listing) + "\r\n" + point + " - length = " + n + "\r\n";
    case LoadRecordKind::ThreeLines:
      return std::string(k.listing) + "\r\n" + point + " - length = \r\n" + n + "\r\n";
  }
  return {};
}

std::string NulsAsBlanks(std::string text) {
  for (char& c : text)
    if (c == '\0') c = ' ';
  return text;
}

// The PIDs the marks of the project hold (upper case, trimmed) and the SSN
// of the first mark holding each: a PID names one mark. False with `error`
// when the project cannot be read.
bool HeldPidsOfProject(std::map<std::string, int>& held, std::string& error) {
  held.clear();
  DescRecord rec;
  return ReadEachMarkRecord(strDesFileName, rec, error, [&](long) {
    const std::string pid = UpperCase1252(TrimBlanks(BlankNuls(rec.PID.view())));
    const std::optional<double> ssn = TakenValue(BlankNuls(rec.SSN.view()));
    if (!pid.empty() && ssn && SsnInRange(CIntRound(*ssn))) held.emplace(pid, CIntRound(*ssn));
  });
}

// "PID AB1001 of SSN 0005 not copied: SSN 0001 already holds it." when
// another mark holds `pid`, else "".
std::string PidHeldElsewhere(const std::map<std::string, int>& held, const std::string& pid, int ssn) {
  const auto it = held.find(UpperCase1252(TrimBlanks(pid)));
  if (it == held.end() || it->second == ssn) return {};
  return "PID " + TrimBlanks(pid) + " of SSN " + Four(ssn) + " not copied: SSN " + Four(it->second) +
         " already holds it.";
}

// The listing goes in place whole; an empty one removes the file (through
// the door, as any write of it).
std::string PutListing(const std::string& path, const std::string& listing) {
  if (listing.empty()) return RemoveThroughDoor(path);
  return ReplaceFileSafely(path, listing, OldVersion::Delete);
}

}  // namespace

bool IsLoadFileListing(std::string_view text) {
  // The lines this command's listing is made of (WrongLength and the two
  // lines of a mark it passed over), whatever the values in them.
  const auto ours = [](std::string_view line) {
    if (line.empty()) return true;
    if (line.starts_with("Invalid ") && line.find(" record") != std::string_view::npos) return true;
    if (line.starts_with("PID ") && line.find(" not copied: SSN ") != std::string_view::npos) return true;
    if (line.starts_with("length = ") || line.starts_with("Unable to find SSN ") ||
        line.starts_with("Designation in load file [") || line == "or PID already exists in .des file.")
      return true;
    // "0012 - length = 45", and the length alone on its line.
    std::size_t digits = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
    if (digits == line.size()) return true;
    return digits > 0 && line.substr(digits).starts_with(" - length = ");
  };
  bool any = false;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!ours(line)) return false;
    any = any || !line.empty();
    from = end + 1;
  }
  return any;
}

std::string LoadListingReplaceQuestion(const std::string& errPath) {
  return errPath + " holds a listing of errors.\r\nReplace it with the load file's listing?";
}

PidCopyOutcome GetPidsFromLoadFile(const std::string& loadPath, const std::string& listingPath,
                                   const StampedRead* asDecided) {
  PidCopyOutcome out;
  std::string bytes;
  if (std::string why = LoadDFileBytes(loadPath, bytes); !why.empty()) {
    out.error = why;
    return out;
  }
  // Each mark is read, given its PID and written back under the project's
  // lock, held to the last mark (no question is asked meanwhile); taken
  // first, so that a project being written leaves the listing as it was.
  FileWriteLock lock;
  if (std::string why = lock.take(FileOnDisk(std::filesystem::path(strDesFileName))); !why.empty()) {
    out.error = why;
    return out;
  }
  // The listing is this command's to the end: made whole from the load
  // file, or, when the caller asked about it, only while it is still the
  // listing the caller decided on.
  FileChange listingOut;
  if (std::string why = asDecided ? listingOut.beginIfUnchanged(*asDecided) : listingOut.beginWholeOutput(listingPath);
      !why.empty()) {
    out.error = why;
    return out;
  }
  // The listing is emptied before any mark changes: a listing that cannot
  // be written stops the command with the project as it was.
  if (std::string why = ReplaceFileSafely(listingPath, "", OldVersion::Delete); !why.empty()) {
    out.error = why;
    return out;
  }
  std::map<std::string, int> heldPids;
  if (!HeldPidsOfProject(heldPids, out.error)) return out;
  std::string listing;
  DFileCursor file(bytes);
  int point = 0;
  std::string body;
  while (!file.eof()) {
    const char tag = file.get();
    const LoadRecordKind* kind = nullptr;
    for (const LoadRecordKind& k : kLoadRecords)
      if (k.tag == tag) kind = &k;
    if (!kind) continue;  // a NUL, a line feed, a blank: skipped by itself
    if (kind->body == 0) {
      ReadToNextRecord(body, file);
      continue;
    }
    ReadFixedField(body, kind->body, file);
    const int length = static_cast<int>(body.size()) + 1;
    const std::string record = std::string(1, tag) + body;
    if (tag == '@') point = CIntRound(Val(Cols(record, 2, 4)));
    if (length != kind->body + 1) listing += WrongLength(*kind, Four(point), length);
    if (tag != '@') continue;

    const std::string pid = Cols(record, 6, 6);
    const std::string designation = TrimBlanks(Cols(record, 13, 50));
    int16_t notFound = 1;
    if (SsnInRange(point)) ReadDescRecord(strDesFileName, notFound, point);
    if (notFound != 0) {
      listing += "Unable to find SSN " + Four(point) + "\r\n";
      continue;
    }
    const std::string markDesignation = TrimBlanks(CurDesc.Designation.str());
    if (markDesignation == designation && TrimBlanks(NulsAsBlanks(CurDesc.PID.str())).empty()) {
      // One PID, one mark: a PID another mark holds is named, not copied.
      if (std::string held = PidHeldElsewhere(heldPids, pid, point); !held.empty()) {
        listing += held + "\r\n";
        out.named.push_back(std::move(held));
        continue;
      }
      CurDesc.PID = pid;
      int16_t newSlot = 0;
      WriteDescRecord(strDesFileName, point, newSlot, out.error);
      if (!out.error.empty()) {
        if (std::string why = PutListing(listingPath, listing); !why.empty()) {
          out.error += "\r\n" + why;
          out.listing = listing;
        }
        return out;
      }
      ++out.count;
      heldPids.emplace(UpperCase1252(TrimBlanks(pid)), point);
    } else {
      listing += "Designation in load file [" + designation + "]" + "does not match .des file [" +
                 markDesignation + "]\r\nor PID already exists in .des file.\r\n";
    }
  }
  out.error = PutListing(listingPath, listing);
  if (!out.error.empty()) out.listing = listing;
  return out;
}

PidCopyOutcome GetPidsFromRestartFile(const std::string& path) {
  PidCopyOutcome out;
  std::vector<std::string> lines;
  ReadLines(path, lines, out.error);
  if (!out.error.empty()) return out;
  // Read, given the PID and written back under the project's lock.
  FileWriteLock lock;
  if (std::string why = lock.take(FileOnDisk(std::filesystem::path(strDesFileName))); !why.empty()) {
    out.error = why;
    return out;
  }
  std::map<std::string, int> heldPids;
  if (!HeldPidsOfProject(heldPids, out.error)) return out;
  for (const std::string& line : lines) {
    if (TrimBlanks(Cols(line, 1, 4)).empty() || TrimBlanks(Cols(line, 7, 6)).empty() ||
        Cols(line, 5, 2) != "  ")
      continue;
    const int ssn = CIntRound(Val(Cols(line, 1, 4)));
    if (!SsnInRange(ssn)) continue;
    int16_t notFound = 1;
    ReadDescRecord(strDesFileName, notFound, ssn);
    if (notFound != 0 || CIntRound(Val(CurDesc.SSN.view())) != ssn ||
        TrimBlanks(CurDesc.Designation.str()) != TrimBlanks(Cols(line, 15, 40)) ||
        !TrimBlanks(CurDesc.PID.str()).empty())
      continue;
    // Tested where they would enter the mark: a PID or UID holding "@" is
    // named, not copied, and the next line goes on.
    if (HoldsRecordEnd(Cols(line, 7, 6)) || HoldsRecordEnd(Cols(line, 67, 8))) {
      out.named.push_back("SSN " + Four(ssn) + " not given its PID: \"@\" in the restart file's PID or UID.");
      continue;
    }
    // One PID, one mark: a PID another mark holds is named, not copied.
    if (std::string held = PidHeldElsewhere(heldPids, Cols(line, 7, 6), ssn); !held.empty()) {
      out.named.push_back(std::move(held));
      continue;
    }
    CurDesc.PID = Cols(line, 7, 6);
    CurDesc.UID = TrimBlanks(Cols(line, 67, 8));
    int16_t newSlot = 0;
    WriteDescRecord(strDesFileName, ssn, newSlot, out.error);
    if (!out.error.empty()) return out;
    ++out.count;
    heldPids.emplace(UpperCase1252(TrimBlanks(Cols(line, 7, 6))), ssn);
  }
  return out;
}
