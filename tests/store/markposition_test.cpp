// A mark's position as a value: what the record held (padded text, letter
// as written, whether it has one) and what it reads as, for padded,
// unpadded, blank-letter and lower-case stored marks in every quarter; and
// the one writer.
#include <gtest/gtest.h>

#include <cmath>

#include "store/markposition.h"
#include "store/descrecord.h"

namespace markposition_value {

DescRecord Stored(const char* lat, const char* latHemi, const char* lon, const char* lonHemi) {
  DescRecord r;
  ClearPosition(r);
  SetPosition(r, {lat, latHemi}, {lon, lonHemi});
  return r;
}

}  // namespace markposition_value

using markposition_value::Stored;

TEST(MarkPositionValue, WhatTheRecordHeldAndWhatItReadsAs) {
  struct Case {
    const char *lat, *latHemi, *lon, *lonHemi;
    const char *paddedLat, *paddedLon, *writtenLat, *writtenLon;
    double latDegrees, lonDegrees;  // latitude north, longitude WEST positive
  };
  const Case cases[] = {
      {"383000.00000", "N", "0771500.00000", "W", "383000.00000", "0771500.00000", "N", "W", 38.5, 77.25},
      // Stored without padding by earlier builds: 5 deg 30 min, 77 deg 15 min.
      {"53000.0", "N", "771500.12345", "W", "053000.0", "0771500.12345", "N", "W", 5.5, 77.25 + 0.12345 / 3600},
      // Blank letters read as north and west.
      {"383012.12", " ", "0771530.12", " ", "383012.12", "0771530.12", "N", "W", 38 + 30 / 60.0 + 12.12 / 3600,
       77 + 15 / 60.0 + 30.12 / 3600},
      // Lower-case letters read as their side.
      {"335100.0", "s", "1511200.0", "e", "335100.0", "1511200.0", "S", "E", -(33 + 51 / 60.0),
       -(151 + 12 / 60.0)},
      {"000015.0", "S", "0100000.0", "E", "000015.0", "0100000.0", "S", "E", -15 / 3600.0, -10},
      {"485000.0", "N", "0022000.0", "E", "485000.0", "0022000.0", "N", "E", 48 + 50 / 60.0, -(2 + 20 / 60.0)},
  };
  for (const auto& c : cases) {
    const MarkPosition p = PositionOf(Stored(c.lat, c.latHemi, c.lon, c.lonHemi));
    SCOPED_TRACE(std::string(c.lat) + c.latHemi + " " + c.lon + c.lonHemi);
    EXPECT_TRUE(p.has());
    EXPECT_TRUE(p.readable());
    EXPECT_EQ(p.latitude.padded, c.paddedLat);
    EXPECT_EQ(p.longitude.padded, c.paddedLon);
    EXPECT_EQ(p.latitude.written, c.writtenLat);
    EXPECT_EQ(p.longitude.written, c.writtenLon);
    EXPECT_NEAR(p.latitude.signedDegrees, c.latDegrees, 1e-12);
    EXPECT_NEAR(p.longitude.signedDegrees, c.lonDegrees, 1e-12);
    EXPECT_NEAR(RadToDeg(p.latitude.radians), c.latDegrees, 1e-9);
    EXPECT_NEAR(RadToDeg(p.longitude.radians), c.lonDegrees, 1e-9);
    EXPECT_NEAR(p.eastDegrees(), -c.lonDegrees, 1e-12);
  }
}

// A zone's edge is decided on the stored degrees: 120 deg is 120, where
// the radians carried back give 120.00000000000001.
TEST(MarkPositionValue, DegreesAreExactFromTheStoredDegreesAndMinutes) {
  const MarkPosition p = PositionOf(Stored("380000.00000", "N", "1200000.00000", "W"));
  EXPECT_EQ(p.longitude.signedDegrees, 120.0);
  EXPECT_EQ(p.longitude.degrees, 120);
  EXPECT_EQ(p.longitude.minutes, 0);
  EXPECT_EQ(p.longitude.secondsText, "00.00000");
  EXPECT_TRUE(p.longitude.packed);
}

