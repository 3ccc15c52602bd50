// The description window's boxes without a screen: the agency and location
// boxes (agency, state and county lists, the quadrangle), the monumentation
// code boxes (type list, landmarks, setting code, FPR, sleeve, condition,
// setting phrase) and the entry filters (keys, designation filter,
// double-clicks, pasted text).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "../projectforms/usgsmapline.h"
#include "description/descboxes.h"
#include "description/descform.h"
#include "desctext/abbreviations.h"
#include "projectforms/positionform.h"
#include "platform/settings.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/lookups.h"
#include "store/programwide.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace descboxes_test {

const char* kContrib =
    "FQZV   QZV (KEEPS THE DATABASE)\r\n"
    "CQZSTA EXAMPLE STATE ROADS OFFICE\r\n"
    "FGPS   GPS\r\n"
    "\r\n"
    "fLOW   LOWER CASE GROUP\r\n";

// MD stands under two countries; GU has no counties; MO has a county with
// periods in its name.
const char* kCountry =
    "RA*;US UNITED STATES\r\n"
    "RB*;MO MISSOURI\r\n"
    "RC*;510;ST. LOUIS\r\n"
    "RC*;189;ADAIR\r\n"
    "  RB*;MD MARYLAND   \r\n"
    "RC*;033;PRINCE GEORGES\r\n"
    "RC*;001;ALLEGANY\r\n"
    "RB*;GU GUAM\r\n"
    "RA*;CA CANADA\r\n"
    "RB*;ON ONTARIO\r\n"
    "RB*;MD MARYLAND ANNEX\r\n"
    "RC*;999;BORDER STRIP\r\n"
    "RA*;AD ANDORRA\r\n";

const char* kMonument =
    "DA;AZIMUTH MARK DISK\r\n"
    "F;ROD\r\n"
    "1;CHIMNEY\r\n"
    "DD;SURVEY DISK\r\n"
    "FB;FLANGE-ENCASED ROD\r\n"
    "AB;ARBITRARY OTHER\r\n"
    "I;METAL ROD\r\n"
    "23;WATER TANK\r\n"
    " X;LEADING BLANK\r\n"
    "a;LOWER CASE\r\n"
    "\r\n";

// A Usgs_maps.txt line with the state code in columns 114-115.
std::string QuadLine(const char* south, const char* north, const char* lower, const char* upper,
                     const std::string& name, const char* state) {
  std::string line = MapLine(south, north, lower, upper, "024", name);
  line.resize(line.size() - 2);
  line.resize(113, ' ');
  return line + state + "\r\n";
}

double Rad(const char* angle) {
  std::string text = angle, error;
  double rad = 0;
  DMSToRad(text, rad, error);
  return rad;
}

class DescBoxesTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    pvtest::IsolateHome();
    dir = pvtest::MakeTempDir("descboxes");
    strSupportPath = dir.string() + "/";
    strProgramTitle = "Parvane";
    strDefCOP = "ABC";
    Write("contrib.dat", kContrib);
    Write("COUNTRY.DAT", kCountry);
    Write("Monument.dat", kMonument);
    Write("usgs_maps.txt",
          QuadLine("384500", "390000", "0770000", "0773000", "CAMP SPRINGS", "MD") +
              QuadLine("390000", "391500", "0770000", "0773000", "WASHINGTON EAST", "MD") +
              QuadLine("380000", "383000", "0770000", "0773000", "OCCOQUAN", "VA") +
              QuadLine("400000", "401500", "0770000", "0773000", "SECOND RUN", "MD"));
    ClearRecord(rec);
    today = DescToday;
    DescToday = [] { return std::string("20260704"); };
  }
  void TearDown() override {
    DescToday = today;
    ProgramStateTest::TearDown();
  }
  void Write(const std::string& name, const std::string& bytes) { pvtest::WriteBytes(dir / name, bytes); }
  // The box entered, given a text (as typed), and left.
  DescBoxLeave Type(const char* box, const std::string& text) {
    m.EnterBox(box);
    m.SetText(box, text);
    return m.LeaveBox(box, rec);
  }
  const std::vector<std::string>& Items(const char* box) { return m.Box(box).items; }

  fs::path dir;
  DescRecord rec;
  DescFormModel m;
  std::function<std::string()> today;
};

std::vector<std::string> WithEmpties(std::vector<std::string> items, std::size_t total) {
  items.resize(std::max(items.size(), total));
  return items;
}

// --- Agency and location --------------------------------------------------------

TEST_F(DescBoxesTest, AgencyListsComeFromTheGroupsLinesPaddedToNine) {
  m.SetText("cboMonAgcy", "QZSTA ");
  Type("cboMonAgcyGrp", "FX");
  EXPECT_EQ(m.Text("cboMonAgcyGrp"), "F");
  EXPECT_EQ(Items("cboMonAgcy"),
            WithEmpties({"QZV   QZV (KEEPS THE DATABASE)", "GPS   GPS"}, 9));
  // The agency text comes back whether or not the new list holds it.
  EXPECT_EQ(m.Text("cboMonAgcy"), "QZSTA ");

  // A group that no line carries: nine empty items.
  Type("cboRcvrAgcyGrp", "K");
  EXPECT_EQ(Items("cboRecAgcy"), std::vector<std::string>(9));
  // Letter case counts: "f" is not "F".
  Type("cboRcvrAgcyGrp", "C");
  EXPECT_EQ(Items("cboRecAgcy"), WithEmpties({"QZSTA EXAMPLE STATE ROADS OFFICE"}, 9));

  // An empty setting group matches the table's empty line only; the agency
  // keeps its text.
  m.SetText("cboMonAgcy", "QZV");
  Type("cboMonAgcyGrp", "");
  EXPECT_EQ(Items("cboMonAgcy"), std::vector<std::string>(9));
  EXPECT_EQ(m.Text("cboMonAgcy"), "QZV");
  // A logo agency the table does not list loads with an empty group:
  // passing through the group keeps the agency.
  m.SetText("cboLogoGroup", "");
  m.SetText("cboAgcyInsc", "QZXYZ");
  Type("cboLogoGroup", "");
  EXPECT_EQ(m.Text("cboAgcyInsc"), "QZXYZ");
  // A logo group the user empties empties the logo agency, list and text.
  m.SetText("cboLogoGroup", "F");
  m.SetItems("cboAgcyInsc", {"x"});
  m.SetText("cboAgcyInsc", "QZV");
  Type("cboLogoGroup", "");
  EXPECT_TRUE(Items("cboAgcyInsc").empty());
  EXPECT_EQ(m.Text("cboAgcyInsc"), "");
}

