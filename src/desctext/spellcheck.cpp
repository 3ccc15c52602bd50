/*
 * Walks a description word by word, stops at words the spelling engine rejects, and saves what the
 * user taught it. LoadUserWords comes first, then Start; after each AtWord stop one of Ignore,
 * Change or Add resumes the same walk through SpellCheckText. The walk lives in lngWordStart,
 * lngWordEnd and strCurWord, which CleanSpellWord also adjusts, so these must not be altered
 * between a stop and its answer. SpellWalk only borrows the engine, which has to outlive it.
 * SaveUserWords and LearnReplacements later write the added words and the recorded changes to
 * disk.
 */
#include "desctext/spellcheck.h"

#include <hunspell/hunspell.hxx>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <iterator>
#include <set>

#include "desctext/phrases.h"
#include "platform/fileops.h"
#include "store/anglehelpers.h"
#include "store/texthelpers.h"
#include "store/programwide.h"
#include "platform/disk.h"
#include "platform/writedoor.h"
#include "platform/writelock.h"

namespace fs = std::filesystem;

namespace {

// Changes only A to Z, whatever the locale; Windows-1252 letters above 127 pass through unchanged.
// All word lists are compared in this form, so anything put into them must go through it.
std::string LowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string UpperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Owns the Hunspell object, so the loaded dictionary lives exactly as long as the engine.
class HunspellEngine : public SpellEngine {
 public:
  HunspellEngine(const fs::path& aff, const fs::path& dic) : h_(aff.c_str(), dic.c_str()) {}
  bool spell(const std::string& word) override { return h_.spell(word); }
  std::vector<std::string> suggest(const std::string& word) override { return h_.suggest(word); }

 private:
  Hunspell h_;
};

bool Contains(const std::vector<std::string>& list, const std::string& word) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

}  // namespace

std::unique_ptr<SpellEngine> MakeHunspellEngine(std::string& errorText) {
  std::vector<fs::path> folders;
  // An empty variable is treated like an unset one; otherwise it would make the search look in the
  // working directory.
  if (const char* dir = std::getenv("PARVANE_HUNSPELL_DIR"); dir && *dir) folders.emplace_back(dir);
  folders.emplace_back("/usr/share/hunspell");
  folders.emplace_back("/usr/share/myspell/dicts");
  for (const fs::path& folder : folders) {
    const fs::path aff = disk::Find(folder / "en_US.aff"), dic = disk::Find(folder / "en_US.dic");
    // Both files must come from the same folder; a folder with only one of them is skipped.
    if (disk::IsFile(aff) && disk::IsFile(dic)) {
      errorText.clear();
      return std::make_unique<HunspellEngine>(aff, dic);
    }
  }
  errorText = "Cannot open spelling dictionary";
  return nullptr;
}

const std::vector<std::string>& BuiltInSpellWords() {
  // intLastBuiltIn must remain the index of the last word here (53 words, so 52).
  // UserWordsFileContent starts right after it: with a word more and the old constant, a built-in
  // word would be written to the user's file.
  static const std::vector<std::string> words = {
      "a",      "above",  "along",    "as",     "be",       "below",  "by",        "cm",
      "concrete", "corner", "described", "east", "feet",    "flush",  "foot",      "for",
      "from",   "get",    "go",       "ground", "highway",  "house",  "i",         "in",
      "inch",   "inches", "is",       "it",     "left",     "mark",   "meter",     "meters",
      "next",   "north",  "not",      "of",     "office",   "on",     "post",      "reach",
      "recovered", "right", "road",   "route",  "south",    "station", "street",   "the",
      "to",     "top",    "west",     "with",   "witness"};
  return words;
}

SpellAnswer GetSpellSuggestions(SpellEngine& engine, const std::string& word) {
  SpellAnswer a;
  a.word = LowerAscii(word);
  const bool odd = a.word.find("~-") != std::string::npos;
  bool accepted = engine.spell(a.word);
  std::vector<std::string> found = accepted ? std::vector<std::string>{} : engine.suggest(a.word);
  // The engine's verdict is dropped for such a word. The result of -1 lets the walk go on, while
  // the error text ends up in its notices.
  if (odd) {
    a.error = "Unexpected error";
    a.result = -1;
    return a;
  }
  // Proper names are rejected in lower case, so the word is tried once more with a capital:
  // "denver" may fail where "Denver" passes, and then the suggestions are emptied and the word
  // counts as accepted. A word without suggestions does not get this second try.
  if (!found.empty()) {
    a.word[0] = static_cast<char>(a.word[0] >= 'a' && a.word[0] <= 'z' ? a.word[0] - 'a' + 'A' : a.word[0]);
    accepted = engine.spell(a.word);
    found = accepted ? std::vector<std::string>{} : engine.suggest(a.word);
  }
  if (!found.empty()) {
    for (const std::string& s : found) a.list.push_back(UpperAscii(s));
    a.listEnabled = true;
    a.result = static_cast<int>(found.size());
    a.change = a.list.front();
    return a;
  }
  // The engine's answer for the word as it now stands is already known.
  if (accepted) {
    a.result = -1;
    return a;
  }
  // Rejected with nothing to offer. The result is still 1, not 0, because SpellCheckText stops
  // only for a positive result with a filled list; the placeholder serves as that list.
  a.list = {kNoSuggestion};
  a.listEnabled = false;
  a.change = UpperAscii(a.word);
  a.result = 1;
  return a;
}

