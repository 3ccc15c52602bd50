#pragma once
// What the house-rule tests read of a source file: its code alone.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace pvtest {

// The source with its comments, its #include lines and the contents of its
// string and character literals (raw strings too) blanked out, newlines
// kept so line numbers hold. The first character of a string is kept when
// it is ':' (a resource path stays visible as such); a quote after a hex
// digit is a digit separator (1'000), not a literal.
inline std::string CodeOnly(const std::string& text) {
  std::string out = text;
  const std::size_t n = text.size();
  std::size_t i = 0;
  const auto blank = [&](std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to && k < n; ++k)
      if (out[k] != '\n') out[k] = ' ';
  };
  while (i < n) {
    const char c = text[i];
    if (c == '#' && (i == 0 || text[i - 1] == '\n') && text.compare(i, 8, "#include") == 0) {
      std::size_t e = text.find('\n', i);
      if (e == std::string::npos) e = n;
      blank(i, e);
      i = e;
    } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
      std::size_t e = text.find('\n', i);
      if (e == std::string::npos) e = n;
      blank(i, e);
      i = e;
    } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
      std::size_t e = text.find("*/", i + 2);
      e = e == std::string::npos ? n : e + 2;
      blank(i, e);
      i = e;
    } else if (c == 'R' && i + 1 < n && text[i + 1] == '"' &&
               (i == 0 || !(std::isalnum(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '_'))) {
      const std::size_t open = text.find('(', i + 2);
      if (open == std::string::npos) break;
      const std::string close = ")" + text.substr(i + 2, open - i - 2) + "\"";
      std::size_t e = text.find(close, open);
      e = e == std::string::npos ? n : e + close.size();
      blank(i + 2, e - 1);
      i = e;
    } else if (c == '"' || (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(text[i - 1]))))) {
      std::size_t e = i + 1;
      while (e < n && text[e] != c && text[e] != '\n') e += text[e] == '\\' ? 2 : 1;
      blank(i + 1 + (c == '"' && e > i + 1 && text[i + 1] == ':' ? 1 : 0), std::min(e, n));
      i = e + 1;
    } else {
      ++i;
    }
  }
  return out;
}

// The lines (1-based) of each raw Val( call in `code` (CodeOnly's text):
// "Val(" not part of a longer name nor a member or qualified name. The
// house rules for number fields count them.
inline std::vector<int> RawValLines(const std::string& code) {
  std::vector<int> lines;
  int line = 1;
  for (std::size_t i = 0; i < code.size(); ++i) {
    if (code[i] == '\n') ++line;
    if (code.compare(i, 4, "Val(") != 0) continue;
    const char before = i > 0 ? code[i - 1] : ' ';
    if (std::isalnum(static_cast<unsigned char>(before)) || before == '_' || before == '.' || before == ':' ||
        before == '>')
      continue;
    lines.push_back(line);
  }
  return lines;
}

// The house rule for number fields over `folder` of the source tree `src`:
// each .cpp and .h file may hold as many raw Val( calls as `allowed` gives
// for its path relative to `src` (none when not listed). Returns a line for
// each file holding more, naming its lines; "" when every file keeps to it.
inline std::string RawValsOverAllowed(const std::filesystem::path& src, const std::string& folder,
                                      const std::map<std::string, int>& allowed) {
  namespace fs = std::filesystem;
  std::string more;
  for (auto it = fs::recursive_directory_iterator(src / folder); it != fs::recursive_directory_iterator(); ++it) {
    const std::string ext = it->path().extension().string();
    if (!it->is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    const std::string rel = fs::relative(it->path(), src).generic_string();
    std::ifstream in(it->path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::vector<int> lines = RawValLines(CodeOnly(text.str()));
    const auto listed = allowed.find(rel);
    const int limit = listed == allowed.end() ? 0 : listed->second;
    if (static_cast<int>(lines.size()) > limit) {
      more += "  src/" + rel + ": " + std::to_string(lines.size()) + " raw Val( calls, " + std::to_string(limit) +
              " allowed; lines";
      for (int l : lines) more += " " + std::to_string(l);
      more += "\n";
    }
  }
  return more;
}

}  // namespace pvtest