TEST_F(DescBoxesTest, PickedAndTypedAgencyCodesAreCutToSixCharacters) {
  Type("cboLogoGroup", "F");
  m.EnterBox("cboAgcyInsc");
  m.SetText("cboAgcyInsc", Items("cboAgcyInsc")[1]);
  m.PickItem("cboAgcyInsc");
  EXPECT_EQ(m.Text("cboAgcyInsc"), "GPS   ");
  Type("cboAgcyInsc", "ABCDEFGH");
  EXPECT_EQ(m.Text("cboAgcyInsc"), "ABCDEF");
}

TEST_F(DescBoxesTest, AMissingAgencyTableSaysSoAndLeavesTheAgencyEmpty) {
  fs::remove(dir / "contrib.dat");
  for (const auto& [group, agency, tail] :
       {std::tuple{"cboMonAgcyGrp", "cboMonAgcy", ""},
        std::tuple{"cboRcvrAgcyGrp", "cboRecAgcy", "\r\nContrib.dat file not found!"}}) {
    m.SetText(agency, "QZV");
    const DescBoxLeave r = Type(group, "F");
    ASSERT_EQ(r.notices.size(), 1u) << group;
    EXPECT_EQ(r.notices[0].text, std::string("File not found") + tail);
    EXPECT_EQ(r.notices[0].title, "Error 53");
    EXPECT_TRUE(r.notices[0].critical);
    EXPECT_EQ(m.Text(agency), "");
    EXPECT_TRUE(Items(agency).empty());
  }
}

TEST_F(DescBoxesTest, ChildBoxesSendTheFocusBackToAnEmptyParent) {
  struct Case {
    const char* box;
    const char* parent;
  };
  for (const Case& c : {Case{"cboAgcyInsc", "cboLogoGroup"}, Case{"cboMonAgcy", "cboMonAgcyGrp"},
                        Case{"cboRecAgcy", "cboRcvrAgcyGrp"}, Case{"cboCounty", "cboState"}}) {
    // Parent blank.
    m.SetText(c.parent, " ");
    m.SetItems(c.box, {"X"});
    EXPECT_EQ(m.EnterBox(c.box).focusTo, c.parent) << c.box;
    // Parent filled but the box's own list not built yet (a mark was loaded).
    m.SetText(c.parent, "F");
    m.SetItems(c.box, {});
    EXPECT_EQ(m.EnterBox(c.box).focusTo, c.parent) << c.box;
    m.Box(c.box).fore = DescFore::Red;
    m.SetItems(c.box, {"X"});
    const DescBoxEntry e = m.EnterBox(c.box);
    EXPECT_EQ(e.focusTo, "") << c.box;
    EXPECT_TRUE(e.selectAll);
    EXPECT_EQ(m.Box(c.box).fore, DescFore::Black);
  }
  // The state box is entered with the list of the country the country box
  // holds (a default or a loaded mark's, never left): it stays; a country
  // without states still sends the focus back, as a blank one does.
  m.SetText("cboCountry", " ");
  EXPECT_EQ(m.EnterBox("cboState").focusTo, "cboCountry");
  m.SetText("cboCountry", "US");
  m.SetText("cboState", "MD");
  m.SetItems("cboState", {});
  m.Box("cboState").fore = DescFore::Red;
  DescBoxEntry state = m.EnterBox("cboState");
  EXPECT_EQ(state.focusTo, "");
  EXPECT_TRUE(state.notices.empty());
  EXPECT_EQ(Items("cboState"), (std::vector<std::string>{"GU GUAM", "MD MARYLAND", "MO MISSOURI"}));
  EXPECT_EQ(m.Text("cboState"), "MD");
  EXPECT_EQ(m.Box("cboState").fore, DescFore::Black);
  m.SetText("cboCountry", "ZZ");
  EXPECT_EQ(m.EnterBox("cboState").focusTo, "cboCountry");
  EXPECT_EQ(m.Text("cboState"), "MD");
  // The table cannot be read: said once, the state kept, the focus sent back.
  fs::remove(dir / "COUNTRY.DAT");
  m.SetText("cboCountry", "CA");
  state = m.EnterBox("cboState");
  EXPECT_EQ(state.focusTo, "cboCountry");
  ASSERT_EQ(state.notices.size(), 1u);
  EXPECT_NE(state.notices[0].text.find("Country.dat file not found!"), std::string::npos);
  EXPECT_EQ(m.Text("cboState"), "MD");
  EXPECT_TRUE(m.EnterBox("cboState").notices.empty());

  // The type box asks only for a category, not for a list.
  m.SetText("cboSurfCat", "");
  EXPECT_EQ(m.EnterBox("cboSurfType").focusTo, "cboSurfCat");
  m.SetText("cboSurfCat", "D");
  EXPECT_EQ(m.EnterBox("cboSurfType").focusTo, "");
}

TEST_F(DescBoxesTest, StateListsComeFromEveryBlockOfTheCountry) {
  m.SetText("cboState", "MD");
  m.SetItems("cboCounty", {"KEPT"});
  Type("cboCountry", "USA");
  EXPECT_EQ(m.Text("cboCountry"), "US");
  EXPECT_EQ(Items("cboState"), (std::vector<std::string>{"GU GUAM", "MD MARYLAND", "MO MISSOURI"}));
  EXPECT_EQ(m.Text("cboState"), "MD");
  EXPECT_EQ(Items("cboCounty"), std::vector<std::string>{"KEPT"});  // rebuilt only by the state

  Type("cboCountry", "CA");
  EXPECT_EQ(Items("cboState"), (std::vector<std::string>{"MD MARYLAND ANNEX", "ON ONTARIO"}));
  EXPECT_EQ(m.Text("cboState"), "MD");
  Type("cboCountry", "AD");
  EXPECT_TRUE(Items("cboState").empty());
}

TEST_F(DescBoxesTest, CountyListsShowOrHideTheCountyBox) {
  struct Case {
    const char* state;
    std::vector<std::string> counties;
    const char* countyAfter;
  };
  // Each state typed over another one (a changed state).
  const Case cases[] = {
      // Under two countries: both blocks, sorted.
      {"MD", {"ALLEGANY", "BORDER STRIP", "PRINCE GEORGES"}, "ALLEGANY"},
      {"MO", {"ADAIR", "ST. LOUIS"}, "ALLEGANY"},
      // No county lines, or no state: the box and its label hidden, emptied.
      {"GU", {}, ""},
      {"", {}, ""},
      {"TX", {}, ""},
  };
  for (const Case& c : cases) {
    m.Clearform();
    m.SetText("cboCounty", "ALLEGANY");
    m.SetText("cboState", "ZZ");
    Type("cboState", c.state);
    EXPECT_EQ(Items("cboCounty"), c.counties) << c.state;
    EXPECT_EQ(m.Text("cboCounty"), c.countyAfter) << c.state;
    EXPECT_EQ(m.Visible("cboCounty"), !c.counties.empty()) << c.state;
    EXPECT_EQ(m.Visible("lblCounty"), !c.counties.empty()) << c.state;
  }
  // Periods go when the box is left, from a picked item or a loaded record.
  Type("cboState", "MO");
  m.EnterBox("cboCounty");
  m.SetText("cboCounty", "ST. LOUIS");
  m.PickItem("cboCounty");
  m.LeaveBox("cboCounty", rec);
  EXPECT_EQ(m.Text("cboCounty"), "ST LOUIS");
  m.SetText("cboCounty", "ST. CHARLES");
  m.LeaveBox("cboCounty", rec);
  EXPECT_EQ(m.Text("cboCounty"), "ST CHARLES");
}

