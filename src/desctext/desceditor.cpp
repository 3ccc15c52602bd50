#include "desctext/desceditor.h"

#include <array>

#include "desctext/abbreviations.h"
#include "desctext/formatdesctext.h"
#include "platform/oldtext.h"
#include "store/texthelpers.h"

int FilterDescTextKey(int code) {
  if (code == 0 || code == 8 || code == 13 || code == 32) return code;
  if ((code >= 39 && code <= 57) || (code >= 60 && code <= 62) || (code >= 65 && code <= 90) ||
      code == 94)
    return code;
  if (code >= 'a' && code <= 'z') return code - 32;
  return kDescKeyRefused;
}

std::string FilterDescTextPaste(std::string_view text, std::size_t* dropped) {
  std::string out;
  out.reserve(text.size());
  std::size_t gone = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\r' || c == '\n') {
      // CR LF, a bare CR or a bare LF is one line break.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\r\n";
      continue;
    }
    // NUL and backspace pass a key filter as editing keys, never as text.
    const int code = (c == 0 || c == 8) ? kDescKeyRefused : FilterDescTextKey(c);
    if (code == kDescKeyRefused) {
      ++gone;
      continue;
    }
    out += static_cast<char>(code);
  }
  if (dropped) *dropped = gone;
  return out;
}

DescCounters DescTextCounters(long long length) {
  return {"Char: " + FormatNumber(static_cast<double>(length), "####"),
          "Free: " + FormatNumber(static_cast<double>(kDescTextWidth - length), "####")};
}

bool ChangeClearsSpelling(std::string_view newText, std::string_view storedText) {
  return newText.size() != TrimBlanks(storedText).size();
}

bool IsStandardDescText(std::string_view text) {
  static constexpr std::array<std::string_view, 9> kStandard = {
      "",
      "RECOVERED AS DESCRIBED.",
      "RECOVERED IN GOOD CONDITION AS DESCRIBED.",
      "MARK NOT FOUND.",
      "STATION NOT FOUND.",
      "THE STRUCTURE INTO WHICH THE MARK WAS SET HAS BEEN REPLACED.",
      "THE STRUCTURE INTO WHICH THE MARK WAS SET HAS BEEN REMOVED.",
      "THE STRUCTURE INTO WHICH THE STATION WAS SET HAS BEEN REPLACED.",
      "THE STRUCTURE INTO WHICH THE STATION WAS SET HAS BEEN REMOVED.",
  };
  for (std::string_view s : kStandard)
    if (text == s) return true;
  return false;
}

bool HasDiskStamping(std::string_view text) {
  return text.find(" STAMPED ") != std::string_view::npos;
}

bool ExceedsDescTextWidth(std::string_view text) {
  return static_cast<long long>(TrimBlanks(text).size()) > kDescTextWidth;
}

std::string StationToMark(std::string_view text) { return ReplaceAll(text, "STATION", "MARK"); }

bool AutoFormatRuns(int code, int lastKey) {
  return lastKey != 32 && (code == 13 || code == 32 || code == 44);
}

namespace {

// The start of the parenthesised group that ends just before `end` in
// `text` ("(4.0 KM)"), or npos when none ends there.
std::size_t GroupEndingAt(std::string_view text, std::size_t end) {
  if (end == 0 || end > text.size() || text[end - 1] != ')') return std::string_view::npos;
  const std::size_t open = text.rfind('(', end - 1);
  if (open == std::string_view::npos || text.substr(open, end - 1 - open).find(')') != std::string_view::npos)
    return std::string_view::npos;
  return open;
}

// The word that ends just before `end` (blanks before `end` passed over).
std::string_view WordBefore(std::string_view text, std::size_t end) {
  while (end > 0 && text[end - 1] == ' ') --end;
  std::size_t start = end;
  while (start > 0 && text[start - 1] != ' ' && text[start - 1] != '\n') --start;
  return text.substr(start, end - start);
}

// The unit word a group ends with ("KM" of "(4.0 KM)").
std::string_view GroupUnit(std::string_view group) {
  std::string_view inner = group.substr(1, group.size() - 2);
  while (!inner.empty() && inner.back() == ' ') inner.remove_suffix(1);
  const std::size_t blank = inner.rfind(' ');
  return blank == std::string_view::npos ? inner : inner.substr(blank + 1);
}

}  // namespace

