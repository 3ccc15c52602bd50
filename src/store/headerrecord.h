#pragma once
// The project header record's layout: record 1 of every project file is an
// ordinary DescRecord with SSN "0000" whose NewText packs the project's
// identification, title, comment, maximum limits, chief-of-party name and
// plotting shifts at fixed positions (1-based, below). The project data
// windows write them, the D-file writer, the D-file reader, the merge and
// Lumbrate's mark table read them: the positions never move.
//
// Every piece is fitted to its width when written, so a value never spills
// into the next one (projectforms/projectheader.h builds the header).
#include <string>
#include <string_view>

#include "store/descrecord.h"

// Position (1-based) and width inside DescRecord.NewText of the header.
struct HeaderSpan {
  int start;
  int width;
};
inline constexpr HeaderSpan kHdrAccType{35, 3}, kHdrAccession{38, 8}, kHdrLine{46, 4},
    kHdrJobCode{50, 2}, kHdrAgcyGrp{52, 1}, kHdrAgency{53, 6}, kHdrAgcyName{59, 80},
    kHdrTitle{140, 280}, kHdrComment{421, 770}, kHdrMaxHemi1{1191, 1}, kHdrMaxLat{1192, 12},
    kHdrMaxHemi2{1204, 1}, kHdrMaxLon{1205, 13}, kHdrCOPName{1218, 18}, kHdrShiftLat{1236, 5},
    kHdrShiftLon{1241, 5};
// The D, A and B texts (their lengths match the project records of the D-file).
inline constexpr HeaderSpan kHdrDText{1, 138}, kHdrAText{139, 281}, kHdrBText{420, 771};

// The pieces lie inside NewText and in order, each after the one before.
static_assert(kHdrAccType.start + kHdrAccType.width == kHdrAccession.start);
static_assert(kHdrAccession.start + kHdrAccession.width == kHdrLine.start);
static_assert(kHdrLine.start + kHdrLine.width == kHdrJobCode.start);
static_assert(kHdrJobCode.start + kHdrJobCode.width == kHdrAgcyGrp.start);
static_assert(kHdrAgcyGrp.start + kHdrAgcyGrp.width == kHdrAgency.start);
static_assert(kHdrAgency.start + kHdrAgency.width == kHdrAgcyName.start);
// The D text ends with the agency name; the A and B texts each start with
// their record letter, then the title and the comment.
static_assert(kHdrAgcyName.start + kHdrAgcyName.width == kHdrAText.start);
static_assert(kHdrTitle.start == kHdrAText.start + 1 && kHdrTitle.width == kHdrAText.width - 1);
static_assert(kHdrComment.start == kHdrBText.start + 1 && kHdrComment.width == kHdrBText.width - 1);
static_assert(kHdrMaxHemi1.start + kHdrMaxHemi1.width == kHdrMaxLat.start);
static_assert(kHdrMaxLat.start + kHdrMaxLat.width == kHdrMaxHemi2.start);
static_assert(kHdrMaxHemi2.start + kHdrMaxHemi2.width == kHdrMaxLon.start);
static_assert(kHdrMaxLon.start + kHdrMaxLon.width == kHdrCOPName.start);
static_assert(kHdrCOPName.start + kHdrCOPName.width == kHdrShiftLat.start);
static_assert(kHdrShiftLat.start + kHdrShiftLat.width == kHdrShiftLon.start);
static_assert(kHdrDText.start + kHdrDText.width == kHdrAText.start);
static_assert(kHdrAText.start + kHdrAText.width == kHdrBText.start);
static_assert(kHdrBText.start + kHdrBText.width == kHdrMaxHemi1.start);
static_assert(kHdrShiftLon.start + kHdrShiftLon.width - 1 <=
              static_cast<int>(decltype(DescRecord::NewText)::size()));

// The text of a span of the header's text block, as stored.
std::string HeaderText(const DescRecord& rec, HeaderSpan span);

// --- "@" inside a field ----------------------------------------------------
//
// "@" closes every record of a project file (its EndMark) and opens a
// description in a D-file. Neither format can hold one inside a field: a
// D-file reader ends the record there, and the repair of a damaged project
// cuts the file at every "@". So no field may hold one, and no writer puts a
// record that holds one on disk.
inline constexpr char kRecordEnd = '@';

// The one test of a text on its way into a mark from outside the record
// forms (an import's field, a web reply's value, a town of Towns.txt, a
// phrase, template or sentence the text tools insert): whether it holds
// "@". Such a text is refused where it enters, and named; a record is
// tested whole by PlacesOfRecordEnd.
bool HoldsRecordEnd(std::string_view text);

// Where `rec` holds "@" outside its EndMark, in the words of the window the
// user fills: for the project header (record 1, SSN "0000" or SSN 0 given as
// `header`) "the project comment", "the project title", ...; for a mark the
// names of its fields. "" when no field holds one.
std::string PlacesOfRecordEnd(const DescRecord& rec, bool header);

// The message of a writer that refuses such a record ("" when the record is
// clean): it names the record and where the "@" stands, and says what to do.
std::string RecordEndMessage(const DescRecord& rec, bool header);

// The fields of a mark record that hold "@" in `after` and were not so in
// `before` (the names of PlacesOfRecordEnd): what a fill of the record
// brought ("" when nothing). A window that fills a mark from outside (a
// datasheet) puts the record back and names the fill when it brought one.
std::string RecordEndBrought(const DescRecord& before, const DescRecord& after);

// What every import says of a record it leaves out because it holds "@"
// ("" when the record is clean): the mark (SSN and designation) or the
// project header, and where the "@" stands. An import skips such a record
// and names it; it never stores one (the project's writers would refuse
// the mark later) and never changes the text to fit.
std::string RecordEndSkipped(const DescRecord& rec, bool header);
