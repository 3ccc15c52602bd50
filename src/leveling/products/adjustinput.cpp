#include "leveling/products/adjustinput.h"

#include <algorithm>

#include "gpsmap/plotdata.h"
#include "leveling/build/obsreader.h"
#include "leveling/common/jobrules.h"
#include "leveling/common/marktable.h"
#include "leveling/common/programwide.h"
#include "leveling/common/reporttext.h"
#include "platform/fileops.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "projectforms/projectheader.h"
#include "store/anglehelpers.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/texthelpers.h"

namespace {

std::string Ssn4(int ssn) { return FormatNumber(ssn, "0000"); }

std::string HeadingOr(const std::string& title) {
  return TrimBlanks(title).empty() ? std::string(kDefaultAdjustHeading) : title;
}

// The text split at every blank (empty fields between blanks count).
std::vector<std::string> SplitAtBlanks(const std::string& text) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t blank = text.find(' ', start);
    fields.push_back(
        text.substr(start, blank == std::string::npos ? std::string::npos : blank - start));
    if (blank == std::string::npos) return fields;
    start = blank + 1;
  }
}

std::string ElevationTooLong(int ssn, const std::string& text) {
  return "The elevation " + text + " of SSN " + Ssn4(ssn) + " does not fit in 8 characters.";
}

// A file's lines: none for an empty file, no empty last line for a final
// line end.
std::string ReadFileLines(const std::string& path, std::vector<std::string>& lines) {
  std::string bytes;
  if (std::string why = ReadWholeFile(path, bytes); !why.empty()) return why;
  lines = SplitLines(bytes);
  return {};
}

}  // namespace

std::string Adj2TmpPath() { return (ScratchFolder() / kAdj2FileName).string(); }

// --- Plain layout -------------------------------------------------------------------

std::string PlainAdjustCountLines(const std::vector<FixedBenchMark>& fixed, int runningCount) {
  std::string text = FormatNumber(static_cast<double>(fixed.size()), "##0") + " " +
                     std::to_string(runningCount) + " \r\n";
  for (const FixedBenchMark& m : fixed) text += Ssn4(m.ssn) + " " + m.elevation + "\r\n";
  return text;
}

std::string PlainAdjustFile(const std::string& title, const std::string& countLines,
                            const std::vector<std::string>& adjLines) {
  return HeadingOr(title) + "\r\n" + countLines + JoinCrLf(adjLines);
}

// --- Starnet layout -----------------------------------------------------------------

bool StarnetElevationText(const FixedBenchMark& mark, std::string& text) {
  // A looked-up elevation is never blank (a mark without one is asked
  // for); were it so, its eight characters stay blank.
  if (!mark.typed) {
    const std::optional<double> elevation = TakenValue(mark.elevation);
    text = elevation ? FormatNumber(*elevation, "###0.000") : std::string();
  } else if (IsNumericText(mark.elevation)) {
    text = TrimBlanks(PadFormat(std::string_view(mark.elevation), "###0.000"));
  } else {
    text = mark.elevation;
  }
  if (text.size() > 8) return false;
  text.resize(8, ' ');
  return true;
}

bool StarnetRunningLine(const std::string& adjLine, std::string& line) {
  const std::vector<std::string> f = SplitAtBlanks(CollapseBlanks(adjLine));
  if (f.size() != 4) return false;
  ReportText out;
  out.Put("L")
      .At(5, f[0] + "-" + f[1] + " ")
      .Put(PadFormat(std::string_view(f[2]), "###0.00000"))
      .Put(" ")
      .Put(PadFormat(Val(f[3]) * 1000.0, "###0"));  // adj.tmp's own number: a word of the split line, never blank
  line = out.Text();
  return true;
}

bool StarnetCoordinateLine(const std::string& utmLine, std::string& line) {
  // Read by its fields: a negative easting is a column wider than its eight.
  const PlotPoint point = ReadUtmCoordsLine(utmLine);
  const double north = point.northing, east = point.easting;
  if (north == 0 || east == 0) return false;
  std::string designation = point.designation;
  std::replace(designation.begin(), designation.end(), ' ', '_');
  ReportText out;
  out.Put("C").At(4, designation + "  " + FormatNumber(north, "#######0") + "  " +
                         FormatNumber(east, "#######0"));
  line = out.Text();
  return true;
}

std::string StarnetAdjustFile(const std::string& title, const std::vector<FixedBenchMark>& fixed,
                              int runningCount, const std::vector<std::string>& adjLines,
                              const std::vector<std::string>& utmLines, std::string& error) {
  error.clear();
  ReportText out;
  out.Line("# " + HeadingOr(title));
  out.Line("# Simple Level Network With " + FormatNumber(static_cast<double>(fixed.size()), "##0") +
           " Constrained Bench Marks");
  out.Line("# There were a total of " + FormatNumber(runningCount, "###0") + " Runnings");
  out.Line();
  out.Line("# Fixed Elevations");
  for (const FixedBenchMark& m : fixed) {
    std::string elevation;
    if (!StarnetElevationText(m, elevation)) {
      error = ElevationTooLong(m.ssn, elevation);
      return {};
    }
    out.Put("E").At(5, Ssn4(m.ssn)).At(13, elevation).At(24, "!").EndLine();
  }
  std::string line;
  for (const std::string& adj : adjLines)
    if (StarnetRunningLine(adj, line)) out.Line(line);
  for (const std::string& utm : utmLines)
    if (StarnetCoordinateLine(utm, line)) out.Line(line);
  return out.Text();
}

// --- The command --------------------------------------------------------------------