std::string SpellWalk::LoadUserWords(const fs::path& file) {
  // The built-in words go in before the file is tried, so a failed read still leaves a usable
  // list, and they must come first for the index rule of UserWordsFileContent.
  strDictWords = BuiltInSpellWords();
  std::string bytes;
  if (file.empty() || !disk::ReadAll(file, bytes).empty()) return "Cannot open UserDictionary";
  std::istringstream in(std::move(bytes));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    strDictWords.push_back(LowerAscii(line));
  }
  if (in.bad()) return "Cannot open UserDictionary";
  // Set only after a complete read. SaveUserWords writes nothing without it, so a list that could
  // not be read is not written back.
  userWordsLoaded = true;
  return {};
}

void SpellWalk::CleanSpellWord(std::string& word) {
  // Whatever is cut from the front moves lngWordStart with it, so that the
  // selection (and what Change replaces) is the word itself: a word after
  // ". " or a line break starts with the blank or the CR LF.
  while (word.size() >= 2 && word[0] == '\r' && word[1] == '\n') {
    word.erase(0, 2);
    lngWordStart += 2;
  }
  if (word.empty()) return;
  static const std::string trailing = "\n\r!),.:;=?]}";
  // At most one closing mark goes, and below at most one opening mark: "(MARK)" becomes "MARK" and
  // lngWordStart moves by 1. Cutting at the back leaves the start as it is.
  if (trailing.find(word.back()) != std::string::npos) word.pop_back();
  if (word.empty()) return;
  static const std::string leading = "\n\r([{";
  if (leading.find(word.front()) != std::string::npos) {
    word.erase(0, 1);
    ++lngWordStart;
  }
  const std::size_t first = word.find_first_not_of(' ');
  if (first == std::string::npos) {
    word.clear();
    return;
  }
  word.erase(0, first);
  lngWordStart += static_cast<long long>(first);
  // Known and ignored words are emptied here, which makes the walk pass them without asking the
  // engine.
  const std::string lower = LowerAscii(word);
  if (Contains(strDictWords, lower) || Contains(strIgnoreWords, lower)) word.clear();
}

SpellWalk::Stop SpellWalk::SpellCheckText() {
  if (blnNoWord || text.empty() || !engine_) return Stop::None;
  if (lngWordStart == 0) lngWordStart = 1;
  for (;;) {
    const long long length = static_cast<long long>(text.size());
    // Reached when Ignore follows a stop at the last word: in "THE MRK" (7 characters) lngWordEnd
    // is 8, so the next start is 9.
    if (lngWordStart > length + 1) break;
    // Search from lngWordStart + 1 on (1-based), i.e. index lngWordStart.
    const std::size_t from = static_cast<std::size_t>(lngWordStart);
    // A word ends at a blank, a period or a line break (CR or a bare LF);
    // a line end's LF is cut from the next word's front.
    const std::size_t stop = text.find_first_of(" .\r\n", from);
    // For "THE RD", start 1 finds the blank at index 3, so lngWordEnd is 4 and the word has 4 - 1
    // = 3 characters; the next start is 5. Since the search skips the first character, a blank
    // left over after a period does not end the word at once.
    lngWordEnd = stop == std::string::npos ? length + 1 : static_cast<long long>(stop) + 1;
    const bool last = lngWordEnd == length + 1;
    const long long count = lngWordEnd - lngWordStart;
    strCurWord = count > 0 ? text.substr(static_cast<std::size_t>(lngWordStart - 1),
                                         static_cast<std::size_t>(count))
                           : std::string();
    if (!strCurWord.empty()) CleanSpellWord(strCurWord);
    if (!strCurWord.empty()) {
      SpellAnswer a = GetSpellSuggestions(*engine_, strCurWord);
      if (a.result > 0 && !a.list.empty()) {
        answer = std::move(a);
        lblFind = UpperAscii(strCurWord);
        return Stop::AtWord;
      }
      if (a.result < -1) return Stop::Failed;
      if (!a.error.empty()) notices.push_back(a.error);
    }
    lngWordStart = lngWordEnd + 1;
    strCurWord.clear();
    if (last) break;
  }
  answer = SpellAnswer{};
  lblFind.clear();
  return Stop::Ended;
}

