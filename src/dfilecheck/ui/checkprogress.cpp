#include "dfilecheck/ui/checkprogress.h"

#include <QLabel>
#include <QProgressBar>

#include "platform/cp1252.h"
#include "projectforms/ui/smalldialogs.h"

void ProcessingCheckProgress::Begin(const std::string& first, const std::string& second) {
  dlgProcessing* d = ProcessingDialog();
  d->Prgb->hide();
  d->show();
  d->lblProcessing->setText(FromCp1252(first));
  d->lblInfo->setText(FromCp1252(second));
  d->repaint();
}

void ProcessingCheckProgress::SetFirstLabel(const std::string& text) {
  dlgProcessing* d = ProcessingDialog();
  d->lblProcessing->setText(FromCp1252(text));
  d->repaint();
}
