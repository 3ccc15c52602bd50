// Country.dat county test, lower-case test, the KML line placemark and the
// whole-file line writer, against byte-exact expectations.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "leveling/common/filehelpers.h"
#include "store/programwide.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

// NJ lists ESSEX; VA's last county runs on into the
// next record kinds, which stay part of its text.
const char* kCountry =
    "RA*;US UNITED STATES\r\n"
    "RB*;DE DELAWARE                                                    \r\n"
    "RC*;001;KENT\r\n"
    "RC*;003;NEW CASTLE\r\n"
    "RB*;NJ NEW JERSEY                                                  \r\n"
    "RC*;013;ESSEX\r\n"
    "RC*;021;MERCER\r\n"
    "RB*;VA VIRGINIA                                                    \r\n"
    "RC*;159;RICHMOND\r\n";

// Each test gets its own temporary folder as the program-wide support folder, so a look-up sees
// the table that test wrote, or none.
class FileHelpers : public ProgramStateTest {
 protected:
  void SetUp() override {
    // The base set-up runs first, so nothing it does to the shared state can undo the path set
    // below.
    ProgramStateTest::SetUp();
    dir_ = pvtest::MakeTempDir("support");
    strSupportPath = dir_.string() + "/";
  }
  fs::path dir_;
};

TEST_F(FileHelpers, CountryDatHasEntry) {
  pvtest::WriteBytes(dir_ / "country.DAT", kCountry);  // found without regard to case
  // A county belongs to the nearest RB* record above it: ESSEX stands under NJ, so the same name
  // asked for DE fails below.
  EXPECT_TRUE(CountryDatHasEntry("NJ", "ESSEX"));
  EXPECT_TRUE(CountryDatHasEntry("DE", "NEW CASTLE"));
  // RICHMOND is the table's last line, so the search must also match with no later RB* record to
  // end the state.
  EXPECT_TRUE(CountryDatHasEntry("VA", "RICHMOND"));
  // Listed under another state.
  EXPECT_FALSE(CountryDatHasEntry("DE", "ESSEX"));
  // The state record itself is compared too, from its fifth character on
  // ("DE DELAWARE" gives "ELAWARE"), so a name equal to that text matches.
  EXPECT_TRUE(CountryDatHasEntry("DE", "ELAWARE"));
  // The fifth character of "DE DELAWARE" is the E after the D, so the full name is one letter
  // longer than the text compared.
  EXPECT_FALSE(CountryDatHasEntry("DE", "DELAWARE"));
  // The table is compared as stored.
  EXPECT_FALSE(CountryDatHasEntry("NJ", "Essex"));
  EXPECT_FALSE(CountryDatHasEntry("nj", "ESSEX"));
  EXPECT_FALSE(CountryDatHasEntry("NJ", ""));
  EXPECT_FALSE(CountryDatHasEntry("", "ESSEX"));
}

TEST_F(FileHelpers, CountryDatMissingIsFalse) {
  // No table has been written here: a missing file answers false, as does an empty support path.
  EXPECT_FALSE(CountryDatHasEntry("NJ", "ESSEX"));
  strSupportPath.clear();
  EXPECT_FALSE(CountryDatHasEntry("NJ", "ESSEX"));
}

// This replaces the fixture's folder with the shipped one, so the answers depend on the real table
// and not on kCountry.
TEST_F(FileHelpers, ShippedCountryDat) {
  strSupportPath = pvtest::SupportDir().string() + "/";
  EXPECT_TRUE(CountryDatHasEntry("NJ", "ESSEX"));
  EXPECT_FALSE(CountryDatHasEntry("DE", "ESSEX"));
}

TEST(HasLowerCase, CodesAbove96) {
  EXPECT_FALSE(HasLowerCase(""));
  EXPECT_FALSE(HasLowerCase("ABC 123 XYZ"));
  EXPECT_FALSE(HasLowerCase("`@[]^_"));  // 96 and below
  EXPECT_TRUE(HasLowerCase("ABc"));
  EXPECT_TRUE(HasLowerCase("A~"));
  EXPECT_TRUE(HasLowerCase("A{"));
  // As a signed char, C9 is -55 and would fall below 96; it must be compared as 201.
  EXPECT_TRUE(HasLowerCase("A\xC9"));  // above 127
}

TEST(WriteKmlLinePlacemark, ElevenLinesByteForByte) {
  std::ostringstream out;
  // The stale text shows that a successful call clears err itself.
  std::string err = "stale";
  // Latitude is passed first, but KML puts longitude first, so 38.5, -77.25 comes out as
  // -77.25,38.5.
  WriteKmlLinePlacemark(out, "LINE 1", 38.5, -77.25, 38.75, -77.125, "#lvlLine", err);
  EXPECT_EQ(err, "");
  EXPECT_EQ(out.str(),
            "  <Placemark>\r\n"
            "    <name>LINE 1</name>\r\n"
            "    <styleUrl>#lvlLine</styleUrl>\r\n"
            "    <LineString>\r\n"
            "      <tessellate>1</tessellate>\r\n"
            "      <coordinates>\r\n"
            "        -77.25,38.5\r\n"
            "        -77.125,38.75\r\n"
            "      </coordinates>\r\n"
            "    </LineString>\r\n"
            "  </Placemark>\r\n");
}

// A single zero among the four drops the whole placemark, even for a true place on the equator,
// and this is no error: err is still cleared.
TEST(WriteKmlLinePlacemark, AnyZeroCoordinateWritesNothing) {
  for (int zero = 0; zero < 4; ++zero) {
    double c[4] = {38.5, -77.25, 38.75, -77.125};
    c[zero] = 0;
    std::ostringstream out;
    std::string err = "stale";
    WriteKmlLinePlacemark(out, "N", c[0], c[1], c[2], c[3], "#s", err);
    EXPECT_EQ(out.str(), "") << zero;
    EXPECT_EQ(err, "");
  }
}

TEST(WriteKmlLinePlacemark, WriteFailureIsReported) {
  std::ostringstream out;
  // A stream already bad refuses all output; the coordinates are nonzero so that the call gets as
  // far as writing.
  out.setstate(std::ios::badbit);
  std::string err;
  WriteKmlLinePlacemark(out, "N", 38.5, -77.25, 38.75, -77.125, "#s", err);
  EXPECT_NE(err, "");
}

TEST(WriteLinesToFile, ReplacesContentWithCrLfLines) {
  const fs::path dir = pvtest::MakeTempDir("lines");
  const std::string path = (dir / "out.hgz").string();
  // The old 28 bytes outlast the new 10, so a file not cut short would show its old tail.
  pvtest::WriteBytes(path, "old content that is longer\r\n");
  std::string err = "stale";
  WriteLinesToFile(path, {"A", "", "B C"}, err);
  EXPECT_EQ(err, "");
  EXPECT_EQ(pvtest::ReadBytes(path), "A\r\n\r\nB C\r\n");

  // An empty list still writes one line end, not an empty file.
  WriteLinesToFile(path, {}, err);
  EXPECT_EQ(err, "");
  EXPECT_EQ(pvtest::ReadBytes(path), "\r\n");
}

TEST(WriteLinesToFile, FailureLeavesNothingBehind) {
  const fs::path dir = pvtest::MakeTempDir("lines");
  std::string err;
  // The parent folder does not exist; the call must report this and not create it.
  WriteLinesToFile((dir / "no such folder" / "out.txt").string(), {"A"}, err);
  EXPECT_NE(err, "");
  EXPECT_FALSE(fs::exists(dir / "no such folder"));
}

}  // namespace
