#include "leveling/build/markidentity.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <unordered_map>

#include "leveling/build/obsrewrite.h"
#include "leveling/common/jobrules.h"
#include "leveling/common/marksource.h"
#include "leveling/common/marktable.h"
#include "leveling/common/packedsides.h"
#include "platform/fileops.h"
#include "platform/largebuffer.h"
#include "platform/oldtext.h"
#include "platform/wholenumber.h"
#include "platform/writelock.h"
#include "store/descrecord.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"

namespace {

// A change line: line number, type, columns, from, to, designation, CR LF.
constexpr std::size_t kChangeLineMost = 6 + 2 + 4 + 9 + 4 + 2 + 4 + 2 + 25 + 2;

// An SSN of 0-9999 as four digits at `at`.
void PutSsn4(char* at, int ssn) {
  at[0] = static_cast<char>('0' + ssn / 1000);
  at[1] = static_cast<char>('0' + ssn / 100 % 10);
  at[2] = static_cast<char>('0' + ssn / 10 % 10);
  at[3] = static_cast<char>('0' + ssn % 10);
}

std::string Ssn4(int ssn) {
  if (ssn >= 0 && ssn <= 9999) {
    std::string digits(4, '0');
    PutSsn4(digits.data(), ssn);
    return digits;
  }
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d", ssn);
  return buf;
}

// The SSN of a *30* record, or -1 (named in `skipped`) when it lies outside
// 0-9999.
int RecordSsn(const std::string& record, std::size_t index, std::vector<std::string>& skipped) {
  const std::optional<int> v = WholeNumberOf(RecordView(record, 11, 4), 0, 9999);
  if (!v) {
    skipped.push_back("Line " + std::to_string(index + 1) + ": SSN \"" + RecordColumns(record, 11, 4) +
                      "\" is outside 0-9999; the record was skipped.");
    return -1;
  }
  return *v;
}

// The text without leading and trailing blanks, in place.
std::string_view TrimmedView(std::string_view text) {
  const std::size_t b = text.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  return text.substr(b, text.find_last_not_of(' ') - b + 1);
}

std::string_view TableDesigView(int ssn) {
  return TrimmedView(std::string_view(strMarkDesig[static_cast<std::size_t>(ssn)]).substr(0, 25));
}

// The table's designation as a *30* record can hold it (the one rule of
// the check too).
std::string TableDesig(int ssn) { return DesigAsPointRecordHolds(strMarkDesig[static_cast<std::size_t>(ssn)]); }

void PadTo(std::string& record, std::size_t width) {
  if (record.size() < width) record.resize(width, ' ');
}

void Overwrite(std::string& record, int from, const std::string& text) {
  PadTo(record, static_cast<std::size_t>(from - 1) + text.size());
  record.replace(static_cast<std::size_t>(from - 1), text.size(), text);
}

// The note for a mark whose position a *30* record cannot hold: its
// packed digits with the sides of its own angles.
std::string PositionNotHeldText(int ssn, const std::string& pos) {
  const auto s = static_cast<std::size_t>(ssn);
  const std::string lat = pos.substr(0, 6), lon = pos.size() > 6 ? pos.substr(6) : std::string();
  return "SSN " + Ssn4(ssn) + " " + TrimBlanks(strMarkDesig[s]) + ": its position " +
         (dblMarkLat[s] < 0 ? "S" : "N") + lat + " " + (dblMarkLon[s] < 0 ? "E" : "W") + lon +
         " cannot be written into its *30* record, which holds no hemisphere letter: the description "
         "file's marks do not all lie on its sides. The record was left as it was.";
}

// Runs `each` over the *30* records with a usable SSN.
template <class Each>
void ForEachAbstractRecord(std::vector<std::string>& lines, std::vector<std::string>& skipped, Each each) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!IsRecordCode(lines[i], "*30*")) continue;
    const int ssn = RecordSsn(lines[i], i, skipped);
    if (ssn >= 0) each(lines[i], ssn);
  }
}

}  // namespace

std::string AddDesignationsToLines(std::vector<std::string>& lines, IdentityPass& result) {
  ForEachAbstractRecord(lines, result.skipped, [&](std::string& rec, int ssn) {
    const std::string& table = strMarkDesig[static_cast<std::size_t>(ssn)];
    if (TableDesig(ssn) == TrimBlanks(RecordColumns(rec, 15, 25)) || TrimBlanks(table).empty()) return;
    // A designation the observation file filled in (cut short) is no
    // description file's: the record keeps its own.
    if (MarkDesigFromObs(ssn)) return;
    Overwrite(rec, 15, PadField(table, 25));
    ++result.count;
  });
  return {};
}

