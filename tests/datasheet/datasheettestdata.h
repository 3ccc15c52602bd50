#pragma once
// Datasheet fixtures: lines built by placing texts at the format's columns
// (given here as plain numbers, independent of the code's tables), and a
// support folder with small code tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "store/descrecord.h"
#include "store/lookups.h"
#include "store/programwide.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace dstest {

// One datasheet line: column 1 blank, the prefix in 2-7, then texts placed
// at 1-based columns (later texts overwrite; gaps are blanks).
class L {
 public:
  explicit L(std::string_view prefix = "AB1234") {
    s_ = " ";
    s_ += std::string(prefix.substr(0, 6));
    s_.resize(7, ' ');
  }
  L& At(int column, std::string_view text) {
    const std::size_t from = static_cast<std::size_t>(column - 1);
    if (s_.size() < from + text.size()) s_.resize(from + text.size(), ' ');
    s_.replace(from, text.size(), text);
    return *this;
  }
  L& Key(std::string_view text) { return At(8, text); }
  operator std::string() const { return s_; }  // NOLINT(implicit)
  std::string str() const { return s_; }

 private:
  std::string s_;
};

inline std::string PageStart() { return "1"; }

// Contrib.dat: category, code in 2-7, name from 8.
inline const char* kContrib =
    "FQZV   ORLAVEX\r\n"
    "FUSMARIUS MARITANE\r\n"
    "SQZSTA EXAMPLE STATE ROADS OFFICE (FORMERLY QZ SRO)\r\n";

inline const char* kMonumentCategory = "D;DB\r\nD;DS\r\nD;DE\r\nL;05\r\nR;F\r\n";

inline const char* kMonument =
    "DB;bench mark disk\r\n"
    "DS;triangulation station disk\r\n"
    "DE;traverse station disk\r\n"
    "F;flange-encased rod\r\n";

inline const char* kSetting =
    "00 UNSPECIFIED SETTING\r\n"
    "07 SET IN TOP OF CONCRETE MONUMENT\r\n"
    "36 SET IN A MASSIVE STRUCTURE\r\n";

// Points the support folder at a fresh folder with the small tables.
class DatasheetTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    strProgramTitle = "Parvane";
    support = pvtest::MakeTempDir("support");
    strSupportPath = support.string() + "/";
    pvtest::WriteBytes(support / "Contrib.dat", kContrib);
    pvtest::WriteBytes(support / "Monument_Category.dat", kMonumentCategory);
    pvtest::WriteBytes(support / "Monument.dat", kMonument);
    pvtest::WriteBytes(support / "Setting.dat", kSetting);
    ClearDescRecord();
  }
  std::filesystem::path support;
};

}  // namespace dstest
