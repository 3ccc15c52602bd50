#include "leveling/products/newminusold.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "leveling/common/reporttext.h"
#include "leveling/products/spath.h"
#include "leveling/translate/equipment.h"
#include "leveling/common/marksource.h"
#include "leveling/common/marktable.h"
#include "leveling/common/programwide.h"
#include "platform/fileops.h"
#include "platform/numbertext.h"
#include "platform/oldtext.h"
#include "projectforms/projectheader.h"
#include "store/anglehelpers.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"

namespace {

std::string Mid(const std::string& s, long long start, long long length = -1) {
  return std::string(MidText(s, start, length));
}

std::string Ssn4(int ssn) { return FormatNumber(ssn, "0000"); }

// The allowable misclosure in mm over `km`; 0.1 km at least.
double Allowable(double factor, float km) {
  return factor * std::sqrt(std::max(static_cast<double>(km), 0.1));
}

std::string_view OrderClassText(double r) {
  if (r <= 3) return "1 1";
  if (r <= 4) return "1 2";
  if (r <= 6) return "2 1";
  if (r <= 8) return "2 2";
  if (r <= 12) return "3  ";
  return "4  ";
}

// The distance (km; not above 0 when none is shown) and the misclosure
// factor of the difference line from mark p to mark c: those of the first
// part holding both marks; between parts, no distance and the later mark's
// part's factor.
struct NmoSection {
  float distance;
  std::optional<double> factor;
};

std::optional<double> PartFactor(const NmoReport& r, std::size_t part) {
  return part < r.partFactor.size() ? r.partFactor[part] : r.misclosureFactor;
}

NmoSection SectionBetween(const NmoReport& r, const NmoMark& p, const NmoMark& c) {
  // A distance left blank makes the section's none.
  if (p.places.empty() && c.places.empty())
    return {p.distanceGiven && c.distanceGiven ? c.distance - p.distance : -1.0f, r.misclosureFactor};
  for (const NmoPartPlace& a : p.places)
    for (const NmoPartPlace& b : c.places)
      if (a.part == b.part)
        return {a.distanceGiven && b.distanceGiven ? b.distance - a.distance : -1.0f, PartFactor(r, a.part)};
  const std::vector<NmoPartPlace>& last = c.places.empty() ? p.places : c.places;
  return {-1.0f, PartFactor(r, last.back().part)};
}

void WriteComparison(const NmoReport& r, ReportText& out) {
  out.Line();
  out.Line(std::string(47, '-').append(" NEW MINUS OLD COMPARISON ").append(46, '-'));
  out.Line();
  out.Line();
  out.Put("SSN  PID    MARK DESIGNATION")
      .At(44, "-DIST-")
      .At(51, "---NEW----")
      .At(62, "---OLD----")
      .At(73, "DIF (MM)")
      .At(82, "ALLOWABLE")
      .EndLine();
  out.Line();
  double sum = 0;
  std::size_t given = 0;
  const NmoMark* previous = nullptr;
  for (const NmoMark& m : r.marks) {
    // A mark without a field elevation shows its published one alone: it
    // has no difference, no section line and no part in the mean.
    if (!m.observedGiven) {
      out.Put(Ssn4(m.ssn) + " " + m.pid)
          .At(13, m.designation)
          .At(62, PadFormat(m.published, "###0.0000"))
          .EndLine();
      previous = &m;
      continue;
    }
    const double dif = (m.observed - m.published) * 1000.0;
    if (previous && previous->observedGiven) {
      const NmoSection section = SectionBetween(r, *previous, m);
      const float d = section.distance;
      const double difference =
          ((m.observed - m.published) - (previous->observed - previous->published)) * 1000.0;
      if (d > 0) out.At(44, PadFormat(d, "#0.000"));
      out.At(51, PadFormat(m.observed - previous->observed, "###0.00000"))
          .At(62, PadFormat(m.published - previous->published, "###0.0000"))
          .At(73, PadFormat(difference, "###0.00"));
      // No factor, no allowable: the line is measured against nothing.
      if (section.factor) {
        const double allowable = Allowable(*section.factor, d);
        out.At(82, PadFormat(allowable, "##0.00"));
        if (std::abs(difference) > allowable) out.Put(" *");
      }
      out.EndLine();
    }
    out.Put(Ssn4(m.ssn) + " " + m.pid)
        .At(13, m.designation)
        .At(51, PadFormat(m.observed, "###0.00000"))
        .At(62, PadFormat(m.published, "###0.0000"))
        .At(73, PadFormat(dif, "###0.00"))
        .EndLine();
    sum += dif;
    ++given;
    previous = &m;
  }
  out.Line();
  if (given > 0)
    out.At(13, "Mean difference")
        .At(73, PadFormat(sum / static_cast<double>(given), "###0.00"))
        .EndLine();
  out.Line();
  out.Line("* - Exceeds allowable for order and class of survey.");
  out.Line().Line().Line();
}

void WriteClosures(const NmoReport& r, ReportText& out) {
  out.Line(std::string(35, '-').append(" CLOSURE ANALYSIS BETWEEN PUBLISHED BENCH MARKS ").append(36, '-'));
  out.Line();
  out.At(84, "PUB ELEV   OBS ELEV    PUB-OBS").EndLine();
  out.Put("FROM BENCH MARK")
      .At(38, "TO BENCH MARK")
      .At(75, "DIST,KM   DIFF, M    DIFF, M    DIFF,MM   O/C")
      .EndLine();
  out.Line(std::string(35, '-').append("  ").append(35, '-').append("  -------  ---------  ----------  --------  ---"));
  const std::size_t n = r.marks.size();
  if (n < 2) return;
  // A line of about 120 characters for every pair: room for them all at once.
  out.Reserve(out.Text().size() + n * (n - 1) / 2 * 124 + n * 2 + 256);
  // Each mark's 37 columns as the first mark of a pair (1-37) and as the
  // second (38-74): SSN, blank, designation, blanks. The tab stops of columns
  // 6, 38, 43 and 75 fall right after them, an SSN being four characters and
  // a designation at most 30. A designation holding a line break is laid out
  // through the tab stops pair by pair instead.
  std::vector<std::string> ssn(n), columns(n);
  bool plain = true;
  for (std::size_t i = 0; i < n; ++i) {
    ssn[i] = Ssn4(r.marks[i].ssn);
    const std::string& desig = r.marks[i].desig30;
    if (ssn[i].size() != 4 || desig.size() > 30 || desig.find('\n') != std::string::npos)
      plain = false;
    columns[i] = ssn[i] + " " + desig;
    columns[i].resize(37, ' ');
  }
  // A pair's whole line when the marks' columns are whole and each number
  // fits its pattern's width: then every tab stop falls right after the text
  // before it (75, 84 after 2 blanks, 94 after 1, 107 after 3, 117 after 2)
  // and the line, its CR LF included, is handed to the writer as it stands.
  // Otherwise the tab stops lay it out.
  struct Field {
    std::size_t end;  // index after its last character
    std::size_t width;
    std::string_view pattern;
    int places;
  };
  static constexpr Field kFields[] = {
      {81, 7, "##0.000", 3}, {92, 9, "###0.0000", 4}, {103, 10, "###0.00000", 5}, {114, 8, "####0.00", 2}};
  char line[128];
  std::string text[4];
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const NmoMark& a = r.marks[i];
    for (std::size_t j = i + 1; j < n; ++j) {
      const NmoMark& b = r.marks[j];
      // A mark without a field elevation closes on nothing.
      if (!a.observedGiven || !b.observedGiven) continue;
      const float d = r.pairDistance ? r.pairDistance(i, j) : -1.0f;
      if (d < 0) {
        // The network does not join the two marks: no distance, no ratio.
        if (plain)
          out.Put(columns[i]).Put(columns[j]);
        else
          out.Put(ssn[i]).At(6, a.desig30).At(38, ssn[j]).At(43, b.desig30);
        out.At(75, "NOT CONNECTED").EndLine();
        continue;
      }
      const double pub = b.published - a.published;
      const double obs = b.observed - a.observed;
      const double pubObs = (pub - obs) * 1000.0;
      const double ratio = std::abs(pubObs) / std::sqrt(std::max(static_cast<double>(d), 0.1));
      const double values[4] = {d, pub, obs, pubObs};
      const std::string_view orderClass = OrderClassText(ratio);
      bool whole = plain;
      if (whole) {
        std::memcpy(line, columns[i].data(), 37);
        std::memcpy(line + 37, columns[j].data(), 37);
        std::memset(line + 74, ' ', 42);
        for (int f = 0; f < 4 && whole; ++f) {
          const Field& field = kFields[f];
          char* begin = nullptr;
          whole = FixedPlacesDigits(values[f], field.places, begin, line + field.end) &&
                  line + field.end - begin <= static_cast<std::ptrdiff_t>(field.width);
        }
      }
      if (whole) {
        std::memcpy(line + 116, orderClass.data(), 3);
        std::memcpy(line + 119, "\r\n", 2);
        out.Put(std::string_view(line, 121));
        continue;
      }
      for (int f = 0; f < 4; ++f) {
        text[f].clear();
        AppendFixedPlaces(text[f], values[f], kFields[f].pattern, kFields[f].places, kFields[f].width);
      }
      if (plain)
        out.Put(columns[i]).Put(columns[j]);
      else
        out.Put(ssn[i]).At(6, a.desig30).At(38, ssn[j]).At(43, b.desig30);
      out.At(75, text[0]).At(84, text[1]).At(94, text[2]).At(107, text[3]).At(117, orderClass).EndLine();
    }
    out.Line();
    if (r.progress) r.progress(static_cast<int>(i + 1));
  }
  out.Line("Note: Distances shown were determined from the shortest path between bench marks.");
  out.Line();
}

