// The shipped TimeZones.dat against the machine's tzdata: counties of states
// that zones split get the letters of their IANA zone in January and July.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>
#include <string>

#include "leveling/refraction/timezones.h"
#include "platform/oldtext.h"
#include "store/programwide.h"
#include "support/statefixture.h"
#include "support/testenv.h"

namespace {

// The letter of the hours added to local time to get UTC ("R" is +5).
std::string LetterOfZone(const char* iana, int month) {
  const QTimeZone zone{QByteArray(iana)};
  const QDateTime when(QDate(2024, month, 15), QTime(12, 0), zone);
  const int hours = -zone.offsetFromUtc(when) / 3600;
  return std::string(1, "MLKIHGFEDCBAZNOPQRSTUVWXY"[hours + 12]);
}

class ShippedTimeZonesTest : public ProgramStateTest {};

TEST_F(ShippedTimeZonesTest, SplitStateCountiesAgreeWithTzdata) {
  strSupportPath = pvtest::SupportDir().string() + "/";
  struct Case { const char* state; const char* county; const char* iana; } cases[] = {
      {"FL", "ESCAMBIA", "America/Chicago"},       {"FL", "DUVAL", "America/New_York"},
      {"TX", "EL PASO", "America/Denver"},         {"TX", "HARRIS", "America/Chicago"},
      {"IN", "LAKE", "America/Chicago"},           {"IN", "MARION", "America/Indiana/Indianapolis"},
      {"KY", "WARREN", "America/Chicago"},         {"KY", "JEFFERSON", "America/Kentucky/Louisville"},
      {"MI", "GOGEBIC", "America/Menominee"},      {"MI", "WAYNE", "America/Detroit"},
      {"OR", "MALHEUR", "America/Boise"},          {"ID", "KOOTENAI", "America/Los_Angeles"},
      {"ND", "BOWMAN", "America/Denver"},          {"NE", "SCOTTS BLUFF", "America/Denver"},
      {"SD", "PENNINGTON", "America/Denver"},      {"TN", "KNOX", "America/New_York"},
      {"KS", "SHERMAN", "America/Denver"},         {"AZ", "MARICOPA", "America/Phoenix"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.state) + " " + c.county);
    for (int month : {1, 7}) {
      std::string z1, z2, msg;
      int16_t flag = 0;
      DetermineTimeZone("US", c.state, c.county, DateSerial(2024, month, 15) + 0.5, z1, z2, flag, msg);
      EXPECT_EQ(msg, "");
      EXPECT_EQ(z1, LetterOfZone(c.iana, month)) << "month " << month;
    }
  }
  // A state without counties in the file answers for all of them.
  std::string z1, z2, msg;
  int16_t flag = 0;
  DetermineTimeZone("US", "CO", "DENVER", DateSerial(2024, 1, 15), z1, z2, flag, msg);
  EXPECT_EQ(z1, LetterOfZone("America/Denver", 1));
}

}  // namespace
