// The house rule for positions: a record's Latitude, Longitude, LatHemi and
// LonHemi fields are named only by the store's position code
// (store/markposition.*). Every other command takes a mark's position
// through PositionOf and stores one through the setters there, so no reader
// computes on the stored text by a rule of its own and no writer stores a
// text the readers cannot place.
//
// This test reads the sources under src/ and names each file and line that
// names one of the four fields: a member access (".Latitude", "->LonHemi"),
// a member pointer ("&DescRecord::LatHemi"), a macro given the field's name
// ("KEEP(Latitude)"), or the field table by name (GetDescField(rec,
// "Latitude")). Files that still do so and have not been moved to the value
// yet are listed in positionfields_notmoved.inc; that list only shrinks: a
// file that no longer names the fields must leave it.
#include <gtest/gtest.h>

#include "support/sourcecode.h"

#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace positionfields_rule {

namespace fs = std::filesystem;

// The files whose code is the record's position code.
const std::set<std::string> kAllowed = {
    "src/store/descrecord.h",
    "src/store/markposition.h",
    "src/store/markposition.cpp",
    // The old record layout converted field by field, byte for byte.
    "src/store/oldlayout.cpp",
};

// Files that still name the fields and wait to be moved to the value.
const std::set<std::string> kNotYetMoved = {
#include "positionfields_notmoved.inc"
};

const std::set<std::string> kFields = {"Latitude", "Longitude", "LatHemi", "LonHemi"};


struct Tok {
  std::string text;
  int line = 0;
};

std::vector<Tok> Tokenize(const std::string& code) {
  std::vector<Tok> out;
  int line = 1;
  for (std::size_t i = 0; i < code.size();) {
    const char c = code[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      std::size_t e = i;
      while (e < code.size() && (std::isalnum(static_cast<unsigned char>(code[e])) || code[e] == '_')) ++e;
      out.push_back({code.substr(i, e - i), line});
      i = e;
    } else if (c == ':' && i + 1 < code.size() && code[i + 1] == ':') {
      out.push_back({"::", line});
      i += 2;
    } else if (c == '-' && i + 1 < code.size() && code[i + 1] == '>') {
      out.push_back({"->", line});
      i += 2;
    } else {
      out.push_back({std::string(1, c), line});
      ++i;
    }
  }
  return out;
}

bool AllCaps(const std::string& t) {
  bool letter = false;
  for (char c : t) {
    if (std::islower(static_cast<unsigned char>(c))) return false;
    letter = letter || std::isupper(static_cast<unsigned char>(c));
  }
  return letter;
}

// The lines of one source text that name a position field.
std::vector<int> FieldLines(const std::string& text) {
  std::set<int> lines;
  const std::vector<Tok> t = Tokenize(pvtest::CodeOnly(text));
  for (std::size_t k = 1; k < t.size(); ++k) {
    if (!kFields.count(t[k].text)) continue;
    const std::string& before = t[k - 1].text;
    // rec.Latitude, rec->LatHemi, DescRecord::Longitude (an enum's own
    // AngleAxis::Latitude is no field).
    if (before == "." || before == "->" || (before == "::" && k >= 2 && t[k - 2].text == "DescRecord")) {
      lines.insert(t[k].line);
      continue;
    }
    // A macro given the field's name: KEEP(Latitude), offsetof(DescRecord, LonHemi).
    if (before == "(" && k >= 2 && k + 1 < t.size() && t[k + 1].text == ")" && AllCaps(t[k - 2].text)) lines.insert(t[k].line);
    if (before == "," && k >= 3 && t[k - 2].text == "DescRecord" && t[k - 4].text == "offsetof") lines.insert(t[k].line);
  }
  // The field table by name.
  static const std::regex byName(R"re((Get|Set|Find)DescField\s*\([^;]*"(Latitude|Longitude|LatHemi|LonHemi)")re");
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number)
    if (std::regex_search(line, byName)) lines.insert(number);
  return {lines.begin(), lines.end()};
}

struct Finding {
  std::string file;  // relative to the source tree's top
  int line = 0;
};

// Every line under `root`/src that names a position field.
std::vector<Finding> Scan(const fs::path& root) {
  std::vector<Finding> out;
  for (const auto& entry : fs::recursive_directory_iterator(root / "src")) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    if (ext != ".cpp" && ext != ".h" && ext != ".inc") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string rel = fs::relative(entry.path(), root).generic_string();
    for (int line : FieldLines(text.str())) out.push_back({rel, line});
  }
  std::sort(out.begin(), out.end(), [](const Finding& a, const Finding& b) {
    return a.file != b.file ? a.file < b.file : a.line < b.line;
  });
  return out;
}