std::string AddPidsToLines(std::vector<std::string>& lines, IdentityPass& result) {
  ForEachAbstractRecord(lines, result.skipped, [&](std::string& rec, int ssn) {
    if (TableDesig(ssn) != TrimBlanks(RecordColumns(rec, 15, 25))) {
      result.mismatches.push_back(ssn);
      return;
    }
    // A mark the table knows no PID for keeps the PID the record holds.
    const std::string& pid = strMarkPid[static_cast<std::size_t>(ssn)];
    if (TrimBlanks(pid).empty()) return;
    if (TrimBlanks(RecordColumns(rec, 62, 6)).empty()) ++result.count;
    PadTo(rec, 80);
    Overwrite(rec, 62, PadField(pid, 6));
  });
  return {};
}

std::string AddPositionsToLines(std::vector<std::string>& lines, IdentityPass& result) {
  // A *30* record holds the sizes of the angles only (digits, no letter):
  // a reader gives them the sides the description file's marks share
  // (packedsides.h). A mark whose own sides are not those is not written
  // there, where it would read back on the other side of the equator or
  // the meridian; its record is left as it was, and the mark named.
  const JobSides sides = JobSidesOfTable();
  ForEachAbstractRecord(lines, result.skipped, [&](std::string& rec, int ssn) {
    if (TableDesig(ssn) != TrimBlanks(RecordColumns(rec, 15, 25))) {
      result.mismatches.push_back(ssn);
      return;
    }
    // A blank position (a mark described without one) is no position: the
    // record keeps its own.
    const auto s = static_cast<std::size_t>(ssn);
    const std::string pos = strMarkPos[s].substr(0, 13);
    if (IsBlankField(pos)) return;
    const auto readsBack = [&](double packed, double angle, int side) {
      const std::optional<double> read = SidedPackedDegrees(packed, 0, side);
      return angle == 0 || (read && (*read < 0) == (angle < 0));
    };
    if (!readsBack(PackedLatitudeDegrees(pos), dblMarkLat[s], sides.latitude) ||
        !readsBack(PackedLongitudeDegrees(pos), dblMarkLon[s], sides.longitude)) {
      result.skipped.push_back(PositionNotHeldText(ssn, pos));
      return;
    }
    PadTo(rec, 80);
    Overwrite(rec, 68, pos);
  });
  return {};
}

std::string MismatchText(const char* head, const std::vector<int>& ssns) {
  std::string text = std::string(head) +
                     "\r\nthe designations in the description file did not match\r\n"
                     "those in the .hgz file: \r\n\r\n";
  for (int ssn : ssns)
    text += std::to_string(ssn) + "  " + strMarkDesig[static_cast<std::size_t>(ssn)] + "\r\n";
  return text;
}

std::string SkippedText(const std::vector<std::string>& skipped) {
  std::string text;
  for (const std::string& s : skipped) text += (text.empty() ? "" : "\r\n") + s;
  return text;
}

std::vector<RestartPid> ParseRestartLines(const std::vector<std::string>& lines,
                                          std::vector<std::string>& skipped) {
  std::vector<RestartPid> out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    // A line whose SSN (columns 1-4) or PID is blank gives nothing.
    const std::optional<double> ssn = TakenValue(RecordColumns(l, 1, 4));
    if (RecordColumns(l, 5, 2) != "  " || !ssn || TrimBlanks(RecordColumns(l, 7, 6)).empty()) continue;
    const double v = *ssn;
    if (v < 0 || v > 9999) {
      skipped.push_back("Restart line " + std::to_string(i + 1) + ": SSN \"" + RecordColumns(l, 1, 4) +
                        "\" is outside 0-9999; the line was skipped.");
      continue;
    }
    out.push_back({static_cast<int>(v), RecordColumns(l, 7, 6), TrimBlanks(RecordColumns(l, 15, 40)),
                   RecordColumns(l, 67, 8)});
  }
  return out;
}

int ApplyRestartPids(const std::vector<RestartPid>& pids, bool updateProject,
                     std::vector<std::string>& refused) {
  int written = 0;
  for (const RestartPid& r : pids) {
    const auto s = static_cast<std::size_t>(r.ssn);
    if (TrimBlanks(strMarkDesig[s]) != r.desig) continue;
    strMarkPid[s] = r.pid;
    if (!updateProject) continue;
    // The record is read and written back under the project's lock: a
    // change the other program makes to the mark waits for this write, or
    // is in what is read here.
    FileWriteLock lock;
    if (std::string why = lock.take(FileOnDisk(strDesFileName)); !why.empty()) {
      refused.push_back(why);
      updateProject = false;
      continue;
    }
    int16_t notFound = 1;
    ReadDescRecord(strDesFileName, notFound, r.ssn);
    if (notFound != 0) continue;
    if (TrimBlanks(std::string_view(CurDesc.Designation.view()).substr(0, 40)) != r.desig) continue;
    if (!TrimBlanks(BlankNuls(CurDesc.PID.view())).empty()) continue;
    CurDesc.PID.assign(PadField(r.pid, 6));
    CurDesc.UID.assign(r.uid);
    int16_t slot = 0;
    std::string error;
    WriteDescRecord(strDesFileName, r.ssn, slot, error);
    if (error.empty()) {
      ++written;
    } else if (error.rfind(kMsgCouldNotWrite, 0) == 0) {
      // The file refused the write: it refuses every later one too.
      refused.push_back(error);
      updateProject = false;
    } else {
      // The writer refused the record as it stands (its reason names the
      // mark and the field): the user learns why its PID is missing.
      refused.push_back("PID " + r.pid + " was not added to the .des file.\r\n" + error);
    }
  }
  return written;
}

