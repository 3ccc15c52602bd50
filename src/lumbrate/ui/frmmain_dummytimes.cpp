// Tools > Add Dummy Descriptions to D-File, Change Time Zone in VertObs
// (.hgz) File and Convert 12 Hr to 24 Hr Format > .hgz File: the questions
// and messages around the logic of leveling/build (dummydesc, timefields).
#include <cmath>
#include <functional>

#include "filetools/ui/frmEdit.h"
#include "leveling/build/dummydesc.h"
#include "leveling/build/timefields.h"
#include "leveling/common/filehelpers.h"
#include "leveling/common/programwide.h"
#include "lumbrate/ui/busypointer.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/disk.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/startup.h"
#include "store/texthelpers.h"

namespace {

const char* const kDummyTimesTitle = "Lumbrate";
constexpr const char* kNoObsFile = "Obs file not specified.";

// False (after saying so) when no observation file is open.
bool HaveObsFile() {
  if (!strVertObsFileName.empty()) return true;
  MsgBox(kNoObsFile, MsgButtons::Ok, MsgIcon::None, kDummyTimesTitle);
  return false;
}

// False (after saying so) when the support folder lacks `name`.
bool HaveSupportFile(const std::string& name, const std::string& title) {
  if (!SupportFile(name).empty()) return true;
  MsgBox(name + " file not found!", MsgButtons::Ok, MsgIcon::Critical, title);
  return false;
}

// One of the place questions: the answer upper-cased and trimmed; "" when
// it was empty or cancelled.
std::string AskPlace(const std::string& prompt, const std::string& def) {
  std::string answer;
  if (!Prompts().input(prompt, kChangeTimeZoneTitle, def, answer)) return {};
  return TrimBlanks(UpperCase1252(answer));
}

// The one place of the whole file when there is no project to look marks
// up in; false when a question was left empty.
bool AskWholeFilePlace(ZonePlace& place) {
  place.country = AskPlace("ENTER TWO-LETTER COUNTRY CODE:", strDefCountry);
  if (place.country.empty()) return false;
  place.state = AskPlace("ENTER TWO-LETTER STATE CODE:", strDefState);
  if (place.state.empty()) return false;
  if (place.country != "US") return true;
  if (!HaveSupportFile("Country.dat", kChangeTimeZoneTitle)) return false;
  do {
    place.county = AskPlace("ENTER COUNTY:", "");
    if (place.county.empty()) return false;
  } while (!CountryDatHasEntry(place.state, place.county));
  return true;
}

// Runs a command's logic under the hourglass; its message back.
std::string UnderHourglass(const std::function<std::string()>& run) {
  BusyPointer pointer;
  pointer.Set();
  return run();
}

}  // namespace

void frmMain::mnuAddDummyDesc_Click() {
  if (!HaveObsFile()) return;
  std::string answer;
  Prompts().input("Enter level part number:", "Add Dummy Point", "", answer);
  const double value = Val(answer);
  // A number no part can carry matches no *10* record.
  const int part = std::fabs(value) < 1e6 ? static_cast<int>(value) : -1;
  FileDialogRequest req;
  req.title = "Open Description File";
  req.folder = GetSetting(kDummyTimesTitle, "Settings", "DesDirectory", "c:\\");
  req.filter = "(D-Files)|*.dsc";
  req.defaultExt = "dsc";
  const std::string chosen = Prompts().openFile(req);
  if (chosen.empty()) return;
  // The D-file as it stands on disk: it is read and appended to as one file.
  const std::string path = disk::Find(chosen);
  const ViewedFilesRewrite rewrite({path});
  if (!rewrite.Released()) return;
  int created = 0;
  const std::string why =
      UnderHourglass([&] { return AddDummyDescriptions(part, path, strVertObsFileName, created); });
  if (!why.empty()) {
    MsgBox(why, MsgButtons::Ok, MsgIcon::None, kDummyTimesTitle);
    return;
  }
  MsgBox(std::to_string(created) + " Dummy description(s) created.", MsgButtons::Ok, MsgIcon::None,
         kDummyDescTitle);
}

void frmMain::mnuChgTZ_Click() {
  if (!HaveObsFile() || !HaveSupportFile("TimeZones.dat", kDummyTimesTitle)) return;
  MarkPlaceLookup lookup;
  ZonePlace place;
  if (!strDesFileName.empty())
    lookup = ProjectPlaceLookup(strDesFileName);
  else if (!AskWholeFilePlace(place))
    return;
  const ViewedFilesRewrite rewrite({strVertObsFileName});
  if (!rewrite.Released()) return;
  int changed = 0;
  const std::string why =
      UnderHourglass([&] { return ChangeTimeZone(strVertObsFileName, lookup, place, changed); });
  if (!why.empty()) {
    MsgBox(why, MsgButtons::Ok, MsgIcon::None, kDummyTimesTitle);
    return;
  }
  MsgBox(std::to_string(changed) + " Timezone characters changed.", MsgButtons::Ok, MsgIcon::None,
         kDummyTimesTitle);
}

void frmMain::mnuConvTimeHGZ_Click() {
  if (!HaveObsFile()) return;
  const ViewedFilesRewrite rewrite({strVertObsFileName});
  if (!rewrite.Released()) return;
  int changed = 0;
  if (std::string why = ConvertObsTimesTo24Hour(strVertObsFileName, changed); !why.empty()) {
    MsgBox(why, MsgButtons::Ok, MsgIcon::Critical, kDummyTimesTitle);
    return;
  }
  MsgBox(std::to_string(changed) + " Changed.", MsgButtons::Ok, MsgIcon::None, kDummyTimesTitle);
}
