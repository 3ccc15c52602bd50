#pragma once
// The check of a description header record ("@", one per mark): 27 rule
// groups in a fixed order, which is the order of their findings in the
// listing. The groups read fixed columns of the record whatever its length
// (columns beyond the end of a short record read as empty) and leave the
// mark's condition, monument and setting codes in the check state for the
// checks of the mark's later records.
#include <string>
#include <string_view>

#include "dfilecheck/checkstate.h"

// The columns of one description header record, read the three ways the
// groups use: as they stand, trimmed, or with trailing blanks removed.
// Columns are named as in the record table (DFileDescHeader).
class DescHeaderView {
 public:
  explicit DescHeaderView(std::string_view record) : record_(record) {}
  std::string_view record() const { return record_; }
  std::string Raw(std::string_view column) const;
  std::string Trimmed(std::string_view column) const;
  std::string RightTrimmed(std::string_view column) const;
  // Columns `start` to `start + width - 1` as they stand.
  std::string Raw(int start, int width) const;

 private:
  std::string_view record_;
};

// Checks one description header record (code "@" included) and writes its
// findings; returns the report type (column 579) and text status (column
// 580) as they stand, "" when the record ends before them.
void CheckDescHeader(std::string_view record, std::string& textStatus, std::string& reportType,
                     CheckListing& list);

// The later groups, each run by CheckDescHeader in its place. `stampYear`
// is the stamping's year that group 9 finds (the last four of
// CheckStamping), read by groups 14 and 22.
void CheckMonumentAndSetting(const DescHeaderView& rec, std::string& stampYear, CheckListing& list);
void CheckReferencePointAndDepths(const DescHeaderView& rec, CheckListing& list);
void CheckOrganizationsDatesStatus(const DescHeaderView& rec, const std::string& stampYear,
                                   CheckListing& list);