// --- Change SSNs --------------------------------------------------------------------

namespace {

// What a *30* record says of its mark: the designation as it holds it
// (columns 15-39) and the PID (62-67), each trimmed.
struct PointIdentity {
  std::string_view desig, pid;
};

PointIdentity IdentityOf(const std::string& record) {
  return {TrimmedView(RecordView(record, 15, 25)), TrimmedView(RecordView(record, 62, 6))};
}

// Two point records name one mark: by their PIDs where both give one, else
// by their designations.
bool SameMark(const PointIdentity& a, const PointIdentity& b) {
  if (!a.pid.empty() && !b.pid.empty()) return a.pid == b.pid;
  return a.desig == b.desig;
}

std::string TablePidTrimmed(int ssn) { return TrimBlanks(strMarkPid[static_cast<std::size_t>(ssn)]); }

// A point as the clash lines name it.
std::string NamedPoint(const PointIdentity& p, int old) {
  std::string text = "\"" + std::string(p.desig) + "\"";
  if (!p.pid.empty()) text += " PID " + std::string(p.pid);
  return text + " (old " + Ssn4(old) + ")";
}

std::string NamedMark(int ssn) {
  std::string text = Ssn4(ssn) + " \"" + TrimBlanks(strMarkDesig[static_cast<std::size_t>(ssn)]) + "\"";
  if (const std::string pid = TablePidTrimmed(ssn); !pid.empty()) text += " PID " + pid;
  return text;
}

}  // namespace

void MapSsns(const std::vector<std::string>& lines, SsnChange& change) {
  // The table SSNs (1-9999) of each designation cut to 25 and trimmed,
  // lowest first: `first` gives the lowest, `next` the one after it.
  std::unordered_map<std::string_view, int> first;
  first.reserve(10000);
  std::vector<int> next(10000, 0);
  for (int s = 9999; s >= 1; --s) {
    auto [it, added] = first.try_emplace(TableDesigView(s), s);
    if (!added) {
      next[static_cast<std::size_t>(s)] = it->second;
      it->second = s;
    }
  }
  std::vector<std::string> skipped;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (IsRecordCode(lines[i], "*40*")) break;
    if (!IsRecordCode(lines[i], "*30*")) continue;
    const int old = RecordSsn(lines[i], i, change.skipped);
    if (old < 0) continue;
    const PointIdentity point = IdentityOf(lines[i]);
    // A blank designation names no mark: every number the description
    // file leaves empty has one.
    if (point.desig.empty()) {
      change.noMatch.push_back("point " + Ssn4(old) + " (its designation is blank)");
      continue;
    }
    const auto it = first.find(point.desig);
    std::vector<int> candidates;
    if (it != first.end())
      for (int s = it->second; s != 0; s = next[static_cast<std::size_t>(s)]) candidates.push_back(s);
    // The PID tells marks of one designation apart: the mark that holds the
    // record's PID is the one; a mark holding another PID is another mark.
    if (!point.pid.empty()) {
      const auto byPid = std::find_if(candidates.begin(), candidates.end(),
                                      [&](int s) { return TablePidTrimmed(s) == point.pid; });
      if (byPid != candidates.end()) {
        change.map[static_cast<std::size_t>(old)] = *byPid;
        continue;
      }
      std::erase_if(candidates, [](int s) { return !TablePidTrimmed(s).empty(); });
    }
    if (candidates.empty()) {
      change.noMatch.push_back(point.pid.empty() ? std::string(point.desig)
                                                 : std::string(point.desig) + " (PID " + std::string(point.pid) + ")");
      continue;
    }
    // Then the whole designation: a mark whose designation the record holds
    // whole is the one (the lowest of several that share it); marks that
    // only share the cut text are told apart by nothing here, unless the
    // point already carries one of their numbers.
    const auto whole = [&](int s) { return TrimBlanks(strMarkDesig[static_cast<std::size_t>(s)]) == point.desig; };
    if (const auto exact = std::find_if(candidates.begin(), candidates.end(), whole); exact != candidates.end()) {
      change.map[static_cast<std::size_t>(old)] = *exact;
      continue;
    }
    const std::string firstWhole = TrimBlanks(strMarkDesig[static_cast<std::size_t>(candidates.front())]);
    const auto other = std::find_if(candidates.begin(), candidates.end(), [&](int s) {
      return TrimBlanks(strMarkDesig[static_cast<std::size_t>(s)]) != firstWhole;
    });
    if (other == candidates.end()) {
      change.map[static_cast<std::size_t>(old)] = candidates.front();
    } else if (std::find(candidates.begin(), candidates.end(), old) != candidates.end()) {
      change.map[static_cast<std::size_t>(old)] = old;
    } else {
      change.clashes.push_back(NamedPoint(point, old) + " could be " + NamedMark(candidates.front()) + " or " +
                               NamedMark(*other));
    }
  }
  // Where every *30* record of the file ends up; two marks on one number
  // would be merged.
  struct Holder {
    PointIdentity point;
    int old = -1;
  };
  std::vector<Holder> holder(10000);  // by final SSN
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!IsRecordCode(lines[i], "*30*")) continue;
    const int old = RecordSsn(lines[i], i, skipped);
    if (old < 0) continue;
    const int mapped = change.map[static_cast<std::size_t>(old)];
    const int landing = mapped != 0 ? mapped : old;
    const PointIdentity point = IdentityOf(lines[i]);
    Holder& h = holder[static_cast<std::size_t>(landing)];
    if (h.old < 0) {
      h = {point, old};
    } else if (!SameMark(h.point, point)) {
      change.clashes.push_back(Ssn4(landing) + ": " + NamedPoint(h.point, h.old) + " and " + NamedPoint(point, old));
    }
  }
}

