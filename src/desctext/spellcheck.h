#pragma once
// Spell checking of one description text: the word walk, word cleaning, the
// engine's answers, the built-in and user word lists and the replacements
// learned for the abbreviation table.
//
// The engine is behind SpellEngine (Hunspell with en_US in the program; a
// recording engine in tests). SpellWalk holds the walk's state; the window
// frmSpellIt shows it and turns the user's answers into its calls. Texts are
// record bytes (CR LF, Windows-1252); positions are 1-based byte positions.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class SpellEngine {
 public:
  virtual ~SpellEngine() = default;
  // True when the word is spelled right.
  virtual bool spell(const std::string& word) = 0;
  // The engine's suggestions for a word, best first.
  virtual std::vector<std::string> suggest(const std::string& word) = 0;
};

inline constexpr const char* kUserDictionaryFile = "UserDictionary.txt";
inline constexpr const char* kSpellDocFile = "Spell.doc";
inline constexpr const char* kNoSuggestion = "(No Suggestion)";
inline constexpr const char* kSpellComplete = "Spell check is complete.";
inline constexpr const char* kNoDictionary = "The spell checker requires the en_US spelling dictionary.";

// Hunspell with the en_US dictionary. Looked for in $PARVANE_HUNSPELL_DIR,
// then /usr/share/hunspell and /usr/share/myspell/dicts. Returns null (and
// sets errorText to the step that failed) when the dictionary is missing.
std::unique_ptr<SpellEngine> MakeHunspellEngine(std::string& errorText);

// The 53 built-in words, lower case, in their fixed order.
const std::vector<std::string>& BuiltInSpellWords();
inline constexpr int intLastBuiltIn = 52;

// Suggestions as the engine was asked for them (the "suggestion collection").
struct SpellAnswer {
  int result = -1;                        // >0 rejected, -1 accepted, < -1 stop
  std::vector<std::string> list;          // lstCorrect, upper case
  bool listEnabled = true;
  std::string change;                     // txtSpell
  std::string word;                       // the word as it stands after asking
  std::string error;                      // "Unexpected error" to show, or ""
};

// Asks the engine about one word (lower-cased first; the capitalised form is
// tried when the engine has suggestions).
SpellAnswer GetSpellSuggestions(SpellEngine& engine, const std::string& word);

class SpellWalk {
 public:
  explicit SpellWalk(SpellEngine* engine) : engine_(engine) {}

  // --- State -------------------------------------------------------------------
  std::string text;                       // rtfSpell
  std::vector<std::string> strDictWords;  // built-in words, then the user's
  std::vector<std::string> strIgnoreWords;
  std::vector<std::string> strChangeFrom, strChangeTo;
  long long lngWordStart = 0;
  long long lngWordEnd = 0;
  std::string strCurWord;
  SpellAnswer answer;                     // the answer for the stopped word
  // Messages met on the way ("Unexpected error" for each word holding "~-"),
  // in order, for the window to show before the walk's stop; it empties it.
  std::vector<std::string> notices;
  std::string lblFind;                    // the rejected word, upper case
  bool blnNoWord = false;                 // no engine: a walk does nothing
  bool userWordsLoaded = false;           // the user list was read at load

  // Fills strDictWords from the built-in words and the user's list; "" or
  // the failure.
  std::string LoadUserWords(const std::filesystem::path& file);

  // Cleans `word` in place; empties it when it needs no check. Moves
  // lngWordStart past what it cuts from the front (line breaks, an opening
  // bracket, blanks), so the selection is the cleaned word.
  void CleanSpellWord(std::string& word);

  enum class Stop { None, AtWord, Ended, Failed };
  // Runs the walk from lngWordStart. AtWord: stopped at a rejected word
  // (selection: SelStart0()/SelLength()); Ended: reached the end of the text.
  Stop SpellCheckText();

  // The user's answers.
  Stop Start();
  Stop Ignore();
  Stop Change(const std::string& replacement);
  Stop Add();

  // The current word's selection, 0-based start and length in `text`.
  long long SelStart0() const { return lngWordStart - 1; }
  long long SelLength() const { return static_cast<long long>(strCurWord.size()); }

  // The user words (entries after the built-in ones), lower case, one a line
  // with CR LF.
  std::string UserWordsFileContent() const;

 private:
  SpellEngine* engine_;
};

// The abbreviation lines the replacements give: the replaced text from
// column 1, the replacement from column 21. A replaced text of 20 characters
// or more does not fit the layout and is left out.
std::string LearnedAbbreviationLines(const std::vector<std::string>& from,
                                     const std::vector<std::string>& to);

// Writes the user words (through ReplaceFileSafely) where user support files
// go; "" or the failure.
std::string SaveUserWords(const SpellWalk& walk);
// Appends the learned lines to Abbreviations.txt in the support folder and
// sorts it with SortFileUnique; "" or the message to show.
std::string LearnReplacements(const SpellWalk& walk);
