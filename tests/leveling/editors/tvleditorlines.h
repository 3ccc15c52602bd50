/*
 * Builds fixed sample records as strings from pairs of a starting column, counted from 1, and a
 * text; columns not named stay blank. The tests show these lines in the editor, rebuild them and
 * expect the same bytes back, so a change to a text or column here must keep the written form.
 * Apart from the 107-column Rods.dat line, each is 80 characters long. Being inline, the constants
 * can be included by several test sources without duplicate definitions.
 */
#pragma once
// One observation-file line of every record code, an inst.dat line and a
// Rods.dat line, each already in the form the observation-record editor
// writes (texts left-aligned, point numbers and times zero-filled, gap
// columns blank), for the editor's tests and the main window's.
#include <string>

#include "support/columns.h"

namespace pvtest {

// clang-format off
inline const std::string kTvlHeader = Columns({
    {1, "000010*AB*"}, {11, "VERTOBS "}, {19, "NGSX"}, {25, "NATIONAL TEST AGENCY"}, {67, "88"},
    {73, "20260612"}});
// The first item takes columns 11-18, so its six characters are followed by two blanks, which the
// layout test expects to see.
inline const std::string kTvl10 = Columns({
    {1, "000020*10*"}, {11, "L12345"}, {19, "0001"}, {23, "R"}, {24, "20260601"}, {32, "20260612"},
    {40, "MM"}, {42, "1.5"}, {46, "12"}, {48, "VA"}, {50, "MD"}, {52, "DC"}, {54, "ABC"},
    {57, "QZV"}, {78, "2"}, {79, "B"}, {80, "1"}});
// The blank at column 80 sets the length: the title alone would end the line at column 42.
inline const std::string kTvl11 = Columns({
    {1, "000030*11*"}, {11, "MAIN LINE FROM EXAMPLE TO SAMPLE"}, {80, " "}});
inline const std::string kTvl12 = Columns({{1, "000040*12*"}, {11, "CONTINUED"}, {80, " "}});
inline const std::string kTvl15 = Columns({{1, "000050*15*"}, {11, "A COMMENT"}, {80, " "}});
inline const std::string kTvl20 = Columns({
    {1, "000060*20*"}, {11, "222"}, {14, "123456"}, {22, "MAKER"}, {38, "MODEL"}, {50, "QZV"},
    {72, "260101"}, {78, "100"}});
inline const std::string kTvl21 = Columns({
    {1, "000070*21*"}, {11, "335"}, {14, "R1001"}, {22, "MAKER"}, {38, "TYPE"}, {50, "QZV"},
    {70, "CM"}, {72, "1"}, {80, " "}});
// Column 52 and columns 59-80 are gaps; a test fills them and expects this line back.
inline const std::string kTvl22 = Columns({
    {1, "000080*22*"}, {11, "335"}, {14, "R1001"}, {22, "LAB"}, {28, "260101"}, {34, "C"},
    {35, "20.0"}, {39, "10.5"}, {45, "A"}, {46, "-0.01"}, {53, "0.012"}, {80, " "}});
// Starts with the same fields as the 22 record above but goes on to column 107, so it needs no
// closing blank. It must be shown with the Rods.dat flag set.
inline const std::string kTvlRodsDat = Columns({
    {1, "000010*22*"}, {11, "335"}, {14, "R1001"}, {22, "LAB"}, {28, "260101"}, {34, "C"},
    {35, "20.0"}, {39, "10.5"}, {45, "A"}, {46, "-0.01"}, {53, "0.012"}, {59, "QZV"}, {70, "CM"},
    {72, "1"}, {73, "MAKER"}, {89, "TYPE"}, {102, "250101"}});
inline const std::string kTvl23 = Columns({
    {1, "000090*23*"}, {11, "335"}, {14, "R1001"}, {22, "LAB"}, {28, "260101"}, {34, "C"},
    {35, "20.0"}, {39, "MT"}, {41, "001"}, {44, "100"}, {47, "1000012"}, {54, "101"}, {57, "200"},
    {60, "1000009"}, {67, "201"}, {70, "300"}, {73, "1000011"}, {80, " "}});
inline const std::string kTvl30 = Columns({
    {1, "000100*30*"}, {11, "0012"}, {15, "K 123"}, {40, "KM"}, {42, "12.345"}, {50, "MT"},
    {52, "123.45678"}, {62, "AB1234"}, {68, "381015"}, {74, "0774545"}});
inline const std::string kTvl40 = Columns({
    {1, "000110*40*"}, {11, "260612"}, {17, "222"}, {20, "123456"}, {28, "M"}, {29, "335"},
    {32, "R1001"}, {40, "335"}, {43, "R1002"}, {51, "150"}, {54, "130"}, {57, "030"}, {60, "080"},
    {65, "0.012"}, {70, "R"}, {71, "0815"}, {80, " "}});
// The blanks inside " 12", "  123" and "  120" are part of the right-justified form. The
// difference ends at column 75, and the tests cut the record there and at 77.
inline const std::string kTvl41 = Columns({
    {1, "000120*41*"}, {11, "260612"}, {17, "0012"}, {21, "0013"}, {25, "R"}, {26, "0815"},
    {30, "0930"}, {34, "C"}, {35, "21.5"}, {39, "22.0"}, {43, "1"}, {44, "2"}, {45, " 12"},
    {48, "H"}, {49, "  123"}, {54, "  120"}, {59, "KM"}, {61, "1.234"}, {66, "MT"},
    {68, "-1.23456"}, {78, "ABC"}});
inline const std::string kTvl42 = Columns({
    {1, "000130*42*"}, {11, "260612"}, {17, "0012"}, {21, "0013"}, {25, "R"}, {26, "0815"},
    {30, "0930"}, {59, "MT"}, {61, "250"}, {66, "MT"}, {68, "0.12345"}, {80, " "}});
// The two corrections are written differently: the one at 29 is left-justified, the one at 71
// right-justified over ten columns with three decimals.
inline const std::string kTvl43 = Columns({
    {1, "000140*43*"}, {11, "260612"}, {17, "0012"}, {21, "0013"}, {25, "0815"}, {29, "-0.12"},
    {36, "F"}, {37, "0.05"}, {44, "C"}, {45, "20.1"}, {50, "19.4"}, {55, "20.0"}, {60, "O"},
    {71, "     1.234"}});
inline const std::string kTvl90 = Columns({
    {1, "000010*90*"}, {11, "VA"}, {13, "-"}, {14, "051"}, {17, "AB1234"}, {24, "K 123"},
    {49, "380773"}, {56, "12"}, {68, "1950"}, {72, "M"}, {73, " 123.456"}});
// The dash in column 73 is an item of its own, apart from the difference in 74-80.
inline const std::string kTvl91 = Columns({
    {1, "000020*91*"}, {11, "VA"}, {13, "-"}, {14, "051"}, {17, "AB1234"}, {24, "AB1235"},
    {31, "QZV"}, {63, "20260612"}, {72, "M"}, {73, "-"}, {74, "  1.230"}});
// The leading blank right-justifies the elevation in 73-80.
inline const std::string kTvl92 = Columns({
    {1, "000030*92*"}, {11, "VA"}, {13, "-"}, {14, "051"}, {17, "AB1235"}, {24, "K 123 RESET"},
    {68, "2026"}, {72, "M"}, {73, " 124.686"}});
// clang-format on

}  // namespace pvtest
