/*
 * Builds the text of a survey project report from the job's program-wide values, its observation
 * file and free text the user enters. CreateProjectReport gathers the inputs, calls
 * BuildProjectReport, and writes the result even when the user stopped early. BuildProjectReport
 * appends to one ReportText from top to bottom, so the order of its calls is the order of the
 * page. The wording of sections and of order and class headings comes from constant tables, and
 * typed text passes through OrderText on its way in. File and target checks come before the first
 * prompt.
 */
#include "leveling/products/projectreport.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

#include "leveling/translate/equipment.h"
#include "leveling/common/jobrules.h"
#include "leveling/common/obsfile.h"
#include "leveling/common/programwide.h"
#include "leveling/common/reporttext.h"
#include "platform/fileops.h"
#include "platform/writedoor.h"
#include "projectforms/projectheader.h"
#include "store/pathhelpers.h"
#include "store/texthelpers.h"

namespace {

// The free-text sections, in the order the report asks for them.
enum Section {
  // These values index kSections, so a section added or moved here needs its entry at the same
  // place there. kSectionCount must stay last, as it gives the size of that array.
  kLocation, kPurpose, kMonumentation, kReconnaissance, kDeviations, kRoutes, kProblems,
  kRecommendations, kSoftware, kGeneralStatistics, kClosures, kCheckMeasurements, kProgress,
  kReruns, kRecords, kContact, kSectionCount
};

// Each entry is caption, preset, tool tip, indent and wrap width. The array length is fixed by
// kSectionCount, so an entry left out would still compile and leave null pointers at the end.
const std::array<ReportSection, kSectionCount> kSections = {{
    {"LOCATION OF PROJECT:", "This project is located ",
     "Indicate the general location of the project", 10, 65},
    {"PURPOSE OF SURVEY:", "", "Indicate the reason the survey was performed", 15, 65},
    {"MONUMENTATION:", "", "Indicate the type and spacing of monuments set", 15, 60},
    {"RECONNAISSANCE:", "", "Describe monument recovery and the plan for the project", 15, 60},
    {"DEVIATIONS FROM SPECIFICATIONS:", "",
     "Describe any deviations from project specifications", 15, 60},
    {"LEVEL ROUTES:", "",
     "Describe each level line, the route taken, and the terrain and weather encountered.", 15,
     60},
    {"PROBLEMS ENCOUNTERED:", "", "Describe any problems encountered during the survey.", 15,
     60},
    {"RECOMMENDATIONS:", "", "Advise if additional leveling is required", 15, 60},
    {"SOFTWARE:", "", "List software used.", 15, 60},
    {"GENERAL STATISTICS:", "", "Km of leveling performed.", 15, 60},
    {"CLOSURES:", "Line   Misclosure\r\n",
     "For each level line, list the Accumulated F + B differences.  If any formed closed "
     "loops, list closures.",
     15, 60},
    {"CHECK MEASUREMENTS:", "", "For each level line, list the new-minus-old comparisons.", 15,
     60},
    {"PROGRESS:", "", "Describe the general progress of the project", 15, 60},
    {"RERUNS:", "", "Describe any sections that required rerunning and the reason for it.", 15,
     60},
    {"STATUS OF ORIGINAL PROJECT RECORDS:", "",
     "Describe the format of the data and where the original records will be kept.", 15, 60},
    {"CONTACT:", "Should any questions arise concerning the project please contact",
     "Name and phone number of contact person if problems are encountered with the data", 15,
     60},
}};

// One row per order and class pair. Both texts are stored complete, and the job-wide functions cut
// or re-case them when several pairs are joined.
struct OrderTexts {
  const char* key;
  const char* heading;
  const char* standardsStart;  // leads "specifications were followed ..."
};
// The key is the order followed by the class. Third order has a blank for its class, so order "3"
// with class " " matches "3 ", while "3" with an empty class does not.
constexpr OrderTexts kOrderTexts[] = {
    {"11", "FIRST ORDER, CLASS ONE LEVELING", "First order class one "},
    {"12", "FIRST ORDER, CLASS TWO LEVELING", "First order class two "},
    {"21", "SECOND ORDER, CLASS ONE LEVELING", "Second order class one "},
    {"22", "SECOND ORDER, CLASS TWO LEVELING", "Second order class two "},
    {"3 ", "THIRD ORDER LEVELING", "Third order "},
};

// The result points into the constant table and stays valid; it is null for an unknown pair, which
// callers turn into an empty text.
const OrderTexts* FindOrder(const std::string& order, const std::string& cls) {
  const std::string key = order + cls;
  for (const OrderTexts& o : kOrderTexts)
    if (key == o.key) return &o;
  return nullptr;
}

const char* const kTableHeading = "Make            Model       Serial";
const char* const kTableRule = "------------------------------------";
// The limit holds for each list separately: nine instruments and nine rods.
constexpr int kListedEquipment = 9;

// Columns `first`.. of `length` characters, blank beyond the line's end.
std::string ReportCols(std::string_view line, int first, int length) {
  // The fixed length lets a short record be compared and tabulated like a full one, since missing
  // columns come out as blanks.
  return FitText(MidText(line, first, length), static_cast<std::size_t>(length));
}

// An item of equipment: its code and serial, as the *40* record holds them.
struct ListedItem {
  std::string code, serial;
};

// An item joins the list unless its serial is blank, the item (code and
// serial) is already listed, or the list is full.
void AddItem(std::vector<ListedItem>& list, const std::string& code, const std::string& serial) {
  // The first items in file order win: once the list is full, later ones are dropped without a
  // message.
  if (TrimBlanks(serial).empty() || list.size() >= kListedEquipment) return;
  for (const ListedItem& item : list)
    if (item.serial == serial && item.code == code) return;
  list.push_back({code, serial});
}

// One row of an equipment table: make, model and serial of the table line,
// or blank make and model with the file's serial when the table lacks it.
std::string EquipmentRow(const std::string& line, bool found, int makeColumn,
                         const std::string& serial) {
  // 16 for make, 12 for model and one blank after each give 30 characters, so the serial starts in
  // the same column as in a row that was found.
  if (!found) return std::string(16 + 1 + 12 + 1, ' ') + serial;
  // The model follows the make directly in the table line. With makeColumn 22 the make is columns
  // 22-37 and the model 38-49; with 73 they are 73-88 and 89-100. The serial is columns 14-21 for
  // both kinds.
  return ReportCols(line, makeColumn, 16) + " " + ReportCols(line, makeColumn + 16, 12) + " " +
         ReportCols(line, 14, 8);
}

// Writes the instrument rows under a heading the caller has already written, then the rod table
// with its own heading. Items appear in the order the observation file first names them.
void EquipmentTables(ReportText& r, const std::vector<std::string>& obsLines) {
  std::vector<ListedItem> instruments, rods;
  for (const std::string& line : obsLines) {
    // Columns 8-9 are the digits between the asterisks of the record code.
    if (ReportCols(line, 8, 2) != "40") continue;
    AddItem(instruments, ReportCols(line, 17, 3), ReportCols(line, 20, 8));
    // Both rods of a setup go into one list, so a rod that is first in one setup and second in
    // another is listed once.
    AddItem(rods, ReportCols(line, 29, 3), ReportCols(line, 32, 8));
    AddItem(rods, ReportCols(line, 40, 3), ReportCols(line, 43, 8));
  }
  for (const ListedItem& item : instruments) {
    std::string line, err;
    // An empty err is what marks the instrument as found; line is used only in that case.
    LookupInstrument(ItemCode(item.code), item.serial, line, err);
    r.At(15, EquipmentRow(line, err.empty(), 22, item.serial)).EndLine();
  }
  r.Line();
  r.At(15, "The following rods were used on this project:").EndLine().Line();
  r.At(15, kTableHeading).EndLine();
  r.At(15, kTableRule).EndLine();
  // The rods' lines, read without touching the rod slots.
  for (const ListedItem& item : rods) {
    // The rod is passed as the first rod of a setup whose other fields are empty, so its table
    // line, if there is one, comes back in rod1.
    const SetupEquipment found = EquipmentOfSetup({"", "", item.code, item.serial, "", ""});
    // rod1 must be tested before its line is read. Without it the row gets an empty line, which
    // EquipmentRow ignores when found is false.
    r.At(15, EquipmentRow(found.rod1 ? found.rod1->line : std::string(), found.rod1.has_value(), 73, item.serial))
        .EndLine();
  }
}

// A line at `column` followed by an empty line.
void Heading(ReportText& r, int column, std::string_view text) {
  r.At(column, text).EndLine().Line();
}

void Blank14(ReportText& r) { r.Line(std::string(14, ' ')); }

// Only an explicit No counts; whatever else the message box returns is treated as Yes by the
// callers.
bool IsNo(PromptSink& prompts, const std::string& question, const std::string& title) {
  return prompts.message(question, MsgButtons::YesNo, MsgIcon::None, title) == MsgResult::No;
}

}  // namespace

