/*
 * Describes each record type as a table of fields and uses those tables to create, split, check
 * and write comma-separated records. RILoadFields splits a record into texts with the type at
 * index 0, CheckRILoadRecord looks up that type's layout and tests text i against table row i - 1,
 * and JoinRILoadRecord puts the texts together again. The tables are compile-time constants, so
 * the functions share no changing state. Joining refuses nothing by itself: a caller that wants
 * only valid records has to run the check first.
 */
#include "leveling/editors/riloadrecord.h"

#include <array>

#include "leveling/common/jobrules.h"
#include "platform/oldtext.h"
#include "store/texthelpers.h"

namespace {

using C = RICheck;

// A field shown with its caption and checked for nothing.
constexpr RIField Plain(std::string_view caption) { return {caption, C::None, 0, 0, {}, {}}; }

constexpr std::string_view kEquipmentCode = "Equipment Code (nnn):";
constexpr std::string_view kSerialNumber = "Serial Number (8a):";
constexpr std::string_view kInvalidCode = "Invalid equipment code";
constexpr std::string_view kSerialMissing = "Serial number missing";
constexpr std::string_view kLabMissing = "Calibration lab missing";
constexpr std::string_view kDateInvalid = "Calibration date invalid";
constexpr std::string_view kTempMissing = "Calibration temp missing";
constexpr std::string_view kBadScale = "Invalid temperature scale";

constexpr RIField kII[] = {
    {kEquipmentCode, C::Range, 200, 299, {}, kInvalidCode},
    {kSerialNumber, C::Required, 0, 0, {}, kSerialMissing},
    Plain("Maker (16a):"),
    Plain("Model (12a):"),
    Plain("Owner (20a):"),
    {"Calibration Date (ccyymmdd):", C::RequiredDate, 0, 0, {}, "Calibration date missing"},
    {"Stadia Constant (nnn):", C::Required, 0, 0, {}, "Stadia constant missing"},
};

constexpr RIField kRI[] = {
    {kEquipmentCode, C::Range, 300, 399, {}, kInvalidCode},
    {kSerialNumber, C::Required, 0, 0, {}, kSerialMissing},
    Plain("Maker (16a):"),
    Plain("Model (12a):"),
    {"Rod Units (CF/CM/CY/HC/MM):", C::OneOf, 0, 0, "CM CF CY HC MM", "Invalid rod units"},
    {"Grad Code: (1-4)", C::Range, 1, 4, {}, "Invalid graduation code"},
};

constexpr RIField kRC[] = {
    {kEquipmentCode, C::Range, 300, 399, {}, kInvalidCode},
    {kSerialNumber, C::Required, 0, 0, {}, kSerialMissing},
    Plain("Owner (20a):"),
    {"Calibration Lab (6a):", C::Required, 0, 0, {}, kLabMissing},
    {"Calibration Date (ccyymmdd):", C::Date, 0, 0, {}, kDateInvalid},
    {"Calibration Temp (nn.n):", C::Required, 0, 0, {}, kTempMissing},
    {"Cal Temp Scale (C/F):", C::OneOf, 0, 0, "F C", kBadScale},
    Plain("COE x 10000 (.nnnnn):"),
    Plain("COE Flag (A/ ):"),
    Plain("Rod Excess x 1000 (+/-.nnnn):"),
    Plain("Rod Excess Flag (a):"),
    Plain("Index Error (+/-.nnnn):"),
    Plain("Index Error Flag (a):"),
    Plain("Rod Offset (+/-.nnnn):"),
    Plain("Rod Offset Flag (a):"),
    Plain("3 Sigma Error: (.nn)"),
};

constexpr std::string_view kStart = "Starting Pt of Int (nnn):";
constexpr std::string_view kEnd = "Ending Pt of Int (nnn):";
constexpr std::string_view kLength = "Interval Length (7n):";
constexpr std::string_view kRejection = "Rejection Code (a):";

// The first interval's four items are required, while those of the second and third may stay
// empty. The 8 items before them and 3 x 4 interval items make 20, exactly kRIEditorMaxItems, so
// one more row would stop the build.
constexpr RIField kRO[] = {
    {kEquipmentCode, C::Range, 300, 399, {}, kInvalidCode},
    {kSerialNumber, C::Required, 0, 0, {}, kSerialMissing},
    {"Laboratory (6a):", C::Required, 0, 0, {}, kLabMissing},
    {"Calibration Date (ccyymmdd):", C::Date, 0, 0, {}, kDateInvalid},
    {"Calibration Temp (nn.n):", C::Required, 0, 0, {}, kTempMissing},
    {"Calib Temp Scale (C/F):", C::OneOf, 0, 0, "F C", kBadScale},
    {"Length Units (FT/MT/YD/CM/MM):", C::OneOf, 0, 0, "MT FT YD MM CM", "Invalid length units"},
    {"Rod Scale Measured (L/H):", C::OneOf, 0, 0, "H L", "Invalid rod scale"},
    {kStart, C::Required, 0, 0, {}, "Starting point missing"},
    {kEnd, C::Required, 0, 0, {}, "Ending point missing"},
    {kLength, C::Required, 0, 0, {}, "Interval length missing"},
    {kRejection, C::Required, 0, 0, {}, "Rejection code missing"},
    Plain(kStart),
    Plain(kEnd),
    Plain(kLength),
    Plain(kRejection),
    Plain(kStart),
    Plain(kEnd),
    Plain(kLength),
    Plain(kRejection),
};

constexpr RIField kTX[] = {
    Plain(kEquipmentCode),
    Plain(kSerialNumber),
    Plain("Text (60a):"),
};

// Position k of a mask belongs to field k, and zeros fill the places after the last field: TX has
// three fields, so its mask is 199 and then zeros. Change a table and its mask together, because
// the check below compares only lengths, not the digits with the fields.
constexpr std::array<RILoadLayout, 5> kLayouts{{
    {"II", "Instrument Index and Calibration", "19999110000000000000", kII},
    {"RI", "Rod Information", "19998900000000000000", kRI},
    {"RC", "Rod Calibration", "19991787878787870000", kRC},
    {"RO", "Rod Observation", "19917888333833383338", kRO},
    {"TX", "Text", "19900000000000000000", kTX},
}};

// Every layout's mask covers the 20 items, and no type has more fields.
constexpr bool MasksCoverTheItems() {
  for (const RILoadLayout& l : kLayouts)
    if (l.fieldMask.size() != kRIEditorMaxItems || l.fields.size() > kRIEditorMaxItems)
      return false;
  return true;
}
static_assert(MasksCoverTheItems());

// Codes are compared whole and exactly, so "f" is not "F", and an empty value matches nothing in a
// list such as "F C". For the value "C" the first pass drops "F " and the second compares the
// rest, since substr accepts npos as a length.
bool IsOneOf(std::string_view value, std::string_view codes) {
  while (!codes.empty()) {
    const std::size_t blank = codes.find(' ');
    if (codes.substr(0, blank) == value) return true;
    if (blank == std::string_view::npos) break;
    codes.remove_prefix(blank + 1);
  }
  return false;
}

}  // namespace