void WriteTitleBlock(const NmoReport& r, ReportText& out) {
  out.Line();
  out.At(CentringColumn(r.title.size()), r.title).EndLine();
  out.At(CentringColumn(r.continuation.size()), r.continuation).EndLine();
  const std::string accession = TrimBlanks(r.accession);
  out.At(CentringColumn(accession.size()), accession).EndLine();
  const std::string order = TrimBlanks(r.orderText);
  out.At(CentringColumn(order.size()), order).EndLine();
}

}  // namespace

std::string NmoOrderClass(double r) { return std::string(OrderClassText(r)); }

std::string NmoTitleBlock(const NmoReport& r) {
  ReportText out;
  WriteTitleBlock(r, out);
  return out.Take();
}

std::string NmoReportText(const NmoReport& r) {
  ReportText out;
  WriteTitleBlock(r, out);
  if (r.marks.empty()) return out.Take();
  WriteComparison(r, out);
  WriteClosures(r, out);
  return out.Take();
}

std::string ReadNmoObservations(const std::string& path, NmoObservations& obs) {
  obs.distance.assign(kMarkTableSize, 0.0f);
  obs.observed.assign(kMarkTableSize, 0.0);
  obs.blankElevation.assign(kMarkTableSize, {});
  obs.blankDistance.assign(kMarkTableSize, {});
  obs.blankSsn.clear();
  obs.listed.clear();
  obs.parts.clear();
  obs.places.assign(kMarkTableSize, {});
  if (std::string error = obs.file.open(path); !error.empty()) return error;
  std::vector<bool> inList(kMarkTableSize, false);
  for (const std::string_view line : obs.file.lines()) {
    const std::string_view code = MidText(line, 8, 2);
    if (code == "10") {
      obs.accession = TrimBlanks(MidText(line, 11, 8)) + "/" + TrimBlanks(MidText(line, 19, 4));
      obs.parts.push_back(PartSurveyOf(line));
      strProjVOrder = obs.parts.back().order;
      strProjVClass = obs.parts.back().cls;
    } else if (code == "11") {
      obs.title = TrimBlanks(MidText(line, 11, -1));
    } else if (code == "12") {
      obs.continuation = TrimBlanks(MidText(line, 11, -1));
    } else if (code == "13" || code == "14") {
      obs.continuation += "\r\n" + TrimBlanks(MidText(line, 11, -1));
    } else if (code == "30") {
      // A blank SSN names no mark (it is no mark 0).
      const std::optional<double> v = TakenValue(MidText(line, 11, 4));
      if (!v) {
        obs.blankSsn.push_back(TrimBlanks(MidText(line, 1, 6)));
        continue;
      }
      if (*v < 0 || *v > 9999) continue;
      const int s = static_cast<int>(*v);
      const std::size_t i = static_cast<std::size_t>(s);
      const std::optional<double> distance = TakenValue(MidText(line, 42, 8));
      obs.distance[i] = static_cast<float>(distance.value_or(0.0));
      obs.blankDistance[i] = distance ? std::string() : TrimBlanks(MidText(line, 1, 6));
      const std::optional<double> elevation = TakenValue(MidText(line, 52, 10));
      obs.observed[i] = elevation.value_or(0.0);
      obs.blankElevation[i] = elevation ? std::string() : TrimBlanks(MidText(line, 1, 6));
      if (!obs.parts.empty()) {
        // The mark's place in this part (its last *30* there).
        std::vector<NmoPartPlace>& places = obs.places[i];
        const std::size_t part = obs.parts.size() - 1;
        if (places.empty() || places.back().part != part) places.push_back({part, 0.0f});
        places.back().distance = obs.distance[i];
        places.back().distanceGiven = distance.has_value();
      }
      if (s > 0 && s < intLowSSN) intLowSSN = static_cast<int16_t>(s);
      if (s > intHighSSN) intHighSSN = static_cast<int16_t>(s);
      // The fills are the run's, kept through a read again of the
      // description file (marksource.h).
      FillMarkFromPointRecord(s, line);
      if (!inList[i]) {
        inList[i] = true;
        obs.listed.push_back(s);
      }
    }
  }
  return {};
}

