/*
 * Builds sample records as inline constants, so the test sources that include them share one
 * object of each. Columns puts each text at its column, counted from 1, with blanks between. The
 * layout tests rebuild these records and compare every byte, so padding and leading zeros matter.
 */
#pragma once
// One field-file record of every letter, each already in the form the
// field-file record editor writes (texts left-aligned, numbers right-aligned
// in their patterns), for the editor's tests and the main window's.
#include <string>

#include "support/columns.h"

namespace pvtest {

// clang-format off
inline const std::string kLvlA = "A ORLAVEX";
inline const std::string kLvlB = Columns({
    {1, "B"}, {3, "ABC"}, {7, "DEF"}, {11, "  12"}, {16, "K 123"}, {42, " 21.5"}, {48, "1"},
    {50, "2"}, {52, "0815"}, {57, "260612"}, {64, "1"}, {66, "1.45"}, {71, "0.3"}, {75, "1.3"},
    {79, "O"}});
inline const std::string kLvlC = Columns({
    {1, "C"}, {3, "221"}, {7, "123456"}, {16, "0815"}, {21, "260612"}, {28, "-0.012"}, {35, "Y"},
    {37, " 21.5"}, {43, "C"}, {45, "CHECKED ON THE RANGE"}});
// The last item starts at column 85 and is 8 characters long, so it ends at column 92, just before
// the line number that can follow from column 93.
inline const std::string kLvlD = Columns({
    {1, "D"}, {3, " 4"}, {6, "31.20"}, {12, "30.85"}, {18, "  0.35"}, {25, "  250.12"},
    {34, " -1.25"}, {41, " 20.1"}, {47, " 19.4"}, {53, " 1.52345"}, {62, " 1.41234"}, {71, " 3"},
    {74, "0.1"}, {78, " 3"}, {81, "0.2"}, {85, "-0.00012"}});
inline const std::string kLvlE = Columns({
    {1, "E"}, {3, "  13"}, {8, "L 124"}, {34, " 22.0"}, {40, "0"}, {42, "1"}, {44, "0930"},
    {49, " 12"}, {53, " -0.4"}, {59, " 760.5"}, {66, "  -1.23456"}, {77, " 20.3"}, {83, " 19.8"},
    {89, "F"}, {91, "2"}});
inline const std::string kLvlI = Columns({
    {1, "I"}, {3, "221"}, {7, "123456"}, {16, "050"}, {20, "H"}, {22, "335"}, {26, "R1001"},
    {35, "003.01"}, {42, "335"}, {46, "R1002"}, {55, "003.01"}, {62, "CM"}, {65, "0.50"},
    {70, "C"}, {72, "R"}, {74, "1"}, {76, "2"}});
inline const std::string kLvlL = "L MAIN LINE FROM EXAMPLE TO SAMPLE";
// Column 2 separates the letter from the item, so only the second blank belongs to the note.
inline const std::string kLvlN = "N  two blanks lead this note";
inline const std::string kLvlO = Columns({
    {1, "O"}, {3, "  12"}, {8, " 0.12345"}, {17, " 3"}, {20, "0.01"}, {25, "A"}, {27, "  13"},
    {32, " 1.23456"}, {41, "12"}, {44, "0.02"}, {49, "B"},
    {51, "OFFSET TO REFERENCE MARK     "}});
// The title is padded to 16 + 52 = 68 characters from column 12, giving the 79 the test expects.
inline const std::string kLvlP =
    Columns({{1, "P"}, {3, "L1234567"}, {12, "PROJECT OF TESTS" + std::string(52, ' ')}});
// The points in columns 63 and 71 select the high-scale layout; without either, these columns are
// read as comments.
inline const std::string kLvlSHigh = Columns({
    {1, "S"}, {2, "  1"}, {6, "1.52345"}, {14, " 3"}, {17, "0.01"}, {22, "31.20"},
    {28, "1.41234"}, {36, " 3"}, {39, "0.02"}, {44, "30.85"}, {50, " 20.1"}, {56, " 19.4"},
    {62, "4.54321"}, {70, "4.41234"}});
// Columns 63 and 71 hold letters, so this is the comment layout; 21 + 8 = 29 characters end at
// column 90.
inline const std::string kLvlSComment = Columns({
    {1, "S"}, {2, " 12"}, {6, "1.52345"}, {14, " 3"}, {17, "0.01"}, {22, "31.20"},
    {28, "1.41234"}, {36, " 3"}, {39, "0.02"}, {44, "30.85"}, {50, "     "}, {56, "     "},
    {62, "TURNING POINT ON ROCK" + std::string(8, ' ')}});
// clang-format on

}  // namespace pvtest