// The result points into the constant table, so it stays valid for the whole run and is not the
// caller's to free.
const RILoadLayout* RILoadLayoutOf(std::string_view type) {
  for (const RILoadLayout& l : kLayouts)
    if (l.type == type) return &l;
  return nullptr;
}

std::vector<std::string> RILoadFields(std::string_view record) {
  std::vector<std::string> fields;
  if (record.empty()) return fields;
  // The text after the last comma is a field too, even when it is empty: "TX,,," gives four texts,
  // the type and three empty ones.
  for (;;) {
    const std::size_t comma = record.find(',');
    fields.push_back(TrimBlanks(record.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    record.remove_prefix(comma + 1);
  }
  return fields;
}

std::string NewRILoadRecord(std::string_view type) {
  const RILoadLayout* l = RILoadLayoutOf(type);
  if (!l) return {};
  return std::string(type) + std::string(l->fields.size(), ',');
}

bool RILoadDateValid(std::string_view date) {
  const std::string_view century = date.substr(0, 2);
  if (century != "19" && century != "20") return false;
  // A month or day left blank is none: the date is invalid.
  const std::optional<double> month = TakenValue(MidText(date, 5, 2));
  // The day is taken from the end of the text and is not compared with the month, so "20240231"
  // passes.
  const std::optional<double> day = TakenValue(date.size() >= 2 ? date.substr(date.size() - 2) : date);
  return month && day && *month != 0 && *month <= 12 && *day != 0 && *day <= 31;
}

std::string CheckRILoadRecord(const std::vector<std::string>& fields) {
  // No fields or an unknown type give the same "" as a record that passed, so a caller that must
  // tell them apart has to look up the layout itself.
  if (fields.empty()) return {};
  const RILoadLayout* layout = RILoadLayoutOf(fields[0]);
  if (!layout) return {};
  std::string findings;
  auto finding = [&findings](std::string_view message) {
    findings += message;
    findings += "\r\n";
  };
  // A comma ends a field and a line break the record: a field holding
  // either would move every later field (or start a record), whatever its
  // other checks say.
  for (std::size_t i = 1; i < fields.size(); ++i) {
    if (fields[i].find_first_of(",\r\n") == std::string::npos) continue;
    // A field past the table has no caption and is named by its index, as "Field 4" in a TX
    // record. The caption's own colon is dropped because the message adds one.
    std::string caption =
        i <= layout->fields.size() ? std::string(layout->fields[i - 1].caption) : "Field " + std::to_string(i);
    if (!caption.empty() && caption.back() == ':') caption.pop_back();
    finding(caption + ": a comma or a line break cannot be part of a field.");
  }
  for (std::size_t i = 1; i <= layout->fields.size(); ++i) {
    const RIField& f = layout->fields[i - 1];
    // This loop follows the table and not the record, so surplus fields get no check beyond the
    // comma and line break test above.
    const std::string value = i < fields.size() ? TrimBlanks(fields[i]) : std::string();
    switch (f.check) {
      case RICheck::None:
        break;
      case RICheck::Range: {
        // A code left blank is none, so outside every range.
        const std::optional<double> v = TakenValue(value);
        if (!v || *v < f.lo || *v > f.hi) finding(f.message);
        break;
      }
      case RICheck::Required:
        if (value.empty()) finding(f.message);
        break;
      case RICheck::OneOf:
        if (!IsOneOf(value, f.codes)) finding(f.message);
        break;
      case RICheck::RequiredDate:
        // An empty value gives two findings, the missing one and the invalid one, because "" also
        // fails the century test.
        if (value.empty()) finding(f.message);
        if (!RILoadDateValid(value)) finding(kDateInvalid);
        break;
      case RICheck::Date:
        if (!RILoadDateValid(value)) finding(f.message);
        break;
    }
  }
  return findings;
}

std::string JoinRILoadRecord(const std::vector<std::string>& fields) {
  std::string record;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // RILoadFields strips this blank again, and an empty text still gets its separator, so each
    // field keeps its index when the record is read back.
    if (i > 0) record += ", ";
    record += UpperCase1252(TrimBlanks(fields[i]));
  }
  return record;
}

// For the 7 fields of II this is 7 x 315 + 1590 = 3795 twips.
int RIEditorHeightTwips(int n) { return n * 315 + 1590; }