std::optional<DescTextEdit> AutoFormatWord(std::string_view text, long long caret) {
  if (caret <= 0) return std::nullopt;
  if (caret > static_cast<long long>(text.size())) caret = static_cast<long long>(text.size());
  const std::string_view head = text.substr(0, static_cast<std::size_t>(caret));
  // An equivalent typed right after the same one, which AutoFormat wrote
  // when the unit ended ("2.5 MI (4.0 KM) (4.0 KM)"), is not taken twice:
  // the typed copy and the blanks before it go. Only a number and a unit
  // right after a unit of another kind count; any other group ("(WALK IN)
  // (WALK IN)") is the user's.
  if (const std::size_t typed = GroupEndingAt(head, head.size()); typed != std::string_view::npos) {
    std::size_t before = typed;
    while (before > 0 && head[before - 1] == ' ') --before;
    const std::size_t held = GroupEndingAt(head, before);
    const std::string_view group = head.substr(typed);
    if (held != std::string_view::npos && head.substr(held, before - held) == group &&
        IsEquivalentOf(group, group)) {
      const int kind = LengthUnitKind(WordBefore(head, held));
      if (kind != 0 && kind != LengthUnitKind(GroupUnit(group)))
        return DescTextEdit{static_cast<long long>(before), static_cast<long long>(head.size() - before), ""};
    }
  }
  // The word starts after the last blank or line feed before the caret.
  const std::size_t blank = head.rfind(' ');
  const std::size_t lineFeed = head.rfind('\n');
  std::size_t start = 0;
  if (blank != std::string_view::npos) start = blank + 1;
  if (lineFeed != std::string_view::npos && lineFeed + 1 > start) start = lineFeed + 1;
  const std::string word = TrimBlanks(head.substr(start));
  bool wroteEquivalent = false;
  const std::string result = ApplyAbbreviationsAndUnits(word, &wroteEquivalent);
  if (result == word) return std::nullopt;
  // The unit's equivalent the text already gives after it ("5 MI| (4.0
  // KM)"): an up-to-date one is kept alone, a stale one gives way to the
  // fresh one, as Format replaces it. A group that is no equivalent of the
  // unit ("(DRIVE IN)") is the user's: the fresh equivalent goes before it.
  if (wroteEquivalent) {
    std::size_t at = head.size();
    while (at < text.size() && text[at] == ' ') ++at;
    const std::size_t close = at < text.size() && text[at] == '(' ? text.find(')', at) : std::string_view::npos;
    if (close != std::string_view::npos) {
      const std::string_view held = text.substr(at, close + 1 - at);
      const std::string_view fresh = EquivalentIn(result);
      if (IsEquivalentOf(held, fresh)) {
        if (SameEquivalent(held, fresh)) return std::nullopt;
        return DescTextEdit{static_cast<long long>(start), static_cast<long long>(close + 1 - start), result};
      }
    }
  }
  return DescTextEdit{static_cast<long long>(start), static_cast<long long>(word.size()), result};
}

std::string HistoricalTextFromDatasheet(std::string_view reply) {
  std::string out;
  std::size_t pos = 0;
  while (pos <= reply.size()) {
    std::size_t end = reply.find('\n', pos);
    if (end == std::string_view::npos) end = reply.size();
    std::string_view line = reply.substr(pos, end - pos);
    // A reply with CR LF line ends reads the same as one with LF.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() >= 8 && line[7] == '\'') {
      const std::string_view piece = line.substr(8);
      out += piece;
      out += TrimBlanks(piece).size() < 60 ? "\r\n\r\n" : " ";
    }
    if (end == reply.size()) break;
    pos = end + 1;
  }
  return out;
}

std::string HistoricalTextCaption(std::string_view pid, std::string_view designation) {
  std::string caption = "Historical Text For ";
  caption += pid;
  caption += ' ';
  caption += designation;
  return caption;
}
