/*
 * Downloads two agency tables as text, checks them and writes them over the support folder's
 * copies, and builds the addresses of four web pages. An update runs in a fixed order: fetch,
 * garble check, split into lines, layout check, then the write, and a failure at any step returns
 * its message before the later steps run. An empty message means success between the helpers, and
 * the public update commands fill in the closing text only then. The page addresses share one
 * helper that joins a host setting to a fixed path.
 */
#include "webtools/supportupdates.h"

#include <filesystem>

#include "datasheet/webrequest.h"
#include "platform/fileops.h"
#include "platform/lineends.h"
#include "platform/settings.h"
#include "platform/tablecaches.h"
#include "platform/writedoor.h"
#include "store/programwide.h"
#include "store/texthelpers.h"
#include "store/websettings.h"

namespace {

UpdateOutcome Said(std::string message, MsgIcon icon = MsgIcon::None) {
  UpdateOutcome o;
  o.message = std::move(message);
  o.icon = icon;
  return o;
}

// Returns an outcome with an empty message on success, which is how both callers tell it from a
// failure. `count` is set only after the write succeeded, so a failed update leaves the caller's
// zero.
UpdateOutcome UpdateTable(const std::string& supportFolder, const char* path, const char* name,
                          bool agencies, int& count) {
  std::string reply, error;
  FetchUrl(AgencyUrl(path), reply, error);
  if (!error.empty()) return Said(error, MsgIcon::Critical);
  if (IsGarbledReply(reply)) return Said(kMsgGarbledReply, MsgIcon::Critical);
  const std::vector<std::string> lines = SupportTableLines(reply, agencies);
  if (std::string e = CheckSupportTableLines(lines, agencies, name); !e.empty())
    return Said(e, MsgIcon::Critical);
  // The reply is the whole table: nothing of the old one is kept, so what
  // the program read of it before is no reading of this write.
  FileChange table;
  if (std::string e = table.beginWholeOutput(SupportTablePath(supportFolder, name)); !e.empty())
    return Said(e + "\r\n" + name + " was not changed.", MsgIcon::Critical);
  if (std::string e = WriteSupportTable(supportFolder, name, lines); !e.empty())
    return Said(e, MsgIcon::Critical);
  count = static_cast<int>(lines.size());
  return {};
}

// `path` must begin with "/" because host and path are joined as they are. `error` is cleared
// first, so text left from an earlier call can't be taken for a failure of this one.
std::string PageUrl(const std::string& host, const char* path, const char* setting, std::string& error) {
  error.clear();
  if (host.empty()) {
    error = std::string(setting) == kNamesHostKey ? NamesHostNotSetMessage() : AgencyHostNotSetMessage();
    return {};
  }
  // A non-empty result is the check's complaint; its text is replaced here by one that names the
  // host and the menu to correct it in.
  if (!CheckWebHostText("The web host", host).empty()) {
    error = "Not a web address: " + host + "\r\nCorrect the host in " + WebSettingsMenuPath() + ".";
    return {};
  }
  return host + path;
}

}  // namespace

// One matching line is enough to accept the reply; the other lines are not judged and will be
// written too.
std::string CheckSupportTableLines(const std::vector<std::string>& lines, bool agencies,
                                   const std::string& name) {
  const auto capital = [](char c) { return c >= 'A' && c <= 'Z'; };
  const auto agencyLine = [&](std::string_view l) {
    // Eight characters are the least that hold the seven columns and one of the name, and this
    // test also keeps the indexes below in range. "AB1    Survey" passes: the code ends at index
    // 3, indexes 3 to 6 are blank and the name starts at 7.
    if (l.size() < 8 || !capital(l[0])) return false;
    std::size_t end = 1;  // the code: capitals and digits, then blanks to column 7
    while (end < 7 && (capital(l[end]) || (l[end] >= '0' && l[end] <= '9'))) ++end;
    if (end == 1) return false;
    for (std::size_t i = end; i < 7; ++i)
      if (l[i] != ' ') return false;
    return l.find_first_not_of(' ', 7) != std::string_view::npos;
  };
  const auto countryLine = [](std::string_view l) {
    return l.size() >= 5 && l[0] == 'R' && (l[1] == 'A' || l[1] == 'B' || l[1] == 'C');
  };
  for (const std::string& l : lines)
    if (agencies ? agencyLine(l) : countryLine(l)) return {};
  // A reply without a line of the table (an error page, "No records
  // found"): the old table stays.
  std::string said = kMsgNoData;
  said.append("\r\n").append(name).append(" was not changed.");
  return said;
}