// The findings in files neither allowed nor listed as not yet moved.
std::vector<Finding> Violations(const std::vector<Finding>& found) {
  std::vector<Finding> out;
  for (const Finding& f : found)
    if (!kAllowed.count(f.file) && !kNotYetMoved.count(f.file)) out.push_back(f);
  return out;
}

std::string Listing(const std::vector<Finding>& found) {
  std::string s;
  for (const Finding& f : found) s += "  " + f.file + ":" + std::to_string(f.line) + "\n";
  return s;
}

fs::path SourceRoot() {
  const char* root = std::getenv("PV_SOURCE_DIR");
  return root && *root ? fs::path(root) : fs::path(".");
}

// --- Position columns of the file layouts, taken by index ---
//
// A file's position columns enter through its column table and the one
// reader of stored texts (DFilePositionField, TvlPositionField; the store's
// PositionFieldOf), never cut from the line by a reader of its own: record
// 10's latitude (columns 18-23) and longitude (25-31), a point record's
// (*30*) packed position (68-80, 68-73, 74-80), a D-file position record's
// texts (3-14, 16-28). A call that cuts one of these spans by its numbers
// (MidText(line, 18, 6), Trim(r, 3, 12), RecordColumns(rec, 68, 13)) is a
// reader taking the position by index. Files that still do so and wait to
// be moved are listed in positioncolumns_notmoved.inc; the list only
// shrinks.

const std::set<std::string> kColumnsNotYetMoved = {
#include "positioncolumns_notmoved.inc"
};

// The (start, width) spans that hold a position's text in some layout.
const std::set<std::pair<int, int>> kPositionSpans = {
    {18, 6}, {25, 7},            // unified record 10
    {68, 13}, {68, 6}, {74, 7},  // point record *30*
    {3, 12}, {16, 13},           // D-file position record
};

// The lines of one source text that cut a position span by its numbers:
// a call whose last two arguments are the span's start and width.
std::vector<int> IndexLines(const std::string& text) {
  static const std::regex call(R"re(\b\w+\s*\(\s*(?:[^(),;"]|\([^()]*\))+,\s*(\d+)\s*,\s*(\d+)\s*\))re");
  std::set<int> lines;
  std::istringstream in(pvtest::CodeOnly(text));
  std::string line;
  for (int number = 1; std::getline(in, line); ++number)
    for (auto it = std::sregex_iterator(line.begin(), line.end(), call); it != std::sregex_iterator(); ++it)
      if (kPositionSpans.count({std::stoi((*it)[1]), std::stoi((*it)[2])})) lines.insert(number);
  return {lines.begin(), lines.end()};
}

std::vector<Finding> ScanIndexReaders(const fs::path& root) {
  std::vector<Finding> out;
  for (const auto& entry : fs::recursive_directory_iterator(root / "src")) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    if (ext != ".cpp" && ext != ".h" && ext != ".inc") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string rel = fs::relative(entry.path(), root).generic_string();
    for (int line : IndexLines(text.str())) out.push_back({rel, line});
  }
  std::sort(out.begin(), out.end(), [](const Finding& a, const Finding& b) {
    return a.file != b.file ? a.file < b.file : a.line < b.line;
  });
  return out;
}

}  // namespace positionfields_rule

using namespace positionfields_rule;

TEST(PositionColumnsRule, NoReaderCutsAPositionFromAFileLineByIndex) {
  std::vector<Finding> bad;
  for (const Finding& f : ScanIndexReaders(SourceRoot()))
    if (!kColumnsNotYetMoved.count(f.file)) bad.push_back(f);
  EXPECT_TRUE(bad.empty()) << "These lines cut a position's columns from a file line by their numbers; read "
                              "them through the layout's position reader (DFilePositionField, "
                              "TvlPositionField) or PositionFieldOf:\n"
                           << Listing(bad);
}

TEST(PositionColumnsRule, TheNotYetMovedListHoldsOnlyFilesThatStillCutPositions) {
  std::set<std::string> cutting;
  for (const Finding& f : ScanIndexReaders(SourceRoot())) cutting.insert(f.file);
  for (const std::string& file : kColumnsNotYetMoved)
    EXPECT_TRUE(cutting.count(file)) << file
                                     << " no longer cuts a position by index: take it off "
                                        "tests/store/positioncolumns_notmoved.inc";
}

