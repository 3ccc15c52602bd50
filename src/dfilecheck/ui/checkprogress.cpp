/*
 * Shows a running check in the shared processing dialog, passing bar movement through the run's
 * progress callback while writing label texts, converted from CP1252, straight to the dialog.
 */
#include "dfilecheck/ui/checkprogress.h"

#include <QLabel>
#include <QProgressBar>

#include "platform/cp1252.h"

// Members initialise in declaration order, so run_ must stay declared before progress_, which is
// taken from it.
ProcessingCheckProgress::ProcessingCheckProgress()
    : run_("Checking project information.", true), progress_(run_.progress()) {}

void ProcessingCheckProgress::Begin(const std::string& first, const std::string& second) {
  // The window shows with the bar at its start, then takes the check's labels.
  progress_(0, 1);
  dlgProcessing* d = ProcessingDialog();
  d->lblProcessing->setText(FromCp1252(first));
  d->lblInfo->setText(FromCp1252(second));
  // setText only schedules a paint; repaint draws the labels at once, without waiting for the
  // event loop.
  d->repaint();
}

void ProcessingCheckProgress::SetFirstLabel(const std::string& text) {
  dlgProcessing* d = ProcessingDialog();
  d->lblProcessing->setText(FromCp1252(text));
  d->repaint();
}

// Returns false once the run is cancelled; the bar is updated before that is tested.
bool ProcessingCheckProgress::Advance(std::size_t done, std::size_t total) {
  progress_(static_cast<long long>(done), static_cast<long long>(total));
  return !run_.cancelled();
}
