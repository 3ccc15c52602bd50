/*
 * Checks the functions that read numbers and dates from text, write them back through patterns,
 * and round to integers, against results fixed in tables. A table test walks its own local rows
 * and prints the failing input, so a new case is usually one more row. Larger tests build values
 * with fixed-seed generators or walk a whole day range, and compare two independent ways to the
 * same answer. CheckFormats runs the pattern tables, while Ymd and PartsOf turn day numbers into
 * comparable dates. Tests share no state, but the ones on the clock and on missing years depend on
 * the local date.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iomanip>
#include <limits>
#include <string>
#include <vector>

#include "platform/numbertext.h"
#include "platform/oldtext.h"
#include "platform/wholenumber.h"

namespace {

// ------------------------------------------------------------------ Val ----

TEST(Val, ReadsTheLeadingNumber) {
  struct Case { std::string in; double want; };
  // Rows are compared for exact equality. Blanks vanish before the number is put together, so "12
  // 34.5 6e1" becomes 1234.56e1, which is 12345.6. The width of a radix value decides its sign:
  // "&HFFFF" fits 16 bits and gives -1, a closing "&" makes the same digits 65535, "&HFFFFFFFF"
  // fills 32 bits and is -1 again, and "&H100000000" is too wide for that and stays positive.
  const Case cases[] = {
      {"", 0},
      {"   ", 0},
      {" \t\n", 0},
      {"12abc", 12},
      {"1.2.3", 1.2},
      {"-", 0},
      {"+", 0},
      {"--1", 0},
      {"+5", 5},
      {"-.5", -0.5},
      {".5", 0.5},
      {".", 0},
      {"e5", 0},
      {"abc", 0},
      {"007", 7},
      {"1,000", 1},
      {"0x10", 0},
      // Blanks, tabs and line feeds are skipped anywhere in the number ...
      {"1 2 3", 123},
      {" \t\n- 1 . 5", -1.5},
      {"12 34.5 6e1", 12345.6},
      {"1 e 3", 1000},
      // ... but a carriage return is not one of them.
      {"1\r2", 1},
      // Exponents: E or D; an exponent without digits counts as none.
      {"1E3", 1000},
      {"1e3", 1000},
      {"1D3", 1000},
      {"1d-2", 0.01},
      {"2.5E+2", 250},
      {"1e", 1},
      {"1e+", 1},
      {"1e-", 1},
      {"1.5e2xyz", 150},
      {"1e5.5", 100000},
      {"1e0000000000000000000003", 1000},
      {"1e-999", 0},
      // Radix prefixes: 16-bit values read as the old Integer, then Long.
      {"&H1F", 31},
      {"&h1f", 31},
      {"&H 1F", 31},
      {"&O17", 15},
      {"&o17", 15},
      {"&H", 0},
      {"&", 0},
      {"&HG", 0},
      {"&X1", 0},
      {"&O8", 0},
      {"&H1Fzz", 31},
      {"&HFFFF", -1},
      {"&H8000", -32768},
      {"&H7FFF", 32767},
      {"&HFFFF&", 65535},
      {"&H10000", 65536},
      {"&H7FFFFFFF", 2147483647},
      {"&HFFFFFFFF", -1},
      {"&H100000000", 4294967296.0},
      {"&O177777", -1},
      // Fields of digits only, short and long.
      {"0012", 12},
      {"0000", 0},
      {"7", 7},
      {"999999999", 999999999},
      {"1234567890", 1234567890},
      {"0012 ", 12},
  };
  // The quotes in the message keep inputs of blanks, tabs or nothing recognizable when a row
  // fails.
  for (const auto& c : cases) EXPECT_EQ(Val(c.in), c.want) << '"' << c.in << '"';
}

TEST(Val, IsCorrectlyRoundedAndSaturatesInsteadOfOverflowing) {
  // The compiler turns the literal on the right into the nearest double, so exact equality asks
  // the same of Val. A reader that multiplies digit by digit with 0.1 would gather rounding errors
  // and miss by a last bit.
  EXPECT_EQ(Val("2.675"), 2.675);
  EXPECT_EQ(Val("0.1"), 0.1);
  EXPECT_EQ(Val("-123456.789e-3"), -123.456789);
  EXPECT_EQ(Val("1.7976931348623157e308"), DBL_MAX);
  // The old runtime stopped with an overflow here; we give the largest value.
  EXPECT_EQ(Val("1e999"), DBL_MAX);
  // Saturation keeps the sign: too large a negative number ends at -DBL_MAX, not at an infinity.
  // The next two rows reach the limit by other ways, an exponent of ten digits and 400 plain
  // digits without an exponent.
  EXPECT_EQ(Val("-1e999"), -DBL_MAX);
  EXPECT_EQ(Val("1e1000000000"), DBL_MAX);
  EXPECT_EQ(Val(std::string(400, '9')), DBL_MAX);
  // This text lies next to the smallest positive double, a subnormal one. It must not collapse to
  // zero, unlike "1e-999" in the table above.
  EXPECT_GT(Val("4.9e-324"), 0.0);
  // Long texts are read whole: 0.(300 zeros)1 times 1e300 is 0.1.
  EXPECT_EQ(Val("0." + std::string(300, '0') + "1e300"), 0.1);
  // Leading zeros or blanks must not use up a fixed digit buffer or a digit count, or the 42 after
  // 500 of them would be lost.
  EXPECT_EQ(Val(std::string(500, '0') + "42"), 42);
  EXPECT_EQ(Val(std::string(500, ' ') + "42"), 42);
}

TEST(Val, PlainDecimalFieldsReadAsTheirCorrectlyRoundedValue) {
  // Fields as records hold them: blanks, a sign, digits and a point. Each
  // reads as the double nearest to its digits, zero without a sign.
  std::uint32_t seed = 4242;
  // The unsigned arithmetic wraps modulo 2^32, which is well defined, and the fixed seed brings a
  // failing field back on the next run. The lowest bits of such a generator repeat after a few
  // steps, which is why digits are drawn from the value shifted right by 8.
  const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (int i = 0; i < 100000; ++i) {
    std::string digits;
    for (std::size_t k = 1 + next() % 17; k > 0; --k) digits += static_cast<char>('0' + (next() >> 8) % 10);
    // The point may land anywhere from before the first digit to after the last, so ".5" and "5."
    // both occur. At least one digit is present, so the field is never a lone point.
    if (next() % 4 != 0) digits.insert(next() % (digits.size() + 1), ".");
    const char* sign = next() % 3 == 0 ? "-" : next() % 5 == 0 ? "+" : "";
    const std::string field =
        std::string(next() % 3, ' ') + sign + digits + std::string(next() % 3, ' ');
    double expected = 0;
    // std::from_chars gives the nearest double and ignores the locale. It takes neither leading
    // blanks nor a plus sign, so it gets the bare digits and the sign is applied afterwards.
    std::from_chars(digits.data(), digits.data() + digits.size(), expected);
    // A field such as "-0.00" must read as plain zero. Negating here without the test for zero
    // would make the expected value -0.0, and the byte comparison below would then fail.
    if (*sign == '-' && expected != 0) expected = -expected;
    const double value = Val(field);
    // Bytes are compared because == treats 0.0 and -0.0 as equal and would let a wrong sign on
    // zero pass. The assertion ends the test at the first mismatch instead of reporting thousands.
    ASSERT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << '"' << field << '"';
  }
  // What follows a number decides whether it goes on.
  EXPECT_EQ(Val(" -1.5 x"), -1.5);
  // A blank does not end a number: the 2 after it becomes the second decimal. In the line before,
  // the "x" ends it.
  EXPECT_EQ(Val("1.5 2"), 1.52);
  EXPECT_EQ(Val("1 .5"), 1.5);
  EXPECT_EQ(Val("2.5e2"), 250);
  EXPECT_EQ(Val("2.5 D2"), 250);
  EXPECT_EQ(Val("1.2.3"), 1.2);
  // 10^22 is the largest power of ten that a double holds exactly, so 1 divided by it is a single
  // correctly rounded step. 10^23 is not exact, so the next line must be right without that
  // shortcut. The two lines pin both sides of this border.
  EXPECT_EQ(Val("0.0000000000000000000001"), 1e-22);
  EXPECT_EQ(Val("0.00000000000000000000001"), 1e-23);
  // EXPECT_EQ cannot tell -0.0 from 0.0, so the sign bit is looked at directly.
  EXPECT_FALSE(std::signbit(Val("-0.000")));
}

TEST(Val, NeverReadsPastTheEndOfItsView) {
  const std::string text = "12345";
  // The characters behind the view are digits too, so reading one too many would give 123 rather
  // than 12. The views below work alike: "&HF" is 15 where the whole text would be 255, and "1e"
  // is 1 where "1e5" would be 100000.
  EXPECT_EQ(Val(std::string_view(text.data(), 2)), 12);
  EXPECT_EQ(Val(std::string_view(text.data(), 0)), 0);
  // The length is passed because a string built from a plain literal would stop at the NUL. The
  // literal is split because "\02" would be read as one octal escape. The NUL ends the number, so
  // the 2 behind it does not count.
  const std::string withNul("1\0" "2", 3);
  EXPECT_EQ(Val(withNul), 1);
  const std::string hex = "&HFF";
  EXPECT_EQ(Val(std::string_view(hex.data(), 3)), 15);
  const std::string expo = "1e5";
  EXPECT_EQ(Val(std::string_view(expo.data(), 2)), 1);
}

// -------------------------------------------------------- number patterns ----

struct FormatCase {
  double value;
  const char* pattern;
  const char* want;
};

// Runs the half-open range [begin, end) through FormatNumber. It uses EXPECT, so a failing row
// does not hide the ones after it. A failure is reported at the line in this helper, not in the
// calling test, so the message must carry the value and pattern that identify the row.
void CheckFormats(const FormatCase* begin, const FormatCase* end) {
  for (const FormatCase* c = begin; c != end; ++c)
    EXPECT_EQ(FormatNumber(c->value, c->pattern), c->want)
        << "Format(" << c->value << ", \"" << c->pattern << "\")";
}

TEST(FormatNumber, DigitPlaceholdersAndPoint) {
  // A "#" without a digit writes nothing, while a "0" writes a zero. So 3 with " ####0" gives only
  // the literal blank and "3", and -0.5 with "####.00000" gives "-.50000", with no zero before the
  // point.
  const FormatCase cases[] = {
      {5, "00", "05"},
      {5, "0000 ", "0005 "},
      {12, "0000", "0012"},
      {5, "##0", "5"},
      {12.3, "##0.0", "12.3"},
      {-1.234, "##0.00", "-1.23"},
      {0.45, "0.00000", "0.45000"},
      {2.5, "##0.0", "2.5"},
      {7, "000", "007"},
      {3, " ####0", " 3"},
      {45, "###0", "45"},
      {0.5, "#0.00000", "0.50000"},
      {-0.5, "####.00000", "-.50000"},
      {0.12345, ".0000", ".1235"},
      {12.5, "###0.##", "12.5"},
      {12.25, "###0.#0", "12.25"},
      {12.2, "0.0#", "12.2"},
      {12, "0.0#", "12.0"},
      // The decimal point stays when no decimal follows.
      {5, "#.##", "5."},
      {3, "###.#", "3."},
      {5.1, "#.##", "5.1"},
      {0.5, "#.##", ".5"},
      // A "0" left of "#" placeholders makes them always written.
      {5, "0#", "05"},
      {5, "#0#", "05"},
  };
  CheckFormats(std::begin(cases), std::end(cases));
}

TEST(FormatNumber, RoundsHalfAwayFromZeroOnTheDecimalText) {
  // The value is first cut to 15 significant digits and only then rounded to the places of the
  // pattern. The double for 2.675 is about 2.67499999999999982; its 15 digits are
  // 2.67500000000000, a half, which goes away from zero to 2.68. Rounding the double directly
  // would give 2.67. A carry may add a digit in front, as 9.995 becoming 10.00 shows.
  const FormatCase cases[] = {
      {0.5, "0", "1"},
      {1.5, "0", "2"},
      {2.5, "0", "3"},
      {-0.5, "0", "-1"},
      {-2.5, "0", "-3"},
      {0.4999, "0", "0"},
      {0.125, "0.00", "0.13"},
      {-0.125, "0.00", "-0.13"},
      {0.124, "0.00", "0.12"},
      {9.995, "0.00", "10.00"},
      {-9.995, "0.00", "-10.00"},
      {99.96, "##0.0", "100.0"},
      {0.95, "#", "1"},
      // The doubles lie just below these halves; read with 15 significant
      // digits they are halves, and the old platform rounded them up.
      {2.675, "0.00", "2.68"},
      {1.005, "0.00", "1.01"},
      {1.015, "0.00", "1.02"},
      {-2.675, "0.00", "-2.68"},
      {0.285, "0.00", "0.29"},
      {1.45, "0.0", "1.5"},
      // 0.1 + 0.2 is 0.30000000000000004; the 15-digit text is 0.3.
      {0.1 + 0.2, "0.00000000000000000", "0.30000000000000000"},
      // Beyond 15 significant digits only zeros follow.
      {123456789.123456789, "0.0000000", "123456789.1234570"},
      {1e20, "0", "100000000000000000000"},
  };
  CheckFormats(std::begin(cases), std::end(cases));
}

// Every double is read as the 15 significant digits of its exact value,
// rounded to nearest (a tie to the even digit): the digits printf gives.
// Checked across the scales, next to powers of ten, on values whose 16th
// digit is about 5 and on exact ties, through a pattern that shows them all.
TEST(FormatNumber, ReadsTheFifteenDigitsOfTheExactValue) {
  // Builds the expected text from printf output instead of from the code under test. "%.14e" gives
  // one digit, a point and 14 more, so the digits sit at 0 and 2 to 15 and the signed exponent
  // starts at 17. For 1234.5 the exponent is 3: the first four digits form "1234" and the rest are
  // decimals. For 0.0012 it is -3, and two zeros go before the digits. The fixed positions hold
  // only for values without a minus sign.
  const auto expected = [](double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", v);
    std::string digits(1, buf[0]);
    digits.append(buf + 2, 14);
    const int exp = std::atoi(buf + 17);
    std::string whole = exp >= 0 ? digits.substr(0, static_cast<std::size_t>(exp) + 1) : "0";
    // Needed when rounding to 15 digits carries into a sixteenth place: 999999999999999.5 prints
    // as 1.00000000000000e+15, which has 16 integer digits but only 15 in the text, so one zero is
    // added.
    if (exp >= 0 && whole.size() < static_cast<std::size_t>(exp) + 1)
      whole.append(static_cast<std::size_t>(exp) + 1 - whole.size(), '0');
    std::string frac = exp >= 0 ? (static_cast<std::size_t>(exp) + 1 < digits.size()
                                       ? digits.substr(static_cast<std::size_t>(exp) + 1)
                                       : std::string())
                                : std::string(static_cast<std::size_t>(-exp - 1), '0') + digits;
    // This only pads and does not cut: the smallest value checked, 1e-12, needs 11 zeros and 15
    // digits, 26 places in all. The 27 must match the number of zeros in the pattern below.
    frac.resize(27, '0');
    return whole + "." + frac;
  };
  const std::string pattern = "0." + std::string(27, '0');
  // 12345678901234.25 and 12345678901234.75 are exact in binary and lie midway between two
  // 15-digit numbers. The tie goes to the even digit, so they read as .2 and .8. The nines next to
  // them test carries that run through the whole number.
  std::vector<double> values = {1e-12, 9.99999999999999e-13, 1e-5, 0.1, 0.3, 1.0, 12345678901234.25,
                                12345678901234.75, 99999999999999.95, 999999999999999.0,
                                999999999999999.5, 99999999999999.5, 0.30000000000000004};
  for (int e = -12; e <= 14; ++e) {
    const double p = std::pow(10.0, e);
    values.push_back(p);
    values.push_back(std::nextafter(p, 0.0));
    values.push_back(std::nextafter(p, 1e300));
    // The factor has 16 digits ending in 5, so the product sits close to the point where 15 digits
    // either stay all nines or carry into the next power of ten.
    values.push_back(p * 9.999999999999995);
    values.push_back(p * 9.9999999999999995);
  }
  std::uint64_t seed = 12345;
  // The shift drops the 11 lowest bits, which vary least in a generator of this kind, and leaves
  // 53, as many as a double can hold exactly.
  const auto next = [&] {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return seed >> 11;
  };
  for (int i = 0; i < 20000; ++i) {
    const int e = static_cast<int>(next() % 27) - 12;
    // The quotient times 9 runs from 0 to just below 9, so the mantissa stays in [1, 10) and e
    // alone sets the scale.
    const double mantissa = 1.0 + static_cast<double>(next() % 1000000000000000ULL) / 1e15 * 9.0;
    values.push_back(mantissa * std::pow(10.0, e));
    // A 16-digit text ending in 5: its double lies next to a 15-digit half.
    char text[40];
    // Appending 5 to a 15-digit whole number makes 16 digits, and the exponent e - 15 puts the
    // first of them at 10^e. With 123456789012345 and e = 0 the text is 1234567890123455e-15,
    // which is 1.234567890123455. The double nearest to it may fall on either side of the half,
    // and only its exact value decides the last digit.
    std::snprintf(text, sizeof text, "%llu5e%d",
                  static_cast<unsigned long long>(100000000000000ULL + next() % 900000000000000ULL), e - 15);
    values.push_back(std::strtod(text, nullptr));
  }
  for (double v : values) {
    // Below 1e-12 the 27 decimals would no longer show all 15 digits, and values from 1e15 up are
    // outside the scales compared here. The lists above step over both ends, so the filter belongs
    // here.
    if (v >= 1e15 || v < 1e-12) continue;
    // Hexfloat prints the exact double, while the default six digits would not tell neighbouring
    // values apart.
    ASSERT_EQ(FormatNumber(v, pattern), expected(v)) << std::hexfloat << v;
  }
}

TEST(FormatNumber, ZeroNegativeZeroAndWideValues) {
  // The pattern does not limit the size of a number. For 12345 with "0-0" the last placeholder
  // takes the 5 and the first takes the 1234 left over, with the literal between them. The sign is
  // settled apart from the digits, which is why -0.4 with "#" leaves a lone "-", while -0.0 has no
  // sign to keep.
  const FormatCase cases[] = {
      {0, "0", "0"},
      {0, "00", "00"},
      {0, "#", ""},
      {0, "##", ""},
      {0, "####", ""},
      {0, "##,###,###", ""},
      {0, "#.##", "."},
      {0, "#.00", ".00"},
      {0, "#0.00", "0.00"},
      {0.4, "#", ""},
      {-0.0, "0.00", "0.00"},
      // A negative value keeps its sign when it rounds to zero: the old
      // platform chose the sign from the value, before rounding, and wrote
      // Format(-0.001, "0") as "-0". We keep that.
      {-0.001, "0", "-0"},
      {-0.001, "0.00", "-0.00"},
      {-0.4, "#", "-"},
      // Integer digits are never cut: the excess goes to the first placeholder.
      {12345, "00", "12345"},
      {12345, "#", "12345"},
      {123456.789, "0.0", "123456.8"},
      {12.5, ".0000", "12.5000"},
      {-12345.678, "#0.0", "-12345.7"},
      {12345, "0-0", "1234-5"},
  };
  CheckFormats(std::begin(cases), std::end(cases));
}

TEST(FormatNumber, ThousandsSeparatorsAndScaling) {
  // The place of a comma decides what it does. In "#,##0," the first stands between placeholders
  // and asks for grouping, the last stands behind them and divides by 1000: 1234567 becomes
  // 1234.567, rounds to 1235 and is written "1,235". Rounding comes before grouping, so 999.9
  // gains its separator as "1,000".
  const FormatCase cases[] = {
      {1234, "#,##0", "1,234"},
      {123, "#,##0", "123"},
      {0, "#,##0", "0"},
      {5, "0,000", "0,005"},
      {1234567, "##,###,###", "1,234,567"},
      {-1234.5, "#,##0.0", "-1,234.5"},
      {1234567.891, "#,###,##0.000", "1,234,567.891"},
      {4509871.2345, "#,###,##0.000", "4,509,871.235"},
      {12345678901.0, "#,##0", "12,345,678,901"},
      {999.9, "#,##0", "1,000"},
      // Commas right of the last integer placeholder divide by 1000 each.
      {1234567, "#,##0,", "1,235"},
      {1234567, "0,,", "1"},
      {1234567, "0,.0", "1234.6"},
      {2675, "0,.00", "2.68"},
      // A comma before any placeholder, or after the point, is written.
      {5, ",0", ",5"},
      {1.5, "0.0,", "1.5,"},
  };
  CheckFormats(std::begin(cases), std::end(cases));
}

TEST(FormatNumber, ExponentPercentLiteralsAndSections) {
  // The count of integer placeholders sets how many digits stand before the point, and the
  // exponent gives way: 12345 with "00.0E+0" is 12.3E+3. Rounding may raise the exponent, as 99999
  // becoming 1.00E+05 shows. A filled negative section writes no sign of its own, so -5 gives
  // "(5)"; an empty one falls back to the first section and keeps the minus.
  const FormatCase cases[] = {
      {12345, "0.00E+00", "1.23E+04"},
      {0.000123, "0.00E+00", "1.23E-04"},
      {12345, "0.00E-00", "1.23E04"},
      {0.000123, "0.00E-00", "1.23E-04"},
      {12345, "0.00e+00", "1.23e+04"},
      {-12345, "0.00E+00", "-1.23E+04"},
      {0, "0.00E+00", "0.00E+00"},
      {99999, "0.00E+00", "1.00E+05"},
      {12345, "00.0E+0", "12.3E+3"},
      {1.5e100, "0.0E+00", "1.5E+100"},
      {2.5, "0E+0", "3E+0"},
      {0.256, "0%", "26%"},
      {0.5, "0.0%", "50.0%"},
      {5551234, "(###) ###-####", "() 555-1234"},
      {-5, "$0", "-$5"},
      {-3, " ####0", "- 3"},
      {5, "0 \"m\"", "5 m"},
      {5, "\\#0", "#5"},
      {5, "0\\", "5"},
      {5, "0\"abc", "5abc"},
      {5, "0x", "5x"},
      {5, "0;(0)", "5"},
      {-5, "0;(0)", "(5)"},
      {0, "0;(0)", "0"},
      {0, "0.0;(0.0);\"zero\"", "zero"},
      {-5, "0;;\"zero\"", "-5"},
      {0, "0.00;;", "0.00"},
      {-5, "0;", "-5"},
      {5, "\"a;b\"0", "a;b5"},
      // An empty pattern is the general number text.
      {1234.5, "", "1234.5"},
      {-0.25, "", "-0.25"},
  };
  CheckFormats(std::begin(cases), std::end(cases));
}

// Results the old platform gave, as recorded on Windows with English
// settings; they pin down the less obvious corners of the patterns.
TEST(FormatNumber, AgreesWithRecordedOldPlatformResults) {
  // Useful rows to trace: 1.7 with "#3" rounds to 2 and then writes the literal 3. For 3.0401e-13
  // with "#####.####e-0%", the percent sign makes it 3.0401e-11, five integer placeholders turn
  // that into 30401e-15, and the unused decimals leave only the point. In "0.0000e+1" the 1 is no
  // placeholder, so 1000001 writes its exponent 6 and then the literal 1, giving "e+61".
  const FormatCase cases[] = {
      {1, "#00000000", "00000001"},
      {1, "000###", "000001"},
      {1, "#00##00#0", "00000001"},
      {17, "#000", "017"},
      {100, "0##", "100"},
      {17, "#0000.00", "0017.00"},
      {17, "#.00", "17.00"},
      {0.17, "#.00", ".17"},
      {1, "#", "1"},
      {0, "#.#", "."},
      {0.0049, "#.##", "."},
      {0.0995, "#.##", ".1"},
      {8.0995, "#.##", "8.1"},
      {-0.1, ".#", "-.1"},
      {9.9999999, "#0.000000", "10.000000"},
      {1.23456789, "0#.0#0#0#0#0", "01.234567890"},
      {9.87654321, "#0.#0#0#0#0#", "9.87654321"},
      {9.8, "#0.#0#0#0#0#", "9.80000000"},
      {0.00000008, "#0.#0#0#0#0#0", "0.0000000800"},
      {0.00010705, "#0.##########", "0.00010705"},
      // Digits other than 0 are literal characters.
      {1, "1#####0000", "10001"},
      {17, "#3.33", "173.33"},
      {0.17, "#.33", ".33"},
      {1.7, "#3", "23"},
      {1, "##abcdefghijklmnopqrstuvwxyz", "1abcdefghijklmnopqrstuvwxyz"},
      {1, "00\\c\\o\\p\\y", "01copy"},
      {100000, "#,###,###,###", "100,000"},
      {1, "0,000,000,000", "0,000,000,001"},
      {123456789, "#,#.#", "123,456,789."},
      {123456789, "###, ###, ###", "123, 456, 789"},
      {-1, "#;-#", "-1"},
      {1, "\"pos\";\"neg\"", "pos"},
      {-1, "\"pos\";\"neg\";\"zero\"", "neg"},
      {0, "\"pos\";\"neg\";\"zero\"", "zero"},
      {0, "\"pos\";\"neg\"", "pos"},
      {1.73245, "0.0000E+000", "1.7325E+000"},
      {1.7, "0.0000E-000", "1.7000E000"},
      {86.936849, "#0.000000000000e-000", "86.936849000000e000"},
      {100.0001e25, "0.0000e+0", "1.0000e+27"},
      {450.0001e43, "#000.0000e+0", "4500.0010e+42"},
      {0.0001e-11, "##00.0000e-0", "1000.0000e-18"},
      {0.0021e-11, "00##.0000e-0", "2100.0000e-17"},
      {47.11, ".0000E+0", ".4711E+2"},
      {3.0401e-13, "#####.####e-0%", "30401.e-15%"},
      // The exponent gets one digit per "0"; without placeholders it is
      // still written, right after its sign.
      {1.7, "0.0000e+0#", "1.7000e+0"},
      {1000001, "0.0000e+1", "1.0000e+61"},
      {1.7, "0.0000e-1", "1.7000e01"},
  };
  CheckFormats(std::begin(cases), std::end(cases));
}

TEST(FormatNumber, NamedFormats) {
  // Names match in any case, as "standard" and "true/false" show. The two-word formats test only
  // for zero, so -2 and 2 count as yes and true. "Currency" puts a negative amount in parentheses
  // instead of writing a minus.
  const FormatCase cases[] = {
      {1234.5, "Standard", "1,234.50"},
      {0, "standard", "0.00"},
      {1.005, "Fixed", "1.01"},
      {-1234.5, "Fixed", "-1234.50"},
      {1234.5, "Currency", "$1,234.50"},
      {-5, "Currency", "($5.00)"},
      {0.5, "Percent", "50.00%"},
      {1, "Scientific", "1.00E+00"},
      {0.1 + 0.2, "General Number", "0.3"},
      {0, "Yes/No", "No"},
      {-2, "Yes/No", "Yes"},
      {2, "true/false", "True"},
      {0, "On/Off", "Off"},
  };
  CheckFormats(std::begin(cases), std::end(cases));
}

TEST(FormatNumber, ReadsOnlyItsPatternView) {
  const std::string pattern = "0.000";
  // The view ends after "0.0", so one decimal is written although the string goes on with more
  // zeros. An empty view, on the next line, acts as an empty pattern and gives the general number
  // text.
  EXPECT_EQ(FormatNumber(1.23456, std::string_view(pattern.data(), 3)), "1.2");
  EXPECT_EQ(FormatNumber(1.23456, std::string_view(pattern.data(), 0)), "1.23456");
  const std::string quoted = "0\"ab\"";
  // The view stops inside the quoted part. The literal then ends with the view, as if the quote
  // were closed there, and the "b" is not read.
  EXPECT_EQ(FormatNumber(7, std::string_view(quoted.data(), 3)), "7a");
}

TEST(FormatNumber, NonFiniteValuesGiveTheOldTexts) {
  // The pattern has no effect on these values: the decimals asked for by "0.00" do not appear, and
  // no digits are rounded or padded.
  EXPECT_EQ(FormatNumber(std::numeric_limits<double>::infinity(), "0.00"), "1.#INF");
  EXPECT_EQ(FormatNumber(-std::numeric_limits<double>::infinity(), "0"), "-1.#INF");
  EXPECT_EQ(FormatNumber(std::nan(""), "0"), "-1.#IND");
}

TEST(FormatNumberText, SameAsFormatNumberOfTheFieldsValue) {
  // Plain decimal fields take a shorter way; every other text goes through
  // Val. Both must give what FormatNumber gives on Val of the text.
  const char* const patterns[] = {"0000", "##0.0", "###0.00000", "0.00", "#", "#.##", "0",
                                  "#,##0.00", "0.00E+00", "0%", "0;(0);zero", "@@@@@@", "Yes/No", ""};
  // The list mixes plain fields with texts that need the full reader: exponents, a radix prefix, a
  // comma, tabs, inner blanks. Numbers of 15, 16 and 20 digits lie around the 15-digit limit,
  // where a short way that copies digits would part from one that goes through a double.
  const char* const texts[] = {
      "", " ", "    ", "0", "-0", "+0", "-0.000", "0.0", ".", "-", "+", "1", "  12", "12  ", " 1.5 ",
      "2.675", "-2.675", "0.005", "-0.005", "0.0049999", "99.95", "-99.95", "999.995", "1.", ".5",
      "-.5", "0012.3400", "123456789012345", "1234567890123456", "0.000000000000001234",
      "12345678901234567890", "9999999999.99999", "1 2", "1.2.3", "12abc", "1E3", "1e+", "&H1F",
      "- 5", "1,000", "\t5", "5\t", "3.14159265358979", "0.30000000000000004", "1.0000000000000000001"};
  for (const char* pattern : patterns)
    for (const char* text : texts)
      EXPECT_EQ(FormatNumberText(text, pattern), FormatNumber(Val(text), pattern))
          << '"' << text << "\" with \"" << pattern << '"';
  // Random fields of digits, signs, points and blanks.
  std::uint32_t seed = 12345;
  const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  // Zeros and nines appear four times each among the 21 characters, so leading zeros and long
  // carries turn up often. The blank stands twice, and signs and points may fall anywhere, which
  // also yields malformed fields that Val stops reading early.
  const std::string alphabet = "0123456789000999.  -+";
  for (int i = 0; i < 20000; ++i) {
    std::string text(next() % 19, ' ');
    for (char& c : text) c = alphabet[(next() >> 8) % alphabet.size()];
    // Only the first ten patterns are drawn, the purely numeric ones. The sections, the mask, the
    // name and the empty pattern stand behind them and are covered by the fixed texts above. A new
    // pattern put in front would push "0%" out of this draw.
    const char* pattern = patterns[(next() >> 8) % 10];
    ASSERT_EQ(FormatNumberText(text, pattern), FormatNumber(Val(text), pattern))
        << '"' << text << "\" with \"" << pattern << '"';
  }
}

// A float carries about seven reliable digits, so the value is cut to seven before the pattern
// applies and zeros follow: one third shows as 0.333333300. Widening the float to a double first
// would show the digits of its binary error instead.
TEST(FormatSingle, ReadsSevenSignificantDigits) {
  EXPECT_EQ(FormatSingle(2.675f, "0.00"), "2.68");
  EXPECT_EQ(FormatSingle(0.1f, "0.0000000000"), "0.1000000000");
  EXPECT_EQ(FormatSingle(1.0f / 3.0f, "0.000000000"), "0.333333300");
  EXPECT_EQ(FormatSingle(15.12345f, "00.00000"), "15.12345");
  EXPECT_EQ(FormatSingle(-2.5f, "0"), "-3");
  // The same value as a double shows its binary error.
  EXPECT_EQ(FormatNumber(static_cast<double>(0.1f), "0.0000000000"), "0.1000000015");
}

TEST(NumberText, GeneralNumberText) {
  struct Case { double value; const char* want; };
  // Up to 15 significant digits are written, without trailing zeros. Whole numbers stay plain up
  // to 15 digits, so 999999999999999 is written out and 1e15 turns to "1E+15". On the small side
  // 0.0001 is still plain and 0.00001 becomes "1E-05". The exponent has at least two digits.
  const Case cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {100, "100"},
      {-2.5, "-2.5"},
      {0.5, "0.5"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3.0, "0.333333333333333"},
      {2.0 / 3.0, "0.666666666666667"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1E+15"},
      {1.5e20, "1.5E+20"},
      {0.0001, "0.0001"},
      {0.00001, "1E-05"},
      {-1.25e-7, "-1.25E-07"},
      {1e100, "1E+100"},
      {5.6789e-12, "5.6789E-12"},
      {999999999999999.0, "999999999999999"},
      {1.234e16, "1.234E+16"},
      {3.141592653589793, "3.14159265358979"},
      {12.345678901234567, "12.3456789012346"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberText(c.value), c.want) << c.value;
}

// ------------------------------------------------------- integer rounding ----

TEST(CIntRound, BankersRoundingSaturatingAtTheLimits) {
  struct Case { double in; int16_t want; };
  // Ties go to the even neighbour, so 0.5 gives 0 and 1.5 gives 2. The value 0.49999999999999994
  // is the largest double below one half: adding 0.5 to it gives exactly 1.0, so rounding by
  // floor(x + 0.5) would wrongly return 1. The tie at 32767.5 would go to 32768, which does not
  // fit, and ends at the limit.
  const Case cases[] = {
      {0.5, 0},      {1.5, 2},         {2.5, 2},         {3.5, 4},
      {-0.5, 0},     {-1.5, -2},       {-2.5, -2},       {-3.5, -4},
      {2.4999999, 2}, {2.5000001, 3},  {-2.5000001, -3}, {0.49999999999999994, 0},
      {1e-300, 0},   {-1e-300, 0},     {32767.4, 32767}, {-32768.4, -32768},
      {-32768.5, -32768},
      // The old runtime stopped with an overflow on these; we saturate.
      {32767.5, 32767}, {40000, 32767}, {-32769, -32768}, {1e300, 32767},
      {-1e300, -32768},
  };
  for (const auto& c : cases) EXPECT_EQ(CIntRound(c.in), c.want) << c.in;
  // A value that is not a number has no nearest integer and no side to saturate to, so it gives 0.
  EXPECT_EQ(CIntRound(std::nan("")), 0);
  EXPECT_EQ(CIntRound(std::numeric_limits<double>::infinity()), 32767);
}

// Numbers read from files become ints only through this check: "7e69" in
// a four-column part number was converted unchecked (undefined behaviour).
TEST(WholeNumber, CutTowardZeroInsideTheRangeElseNone) {
  struct Case { const char* text; int lo, hi; std::optional<int> want; };
  // The fraction is cut before the range is checked, so "9999.5" passes with an upper limit of
  // 9999 and "-0.9" passes as 0 with a lower limit of 0. A text without a number counts as 0: it
  // is accepted where the range holds 0 and refused where the range starts at 1, as "ABC" shows.
  const Case cases[] = {
      {"12", 0, 9999, 12},           {"12.9", 0, 9999, 12},       {"-0.9", 0, 9999, 0},
      {"9999", 0, 9999, 9999},       {"9999.5", 0, 9999, 9999},   {"10000", 0, 9999, std::nullopt},
      {"-1", 0, 9999, std::nullopt}, {"7e69", 0, 9999, std::nullopt},
      {"7e69", INT32_MIN, INT32_MAX, std::nullopt},           {"-7e69", INT32_MIN, INT32_MAX, std::nullopt},
      {"2147483647", INT32_MIN, INT32_MAX, 2147483647},       {"2147483648", INT32_MIN, INT32_MAX, std::nullopt},
      {"-2147483648.5", INT32_MIN, INT32_MAX, INT32_MIN},     {"-2147483649", INT32_MIN, INT32_MAX, std::nullopt},
      {"", 0, 9999, 0},              {"ABC", 1, 9999, std::nullopt},
      // Digits and blanks alone, as Val reads them (blanks passed over).
      {" 12 ", 0, 9999, 12},         {"0 1 2", 0, 9999, 12},      {"    ", 1, 9999, std::nullopt},
      {"0012", 13, 9999, std::nullopt}, {"999999999", 0, INT32_MAX, 999999999},
      {"000000000", 0, 0, 0},        {"1\t2", 0, 9999, 12},       {"12 x", 0, 9999, 12},
  };
  for (const Case& c : cases) EXPECT_EQ(WholeNumberOf(c.text, c.lo, c.hi), c.want) << c.text;
  // Comparisons with NaN are false, so a check that only refuses values below the low or above the
  // high limit would let it through to the conversion. It has to come back as no value.
  EXPECT_EQ(WholeNumber(std::nan("")), std::nullopt);
  EXPECT_EQ(WholeNumber(std::numeric_limits<double>::infinity()), std::nullopt);
}

TEST(CLngRound, BankersRoundingSaturatingAtTheLimits) {
  struct Case { double in; int32_t want; };
  // Ties go to even here too: 100000.5 falls to 100000 and 100001.5 rises to 100002. The lowest
  // value is written -2147483647 - 1 because 2147483648, to which a minus sign would be applied,
  // does not fit a 32-bit int.
  const Case cases[] = {
      {2.5, 2},
      {3.5, 4},
      {-2.5, -2},
      {100000.5, 100000},
      {100001.5, 100002},
      {2147483646.5, 2147483646},
      {-2147483648.5, -2147483647 - 1},
      // The old runtime stopped with an overflow on these; we saturate.
      {2147483647.5, 2147483647},
      {3e9, 2147483647},
      {-3e9, -2147483647 - 1},
  };
  for (const auto& c : cases) EXPECT_EQ(CLngRound(c.in), c.want) << c.in;
  EXPECT_EQ(CLngRound(std::nan("")), 0);
}

// ------------------------------------------------------------------ dates ----

struct Ymd {
  int y, m, d;
  bool operator==(const Ymd&) const = default;
};
// GoogleTest finds this operator through the namespace of Ymd, so the two must stay together.
// Without it a failed comparison would print the bytes of the struct instead of a date.
std::ostream& operator<<(std::ostream& os, const Ymd& v) {
  return os << v.y << '-' << v.m << '-' << v.d;
}
// Gathers the three output arguments of DateParts into one value, so a whole date can be compared
// in a single expectation.
Ymd PartsOf(double dayNumber) {
  Ymd r{};
  DateParts(dayNumber, r.y, r.m, r.d);
  return r;
}

TEST(DateSerial, DayNumbersFrom30December1899) {
  struct Case { int y, m, d; double want; };
  // Day 0 is 30 December 1899 and earlier dates are negative. 1 January 1900 is 2, so 28 February
  // is 2 + 31 + 27 = 60 and 1 March follows at 61. Year 100 has three digits and is taken as
  // written.
  const Case cases[] = {
      {1899, 12, 30, 0},     {1899, 12, 31, 1},     {1900, 1, 1, 2},
      {1899, 12, 29, -1},    {1800, 1, 1, -36522},  {100, 1, 1, -657434},
      // No 29 February 1900 in this count.
      {1900, 2, 28, 60},     {1900, 3, 1, 61},      {2000, 1, 1, 36526},
      {2000, 2, 29, 36585},  {2000, 3, 1, 36586},   {9999, 12, 31, 2958465},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DateSerial(c.y, c.m, c.d), c.want) << c.y << '-' << c.m << '-' << c.d;
}

TEST(DateSerial, RollsMonthsAndDaysOverAndReadsTwoDigitYears) {
  struct Case { int y, m, d; Ymd want; };
  // Month 0 is December of the year before, and each step down goes one month further back, so
  // month -12 of 2001 is December 1999. Day 0 is the last day of the previous month. Years 0 to 29
  // mean 2000 to 2029, 30 to 99 mean 1930 to 1999. That reading comes before the months roll over:
  // year 99, month 13 is January 2000, not January of year 100.
  const Case cases[] = {
      {2001, 13, 1, {2002, 1, 1}},   {2001, 25, 1, {2003, 1, 1}},
      {2001, 0, 1, {2000, 12, 1}},   {2001, -1, 1, {2000, 11, 1}},
      {2001, -12, 1, {1999, 12, 1}}, {2001, 1, 0, {2000, 12, 31}},
      {2001, 3, 0, {2001, 2, 28}},   {2000, 3, 0, {2000, 2, 29}},
      {2001, 1, 32, {2001, 2, 1}},   {2001, 1, -1, {2000, 12, 30}},
      {2001, 2, 29, {2001, 3, 1}},   {2100, 2, 29, {2100, 3, 1}},
      {2000, 2, 29, {2000, 2, 29}},  {1900, 2, 29, {1900, 3, 1}},
      {2001, 1, 366, {2002, 1, 1}},
      {99, 1, 1, {1999, 1, 1}},      {30, 6, 1, {1930, 6, 1}},
      {29, 12, 31, {2029, 12, 31}},  {5, 1, 1, {2005, 1, 1}},
      {0, 1, 1, {2000, 1, 1}},       {99, 13, 1, {2000, 1, 1}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PartsOf(DateSerial(c.y, c.m, c.d)), c.want) << c.y << '-' << c.m << '-' << c.d;
}

TEST(DateParts, RoundTripsEveryDayOfTheOldDateRange) {
  // From 1 January 100 to 31 December 9999, every day number gives a real
  // date that is the day after the one before and turns back into itself.
  Ymd prev = PartsOf(-657435);
  EXPECT_EQ(prev, (Ymd{99, 12, 31}));
  for (int n = -657434; n <= 2958465; ++n) {
    Ymd p = PartsOf(n);
    // A step is one day on in the same month, the first of the next month, or 1 January of the
    // next year. Month lengths are not checked here: if 29 February 2000 were skipped, going from
    // the 28th to 1 March would still pass. The round trip below catches it, since 1 March is
    // 36586 and not 36585.
    bool next = (p.d == prev.d + 1 && p.m == prev.m && p.y == prev.y) ||
                (p.d == 1 && ((p.m == prev.m + 1 && p.y == prev.y) ||
                              (p.m == 1 && prev.m == 12 && p.y == prev.y + 1)));
    ASSERT_TRUE(next) << n << ": " << prev << " then " << p;
    ASSERT_EQ(DateSerial(p.y, p.m, p.d), n) << p;
    prev = p;
  }
}

TEST(DateParts, TimeFractionsAndNegativeDayNumbers) {
  struct Case { double n; Ymd date; int h, mi, s; };
  // The whole part picks the day and the size of the fraction gives the time, so -1.25 is 29
  // December at 6:00 and -0.5 equals 0.5. DateParts and TimeParts must agree on rounding: 86399.6
  // seconds become 86400, so the time is 0:00:00 and the date has to move on as well.
  const Case cases[] = {
      {0, {1899, 12, 30}, 0, 0, 0},
      {0.5, {1899, 12, 30}, 12, 0, 0},
      {-0.5, {1899, 12, 30}, 12, 0, 0},
      // The fraction of a negative day number counts away from zero.
      {-1.25, {1899, 12, 29}, 6, 0, 0},
      {-1.75, {1899, 12, 29}, 18, 0, 0},
      {36526.75, {2000, 1, 1}, 18, 0, 0},
      {36526 + (13 * 3600 + 7 * 60 + 9) / 86400.0, {2000, 1, 1}, 13, 7, 9},
      // The time is rounded to the second, carrying into the next day.
      {36526 + 86399.6 / 86400.0, {2000, 1, 2}, 0, 0, 0},
      {36526 + 86399.4 / 86400.0, {2000, 1, 1}, 23, 59, 59},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PartsOf(c.n), c.date) << c.n;
    // Starting from -1 makes an output that TimeParts fails to set stand out, where a zero could
    // pass for midnight.
    int h = -1, mi = -1, s = -1;
    TimeParts(c.n, h, mi, s);
    EXPECT_EQ(h, c.h) << c.n;
    EXPECT_EQ(mi, c.mi) << c.n;
    EXPECT_EQ(s, c.s) << c.n;
  }
  // Nonsense day numbers give some date, never undefined behaviour.
  int y, m, d;
  DateParts(std::nan(""), y, m, d);
  EXPECT_EQ((Ymd{y, m, d}), (Ymd{1899, 12, 30}));
  // No particular date is expected for these sizes; the calls only have to return.
  DateParts(1e300, y, m, d);
  DateParts(-1e300, y, m, d);
}

TEST(Weekday, OneIsSunday) {
  EXPECT_EQ(Weekday(0), 7);   // Saturday 30 December 1899
  EXPECT_EQ(Weekday(1), 1);   // Sunday
  // In C++ the remainder of a negative number is negative or zero, so days before the start need
  // shifting back into 1 to 7. Both -1 and -7 are checked, as -7 divides evenly.
  EXPECT_EQ(Weekday(-1), 6);  // Friday
  EXPECT_EQ(Weekday(-7), 7);
  EXPECT_EQ(Weekday(DateSerial(2001, 3, 4)), 1);
  EXPECT_EQ(Weekday(DateSerial(2001, 6, 5)), 3);
  EXPECT_EQ(Weekday(DateSerial(2000, 2, 29)), 3);
  EXPECT_EQ(Weekday(DateSerial(2000, 2, 29) + 0.99), 3);
}

TEST(Names, EnglishMonthAndWeekdayNames) {
  EXPECT_EQ(MonthNameEn(1), "January");
  EXPECT_EQ(MonthNameEn(9), "September");
  EXPECT_EQ(MonthNameEn(12, true), "Dec");
  // Numbers outside 1 to 12, or 1 to 7 for weekdays, give an empty text instead of reading past
  // the names.
  EXPECT_EQ(MonthNameEn(0), "");
  EXPECT_EQ(MonthNameEn(13, true), "");
  EXPECT_EQ(WeekdayNameEn(1), "Sunday");
  EXPECT_EQ(WeekdayNameEn(4), "Wednesday");
  EXPECT_EQ(WeekdayNameEn(7, true), "Sat");
  EXPECT_EQ(WeekdayNameEn(0), "");
  EXPECT_EQ(WeekdayNameEn(8), "");
}

TEST(FormatDate, DateAndTimePatterns) {
  // Tuesday 5 June 2001, 13:07:09.
  const double t = DateSerial(2001, 6, 5) + (13 * 3600 + 7 * 60 + 9) / 86400.0;
  struct Case { const char* pattern; const char* want; };
  // The letters "mm" depend on what came before: in "mm hh mm" the first is the month and the
  // second the minutes, while in "hh yyyy mm" the year in between makes it the month again. An
  // AM/PM marker anywhere in the pattern switches the hour to the 12-hour count, so "h" is 1 here
  // instead of 13. For 5 June 2001, "q y w ww" gives quarter 2, day 156, weekday 3 and week 23.
  const Case cases[] = {
      {"mmmm dd, yyyy", "June 05, 2001"},
      {"mmmm yyyy", "June 2001"},
      {"mmmm YYYY", "June 2001"},
      {"yyyymmdd", "20010605"},
      {"yymmdd", "010605"},
      {"yyyy-mm-dd", "2001-06-05"},
      {"mm/dd/yy", "06/05/01"},
      {"m/d/yyyy", "6/5/2001"},
      {"dddd, dd mmmm yyyy", "Tuesday, 05 June 2001"},
      {"ddd dd mmmm yyyy", "Tue 05 June 2001"},
      {"dd mmm yyyy", "05 Jun 2001"},
      {"ddddd", "6/5/2001"},
      {"dddddd", "Tuesday, June 05, 2001"},
      {"hh:mm:ss", "13:07:09"},
      {"HH:MM:SS", "13:07:09"},
      {"hh:nn:ss", "13:07:09"},
      {"h:n:s", "13:7:9"},
      {"hh:mm:ss ", "13:07:09 "},
      {"h:nn AM/PM", "1:07 PM"},
      {"hh:mm am/pm", "01:07 pm"},
      {"h:nn a/p", "1:07 p"},
      {"h:nn A/P", "1:07 P"},
      // "mm" is minutes only right after an hour.
      {"mm hh mm", "06 13 07"},
      {"hh yyyy mm", "13 2001 06"},
      {"q y w ww", "2 156 3 23"},
      {"\"Date:\" yyyy", "Date: 2001"},
      {"yyyy\\y", "2001y"},
      {"yyyyx!", "2001x!"},
      {"", "6/5/2001 1:07:09 PM"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDate(t, c.pattern), c.want) << c.pattern;
  EXPECT_EQ(FormatDate(0, "yyyymmdd"), "18991230");
  EXPECT_EQ(FormatDate(365, "m/d/yyyy"), "12/30/1900");
  EXPECT_EQ(FormatDate(3339.34, "m/d/yyyy h:nn:ss AM/PM y"), "2/20/1909 8:09:36 AM 51");
  // Recorded results of the old platform on 1 January 1900, 12:36.
  struct Recorded { const char* pattern; const char* want; };
  // 2.525 is day 2 plus 0.525 of a day, 12.6 hours or 12:36. An hour lends its meaning to one "mm"
  // only: in "hh :mm:mm" the first is 36 and the second is the month again. A separator between
  // them does no harm, but a date part does, as "hh:dd :mm:mm" shows. "yyy" reads as "yy" and then
  // "y", so it gives "00" and "1".
  const Recorded recorded[] = {
      {"w", "2"},          {"am/pm", "pm"},  {"A/P", "P"},         {"q", "1"},
      {"ddd", "Mon"},      {"y", "1"},       {"yy", "00"},         {"yyy", "001"},
      {"dd mm yyyy hh:mm:ss", "01 01 1900 12:36:00"},
      {"dd mm yyyy :mm", "01 01 1900 :01"},   {"mm :mm:ss", "01 :01:00"},
      {"mm :ss:mm", "01 :00:01"},             {"hh:mm :ss:mm", "12:36 :00:01"},
      {"hh:dd :mm:mm", "12:01 :01:01"},       {"dd:hh :mm:mm", "01:12 :36:01"},
      {"hh :mm:mm", "12 :36:01"},             {"dd :mm:nn", "01 :01:36"},
  };
  for (const auto& r : recorded) EXPECT_EQ(FormatDate(2.525, r.pattern), r.want) << r.pattern;
  EXPECT_EQ(FormatDate(2.725, "hh:nn:ss A/P"), "05:24:00 P");
}

TEST(FormatDate, NamedFormats) {
  struct Case { double n; const char* pattern; const char* want; };
  // An empty pattern leaves out the part that says nothing: the time when it is midnight, as for
  // 365, and the date when the day is 0, as for 0.5. When both are zero the date remains, so the
  // text is not empty.
  const Case cases[] = {
      {2.525, "Short Time", "12:36"},
      {2.525, "medium time", "12:36 PM"},
      {2.525, "Long Time", "12:36:00 PM"},
      {36526.5, "", "1/1/2000 12:00:00 PM"},
      {36526.5, "General Date", "1/1/2000 12:00:00 PM"},
      {365, "", "12/30/1900"},
      {3339.34, "", "2/20/1909 8:09:36 AM"},
      {0, "", "12/30/1899"},
      {0.5, "", "12:00:00 PM"},
      {37047, "Long Date", "Tuesday, June 05, 2001"},
      {37047, "Medium Date", "05-Jun-01"},
      {37047, "Short Date", "6/5/2001"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDate(c.n, c.pattern), c.want) << c.n << ' ' << c.pattern;
  EXPECT_EQ(FormatDate(DateSerial(2001, 1, 1), "h:nn AM/PM"), "12:00 AM");
  EXPECT_EQ(FormatDate(DateSerial(2001, 1, 1) + 0.5, "h:nn AM/PM"), "12:00 PM");
  EXPECT_EQ(FormatDate(DateSerial(2001, 1, 1), "ww"), "1");
  // Weeks begin on Sunday and the week holding 1 January is the first. 1 January 2001 was a
  // Monday, so week 1 ends on Saturday the 6th and the 7th already opens week 2.
  EXPECT_EQ(FormatDate(DateSerial(2001, 1, 7), "ww"), "2");  // a Sunday
}

// -------------------------------------------------------------- date texts ----

TEST(DateFromText, AcceptedForms) {
  struct Case { const char* in; Ymd want; double time; };
  // In purely numeric dates the month comes first unless a four-digit year leads. Years of two
  // digits follow the same split as in DateSerial: 29 is 2029 and 30 is 1930, while 101 is taken
  // as written. A time marker shifts the hours, so "0:00 pm" is noon and "12:59 a" is 0:59, but
  // "13:00 AM" stays at 13.
  const Case cases[] = {
      {"3/4/2001", {2001, 3, 4}, 0},
      {"03/04/2001", {2001, 3, 4}, 0},
      {"06/15/2001", {2001, 6, 15}, 0},
      {"3-4-2001", {2001, 3, 4}, 0},
      {"3-4-01", {2001, 3, 4}, 0},
      {"3/4/99", {1999, 3, 4}, 0},
      {"3/4/29", {2029, 3, 4}, 0},
      {"3/4/30", {1930, 3, 4}, 0},
      {"3/4/00", {2000, 3, 4}, 0},
      {"3/4/101", {101, 3, 4}, 0},
      {"  3/4/2001\t", {2001, 3, 4}, 0},
      {"2001-03-04", {2001, 3, 4}, 0},
      {"2001/3/4", {2001, 3, 4}, 0},
      {"2/29/2000", {2000, 2, 29}, 0},
      {"12/31/1899", {1899, 12, 31}, 0},
      {"March 4, 2001", {2001, 3, 4}, 0},
      {"march 4,2001", {2001, 3, 4}, 0},
      {"Mar 4 2001", {2001, 3, 4}, 0},
      {"MAR 04, 01", {2001, 3, 4}, 0},
      {"Mar. 4, 2001", {2001, 3, 4}, 0},
      {"Sept 4, 2001", {2001, 9, 4}, 0},
      {"4 Mar 2001", {2001, 3, 4}, 0},
      {"4 March, 2001", {2001, 3, 4}, 0},
      {"4-Mar-2001", {2001, 3, 4}, 0},
      {"04-MAR-01", {2001, 3, 4}, 0},
      {"15 jun 2001", {2001, 6, 15}, 0},
      {"Mar 2001", {2001, 3, 1}, 0},
      {"Sunday, March 4, 2001", {2001, 3, 4}, 0},
      {"Sun Mar 4 2001", {2001, 3, 4}, 0},
      {"3/4/2001 10:30", {2001, 3, 4}, 10.5 / 24},
      {"3/4/2001 10:30:36", {2001, 3, 4}, (10 * 3600 + 30 * 60 + 36) / 86400.0},
      {"3/4/2001 1:30 PM", {2001, 3, 4}, 13.5 / 24},
      {"3/4/2001 12:00 am", {2001, 3, 4}, 0},
      {"March 4, 2001 18:00", {2001, 3, 4}, 0.75},
      {"2/20/1909 8:09:36 AM", {1909, 2, 20}, (8 * 3600 + 9 * 60 + 36) / 86400.0},
      {"6/30/2011 01:20:34 PM", {2011, 6, 30}, (13 * 3600 + 20 * 60 + 34) / 86400.0},
      {"2013-05-14 02:04:12", {2013, 5, 14}, (2 * 3600 + 4 * 60 + 12) / 86400.0},
      {"1970-1-13", {1970, 1, 13}, 0},
      {"2 January, 1970", {1970, 1, 2}, 0},
      {"2/Jan/1970", {1970, 1, 2}, 0},
      {"Mar.4, 2001", {2001, 3, 4}, 0},
      {"4 Mar. 2001", {2001, 3, 4}, 0},
      // A number by a month name that cannot be a day is the year.
      {"Jan 35", {1935, 1, 1}, 0},
      {"35-Jan", {1935, 1, 1}, 0},
      {"Jan/35", {1935, 1, 1}, 0},
      {"2001 Mar", {2001, 3, 1}, 0},
      // The time marker counts for hours up to 12 only.
      {"3/4/2001 3:5", {2001, 3, 4}, (3 * 60 + 5) / 1440.0},
      {"3/4/2001 0:00 pm", {2001, 3, 4}, 0.5},
      {"3/4/2001 12:59 a", {2001, 3, 4}, 59 / 1440.0},
      {"3/4/2001 13:00 AM", {2001, 3, 4}, 13 / 24.0},
  };
  for (const auto& c : cases) {
    auto d = DateFromText(c.in);
    ASSERT_TRUE(d.has_value()) << c.in;
    // The match is exact. The expected time is one division of exactly held numbers, and equal
    // ratios then round to the same double: 10.5 / 24 and 37800 / 86400.0 agree. A reader that
    // added up rounded hours and minutes could differ in the last bit.
    EXPECT_EQ(*d, DateSerial(c.want.y, c.want.m, c.want.d) + c.time) << c.in;
  }
}

TEST(DateFromText, MissingYearIsTheCurrentYear) {
  int y, m, d;
  DateParts(Today(), y, m, d);
  // 4 March exists in both common and leap years, so these texts are valid whatever the current
  // year is.
  for (const char* text : {"3/4", "3-4", "March 4", "Mar 4", "4 Mar", "4-Mar"}) {
    auto v = DateFromText(text);
    ASSERT_TRUE(v.has_value()) << text;
    EXPECT_EQ(*v, DateSerial(y, 3, 4)) << text;
  }
  auto withTime = DateFromText("4 Mar 10:30");
  ASSERT_TRUE(withTime.has_value());
  EXPECT_EQ(*withTime, DateSerial(y, 3, 4) + 10.5 / 24);
}

TEST(DateFromText, RefusedTexts) {
  // Refusal means no value at all rather than a best guess. Digits without separators, mixed
  // separators, a day the month does not have and anything left over after the date or time fall
  // under it. "Jan 32 2001" fails because 32 could only be a year and one is already given, while
  // a lone "Jan 35" is accepted above.
  const char* cases[] = {
      "", "   ", "XYZ", "2001", "200106", "20010615", "010615",
      "15JUN2001",        // the compact form is read by its own helper
      "13/1/2001",        // no day-first reading
      "2/30/2001", "2/29/2001", "2/29/2100", "0/1/2001", "1/0/2001", "4/31/2001",
      "3/4-2001", "3.4.2001", "3 4 2001", "1.5", "3/4/2001x", "3/4/2001/",
      "3/4/", "/3/4", "3/4/12345", "123/4/2001", "3/123/2001", "2001-06", "2001-6-150",
      "March", "Sunday", "Sunday,", "Mar 10:30", "Foo 4, 2001", "4 Foo 2001",
      "3/4/2001 25:00", "3/4/2001 24:00", "3/4/2001 10:60", "3/4/2001 10:30 XM",
      "3/4/2001 1:2:3:4", "2013-05-14 02:04:12.017", "02.01.1970", "1 2 1970",
      "Jan 32 2001", "2001 Jan 4",
      "3/4/2001 10", "3/4/2001,10:30", "3/4/99 junk",
  };
  for (const char* c : cases) EXPECT_FALSE(DateFromText(c).has_value()) << '"' << c << '"';
  const std::string text = "3/4/2001";
  // The view covers only "3/4/", a form refused in the table, although the full string is a valid
  // date. Reading on past the view would make it succeed.
  EXPECT_FALSE(DateFromText(std::string_view(text.data(), 4)).has_value());
}

TEST(DateFromText, RoundTripsThroughFormatDate) {
  // The days sit at the edges of the calendar: 60 and 61 are the end of February 1900, 36585 and
  // 36586 surround the end of the leap day in 2000, 73110 is 1 March 2100, and 2958465 is the last
  // day of 9999. They are whole numbers because neither pattern writes a time.
  for (double n : {0.0, 1.0, 60.0, 61.0, 36585.0, 36586.0, 73110.0, -36522.0, 2958465.0}) {
    auto back = DateFromText(FormatDate(n, "mm/dd/yyyy"));
    ASSERT_TRUE(back.has_value()) << n;
    EXPECT_EQ(*back, n);
    back = DateFromText(FormatDate(n, "mmmm d, yyyy"));
    ASSERT_TRUE(back.has_value()) << n;
    EXPECT_EQ(*back, n);
  }
}

// ------------------------------------------------------------------ clock ----

TEST(Clock, TodayAndNowFollowTheLocalClock) {
  double today = Today();
  double now = Now();
  // Today is read before Now, so if midnight falls between them the day in now is one ahead of
  // today. Reading both again brings them onto the same date.
  if (std::floor(now) != today) {  // midnight passed between the two calls
    today = Today();
    now = Now();
  }
  EXPECT_EQ(std::floor(now), today);
  EXPECT_GE(now - today, 0.0);
  EXPECT_LT(now - today, 1.0);
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  EXPECT_EQ(FormatDate(Today(), "yyyy"), std::to_string(tm.tm_year + 1900));
}

}  // namespace

TEST(FormatText, MasksFillFromTheRightOrWithBangFromTheLeft) {
  const struct {
    const char* text;
    const char* mask;
    const char* want;
  } cases[] = {
      {"457", "@@@@@@", "   457"},
      {"AB", "!@@@", "AB "},
      {"", "@", " "},
      {"", "!@@", "  "},
      {"NY", "@@", "NY"},
      {"4", "@@", " 4"},
      // Other characters stand as written; positions fill around them.
      {"123", "@@-@@", " 1-23"},
      {"123", "!@@-@@", "12-3 "},
      // A longer text is written whole, never cut.
      {"ABCDEFGHIJKLM", "!@@@@@@@@@@@", "ABCDEFGHIJKLM"},
      {"1234567", "@@@@@@", "1234567"},
      {"ABC", "@-@", "AB-C"},
      {"ABC", "!@-@", "A-BC"},
      {"AB", "", "AB"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatText(c.text, c.mask), c.want) << "\"" << c.text << "\" with \"" << c.mask << "\"";
}

TEST(FormatText, ANumberOnAMaskGoesThroughItsGeneralText) {
  EXPECT_EQ(FormatNumber(457, "@@@@@@"), "   457");
  EXPECT_EQ(FormatNumber(-28.5, "!@@@@@@@"), "-28.5  ");
  // The general text of a float uses seven digits, so it is "456.7" and fits the mask. As a
  // double, 456.7f would show more digits, overflow the six positions and be written whole.
  EXPECT_EQ(FormatSingle(456.7f, "@@@@@@"), " 456.7");
  // A number pattern first, then the mask: rounded, right-justified.
  EXPECT_EQ(FormatText(FormatNumber(456.7, "#####0"), "@@@@@@"), "   457");
}

// The fixed-places writer gives what the general number writer gives: on
// values a hair either side of a half (where reading to fifteen digits
// decides), negative ones, zeros, large ones, and many ordinary ones.
TEST(FixedPlaces, SameTextAsTheNumberPattern) {
  // The two writers get the same job in different forms: one takes places, the other reads the
  // decimals from text. A new row must therefore keep places equal to the number of decimals in
  // its pattern.
  struct Pattern { const char* text; int places; std::size_t width; };
  const Pattern patterns[] = {{"#0.0", 1, 5},         {"0.00", 2, 0},          {"###0.000", 3, 8},
                              {"####0.00", 2, 8},     {"###0.0000", 4, 9},     {"###0.00000", 5, 10}};
  std::vector<double> values = {0.0, -0.0, 0.005, 0.015, 0.125, 0.0005, 1.0005, 2.675, 1.005, 0.045,
                                -0.0004, -0.0005, 9.9995, 99.995, 999999.9995, 1e6, 1234567.891,
                                1e-300, -1e-300, 12.3456789, -250.4445, 0.49999999999999994,
                                0.00005, 0.000005, -0.000005, 1.23455, 1.234565, 99999.99995,
                                9999.999995, 1e4, 1e5, 99999.9, 9999.9, -12345.678915, 100.00005};
  for (double base : {0.005, 0.015, 1.0005, 2.675, 12.345, 0.05, 0.00005, 1.23455, 0.000015,
                      123.456785, 9999.99995, 99999.99995, 9999.999995}) {
    double v = base;
    // Goes four doubles down from the base; the next loop then collects eight going up, from four
    // below the half to three above it, with the base among them. The target 1e9 only gives the
    // direction.
    for (int i = 0; i < 4; ++i) v = std::nextafter(v, 0.0);
    for (int i = 0; i < 8; ++i, v = std::nextafter(v, 1e9)) values.push_back(v);
  }
  std::uint64_t seed = 42;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    // Forty random bits divided by a million give values up to about 1.1 million, with the sign
    // changing each round. The multiples of 0.0005 in the next push are exact halves at three
    // places whenever the count is odd.
    values.push_back(static_cast<double>(seed >> 24) / 1000.0 / 1000.0 * (i % 2 ? 1 : -1));
    values.push_back(static_cast<double>((seed >> 40) % 2000000) * 0.0005);
    // Elevations and their differences to five places, halves among them.
    values.push_back(static_cast<double>((seed >> 30) % 2000000000) * 0.000005 - 5000.0);
    values.push_back(static_cast<double>((seed >> 34) % 200000000) * 0.00005 * (i % 3 ? 1 : -1));
    // Starts from a multiple of 0.000005, often a half at five places, and moves one double up or
    // down in turn, so the binary value lies beside the one the decimal text suggests.
    values.push_back(std::nextafter(static_cast<double>((seed >> 36) % 20000000) * 0.000005,
                                    i % 2 ? 1e9 : 0.0));
  }
  for (const Pattern& p : patterns)
    for (double v : values) {
      // Both strings start with a character because the writers append. A writer that cleared the
      // string, or counted that character towards the width, would show up as a difference.
      std::string fast = "x", general = "x";
      AppendFixedPlaces(fast, v, p.text, p.places, p.width);
      AppendFormattedNumber(general, v, p.text, p.width);
      // Seventeen significant digits are enough to identify a double, so a failing value can be
      // copied from the message into the list above.
      ASSERT_EQ(fast, general) << p.text << " " << std::setprecision(17) << v;
    }
}