// A stored record at the edges of the tables, passed through box by box,
// keeps what it holds: a state without county lines (one the table lacks,
// a lower-case code, a province) keeps its county, shown; a recovery keeps
// its recovery code and its monument whatever its condition. Only a change
// the user made empties or switches what depends on the box.
TEST_F(DescBoxesTest, AStoredRecordPassedThroughKeepsWhatItHolds) {
  auto load = [this](const std::function<void(DescRecord&)>& edit) {
    DescRecord r;
    ClearRecord(r);
    r.SSN = "0002";
    r.Designation = "BRAVO";
    r.DRCode = "R";
    r.RecCode = "T";
    r.Condition = "G";
    r.Country = "US";
    r.State = "MD";
    r.County = "ALLEGANY";
    r.RecAgency = "QZV";
    r.SurfCat = "D";
    r.SurfType = "DD";
    r.FPRCode = "F";
    r.FPRHeight = "12";
    r.FPRUnits = "IN";
    edit(r);
    m.Clearform();
    m.LoadForm(r);
  };
  auto pass = [this](const char* box) {
    m.EnterBox(box);
    return m.LeaveBox(box, rec);
  };
  for (const char* state : {"XQ", "md", "ON"}) {
    load([state](DescRecord& r) { r.State = state; });
    pass("cboState");
    EXPECT_EQ(m.Text("cboCounty"), "ALLEGANY") << state;
    EXPECT_TRUE(m.Visible("cboCounty")) << state;
    EXPECT_TRUE(m.Visible("lblCounty")) << state;
    EXPECT_EQ(m.Text("cboState"), state);
    // The user's change of the state still empties it.
    Type("cboState", "GU");
    EXPECT_EQ(m.Text("cboCounty"), "") << state;
    EXPECT_FALSE(m.Visible("cboCounty")) << state;
  }
  for (const char* condition : {"N", "X", "P", "G"}) {
    load([condition](DescRecord& r) { r.Condition = condition; });
    m.intDescMode = 5;
    const DescBoxLeave r = pass("cboCondition");
    EXPECT_FALSE(r.mode) << condition;
    EXPECT_EQ(m.Text("cboRecCode"), "T") << condition;
    EXPECT_EQ(m.Text("cboCondition"), condition);
    EXPECT_EQ(m.intDescMode, 5) << condition;
    for (const auto& [box, text] : {std::pair{"cboSurfCat", "D"}, std::pair{"cboFPRCode", "F"},
                                    std::pair{"txtFPRHt", "12"}, std::pair{"cboFPRUnits", "IN"}})
      EXPECT_EQ(m.Text(box), text) << condition << " " << box;
  }
}

// A guard sends the focus back to the parent box once per entry, and not
// for a blank group the record loaded beside its agency (an agency the
// table does not list loads with an empty group): Tab reaches every box.
TEST_F(DescBoxesTest, AGuardSendsTheFocusBackOncePerEntry) {
  struct Case {
    const char* group;
    const char* agency;
  };
  for (const Case& c : {Case{"cboLogoGroup", "cboAgcyInsc"}, Case{"cboMonAgcyGrp", "cboMonAgcy"},
                        Case{"cboRcvrAgcyGrp", "cboRecAgcy"}}) {
    DescRecord r;
    ClearRecord(r);
    r.SSN = "0002";
    r.Designation = "BRAVO";
    r.DRCode = "R";
    r.RecCode = "T";
    r.Condition = "G";
    r.LogoAgency = "ZZXQ";
    r.SetAgency = "ZZXQ";
    r.RecAgency = "ZZXQ";
    m.Clearform();
    m.LoadForm(r);
    ASSERT_EQ(m.Text(c.group), "") << c.group;
    ASSERT_EQ(m.Text(c.agency), "ZZXQ") << c.agency;
    // The list not built yet: back to the group, which builds it.
    EXPECT_EQ(m.EnterBox(c.agency).focusTo, c.group) << c.agency;
    m.LeaveBox(c.agency, rec);
    m.EnterBox(c.group);
    m.LeaveBox(c.group, rec);
    EXPECT_EQ(m.EnterBox(c.agency).focusTo, "") << c.agency;
    m.LeaveBox(c.agency, rec);
    EXPECT_EQ(m.Text(c.agency), "ZZXQ") << c.agency;
    // Entered again later: no guard.
    m.EnterBox("txtStamp");
    EXPECT_EQ(m.EnterBox(c.agency).focusTo, "") << c.agency;
    m.LeaveBox(c.agency, rec);

    // A group the user emptied: back once, then the user may go on.
    r.LogoAgency = "QZV";
    r.SetAgency = "QZV";
    r.RecAgency = "QZV";
    m.Clearform();
    m.LoadForm(r);
    ASSERT_EQ(m.Text(c.group), "F") << c.group;
    Type(c.group, "");
    EXPECT_EQ(m.EnterBox(c.agency).focusTo, c.group) << c.agency;
    m.EnterBox(c.group);
    m.LeaveBox(c.group, rec);
    EXPECT_EQ(m.EnterBox(c.agency).focusTo, "") << c.agency;
    // A later entry is guarded again.
    m.EnterBox("txtStamp");
    EXPECT_EQ(m.EnterBox(c.agency).focusTo, c.group) << c.agency;
  }
  // A country whose states the table does not list: the state box is
  // entered on the second try.
  m.Clearform();
  m.SetText("cboCountry", "ZZ");
  m.SetText("cboState", "XQ");
  EXPECT_EQ(m.EnterBox("cboState").focusTo, "cboCountry");
  m.EnterBox("cboCountry");
  m.LeaveBox("cboCountry", rec);
  EXPECT_EQ(m.EnterBox("cboState").focusTo, "");
  EXPECT_EQ(m.Text("cboState"), "XQ");
}

