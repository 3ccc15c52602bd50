#pragma once
// The listings of Create > Abstract and its section records: the network
// listings (segments2.tmp, Segments.tmp, points.tmp), the field abstract's
// header and starting line, the *30* section records of the running order
// with the sections reduced on the way, and the abstract's appendix.
//
// Listing lines follow the print rules of the old listings (ListingText):
// "at column n" fills with blanks up to n, or first ends the line when it
// already reaches n; a number is printed with a sign place in front and one
// blank behind. Every line ends with CR LF. Pure texts: the command writes
// them to their files.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "leveling/build/abstractmerge.h"
#include "leveling/build/abstractnetwork.h"
#include "leveling/build/sectionreduce.h"

inline constexpr const char* kSegments2FileName = "segments2.tmp";
inline constexpr const char* kSegmentsFileName = "Segments.tmp";
inline constexpr const char* kPointsFileName = "points.tmp";
inline constexpr const char* k30RecFileName = "30Rec.tmp";

// A listing built line by line.
class ListingText {
 public:
  // Blanks up to column `column` (1-based), after ending the line first when
  // it already reaches that column; then the text.
  ListingText& At(std::size_t column, const std::string& text);
  ListingText& Put(const std::string& text) {
    line_ += text;
    return *this;
  }
  // Ends the current line (an empty line when nothing was put on it).
  ListingText& End();
  // The text so far, the current line ended when it holds anything.
  std::string Text();

 private:
  std::string text_, line_;
};

// An integer as the listings print it: " 5 ", "-5 ".
std::string PrintedNumber(long n);

// segments2.tmp (written only for two or more segments), Segments.tmp and
// points.tmp.
std::string Segments2Text(const AbstractNetwork& net, const SegmentTable& seg);
std::string SegmentsText(const SegmentTable& seg);
std::string PointsText(const AbstractNetwork& net);

// The part's *10* record and its *11*-*14* titles (elements 1-4, empty when
// absent) from the observation file's lines; a later matching *10* wins.
struct PartRecords {
  std::string strPartLineRecord;
  std::array<std::string, 5> strPartTitles;
};
PartRecords FindPartRecords(const std::vector<std::string>& ObsRecords, int intPartNumber);

// The .abs header (program version, date and time of `now`, a day number),
// the part's titles, the column heads and the starting point's line.
std::string AbsHeaderText(const PartRecords& part, const AbstractNetwork& net, int major, int minor,
                          double now);

// The *30* record of point p with its accumulated distance and field
// elevation; lngSeqNo goes up by 10 first. The designation, PID and
// position are the mark table's; one the table lacks (blank) is taken from
// `rebuilt`, the part's old record of p that the new one replaces (a job
// opened without a description file has no PIDs in the table).
std::string SectionRecordText(int32_t& lngSeqNo, int p, float distance, double elevation,
                              const PartSectionRecords& rebuilt = {});

// The sections of segment SegmentIndex (its path trimmed in place), each
// reduced by GetSectionInfo, the field elevation and distance carried on,
// and one *30* record per section from a real point appended to records30.
// Returns an empty text or the failure of a section, with its title (the
// caller stops).
LevelingMessage MakeSectionRecords(int32_t& lngSeqNo, int SegmentIndex, int& intSectionCount,
                               AbstractNetwork& net, SegmentTable& seg, const SectionContext& ctx,
                               std::string& records30, const PartSectionRecords& rebuilt = {});

// The appendix: legend, equipment sets 1-9, Segments.tmp, the distance
// table with the start's line and Distances.tmp.
std::string AbsAppendixText(const AbstractNetwork& net, const std::string& segmentsText,
                            const std::string& distancesText);