// Collects characters into word and finished words into line, and writes line when the next word
// would make it too long. Words are never split. Runs of blanks inside a line are kept, because
// each extra blank joins an empty word.
void OrderText(ReportText& r, std::string_view text, int indent, int width) {
  const std::string trimmed = TrimBlanks(text);
  if (trimmed.empty()) return;
  std::string line, word;
  // A negative width cast straight to an unsigned type would become huge and turn wrapping off;
  // here it becomes 0, so no joined line passes the test below.
  const std::size_t limit = width > 0 ? static_cast<std::size_t>(width) : 0;
  for (const char c : trimmed) {
    if (c == '\r') {
      r.At(indent, line + " " + word).EndLine();
      line.clear();
      word.clear();
    } else if (c == '\n') {
      // A line feed counts for nothing: CR LF is one line break.
    } else if (c != ' ') {
      word += c;
    } else {
      // The joined text must be shorter than the limit. With width 15, "First order" and
      // "leveling" join to 20 characters, so "First order" is written and "leveling" starts the
      // next line.
      const std::string joined = line + " " + word;
      if (joined.size() < limit) {
        // When line is still empty the join begins with a blank, which is stripped here so that it
        // does not shift the line from its indent.
        const std::size_t first = joined.find_first_not_of(' ');
        line = first == std::string::npos ? std::string() : joined.substr(first);
      } else {
        r.At(indent, line).EndLine();
        line = word;
      }
      word.clear();
    }
  }
  r.At(indent, line + " " + word).EndLine();
}

