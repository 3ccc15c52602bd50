#pragma once
// The last stage of Create > Abstract: the part's new *30* records and the
// rebuilt *43* records put into the observation file's lines, and the
// report of segments the running order never placed. Pure texts: the
// command writes TVl.tmp and replaces the observation file with the result
// in one step, so a failure leaves the file as it was.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "leveling/build/abstractnetwork.h"

inline constexpr const char* kTVlFileName = "TVl.tmp";

// The part's *30* records that the abstract replaces, by SSN (the first of
// each SSN): what a new record takes where the mark table lacks a value.
// The part's records are those ReplaceSectionRecords drops (a *10* with a
// blank part number belongs to every part); a record whose SSN is no number
// in 0-9999 is left out.
using PartSectionRecords = std::unordered_map<int, std::string>;
PartSectionRecords FindPartSectionRecords(const std::vector<std::string>& ObsRecords, int intPartNumber);

// "" when the part's old *30* record of `ssn` (from `rebuilt`; none there is
// none) names the mark the table holds at `ssn`, else the note that names
// both: the record names another mark when its PID and the table's differ
// (both given), or, without two PIDs to compare, its designation (columns
// 15-39) and the table's as such a record holds it differ (both given). A
// number the description file gave to another mark (a mark deleted and
// another renumbered onto its SSN) is not that record's mark: the abstract
// keeps the record's identity and takes no height from the table for it.
std::string PointRecordOfAnotherMark(int ssn, const PartSectionRecords& rebuilt);

// The observation file's lines (element 0 empty) with the old *30* records of
// part intPartNumber (a *10* with a blank part number belongs to every part)
// replaced by `records30` (CR LF lines), placed where the part's first
// record of code 30 or more stood. A file without a terminator gets one from
// lngSeqNo + 10 and the job code (trimmed, then blank-filled to two
// characters, so the terminator is 10 long). The part's *10* records get
// the position code of the new records: col 80 "1" when some *30* record
// holds a position (cols 68-80), blank otherwise. Returns the TVl.tmp text (CR LF lines);
// lngSeqNo ends as the last record's sequence number.
std::string ReplaceSectionRecords(const std::vector<std::string>& ObsRecords, int intPartNumber,
                                  const std::string& records30, const std::string& jobCode,
                                  int32_t& lngSeqNo);

// Every *43* line of `text` whose columns 11-28 match a rebuilt record of
// `records43` takes that record's columns 29-43 (the first rebuilt record of
// a key wins); every other line is kept. Lines end in CR LF.
std::string MergeCorrectionRecords(const std::string& text, const std::string& records43);

// "" when every segment was placed, else the report that lists the others
// ("  " and the path, CR LF each) between its head and its advice.
std::string MissedSegmentsReport(const SegmentTable& seg);
