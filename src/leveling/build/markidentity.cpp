#include "leveling/build/markidentity.h"

#include <cstdio>
#include <unordered_map>

#include "leveling/build/obsrewrite.h"
#include "lumbrate/marktable.h"
#include "platform/oldtext.h"
#include "store/descrecord.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"

namespace {

std::string Ssn4(int ssn) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d", ssn);
  return buf;
}

// The SSN of a *30* record, or -1 (named in `skipped`) when it lies outside
// 0-9999.
int RecordSsn(const std::string& record, std::size_t index, std::vector<std::string>& skipped) {
  const double v = Val(RecordColumns(record, 11, 4));
  if (v < 0 || v > 9999) {
    skipped.push_back("Line " + std::to_string(index + 1) + ": SSN \"" + RecordColumns(record, 11, 4) +
                      "\" is outside 0-9999; the record was skipped.");
    return -1;
  }
  return static_cast<int>(v);
}

std::string TableDesig(int ssn) {
  return TrimBlanks(std::string_view(strMarkDesig[static_cast<std::size_t>(ssn)]).substr(0, 25));
}

void PadTo(std::string& record, std::size_t width) {
  if (record.size() < width) record.resize(width, ' ');
}

void Overwrite(std::string& record, int from, const std::string& text) {
  PadTo(record, static_cast<std::size_t>(from - 1) + text.size());
  record.replace(static_cast<std::size_t>(from - 1), text.size(), text);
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
  ForEachAbstractRecord(lines, result.skipped, [&](std::string& rec, int ssn) {
    if (TableDesig(ssn) != TrimBlanks(RecordColumns(rec, 15, 25))) {
      result.mismatches.push_back(ssn);
      return;
    }
    const std::string pos = strMarkPos[static_cast<std::size_t>(ssn)].substr(0, 13);
    if (pos.empty()) return;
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
    if (RecordColumns(l, 5, 2) != "  " || TrimBlanks(RecordColumns(l, 1, 4)).empty() ||
        TrimBlanks(RecordColumns(l, 7, 6)).empty())
      continue;
    const double v = Val(RecordColumns(l, 1, 4));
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

int ApplyRestartPids(const std::vector<RestartPid>& pids, bool updateProject) {
  int written = 0;
  for (const RestartPid& r : pids) {
    const auto s = static_cast<std::size_t>(r.ssn);
    if (TrimBlanks(strMarkDesig[s]) != r.desig) continue;
    strMarkPid[s] = r.pid;
    if (!updateProject) continue;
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
    if (error.empty()) ++written;
  }
  return written;
}

// --- Change SSNs --------------------------------------------------------------------

void MapSsns(const std::vector<std::string>& lines, SsnChange& change) {
  // The lowest table SSN (1-9999) of each designation cut to 25 and trimmed.
  std::unordered_map<std::string, int> lowest;
  for (int s = 9999; s >= 1; --s) lowest[TableDesig(s)] = s;
  std::vector<std::string> skipped;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (IsRecordCode(lines[i], "*40*")) break;
    if (!IsRecordCode(lines[i], "*30*")) continue;
    const int old = RecordSsn(lines[i], i, change.skipped);
    if (old < 0) continue;
    const std::string desig = TrimBlanks(RecordColumns(lines[i], 15, 25));
    const auto it = lowest.find(desig);
    if (it == lowest.end()) {
      change.noMatch.push_back(desig);
      continue;
    }
    change.map[static_cast<std::size_t>(old)] = it->second;
  }
  // Where every *30* record of the file ends up; two designations on one
  // number would merge two marks.
  std::unordered_map<int, std::pair<std::string, int>> holder;  // final SSN -> designation, old
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!IsRecordCode(lines[i], "*30*")) continue;
    const int old = RecordSsn(lines[i], i, skipped);
    if (old < 0) continue;
    const int mapped = change.map[static_cast<std::size_t>(old)];
    const int landing = mapped != 0 ? mapped : old;
    const std::string desig = TrimBlanks(RecordColumns(lines[i], 15, 25));
    const auto [it, fresh] = holder.emplace(landing, std::make_pair(desig, old));
    if (!fresh && it->second.first != desig)
      change.clashes.push_back(Ssn4(landing) + ": \"" + it->second.first + "\" (old " +
                               Ssn4(it->second.second) + ") and \"" + desig + "\" (old " + Ssn4(old) + ")");
  }
}

std::string RenumberSsnLines(std::vector<std::string>& lines, SsnChange& change) {
  if (!change.clashes.empty()) {
    std::string text =
        "These new SSNs would be held by more than one designation; nothing was changed:\r\n";
    for (const std::string& c : change.clashes) text += c + "\r\n";
    return text;
  }
  const auto mapped = [&](int ssn) { return ssn >= 0 && ssn <= 9999 ? change.map[static_cast<std::size_t>(ssn)] : 0; };
  const auto reportLine = [&](const std::string& rec, const char* cols, int from, int to) {
    change.report.push_back(RecordColumns(rec, 1, 6) + "  " + RecordColumns(rec, 7, 4) + cols + Ssn4(from) +
                            "  " + Ssn4(to) + "  " +
                            strMarkDesig[static_cast<std::size_t>(to)].substr(0, 25));
  };
  for (std::string& rec : lines) {
    if (IsRecordCode(rec, "*30*")) {
      const int old = static_cast<int>(Val(RecordColumns(rec, 11, 4)));
      const int to = mapped(old);
      if (to == 0) continue;
      Overwrite(rec, 11, Ssn4(to));
      if (to != old) reportLine(rec, "  11-14  ", old, to);
    } else if (IsRecordCode(rec, "*41*") || IsRecordCode(rec, "*42*") || IsRecordCode(rec, "*43*")) {
      const int from = static_cast<int>(Val(RecordColumns(rec, 17, 4)));
      const int to = static_cast<int>(Val(RecordColumns(rec, 21, 4)));
      const int newFrom = mapped(from), newTo = mapped(to);
      if (newFrom == 0 || newTo == 0) continue;
      Overwrite(rec, 17, Ssn4(newFrom) + Ssn4(newTo));
      if (newFrom != from) reportLine(rec, "  17-20  ", from, newFrom);
      if (newTo != to) reportLine(rec, "  21-24  ", to, newTo);
    }
  }
  return {};
}

std::string ChangeSsnReport(const SsnChange& change) {
  std::string text = std::string(kChangeSsnHeading) + "\r\n\r\n";
  for (const std::string& l : change.report) text += l + "\r\n";
  return text;
}
