/*
 * Writes the text parts of a leveling field abstract: header, segment and point lists, section
 * records and appendix. FindPartRecords picks a part's heading records out of the observation
 * records for AbsHeaderText. MakeSectionRecords walks one segment path per call, carrying height
 * and distance from point to point in the network, and SectionRecordText turns the results into
 * *30* records. The printed lists are laid out through ListingText, which places text by column.
 * Mark names, PIDs, positions and elevations come from program-wide tables indexed by SSN, which
 * must be filled beforehand.
 */
#include "leveling/build/abstractlisting.h"

#include "leveling/build/sectionblock.h"
#include "leveling/translate/equipment.h"
#include "leveling/common/jobrules.h"
#include "leveling/common/marktable.h"
#include "leveling/common/programwide.h"
#include "platform/oldtext.h"
#include "platform/wholenumber.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/texthelpers.h"

namespace {

// Columns count from 1. Padding to the full width makes a short or empty record read as blanks, so
// comparisons with fixed-width text hold.
std::string Cols(const std::string& record, int start, int width) {
  std::string text(MidText(record, start, width));
  text.resize(static_cast<std::size_t>(width), ' ');
  return text;
}

// Entries of the running order, up to its first 0.
std::vector<int> RunOrder(const SegmentTable& seg) {
  std::vector<int> order;
  for (std::size_t k = 1; k < seg.intRunOrder.size() && k <= kMaxSegmentsKept; ++k) {
    if (seg.intRunOrder[k] == 0) break;
    order.push_back(seg.intRunOrder[k]);
  }
  return order;
}

// An SSN outside the table gives a static empty string, so the returned reference stays valid and
// callers need no range test.
const std::string& MarkText(const SsnArray<std::string>& table, int ssn) {
  static const std::string none;
  return ssn >= 0 && ssn < kMarkTableSize ? table[static_cast<std::size_t>(ssn)] : none;
}

// The real starting mark: the point the virtual point 0 hangs on.
int RealStart(const AbstractNetwork& net) {
  return net.intStartPoint == 0 ? net.intNeighbors(0, 1) : net.intStartPoint;
}

}  // namespace

// Columns start at 1; 0 must not be passed, because column - 1 would wrap round. With 9 characters
// on the line, At(10) continues it; with 10 the column is taken, so the line is ended and the text
// starts at column 10 of the next.
ListingText& ListingText::At(std::size_t column, const std::string& text) {
  if (line_.size() >= column) End();
  line_.resize(column - 1, ' ');
  line_ += text;
  return *this;
}

ListingText& ListingText::End() {
  text_ += line_ + "\r\n";
  line_.clear();
  return *this;
}

// An unfinished line is ended first, so the text closes with a line break unless nothing was
// written. A second call adds nothing.
std::string ListingText::Text() {
  if (!line_.empty()) End();
  return text_;
}

std::string PrintedNumber(long n) { return (n < 0 ? "" : " ") + std::to_string(n) + " "; }

std::string Segments2Text(const AbstractNetwork& net, const SegmentTable& seg) {
  ListingText t;
  t.Put(std::string(38, '-').append(" Segment data ").append(37, '-')).End();
  t.Put("Seg                      Path").At(75, "C L  L").End();
  for (int i = 1; i <= seg.intSegCount; ++i) {
    const auto s = static_cast<std::size_t>(i);
    t.Put(FormatNumber(i, "000") + "  " + seg.strSegPath[s]).At(75, seg.strSegSpurCode[s]);
    t.Put(PrintedNumber(seg.intSegSpurLevel[s]) + PrintedNumber(seg.intSegLoopCode[s])).End();
  }
  t.End().Put(std::string(39, '-').append(" Point data ").append(37, '-')).End();
  t.Put("Point SpurCode SpurLevel LoopCode").End();
  for (int p = net.intLowPoint; p <= net.intHighPoint; ++p) {
    if (MarkText(strMarkDesig, p).empty()) continue;
    const std::size_t slot = net.Slot(p);
    t.Put(FormatNumber(p, "0000")).At(10, net.strPtSpurCode[slot]);
    t.At(20, PrintedNumber(net.intPtSpurLevel[slot])).At(29, PrintedNumber(net.intPtLoopCode[slot]));
    t.End();
  }
  t.End().Put(std::string(36, '-').append(" Running order ").append(37, '-')).End();
  for (int s : RunOrder(seg)) {
    const auto i = static_cast<std::size_t>(s);
    const std::string& path = seg.strSegPath[i];
    if (path.size() < 67) {
      t.Put(path);
    } else {
      // A path of 67 or more characters leaves no gap before the length at column 68, so it breaks
      // after the last blank in its first 68. With four-digit points and single blanks, 13 points
      // (65 characters) stay on the first line; At(3) then starts a second, as column 3 is taken.
      const std::size_t j = path.substr(0, 68).rfind(' ') + 1;
      t.Put(path.substr(0, j)).At(3, path.substr(j));
    }
    t.At(68, PadFormat(seg.sngSegLength[i], "#0.000")).At(75, seg.strSegSpurCode[i]);
    t.Put(PrintedNumber(seg.intSegSpurLevel[i])).End();
  }
  return t.Text();
}

