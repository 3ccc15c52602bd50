#include "webtools/projectupdates.h"

#include <algorithm>
#include <functional>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "datasheet/batchdownload.h"
#include "datasheet/datasheetreader.h"
#include "datasheet/webrequest.h"
#include "desctext/townsfile.h"
#include "platform/cp1252.h"
#include "platform/fileops.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "platform/writelock.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/markheight.h"
#include "store/headerrecord.h"
#include "store/maintenance.h"
#include "store/markposition.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/projectfileio.h"
#include "store/texthelpers.h"
#include "platform/disk.h"

namespace {

constexpr const char* kCrLf = "\r\n";

// A record as the store's record writer stamps it.
void Stamp(DescRecord& rec) {
  rec.ProgVersion = RecordVersionText();
  rec.EndMark = "@";
}

// The project's marks, each read at its turn from the file as it is then
// (the other program may write the project while a request is out), and
// each written through the store's checked mark write: only over the mark
// as it was read, at the record that holds it now.
struct ProjectMarks {
  std::string path;

  // "" when the project can be read (a whole number of records, its
  // header first); else why not, naming the file.
  std::string Check() const {
    std::string why;
    if (CheckProjectFile(path, why) < 0) return CouldNotReadMessage(path, why);
    return {};
  }
  // Whole records in the file now, the header included (0 when it cannot
  // be read: `why` says why).
  long Count(std::string& why) const {
    const long n = CheckProjectFile(path, why);
    if (n < 0) {
      why = CouldNotReadMessage(path, why);
      return 0;
    }
    return n;
  }
  // Record `recNo` as the file holds it now. "" or why not.
  std::string Read(long recNo, DescRecord& rec) const {
    desio::RecordFile in;
    if (!in.open(path, "rb", kDescRecordLength) || !in.read(recNo, reinterpret_cast<char*>(&rec)))
      return CouldNotReadMessage(path, in.error());
    return {};
  }
};

// The SSN of a mark record (0 for a deleted slot or a value out of range).
int MarkSsn(const DescRecord& rec) {
  if (rec.SSN.isBlank()) return 0;
  const long v = CLngRound(Val(rec.SSN.view()));
  return v >= 1 && v <= kMaxSsn ? static_cast<int>(v) : 0;
}

// What one checked write of a command came to.
struct MarkWrites {
  int written = 0;
  std::vector<std::string> named;  // marks changed meanwhile: not written
  std::string failure;             // a read or write that failed: the command stops

  // Writes `ssn` through WriteMarkAsRead; false when the command stops.
  bool Write(const std::string& path, int ssn, const MarkAsRead& asRead,
             const std::function<void(DescRecord&)>& build) {
    const MarkWriteResult r = WriteMarkAsRead(path, ssn, asRead, [&](DescRecord& rec) {
      build(rec);
      Stamp(rec);
    });
    switch (r.outcome) {
      case MarkWriteOutcome::Written:
        ++written;
        return true;
      case MarkWriteOutcome::Changed:
      case MarkWriteOutcome::OtherProject:
        named.push_back(MarkNotWrittenMessage(path, ssn, asRead, r));
        return true;
      case MarkWriteOutcome::ReadFailed:
      case MarkWriteOutcome::WriteFailed:
        failure = MarkNotWrittenMessage(path, ssn, asRead, r);
        return false;
    }
    return false;
  }
  // The named marks after `message`.
  std::string With(std::string message) const {
    for (const std::string& one : named) message += std::string("\r\n\r\n") + one;
    return message;
  }
};

std::string Trimmed(std::string_view field) { return TrimBlanks(BlankNuls(field)); }

std::string SsnText(const DescRecord& rec) { return std::string(rec.SSN.view()); }

UpdateOutcome Outcome(std::string message, MsgIcon icon = MsgIcon::None, std::string title = {}) {
  UpdateOutcome o;
  o.message = std::move(message);
  o.icon = icon;
  o.title = std::move(title);
  return o;
}

void Labels(const UpdateProgress& p, const std::string& processing, const std::string& info) {
  if (p.setLabels) p.setLabels(processing, info);
}
void Maximum(const UpdateProgress& p, int maximum) {
  if (p.setMaximum) p.setMaximum(maximum);
}
void Value(const UpdateProgress& p, int value) {
  if (p.setValue) p.setValue(value);
}
// The batch downloads move the bar (its maximum the number of values,
// then a step after each batch of 100) and the lower label, under the
// command's own upper label.
DownloadProgress BatchProgress(const UpdateProgress& p, const std::string& processing) {
  DownloadProgress d;
  d.setMaximum = p.setMaximum;
  d.setValue = p.setValue;
  if (p.setLabels) d.setInfo = [&p, processing](const std::string& info) { p.setLabels(processing, info); };
  return d;
}

// A fetch whose empty reply counts as a failure and whose garbled reply is
// refused.
std::string FetchText(const std::string& url, std::string& reply) {
  std::string error;
  FetchUrl(url, reply, error);
  if (!error.empty()) return error;
  if (reply.empty()) return kMsgNoData;
  if (IsGarbledReply(reply)) return kMsgGarbledReply;
  return {};
}

// "name (AB1234)" style list of the marks a command left alone.
std::string MarkNames(const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i == 8) {
      out += ", ... (" + std::to_string(names.size()) + " in all)";
      break;
    }
    out += (i ? ", " : "") + names[i];
  }
  return out;
}

