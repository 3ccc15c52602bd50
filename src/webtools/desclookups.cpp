/*
 * Cuts service replies and listings into lines and picks out parts by line start and fixed
 * columns. It works on text alone and keeps no state between calls. The functions share a splitter
 * and a column reader whose positions count from 1. Replies are split at line feeds with a
 * trailing CR removed per line, so both kinds of line end are read alike.
 */
#include "webtools/desclookups.h"

#include <charconv>
#include <optional>

#include "store/texthelpers.h"

namespace {

// There is one piece more than there are separators: "a\nb\n" gives "a", "b" and "", and an empty
// text gives one empty piece. `sep` must not be empty, or the search would never advance.
std::vector<std::string> SplitAt(std::string_view text, std::string_view sep) {
  std::vector<std::string> out;
  std::size_t from = 0;
  while (true) {
    const std::size_t at = text.find(sep, from);
    if (at == std::string_view::npos) {
      out.emplace_back(text.substr(from));
      return out;
    }
    out.emplace_back(text.substr(from, at - from));
    from = at + sep.size();
  }
}

// `first` counts from 1: columns 3 and 2 long of "ABCDEF" are "CD". The size test keeps substr
// from throwing on a short line; a line that ends inside the range gives what it has.
std::string_view Columns(std::string_view line, std::size_t first, std::size_t count) {
  if (line.size() < first) return {};
  return line.substr(first - 1, count);
}

// A whole number as the old integer conversion reads it: blanks around,
// an optional sign, digits; anything else is no number.
std::optional<long> WholeNumber(std::string_view text) {
  const std::string t = TrimBlanks(text);
  std::string_view digits = t;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  for (char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  long value = 0;
  // from_chars takes a minus sign but no plus, so a plus is stepped over. A number too large for a
  // long also counts as no number.
  const char* begin = t.data() + (t.front() == '+' ? 1 : 0);
  if (std::from_chars(begin, t.data() + t.size(), value).ec != std::errc{}) return std::nullopt;
  return value;
}

}  // namespace

std::vector<std::string> SplitDatasheetFile(std::string_view bytes) {
  // One CR LF anywhere decides for the whole file; single line feeds then stay inside their lines.
  if (bytes.find("\r\n") != std::string_view::npos) return SplitAt(bytes, "\r\n");
  return SplitAt(bytes, "\n");
}

std::vector<std::string> CountyMarkList(std::string_view reply) {
  std::vector<std::string> marks;
  for (std::string line : SplitAt(reply, "\n")) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() < 6 || line.compare(0, 6, "|....|") != 0) continue;
    // The columns are not trimmed, so padding blanks stay in the entry.
    marks.push_back(std::string(Columns(line, 7, 6)) + " " + std::string(Columns(line, 52, 30)));
  }
  return marks;
}

std::string MarkErrorBlocks(std::string_view listing, std::string_view ssnText,
                            std::string& error) {
  error.clear();
  std::string result, block;
  std::vector<std::string> lines = SplitAt(listing, "\n");
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  for (std::string line : lines) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with("END OF")) break;
    // The line joins the block before it is tested: an "SSN:" line is thus part of its own block,
    // while a "STARTED" line is cleared away with what came before it.
    if (!TrimBlanks(line).empty()) block += line + "\r\n";
    if (line.starts_with("STARTED")) block.clear();
    if (line.find("SSN:") != std::string::npos) {
      const std::optional<long> lineSsn = WholeNumber(Columns(line, 16, 4));
      const std::optional<long> boxSsn = WholeNumber(ssnText);
      if (!lineSsn || !boxSsn) {
        // Blocks already gathered are given up as well.
        error = "Type mismatch";
        return {};
      }
      // Compared as numbers, so "0012" in the listing matches "12" in the box.
      if (*lineSsn == *boxSsn) result += block + "\r\n";
      block.clear();
    }
  }
  return result;
}

std::string DatasheetLinesOfPid(std::string_view reply, std::string_view pid) {
  const std::string lead = " " + std::string(pid);
  std::string kept;
  for (std::string line : SplitAt(reply, "\n")) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() < lead.size() || line.compare(0, lead.size(), lead) != 0) continue;
    if (line.find("<a") != std::string::npos) continue;
    kept += line + "\r\n";
  }
  return kept;
}
