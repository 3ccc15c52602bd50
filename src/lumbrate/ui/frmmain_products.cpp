// Create menu products of the open observation file: the statistics file
// and the new-minus-old report. The handlers show results; the work is in
// leveling/products.
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <exception>

#include "desctext/ui/picklists.h"
#include "leveling/products/newminusold.h"
#include "leveling/products/statistics.h"
#include "leveling/translate/equipment.h"
#include "lumbrate/programwide.h"
#include "lumbrate/ui/busypointer.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/cp1252.h"
#include "platform/prompts.h"
#include "projectforms/ui/smalldialogs.h"
#include "store/pathhelpers.h"

namespace {

const char* const kNmoTitle = "Create New-minus-old File";

}  // namespace

void frmMain::mnuStats_Click() {
  const std::string why =
      WriteStatisticsFile(strVertObsFileName, strSttFileName, sngStadiaFactor[0], sngRodUnitsPerM);
  if (!why.empty()) {
    MsgBox(why, MsgButtons::Ok, MsgIcon::None, "Statistics");
    return;
  }
  ViewFile(strSttFileName, 0, 80);
}

bool frmMain::PickPoints(const std::string& caption,
                         const std::vector<std::pair<std::string, bool>>& items,
                         std::vector<std::string>& chosen) {
  frmSelectPoints* picker = SelectPointsForm();
  picker->Clear();
  picker->setWindowTitle(FromCp1252(caption));
  for (const auto& [text, selected] : items) {
    picker->AddItem(text);
    picker->lstPoints->item(picker->lstPoints->count() - 1)->setSelected(selected);
  }
  showModal(*picker);
  if (picker->Tag.empty()) return false;
  chosen = picker->Selected();
  return true;
}

void frmMain::mnuNewminold_Click() {
  try {
    if (!IsExistingFile(strAbsFileName)) {
      MsgBox("Abstract file not found!", MsgButtons::Ok, MsgIcon::Critical, "Create New Minus Old");
      return;
    }
    std::string abstract;
    if (std::string why = ReadWholeFile(strAbsFileName, abstract); !why.empty()) {
      MsgBox(why, MsgButtons::Ok, MsgIcon::None, kNmoTitle);
      return;
    }
    BusyPointer pointer;
    dlgProcessing* d = ProcessingDialog();
    NewMinusOldSteps steps;
    steps.prompts = &Prompts();
    steps.selectMarks = [this](const std::string& caption,
                               const std::vector<std::pair<std::string, bool>>& items,
                               std::vector<std::string>& chosen) {
      return PickPoints(caption, items, chosen);
    };
    steps.processing = [d](const std::string& text) {
      if (text.empty()) {
        d->hide();
        return;
      }
      d->lblProcessing->setText(FromCp1252(text));
      d->Prgb->hide();
      d->show();
      d->repaint();
    };
    steps.progressShow = [d, &pointer](int maximum) {
      pointer.Set();
      d->setWindowTitle("Creat New-Minus-Old File");
      d->lblProcessing->setText("Determining shortest paths");
      d->lblInfo->setText("Please wait...");
      d->Prgb->setMaximum(maximum);
      d->Prgb->setValue(0);
      d->Prgb->show();
      d->show();
      d->repaint();
    };
    steps.progressSet = [d](int value) { d->Prgb->setValue(value); };
    steps.progressHide = [d, &pointer] {
      d->hide();
      pointer.Restore();
    };
    std::string ErrMsg;
    CompareNewMinusOld(ErrMsg, steps);
    d->hide();
    if (!ErrMsg.empty()) {
      MsgBox(ErrMsg, MsgButtons::Ok, MsgIcon::None, kNmoTitle);
      return;
    }
    ViewFile(strNmoFileName, 0, 120);
  } catch (const std::exception& e) {
    MsgBox(e.what(), MsgButtons::Ok, MsgIcon::None, kNmoTitle);
  }
}