// The lines a county reply begins with: headings, never an answer.
constexpr std::size_t kCountyHeadingLines = 3;

// The county columns of a reply line (36-60), as sent.
std::string_view CountyColumns(std::string_view line) {
  return line.size() > 35 ? line.substr(35, 25) : std::string_view();
}

// The service's word that a position lies in no county ("NO COUNTY
// FOUND"), which stands where a state and county would.
bool SaysNoCounty(std::string_view line) { return line.find("NO COUNTY") != std::string_view::npos; }

// A line of the county service that answers for a mark: two capitals (the
// state) in columns 33-34, a blank, and the county in columns 36-60. A
// "NO COUNTY FOUND" in those columns is no state "NO" and county "COUNTY
// FOUND".
bool IsCountyAnswer(std::string_view line) {
  const auto capital = [](char c) { return c >= 'A' && c <= 'Z'; };
  return line.size() > 35 && capital(line[32]) && capital(line[33]) && line[34] == ' ' &&
         CountyColumns(line).find_first_not_of(' ') != std::string_view::npos && !SaysNoCounty(line);
}

// Whether a line of a county reply answers a mark: a state and county
// (IsCountyAnswer), or the service's word that the position has none ("NO
// COUNTY FOUND"). Heading and footer lines answer none.
bool IsCountyReplyLine(std::string_view line) {
  return IsCountyAnswer(line) || SaysNoCounty(line);
}

std::string StopWithDone(const std::string& reason, int done, const char* what) {
  std::string m = reason;
  if (done > 0) m += std::string(kCrLf) + std::to_string(done) + what;
  return m;
}

}  // namespace

bool IsGarbledReply(std::string_view reply) {
  // The replies are Windows-1252 text, the programs' own: an accented letter
  // (0xD1 in "ESPA\xD1OLA") is a letter; a NUL or one of the five bytes the
  // code page leaves undefined is no character of any reply.
  return std::any_of(reply.begin(), reply.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b == 0 || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
  });
}

std::string ReadReplyText(std::string_view text, bool* unreadable) {
  return DecodeHtmlEntities(UpperCaseHtml(text), unreadable);
}

std::vector<std::vector<std::string>> ReplyRows(std::string_view reply, bool trimLeading,
                                                std::vector<std::string>* unreadable) {
  std::vector<std::vector<std::string>> rows;
  for (std::string line : SplitLines(UpperCaseHtml(reply))) {
    if (trimLeading) line.erase(0, std::min(line.find_first_not_of(' '), line.size()));
    if (line.compare(0, 8, "<TR><TD>") != 0) continue;
    const std::string flat = StripHtmlTags(ReplaceAll(line, "</TD><TD>", "|"));
    std::vector<std::string> cells;
    bool unread = false;
    std::size_t from = 0;
    for (;;) {
      const std::size_t bar = flat.find('|', from);
      cells.push_back(DecodeHtmlEntities(flat.substr(from, bar == std::string::npos ? std::string::npos : bar - from),
                                         unreadable ? &unread : nullptr));
      if (bar == std::string::npos) break;
      from = bar + 1;
    }
    if (unread)
      unreadable->push_back(TrimBlanks(cells[0]));
    else
      rows.push_back(std::move(cells));
  }
  return rows;
}