std::string SegmentsText(const SegmentTable& seg) {
  ListingText t;
  t.At(48, "SEGMENT(S) & RUNNING ORDER").End().End();
  t.At(47, "--- Survey point numbers ---").At(112, "length").At(120, "S L").End().End();
  for (int s : RunOrder(seg)) {
    const auto i = static_cast<std::size_t>(s);
    const std::string& path = seg.strSegPath[i];
    if (path.rfind("0000", 0) == 0) continue;
    // Pieces of 110 characters leave column 111 blank before the length at 112. A path of 115
    // gives n = 1: 110 characters on the first line, 5 from column 3 on the second, and the length
    // follows the last piece.
    const std::size_t n = path.size() / 110;
    for (std::size_t e = 0; e <= n; ++e) {
      const std::string piece = path.substr(std::min(path.size(), 110 * e), 110);
      if (e == 0)
        t.Put(piece);
      else
        t.At(3, piece);
      if (e < n) t.End();
    }
    t.At(112, PadFormat(seg.sngSegLength[i], "#0.000")).At(120, seg.strSegSpurCode[i]);
    if (seg.strSegSpurCode[i] == "S") t.Put(PrintedNumber(seg.intSegSpurLevel[i]));
    t.End();
  }
  return t.Text();
}

std::string PointsText(const AbstractNetwork& net) {
  ListingText t;
  t.At(30, "Point List").End().End();
  for (int p = net.intLowPoint; p <= net.intHighPoint; ++p) {
    const std::size_t slot = net.Slot(p);
    if (TrimBlanks(net.strPtSpurCode[slot]).empty() && net.intPtSpurLevel[slot] == 0) continue;
    t.Put(PrintedNumber(p) + net.strPtSpurCode[slot] + PrintedNumber(net.intPtSpurLevel[slot])).End();
  }
  return t.Text();
}

PartRecords FindPartRecords(const std::vector<std::string>& ObsRecords, int intPartNumber) {
  PartRecords part;
  bool blnInPart = false;
  // blnInPart carries over from a *10* record to the records after it, until the next *10* decides
  // anew. Slot 0 is not read, and a repeated record replaces the one kept before.
  for (std::size_t i = 1; i < ObsRecords.size(); ++i) {
    const std::string& rec = ObsRecords[i];
    const std::string kind(MidText(rec, 7, 4));
    if (kind == "*10*") {
      const std::string number = Cols(rec, 19, 4);
      // A part number outside 0-9999 names no part (the file's reading,
      // ReadTvlObs, has refused it already).
      blnInPart = number == "    " || WholeNumberOf(number, 0, 9999) == intPartNumber;
      if (blnInPart) part.strPartLineRecord = rec;
    } else if (blnInPart && kind.size() == 4 && kind.front() == '*' && kind.back() == '*' &&
               kind[1] == '1' && kind[2] >= '1' && kind[2] <= '4') {
      // The third character is the index: "*13*" fills title 3.
      part.strPartTitles[static_cast<std::size_t>(kind[2] - '0')] = rec;
    }
  }
  return part;
}

