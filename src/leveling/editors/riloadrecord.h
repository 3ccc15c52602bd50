#pragma once
// RILoadRecord: one line of the RI load script (<observation file>RI.txt),
// fields separated by commas, field 0 the two-letter record type:
//   II  instrument index and calibration   7 fields after the type
//   RI  rod information                    6
//   RC  rod calibration                   16
//   RO  rod calibration observations      20
//   TX  free text                          3
// Each type's item captions, typing digits (FieldTypeMask, fieldtypemask.h)
// and checks on Okay are data (RILoadLayoutOf); the editor window
// (ui/frmRIEdit.h) only lays them out.
//
// Rules a newcomer must not break:
//  - Reading strips every field of its blanks; writing joins the fields with
//    ", " (a comma and a blank), each stripped and upper-cased, with exactly
//    as many fields as were read (empty ones included).
//  - Types are compared exactly: "ri" is no type.
//  - The captions show each field's expected form and width, but only the
//    typing digits are enforced; the checks test presence, ranges, codes and
//    the date rule, never widths. A field holding a comma or a line break
//    (which would split it, or the record) is refused whatever its type.
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kRIEditorMaxItems = 20;

enum class RICheck {
  None,
  Range,         // the field's value from lo to hi
  Required,      // not empty
  OneOf,         // one of the blank-separated codes of `codes`
  Date,          // the date rule
  RequiredDate,  // not empty, then the date rule
};

struct RIField {
  std::string_view caption;
  RICheck check = RICheck::None;
  int lo = 0, hi = 0;
  std::string_view codes;    // OneOf
  std::string_view message;  // the finding (RequiredDate: the missing one)
};

struct RILoadLayout {
  std::string_view type;   // "II", "RI", "RC", "RO", "TX"
  std::string_view title;  // "Instrument Index and Calibration", ...
  std::string_view fieldMask;
  std::span<const RIField> fields;  // field 1 first
};

// The layout of a type, compared exactly; nullptr for any other text.
const RILoadLayout* RILoadLayoutOf(std::string_view type);

// The fields of a record: split at every comma, each stripped of leading and
// trailing blanks. An empty record gives no field at all.
std::vector<std::string> RILoadFields(std::string_view record);

// The new record of a type: the type and one comma per field ("II,,,,,,,");
// "" for any other text.
std::string NewRILoadRecord(std::string_view type);

// The date rule on a stripped date text D: valid unless its first two
// characters are neither "19" nor "20", the value of characters 5-6 (the
// month) is 0 or above 12, or the value of its last two characters (the day)
// is 0 or above 31.
bool RILoadDateValid(std::string_view date);

// The findings of the checks of field 0's type, in table order, each followed
// by CR LF; "" when all pass or the type has no layout. A field the record
// does not have counts as empty.
std::string CheckRILoadRecord(const std::vector<std::string>& fields);

// The fields joined with ", ", each stripped and upper-cased.
std::string JoinRILoadRecord(const std::vector<std::string>& fields);

// The editor's height for a type of n fields (0 for a type without layout):
// n x 315 + 1590 twips.
int RIEditorHeightTwips(int n);
