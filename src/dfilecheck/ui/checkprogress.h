#pragma once
// The processing window as the D-file check drives it: the check's own two
// labels over the bar of the bytes walked, with the Cancel button of a run
// that can be cancelled (projectforms/ui/smalldialogs.h: ProcessingRun). The
// busy state lasts from construction to Finish() or the end of the scope.
#include <functional>

#include "dfilecheck/dfilecheck.h"
#include "projectforms/ui/smalldialogs.h"

class ProcessingCheckProgress : public CheckProgress {
 public:
  ProcessingCheckProgress();
  void Begin(const std::string& first, const std::string& second) override;
  void SetFirstLabel(const std::string& text) override;
  bool Advance(std::size_t done, std::size_t total) override;
  // Hides the window and brings the normal pointer back.
  void Finish() { run_.Finish(); }

 private:
  ProcessingRun run_;
  std::function<void(long long, long long)> progress_;
};
