#include "filetools/textviewer.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/cp1252.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "store/projectkind.h"
#include "store/texthelpers.h"
#include "platform/disk.h"

namespace fs = std::filesystem;

EditMode EditModeOf(std::string_view m) {
  if (m == "View") return EditMode::View;
  if (m == "Edit") return EditMode::Edit;
  if (m == "Linebyline") return EditMode::Linebyline;
  if (m == "PIDList") return EditMode::PIDList;
  if (m == "PID") return EditMode::PID;
  return EditMode::Other;
}

EditModeLayout LayoutForMode(EditMode mode) {
  constexpr auto K = ItemState::Keep, S = ItemState::Shown, H = ItemState::Hidden;
  switch (mode) {
    //                      file edit rec  cut copy paste eLine insDel status ok  readOnly
    case EditMode::View:       return {S, H, H, H, S, H, H, H, S, H, S};
    case EditMode::Edit:       return {S, S, H, S, S, S, K, K, S, H, H};
    case EditMode::Linebyline: return {S, H, S, K, K, K, K, S, S, H, S};
    case EditMode::PIDList:    return {H, H, H, S, S, S, K, K, H, S, H};
    case EditMode::PID:        return {S, H, H, H, H, H, K, K, H, S, H};
    case EditMode::Other:      break;
  }
  return {K, K, K, K, K, K, K, K, K, K, K};
}

LinePick PickLine(std::string_view text, long long caret, EditMode mode) {
  if (mode != EditMode::Linebyline && mode != EditMode::PID) return {};
  const long long size = static_cast<long long>(text.size());
  const long long p = std::min(caret, size);
  if (p <= 0) return {};
  // Positions from 1: a is the first LF at or after position p (the
  // character just before the caret), b the last LF at or before it.
  const std::size_t fwd = text.find('\n', static_cast<std::size_t>(p - 1));
  const std::size_t back = text.rfind('\n', static_cast<std::size_t>(p - 1));
  const long long a = fwd == std::string_view::npos ? 0 : static_cast<long long>(fwd) + 1;
  const long long b = back == std::string_view::npos ? 0 : static_cast<long long>(back) + 1;
  if (a < b) return {LinePick::Problem, 0, 0};
  if (mode == EditMode::Linebyline) return {LinePick::Select, b, a - b};
  // The PID stands after one leading blank, if there is one.
  long long start = b;
  if (start < size && text[static_cast<std::size_t>(start)] == ' ') ++start;
  return {LinePick::Select, start, std::min<long long>(6, size - start)};
}

namespace {

const std::array<unsigned char, 256>& FoldTable() {
  static const std::array<unsigned char, 256> table = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c) {
      const char ch = static_cast<char>(c);
      t[c] = static_cast<unsigned char>(UpperCase1252(std::string_view(&ch, 1))[0]);
    }
    return t;
  }();
  return table;
}

}  // namespace

FindMatch FindNextMatch(std::string_view text, std::string_view findText, long long& lngSearchPos) {
  if (findText.empty()) return {};
  const long long from = std::max<long long>(0, lngSearchPos);
  if (from <= static_cast<long long>(text.size())) {
    const auto& fold = FoldTable();
    const auto it = std::search(text.begin() + from, text.end(), findText.begin(), findText.end(),
                                [&fold](char x, char y) {
                                  return fold[static_cast<unsigned char>(x)] ==
                                         fold[static_cast<unsigned char>(y)];
                                });
    if (it != text.end()) {
      const long long start = it - text.begin();
      const long long length = static_cast<long long>(findText.size());
      lngSearchPos = start + length;
      return {true, start, length};
    }
  }
  lngSearchPos = 0;
  return {};
}

std::string ReplaceAllText(std::string_view text, std::string_view findText,
                           std::string_view replaceText) {
  if (findText.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(findText, from)) != std::string_view::npos;
       from = at + findText.size()) {
    out.append(text, from, at - from);
    out.append(replaceText);
  }
  out.append(text, from);
  return out;
}

