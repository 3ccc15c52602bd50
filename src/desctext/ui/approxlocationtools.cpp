#include "desctext/ui/approxlocationtools.h"

#include "desctext/approxlocation.h"
#include "desctext/ui/frmDescText.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "store/descrecord.h"
#include "store/headerrecord.h"
#include "store/markposition.h"
#include "store/programwide.h"
#include "store/texthelpers.h"

namespace {

int NumTownsSetting() { return CIntRound(Val(GetSetting(strProgramTitle, "Settings", "NumTowns", "3"))); }

ApproxLocationOptions OptionsOf(const frmDescText* editor, const std::string& stateBox) {
  ApproxLocationOptions o;
  o.countySeat = editor && editor->IncludeCountySeat();
  o.useMark = editor ? editor->blnUseMark : true;
  o.stateBox = stateBox;
  o.units = strDefUnits;
  return o;
}

}  // namespace

void InstallApproxLocation(std::function<std::string()> stateBox) {
  DescTextTools& tools = CurrentDescTextTools();
  tools.approxLocation = [stateBox](const MarkPlace& mark, std::string& phrase, int numTowns,
                                     const std::string& county, const std::string& state) {
    ApproxLocation(mark, phrase, numTowns, county, state,
                   OptionsOf(IsDescTextWindowLoaded() ? DescTextWindow() : nullptr,
                             stateBox ? stateBox() : std::string()));
  };
  tools.located = [stateBox](frmDescText& window) {
    if (!HasPosition(CurDesc)) {
      MsgBox("No position has been entered for this mark!", MsgButtons::Ok, MsgIcon::Critical,
             strProgramTitle);
      return;
    }
    const int numTowns = NumTownsSetting();
    std::string phrase, townsNote;
    ApproxLocation(PlaceOfMark(CurDesc), phrase, numTowns, CurDesc.County.str(), CurDesc.State.str(),
                   OptionsOf(&window, stateBox ? stateBox() : std::string()), &townsNote);
    // Towns of the file that hold no position were left out: named.
    if (!townsNote.empty()) MsgBox(townsNote, MsgButtons::Ok, MsgIcon::Exclamation, strProgramTitle);
    // A sentence that names no place (no town asked for or none in the
    // file, no county seat): the opening words alone would go in. Nothing
    // is inserted, and the user is told, as the main window's bulk command
    // does. The county seat's entry alone goes in.
    if (ApproxLocationLeftOut(phrase)) {
      MsgBox(NoPlaceMessage(numTowns), MsgButtons::Ok, MsgIcon::None, strProgramTitle);
      return;
    }
    // A town of Towns.txt holding "@": nothing goes in, and the user is
    // told where to correct it.
    if (HoldsRecordEnd(phrase)) {
      MsgBox(kMsgTownHoldsRecordEndHere, MsgButtons::Ok, MsgIcon::Exclamation, strProgramTitle);
      return;
    }
    window.InsertTextString(phrase);
  };
  tools.numberOfTowns = [](frmDescText&) {
    std::string answer;
    if (!Prompts().input("Enter number of Towns:", "", "3", answer)) answer.clear();
    // CIntRound keeps an answer beyond the 16-bit range at its nearest limit.
    SaveSetting(strProgramTitle, "Settings", "NumTowns", std::to_string(CIntRound(Val(answer))));
  };
}
