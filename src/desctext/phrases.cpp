/*
 * Supplies ready-made wording for a description and stores the user's two template files. An item
 * name goes through PhraseText to its MARK text, then through PhraseWording, and then into
 * InsertAtCaret, which returns both the new text and the new caret. The wording must be settled
 * before the insertion, because the caret is computed from the length of the phrase passed in.
 * ReadTemplate and MakeTemplate leave the choice of file to TemplateFileToRead and
 * TemplateFileToWrite; these two must agree on the folder order, or a saved template would not be
 * the one read back.
 */
#include "desctext/phrases.h"

#include <unistd.h>

#include <iterator>
#include <system_error>

#include "platform/fileops.h"
#include "store/programwide.h"
#include "store/texthelpers.h"
#include "platform/disk.h"

namespace fs = std::filesystem;

// Built on the first call and kept for the rest of the run, so the returned reference stays valid.
// The names are the keys that the `menu` field of InsertPhrases refers to; renaming one here means
// renaming it there too.
const std::vector<DescPhraseMenu>& InsertPhraseMenus() {
  static const std::vector<DescPhraseMenu> kMenus = {
      {"mnuOwnership", "&Ownership..."},   {"mnuContact", "&Contact..."},
      {"mnuToReach", "&To Reach From..."}, {"mnuToTheStation", "to the mark..."},
      {"mnuNote", "&Note--"},              {"mnuNotRec", "Not recovered..."},
  };
  return kMenus;
}

