/*
 * Puts a callback into the text editor's tool table that composes the to-reach text from the
 * window's current text and writes it back.
 */
#include "desctext/ui/toreachtool.h"

#include "desctext/toreach.h"
#include "desctext/ui/frmDescText.h"
#include "platform/prompts.h"
#include "store/programwide.h"

void InstallToReach(std::function<std::pair<std::string, std::string>()> markPosition) {
  CurrentDescTextTools().toReach = [markPosition](frmDescText& window) {
    ToReachOptions options;
    // Calling an empty std::function throws, so without a source both mark texts stay at their
    // defaults.
    if (markPosition) std::tie(options.markLatitude, options.markLongitude) = markPosition();
    options.units = strDefUnits;
    options.useMark = window.blnUseMark;
    const ToReachResult r = TurnByTurnToReach(window.NewText(), options);
    // A stopped result leaves the window's text alone; a failure without a stop still delivers the
    // text first.
    if (r.stopped) {
      MsgBox(r.failure, MsgButtons::Ok, MsgIcon::Critical, strProgramTitle);
      return;
    }
    window.SetNewText(r.text);
    if (!r.failure.empty()) MsgBox(r.failure, MsgButtons::Ok, MsgIcon::None, strProgramTitle);
  };
}