TypedKey FilterTypedKey(int& code) {
  if (code == 13) return TypedKey::NextControl;
  if (code >= 'a' && code <= 'z') code -= 32;
  const bool passes = code == 0 || code == 8 || code == ' ' || code == '-' || code == '.' ||
                      (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z');
  return passes ? TypedKey::Pass : TypedKey::Refuse;
}

namespace {

// The old number text: a leading blank in the sign position of a number
// that is not negative.
std::string SignedNumber(long long n) { return (n >= 0 ? " " : "") + std::to_string(n); }

}  // namespace

std::string LinePanelText(long long line) { return "Line  " + SignedNumber(line); }
std::string ColPanelText(long long col) { return "Col  " + SignedNumber(col); }

long long LineNumberFromPanel(std::string_view panelText) {
  return CLngRound(Val(MidText(panelText, 7)));
}

std::string EditFileType(std::string_view name) {
  const std::string_view last = name.size() > 3 ? name.substr(name.size() - 3) : name;
  std::string type(last);
  for (char& c : type)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return type;
}

std::string DeletedLineClipText(std::string_view selected) {
  std::string out;
  out.reserve(selected.size());
  for (std::size_t i = 0; i < selected.size(); ++i) {
    if (selected[i] == '\r' && i + 1 < selected.size() && selected[i + 1] == '\n') {
      ++i;
      continue;
    }
    out += selected[i];
  }
  return out;
}

// --- Text shown in the window ------------------------------------------------

namespace {

constexpr char16_t kPictures = 0x2400;  // control pictures: U+2400 + byte for 0-31
constexpr char16_t kDeletePicture = 0x2421;

QChar StandIn(unsigned char b) {
  return b == 0x7F ? QChar(kDeletePicture) : QChar(static_cast<char16_t>(kPictures + b));
}

bool NeedsStandIn(unsigned char b) { return (b < 0x20 && b != '\t') || b == 0x7F; }

// A form feed (a page break of a listing) shows as a break of the line
// within its paragraph: the page goes on on a line of its own, and the line
// numbers stay those of the file.
constexpr unsigned char kFormFeed = 0x0C;

bool IsLineBreak(QChar c) {
  return c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

}  // namespace

QString ShowEditFragment(std::string_view bytes, bool crlf) {
  // Every byte gives at most one character: the characters are written
  // straight into a string of the bytes' length, cut to size at the end.
  const std::size_t n = bytes.size();
  QString out(static_cast<qsizetype>(n), Qt::Uninitialized);
  QChar* o = out.data();
  for (std::size_t i = 0; i < n; ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (crlf && b == '\r' && i + 1 < n && bytes[i + 1] == '\n') {
      *o++ = u'\n';
      ++i;
    } else if (!crlf && b == '\n') {
      *o++ = u'\n';
    } else if (b == kFormFeed) {
      *o++ = QChar(QChar::LineSeparator);
    } else if (NeedsStandIn(b)) {
      *o++ = StandIn(b);
    } else if (b < 0x80) {
      *o++ = QChar(static_cast<char16_t>(b));
    } else {
      *o++ = QChar(static_cast<char16_t>(Cp1252ToUnicode(b)));
    }
  }
  out.truncate(static_cast<qsizetype>(o - out.constData()));
  return out;
}

bool ShownWithCrLf(std::string_view bytes) {
  // A text with no line end at all is given CR LF line ends, the files' own.
  return bytes.find("\r\n") != std::string_view::npos || bytes.find('\n') == std::string_view::npos;
}

ShownText ShowEditText(std::string_view bytes) {
  ShownText shown;
  shown.crlf = ShownWithCrLf(bytes);
  shown.text = ShowEditFragment(bytes, shown.crlf);
  return shown;
}

std::string EditTextBytes(QStringView shown, bool crlf) {
  std::string out;
  out.reserve(static_cast<std::size_t>(shown.size()) + 64);
  for (QChar c : shown) {
    const char16_t u = c.unicode();
    if (c == QChar::LineSeparator) {
      out += static_cast<char>(kFormFeed);
    } else if (IsLineBreak(c)) {
      if (crlf) out += '\r';
      out += '\n';
    } else if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u >= kPictures && u < kPictures + 0x20) {
      out += static_cast<char>(u - kPictures);
    } else if (u == kDeletePicture) {
      out += '\x7F';
    } else {
      const int b = UnicodeToCp1252(u);
      out += b < 0 ? '?' : static_cast<char>(b);
    }
  }
  return out;
}

QString ShownPasteText(const QString& clipboard) {
  QString out;
  out.reserve(clipboard.size());
  for (qsizetype i = 0; i < clipboard.size(); ++i) {
    const QChar c = clipboard[i];
    if (c == u'\r') {
      if (i + 1 < clipboard.size() && clipboard[i + 1] == u'\n') ++i;
      out += u'\n';
    } else if (IsLineBreak(c)) {
      out += u'\n';
    } else if (c.unicode() < 0x80 && NeedsStandIn(static_cast<unsigned char>(c.unicode()))) {
      out += StandIn(static_cast<unsigned char>(c.unicode()));
    } else {
      out += c;
    }
  }
  return out;
}

// --- Save --------------------------------------------------------------------------

std::string ReadOnlySaveRefusal(const std::string& path) {
  return path + "\r\nis read-only: the changes cannot be saved to it, and it was left as it was.";
}

SaveOutcome SaveEditText(const fs::path& named, const std::string& text, std::string& errorText) {
  errorText.clear();
  // The file the name means in any case ("bay.txt" typed beside "BAY.TXT"):
  // its read-only mark, the recycle bin and the replacement all take that
  // one, as for the exact name.
  const fs::path path = FileOnDisk(named);
  // A file marked read-only stays as it is, as the old platform's write
  // refused it (the replacement would otherwise take its name regardless);
  // so does one the system will not let change (its folder or disk is
  // read-only). The message says so: nothing was tried with the recycle bin.
  const disk::Info info = disk::InfoOf(path);
  const bool existing = info.exists && info.isFile;
  if (existing && ProjectIsReadOnly(path.string())) {
    errorText = ReadOnlySaveRefusal(path.string());
    return SaveOutcome::Failed;
  }
  std::string why;
  if (text.empty()) {
    // Nothing is written: the file the text came from goes to the recycle
    // bin, as a shell delete that can be undone (a file not there is fine).
    if (!existing) return SaveOutcome::NothingToSave;
    why = MoveToRecycleBin(path);
    if (why.empty()) return SaveOutcome::NothingToSave;
  } else {
    why = ReplaceFileSafely(path, text, OldVersion::ToRecycleBin);
    if (why.empty()) return SaveOutcome::Saved;
  }
  // Every failure ends with the line the window has always shown.
  const std::string_view last = kRecycleBinFailure;
  if (!why.ends_with(last)) {
    why += "\r\n";
    why += last;
  }
  errorText = why;
  return SaveOutcome::Failed;
}
