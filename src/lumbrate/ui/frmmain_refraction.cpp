// RecomputeRefraction: the window's part of the refraction recomputation
// (leveling/build/refractionrecompute.h): the point heights it may need, the
// hourglass, and the message.
#include "leveling/build/refractionrecompute.h"
#include "leveling/common/marktable.h"
#include "lumbrate/ui/busypointer.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "store/texthelpers.h"

void frmMain::RecomputeRefraction() {
  const AbstractRun* run = abstractRun_.get();
  // The heights of the last abstract where it covers the point, else the
  // mark table's elevation, else 0.
  const auto height = [run](int point) -> double {
    if (run && run->net.Has(point) && run->net.Slot(point) < run->net.dblCumHeight.size())
      return run->net.dblCumHeight[run->net.Slot(point)];
    if (point >= 0 && point < kMarkTableSize) {
      const std::string& elevation = strMarkElev[static_cast<std::size_t>(point)];
      if (!TrimBlanks(elevation).empty()) return Val(elevation);
    }
    return 0;
  };
  LevelingMessage m;
  {
    BusyPointer pointer;
    pointer.Set();
    m = ::RecomputeRefraction(height);
  }
  MsgBox(m.text, MsgButtons::Ok, MsgIcon::None, m.title);
}