std::string OrderHeading(const std::string& order, const std::string& cls) {
  const OrderTexts* o = FindOrder(order, cls);
  return o ? o->heading : "";
}

std::string StandardsSentenceStart(const std::string& order, const std::string& cls) {
  const OrderTexts* o = FindOrder(order, cls);
  return o ? o->standardsStart : "";
}

std::string JobOrderHeading(const ProjectReportInputs& in) {
  // With fewer than two distinct pairs the plain order and class serve, which also covers a file
  // without *10* records.
  if (in.surveys.size() < 2) return OrderHeading(in.order, in.cls);
  const std::string tail = " LEVELING";
  std::string joined;
  for (const auto& [order, cls] : in.surveys) {
    std::string h = OrderHeading(order, cls);
    // The shared ending is cut from each heading and added once at the end: pairs 2/1 and 3/blank
    // give "SECOND ORDER, CLASS ONE AND THIRD ORDER LEVELING".
    if (h.ends_with(tail)) h.resize(h.size() - tail.size());
    joined += (joined.empty() ? "" : " AND ") + h;
  }
  return joined + tail;
}

std::string JobStandardsSentenceStart(const ProjectReportInputs& in) {
  if (in.surveys.size() < 2) return StandardsSentenceStart(in.order, in.cls);
  std::string joined;
  for (const auto& [order, cls] : in.surveys) {
    std::string s = StandardsSentenceStart(order, cls);
    if (!joined.empty()) {
      // Only the first part keeps its capital, as the others stand inside the sentence. The cast
      // to unsigned char is needed because tolower is undefined for negative values.
      if (!s.empty()) s[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[0])));
      // No blank is put before "and" because each start text in the table ends with one.
      joined += "and ";
    }
    joined += s;
  }
  return joined;
}

std::string StatisticsPrefill(const std::vector<std::string>& sttLines) {
  std::string out;
  for (const std::string& line : sttLines) {
    out += line + "\r\n";
    // The test comes after the line is added, so the "Kilometers/Day" line is included. Without
    // such a line the whole file is taken.
    if (line.compare(0, 14, "Kilometers/Day") == 0) break;
  }
  return out;
}

std::string CheckMeasurementsPrefill(const std::vector<std::string>& nmoLines) {
  std::string out;
  for (const std::string& line : nmoLines) {
    // The test comes before the line is added, so the "*" line itself is left out.
    if (!line.empty() && line[0] == '*') break;
    // Columns 29-42 are dropped, and column 43 onward moves up against column 28.
    out += std::string(MidText(line, 1, 28)) + std::string(MidText(line, 43)) + "\r\n";
  }
  return out;
}