std::string AbsHeaderText(const PartRecords& part, const AbstractNetwork& net, int major, int minor,
                          double now) {
  ListingText t;
  t.At(2, "LUMBRATE Version " + PrintedNumber(major) + "." + PrintedNumber(minor));
  t.At(41, FormatDate(now, "ddd ") + FormatDate(now, "mmm ") + FormatDate(now, "dd "));
  t.At(52, FormatDate(now, "hh:mm:ss ") + FormatDate(now, "yyyy")).End();
  t.End().End().At(52, "-*- FIELD ABSTRACT -*-").End();

  const std::string& L = part.strPartLineRecord;
  t.Put(Cols(L, 26, 6) + "-" + Cols(L, 34, 6));
  std::string accession = TrimBlanks(Cols(L, 11, 8));
  if (const std::string number = TrimBlanks(Cols(L, 19, 4)); !number.empty())
    accession += "/" + number;
  t.At(28, accession);
  t.At(42, Cols(L, 42, 4) + Cols(L, 40, 2) + " ORDER " + Cols(L, 46, 1) + " CLASS " + Cols(L, 47, 1));
  t.At(69, "PAGE " + PrintedNumber(1)).End();
  // The first empty title still prints as one blank line and ends the loop, so two titles take
  // three lines and a title after a gap is not shown.
  for (std::size_t i = 1; i <= 4; ++i) {
    t.Put(std::string(MidText(part.strPartTitles[i], 11))).End();
    if (part.strPartTitles[i].empty()) break;
  }

  t.At(44, "STARTING START   START  DIST   ELEV DIFF      -(F+B) FIELD ELEV  PUB ELEV").End();
  t.Put("SSN  PID    MARK DESIGNATION")
      .At(46, "DATE    TIME    TEMP   (KM)   (METERS) CODE  (MM)   (METERS)   (METERS)  I S L")
      .End()
      .End();

  const int s = net.intStartPoint;
  t.Put(FormatNumber(RealStart(net), "0000") + " " + MarkText(strMarkPid, s) + " " +
        MarkText(strMarkDesig, s).substr(0, 30));
  t.At(97, PadFormat(net.dblCumHeight[net.Slot(s)], "###0.00000"));
  // Only an elevation in the job's datum stands beside its field elevations;
  // a mark of a vertical order without a height has none to list (no 0).
  if (MarkHasJobElev(s))
    if (const std::optional<double> published = TakenValue(MarkText(strMarkElev, s)))
      t.At(108, PadFormat(*published, "###0.0000 "));
  t.End();
  return t.Text();
}

std::string SectionRecordText(int32_t& lngSeqNo, int p, float distance, double elevation,
                              const PartSectionRecords& rebuilt) {
  // The number steps before use, so a count starting at 0 numbers the first record 000010; the
  // caller's counter then holds the last number used.
  lngSeqNo += 10;
  const auto old = rebuilt.find(p);
  // A record naming another mark than the table's at its SSN keeps its own
  // designation, PID and position (PointRecordOfAnotherMark).
  const bool ownMark = old != rebuilt.end() && !PointRecordOfAnotherMark(p, rebuilt).empty();
  // The table's value, or the old record's columns where the table has none.
  const auto kept = [&](const SsnArray<std::string>& table, int start, int width) {
    const std::string& value = MarkText(table, p);
    if (!ownMark && (!IsBlankField(value) || old == rebuilt.end())) return value;
    return TrimTrailingBlanks(Cols(old->second, start, width));
  };
  // Fixed columns: number 1-6, *30* 7-10, SSN 11-14, designation 15-39, KM 40-41, distance 42-49,
  // MT 50-51, elevation 52-61, PID 62-67, position from 68. `kept` reads old records at these same
  // columns, so a width changed here must be changed there too.
  std::string rec = FormatNumber(lngSeqNo, "000000") + "*30*" + FormatNumber(p, "0000") +
                    PadField(kept(strMarkDesig, 15, 25).substr(0, 25), 25) + "KM" +
                    PadField(FormatSingle(distance, "#0.000"), 8) + "MT" +
                    PadField(FormatNumber(elevation, "###0.00000"), 10) +
                    PadField(kept(strMarkPid, 62, 6), 6);
  return rec + kept(strMarkPos, 68, 13);
}

