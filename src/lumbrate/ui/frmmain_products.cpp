// Create menu products of the open observation file: the statistics file.
// The handlers show results; the work is in leveling/products.
#include "leveling/products/statistics.h"
#include "leveling/translate/equipment.h"
#include "lumbrate/programwide.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/prompts.h"

void frmMain::mnuStats_Click() {
  const std::string why =
      WriteStatisticsFile(strVertObsFileName, strSttFileName, sngStadiaFactor[0], sngRodUnitsPerM);
  if (!why.empty()) {
    MsgBox(why, MsgButtons::Ok, MsgIcon::None, "Statistics");
    return;
  }
  ViewFile(strSttFileName, 0, 80);
}
