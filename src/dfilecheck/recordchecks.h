#pragma once
// The checks of the D-file records other than the description header: the
// project header, title and comment, the underground mark, the reset
// record, the horizontal position, the vertical mark number and the
// descriptive text. Each gets the whole record (its code included; the text
// check gets the text without its terminating NUL) and writes its findings
// into the listing.
#include <string>
#include <string_view>

#include "dfilecheck/checkstate.h"

void CheckProjectHeader(std::string_view record, CheckListing& list, bool inHouse);
void CheckProjectTitle(std::string_view record, CheckListing& list);
void CheckProjectComment(std::string_view record, CheckListing& list);
void CheckUndergroundMark(std::string_view record, CheckListing& list);
// Sets `resetComplete` true when both the parent PID and the parent
// designation are given, else false.
void CheckResetRecord(std::string_view record, CheckListing& list, bool& resetComplete);
void CheckHorzPosition(std::string_view record, CheckListing& list);
void CheckVertMarkNumber(std::string_view record, const std::string& pid, CheckListing& list);
void CheckDescText(std::string_view text, const std::string& textStatus, CheckListing& list);
