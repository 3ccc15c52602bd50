/*
 * Checks one description header record by reading its named columns through DescHeaderView and
 * writing findings to the listing in rule order. CheckDescHeader first stores the condition,
 * monument and setting codes in the shared check state, then runs groups 1 to 8 itself and passes
 * the record on to three functions for the rest. The caller must have set intCurrentSSN already,
 * since the duplicate test and the SSN line of the findings use it. The seen lists and SSN flags
 * grow from record to record, which is how duplicates within a file are found.
 */
#include "dfilecheck/descheader.h"

#include "dfilecheck/fieldvalidators.h"
#include "exchange/dfilerecords.h"
#include "store/anglehelpers.h"
#include "store/texthelpers.h"

namespace {

std::string RightTrim(std::string_view text) {
  // Only blanks are removed; a text of blanks alone becomes empty.
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

bool IsOneOf(const std::string& code, std::string_view set) {
  // The size test keeps an empty or longer code from matching on its first character.
  return code.size() == 1 && set.find(code[0]) != std::string_view::npos;
}

// Group 4: the form of a PID, first failing rule only.
void CheckPidForm(const std::string& pid, CheckListing& list) {
  if (pid.size() < 6) {
    ErrorFinding(list, "--(ERROR) PID [" + pid + "] must be 6 characters in length.");
  } else if (!IsAllLetters(MidText(pid, 1, 2))) {
    ErrorFinding(list, "--(ERROR) The first two characters of PID [" + pid + "]",
                 "must be in uppercase and alphabetic.");
  } else if (!IsUpperAlnum(MidText(pid, 3, 4))) {
    ErrorFinding(list, "--(ERROR) The last four characters of PID [" + pid + "]",
                 "must be in uppercase and alphanumeric.");
  }
}

// True when the list holds `value` already; the value is then added.
bool SeenBefore(CheckSeenList& seen, const std::string& value) {
  // The look-up must come before the Add, or a value would match itself.
  const bool found = seen.Matches(value) != nullptr;
  seen.Add(value);
  return found;
}

}  // namespace

std::string DescHeaderView::Raw(std::string_view column) const {
  const DFileColumn* c = FindDFileColumn(DFileDescHeader, column);
  // A column name the table doesn't have reads as empty, so a misspelt name looks like a blank
  // field.
  return c ? Raw(c->start, c->width) : std::string();
}

std::string DescHeaderView::Raw(int start, int width) const {
  return std::string(MidText(record_, start, width));
}

std::string DescHeaderView::Trimmed(std::string_view column) const { return TrimBlanks(Raw(column)); }

std::string DescHeaderView::RightTrimmed(std::string_view column) const { return RightTrim(Raw(column)); }

void CheckDescHeader(std::string_view record, std::string& textStatus, std::string& reportType,
                     CheckListing& list) {
  const DescHeaderView rec(record);
  // These three must be set before the groups run, because the later ones read them from the check
  // state rather than from the record.
  strCondCode = rec.Raw("Condition");
  strMonumentCode = rec.Trimmed("SurfType");
  strSettingCode = rec.Trimmed("SurfSetCode");
  const std::string pid = rec.Trimmed("PID");
  const std::string ssn = rec.Trimmed("SSN");
  const std::string designation = rec.Trimmed("Designation");

  // Group 1: duplicate SSN. An SSN outside 0-9999 has no flag: group 3
  // reports it.
  if (SsnInRange()) {
    // The flag is set after the test, so the first record with an SSN passes and each later one is
    // reported.
    if (blnSSNSeen[static_cast<std::size_t>(intCurrentSSN)]) ErrorFinding(list, "--(ERROR) Duplicate SSN.");
    blnSSNSeen[static_cast<std::size_t>(intCurrentSSN)] = true;
  }

  // Group 2: record length.
  if (record.size() != 585)
    ErrorFinding(list, "--(ERROR) Invalid description header record length [" +
                           std::to_string(record.size()) + "].");

  // Group 3: SSN.
  if (ssn.empty())
    ErrorFinding(list, "--(ERROR) SSN for [" + designation + "] cannot be blank.");
  else if (ssn.size() < 4)
    ErrorFinding(list, "--(ERROR) SSN [" + ssn + "] must have a length of 4.");
  else if (!IsNumericText(ssn) || !SsnInRange())
    ErrorFinding(list, "--(ERROR) SSN [" + ssn + "] must be a number from 0001 to 9999.");

  // Group 4: PID form.
  if (!pid.empty()) {
    if (IsOneOf(strCondCode, "GNOPXY")) {
      CheckPidForm(pid, list);
    } else if (strCondCode == "S") {
      // Only an in-house user may give a PID with condition S; its form is then checked as for the
      // other codes.
      if (blnInHouse)
        CheckPidForm(pid, list);
      else
        ErrorFinding(list, "--(ERROR) PID [" + pid + "] must be blank for condition code [S].");
    }
  }

  // Group 5: duplicate PID.
  if (!pid.empty() && SeenBefore(strPIDList, pid))
    ErrorFinding(list, "--(ERROR) Duplicate PID [" + pid + "] found within the file.");

  // Group 6: condition code.
  if (!IsOneOf(strCondCode, "GNOPSXY"))
    ErrorFinding(list, "--(ERROR) Condition code [" + strCondCode + "] is invalid.");

  // Group 7: designation. A blank one always meets the list's two empty
  // entries.
  CheckDesignation("designation", rec.RightTrimmed("Designation"), list);
  if (SeenBefore(strDesigList, designation))
    ErrorFinding(list, "--(ERROR) Duplicate designation [" + designation + "]", "is found within the file.");

  // Group 8: alias.
  const std::string alias = rec.Trimmed("Alias");
  if (!alias.empty()) {
    CheckDesignation("Alias", rec.RightTrimmed("Alias"), list);
    // Both texts are trimmed, so differences in outer blanks don't hide an identical alias.
    if (alias == designation)
      WarningFinding(list, "--(WARNING) Alias [" + alias + "]",
                     "and designation [" + designation + "] are identical.");
  }

  // Filled by the first of these calls and read by the last, so their order matters beyond that of
  // the listing.
  std::string stampYear;
  CheckMonumentAndSetting(rec, stampYear, list);
  CheckReferencePointAndDepths(rec, list);
  CheckOrganizationsDatesStatus(rec, stampYear, list);

  reportType = rec.Raw("ReportType");
  textStatus = rec.Raw("TextStatus");
}

