// The shipped support tables against the D-file check: the codes the
// programs write themselves pass it, every county of Country.dat is
// accepted, and every town's county is one Country.dat names.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "checktestdata.h"
#include "dfilecheck/fieldvalidators.h"
#include "platform/lineends.h"
#include "store/texthelpers.h"
#include "support/testenv.h"

namespace checktest {

namespace {

std::vector<std::string> ShippedTableLines(const char* name) {
  std::vector<std::string> out;
  for (const std::string& l : SplitLines(pvtest::ReadBytes(pvtest::SupportDir() / name)))
    if (!l.empty()) out.push_back(l);
  return out;
}

// (state, county code, county name) of every county line of the US block.
std::vector<std::vector<std::string>> ShippedUsCounties() {
  std::vector<std::vector<std::string>> out;
  bool us = false;
  std::string state;
  for (const std::string& l : ShippedTableLines("Country.dat")) {
    if (l.compare(0, 3, "RA*") == 0) us = l.substr(4, 2) == "US";
    else if (l.compare(0, 3, "RB*") == 0) state = l.substr(4, 2);
    else if (us && l.compare(0, 3, "RC*") == 0) out.push_back({state, l.substr(4, 3), l.substr(8)});
  }
  return out;
}

}  // namespace

class ShippedTablesCheckTest : public DFileCheckTest {};

// A new mark as the B-file import makes it (category O, type Z, setting 00,
// stability D, magnetic N, logo NONE) and the logo category and code the
// leveling program writes ("M" and "NONE") draw no finding of the monument,
// setting, stability, magnetic and logo groups.
TEST_F(ShippedTablesCheckTest, CodesTheProgramsWritePassTheCheck) {
  DescRecord m = NewMark();
  m.SurfCat = "O";
  m.SurfType = "Z";
  m.SurfSetCode = "00";
  m.SetPhrase = "";
  m.SurfStability = "D";
  m.SurfMagCode = "N";
  m.FPRCode = "";
  m.Stamping = "";
  m.LogoAgency = "NONE";
  std::string dsc = Export({m, Recovery()});
  EXPECT_EQ(Findings(CheckCopy(dsc)), "");
  Put(dsc, "0001", 294, "MNONE  ");
  EXPECT_EQ(Findings(CheckCopy(dsc)), "");
}

TEST_F(ShippedTablesCheckTest, EveryCountyOfCountryDatIsAccepted) {
  ResetCheckState();
  intCurrentSSN = 1;
  const auto counties = ShippedUsCounties();
  ASSERT_GT(counties.size(), 3000u);
  CheckListing list;
  for (const auto& c : counties) {
    CheckCountryStateCounty("US", c[0], c[1], c[2], list);
    ASSERT_EQ(list.text, "") << c[0] << " " << c[1] << " " << c[2];
  }
}

// Towns.txt: state in columns 46-47, county name from column 49.
TEST_F(ShippedTablesCheckTest, EveryTownsCountyIsInCountryDat) {
  std::set<std::pair<std::string, std::string>> known;
  for (const auto& c : ShippedUsCounties()) known.insert({c[0], c[2]});
  for (const std::string& l : ShippedTableLines("Towns.txt")) {
    ASSERT_GE(l.size(), 47u) << l;
    const std::string county = TrimBlanks(l.size() > 48 ? l.substr(48) : "");
    if (county.empty()) continue;  // a town Country.dat has no county for
    EXPECT_TRUE(known.count({l.substr(45, 2), county})) << l;
  }
}

}  // namespace checktest