bool BuildProjectReport(const ProjectReportInputs& in, const ProjectReportSteps& steps,
                        std::string& report) {
  // Without a sink from the caller the program's own prompts are used. There is no such fallback
  // for enterText, which must be set.
  PromptSink& prompts = steps.prompts ? *steps.prompts : Prompts();
  ReportText r;
  // The typed text of a section, written word-wrapped; false on Cancel.
  auto section = [&](Section s, std::string* typed = nullptr) {
    const ReportSection& def = kSections[s];
    std::string text = def.preset;
    if (s == kGeneralStatistics) text += in.statistics;
    if (s == kCheckMeasurements) text += in.checks;
    // On Cancel nothing of this section's text is written, but the heading the caller wrote before
    // it stays in the report.
    if (!steps.enterText(def, text)) return false;
    OrderText(r, text, def.indent, def.width);
    // The caller gets the text as it came from the window, before wrapping, so it can tell an
    // empty entry.
    if (typed) *typed = text;
    return true;
  };
  // A section followed by a line of 14 blanks and an empty line.
  auto spaced = [&](Section s) {
    if (!section(s)) return false;
    Blank14(r);
    r.Line();
    return true;
  };

  // Cancel in a section ends the report there: on every return the report
  // is what was written so far.
  struct KeepText {
    ReportText& text;
    std::string& into;
    // Runs on each return path. keep is declared after r and so is destroyed first, while r still
    // holds the text; report is not filled until then.
    ~KeepText() { into = text.Text(); }
  } keep{r, report};

  for (int i = 0; i < 20; ++i) r.Line();
  Centred80(r, in.organisation).Line().Line();
  Centred80(r, "PROJECT REPORT").Line().Line();
  CentredProjectTitle(r, in.title).Line().Line();
  // The column is computed from the accession without its "L", so the letter stands where the
  // accession's first character would be if centred alone.
  r.At(Centre80Column(in.accession.size()), "L" + in.accession).EndLine();
  std::string chief;
  // Cancel here does not end the report, unlike Cancel in a text section; the title page then
  // shows no name before " - CHIEF OF PARTY".
  if (!prompts.input("Enter party chief name:", "PARTY CHIEF", "", chief)) chief.clear();
  chief = TrimBlanks(UpperCase1252(chief));
  r.Line();
  Centred80(r, chief + " - CHIEF OF PARTY");
  r.Line();
  Centred80(r, JobOrderHeading(in));
  r.Line();
  Centred80(r, in.startDate + " TO " + in.endDate);
  // The form feed ends the title page, so the sections begin on a new one.
  r.Line("\f");
  for (int i = 0; i < 5; ++i) r.Line();

  Heading(r, 5, "A.  Location");
  if (!section(kLocation)) return false;
  r.Line();
  Heading(r, 5, "B.   Scope");
  Heading(r, 10, "1.   Purpose");
  if (!section(kPurpose)) return false;
  r.Line();
  Heading(r, 10, "2.   Specifications");
  // The sentence start brings its own trailing blank. For an unknown order and class it is empty,
  // and the sentence begins with "specifications".
  r.At(15, JobStandardsSentenceStart(in) + "specifications were followed during the")
      .EndLine();
  Heading(r, 15, "execution of this of this project.");
  Heading(r, 10, "3.   Monumentation");
  if (!section(kMonumentation)) return false;

  r.Line();
  Heading(r, 10, "B.   Instrumentation");
  Heading(r, 15, "The following electronic levels were used on this project:");
  r.At(15, kTableHeading).EndLine();
  r.At(15, kTableRule).EndLine();
  EquipmentTables(r, in.obsLines);
  if (!IsNo(prompts, "Will calibration reports be transmitted with this project?",
            "LEVEL ROD INFORMATION")) {
    r.Line();
    r.At(15, "Copies of rod calibration will be transmitted with this project").EndLine();
  }

  r.Line().Line();
  Heading(r, 5, "C.   Comments");
  Heading(r, 10, "1.   Reconnaissance");
  if (!section(kReconnaissance)) return false;
  r.Line();
  Heading(r, 10, "2.   Deviation from specifications");
  // A question answered No, or answered Yes with nothing typed, says so.
  auto optional = [&](Section s, const char* question, const char* title, const char* none) {
    std::string typed;
    const bool no = IsNo(prompts, question, title);
    if (!no) {
      // False means Cancel in the text window and stops the whole report; answering No to the
      // question is not a failure and goes on below.
      if (!section(s, &typed)) return false;
      Blank14(r);
    }
    // After Yes with an empty entry, the line of 14 blanks is written both before and after the
    // standard sentence.
    if (no || typed.empty()) {
      r.At(15, none).EndLine();
      Blank14(r);
    }
    return true;
  };
  if (!optional(kDeviations, "Was there any deviation from the specifications?", "DEVIATIONS",
                "No deviation from specifications was made."))
    return false;
  r.Line();
  Heading(r, 10, "3.   Routes");
  if (!spaced(kRoutes)) return false;
  Heading(r, 10, "4.   Problems");
  if (!optional(kProblems, "Were there any problems encountered?", "PROBLEMS", "None."))
    return false;
  r.Line();
  Heading(r, 10, "5.   Recommendations");
  if (!spaced(kRecommendations)) return false;
  Heading(r, 10, "6.   Software used");
  if (!spaced(kSoftware)) return false;

  Heading(r, 5, "D.   Statistics");
  r.Line();
  Heading(r, 10, "1.   Monuments recovered, set, and km of leveling");
  if (!spaced(kGeneralStatistics)) return false;
  Heading(r, 10, "2.   Closures");
  if (!spaced(kClosures)) return false;
  Heading(r, 10, "3.   Check measurements");
  if (!spaced(kCheckMeasurements)) return false;
  Heading(r, 10, "4.   Progress");
  if (!spaced(kProgress)) return false;
  Heading(r, 10, "5.   Reruns");
  if (!spaced(kReruns)) return false;

  Heading(r, 5, "E.   Status");
  r.Line();
  Heading(r, 10, "1.   Records");
  if (!spaced(kRecords)) return false;
  Heading(r, 10, "2.   Contact");
  if (!section(kContact)) return false;
  Blank14(r);
  return true;
}