// A child list built for one parent value and entered after another mark
// (or a carry, or the user's pick elsewhere) put a different value in the
// parent: the list is the parent's now, the child's own text kept. A list
// never built still waits for its parent box to be left.
TEST_F(DescBoxesTest, AChildListFollowsItsParentHoweverTheParentGotThere) {
  struct Case {
    const char* parent;
    const char* child;
    const char* first;   // the value the list is built for by leaving the parent
    const char* loaded;  // the value a load puts in the parent
    const char* kept;    // the child's text, kept
    std::vector<std::string> items;  // the list for `loaded`
  };
  const Case cases[] = {
      {"cboLogoGroup", "cboAgcyInsc", "F", "C", "QZSTA", WithEmpties({"QZSTA EXAMPLE STATE ROADS OFFICE"}, 9)},
      {"cboMonAgcyGrp", "cboMonAgcy", "C", "F", "QZV", WithEmpties({"QZV   QZV (KEEPS THE DATABASE)", "GPS   GPS"}, 9)},
      {"cboRcvrAgcyGrp", "cboRecAgcy", "C", "F", "GPS", WithEmpties({"QZV   QZV (KEEPS THE DATABASE)", "GPS   GPS"}, 9)},
      {"cboState", "cboCounty", "MD", "MO", "ADAIR", {"ADAIR", "ST. LOUIS"}},
      {"cboSurfCat", "cboSurfType", "L", "R", "FB", {"F;ROD", "FB;FLANGE-ENCASED ROD", "I;METAL ROD", "", "", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    m.Clearform();
    m.SetText(c.child, "");
    EXPECT_EQ(m.EnterBox(c.child).focusTo, c.parent) << c.child;  // never built
    Type(c.parent, c.first);
    ASSERT_NE(Items(c.child), c.items) << c.child;
    m.SetText(c.parent, c.loaded);
    m.SetText(c.child, c.kept);
    const DescBoxEntry entry = m.EnterBox(c.child);
    EXPECT_EQ(entry.focusTo, "") << c.child;
    EXPECT_TRUE(entry.notices.empty()) << c.child;
    EXPECT_EQ(Items(c.child), c.items) << c.child;
    EXPECT_EQ(m.Text(c.child), c.kept) << c.child;
    // Entered again: built once.
    const int version = m.Box(c.child).listVersion;
    m.EnterBox(c.child);
    EXPECT_EQ(m.Box(c.child).listVersion, version) << c.child;
  }
}

TEST_F(DescBoxesTest, AMissingCountryTableKeepsTheCountyBoxAsItWas) {
  fs::remove(dir / "COUNTRY.DAT");
  rec.Latitude = "384512.12345";
  rec.Longitude = "0771234.12345";
  m.SetVisible("cboCounty", false);
  const DescBoxLeave r = Type("cboState", "MD");
  ASSERT_EQ(r.notices.size(), 1u);
  EXPECT_EQ(r.notices[0].text, "File not found\r\nCountry.dat file not found!");
  EXPECT_EQ(r.notices[0].title, "Error 53");
  EXPECT_FALSE(m.Visible("cboCounty"));
  EXPECT_EQ(m.Text("txtQuad"), "");  // no quadrangle looked up
  EXPECT_EQ(Type("cboCountry", "US").notices.size(), 1u);
  EXPECT_EQ(m.Text("cboState"), "");
}

// One mark, one quadrangle name: the state box and Get Quad Names name the
// map the position window's Close names (the smallest series that holds
// the point, south and west edges in, whatever state a line names). With
// a 100K map listed before a 24K map, the state box once named the 100K
// map; a point on an edge, or in a state's second run of lines, had none.
TEST_F(DescBoxesTest, GetQuadNamesTheMapThePositionWindowNames) {
  struct Case {
    const char* state;
    const char* lat;
    const char* lon;
    const char* quad;
  };
  const Case cases[] = {
      {"MD", "384512", "0771234", "CAMP SPRINGS"},
      {"MD", "390500", "0771234", "WASHINGTON EAST"},
      // On the edge between two quads: the one to its north.
      {"MD", "390000", "0771234", "WASHINGTON EAST"},
      {"MD", "384512", "0770000", "CAMP SPRINGS"},
      {"MD", "384512", "0773000", ""},
      {"MD", "400500", "0771000", "SECOND RUN"},
      {"VA", "381500", "0771000", "OCCOQUAN"},
      // The state narrows nothing.
      {"TX", "384512", "0771234", "CAMP SPRINGS"},
      {"md", "384512", "0771234", "CAMP SPRINGS"},
      {"MD", "100000", "0771234", ""},
  };
  for (const Case& c : cases) {
    std::string quad = "OLD", close;
    GetQuad(c.state, Rad(c.lat), Rad(c.lon), quad);
    EXPECT_EQ(quad, c.quad) << c.state << " " << c.lat << " " << c.lon;
    EXPECT_EQ(LookUpQuadName(c.lat, "N", c.lon, "W", close).number, 0);
    EXPECT_EQ(close, c.quad) << c.lat << " " << c.lon;
  }
  Write("usgs_maps.txt", MapLine("380000", "390000", "0770000", "0780000", "100", "BIGMAP 100K") +
                             QuadLine("383730", "384500", "0770730", "0771500", "SMALLMAP 24K", "MD"));
  std::string quad, close;
  GetQuad("MD", Rad("384000.12345"), Rad("0771000.12345"), quad);
  LookUpQuadName("384000.12345", "N", "0771000.12345", "W", close);
  EXPECT_EQ(quad, "SMALLMAP 24K");
  EXPECT_EQ(close, "SMALLMAP 24K");
  // Leaving the state box names it too.
  rec.Latitude = "384000.12345";
  rec.Longitude = "0771000.12345";
  m.SetText("txtQuad", "");
  Type("cboState", "MD");
  EXPECT_EQ(m.Text("txtQuad"), "SMALLMAP 24K");
  // The shipped table is empty: no quad is found.
  strSupportPath = pvtest::SupportDir().string() + "/";
  quad = "OLD";
  GetQuad("MD", Rad("384512"), Rad("0771234"), quad);
  EXPECT_EQ(quad, "");
  // No table at all: empty, nothing said.
  strSupportPath = dir.string() + "/";
  fs::remove(dir / "usgs_maps.txt");
  GetQuad("MD", Rad("384512"), Rad("0771234"), quad);
  EXPECT_EQ(quad, "");
}

TEST_F(DescBoxesTest, LeavingTheStateLooksUpTheQuadOnlyForABlankQuadAndAPosition) {
  struct Case {
    const char* lat;
    const char* lon;
    const char* state;
    const char* quadBefore;
    const char* quadAfter;
  };
  const Case cases[] = {
      {"384512.12345", "0771234.12345", "MD", "", "CAMP SPRINGS"},
      {"384512.12345", "0771234.12345", "MD", "MY QUAD", "MY QUAD"},
      {"384512.12345", "0771234.12345", "", "", ""},
      {"", "0771234.12345", "MD", "", ""},
      {"384512.12345", "-0771234", "MD", "", ""},
      {"0", "0771234.12345", "MD", "", ""},
      // Looked up but nothing found: the quad stays empty.
      {"100000", "0771234", "MD", " ", ""},
      // A map holds a mark only on its side: these found CAMP SPRINGS.
      {"S384512.12345", "W0771234.12345", "MD", "", ""},
      {"N384512.12345", "E0771234.12345", "MD", "", ""},
      {"N384512.12345", "W0771234.12345", "MD", "", "CAMP SPRINGS"},
  };
  for (const Case& c : cases) {
    // A letter in front is the hemisphere field; none leaves it blank.
    const bool lettered = c.lat[0] == 'N' || c.lat[0] == 'S';
    rec.LatHemi = lettered ? std::string(1, c.lat[0]) : std::string();
    rec.LonHemi = lettered ? std::string(1, c.lon[0]) : std::string();
    rec.Latitude = lettered ? c.lat + 1 : c.lat;
    rec.Longitude = lettered ? c.lon + 1 : c.lon;
    m.SetText("txtQuad", c.quadBefore);
    Type("cboState", c.state);
    EXPECT_EQ(m.Text("txtQuad"), c.quadAfter) << c.lat << " " << c.state << " " << c.quadBefore;
  }
}

TEST_F(DescBoxesTest, EveryCountyListedForMarylandIsKnownToTheCountyCodeLookUp) {
  strSupportPath = pvtest::SupportDir().string() + "/";
  Type("cboState", "MD");
  ASSERT_GT(Items("cboCounty").size(), 20u);
  for (const std::string& county : Items("cboCounty")) {
    std::string code;
    LookupCountyCode("MD", county, code);
    EXPECT_EQ(code.size(), 3u) << county;
  }
}

// --- Monumentation codes ------------------------------------------------------------

TEST_F(DescBoxesTest, TypeListsByCategory) {
  struct Case {
    const char* category;
    std::vector<std::string> types;
  };
  const Case cases[] = {
      {"D", {"DA;AZIMUTH MARK DISK", "DD;SURVEY DISK"}},
      {"R", {"F;ROD", "FB;FLANGE-ENCASED ROD", "I;METAL ROD", "", "", "", "", "", ""}},
      {"L", {"1;CHIMNEY", "23;WATER TANK"}},
      {"O", {"AB;ARBITRARY OTHER"}},
      {"Z", {}},
      {"", {}},
      {" ", {}},
  };
  for (const Case& c : cases) {
    m.SetText("cboSurfType", "DD");
    Type("cboSurfCat", c.category);
    EXPECT_EQ(Items("cboSurfType"), c.types) << c.category;
    // The type comes back, whether or not it belongs to the category.
    EXPECT_EQ(m.Text("cboSurfType"), "DD") << c.category;
  }
  // A picked one-letter type loses its ";" when the box is left.
  m.EnterBox("cboSurfType");
  m.SetText("cboSurfType", "F;ROD");
  m.PickItem("cboSurfType");
  EXPECT_EQ(m.Text("cboSurfType"), "F;");
  m.LeaveBox("cboSurfType", rec);
  EXPECT_EQ(m.Text("cboSurfType"), "F");
}

TEST_F(DescBoxesTest, LandmarksHideTheSurfaceBoxesAndOtherCategoriesShowThemEmpty) {
  const char* boxes[] = {"cboApp",      "cboSatellite", "cboSurfMag",   "cboStabOver",
                         "cboFPRCode",  "txtFPRHt",     "cboFPRUnits",  "cboSurfSet",
                         "txtSetPhrase", "cboLogoGroup", "cboAgcyInsc", "txtStamp"};
  for (const char* b : boxes) m.SetText(b, "Q");
  m.intDescMode = 4;
  Type("cboSurfCat", "L");
  for (const char* b : boxes) {
    EXPECT_EQ(m.Text(b), "") << b;
    EXPECT_FALSE(m.Visible(b)) << b;
  }
  for (const char* c : {"lblApp", "lblSatellite", "lblSurfMag", "lblStabOver", "lblFPR",
                        "lblSurfSet", "lblslash", "lblInscrAgcy", "lblStamp", "fraTidal",
                        "fraRodPipe", "fraReset", "fraUnder"})
    EXPECT_FALSE(m.Visible(c)) << c;
  EXPECT_TRUE(m.Visible("cboSurfType"));

  // Back to a disk in mode M: shown again (the reset frame only in D and N).
  Type("cboSurfCat", "D");
  for (const char* b : boxes) {
    EXPECT_EQ(m.Text(b), "") << b;
    EXPECT_TRUE(m.Visible(b)) << b;
  }
  for (const char* c : {"lblslash", "fraTidal", "fraRodPipe", "fraUnder"}) EXPECT_TRUE(m.Visible(c)) << c;
  EXPECT_FALSE(m.Visible("fraReset"));
  m.intDescMode = 6;
  Type("cboSurfCat", "");
  EXPECT_TRUE(m.Visible("fraReset"));
}

TEST_F(DescBoxesTest, AMissingMonumentTableSaysSoAndLeavesTheBoxesAsTheyWere) {
  fs::remove(dir / "Monument.dat");
  m.SetText("cboSurfType", "DD");
  m.SetText("cboSurfMag", "I");
  const DescBoxLeave r = Type("cboSurfCat", "L");
  ASSERT_EQ(r.notices.size(), 1u);
  EXPECT_EQ(r.notices[0].text, "File not found\r\nMonument.dat file not found!");
  EXPECT_EQ(r.notices[0].title, "Error 53");
  EXPECT_TRUE(r.notices[0].critical);
  EXPECT_EQ(m.Text("cboSurfType"), "");
  EXPECT_EQ(m.Text("cboSurfMag"), "I");
  EXPECT_TRUE(m.Visible("cboSurfMag"));
}

TEST_F(DescBoxesTest, SettingCodeProposesStabilityAndShowsTheRodPipeFrame) {
  struct Case {
    const char* typed;
    const char* code;
    const char* stability;
    bool rodPipe;
  };
  const Case cases[] = {
      {"7", "07", "C", false},  {"15", "15", "D", true},  {"25", "25", "D", false},
      {"", "", "D", false},     {"45", "45", "C", true},  {"46", "46", "B", true},
      {"56", "56", "B", true},  {"57", "57", "A", true},  {"60", "60", "A", true},
      {"61", "61", "D", false}, {"65", "65", "B", false}, {"99", "99", "A", false},
      {"24", "24", "C", true},  {"80", "80", "C", false}, {"123", "12", "D", false},
  };
  for (const Case& c : cases) {
    m.intDescMode = 1;
    m.SetText("cboStabOver", "X");
    for (const char* b : {"txtDepth", "cboDepthUnits", "txtSleve", "cboSleeveUnits"}) m.SetText(b, "1");
    Type("cboSurfSet", c.typed);
    EXPECT_EQ(m.Text("cboSurfSet"), c.code) << c.typed;
    EXPECT_EQ(m.Text("cboStabOver"), c.stability) << c.typed;
    EXPECT_EQ(m.intRodPipe, c.rodPipe ? 1 : 0) << c.typed;
    EXPECT_EQ(m.Visible("fraRodPipe"), c.rodPipe) << c.typed;
    for (const char* b : {"txtDepth", "cboDepthUnits", "txtSleve", "cboSleeveUnits"})
      EXPECT_EQ(m.Text(b), c.rodPipe ? "1" : "") << c.typed << " " << b;
  }
  // Mode N leaves the stability alone but still shows the frame.
  m.intDescMode = 6;
  m.SetText("cboStabOver", "X");
  Type("cboSurfSet", "15");
  EXPECT_EQ(m.Text("cboStabOver"), "X");
  EXPECT_TRUE(m.Visible("fraRodPipe"));
}

TEST_F(DescBoxesTest, FlushProjectingRecessedHeightUnitsAndSleeve) {
  struct Units {
    const char* units;
    const char* height;
    const char* heightAfter;
    const char* unitsAfter;
  };
  for (const Units& c : {Units{"FT", "2.5", "30", "IN"}, Units{"F", "1", "12", "IN"},
                         Units{"FT", "1.04", "12", "IN"}, Units{"FT", "", "", "FT"},
                         Units{"FT", "0", "0", "FT"}, Units{"IN", "3", "3", "IN"},
                         Units{"CM", "2.5", "2.5", "CM"}}) {
    m.SetText("txtFPRHt", c.height);
    Type("cboFPRUnits", c.units);
    EXPECT_EQ(m.Text("txtFPRHt"), c.heightAfter) << c.units << " " << c.height;
    EXPECT_EQ(m.Text("cboFPRUnits"), c.unitsAfter) << c.units << " " << c.height;
  }
  m.SetText("txtFPRHt", "3");
  m.SetText("cboFPRUnits", "IN");
  Type("cboFPRCode", "P");
  EXPECT_EQ(m.Text("txtFPRHt"), "3");
  Type("cboFPRCode", "F");
  EXPECT_EQ(m.Text("txtFPRHt"), "");
  EXPECT_EQ(m.Text("cboFPRUnits"), "");

  // The height's hint: top of rod for a blank height of type "F".
  m.SetText("cboSurfType", "F");
  EXPECT_EQ(*m.EnterBox("txtFPRHt").tip, " Enter FPR Ht to top of rod! ");
  m.SetText("txtFPRHt", "2");
  EXPECT_EQ(*m.EnterBox("txtFPRHt").tip, "Ht above/below ground surface");
  m.SetText("txtFPRHt", "");
  m.SetText("cboSurfType", "FB");
  EXPECT_EQ(*m.EnterBox("txtFPRHt").tip, "Ht above/below ground surface");

  for (const auto& [sleeve, after] :
       {std::pair{"0", ""}, std::pair{"0.0", "0.0"}, std::pair{"00", "00"}, std::pair{"2", "2"}}) {
    m.SetText("cboSleeveUnits", "FT");
    Type("txtSleve", sleeve);
    EXPECT_EQ(m.Text("txtSleve"), after) << sleeve;
    EXPECT_EQ(m.Text("cboSleeveUnits"), std::string(after).empty() ? "" : "FT") << sleeve;
  }
}

// A stored record passed through (each box entered and left as it was)
// keeps its values: the conversions are for what the user types.
TEST_F(DescBoxesTest, PassingThroughTheHeightAndSleeveBoxesConvertsNothing) {
  struct Stored {
    const char* box;
    const char* code;
    const char* height;
    const char* units;
    const char* sleeve;
  };
  for (const Stored& c : {Stored{"cboFPRUnits", "P", "2", "FT", "1"}, Stored{"cboFPRCode", "F", "3", "IN", "1"},
                          Stored{"txtSleve", "R", "2", "IN", "0"}}) {
    m.SetText("cboFPRCode", c.code);
    m.SetText("txtFPRHt", c.height);
    m.SetText("cboFPRUnits", c.units);
    m.SetText("txtSleve", c.sleeve);
    m.SetText("cboSleeveUnits", "FT");
    m.EnterBox(c.box);
    m.LeaveBox(c.box, rec);
    EXPECT_EQ(m.Text("cboFPRCode"), c.code) << c.box;
    EXPECT_EQ(m.Text("txtFPRHt"), c.height) << c.box;
    EXPECT_EQ(m.Text("cboFPRUnits"), c.units) << c.box;
    EXPECT_EQ(m.Text("txtSleve"), c.sleeve) << c.box;
    EXPECT_EQ(m.Text("cboSleeveUnits"), "FT") << c.box;
  }
}

TEST_F(DescBoxesTest, ConditionXEmptiesTheMonumentAndNSwitchesToModeN) {
  const char* emptied[] = {"cboSurfCat", "txtDepth", "txtSleve", "cboDepthUnits",
                           "cboFPRCode", "txtFPRHt", "cboFPRUnits"};
  for (const char* b : emptied) m.SetText(b, "1");
  m.SetText("cboSurfType", "DD");
  m.SetText("cboSleeveUnits", "FT");
  EXPECT_FALSE(Type("cboCondition", "X").mode);
  for (const char* b : emptied) EXPECT_EQ(m.Text(b), "") << b;
  EXPECT_EQ(m.Text("cboSurfType"), "DD");
  EXPECT_EQ(m.Text("cboSleeveUnits"), "FT");

  // "N" (the list and the keys do not offer it) put into the box while it
  // has the focus, in a total re-description, switches to mode N.
  m.SetText("cboDRCode", "R");
  m.SetText("cboRecCode", "T");
  m.intDescMode = 5;
  m.SetText("cboCondition", "G");
  m.EnterBox("cboCondition");
  m.SetText("cboCondition", "N");
  const DescBoxLeave r = m.LeaveBox("cboCondition", rec);
  ASSERT_TRUE(r.mode);
  EXPECT_EQ(m.Text("cboRecCode"), "N");
  EXPECT_EQ(m.intDescMode, 6);
  EXPECT_EQ(m.Caption.rfind("Non-recovery Desc of A Mark in ROVOZI", 0), 0u);
  // Already N: nothing more.
  m.Caption = "SAME";
  EXPECT_FALSE(m.LeaveBox("cboCondition", rec).mode);
  EXPECT_EQ(m.Caption, "SAME");
  Type("cboCondition", "GOOD");
  EXPECT_EQ(m.Text("cboCondition"), "G");
}

TEST_F(DescBoxesTest, SettingPhraseWordsGoThroughTheWordStep) {
  Write("Abbreviations.txt",
        "* comment\r\n"
        "CONC                CONCRETE\r\n"
        "BLDG                BUILDING\r\n");
  Type("txtSetPhrase", "IN CONC  BLDG");
  EXPECT_EQ(m.Text("txtSetPhrase"), "IN CONCRETE  BUILDING");
  Type("txtSetPhrase", "   ");
  EXPECT_EQ(m.Text("txtSetPhrase"), "   ");
  // A unit gets its equivalent once: the phrase left again (typed on)
  // keeps the one it has.
  Type("txtSetPhrase", "SET 2 FT BELOW");
  const std::string once = m.Text("txtSetPhrase");
  EXPECT_NE(once.find("FT ("), std::string::npos) << once;
  EXPECT_NE(once.find("BELOW"), std::string::npos) << once;
  Type("txtSetPhrase", once);
  EXPECT_EQ(m.Text("txtSetPhrase"), once);
  // Longer than its field: the box keeps the field's 32 characters.
  Type("txtSetPhrase", "CONC CONC CONC CONC");
  EXPECT_EQ(m.Text("txtSetPhrase"), std::string("CONCRETE CONCRETE CONCRETE CONCRETE").substr(0, 32));
  // No table: the words stay, the failure is shown once.
  fs::remove(dir / "Abbreviations.txt");
  ForgetAbbreviations();
  const DescBoxLeave r = Type("txtSetPhrase", "IN CONC");
  EXPECT_EQ(m.Text("txtSetPhrase"), "IN CONC");
  ASSERT_EQ(r.notices.size(), 1u);
  EXPECT_EQ(r.notices[0].title, "Parvane");
}

// The phrase's unit keeps only its own equivalent: a stale one ("3 FT
// (0.6 M)", the number edited) is replaced, a remark after the unit ("(WALK
// IN)") is no equivalent and stays after the one the unit takes. Before,
// both kept the phrase as it was.
TEST_F(DescBoxesTest, SettingPhraseUnitKeepsOnlyItsOwnEquivalent) {
  Write("Abbreviations.txt", "CONC                CONCRETE\r\n");
  struct Case {
    const char* typed;
    const char* kept;
  } cases[] = {
      {"SET 3 FT (0.6 M) BELOW", "SET 3 FT (0.9 M) BELOW"},
      {"SET 3 FT (0.6 M)", "SET 3 FT (0.9 M)"},
      {"SET 2 FT (0.6 M) BELOW", "SET 2 FT (0.6 M) BELOW"},
      {"SET 2 FT (WALK IN)", "SET 2 FT (0.6 M) (WALK IN)"},
  };
  for (const Case& c : cases) {
    ResetPreviousWord();
    Type("txtSetPhrase", c.typed);
    EXPECT_EQ(m.Text("txtSetPhrase"), c.kept) << c.typed;
  }
}

// --- Entry filters ----------------------------------------------------------------

TEST_F(DescBoxesTest, DesignationFilterPicksOneMessage) {
  const std::string fifty(50, 'A');
  struct Case {
    std::string text;
    int key;
    std::string_view message;
  };
  const Case cases[] = {
      {fifty, '1', kMsgMax50},
      // Backspace shortens a full designation: the limit stops typing only.
      {fifty, 8, ""},
      {fifty.substr(0, 49) + " ", ' ', kMsgDoubleBlanks},  // a later rule wins
      {"", '.', kMsgDigitBeforeDecimal},
      {"AB", '.', kMsgDigitBeforeDecimal},
      {"A1", '.', ""},
      {"1.", '.', kMsgDigitAfterDecimal},
      {"AB ", ' ', kMsgDoubleBlanks},
      {"AB.", ' ', kMsgSpaceAfterDecimal},
      {"AB.", '/', kMsgDigitAfterDecimal},
      {"AB ", '/', kMsgAfterSpace},
      {"AB ", '+', kMsgAfterSpace},
      {"AB ", '=', kMsgAfterSpace},
      {"AB.", 'C', kMsgDigitAfterDecimal},
      {"AB ", 'C', ""},
      {"AB", '-', kMsgOnlyFirst},
      {"", '-', ""},
      {"1.", '5', ""},
      {"AB", 8, ""},
      {"", ' ', ""},
  };
  for (const Case& c : cases) {
    std::string message = "old";
    const int code = DesignationKey(c.text, c.key, message);
    EXPECT_EQ(message, c.message) << "[" << c.text << "] " << c.key;
    EXPECT_EQ(code, c.message.empty() ? c.key : kDescKeyDrop) << "[" << c.text << "] " << c.key;
  }
  // Both designation boxes use it through the model.
  std::string message;
  m.SetText("txtRstDesig", "AB ");
  EXPECT_EQ(m.BoxKey("txtRstDesig", ' ', message), kDescKeyDrop);
  EXPECT_EQ(message, kMsgDoubleBlanks);
}

TEST_F(DescBoxesTest, BoxKeyFilters) {
  struct Case {
    const char* box;
    const char* taken;
    const char* refused;
  };
  const Case cases[] = {
      {"cboLogoGroup", "AM ", "NZ1"},       {"cboMonAgcyGrp", "AM ", "N"},
      {"cboRcvrAgcyGrp", "M ", "N"},        {"cboState", "AZ", " 1"},
      {"cboCounty", "AZ ", ".1-"},          {"txtQuad", " 09AZ", ".-"},
      {"cboSurfType", "09AZ", " ."},        {"cboSurfMag", " ABHIMNOPRST", "CDZ"},
      {"cboStabOver", "ABCD", "E "},        {"cboSurfSet", "09", "A "},
      {"cboUMkType", "AZ ", "1"},           {"cboUMagCode", "ABHIMNOPRST", " C"},
      {"cboUSetCode", "09", "A"},           {"txtDepth", "09.", "A "},
      {"txtSleve", "09.", "A "},            {"cboSatellite", " NY", "X1"},
      {"cboCondition", "GPX", "NSD "},      {"txtPid", "09AZ", " -."},
      {"txtOldPID", "09AZ", " +"},          {"txtDateSet", "09", "A /"},
      {"txtDateRec", "09", " "},            {"txtUdgSetDate", "A /=-", ""},
      {"txtSetCOP", "AZ", " 1"},            {"txtRecCOP", "AZ ", "1"},
      {"txtStamp", "A1 .-", ""},            {"cboApp", "AZ1", ""},
  };
  std::string message;
  for (const Case& c : cases) {
    for (const char* k = c.taken; *k; ++k)
      EXPECT_EQ(m.BoxKey(c.box, *k, message), *k) << c.box << " '" << *k << "'";
    for (const char* k = c.refused; *k; ++k)
      EXPECT_EQ(m.BoxKey(c.box, *k, message), kDescKeyRefuse) << c.box << " '" << *k << "'";
    EXPECT_EQ(m.BoxKey(c.box, 8, message), 8) << c.box;
    EXPECT_EQ(message, "");
  }
}

TEST_F(DescBoxesTest, APasteLosesWhatTheKeyFiltersRefuse) {
  struct Case {
    const char* box;
    const char* pasted;
    const char* kept;
    std::size_t dropped;
  };
  const Case cases[] = {
      {"txtDateSet", "2001-06-05", "20010605", 2},
      {"txtPid", "ab 1234", "AB1234", 1},
      // The designation's own rules look at the text around the caret: the
      // heading check judges the whole text.
      {"txtDesignation", "smith's  mark\r\n", "SMITHS  MARK", 3},
      {"txtAlias", "smith, john", "SMITH JOHN", 1},
      {"cboCondition", "good", "G", 3},
      {"txtRecCOP", "a.b c", "AB C", 1},
      {"cboSurfSet", "-7", "7", 1},
      {"txtStamp", "", "", 0},
  };
  for (const Case& c : cases) {
    std::size_t dropped = 99;
    EXPECT_EQ(m.PastedText(c.box, c.pasted, &dropped), c.kept) << c.box;
    EXPECT_EQ(dropped, c.dropped) << c.box;
  }
}

// Leaving a box never filters what it holds again: a text loaded from the
// record keeps the characters the key filters would refuse, changed or not.
TEST_F(DescBoxesTest, LeavingABoxKeepsWhatItHolds) {
  struct Case {
    const char* box;
    const char* loaded;
    const char* typed;  // at its end
  };
  const Case cases[] = {
      {"txtAlias", "SMITH, JOHN", " JR"},
      {"txtStamp", "NO 5 1934 #2", "2"},
      {"txtDesignation", "O'HARE RM 1", "2"},
      {"txtRecCOP", "A.B", "C"},
      {"txtDateSet", "1999-06", "1"},
  };
  for (const Case& c : cases) {
    m.SetText(c.box, c.loaded);
    m.EnterBox(c.box);
    m.LeaveBox(c.box, rec);
    EXPECT_EQ(m.Text(c.box), c.loaded) << c.box;
    m.EnterBox(c.box);
    m.SetText(c.box, std::string(c.loaded) + c.typed);
    m.LeaveBox(c.box, rec);
    EXPECT_EQ(m.Text(c.box), std::string(c.loaded) + c.typed) << c.box;
  }
  // A picked list item is cut to its code.
  m.EnterBox("cboCondition");
  m.SetText("cboCondition", "D-DAMAGED");
  m.PickItem("cboCondition");
  m.LeaveBox("cboCondition", rec);
  EXPECT_EQ(m.Text("cboCondition"), "D");
}

TEST_F(DescBoxesTest, DoubleClicksFillDatesChiefsOfPartyAndTheQuad) {
  for (const char* box : {"txtDateSet", "txtDateRec", "txtUdgSetDate"}) {
    m.SetText(box, "19990101");
    EXPECT_TRUE(m.DoubleClickBox(box));
    EXPECT_EQ(m.Text(box), "20260704") << box;
  }
  // First run: nothing stored.
  m.SetText("txtSetCOP", "XYZ");
  m.DoubleClickBox("txtSetCOP");
  EXPECT_EQ(m.Text("txtSetCOP"), "");
  m.DoubleClickBox("txtRecCOP");
  EXPECT_EQ(m.Text("txtRecCOP"), "ABC");
  m.SetText("txtQuad", "OLD");
  m.DoubleClickBox("txtQuad");
  EXPECT_EQ(m.Text("txtQuad"), "");
  // Leaving the recovering chief of party stores it, empty too.
  Type("txtRecCOP", "JKL");
  EXPECT_EQ(GetSetting("Parvane", "Settings", "RecCOP"), "JKL");
  m.SetText("txtRecCOP", "");
  m.DoubleClickBox("txtRecCOP");
  EXPECT_EQ(m.Text("txtRecCOP"), "JKL");
  Type("txtRecCOP", "");
  m.SetText("txtRecCOP", "X");
  m.DoubleClickBox("txtRecCOP");
  EXPECT_EQ(m.Text("txtRecCOP"), "");
  // Passing through a recovery of another party's (entered and left as it
  // was) stores nothing: the next double-click still offers the stored one.
  SaveSetting("Parvane", "Settings", "RecCOP", "JKL");
  m.SetText("txtRecCOP", "XYZ");
  Type("txtRecCOP", "XYZ");
  EXPECT_EQ(GetSetting("Parvane", "Settings", "RecCOP"), "JKL");
  m.SetText("txtRecCOP", "");
  m.DoubleClickBox("txtRecCOP");
  EXPECT_EQ(m.Text("txtRecCOP"), "JKL");
  SaveSetting("Parvane", "Settings", "SetCop", "DEF");
  SaveSetting("Parvane", "Settings", "Quad", "ST. LOUIS");
  m.DoubleClickBox("txtSetCOP");
  EXPECT_EQ(m.Text("txtSetCOP"), "DEF");
  m.DoubleClickBox("txtQuad");
  m.LeaveBox("txtQuad", rec);
  EXPECT_EQ(m.Text("txtQuad"), "ST. LOUIS");
  EXPECT_FALSE(m.DoubleClickBox("txtStamp"));

  EXPECT_EQ(m.PidDoubleClicked("", ""), DescPidClick::NeedPosition);
  EXPECT_EQ(m.PidDoubleClicked("384512", "  "), DescPidClick::NeedPosition);
  EXPECT_EQ(m.PidDoubleClicked("384512", "0771234"), DescPidClick::Neighbours);
  m.SetText("txtPid", "AB1234");
  EXPECT_EQ(m.PidDoubleClicked("", ""), DescPidClick::Nothing);
}

TEST_F(DescBoxesTest, LeavingTheDesignationNamesTheTextWindowAndShowsTheResetFrame) {
  m.SetText("cboDRCode", "R");
  m.TextCaption = "KEEP";
  m.SetVisible("fraReset", false);
  Type("txtDesignation", "SMITH");
  EXPECT_EQ(m.TextCaption, "KEEP");
  EXPECT_FALSE(m.Visible("fraReset"));
  Type("txtDesignation", "SMITH RESET");
  EXPECT_TRUE(m.Visible("fraReset"));
  m.SetText("cboDRCode", "D");
  Type("txtDesignation", "JONES");
  EXPECT_EQ(m.TextCaption, "Description for JONES");
  EXPECT_TRUE(m.Visible("fraReset"));  // leaving without RESET does not hide it
}

TEST_F(DescBoxesTest, EnteringBoxesTurnsCarriedValuesBlackWhereTheBoxSaysSo) {
  for (const char* box : {"txtDateSet", "txtSetCOP", "cboSurfSet", "cboApp", "txtSleve"}) {
    m.Box(box).fore = DescFore::Red;
    m.EnterBox(box);
    EXPECT_EQ(m.Box(box).fore, DescFore::Black) << box;
  }
  for (const char* box : {"cboStabOver", "txtSetPhrase", "txtDepth", "txtPid"}) {
    m.Box(box).fore = DescFore::Red;
    EXPECT_TRUE(m.EnterBox(box).selectAll);
    EXPECT_EQ(m.Box(box).fore, DescFore::Red) << box;
  }
  EXPECT_FALSE(m.EnterBox("cboApp").selectAll);
}

}  // namespace descboxes_test
