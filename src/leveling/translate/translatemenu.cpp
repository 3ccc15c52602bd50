/*
 * Holds one table row per raw format and carries out the steps of a translation that need no
 * window. A caller finds a row by its menu name, derives the output paths from the chosen file,
 * and hands both to RunTranslation, which converts a GSI-16 file to a scratch file first if the
 * row has a preparer and then calls the row's translator. Failures travel as text, with "" meaning
 * success. The helpers for questions, messages and the .hgf test only return values, so the caller
 * decides what to show.
 */
#include "leveling/translate/translatemenu.h"

#include <filesystem>
#include <optional>

#include "dfilecheck/lineconvert.h"
#include "leveling/translate/dlxml.h"
#include "leveling/translate/hgflist.h"
#include "leveling/translate/leicagsi.h"
#include "leveling/translate/loopmark.h"
#include "leveling/translate/tdsraw.h"
#include "leveling/translate/topconraw.h"
#include "leveling/translate/zeissraw.h"
#include "leveling/translate/leveldefaults.h"
#include "platform/disk.h"
#include "platform/fileops.h"
#include "platform/lineends.h"
#include "store/pathhelpers.h"

namespace fs = std::filesystem;

namespace {

using MF = MessageForm;

// The translators that ask nothing, in the table's form.
void TdsRaw(std::string& in, std::string& lvl, std::string& listing, std::string& ErrMsg,
            PromptSink&, std::string& notice) {
  // The sink is left unnamed because this translator has no use for it; the parameter stays so
  // that the function's address fits RawTranslator.
  TranslateTdsRaw(in, lvl, listing, ErrMsg, notice);
}
void DigitalLevelXml(std::string& in, std::string& lvl, std::string& listing,
                     std::string& ErrMsg, PromptSink&, std::string& notice) {
  TranslateDigitalLevelXml(in, lvl, listing, ErrMsg, notice);
}
void HgfList(std::string& in, std::string& lvl, std::string& listing, std::string& ErrMsg,
             PromptSink&, std::string& notice) {
  TranslateHgfToLvl(in, lvl, listing, ErrMsg, notice);
}
// The Loopmark translator reads a whole token list: nothing is left out.
void Loopmark(std::string& in, std::string& lvl, std::string& listing, std::string& ErrMsg,
              PromptSink& prompts, std::string& notice) {
  // TranslateLoopmark is not handed the notice, so text from an earlier call would survive if it
  // were not emptied here.
  notice.clear();
  TranslateLoopmark(in, lvl, listing, ErrMsg, prompts);
}

const std::vector<TranslateMember>& Members() {
  // Values fill TranslateMember by position. A field added or moved in the struct must be matched
  // in each row, and neighbouring bools can swap meaning without a compile error. The static
  // vector is built on the first call and never changed, so pointers to its rows stay valid.
  static const std::vector<TranslateMember> rows = {
      {"mnuTransLoopmark", "Open Loopmark File", "(*.lmk)|*.lmk", nullptr, nullptr, "_raw.err",
       true, "Unable to copy original .lvl file to recycle bin!", MF::EThenM,
       "Translate Leica File", true, false, true, MF::EThenM, "Translate Leica File", false,
       false, false, 80, &Loopmark, nullptr},
      {"mnuTransXML", "Open xml File", "(*.xml)|*.xml", ".xml", nullptr, "_xml.err", true,
       "Unable to copy original .lvl file to recycle bin!", MF::EThenM, "Translate Leica File",
       true, false, true, MF::EThenM, "Translate Leica File", false, false, false, 80,
       &DigitalLevelXml, nullptr},
      {"mnuTransTDS", "Open Raw TDS File", "(*.raw)|*.raw", ".raw", ".raw", "_raw.err", false,
       nullptr, MF::MOnly, "Translate Raw TDS File", false, false, false, MF::MThenE,
       "Translate Topcon File", false, false, false, 80, &TdsRaw, nullptr},
      {"mnuTransTopcon", "Open Raw Topcon Level File", "(*.lev;*.raw)|*.lev;*.raw", ".lev",
       ".lev", "_raw.err", false, nullptr, MF::MOnly, "Translate Raw Topcon File", false, false,
       false, MF::EThenM, "Translate Topcon File", false, false, false, 80, &TranslateTopconRaw,
       nullptr},
      {"mnuTransRaw", "Open Raw Wild Level File", "(*.gre;*.raw;*.gsi)|*.gre;*.raw;*.gsi",
       nullptr, nullptr, "_raw.err", true, nullptr, MF::MThenE, "Translate Leica File", true,
       false, false, MF::MThenE, "Translate Leica File", false, true, false, 80,
       &TranslateLeicaGsi, &PrepareLeicaGsi},
      {"mnuTransZeiss", "Open Raw Zeiss Level File", "(*.dat;*.raw)|*.dat;*.raw", ".dat",
       nullptr, "_raw.err", false, nullptr, MF::MOnly, "", true, true, false, MF::MThenE,
       "Translate Trimble File", false, false, false, 80, &TranslateZeissRaw, nullptr},
      {"mnuHgfToLvl", "Open .hgf File", "(List Files *.lst)|*.lst|(Text Files *.txt)|*.txt",
       ".hgf", nullptr, "_hgf.err", false, "Unable to save original .lvl file to recycle bin!",
       MF::MOnly, "Translate .hgf File", false, false, false, MF::EJoinM, "Translate .hgf File",
       true, true, true, 132, &HgfList, nullptr},
  };
  return rows;
}

}  // namespace

const std::vector<TranslateMember>& TranslateMembers() { return Members(); }