std::string RenumberSsnLines(std::vector<std::string>& lines, SsnChange& change) {
  if (!change.clashes.empty()) {
    std::string text =
        "These points would merge two marks, or cannot be told apart; nothing was changed:\r\n";
    for (const std::string& c : change.clashes) text += c + "\r\n";
    return text;
  }
  const auto mapped = [&](int ssn) { return ssn >= 0 && ssn <= 9999 ? change.map[static_cast<std::size_t>(ssn)] : 0; };
  // Room for the most the report can get: a line per *30* record, two per
  // running.
  std::size_t most = 0;
  for (const std::string& rec : lines) {
    const std::string_view code = RecordView(rec, 7, 4);
    if (code == "*30*")
      most += 1;
    else if (code == "*41*" || code == "*42*" || code == "*43*")
      most += 2;
  }
  ReserveLarge(change.reportText, change.reportText.size() + most * kChangeLineMost);
  // One change line, put together in place and added at once.
  const auto reportLine = [&](const std::string& rec, std::string_view cols, int from, int to) {
    char line[kChangeLineMost];
    std::size_t n = 0;
    const auto put = [&](std::string_view piece) {
      piece.copy(line + n, piece.size());
      n += piece.size();
    };
    // Both SSNs lie in 0-9999 here: four digits each.
    const auto putSsn = [&](int ssn) {
      PutSsn4(line + n, ssn);
      n += 4;
    };
    put(RecordView(rec, 1, 6));
    put("  ");
    put(RecordView(rec, 7, 4));
    put(cols);
    putSsn(from);
    put("  ");
    putSsn(to);
    put("  ");
    put(std::string_view(strMarkDesig[static_cast<std::size_t>(to)]).substr(0, 25));
    put("\r\n");
    change.reportText.append(line, n);
    ++change.changes;
  };
  for (std::string& rec : lines) {
    const std::string_view code = RecordView(rec, 7, 4);
    if (code == "*30*") {
      // An SSN that is no number in 0-9999 maps to nothing: the record
      // stays as it is (and was named among the skipped ones).
      const int old = WholeNumberOf(RecordView(rec, 11, 4)).value_or(-1);
      const int to = mapped(old);
      if (to == 0) continue;
      PadTo(rec, 14);
      PutSsn4(rec.data() + 10, to);
      if (to != old) reportLine(rec, "  11-14  ", old, to);
    } else if (code == "*41*" || code == "*42*" || code == "*43*") {
      const int from = WholeNumberOf(RecordView(rec, 17, 4)).value_or(-1);
      const int to = WholeNumberOf(RecordView(rec, 21, 4)).value_or(-1);
      const int newFrom = mapped(from), newTo = mapped(to);
      if (newFrom == 0 || newTo == 0) continue;
      PadTo(rec, 24);
      PutSsn4(rec.data() + 16, newFrom);
      PutSsn4(rec.data() + 20, newTo);
      if (newFrom != from) reportLine(rec, "  17-20  ", from, newFrom);
      if (newTo != to) reportLine(rec, "  21-24  ", to, newTo);
    }
  }
  return {};
}

const std::string& ChangeSsnReport(const SsnChange& change) { return change.reportText; }