void CompareNewMinusOld(std::string& ErrMsg, const NewMinusOldSteps& steps) {
  ErrMsg.clear();
  PromptSink& prompts = steps.prompts ? *steps.prompts : Prompts();
  NmoReport report;
  report.orderText = "ORDER " + strProjVOrder + " CLASS " + strProjVClass;

  NmoObservations obs;
  const std::string readError = ReadNmoObservations(strVertObsFileName, obs);
  if (!readError.empty()) {
    ErrMsg = readError;
    return;
  }
  std::vector<std::pair<std::string, bool>> items;
  for (int s : obs.listed) {
    const std::size_t i = static_cast<std::size_t>(s);
    // Preselected: the marks whose published elevation the comparison can
    // take, one on another datum than the job's not among them.
    items.emplace_back(Ssn4(s) + " " + strMarkDesig[i], MarkHasJobElev(s));
  }
  std::vector<std::string> chosen;
  if (!steps.selectMarks ||
      !steps.selectMarks("Select Bench Marks to Compare:", items, chosen))
    return;

  // The report is of the parts holding the chosen marks: headed with the
  // order and class of the first of them, each part's own tolerance for
  // its sections (never the last part's read last).
  std::size_t headPart = obs.parts.size();
  for (const std::string& item : chosen) {
    const double v = Val(Mid(item, 1, 4));  // the list item's own "0000" SSN
    if (v < 0 || v > 9999) continue;
    const std::vector<NmoPartPlace>& places = obs.places[static_cast<std::size_t>(v)];
    if (!places.empty()) headPart = std::min(headPart, places.front().part);
  }
  if (headPart < obs.parts.size()) report.orderText = PartOrderText(obs.parts[headPart]);
  // A factor Defaults.txt leaves blank is none: no allowable, nothing
  // flagged, and the order and class are named once.
  std::string notes;
  const auto noFactor = [&notes](const std::string& orderText) {
    const std::string note = orderText + ": no section misclosure factor (Defaults.txt); the sections show no "
                                         "allowable.\r\n";
    if (notes.find(note) == std::string::npos) notes += note;
  };
  report.misclosureFactor = TakenValue(strSectionMisclosure);
  for (PartSurvey& part : obs.parts) {
    part.misclosure = strSectionMisclosure;  // where Defaults.txt cannot tell
    ReadPartTolerance(part);
    report.partFactor.push_back(TakenValue(part.misclosure));
    if (!report.partFactor.back()) noFactor(PartOrderText(part));
  }
  if (obs.parts.empty() && !report.misclosureFactor) noFactor(report.orderText);
  for (const std::string& sequence : obs.blankSsn)
    notes += "*30* record " + sequence + ": SSN blank (columns 11-14); the record names no mark to compare.\r\n";

  InitPathNetwork();
  // A running of no length (its setup's equipment missing from the tables)
  // would make every distance wrong: nothing is written.
  if (std::string buildError = BuildPathNetwork(obs.file.lines()); !buildError.empty()) {
    ErrMsg = buildError;
    return;
  }
  std::string loadError;
  if (!LoadPublishedElevations(loadError, prompts, steps.processing)) {
    ErrMsg = kPilvorCancelled;
    return;
  }

  report.title = obs.title;
  report.continuation = obs.continuation;
  report.accession = obs.accession;
  const auto writeReport = [&](const std::string& text) {
    const std::string why = ReplaceFileSafely(strNmoFileName, text);
    if (!why.empty()) ErrMsg = why;
  };

  PilvorIndex published;
  if (std::string why = published.Load(); !why.empty()) {
    writeReport(NmoTitleBlock(report));
    ErrMsg = why;
    return;
  }
  for (const std::string& item : chosen) {
    const double v = Val(Mid(item, 1, 4));  // the list item's own "0000" SSN
    if (v < 0 || v > 9999) continue;
    NmoMark m;
    m.ssn = static_cast<int>(v);
    const std::size_t i = static_cast<std::size_t>(m.ssn);
    m.designation = TrimBlanks(Mid(item, 6));
    m.pid = strMarkPid[i];
    m.desig30 = Mid(strMarkDesig[i], 1, 30);
    m.distance = obs.distance[i];
    m.distanceGiven = obs.blankDistance[i].empty();
    m.observed = obs.observed[i];
    m.observedGiven = obs.blankElevation[i].empty();
    if (!m.observedGiven)
      notes += "*30* record " + obs.blankElevation[i] + " (" + Ssn4(m.ssn) + " " + m.designation +
               "): field elevation blank (columns 52-61); the mark is compared with nothing.\r\n";
    if (!obs.blankDistance[i].empty())
      notes += "*30* record " + obs.blankDistance[i] + " (" + Ssn4(m.ssn) + " " + m.designation +
               "): accumulated distance blank (columns 42-49); its sections show no distance.\r\n";
    m.places = obs.places[i];
    std::string elevation, stability;
    // The mark's own published elevation (by its SSN or PID); a designation
    // that names another mark there gives none, and says so.
    if (published.FindMark(m.ssn, m.pid, m.designation, elevation, stability) == PilvorIndex::Found::TwoMarks)
      prompts.message(PilvorTwoMarksMessage(m.ssn, m.designation), MsgButtons::Ok, MsgIcon::Exclamation,
                      "New Minus Old");
    if (!elevation.empty()) {
      m.published = TakenValue(elevation).value_or(0);  // trimmed, and not empty: never blank
    } else {
      std::string answer;
      prompts.input("Enter elevation for\r\n" + Mid(item, 6), strProgramTitle, "", answer);
      m.published = Val(answer);  // a typed answer: 0, empty or not a number, aborts
      if (m.published == 0) {
        prompts.message("Procedure aborted.", MsgButtons::Ok, MsgIcon::Exclamation,
                        "New Minus Old");
        writeReport(NmoTitleBlock(report));
        // The published elevations that could not be loaded are why none
        // was found: that is said in place of the report.
        if (ErrMsg.empty()) ErrMsg = loadError;
        return;
      }
    }
    report.marks.push_back(std::move(m));
  }

  if (steps.progressShow) steps.progressShow(static_cast<int>(report.marks.size()));
  // The pairs of one first mark come one after the other: one search from
  // each first mark gives its row, the marks after it, and stops once they
  // are all reached.
  std::size_t row = report.marks.size();
  std::vector<int16_t> ends;
  std::vector<float> rowDistance;
  report.pairDistance = [&](std::size_t i, std::size_t j) -> float {
    const int16_t from = static_cast<int16_t>(report.marks[i].ssn);
    if (j <= i) {
      float distance = -1.0f;
      ShortestDistance(from, static_cast<int16_t>(report.marks[j].ssn), distance);
      return distance;
    }
    if (row != i) {
      ends.clear();
      for (std::size_t k = i + 1; k < report.marks.size(); ++k)
        ends.push_back(static_cast<int16_t>(report.marks[k].ssn));
      ShortestDistances(from, ends, rowDistance);
      row = i;
    }
    return rowDistance[j - i - 1];
  };
  report.progress = steps.progressSet;
  writeReport(NmoReportText(report));
  if (steps.progressHide) steps.progressHide();
  if (steps.notes) *steps.notes = notes;
  if (ErrMsg.empty() && !loadError.empty()) ErrMsg = loadError;
}