std::vector<std::string> AdjustPointList(bool byDesignation) {
  std::vector<std::string> points;
  for (int ssn = 1; ssn < kMarkTableSize; ++ssn)
    if (!TrimBlanks(strMarkDesig[static_cast<std::size_t>(ssn)]).empty())
      points.push_back(Ssn4(ssn) + " " + strMarkDesig[static_cast<std::size_t>(ssn)]);
  if (byDesignation) SortByColumn(points, 6);
  return points;
}

AdjustOutcome CreateAdjustFile(AdjustLayout layout, const AdjustSteps& steps) {
  PromptSink& prompts = steps.prompts ? *steps.prompts : Prompts();
  const bool starnet = layout == AdjustLayout::Starnet;
  // Plain: the failure's description; Starnet: the description and the
  // step it stopped in.
  std::string context = "Unable to open vertobs file.";
  const auto failed = [&](const std::string& description) {
    AdjustOutcome o;
    o.message = starnet ? description + "\r\n" + context : description;
    o.title = starnet ? kStarnetAdjustTitle : kPlainAdjustTitle;
    return o;
  };

  // A running without a length (its setup's equipment missing from the
  // tables) would be an observation of no length: nothing is written.
  if (!strRunningLengthMissing.empty()) return failed(strRunningLengthMissing);
  // A running taken with its difference blank would go in as a difference
  // of 0: nothing is written.
  if (!strRunningDifferenceBlank.empty()) return failed(strRunningDifferenceBlank);
  const std::vector<std::string> points = AdjustPointList(steps.byDesignation);
  if (points.empty()) return {false, "No points found!", strProgramTitle, MsgIcon::Critical};
  std::vector<std::pair<std::string, bool>> items;
  items.reserve(points.size());
  for (const std::string& p : points) items.emplace_back(p, false);
  std::vector<std::string> chosen;
  if (!steps.selectMarks || !steps.selectMarks("Select Bench Marks to Hold Fixed:", items, chosen))
    return {};

  std::string loadError;
  if (!LoadPublishedElevations(loadError, prompts, steps.processing))
    return {false, kPilvorCancelled, strProgramTitle, MsgIcon::None};
  if (!loadError.empty()) context = loadError;

  // The output's name, asked for when no observation file named it.
  const auto haveFileName = [&] {
    if (!strAdjFileName.empty()) return true;
    std::string answer;
    prompts.input("Enter name of adjustment file:", "Create Adj File", "Adj.dat", answer);
    strAdjFileName = answer;
    return !answer.empty();
  };
  if (starnet) {
    if (!haveFileName()) return {};
    context = "Unable to open " + strAdjFileName + " for output.";
  }

  // The fixed marks in list order, each elevation looked up by designation
  // or typed.
  PilvorIndex published;
  if (std::string why = published.Load(); !why.empty()) return failed(why);
  std::vector<FixedBenchMark> fixed;
  for (const std::string& item : chosen) {
    FixedBenchMark m;
    m.ssn = CIntRound(Val(MidText(item, 1, 4)));  // the list item's own "0000" SSN
    std::string stability;
    // The mark's own published elevation (by its SSN or PID); a designation
    // that names another mark there gives none, and says so.
    const std::string pid = m.ssn > 0 && m.ssn < kMarkTableSize ? strMarkPid[static_cast<std::size_t>(m.ssn)] : "";
    if (published.FindMark(m.ssn, pid, TrimBlanks(MidText(item, 6)), m.elevation, stability) ==
        PilvorIndex::Found::TwoMarks)
      prompts.message(PilvorTwoMarksMessage(m.ssn, MidText(item, 6)), MsgButtons::Ok, MsgIcon::Exclamation,
                      strProgramTitle);
    if (m.elevation.empty()) {
      std::string answer;
      if (!prompts.input("Enter elevation for\r\n" + std::string(MidText(item, 6)), strProgramTitle,
                         "", answer))
        answer.clear();
      m.elevation = answer;
      m.typed = true;
    }
    std::string text;
    if (starnet && !StarnetElevationText(m, text))
      return failed(ElevationTooLong(m.ssn, text));
    fixed.push_back(std::move(m));
  }

  std::string content;
  std::vector<std::string> adjLines;
  if (!starnet) {
    const std::string countLines = PlainAdjustCountLines(fixed, intRunningCount);
    if (std::string why = ReplaceFileSafely(Adj2TmpPath(), countLines, OldVersion::Delete);
        !why.empty())
      return failed(why);
    if (!haveFileName()) return {};
    if (std::string why = ReadFileLines(AdjTmpPath(), adjLines); !why.empty()) return failed(why);
    content = PlainAdjustFile(strProjTitle, countLines, adjLines);
  } else {
    context = "Unable to open " + AdjTmpPath() + " for input.";
    if (std::string why = ReadFileLines(AdjTmpPath(), adjLines); !why.empty()) return failed(why);
    context = AdjTmpPath() + " file in wrong format.";
    // The marks' coordinates as the plot's UTMCoords.dat would hold them,
    // without writing that file: an open plot reloads it, and showing the
    // marks not leveled it must keep them.
    std::string why;
    const std::string utmText = UtmCoordsText(why, false);
    std::vector<std::string> utmLines;
    if (why.empty()) utmLines = SplitLines(utmText);
    if (why.empty())
      content = StarnetAdjustFile(strProjTitle, fixed, intRunningCount, adjLines, utmLines, why);
    if (!why.empty()) return failed(why);
  }
  if (std::string why = ReplaceFileSafely(strAdjFileName, content); !why.empty()) {
    if (starnet) context = "Unable to open " + strAdjFileName + " for output.";
    return failed(why);
  }
  AdjustOutcome done;
  done.written = true;
  return done;
}