const std::vector<DescPhrase>& InsertPhrases() {
  // A null text marks an item with nothing to insert. Item names must stay unique, since
  // PhraseText takes the first match.
  static const std::vector<DescPhrase> kPhrases = {
      {"", "mnuRecvd", "&Recovered as described", "RECOVERED AS DESCRIBED."},
      {"", "mnuLocated", "&The mark is located ...", nullptr},
      {"mnuOwnership", "mnuOwnDash", "--", "OWNERSHIP--"},
      {"mnuOwnership", "mnuInsertOwnRoad", "&Road Right-of-Way.", "OWNERSHIP--ROAD RIGHT-OF-WAY."},
      {"mnuOwnership", "mnuInsOwnerTemplate", "(Template)", nullptr},
      {"mnuContact", "mnuConAirPtMan", "The airport manager at...",
       "CONTACT THE AIRPORT MANAGER AT ___ TO OBTAIN PERMISSION TO ACCESS THE MARK."},
      {"mnuContact", "mnuConPropOwn", "The property owner at...",
       "CONTACT THE PROPERTY OWNER AT  TO OBTAIN PERMISSION TO ACCESS THE MARK."},
      {"mnuContact", "mnuConMan", "The manager at ...",
       "CONTACT THE MANAGER AT ___ TO OBTAIN PERMISSION TO ACCESS THE MARK."},
      {"mnuToReach", "mnuToReachBridge", "&Bridge...", "TO REACH FROM THE  END OF THE BRIDGE OVER"},
      {"mnuToReach", "mnuCourt", "&Court House...", "TO REACH FROM THE COURTHOUSE IN "},
      {"mnuToReach", "mnuPost", "&Post Office...", "TO REACH FROM THE POST OFFICE IN "},
      {"mnuToReach", "mnuIntersection", "&Intersection...", "TO REACH FROM THE INTERSECTION OF "},
      {"", "mnuTurnByTurn", "(Turn by turn with handheld pos)", nullptr},
      {"mnuToTheStation", "mnuOnRight", "on the right.", "TO THE MARK ON THE RIGHT.  "},
      {"mnuToTheStation", "mnuOnLeft", "on the left.", "TO THE MARK ON THE LEFT.  "},
      {"mnuToTheStation", "mnuAhead", "straight ahead.", "TO THE MARK STRAIGHT AHEAD.  "},
      {"", "mnuInsRefObj", "Reference Objects ...", nullptr},
      {"mnuNote", "mnuAccessCover", "ACCESS TO THE DATUM POINT IS THROUGH A 5-INCH LOGO CAP.",
       "NOTE--ACCESS TO THE DATUM POINT IS THROUGH A 5-INCH LOGO CAP."},
      {"mnuNote", "mnuUnderWater", "THE MARK IS UNDER WATER AT HIGH TIDE.",
       "NOTE--THE MARK IS UNDER WATER AT HIGH TIDE."},
      {"mnuNote", "mnuNoteUnstamp", "THE DISK IS NOT STAMPED.", "NOTE--THE DISK IS NOT STAMPED."},
      {"mnuNote", "mnuNoLogo", "THERE IS NO LOGO ON THE DISK.",
       "NOTE--THERE IS NO LOGO ON THE DISK."},
      {"mnuNotRec", "mnuNoDig", "THE PROPERTY OWNER WOULD NOT ALLOW US TO DIG FOR THE MARK.",
       "THE PROPERTY OWNER WOULD NOT ALLOW US TO DIG FOR THE MARK."},
      {"mnuNotRec", "mnuUnableToLoc", "INSUFFICIENT REFERENCE OBJECTS EXIST TO LOCATE THE MARK.",
       "INSUFFICIENT REFERENCE OBJECTS EXIST TO LOCATE THE MARK."},
      {"mnuNotRec", "mnuAreaRegraded", "THE AREA HAS BEEN COMPLETELY REGRADED.",
       "THE AREA HAS BEEN COMPLETELY REGRADED."},
      {"mnuNotRec", "mnuNoEvidence", "A THOROUGH SEARCH REVEALED NO EVIDENCE OF THE MARK.",
       "A THOROUGH SEARCH REVEALED NO EVIDENCE OF THE MARK."},
      {"mnuNotRec", "mnuBrkPst", "THE CONCRETE POST WAS FOUND BROKEN OFF AND THE DISK WAS MISSING.",
       "THE CONCRETE POST WAS FOUND BROKEN OFF AND THE DISK WAS MISSING."},
      {"mnuNotRec", "mnuPriedOff", "THE DISK HAS BEEN PRIED OFF OF ITS STEM.",
       "THE DISK HAS BEEN PRIED OFF OF ITS STEM."},
      {"mnuNotRec", "mnuStructRem", "THE STRUCTURE INTO WHICH THE MARK WAS SET HAS BEEN REMOVED.",
       "THE STRUCTURE INTO WHICH THE MARK WAS SET HAS BEEN REMOVED."},
      {"mnuNotRec", "mnuStructReplaced",
       "THE STRUCTURE INTO WHICH THE MARK WAS SET HAS BEEN REPLACED.",
       "THE STRUCTURE INTO WHICH THE MARK WAS SET HAS BEEN REPLACED."},
      {"mnuNotRec", "mnuRoadWidened",
       "THE ROADWAY HAS BEEN WIDENED AND THE DISTANCE FALLS IN THE PAVED AREA.",
       "THE ROADWAY HAS BEEN WIDENED AND THE DISTANCE FALLS IN THE PAVED AREA."},
      {"mnuNotRec", "mnuNewConstructed", "A NEW  HAS BEEN CONSTRUCTED IN THE LOCATION ...",
       "A NEW _ HAS BEEN CONSTRUCTED AT THE LOCATION OF THE MARK AS DETERMINED BY"
       " THE REFERENCE DISTANCES IN THE ORIGINAL DESCRIPTION."},
  };
  return kPhrases;
}

// Compares names exactly, letter case included. A null text is turned into "" here because a
// std::string must not be built from a null pointer, so a caller cannot tell a command from an
// unknown name.
std::string PhraseText(std::string_view name) {
  for (const DescPhrase& p : InsertPhrases())
    if (name == p.name) return p.text ? p.text : "";
  return {};
}

// Each replacement makes the phrase three characters longer (MARK is 4, STATION is 7), which is
// why a caret position worked out from the MARK wording would be wrong for the STATION one.
std::string PhraseWording(std::string_view phrase, bool useMark) {
  return useMark ? std::string(phrase) : ReplaceAll(phrase, "MARK", "STATION");
}