// Segments must come in an order in which the first point of each already has its height and
// distance, since a section adds to the values of its `from` point. On failure the records and
// network values of earlier sections stay in place, so the output is then incomplete.
LevelingMessage MakeSectionRecords(int32_t& lngSeqNo, int SegmentIndex, int& intSectionCount,
                                   AbstractNetwork& net, SegmentTable& seg,
                                   const SectionContext& ctx, std::string& records30,
                                   const PartSectionRecords& rebuilt) {
  const auto s = static_cast<std::size_t>(SegmentIndex);
  if (s >= seg.strSegPath.size()) return {};
  seg.strSegPath[s] = TrimBlanks(seg.strSegPath[s]);
  const std::vector<int> P = PathPoints(seg.strSegPath[s] + " ");
  for (std::size_t i = 1; i < P.size(); ++i) {
    const int from = P[i - 1], to = P[i];
    if (!net.Has(from) || !net.Has(to))
      return {"Point " + FormatNumber(net.Has(from) ? to : from, "0000") + " is outside the part!",
              ""};
    // The count runs on over segments and doubles as the index into the two date tables, which
    // therefore need one slot more than the count.
    ++intSectionCount;
    const auto section = static_cast<std::size_t>(intSectionCount);
    net.dtmSectionFirstDate.resize(section + 1, kNoSectionFirstDate);
    net.dtmSectionLastDate.resize(section + 1, kNoSectionDate);
    net.PointSection[net.Slot(to)] = intSectionCount;
    float SectionElevDiff = 0, SectionDistance = 0;
    if (LevelingMessage failure = GetSectionInfo(from, to, SectionElevDiff, SectionDistance,
                                                 SegmentIndex, intSectionCount, net, ctx);
        !failure.text.empty())
      return failure;
    // A height of 100.0 with a difference of 1.25 gives 101.25 at `to`; a point reached again
    // takes the newer value.
    net.dblCumHeight[net.Slot(to)] =
        net.dblCumHeight[net.Slot(from)] + static_cast<double>(SectionElevDiff);
    net.sngCumDistance[net.Slot(to)] = net.sngCumDistance[net.Slot(from)] + SectionDistance;
    // A section from the virtual point 0 sets height and distance but writes no record and uses no
    // sequence number.
    if (from > 0)
      records30 += SectionRecordText(lngSeqNo, to, net.sngCumDistance[net.Slot(to)],
                                     net.dblCumHeight[net.Slot(to)], rebuilt) +
                   "\r\n";
  }
  return {};
}

std::string AbsAppendixText(const AbstractNetwork& net, const std::string& segmentsText,
                            const std::string& distancesText) {
  ListingText t;
  t.Put("\f").End().End().At(43, "ELEVATION REJECTION AND ERROR CODES").End().End();
  if (blnHalperinRejected)
    t.Put("R - section elevation difference was rejected by Halperin rejection algorithm").End();
  if (!blnIncludeRodCorr)
    t.Put("* - section elevation difference does not include rod and orthometric corrections").End();
  if (!blnRefractionApplied)
    t.Put("@ - section elevation difference does not include refraction correction").End();
  t.End().End().Put("  INSTRUMENT CODE      INSTRUMENT               RODS").End();
  for (std::size_t i = 1; i <= 9; ++i) {
    if (strInstSerial[i].empty()) continue;
    t.At(12, FormatNumber(static_cast<double>(i), "0"));
    t.At(23, strInstCode[i] + " - " + strInstSerial[i]);
    t.At(39, strRod1Code[i] + " - " + strRod1Serial[i]);
    t.At(55, strRod2Code[i] + " - " + strRod2Serial[i]).End();
  }
  t.End().End();
  // The segment and distance lists arrive as finished text, so the appendix is built in separate
  // ListingText pieces around them.
  std::string text = t.Text() + segmentsText;
  ListingText d;
  d.End().End().Put("  FROM   TO        N. LATITUDE   W. LONGITUDE   FIELD DISTANCE VS. COMPUTED");
  d.End().End();
  // The first row is the start mark itself, with both distances 0.00. A virtual start 0 gets no
  // row here.
  if (net.intStartPoint != 0) {
    const std::string& pos = MarkText(strMarkPos, net.intStartPoint);
    d.At(9, FormatNumber(net.intStartPoint, "0000")).At(24, pos.substr(0, 6));
    // A mark on the other side of the heading's north and west shows its
    // letter after the figures.
    if (const std::string letter = OtherSideLatitudeLetter(net.intStartPoint); !letter.empty()) d.At(30, letter);
    // A position holds 6 latitude figures, then 7 of longitude. substr throws when it starts past
    // the end, so a shorter position prints blank here. The figures end just before the letter
    // columns: 24 + 6 = 30 and 38 + 7 = 45.
    d.At(38, pos.size() > 6 ? pos.substr(6, 7) : std::string());
    if (const std::string letter = OtherSideLongitudeLetter(net.intStartPoint); !letter.empty()) d.At(45, letter);
    d.At(56, " 0.00").At(68, " 0.00").End();
  }
  text += d.Text() + distancesText;
  ListingText e;
  e.End().Put("* - Observed vs. computed difference exceeds 200 meters").End();
  return text + e.Text();
}