const TranslateMember* FindTranslateMember(std::string_view menuName) {
  // The match is exact, including letter case. The pointer returned belongs to the table and must
  // not be deleted.
  for (const TranslateMember& m : Members())
    if (menuName == m.menuName) return &m;
  return nullptr;
}

TranslateNames DeriveTranslateNames(const TranslateMember& m, const std::string& chosen) {
  TranslateNames n;
  n.base = StripExtension(chosen);
  n.lvl = FileOnDisk(n.base + ".lvl");
  n.listing = FileOnDisk(n.base + m.listingSuffix);
  // A null extension means the chosen path goes on unchanged: "LINE1.gsi" under mnuTransRaw is
  // translated as it is, beside "LINE1.lvl" and "LINE1_raw.err". The test also keeps a null
  // pointer out of the string addition.
  n.translated = m.translatedExt ? FileOnDisk(n.base + m.translatedExt) : chosen;
  n.gsi8 = (ScratchFolder() / (BaseName(chosen) + "GSI8.gsi")).string();
  return n;
}

std::string RawFileTypeFor(const TranslateMember& m, const std::string& chosen) {
  // A row's fixed type wins over the file's own extension: mnuTransZeiss gives ".dat" even for a
  // chosen ".raw", while mnuTransLoopmark has none and takes the extension.
  return m.rawFileType ? std::string(m.rawFileType) : ExtensionOf(chosen);
}

std::string OverwriteQuestion(const TranslateMember& m) {
  return std::string("LVL FILE EXISTS.") + (m.crlfInQuestion ? "\r\n" : "\n") +
         "DO YOU WANT TO OVERWRITE IT?";
}

std::string FormMessage(MessageForm form, const std::string& E, const std::string& M) {
  // With an empty E, EThenM still begins with the line break, whereas EJoinM and MThenE leave just
  // M.
  switch (form) {
    case MessageForm::EThenM: return E + "\r\n" + M;
    case MessageForm::EJoinM: return E + M;
    case MessageForm::MThenE: return M + E;
    case MessageForm::MOnly: return M;
  }
  // Reached only by a value that is none of the enumerators.
  return M;
}

bool IsGsi16File(const std::string& path) {
  std::string bytes;
  // A file that can't be read counts as not GSI-16, so RunTranslation passes it to the translator
  // unprepared.
  if (!ReadWholeFile(path, bytes).empty()) return false;
  return !bytes.empty() && bytes[0] == '*';
}

std::string RunTranslation(const TranslateMember& m, const std::string& chosen,
                           const TranslateNames& n, PromptSink& prompts,
                           std::string& LeftOutNotice) {
  LeftOutNotice.clear();
  std::string ErrMsg;
  // Stays the derived name unless a scratch file is prepared below.
  std::string toTranslate = n.translated;
  // The prepared file is this run's own: a fresh name made from n.gsi8's,
  // so a translation running meanwhile in another window or process never
  // reads or removes it, and it goes on every way out.
  std::optional<CommandScratchFile> prepared;
  // The row is tested first, so formats without a preparer don't have their file read here.
  if (m.prepareGsi16 && IsGsi16File(chosen)) {
    // Emplaced in the outer optional so that the scratch file outlives this block and is still
    // there when the translator reads it.
    prepared.emplace(fs::path(n.gsi8).filename().string());
    if (!prepared->error().empty()) {
      ErrMsg = "Unable to create " + n.gsi8 + "!\r\n" + prepared->error();
    } else {
      // Copies, because the preparer takes its paths by non-const reference and the caller's names
      // must not change.
      std::string gsi16 = chosen, gsi8 = prepared->string();
      m.prepareGsi16(gsi16, gsi8, ErrMsg);
      toTranslate = prepared->string();
    }
  }
  // A failed creation or preparation has already filled ErrMsg, and the translator is then
  // skipped.
  if (ErrMsg.empty()) {
    std::string lvl = n.lvl, listing = n.listing;
    m.translate(toTranslate, lvl, listing, ErrMsg, prompts, LeftOutNotice);
  }
  if (prepared) {
    for (const std::string& own : {prepared->string(), n.gsi8}) {
      // An empty search text would match at every position, and the loop below would insert the
      // chosen path without end.
      if (own.empty()) continue;
      // The search resumes behind the inserted path, so a chosen path that itself contains the
      // scratch name is not replaced again: 12 characters put in at 5 continue at 17.
      for (std::size_t at = ErrMsg.find(own); at != std::string::npos;
           at = ErrMsg.find(own, at + chosen.size()))
        ErrMsg.replace(at, own.size(), chosen);
    }
  }
  return ErrMsg;
}

HgfTest TestHgfTextFormat(const std::string& path, std::string& message, bool& critical) {
  message.clear();
  critical = false;
  const std::string kind = FileKind(path);
  if (kind == kFileKindBinary) {
    message = kHgfBinaryMessage;
    return HgfTest::Stop;
  }
  // An undetermined kind is reported as an empty file, and only this case sets `critical`.
  if (kind == kFileKindUndetermined) {
    message = kHgfEmptyMessage;
    critical = true;
    return HgfTest::Stop;
  }
  return HgfTest::GoOn;
}

std::string CheckSummary(long errors, long warnings) {
  // A count that isn't negative gets a blank where the minus sign would stand: 3 gives " 3" and -2
  // gives "-2".
  auto text = [](long n) { return (n < 0 ? "-" : " ") + std::to_string(n < 0 ? -n : n); };
  return text(errors) + " Errors found.\r\n" + text(warnings) + " Warnings found.";
}