TEST(MarkPositionValue, ABlankOrUnreadableFieldIsNoValue) {
  MarkPosition p = PositionOf(Stored("", "", "0771500.0", "W"));
  EXPECT_FALSE(p.has());
  EXPECT_FALSE(p.latitude.has);
  EXPECT_EQ(p.latitude.radians, 0);
  EXPECT_TRUE(p.longitude.readable);

  // A record never written holds NULs: no position, no exception.
  DescRecord fresh;
  p = PositionOf(fresh);
  EXPECT_FALSE(p.has());
  EXPECT_EQ(p.latitude.written, "N");
  EXPECT_EQ(p.longitude.written, "W");

  p = PositionOf(Stored("ABC", "N", "0771500.0", "W"));
  EXPECT_TRUE(p.has());
  EXPECT_FALSE(p.readable());
  EXPECT_FALSE(p.latitude.error.empty());
  EXPECT_FALSE(p.latitude.packed);
}

// A stored text that holds no angle (a lone ".", "-", a TAB) is no
// position, as a blank one: it was a position at 0 degrees (the GPX export
// wrote lat="0.0000000", the datasheet a grid address at 0 N). The stored
// text is still there for the writers that keep it (has).
TEST(MarkPositionValue, ATextHoldingNoAngleIsNoPosition) {
  for (const char* none : {".", "-", "  .", "\t", "+"}) {
    EXPECT_FALSE(HasPosition(Stored(none, "N", "0771500.0", "W"))) << none;
    EXPECT_FALSE(HasPosition(Stored("383000.0", "N", none, "W"))) << none;
    EXPECT_TRUE(PositionOf(Stored(none, "N", "0771500.0", "W")).latitude.has) << none;
  }
  EXPECT_FALSE(HasPosition(Stored("", "N", "0771500.0", "W")));
  // The controls: a position given, 0 degrees given.
  EXPECT_TRUE(HasPosition(Stored("383000.0", "N", "0771500.0", "W")));
  EXPECT_TRUE(HasPosition(Stored("000000.0", "N", "0000000.0", "W")));
}

TEST(MarkPositionValue, TheWriterStoresWhatItIsGivenAndRefusesWhatNoMarkCanHold) {
  DescRecord r = Stored("383000.0", "N", "0771500.0", "W");
  const DescRecord before = r;
  EXPECT_FALSE(SetPositionAngles(r, DegToRad(90.5), DegToRad(77.25), 5));
  EXPECT_EQ(RecordBytes(r), RecordBytes(before));
  EXPECT_FALSE(SetPositionAngles(r, DegToRad(38.5), DegToRad(361), 5));
  EXPECT_EQ(RecordBytes(r), RecordBytes(before));

  ASSERT_TRUE(SetPositionAngles(r, DegToRad(-33.85), DegToRad(-151.2), 5));
  MarkPosition p = PositionOf(r);
  EXPECT_EQ(p.latitude.field, "335100.00000");
  EXPECT_EQ(p.latitude.letter, "S");
  EXPECT_EQ(p.longitude.field, "1511200.00000");
  EXPECT_EQ(p.longitude.letter, "E");

  // Text and letter alone; the other field stays.
  SetPositionLetter(r, AngleAxis::Latitude, "N");
  EXPECT_EQ(PositionOf(r).latitude.field, "335100.00000");
  SetPositionText(r, AngleAxis::Longitude, "0771500.0");
  EXPECT_EQ(PositionOf(r).longitude.letter, "E");

  DescRecord copy;
  ClearPosition(copy);
  CopyPosition(copy, r);
  EXPECT_EQ(PositionOf(copy).latitude.field, PositionOf(r).latitude.field);
  EXPECT_EQ(PositionOf(copy).longitude.letterField, "E");
  ClearPosition(copy);
  EXPECT_FALSE(PositionOf(copy).latitude.has);
  EXPECT_EQ(PositionOf(copy).longitude.letterField, " ");
}
