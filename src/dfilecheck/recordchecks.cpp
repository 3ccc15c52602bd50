#include "dfilecheck/recordchecks.h"

#include "store/texthelpers.h"

// The rules of these records follow; until then the records pass, and the
// reset record completes a reset mark when it names its parent.
void CheckProjectHeader(std::string_view, CheckListing&, bool) {}
void CheckProjectTitle(std::string_view, CheckListing&) {}
void CheckProjectComment(std::string_view, CheckListing&) {}
void CheckUndergroundMark(std::string_view, CheckListing&) {}
void CheckResetRecord(std::string_view record, CheckListing&, bool& resetComplete) {
  resetComplete = !TrimBlanks(MidText(record, 2, 6)).empty() && !TrimBlanks(MidText(record, 8, 50)).empty();
}
void CheckHorzPosition(std::string_view, CheckListing&) {}
void CheckVertMarkNumber(std::string_view, const std::string&, CheckListing&) {}
void CheckDescText(std::string_view, const std::string&, CheckListing&) {}
