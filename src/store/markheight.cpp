/*
 * Reads the height and unit texts of a mark as metres, and decides when a text typed in a height
 * box changes the record. A text must pass IsHeightNumber before it is converted, and any unit
 * that HeightUnitsAreFeet does not recognise is taken as metres. The box functions compare the
 * typed text with what the record would show, so an untouched box leaves the stored height and
 * unit alone.
 */
#include "store/markheight.h"

#include <charconv>
#include <system_error>

#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/markposition.h"
#include "store/texthelpers.h"

bool HeightUnitsAreFeet(std::string_view units) {
  const std::string u = UpperCase1252(TrimBlanks(BlankNuls(units)));
  return u == "FT" || u == "F";
}

bool IsHeightNumber(std::string_view text) {
  const std::string t = TrimBlanks(BlankNuls(text));
  // A sign counts only in first place: "-.5" passes, while "-", ".", "1.2.3" and "1e3" do not.
  std::size_t i = t.size() > 0 && (t[0] == '+' || t[0] == '-') ? 1 : 0;
  bool digit = false, point = false;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

void PutHeightInMetres(DescRecord& rec, std::string_view metres, std::string_view datum) {
  // A blank height leaves the old height, unit and datum together.
  if (!FieldHasText(metres)) return;
  rec.OrthoHeight = TrimBlanks(BlankNuls(metres));
  rec.OrthoHeightUnits = "M ";
  rec.VDatum = std::string(datum);
}

std::string HeightShownInMetres(const DescRecord& rec) {
  return HeightMetresText(rec.OrthoHeight.view(), rec.OrthoHeightUnits.view());
}

void HeightFromMetresBox(DescRecord& rec, std::string_view text) {
  // Without this test, 100 ft shown as "30.480" would be stored back rounded. A stored "N/A" shows
  // as empty, so an empty box keeps it.
  if (TrimBlanks(BlankNuls(text)) == TrimBlanks(HeightShownInMetres(rec))) return;
  rec.OrthoHeight = text;
  if (FieldHasText(text) && HeightUnitsAreFeet(rec.OrthoHeightUnits.view())) rec.OrthoHeightUnits = "M ";
}

std::string HeightFieldShown(std::string_view field) {
  return IsHeightNumber(field) ? BlankNuls(field) : std::string();
}

bool HeightBoxAsShown(std::string_view field, std::string_view text) {
  return TrimBlanks(BlankNuls(text)) == TrimBlanks(HeightFieldShown(field));
}

bool HeightOnOtherDatum(std::string_view markDatum, std::string_view jobDatum) {
  const std::string mark = TrimBlanks(BlankNuls(markDatum));
  const std::string job = TrimBlanks(BlankNuls(jobDatum));
  // A blank datum on either side is no conflict; the comparison is case-sensitive.
  return !mark.empty() && !job.empty() && mark != job;
}

std::string OtherDatumNoteText(int ssn, std::string_view markDatum, std::string_view jobDatum) {
  return "SSN " + FormatNumber(ssn, "0000") + " published elevation is on datum " +
         TrimBlanks(BlankNuls(markDatum)) + ", not the job's " + TrimBlanks(BlankNuls(jobDatum)) + "; not used.";
}

std::optional<double> HeightInMetres(std::string_view height, std::string_view units) {
  // A blank field, or a text that is no number (a lone "." an old import
  // left, "N/A"), is no height: never 0 m.
  if (!IsHeightNumber(height)) return std::nullopt;
  const double value = Val(BlankNuls(height));
  return HeightUnitsAreFeet(units) ? value / kSurveyFeetPerMeter : value;
}

std::string HeightMetresText(std::string_view height, std::string_view units) {
  if (!IsHeightNumber(height)) return {};
  // Heights not in feet keep their own digits, unrounded.
  if (!HeightUnitsAreFeet(units)) return BlankNuls(height);
  return FormatNumber(*HeightInMetres(height, units), "###0.000");
}

std::string HeightMetresFullText(std::string_view height, std::string_view units) {
  if (!IsHeightNumber(height)) return {};
  if (!HeightUnitsAreFeet(units)) return BlankNuls(height);
  char text[64];
  // With no precision given, to_chars writes the fewest digits that read back as the same double,
  // where HeightMetresText rounds to three decimals.
  const auto [end, ec] = std::to_chars(text, text + sizeof text, *HeightInMetres(height, units), std::chars_format::fixed);
  if (ec != std::errc()) return FormatNumber(*HeightInMetres(height, units), "###0.000000");
  return std::string(text, end);
}

std::optional<double> EllipsoidHeightInMetres(const DescRecord& rec) {
  return HeightInMetres(rec.EllipHeight.view(), rec.EllipHeightUnits.view());
}

std::string EllipsoidHeightMetresText(const DescRecord& rec) {
  return HeightMetresText(rec.EllipHeight.view(), rec.EllipHeightUnits.view());
}