TEST(PositionColumnsRule, EveryCutOfAPositionSpanIsFoundAndNothingElse) {
  struct Case {
    const char* code;
    bool found;
  };
  const Case cases[] = {
      {"const std::string_view lat = MidText(line, 18, 6), lon = MidText(line, 25, 7);", true},
      {"std::string pos = RecordColumns(rec, 68, 13);", true},
      {"if (IsBlankField(MidText(record, 74, 7))) return {};", true},
      {"const std::string lat = Trim(r, 3, 12);", true},
      {"x = Field(rec.view(), 16, 13);", true},
      {"const std::string state = MidText(line, 47, 2);", false},
      {"std::string pid = MidText(line, 73, 6);", false},
      {"// MidText(line, 18, 6) was the old reader", false},
      {"Put(line, 18, \"N\");", false},
      {"PositionField f = TvlPositionField(line, TvlMark, AngleAxis::Latitude);", false},
      // A column table's own row names its span: that is the table.
      {"PV_DCOL(\"Latitude\", 3, 12), PV_TCOL(\"Latitude\", 18, 6, Raw),", false},
  };
  for (const Case& c : cases) EXPECT_EQ(!IndexLines(c.code).empty(), c.found) << c.code;
}

TEST(PositionFieldsRule, OnlyTheStoresPositionCodeNamesTheRecordsPositionFields) {
  const std::vector<Finding> bad = Violations(Scan(SourceRoot()));
  EXPECT_TRUE(bad.empty()) << "These lines name a record's Latitude, Longitude, LatHemi or LonHemi; take the "
                              "position through PositionOf and store it through SetPosition "
                              "(store/markposition.h):\n"
                           << Listing(bad);
}

TEST(PositionFieldsRule, TheNotYetMovedListHoldsOnlyFilesThatStillNameTheFields) {
  std::set<std::string> touching;
  for (const Finding& f : Scan(SourceRoot())) touching.insert(f.file);
  for (const std::string& file : kNotYetMoved)
    EXPECT_TRUE(touching.count(file)) << file
                                      << " no longer names the position fields: take it off "
                                         "tests/store/positionfields_notmoved.inc";
}

// The scanner itself, on sources a new file might hold: each form of access
// is found, and what only looks like one is not.
TEST(PositionFieldsRule, EveryFormOfAccessIsFoundAndNothingElse) {
  struct Case {
    const char* code;
    bool found;
  };
  const Case cases[] = {
      {"rec.Latitude = text;", true},
      {"x = p->LonHemi.view();", true},
      {"bind(box, &DescRecord::LatHemi);", true},
      {"{&Boxes::MinLon, nullptr, PV_KEEP(Longitude)},", true},
      {"auto o = offsetof(DescRecord, Longitude);", true},
      {"std::string s = GetDescField(rec, \"Latitude\");", true},
      {"SetDescField(CurDesc, \"LonHemi\", \"W\");", true},
      {"CurDesc . Longitude = x;", true},
      {"double a = SignedAngle(t, l, AngleAxis::Latitude, e);", false},
      {"// rec.Latitude is the stored text", false},
      {"/* p->LatHemi */ int k = 0;", false},
      {"caption(\"Latitude:\"); box(\"rec.Latitude\");", false},
      {"int Latitude = 0; Latitude += 1;", false},
  };
  for (const Case& c : cases) EXPECT_EQ(!FieldLines(c.code).empty(), c.found) << c.code;
}

// A file added to a tree that names the fields is a violation with its
// file and line; the same file in the store's position code is not.
TEST(PositionFieldsRule, ANewFileNamingTheFieldsFailsTheRule) {
  const fs::path root = fs::path(::testing::TempDir()) / "positionfields_tree";
  fs::remove_all(root);
  fs::create_directories(root / "src/newtool");
  fs::create_directories(root / "src/store");
  std::ofstream(root / "src/newtool/newexport.cpp") << "#include \"store/descrecord.h\"\n\n"
                                                       "std::string Lat(const DescRecord& r) {\n"
                                                       "  return r.Latitude.str();\n}\n";
  std::ofstream(root / "src/store/markposition.cpp") << "void Set(DescRecord& r) { r.LatHemi = \"N\"; }\n";
  std::ofstream(root / "src/newtool/clean.cpp") << "MarkPosition p = PositionOf(rec);\n";
  const std::vector<Finding> bad = Violations(Scan(root));
  ASSERT_EQ(bad.size(), 1u) << Listing(bad);
  EXPECT_EQ(bad[0].file, "src/newtool/newexport.cpp");
  EXPECT_EQ(bad[0].line, 4);
  fs::remove_all(root);
}
