/*
 * Asks the tie service about one mark at a time and grows a single text from the replies.
 * ListLevelProjects walks the SSNs found by MarksWithPids, and AddLevelProjectRows appends each
 * reply, with the text and the PID of its last line carried from mark to mark. The text reaches
 * the result only after the last mark, so a failure midway discards it.
 */
#include "lumbrate/web/levelprojects.h"

#include "datasheet/webrequest.h"
#include "leveling/common/marktable.h"
#include "lumbrate/web/getintdata.h"
#include "platform/lineends.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"

std::vector<int> MarksWithPids() {
  std::vector<int> ssns;
  // Both ends are clamped because the SSN indexes strMarkPid directly.
  for (int ssn = std::max<int>(intLowSSN, 0); ssn <= intHighSSN && ssn < kMarkTableSize; ++ssn)
    if (!TrimBlanks(strMarkPid[static_cast<std::size_t>(ssn)]).empty()) ssns.push_back(ssn);
  return ssns;
}

std::string LevelProjectsUrl(const std::string& pid) {
  return AgencyUrl("/CORS-Proxy/get_cities/bmties", {{"pid", TrimBlanks(pid)}});
}

std::string AddLevelProjectRows(std::string_view reply, const std::string& markPid,
                                std::string& previousPid, std::string& listing) {
  if (IsGarbledReply(reply)) return kMsgGarbledReply;
  const std::vector<std::string> lines = SplitLines(UpperCaseHtml(reply));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.rfind("<TR><TD>", 0) != 0) continue;
    std::vector<std::string> cells;
    // Starts past the 8 characters of "<TR><TD>". The last cell keeps its closing tags:
    // "<TR><TD>AB1234</TD><TD>BASE</TD><TD>L123</TD></TR>" gives "AB1234", "BASE" and
    // "L123</TD></TR>", which the cut at '<' below reduces to "L123". Entities are decoded after
    // the split, so an escaped tag cannot divide a cell.
    for (std::size_t from = 8;;) {
      const std::size_t cut = line.find("</TD><TD>", from);
      cells.push_back(
          DecodeHtmlEntities(line.substr(from, cut == std::string::npos ? std::string::npos : cut - from)));
      if (cut == std::string::npos) break;
      from = cut + 9;
    }
    if (cells.size() < 3)
      return "Line " + std::to_string(i + 1) + " of the reply is a row of " + std::to_string(cells.size()) +
             " cells; 3 are needed.";
    std::string accession(MidText(cells[2], 1, 12));
    accession = TrimBlanks(accession.substr(0, accession.find('<')));
    // Compares the PID of the last line with the mark asked for, not with this row's own first
    // cell.
    if (!previousPid.empty() && TrimBlanks(previousPid) == TrimBlanks(markPid)) {
      listing += "  " + accession;
    } else {
      listing += "\r\n" + cells[0] + "  " + PadField(cells[1], 30) + "  " + accession;
      previousPid = cells[0];
    }
  }
  return {};
}

LevelProjectsResult ListLevelProjects(const UpdateProgress& progress) {
  LevelProjectsResult r;
  const std::vector<int> ssns = MarksWithPids();
  if (ssns.empty()) {
    r.failure.message = kMsgNoMarksWithPids;
    return r;
  }
  const int count = static_cast<int>(ssns.size());
  if (progress.setLabels)
    progress.setLabels("Retrieving data from QZV database for " + std::to_string(count) + " marks",
                       "Please wait...");
  if (progress.setMaximum) progress.setMaximum(count);
  std::string listing = std::string(kLevelProjectsHeading).append("\r\n");
  std::string previousPid;
  for (int k = 0; k < count; ++k) {
    const std::string& pid = strMarkPid[static_cast<std::size_t>(ssns[k])];
    std::string reply, ErrMsg;
    GetIntData(LevelProjectsUrl(pid), reply, ErrMsg);
    std::string why;
    if (ErrMsg.empty()) why = AddLevelProjectRows(reply, pid, previousPid, listing);
    if (!ErrMsg.empty() || !why.empty()) {
      // Only one of the two texts is filled: a failed request ends with the line break, an
      // unusable reply begins with it.
      r.failure.message = ErrMsg + "\r\n" + why;
      r.failure.icon = MsgIcon::Critical;
      r.failure.title = kLevelProjectsTitle;
      return r;
    }
    if (progress.setValue) progress.setValue(k + 1);
  }
  r.listing = std::move(listing);
  r.failure.updated = count;
  return r;
}