SpellWalk::Stop SpellWalk::Start() {
  // Zero makes SpellCheckText begin at position 1. Ignored words hold for one walk only, while
  // added words and recorded changes stay.
  lngWordStart = 0;
  strIgnoreWords.clear();
  return SpellCheckText();
}

SpellWalk::Stop SpellWalk::Ignore() {
  strIgnoreWords.push_back(LowerAscii(strCurWord));
  lngWordStart = lngWordEnd + 1;
  strCurWord.clear();
  return SpellCheckText();
}

SpellWalk::Stop SpellWalk::Change(const std::string& replacement) {
  // Position and length are limited to the text, so that neither substr nor replace can throw.
  const std::size_t at = static_cast<std::size_t>(std::max(0LL, SelStart0()));
  const std::size_t len = std::min(strCurWord.size(), text.size() - std::min(at, text.size()));
  strChangeFrom.push_back(UpperAscii(text.substr(std::min(at, text.size()), len)));
  strChangeTo.push_back(UpperAscii(replacement));
  // lngWordStart stays where it is, so the replacement is itself checked next and can cause
  // another stop. The pair is recorded in upper case, but the text receives the replacement as
  // given.
  text.replace(std::min(at, text.size()), len, replacement);
  return SpellCheckText();
}

SpellWalk::Stop SpellWalk::Add() {
  // The walk resumes at the same word, which CleanSpellWord now finds in the list and empties.
  strDictWords.push_back(LowerAscii(lblFind));
  return SpellCheckText();
}

std::string SpellWalk::UserWordsFileContent() const {
  std::string out;
  for (std::size_t i = intLastBuiltIn + 1; i < strDictWords.size(); ++i)
    out += LowerAscii(strDictWords[i]) + "\r\n";
  return out;
}

std::string LearnedAbbreviationLines(const std::vector<std::string>& from,
                                     const std::vector<std::string>& to) {
  std::string out;
  for (std::size_t i = 0; i < from.size() && i < to.size(); ++i) {
    // The key is padded to 20 columns, so 19 characters is the longest that still leaves a blank
    // before the expansion.
    if (from[i].size() >= 20) continue;
    // One line a replacement, a key and its expansion: a text holding a
    // line break, or one without a key or an expansion, is no entry.
    const auto oneLine = [](const std::string& t) {
      return t.find_first_of("\r\n") == std::string::npos && !TrimBlanks(t).empty();
    };
    if (!oneLine(from[i]) || !oneLine(to[i])) continue;
    std::string line = from[i];
    line.resize(20, ' ');
    out += line + to[i] + "\r\n";
  }
  return out;
}

std::string SaveUserWords(const SpellWalk& walk) {
  if (!walk.userWordsLoaded) return {};
  const fs::path target = TemplateFileToWrite(kUserDictionaryFile);
  disk::CreateFolders(target.parent_path());
  // The list as it stands now, read under its lock: a word another window
  // (or the other program) added since this one loaded the list is kept.
  FileChange change;
  if (std::string why = change.begin(target); !why.empty()) return why;
  std::string content = walk.UserWordsFileContent();
  // Joins both lists without repeats: if the walk has "arp" and the file holds "ARP" and "cors",
  // only "cors" is appended.
  std::set<std::string> words;
  for (std::string& w : SplitListLines(content)) words.insert(std::move(w));
  for (const std::string& line : SplitListLines(change.bytes())) {
    const std::string word = LowerAscii(line);
    if (words.insert(word).second) content += word + "\r\n";
  }
  return change.replace(content, OldVersion::Delete);
}

std::string LearnReplacements(const SpellWalk& walk) {
  const std::string lines = LearnedAbbreviationLines(walk.strChangeFrom, walk.strChangeTo);
  // With nothing learned, the table is neither locked nor rewritten.
  if (lines.empty()) return {};
  fs::path file = ResolveSupportFile(strSupportPath, "Abbreviations.txt");
  if (file.empty()) file = fs::path(strSupportPath) / "Abbreviations.txt";
  // Read, added to, written and sorted under the file's lock: a line the
  // other program added meanwhile is in what is read.
  FileWriteLock lock;
  if (std::string why = lock.take(FileOnDisk(file)); !why.empty()) return why;
  std::string content;
  disk::ReadAll(file, content);
  // Ends an unfinished last line, so that the first learned line does not run into it.
  if (!content.empty() && content.back() != '\n') content += "\r\n";
  content += lines;
  std::string failure = ReplaceFileSafely(file, content, OldVersion::Delete);
  if (!failure.empty()) return failure;
  SortFileUnique(file.string(), failure);
  return failure;
}