// An empty errText means success at each step. Both files and the target are checked before
// BuildProjectReport opens its first prompt, so such failures cost the user no typing.
ProjectReportOutcome CreateProjectReport(const ProjectReportSteps& steps, std::string& errText) {
  errText.clear();
  if (strVertObsFileName.empty() || strProjRptFileName.empty()) {
    errText = "No observation file is open.";
    return ProjectReportOutcome::Failed;
  }
  // Refused before the first section is asked for, so nothing typed is lost.
  errText = ReplaceRefusal(std::filesystem::path(strProjRptFileName));
  if (!errText.empty()) return ProjectReportOutcome::Failed;
  ProjectReportInputs in;
  in.organisation = Organ;
  in.title = strProjTitle;
  in.accession = strAccession;
  in.order = strProjVOrder;
  in.cls = strProjVClass;
  in.startDate = strLineStartDate;
  in.endDate = strLineEndDate;
  std::string why;
  ReadLines(strVertObsFileName, in.obsLines, why);
  if (!why.empty()) {
    errText = why + "\r\n" + strVertObsFileName;
    return ProjectReportOutcome::Failed;
  }
  // The job's own order and class, as reading the observation file gives
  // them (its *10* records), whatever command set them last (an abstract
  // of one part); the project's when the file has no *10* record. Parts of
  // other orders or classes are each named.
  for (const std::string& line : in.obsLines)
    if (ReportCols(line, 7, 4) == "*10*") {
      // Each *10* record overwrites order and cls, so the last one stands, while surveys collects
      // distinct pairs. Parts 1/2, 2/1, 1/2 leave order 1 and class 2 with two entries in surveys,
      // and the headings then use surveys.
      const PartSurvey survey = PartSurveyOf(line);
      in.order = survey.order;
      in.cls = survey.cls;
      const std::pair<std::string, std::string> pair{survey.order, survey.cls};
      if (std::find(in.surveys.begin(), in.surveys.end(), pair) == in.surveys.end()) in.surveys.push_back(pair);
    }
  // The statistics and new-minus-old files pre-fill their sections when
  // they exist.
  using Prefill = std::string (*)(const std::vector<std::string>&);
  const auto prefill = [&](const std::string& path, Prefill take, std::string& into) {
    // A missing file is no error: the pre-fill stays empty and the section opens with its preset
    // alone.
    if (!IsExistingFile(path)) return true;
    std::vector<std::string> lines;
    ReadLines(path, lines, why);
    if (!why.empty()) {
      errText = why + "\r\n" + path;
      return false;
    }
    // The final line end gives no line of its own.
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    into = take(lines);
    return true;
  };
  // The first unreadable file stops the command, with errText already set by the lambda.
  if (!prefill(strSttFileName, StatisticsPrefill, in.statistics) ||
      !prefill(strNmoFileName, CheckMeasurementsPrefill, in.checks))
    return ProjectReportOutcome::Failed;

  // A cancelled report is written as far as it got, every section in it
  // whole.
  std::string report;
  // The result is kept rather than acted on at once, because a cancelled report must still be
  // written before Cancelled is returned.
  const bool whole = BuildProjectReport(in, steps, report);
  // Made whole from the job's files and the sections typed.
  errText = WriteWholeOutput(std::filesystem::path(strProjRptFileName), report);
  // A failed write outranks a Cancel: the caller then gets Failed with the reason.
  if (!errText.empty()) return ProjectReportOutcome::Failed;
  return whole ? ProjectReportOutcome::Written : ProjectReportOutcome::Cancelled;
}
