#pragma once
// The all-marks reports of the WebTools menu: one pass over the project's
// mark list that asks the agency about each mark, writes a block of the
// report per mark and a flag into each record it has passed, then writes
// the report file whole.
//
// Rules every report keeps:
//  - The report is written only through ReplaceFileSafely, at the end. A run
//    that stops at a mark still writes the blocks of the marks done, ending
//    with one line naming the mark's SSN and the reason.
//  - The flags go into the records only after the report is written, each
//    over the mark as read for its block (WriteMarkAsRead): a report that
//    cannot be written flags nothing, and no record is flagged without a
//    report that shows it. A stop keeps the flags of the marks done.
//  - Entries of the mark list without an SSN (deleted slots) are passed by.
//  - Nothing here shows anything: the window shows `stop` and the report.
#include <functional>
#include <string>

#include "platform/prompts.h"
#include "store/descrecord.h"

// Why a run stopped: the message box to show, and the reason in one line
// for the report's last line.
struct ReportStop {
  std::string message;
  MsgIcon icon = MsgIcon::None;
  std::string title;  // "" = the program's title
  std::string reason;
};

// What one mark gives: its block of report lines, or a stop. `skip` passes
// the mark by without a block and without writing its record.
struct MarkReportStep {
  std::string block;
  bool skip = false;
  bool stopped = false;
  ReportStop stop;
};

struct ReportProgress {
  std::function<void(int maximum)> setMaximum;
  std::function<void(int value)> setValue;
};

struct ReportRun {
  bool completed = false;  // every mark passed and the report written
  bool reportWritten = false;
  std::string report;      // the text of the report file
  ReportStop stop;         // when !completed
};

enum class ProgressWhen { BeforeMark, AfterMark };

// The pass: the mark list of `desPath` (sorted by designation or SSN),
// each mark read into CurDesc and given to `mark`, which changes CurDesc;
// unless skipped the record is written back. The report goes to
// `reportPath`.
ReportRun RunMarkReport(const std::string& desPath, bool byDesignation,
                        const std::string& reportPath, ProgressWhen when,
                        const ReportProgress& progress,
                        const std::function<MarkReportStep(int ssn)>& mark);

// "<project>" + suffix: the project path without its extension.
std::string ProjectSidePath(const std::string& desPath, const std::string& suffix);

// A text on one line (CR and LF as blanks, trimmed).
std::string OneLine(const std::string& text);

inline constexpr std::string_view kCrLf = "\r\n";