DescInsertion InsertAtCaret(std::string_view text, long long caret, std::string_view phrase) {
  const auto size = static_cast<long long>(text.size());
  // A caret outside the text is moved to the nearest end; without this the substr below would
  // throw for a position past the end.
  if (caret < 0) caret = 0;
  if (caret > size) caret = size;
  std::string_view rest = text.substr(static_cast<std::size_t>(caret));
  // Only blanks are cut, so closing line breaks stay. With "ABC  ", caret 4 and phrase "X", the
  // rest is one blank and disappears: the result is "ABC X" with the caret at 5.
  const std::size_t last = rest.find_last_not_of(' ');
  rest = last == std::string_view::npos ? std::string_view{} : rest.substr(0, last + 1);
  DescInsertion out;
  out.text.reserve(text.size() + phrase.size());
  out.text.append(text.substr(0, static_cast<std::size_t>(caret)));
  out.text.append(phrase);
  out.text.append(rest);
  // Counted from the limited caret and the phrase alone, so blanks cut from the rest do not shift
  // it. Blanks at the end of the phrase itself are kept, and typing can go on directly after them.
  out.caret = caret + static_cast<long long>(phrase.size());
  return out;
}

std::vector<std::string> StandardSkeleton(const std::string& locationSentence) {
  // The ownership and to-reach parts bring their own two CR LF, which leave an empty line before
  // the next part. The last part stops in mid-sentence with a blank, ready for the side to be
  // typed.
  return {locationSentence, "OWNERSHIP--ROAD RIGHT-OF-WAY.\r\n\r\n",
          "TO REACH FROM THE INTERSECTION OF \r\n\r\n", "TO THE MARK ON THE "};
}

// --- Templates -------------------------------------------------------------------

namespace {

fs::path SupportFolder() { return fs::path(strSupportPath); }

// The empty path is ruled out first, so the disk is not asked about a folder that is not set.
bool FolderWritable(const fs::path& folder) {
  return !folder.empty() && disk::IsFolder(folder) && disk::CanWrite(folder);
}

}  // namespace

fs::path TemplateFileToRead(const std::string& name) {
  // The first folder holding a real file wins, so a per-user copy hides one of the same name in
  // the support folder. A folder that bears the template's name is passed over.
  for (const fs::path& folder : {UserSupportFolder(), SupportFolder()}) {
    if (folder.empty()) continue;
    fs::path found = ResolveSupportFile(folder, name);
    if (!found.empty() && disk::IsFile(found)) return found;
  }
  return {};
}

fs::path TemplateFileToWrite(const std::string& name) {
  // An existing per-user copy has to be the target: TemplateFileToRead looks there first, and a
  // newer file in the support folder would stay hidden behind it.
  const fs::path user = ResolveSupportFile(UserSupportFolder(), name);
  if (!user.empty()) return user;
  const fs::path support = SupportFolder();
  if (FolderWritable(support)) {
    const fs::path existing = ResolveSupportFile(support, name);
    // Reuses the name as it is spelled on disk, for example "customtemp.txt", instead of creating
    // a second file that differs only in letter case.
    return existing.empty() ? support / name : existing;
  }
  return UserSupportFolder() / name;
}

std::string ReadTemplate(const std::string& name, std::string& text) {
  const std::string failure = "Could not open '" + name + "' File!";
  const fs::path file = TemplateFileToRead(name);
  if (file.empty()) return failure;
  // Read into a local string first, so that a failed read cannot disturb the caller's text. The
  // content is handed over as stored, including the CR LF that MakeTemplate appended.
  std::string content;
  if (!disk::ReadAll(file, content).empty()) return failure;
  text = std::move(content);
  return {};
}

std::string MakeTemplate(const std::string& name, std::string_view text, bool& ok) {
  // Picks only the wording of the message; any name other than kCustomTemplate is reported as the
  // ownership template.
  const bool custom = name == kCustomTemplate;
  const fs::path target = TemplateFileToWrite(name);
  // TemplateFileToWrite can fall back to the per-user folder without checking that it exists, so
  // it is created before the write.
  disk::CreateFolders(target.parent_path());
  std::string content(text);
  content += "\r\n";
  // The template is the user's own working file: the old one is replaced, not
  // kept in the recycle bin.
  ok = ReplaceFileSafely(target, content, OldVersion::Delete).empty();
  if (ok) return custom ? "Custom template made!" : "Ownership template made!";
  return custom ? "Unable to make custom template!" : "Unable to make ownership template!";
}