std::string CountyPositionItem(std::string_view latitude, std::string_view latHemi,
                               std::string_view longitude, std::string_view lonHemi) {
  const auto mid = [](std::string_view t, std::size_t first, std::size_t n) {
    return first - 1 < t.size() ? std::string(t.substr(first - 1, n)) : std::string();
  };
  const std::string latSign = IsNegativeHemisphere(latHemi, AngleAxis::Latitude) ? "-" : "";
  const std::string lonSign = IsNegativeHemisphere(lonHemi, AngleAxis::Longitude) ? "-" : "";
  return latSign + mid(latitude, 1, 2) + "-" + mid(latitude, 3, 2) + "-" + mid(latitude, 5, 4) + "_" +
         lonSign + mid(longitude, 1, 3) + "-" + mid(longitude, 4, 2) + "-" + mid(longitude, 6, 4);
}

std::string TownsLine(const std::vector<std::string>& cells, std::string_view state) {
  if (cells.size() < 4) return {};
  const auto digits = [](const std::string& cell, std::size_t n) {
    return cell.size() == n + 1 &&
           std::all_of(cell.begin() + 1, cell.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  const std::string lat = TrimBlanks(cells[1]), lon = TrimBlanks(cells[2]);
  if (!digits(lat, 6) || !digits(lon, 7)) return {};
  // A southern or eastern town keeps its side in the line (columns 43 and
  // 45), so it reads back where the service put it; a northern, western one
  // is written as it always was.
  const bool south = IsNegativeHemisphere(lat.substr(0, 1), AngleAxis::Latitude);
  const bool east = IsNegativeHemisphere(lon.substr(0, 1), AngleAxis::Longitude);
  // The towns file's own builder: a name of 29 characters or more is cut to
  // keep the blank before the position.
  TownFields town;
  town.name = TrimBlanks(cells[0]);
  town.latitude = lat.substr(1);
  town.longitude = lon.substr(1);
  town.state = FitText(state, 2);
  town.county = TrimBlanks(cells[3]);
  if (south) town.latitudeSide = StoredLetter(true, AngleAxis::Latitude)[0];
  if (east) town.longitudeSide = StoredLetter(true, AngleAxis::Longitude)[0];
  return BuildTownLine(town);
}

UpdateOutcome GetElevationsForAll(const std::string& desPath, const UpdateProgress& progress) {
  const char* title = "Get Elevations From QZV";
  const ProjectMarks project{desPath};
  std::string why;
  long records = project.Count(why);
  if (!why.empty()) return Outcome(why, MsgIcon::Critical, title);
  Labels(progress, "Retrieving data ...", "Please wait...");
  Maximum(progress, static_cast<int>(records));
  MarkWrites writes;
  int count = 0;
  std::vector<std::string> recordEnd;  // marks whose reply holds "@" in a cell taken
  // One mark at a time: its record read, its request made, its record
  // written, before the next mark is read.
  for (long recNo = 2; recNo <= records; ++recNo) {
    DescRecord& rec = CurDesc;
    if (std::string e = project.Read(recNo, rec); !e.empty())
      return Outcome(writes.With(StopWithDone(e, count, " Marks updated!")), MsgIcon::Critical, title);
    const int ssn = MarkSsn(rec);
    if (ssn != 0 && !Trimmed(rec.PID.view()).empty()) {
      const DescRecord asRead = rec;
      std::string reply;
      std::string error =
          FetchText(AgencyUrl("/CORS-Proxy/get_cities/elev", {{"pid", std::string(rec.PID.view())}}), reply);
      std::vector<std::vector<std::string>> rows;
      if (error.empty()) {
        rows = ReplyRows(reply, false);
        for (const auto& row : rows)
          if (row.size() > 4 && row[2] == "A" && row[4] == "88" && row.size() < 13) error = kMsgGarbledReply;
      }
      if (!error.empty()) {
        // The marks finished before the failure are kept.
        const std::string stop = error + kCrLf + "(SSN " + SsnText(asRead) + ")";
        return Outcome(writes.With(StopWithDone(stop, count, " Marks updated!")), MsgIcon::Critical, title);
      }
      // A row whose height cell is no number in metres ("N/A", "40.50 (FT)",
      // an empty cell) is no height: nothing of it is taken, its UID, order
      // and class neither, and the mark is not counted for it.
      std::vector<const std::vector<std::string>*> heights;
      for (const auto& row : rows)
        if (row.size() >= 13 && row[2] == "A" && row[4] == "88" && IsHeightNumber(row[1])) heights.push_back(&row);
      // The cells taken are tested where they enter: one holding "@"
      // leaves the mark as it was, named.
      bool holdsRecordEnd = false;
      for (const auto* row : heights)
        for (std::size_t cell : {0u, 1u, 11u, 12u}) holdsRecordEnd = holdsRecordEnd || HoldsRecordEnd((*row)[cell]);
      if (holdsRecordEnd) {
        recordEnd.push_back("SSN " + SsnText(asRead));
        heights.clear();
      }
      if (!heights.empty()) {
        const int before = writes.written;
        // Written only over the mark as read before its request (the last
        // row of the reply wins, as each row is taken in turn).
        if (!writes.Write(desPath, ssn, RecordAsRead(desPath, asRead), [&](DescRecord& stored) {
              // An empty cell (a "&nbsp;" one too) is no value: what the
              // mark holds there stays.
              const auto take = [](auto& field, const std::string& cell) {
                if (!TrimBlanks(cell).empty()) field = cell;
              };
              for (const auto* row : heights) {
                take(stored.UID, (*row)[0]);
                // The row's NAVD 88 adjusted height in metres: written with
                // its units, datum and source.
                PutHeightInMetres(stored, (*row)[1], "88");
                stored.VSource = "A";
                take(stored.VOrder, (*row)[11]);
                take(stored.VClass, (*row)[12]);
              }
            }))
          return Outcome(writes.With(StopWithDone(writes.failure, count, " Marks updated!")), MsgIcon::Critical,
                         title);
        if (writes.written > before) count += static_cast<int>(heights.size());
      }
    }
    Value(progress, static_cast<int>(recNo));
    records = project.Count(why);
    if (!why.empty())
      return Outcome(writes.With(StopWithDone(why, count, " Marks updated!")), MsgIcon::Critical, title);
  }
  std::string said = std::to_string(count) + " Marks updated!";
  if (!recordEnd.empty())
    said += std::string(kCrLf) + kCrLf + "Not stored, \"@\" in the reply (left unchanged): " + MarkNames(recordEnd);
  UpdateOutcome o = Outcome(writes.With(said));
  o.updated = count;
  return o;
}

UpdateOutcome GetPositionsForAll(const std::string& desPath, const UpdateProgress& progress) {
  const char* title = "Get Positions from Web";
  const ProjectMarks project{desPath};
  if (std::string e = project.Check(); !e.empty()) return Outcome(e, MsgIcon::Critical, title);
  std::vector<std::string> pids;
  std::vector<int> ssns;
  std::vector<std::string> designations;
  {
    DescRecord rec;
    std::string e;
    if (!ReadEachMarkRecord(desPath, rec, e, [&](long) {
          const int ssn = MarkSsn(rec);
          if (ssn == 0 || Trimmed(rec.PID.view()).empty()) return;
          pids.emplace_back(rec.PID.view());
          ssns.push_back(ssn);
          designations.push_back(Trimmed(rec.Designation.view()));
        }))
      return Outcome(CouldNotReadMessage(desPath, e), MsgIcon::Critical, title);
  }
  if (pids.size() > static_cast<std::size_t>(kMaxWebMarks))
    return Outcome(std::string("Number of marks exceeds 1000!") + kCrLf + "Aborting.", MsgIcon::None, title);
  if (pids.empty()) return Outcome("No PIDs found in file!", MsgIcon::Critical);
  Maximum(progress, 5);
  Value(progress, 1);
  Labels(progress, "Retrieving data.", "Please wait...");
  std::string reply, error;
  DownloadDatasheets(pids, reply, error, BatchProgress(progress, "Retrieving data."));
  if (error.empty() && reply.empty()) error = kMsgNoData;
  if (error.empty() && IsGarbledReply(reply)) error = kMsgGarbledReply;
  if (!error.empty()) return Outcome(error, MsgIcon::Critical, title);
  Value(progress, 2);
  std::vector<std::string> lines;
  {
    std::string line;
    for (char c : reply) {
      if (c == '\n') {
        lines.push_back(std::move(line));
        line.clear();
      } else {
        line += c;
      }
    }
    lines.push_back(std::move(line));
  }
  std::vector<std::int32_t> firstLines;
  std::vector<std::string> found;
  int located = 0;
  PickCheckedLines(lines, firstLines, found, located);
  if (located == 0) return Outcome(kMsgNoData, MsgIcon::None, title);
  // Each datasheet's first line, by PID (the first one of a PID counts).
  std::unordered_map<std::string, std::size_t> sheetOf;
  for (int k = 1; k <= located; ++k)
    sheetOf.emplace(found[static_cast<std::size_t>(k)], static_cast<std::size_t>(firstLines[static_cast<std::size_t>(k)]));
  Value(progress, 3);
  MarkWrites writes;
  std::vector<std::string> missing, cut, recordEnd, otherPid;
  // Each mark at its turn: the position goes into the mark as the project
  // holds it now, as long as its SSN still holds the mark (designation)
  // whose PID was sent.
  for (std::size_t i = 0; i < pids.size(); ++i) {
    const auto it = sheetOf.find(pids[i]);
    std::string parseError;
    DescRecord parsed;
    if (it != sheetOf.end()) {
      ClearRecord(CurDesc);
      ParseDatasheet(pids[i], lines, it->second, true, false, false, parseError);
      parsed = CurDesc;
    }
    if (it == sheetOf.end() || !parseError.empty()) {
      // Left as it was: no datasheet, or one that could not be read.
      missing.push_back(TrimBlanks(pids[i]));
      continue;
    }
    // The position line sets the datum; one that does not read whole
    // changes nothing of the mark (no half position, no source or order
    // of a position not taken) and is named.
    const bool positionLine = !Trimmed(parsed.HDatum.view()).empty();
    if (positionLine && !DatasheetPositionWhole(parsed)) {
      cut.push_back(TrimBlanks(pids[i]));
      continue;
    }
    // A datasheet whose PID line names another mark gives this one nothing.
    if (const std::string given = UpperCase1252(Trimmed(parsed.PID.view()));
        !given.empty() && given != UpperCase1252(TrimBlanks(pids[i]))) {
      otherPid.push_back(TrimBlanks(pids[i]) + " (" + given + ")");
      continue;
    }
    // What the command takes (the position part) is tested where it
    // enters: a value holding "@" leaves the mark as it was, named.
    if (HoldsRecordEnd(PartFieldsText(parsed, DatasheetPart::Position))) {
      recordEnd.push_back(TrimBlanks(pids[i]));
      continue;
    }
    if (!writes.Write(desPath, ssns[i], DesignationAsRead(desPath, designations[i]), [&](DescRecord& stored) {
          CurDesc = stored;
          std::string again;
          ParseDatasheet(pids[i], lines, it->second, true, false, false, again);
          // Only the position part changes: the reader also makes every mark
          // a recovery, takes the datasheet's designation, and reads the
          // lines it reads whatever its switches (history, tidal note, CORS
          // ID, networks); what the user set there (D/R code, name, Date
          // Set, setting agency, VM number, four-character ID) stays.
          CurDesc.DRCode = stored.DRCode;
          CurDesc.Designation = stored.Designation;
          CurDesc.DateSet = stored.DateSet;
          CurDesc.SetAgency = stored.SetAgency;
          CurDesc.VMNum = stored.VMNum;
          CurDesc.FourCharID = stored.FourCharID;
          CurDesc.NetworkCodes = stored.NetworkCodes;
          CurDesc.DateRecovered = stored.DateRecovered;
          CurDesc.RecAgency = stored.RecAgency;
          CurDesc.Condition = stored.Condition;
          CurDesc.RecCOP = stored.RecCOP;
          // The epoch belongs to the position: a datasheet without a
          // position line leaves both as they were.
          if (!positionLine) {
            CurDesc.HEpoch = stored.HEpoch;
            CurDesc.HEpochYear = stored.HEpochYear;
          }
          stored = CurDesc;
        }))
      return Outcome(writes.With(std::string("Error getting positions! ") + kCrLf + writes.failure),
                     MsgIcon::Critical, "Error");
  }
  Value(progress, 4);
  UpdateOutcome o = Outcome("Done!");
  if (!missing.empty())
    o.message += std::string(kCrLf) + kCrLf + "No datasheet returned for (left unchanged): " + MarkNames(missing);
  if (!cut.empty())
    o.message += std::string(kCrLf) + kCrLf + "Position line not read whole for (left unchanged): " + MarkNames(cut);
  if (!otherPid.empty())
    o.message += std::string(kCrLf) + kCrLf + "Datasheet of another PID returned for (left unchanged): " +
                 MarkNames(otherPid);
  if (!recordEnd.empty())
    o.message += std::string(kCrLf) + kCrLf + "\"@\" in the datasheet's position part for (left unchanged): " +
                 MarkNames(recordEnd);
  o.message = writes.With(o.message);
  o.updated = writes.written;
  return o;
}

UpdateOutcome GetCountiesForAll(const std::string& desPath, const UpdateProgress& progress) {
  const char* title = "Get Counties";
  const ProjectMarks project{desPath};
  if (std::string e = project.Check(); !e.empty()) return Outcome(e, MsgIcon::Critical);
  struct Selected {
    int ssnValue;
    std::string ssn, item, designation;
  };
  std::vector<Selected> marks;
  {
    DescRecord rec;
    std::string e;
    if (!ReadEachMarkRecord(desPath, rec, e, [&](long) {
          const int ssn = MarkSsn(rec);
          const MarkPosition p = PositionOf(rec);
          if (ssn == 0 || !Trimmed(rec.County.view()).empty() || !p.latitude.has || !p.longitude.has) return;
          marks.push_back({ssn, SsnText(rec),
                           CountyPositionItem(p.latitude.fixed, p.latitude.letterField, p.longitude.fixed,
                                              p.longitude.letterField),
                           Trimmed(rec.Designation.view())});
        }))
      return Outcome(CouldNotReadMessage(desPath, e), MsgIcon::Critical);
  }
  if (marks.empty()) return Outcome("No marks meeting criteria found!");
  if (marks.size() > static_cast<std::size_t>(kMaxWebMarks))
    return Outcome(std::string("Number of marks exceeds 1000!") + kCrLf + "Aborting.", MsgIcon::None, title);
  Maximum(progress, 5);
  Value(progress, 1);
  Labels(progress, "Retrieving data ...", "Please wait...");
  std::vector<std::string> items;
  for (const Selected& m : marks) items.push_back(m.item);
  MarkWrites writes;
  // Each request's answers belong to that request's marks, from the
  // reply's fourth line on (the first three are headings). A reply line
  // that names a position item of the request (columns 1-32) answers the
  // marks of that item, wherever it stands; a reply whose lines name none
  // answers in the order sent, by its answer lines alone (IsCountyReplyLine:
  // a state and county, or a "NO COUNTY" line; footer lines, however many,
  // are none), and only with one answer line per mark asked:
  // one with more or fewer is refused whole, nothing of it written (an
  // answer more or missing would give each mark the answer of its
  // neighbour).
  std::size_t answered = 0;  // marks of the requests read so far
  bool replyStopped = false;
  std::vector<std::string> unanswered;  // marks whose line held no state and county
  std::vector<std::string> unreadable;  // marks whose county holds a letter the record cannot
  std::vector<std::string> recordEnd;   // marks whose county holds "@"
  const BatchReplyCheck eachReply = [&](std::size_t first, std::size_t n, const std::string& reply) {
    if (reply.empty()) return std::string(kMsgNoData);
    if (IsGarbledReply(reply)) return std::string(kMsgGarbledReply);
    answered = first + n;
    std::vector<std::string> lines = SplitLines(reply);
    while (lines.size() > 3 && TrimBlanks(lines.back()).empty()) lines.pop_back();
    const auto namedItem = [](const std::string& line) { return TrimBlanks(line.substr(0, 32)); };
    // The answers start at the fourth line: the first three are the reply's
    // headings and answer nothing, whatever they hold (a padded column
    // heading "ST COUNTY", a "NO COUNTY" caption).
    std::unordered_map<std::string, std::size_t> lineOfItem;  // item -> its answer line
    for (std::size_t j = kCountyHeadingLines; j < lines.size(); ++j) {
      const std::string named = namedItem(lines[j]);
      for (std::size_t k = 0; k < n; ++k)
        if (!named.empty() && named == marks[first + k].item) lineOfItem.emplace(named, j);
    }
    const bool byName = !lineOfItem.empty();
    const std::string range =
        "SSN " + marks[first].ssn + (n > 1 ? " to SSN " + marks[first + n - 1].ssn : std::string());
    std::vector<std::size_t> answerLines;
    for (std::size_t j = kCountyHeadingLines; j < lines.size(); ++j)
      if (IsCountyReplyLine(lines[j])) answerLines.push_back(j);
    if (!byName && answerLines.size() != n) {
      replyStopped = true;
      return "The county reply does not match the marks asked (" + range + "): " +
             std::to_string(answerLines.size()) + " answer lines for " + std::to_string(n) +
             " marks. Nothing of it was written.";
    }
    if (byName) {
      // Every answer line names a position asked for.
      for (std::size_t j = kCountyHeadingLines; j < lines.size(); ++j) {
        if (!IsCountyAnswer(lines[j])) continue;
        const std::string named = namedItem(lines[j]);
        if (!lineOfItem.count(named)) {
          replyStopped = true;
          return "The county reply does not match the marks asked (" + range + "): line " +
                 std::to_string(j + 1) + " answers a position not asked for. Nothing of it was written.";
        }
      }
    }
    for (std::size_t k = 0; k < n; ++k) {
      const Selected& m = marks[first + k];
      const std::string* line = nullptr;
      if (byName) {
        const auto it = lineOfItem.find(m.item);
        if (it != lineOfItem.end()) line = &lines[it->second];
      } else {
        line = &lines[answerLines[k]];  // one answer line per mark, checked above
      }
      // A mark the reply names no line for, or whose line holds no state
      // and county ("NO COUNTY FOUND"), is no answer: the mark stays as it
      // was and is named.
      if (!line || !IsCountyAnswer(*line)) {
        unanswered.push_back("SSN " + m.ssn);
        continue;
      }
      const std::string state = line->substr(32, 2);
      // Read as the towns' names are: upper case, references read; a name
      // with a letter the code page cannot hold is named, not stored.
      // The county's columns (36-60) are cut as the reply lays them out,
      // before its references are read: a reference read first shortens the
      // text and the columns after it would slide into the field.
      bool unread = false;
      const std::string county = ReadReplyText(CountyColumns(*line), &unread);
      if (unread) {
        unreadable.push_back("SSN " + m.ssn);
        continue;
      }
      if (HoldsRecordEnd(county)) {
        recordEnd.push_back("SSN " + m.ssn);
        continue;
      }
      // Into the mark as the project holds it now, one record at a time.
      if (!writes.Write(desPath, m.ssnValue, DesignationAsRead(desPath, m.designation), [&](DescRecord& stored) {
            stored.State = state;
            stored.County = county;
          })) {
        replyStopped = true;
        return writes.failure;
      }
    }
    return std::string();
  };
  std::vector<std::string> joinedLines;
  std::string stop;
  DownloadCounties(items, joinedLines, stop, BatchProgress(progress, "Retrieving data ..."), eachReply);
  // A request that failed names its first mark.
  if (!stop.empty() && !replyStopped && answered < marks.size())
    stop += std::string(kCrLf) + "(SSN " + marks[answered].ssn + ")";
  const int done = writes.written;
  if (!writes.failure.empty()) {
    UpdateOutcome o = Outcome(writes.With(StopWithDone(writes.failure, done, " marks updated before the stop.")),
                              MsgIcon::Critical);
    o.updated = done;
    return o;
  }
  if (!stop.empty()) {
    UpdateOutcome o =
        Outcome(writes.With(StopWithDone(stop, done, " marks updated before the stop.")), MsgIcon::Critical);
    o.updated = done;
    return o;
  }
  std::string said = "Done!";
  if (!unanswered.empty())
    said += std::string(kCrLf) + kCrLf + "No state and county returned for (left unchanged): " +
            MarkNames(unanswered);
  if (!unreadable.empty())
    said += std::string(kCrLf) + kCrLf +
            "Not stored, a letter of the county name has no place in the project file (left unchanged): " +
            MarkNames(unreadable);
  if (!recordEnd.empty())
    said += std::string(kCrLf) + kCrLf + "Not stored, \"@\" in the county name (left unchanged): " +
            MarkNames(recordEnd);
  UpdateOutcome o = Outcome(writes.With(said));
  o.updated = done;
  return o;
}

std::vector<std::string> TownStateChoices(const std::vector<std::string>& countryLines) {
  std::vector<std::string> out;
  for (const std::string& line : countryLines) {
    const std::string t = TrimBlanks(line);
    if (t.rfind("RB", 0) == 0 && t.size() > 4) out.push_back(t.substr(4));
  }
  return out;
}

std::string MergeTownLines(std::string_view oldText, const std::vector<std::string>& newLines, int& added,
                           std::size_t& lineCount) {
  // The old file's lines as they stand in its text (CR LF or LF ends).
  std::vector<std::string_view> old;
  for (std::size_t from = 0; from < oldText.size();) {
    std::size_t lf = oldText.find('\n', from);
    std::string_view line = oldText.substr(from, lf == std::string_view::npos ? std::string_view::npos : lf - from);
    if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    old.push_back(line);
    from = lf == std::string_view::npos ? oldText.size() : lf + 1;
  }
  // A downloaded town already in the file (same name and position, its
  // sides included) is the file's own line: the user's flag in column 44 (a
  // county seat) stays.
  const auto townKey = [](std::string_view line) {
    return std::string(line.substr(0, std::min<std::size_t>(line.size(), 29))) + TownPositionKey(line);
  };
  std::unordered_set<std::string> known;
  for (std::string_view line : old)
    if (line.size() > 29) known.insert(townKey(line));
  std::vector<std::string_view> fresh;
  for (const std::string& line : newLines)
    if (line.size() <= 29 || !known.count(townKey(line))) fresh.push_back(line);
  // Sorted by the whole text in character-code order (SortByColumn's: the
  // letters 0x80-0x9F after 0xFF): the first differing byte decides.
  const auto less = CharCodeLess;
  // A file sorted by an earlier run is only checked.
  if (!std::is_sorted(old.begin(), old.end(), less)) std::stable_sort(old.begin(), old.end(), less);
  std::stable_sort(fresh.begin(), fresh.end(), less);

  // Every line of the file stays, whether it holds a position (columns
  // 30-42) or not: a town the user added without one, or a short line made
  // by hand, is the user's and no reply takes it away. A town the service
  // names at the position of one of the user's goes in beside it. Of the
  // downloaded towns one per position, the first in sorted order (a new
  // line right after a new one of the same position is dropped); a new line
  // too short to hold a position is no town.
  std::string out;
  out.reserve(oldText.size() + fresh.size() * 80);
  std::string last;
  bool lastNew = false;
  int newKept = 0;
  lineCount = 0;
  const auto take = [&](std::string_view line, bool isOld) {
    const std::string position = TownPositionKey(line);
    if (line.empty() || (!isOld && position.find_first_not_of(' ') == std::string::npos)) return;
    if (!isOld && lastNew && position == last) return;
    last = position;
    lastNew = !isOld;
    if (!isOld) ++newKept;
    out.append(line);
    out += kCrLf;
    ++lineCount;
  };
  std::size_t i = 0, j = 0;
  while (i < old.size() || j < fresh.size()) {
    if (j == fresh.size() || (i < old.size() && !less(fresh[j], old[i])))
      take(old[i++], true);
    else
      take(fresh[j++], false);
  }
  added = newKept;
  return out;
}

UpdateOutcome AddTownsOfState(const std::string& state, const std::string& townsPath,
                              const UpdateProgress& progress) {
  const char* title = "Get Towns From QZV";
  Labels(progress, "Retrieving data ...", "Please wait...");
  std::string reply;
  if (std::string e = FetchText(AgencyUrl("/CORS-Proxy/get_cities/stcity", {{"ST", state}}), reply); !e.empty())
    return Outcome(e, MsgIcon::Critical, title);
  std::vector<std::string> lines;
  // A town whose name (or county) holds a letter the towns file cannot hold
  // is named, not stored.
  std::vector<std::string> unreadable;
  // A town whose name or county holds "@" would carry it into every mark
  // whose approximate location names it: named, not stored.
  std::vector<std::string> recordEnd;
  for (const auto& row : ReplyRows(reply, true, &unreadable)) {
    std::string line = TownsLine(row, state);
    if (line.empty()) return Outcome(kMsgGarbledReply, MsgIcon::Critical, title);
    if (HoldsRecordEnd(line)) {
      recordEnd.push_back(TrimBlanks(row[0]));
      continue;
    }
    lines.push_back(std::move(line));
  }
  std::string notAdded =
      unreadable.empty() ? std::string()
                         : std::string(kCrLf) + kCrLf +
                               "Not added, a letter of the name has no place in the towns file: " +
                               MarkNames(unreadable);
  if (!recordEnd.empty())
    notAdded += std::string(kCrLf) + kCrLf + "Not added, \"@\" in the name or county: " + MarkNames(recordEnd);
  if (lines.empty() && unreadable.empty() && recordEnd.empty()) return Outcome(kMsgNoData, MsgIcon::Critical, title);
  if (lines.empty()) return Outcome("0 New towns added." + notAdded);
  Labels(progress, "Saving data to file", "Please wait...");
  // The merge keeps the file's own lines: they are read and replaced under
  // the file's write lock (an Edit > Towns.txt File save meanwhile is not
  // lost).
  FileWriteLock lock;
  if (std::string e = lock.take(townsPath); !e.empty()) return Outcome(e, MsgIcon::Critical, "Get Towns via www");
  std::string oldText;
  if (disk::Exists(townsPath)) {
    if (std::string e = ReadWholeFile(townsPath, oldText); !e.empty())
      return Outcome(e, MsgIcon::Critical, "Get Towns via www");
  }
  int added = 0;
  std::size_t count = 0;
  const std::string merged = MergeTownLines(oldText, lines, added, count);
  if (count > kMaxTownLines)
    return Outcome(std::string("Too many towns in towns.txt file.") + kCrLf + "Max number allowed = 32000");
  if (std::string e = ReplaceFileSafely(townsPath, merged, OldVersion::Delete); !e.empty())
    return Outcome(e, MsgIcon::Critical, "Get Towns via www");
  UpdateOutcome o = Outcome(std::to_string(added) + " New towns added." + notAdded);
  o.updated = added;
  return o;
}
