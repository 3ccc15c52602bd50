#pragma once
// The project report (ProjRpt.txt in the observation file's folder): an
// 80-column text of a title page and the sections A to E, with the
// equipment of the observation file's *40* records and the free texts the
// user types section by section, each word-wrapped by OrderText.
//
// Rules a newcomer must not break:
//  - Logic only: the party-chief box, the Yes/No questions and the
//    text-entry window come in through ProjectReportSteps.
//  - Cancel in a text section ends the command with the report as written
//    so far (the sections before it, each whole); the report is replaced
//    whole through ReplaceFileSafely, so the previous report stays as it
//    was on any failure.
//  - The equipment lists are built afresh for each report from the *40*
//    records alone (at most nine instruments and nine rods); a serial that
//    the tables do not hold is listed with blank make and model. The rod
//    values the look-ups load are put back afterwards, so the report does
//    not change the open file's rod units.
//  - Lines end in CR LF; "at column n" is the tab-stop rule of reporttext.h.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/prompts.h"

class ReportText;

// One free-text section: the text-entry window's caption, preset text and
// tool tip, and where the typed text goes.
struct ReportSection {
  const char* caption;
  const char* preset;
  const char* toolTip;
  int indent;
  int width;
};

// Writes `text` word-wrapped: at most width - 1 characters a line, each at
// column `indent`; a line break in the text starts a new line. A text of
// blanks writes nothing.
void OrderText(ReportText& r, std::string_view text, int indent, int width);

// The order heading and the start of the "specifications were followed" sentence of an
// order and class ("" for an unknown pair).
std::string OrderHeading(const std::string& order, const std::string& cls);
std::string StandardsSentenceStart(const std::string& order, const std::string& cls);
struct ProjectReportInputs;
// The same two for a job: its parts' orders and classes (`surveys`) when
// they differ, each named ("FIRST ORDER, CLASS TWO AND SECOND ORDER, CLASS
// ONE LEVELING", "First order class two and second order class one "),
// else its one order and class.
std::string JobOrderHeading(const ProjectReportInputs& in);
std::string JobStandardsSentenceStart(const ProjectReportInputs& in);

// The pre-fills of the text-entry window: the statistics file's lines up to
// and including "Kilometers/Day", and the new-minus-old report's lines up
// to its first "*" line as columns 1-28 and 43 on; each line with CR LF.
std::string StatisticsPrefill(const std::vector<std::string>& sttLines);
std::string CheckMeasurementsPrefill(const std::vector<std::string>& nmoLines);

// What the report is made of, as the last reading of the observation file
// left it.
struct ProjectReportInputs {
  std::string organisation;  // Organ
  std::string title;         // strProjTitle
  std::string accession;     // the *10* record's columns 12-18
  std::string order, cls;    // strProjVOrder, strProjVClass
  // Each order and class the job's parts give (their *10* records), once,
  // in file order: a job whose parts differ is headed with each of them.
  std::vector<std::pair<std::string, std::string>> surveys;
  std::string startDate, endDate;     // mm/dd/yyyy
  std::vector<std::string> obsLines;  // the observation file
  std::string statistics;   // StatisticsPrefill ("" without a .stt)
  std::string checks;       // CheckMeasurementsPrefill ("" without a .nmo)
};

struct ProjectReportSteps {
  // The party-chief input box and the Yes/No questions.
  PromptSink* prompts = nullptr;
  // Shows the text-entry window for the section with `text` (preset and
  // pre-fill) in its box; false on Cancel, else `text` holds what was typed.
  std::function<bool(const ReportSection& section, std::string& text)> enterText;
};

// The report's text; false when a text section was cancelled (`report`
// then holds the text written before that section).
bool BuildProjectReport(const ProjectReportInputs& in, const ProjectReportSteps& steps,
                        std::string& report);

enum class ProjectReportOutcome { Written, Cancelled, Failed };
// The command's work: reads the observation file (strVertObsFileName) and
// the statistics and new-minus-old files when they exist, builds the
// report from the program-wide values and replaces strProjRptFileName,
// after a Cancel too (Cancelled: the report as far as it got).
// Failed: `errText` holds the reason and nothing was written.
ProjectReportOutcome CreateProjectReport(const ProjectReportSteps& steps, std::string& errText);
