#pragma once
// Predicted probe temperatures in a leveling field file (.lvl or a combined
// .bok): for every section (a B record to its E record) one pair of
// temperatures at 0.5 m and 2.5 m from the temperature model
// (leveling/refraction/tempmodel.h), written into the section's B, D, S and
// E records.
//
// Rules a newcomer must not break:
//  - The mark positions come from the mark table (lumbrate/marktable.h,
//    strMarkPos); the date, clock times, temperatures and weather codes from
//    the B and E records; the scale and zone letter from the latest I record.
//  - None of the columns written is read, so a second run gives the result
//    of the first.
//  - The field file and its listing are replaced together (one set), only
//    with their complete new content; the old content is kept in a copy
//    of its own in the program's scratch folder until then (never a file
//    beside the field file, which may be the user's) and the copy is
//    removed after success (and after a failure that left the field file
//    as it was). A failure changes nothing: no listing of a prediction that was
//    never applied is left.
//  - Every problem is one listing line and adds one to the caller's count;
//    a running the file ends in without its E record is one (its records
//    stay as they were, and it counts as a running not predicted).
//  - Nothing here shows a message.
#include <string>
#include <string_view>

// Tools > Predict Temps lists into the field file's path without its
// extension followed by this ("LINE1_temps.err"), apart from the field-file
// check's listing ("LINE1_lvl.err").
inline constexpr const char* kPredictListingSuffix = "_temps.err";

// A section holds at most this many lines (its E record included).
inline constexpr int kMaxSectionLines = 1000;

// Predicts the temperatures of every section of `FileName`, writing the
// listing to strErrFileName (store/projectopen.h). `ErrCount` grows by one
// for every listing line. `ErrMsg` is "" on success, else the failure (the
// field file is then as it was). `predictionMissing` is set when a B record
// was left without predicted temperatures.
void PredictLvlTemps(const std::string& FileName, int& ErrCount, std::string& ErrMsg,
                     bool& predictionMissing);

// The closing message when a B record was left without predicted
// temperatures.
std::string PredictionMissingMessage();

// The year of a B record's two year digits: 1900 + yy above 30, else
// 2000 + yy.
int FieldFileYear(int yy);

// The listing's number text: a blank (or the minus sign), the digits and a
// blank (" 12 ").
std::string ListingNumber(long n);
