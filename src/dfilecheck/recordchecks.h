#pragma once
// The checks of the D-file records other than the description header: the
// project header, title and comment, the underground mark, the reset
// record, the horizontal position, the vertical mark number and the
// descriptive text. Each gets the whole record (its code included; the text
// check gets the text without its terminating NUL) and writes its findings
// into the listing.
//
// Findings of the project records carry no SSN line (one empty line follows
// each, and the count goes up), except the two "Extra carriage return(s)"
// warnings; the other checks close each finding with ReportError or
// ReportWarning.
#include <string>
#include <string_view>

#include "dfilecheck/checkstate.h"

// The source program names the header accepts: the writer's and the load
// stamp's.
inline constexpr std::string_view kAcceptedSourcePrograms[] = {"PARVANE ", "QALVROTE"};

void CheckProjectHeader(std::string_view record, CheckListing& list, bool inHouse);
// The file creation date (columns 27-34 of the header).
void CheckCreationDate(std::string_view date, CheckListing& list);
void CheckProjectTitle(std::string_view record, CheckListing& list);
void CheckProjectComment(std::string_view record, CheckListing& list);

// Every character of `text` that is not a blank, "+", ",", "-", a digit or a
// capital letter, in order, repeats kept.
void FindInvalidOrgNameChars(std::string_view text, std::string& invalid);

// The character scan of a text: its invalid characters (in order), whether
// it holds something written like a phone number or a position, and whether
// a line break follows a line that does not end with a period.
struct PhoneOrPosition {
  std::string invalid;
  bool phone = false;
  bool lineEnd = false;
  bool position = false;
};
void FindPhoneOrPosition(std::string_view text, PhoneOrPosition& found);

void CheckUndergroundMark(std::string_view record, CheckListing& list);
// Sets `resetComplete` true when both the parent PID and the parent
// designation are given, else false.
void CheckResetRecord(std::string_view record, CheckListing& list, bool& resetComplete);
// Also adds the position to strPositionList.
void CheckHorzPosition(std::string_view record, CheckListing& list);
void CheckVertMarkNumber(std::string_view record, const std::string& pid, CheckListing& list);
void CheckDescText(std::string_view text, const std::string& textStatus, CheckListing& list);