std::string SupportTablePath(const std::string& supportFolder, const std::string& name) {
  const std::filesystem::path found = ResolveSupportFile(supportFolder, name);
  return (found.empty() ? std::filesystem::path(supportFolder) / name : found).string();
}

std::string WriteSupportTable(const std::string& supportFolder, const std::string& name,
                              const std::vector<std::string>& lines) {
  // Checked here as well as by the layout check, so that a direct call with no lines or only blank
  // ones can't empty the table.
  bool anyLine = false;
  for (const std::string& l : lines) anyLine = anyLine || !TrimBlanks(l).empty();
  // A reply of markup alone (an error page) is no table: the old one stays.
  const std::string unchanged = "\r\n" + name + " was not changed.";
  if (!anyLine) return kMsgNoData + unchanged;
  if (std::string e = ReplaceFileSafely(SupportTablePath(supportFolder, name), JoinCrLf(lines),
                                        OldVersion::ToRecycleBin);
      !e.empty())
    return e + unchanged;
  // What the run read of the old table is read again at its next use.
  SupportTableReplaced(name);
  return {};
}

std::string AgencyLine(std::string_view line) {
  // The search starts at index 7, so a "(" within the code columns cuts nothing. "ABC    Survey
  // (NY)" has its "(" at index 14 and becomes "ABC    Survey".
  const std::size_t open = line.size() > 7 ? line.find('(', 7) : std::string_view::npos;
  if (open == std::string_view::npos) return std::string(line);
  return TrimTrailingBlanks(line.substr(0, open));
}

std::vector<std::string> SupportTableLines(std::string_view reply, bool agencies) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (;;) {
    const std::size_t lf = reply.find('\n', from);
    // After a final LF `from` equals the reply's length, which substr allows: it gives an empty
    // last piece and the loop ends.
    std::string_view piece = reply.substr(from, lf == std::string_view::npos ? std::string_view::npos : lf - from);
    if (lf != std::string_view::npos && !piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
    std::string line = agencies ? AgencyLine(piece) : std::string(piece);
    // A blank line of the reply (the empty piece after its last line end
    // too) is no agency: neither counted nor written.
    const bool noAgency = agencies && TrimBlanks(line).empty();
    // Tested at the first character only, so markup after leading blanks stays in as a line.
    if (!noAgency && line.rfind("<", 0) != 0) out.push_back(std::move(line));
    if (lf == std::string_view::npos) break;
    from = lf + 1;
  }
  return out;
}

UpdateOutcome UpdateContribTable(const std::string& supportFolder) {
  int count = 0;
  UpdateOutcome o = UpdateTable(supportFolder, "/cgi-bin/get_contrib.prl", "Contrib.dat", true, count);
  if (!o.message.empty()) return o;
  o.message = "Update complete!\r\n " + std::to_string(count) + " Agencys found.";
  o.updated = count;
  return o;
}

UpdateOutcome UpdateCountryTable(const std::string& supportFolder) {
  int count = 0;
  UpdateOutcome o = UpdateTable(supportFolder, "/cgi-bin/get_country.prl", "Country.dat", false, count);
  if (!o.message.empty()) return o;
  o.message = "Update of country.dat file complete!";
  o.updated = count;
  return o;
}

// Trailing slashes go because the page paths begin with one; a setting of "/" alone becomes empty
// and counts as not set.
std::string NamesHost() {
  std::string host = GetSetting(strProgramTitle, "Settings", "NamesHost", "");
  while (!host.empty() && host.back() == '/') host.pop_back();
  return host;
}

std::string ProjectProposalUrl(std::string& error) {
  return PageUrl(AgencyHost(), "/PROJECTS/proposals/project1.shtml", "AgencyHost", error);
}

std::string LineToolUrl(std::string& error) {
  return PageUrl(AgencyHost(), "/qzvims/Line_Tool/viewer.html", "AgencyHost", error);
}

std::string QuorlinUrl(std::string& error) {
  return PageUrl(AgencyHost(), "/CORS-Proxy/tarvel6/", "AgencyHost", error);
}

std::string GnisSearchUrl(std::string& error) {
  return PageUrl(NamesHost(), "/pls/gnispublic/", "NamesHost", error);
}
