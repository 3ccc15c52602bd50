#pragma once
// The processing window as the D-file check drives it.
#include "dfilecheck/dfilecheck.h"

class ProcessingCheckProgress : public CheckProgress {
 public:
  void Begin(const std::string& first, const std::string& second) override;
  void SetFirstLabel(const std::string& text) override;
};
