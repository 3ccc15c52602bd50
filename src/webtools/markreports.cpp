#include "webtools/markreports.h"

#include <filesystem>

#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/wholenumber.h"
#include "platform/writedoor.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"

std::string ProjectSidePath(const std::string& desPath, const std::string& suffix) {
  std::filesystem::path p(desPath);
  p.replace_extension();
  return FileOnDisk(p.string() + suffix);
}

std::string OneLine(const std::string& text) {
  std::string s = text;
  for (char& c : s)
    if (c == '\r' || c == '\n' || c == '\0') c = ' ';
  return TrimBlanks(CollapseBlanks(s));
}

ReportRun RunMarkReport(const std::string& desPath, bool byDesignation,
                        const std::string& reportPath, ProgressWhen when,
                        const ReportProgress& progress,
                        const std::function<MarkReportStep(int ssn)>& mark) {
  ReportRun run;
  if (desPath.empty()) {
    run.stop = {"\r\nNo project is open.", MsgIcon::None, "", "no project is open"};
    return run;
  }
  if (progress.setMaximum) progress.setMaximum(static_cast<int>(CountDescRecords(desPath)));
  if (progress.setValue) progress.setValue(1);
  int errorNumber = 0;
  std::string error;
  const std::vector<std::string> entries = ReadMarkList(desPath, byDesignation, errorNumber, error);
  if (!error.empty()) {
    run.stop = {"\r\n" + error, MsgIcon::None, "", error};
    return run;
  }
  bool stopped = false;
  int position = 0;
  // The flags go in only after the report that shows them is written.
  struct Pending {
    int ssn;
    DescRecord asRead, flagged;
  };
  std::vector<Pending> pending;
  for (const std::string& entry : entries) {
    ++position;
    if (when == ProgressWhen::BeforeMark && progress.setValue) progress.setValue(position);
    const int ssn = WholeNumberOf(std::string_view(entry).substr(0, 4)).value_or(-1);
    if (ssn >= 1 && ssn <= kMaxSsn) {
      int16_t flag = 1;
      ReadDescRecord(desPath, flag, ssn);
      MarkReportStep step;
      const DescRecord asRead = CurDesc;
      if (flag != 0) {
        step.stopped = true;
        const std::string why = kMsgRecordNotFound + FormatNumber(ssn, "0000");
        step.stop = {"\r\n" + why, MsgIcon::None, "", why};
      } else {
        step = mark(ssn);
      }
      if (!step.stopped && !step.skip) {
        pending.push_back({ssn, asRead, CurDesc});
        run.report += step.block;
      }
      if (step.stopped) {
        run.stop = step.stop;
        run.report += "Stopped at SSN " + FormatNumber(ssn, "0000") + ": " + OneLine(step.stop.reason) +
                      std::string(kCrLf);
        stopped = true;
        break;
      }
    }
    if (when == ProgressWhen::AfterMark && progress.setValue) progress.setValue(position);
  }
  if (!stopped) {
    IndexDesFile(desPath, error);
    if (!error.empty()) {
      run.stop = {"\r\n" + error, MsgIcon::None, "", error};
      stopped = true;
    }
  }
  // The report is made whole from the replies: a report a viewer read
  // before is no reading of this write.
  const std::string written = WriteWholeOutput(reportPath, run.report, OldVersion::Delete);
  run.reportWritten = written.empty();
  if (!written.empty()) {
    // No report, no flag: every record stays as it was.
    if (stopped)
      run.stop.message += "\r\n" + written;
    else
      run.stop = {written, MsgIcon::Critical, "", written};
    return run;
  }
  // Each flag only over the mark as it was read for the report (the other
  // program may have changed it meanwhile: such a mark is named, not
  // written over). A write that fails stops there: the marks before it
  // keep their flags, and the report shows every mark it lists.
  std::string notWritten;
  for (const Pending& p : pending) {
    const MarkWriteResult r = WriteMarkAsRead(desPath, p.ssn, RecordAsRead(desPath, p.asRead),
                                              [&](DescRecord& rec) { rec = p.flagged; });
    if (r.outcome == MarkWriteOutcome::Written) continue;
    const std::string why = MarkNotWrittenMessage(desPath, p.ssn, RecordAsRead(desPath, p.asRead), r,
                                                  "Its flag was not set.");
    notWritten += "\r\n\r\n" + why;
    if (r.outcome == MarkWriteOutcome::ReadFailed || r.outcome == MarkWriteOutcome::WriteFailed) break;
  }
  if (!notWritten.empty()) {
    if (stopped)
      run.stop.message += notWritten;
    else
      run.stop = {notWritten.substr(4), MsgIcon::Critical, "", OneLine(notWritten)};
    return run;
  }
  run.completed = !stopped;
  return run;
}
