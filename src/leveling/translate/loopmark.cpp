/*
 * Turns a raw file holding one list of blank-separated tokens into a leveling field file.
 * TranslateLoopmark joins the lines, cuts out what stands between the braces, splits it and hands
 * the tokens, each with its line number, to LoopmarkTranslation. That class picks values by token
 * number and builds the I, C, B, S and E records in memory, asking for the observer on the way.
 * Output is written only when the run reports no failure. The shared working defaults and the
 * serial globals are changed as the run goes and are not put back when it fails.
 */
#include "leveling/translate/loopmark.h"

#include <algorithm>
#include <optional>

#include "leveling/translate/equipment.h"
#include "leveling/translate/leveldefaults.h"
#include "leveling/translate/lvlrecord.h"
#include "leveling/common/jobrules.h"
#include "leveling/translate/rawtranslate.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "store/pathhelpers.h"
#include "store/texthelpers.h"

namespace {

// Compared exactly with what Temp gives for a blank token, so it must stay the same -99 that the
// reader returns; a float holds -99 without rounding.
constexpr float kMissingTemp = -99.0f;
// Passed as the standard error of both sights in each S record, since a setup's tokens bring
// readings, distances and temperatures but no standard error.
constexpr float kNoStdErr = 9.99f;
constexpr const char* kTitle = "Translate Loopmark File";

// A date or time one character short of its width gets its leading "0".
std::string Widened(const std::string& text, std::size_t shortBy) {
  // With shortBy 3, "815" becomes "0815", while "1015" and texts of other lengths pass unchanged.
  return text.size() == shortBy ? "0" + text : text;
}

// Serves one translation: the sums, the setup count and the record text start empty and are not
// reset, so Run is to be called once per object. The observer table and the prompts are held by
// reference and must outlive it.
class LoopmarkTranslation {
 public:
  // `lines`: the raw file's line of each token.
  LoopmarkTranslation(std::vector<std::string> tokens, std::vector<long> lines,
                      ObserverTable& observers, PromptSink& prompts)
      : tokens_(std::move(tokens)), lines_(std::move(lines)), observers_(observers), prompts_(prompts) {}

  // "" or the failure, naming the line of the token it stopped at (of the
  // list's last token when one is missing).
  std::string Run() {
    try {
      Translate();
    } catch (const Missing& m) {
      return LinePrefix(Last()) + "Token " + std::to_string(m.number) + " is missing: the list has " +
             std::to_string(tokens_.size()) + " tokens.";
    }
    return failure_;
  }

  const std::string& lvl() const { return lvl_; }
  const std::string& lookupText() const { return lookupText_; }

 private:
  struct Missing {
    long number;
  };
  long Last() const { return static_cast<long>(tokens_.size()); }
  // Token numbers count from 1. Each read also moves at_, which gives Fail its line number, so a
  // record refused by its writer is reported at the token read last before it.
  const std::string& Tok(long n) {
    if (n < 1 || n > Last()) throw Missing{n};
    at_ = n;
    return tokens_[static_cast<std::size_t>(n - 1)];
  }
  std::string LinePrefix(long n) const {
    const long line = n >= 1 && n <= static_cast<long>(lines_.size())
                          ? lines_[static_cast<std::size_t>(n - 1)]
                          : (lines_.empty() ? 1 : lines_.back());
    return "Line " + std::to_string(line) + ": ";
  }
  // A whole number of a token (an SSN, a setup number): one left blank is
  // none, and the running cannot be written without it (never SSN 0).
  bool Int16Of(long n, int16_t& out) {
    const std::optional<double> value = TakenValue(Tok(n));
    if (!value) {
      Fail("token " + std::to_string(n) + " is blank.");
      return false;
    }
    if (ToInt16(*value, out)) return true;
    Fail("token " + std::to_string(n) + " is out of range (" + Tok(n) + ").");
    return false;
  }
  // A token left blank is no value: a reading or distance none (written
  // blank), a temperature -99, a wind or sun code -1.
  double Value(long n) { return LvlFieldValue(Tok(n)); }
  float Temp(long n) { return LvlTempValue(Tok(n)); }
  bool CodeOf(long n, int16_t& out) {
    if (LvlCodeValue(Tok(n), out)) return true;
    Fail("token " + std::to_string(n) + " is out of range (" + Tok(n) + ").");
    return false;
  }
  void Fail(const std::string& why) {
    // The first failure is the one kept. A refused record does not stop the run, so later records
    // may still be added to lvl_, but the caller drops that text when Run returns a failure.
    if (failure_.empty()) failure_ = LinePrefix(at_) + why;
  }
  // The collimation of a token: none when it is blank.
  double Collimation(long n) {
    const double seconds = Value(n);
    return LvlHasValue(seconds) ? CollimationPerMetre(seconds) : kLvlNoValue;
  }
  void Write(const std::string& refusal) {
    if (!refusal.empty()) Fail(refusal);
  }

  void Translate() {
    LevelingDefaults& d = LvlDefaults();
    d.txtOrder = Cols(Tok(2), 3, 3);
    d.txtClass = Cols(Tok(2), 4, 4);
    const std::string runDate = Widened(Tok(4), 5), startTime = Widened(Tok(5), 3);
    const float temperature = Temp(6);
    int16_t startSsn = 0;
    // Checked before Observer, so that a bad starting number ends the run without asking the user
    // anything.
    if (!Int16Of(8, startSsn)) return;
    Equipment();
    std::string height;
    if (!Observer(height)) return;
    const std::string tempScale = StoredTempScale();
    // Token 29 tells the two layouts apart. The first setup starts at token 24; without probes it
    // ends at 28, and 29 is the next setup number or "E_", neither with a decimal point. With
    // probes 29 is the first upper temperature, such as "21.5". A probe temperature written
    // without a point would make the whole list read as having no probes.
    probes_ = Tok(29).find('.') != std::string::npos;
    if (probes_) {
      // A probe height left empty or 0 in the defaults takes the usual one.
      if (const auto h = TakenValue(d.txtLProbeHt); !h || *h == 0) d.txtLProbeHt = "0.30";
      if (const auto h = TakenValue(d.txtUProbeHt); !h || *h == 0) d.txtUProbeHt = "1.30";
    }
    Write(WriteLvlIRecord(lvl_, height, tempScale));
    Write(WriteLvlCRecord(lvl_, Widened(Tok(14), 3), Widened(Tok(13), 5), Collimation(15),
                          temperature, d.cboTempScale));
    int16_t wind = 0, sun = 0;
    // Wind, sun and observer are counted from the list's end, because the number of setups before
    // them varies.
    if (!CodeOf(Last() - 2, wind) || !CodeOf(Last() - 1, sun)) return;
    const std::string& observer = Tok(Last());
    Write(WriteLvlBRecord(lvl_, observer, observer, startSsn, temperature, wind, sun, startTime,
                          runDate, 1, height, probes_));
    const long e = Setups();
    if (failure_.empty() && e > 0 && e + 7 <= Last()) End(e);
  }

  void Equipment() {
    LevelingDefaults& d = LvlDefaults();
    const auto rod = [&](const std::string& serial, std::string& slot, std::string& serialBox,
                         std::string& codeBox) {
      slot = serial;
      std::string line;
      LookupRod(kNoCodeRecorded, serial, 0, line, lookupText_);
      serialBox = serial;
      codeBox = lookupText_.empty() ? Cols(line, 11, 13) : "";
    };
    rod(Tok(9), strRod1Serial[0], d.txtRod1Serial, d.txtRod1Code);
    // A blank token 10 gives both rods the serial of token 9.
    rod(Tok(10).empty() ? Tok(9) : Tok(10), strRod2Serial[0], d.txtRod2Serial, d.txtRod2Code);
    strInstSerial[0] = Tok(11);
    std::string line;
    LookupInstrument(kNoCodeRecorded, strInstSerial[0], line, lookupText_);
    d.txtInstSerial = strInstSerial[0];
    if (lookupText_.empty()) {
      d.txtInstCode = Cols(line, 11, 13);
      d.txtStadiaF = Cols(line, 78, 80);
    }
  }

  bool Observer(std::string& height) {
    // A typed answer, not a record's field.
    const double number = Val(AskInput(prompts_, "Enter observers number:", kTitle, "001"));
    // The index is the rounded number, so the upper limit is left out: 999.4 gives entry 999,
    // while 999.5 would round to 1000, past the last entry.
    if (!(number >= -0.5 && number < kObserverEntries - 0.5)) {
      Fail("Observer number " + std::to_string(CIntRound(number)) + " is outside 0-999.");
      return false;
    }
    // Taken by reference, so a height typed for an entry that reads exactly "0.00" goes into the
    // caller's table. That table lives only for this translation.
    std::string& entry = observers_.height[static_cast<std::size_t>(CIntRound(number))];
    if (entry == "0.00") entry = AskInput(prompts_, "Enter observer height:", kTitle, "0.00");
    height = entry;
    return true;
  }

  // Writes an S record per group from token 24; the number of the "E_"
  // token that ends them, or 0.
  long Setups() {
    // k is the token number of the setup being read. A group is 5 tokens (number, backsight
    // reading and distance, foresight reading and distance), or 8 with probes.
    for (long k = 24;;) {
      if (k > Last() || (probes_ && k + 7 > Last()) || k + 4 > Last()) return 0;
      int16_t setupNo = 0;
      if (!Int16Of(k, setupNo)) return 0;
      const double bsReading = Value(k + 1), fsReading = Value(k + 3);
      const auto bsDistance = static_cast<float>(Value(k + 2)), fsDistance = static_cast<float>(Value(k + 4));
      float lower = kMissingTemp, upper = kMissingTemp;
      ++setupCount_;
      if (probes_) {
        // The upper probe is at k + 5 and the lower at k + 7; the token between them is not read.
        upper = Temp(k + 5);
        lower = Temp(k + 7);
        // A probe left blank adds nothing to its mean.
        if (upper != kMissingTemp) {
          upperSum_ += upper;
          ++upperTaken_;
        }
        if (lower != kMissingTemp) {
          lowerSum_ += lower;
          ++lowerTaken_;
        }
        // Skips the three probe tokens, so that the step of 4 below lands on the group's last
        // token in both layouts: from 24 to 28 without probes, to 31 with them. The token after it
        // is "E_" or the next setup number.
        k += 3;
      }
      elevDiff_ += bsReading - fsReading;
      runDistance_ += bsDistance + fsDistance;
      runImbalance_ += bsDistance - fsDistance;
      Write(WriteLvlSRecord(lvl_, setupNo, bsReading, 3, kNoStdErr, bsDistance, fsReading, 3,
                            kNoStdErr, fsDistance, lower, upper, 0, 0));
      k += 4;
      if (k + 1 <= Last() && Tok(k + 1) == "E_") return k + 1;
      k += 1;
    }
  }

  void End(long e) {
    std::string endTime = Tok(e + 2);
    if (endTime.size() < 4) endTime = "0" + endTime;
    int16_t ssn = 0, wind = 0, sun = 0;
    if (!Int16Of(e + 4, ssn) || !CodeOf(e + 6, wind) || !CodeOf(e + 7, sun)) return;
    // A mean of no probe temperature read stays blank.
    Write(WriteLvlERecord(lvl_, ssn, Temp(e + 5), wind, sun, endTime, setupCount_, runImbalance_,
                          runDistance_, elevDiff_, probes_,
                          MeanOverTaken(lowerSum_, lowerTaken_).value_or(kLvlNoValue),
                          MeanOverTaken(upperSum_, upperTaken_).value_or(kLvlNoValue), 1));
  }

  std::vector<std::string> tokens_;
  std::vector<long> lines_;
  long at_ = 0;  // the token read last
  ObserverTable& observers_;
  PromptSink& prompts_;
  std::string failure_, lvl_, lookupText_;
  bool probes_ = false;
  int16_t setupCount_ = 0;
  int lowerTaken_ = 0, upperTaken_ = 0;
  float runImbalance_ = 0, runDistance_ = 0;
  double elevDiff_ = 0, upperSum_ = 0, lowerSum_ = 0;
};

}  // namespace

namespace {

// SplitQuotedTokens, also giving where in `text` each token begins (for a
// quote left open: where it stands, as the last entry of `starts`).
std::string SplitTokensAt(std::string_view text, std::vector<std::string>& tokens,
                          std::vector<std::size_t>& starts) {
  tokens.clear();
  starts.clear();
  std::string_view rest = text;
  while (!rest.empty()) {
    // Noted before the token is read, so an open quote leaves one more start than tokens, and the
    // caller can name its line from the last entry.
    starts.push_back(text.size() - rest.size());
    if (rest[0] == '"') {
      const std::size_t close = rest.find('"', 1);
      if (close == std::string_view::npos) return "A quoted value has no closing quote.";
      // An empty pair of quotes gives an empty token. This is how a blank value keeps its place;
      // runs of plain blanks are skipped, and the numbers of later tokens would shift.
      tokens.emplace_back(rest.substr(1, close - 1));
      rest.remove_prefix(close + 1);
    } else {
      // The search begins at the second character, so a blank at the very front stays in the first
      // token instead of making an empty one: " A B" gives " A" and "B", and B is still token 2.
      const std::size_t blank = rest.find(' ', 1);
      if (blank == std::string_view::npos) {
        tokens.emplace_back(rest);
        rest = {};
      } else {
        tokens.emplace_back(rest.substr(0, blank));
        rest.remove_prefix(blank + 1);
      }
    }
    while (!rest.empty() && rest[0] == ' ') rest.remove_prefix(1);
  }
  return {};
}

}  // namespace

std::string SplitQuotedTokens(std::string_view text, std::vector<std::string>& tokens) {
  std::vector<std::size_t> starts;
  return SplitTokensAt(text, tokens, starts);
}

void TranslateLoopmark(std::string& inputPath, std::string& lvlPath, std::string& errListPath,
                       std::string& ErrMsg, PromptSink& prompts) {
  ErrMsg.clear();
  EquipWorkFileScope workFile(lvlPath);
  ObserverTable observers;
  ErrMsg = LoadObserverTable(observers, FolderOf(lvlPath));
  if (!ErrMsg.empty()) return;
  std::string text;
  ErrMsg = ReadWholeFile(inputPath, text);
  if (!ErrMsg.empty()) {
    ErrMsg = "Unable to open " + inputPath + "!\r\n" + ErrMsg;
    return;
  }
  if (LastLineNumber(SplitLines(text)) == 0) {
    ErrMsg = EmptyRawFileMessage(inputPath);
    return;
  }
  // The lines joined at blanks; `lineOf` gives each character's line.
  std::string joined;
  std::vector<long> lineOf;
  long line = 1;
  for (char c : text) {
    if (c == '\r') continue;
    joined += c == '\n' ? ' ' : c;
    lineOf.push_back(line);
    if (c == '\n') ++line;
  }
  const auto lineAt = [&](std::size_t offset) {
    return lineOf.empty() ? 1L : lineOf[std::min(offset, lineOf.size() - 1)];
  };
  std::string_view list = joined;
  std::size_t listStart = 0;
  if (const std::size_t open = list.find('{'); open != std::string_view::npos) {
    list.remove_prefix(open + 1);
    listStart = open + 1;
  }
  // Without a closing brace the list runs to the end of the file. With one, the list stops at the
  // first blank followed by a brace; a line break before the brace counts, having become a blank.
  if (const std::size_t brace = list.find('}'); brace != std::string_view::npos) {
    const std::size_t close = list.find(" }");
    if (close == std::string_view::npos) {
      ErrMsg = "Line " + std::to_string(lineAt(listStart + brace)) +
               ": The list's closing brace has no blank before it.";
      return;
    }
    list = list.substr(0, close);
  }
  std::vector<std::string> tokens;
  std::vector<std::size_t> starts;
  ErrMsg = SplitTokensAt(list, tokens, starts);
  if (!ErrMsg.empty()) {
    ErrMsg = "Line " + std::to_string(lineAt(listStart + (starts.empty() ? 0 : starts.back()))) +
             ": " + ErrMsg;
    return;
  }
  std::vector<long> tokenLines;
  // Starts are offsets within the list, so listStart is added back before the line is looked up.
  for (std::size_t start : starts) tokenLines.push_back(lineAt(listStart + start));
  // Before the observer's number and height are asked.
  ErrMsg = CheckOutputFiles(lvlPath, errListPath);
  if (!ErrMsg.empty()) return;
  LoopmarkTranslation translation(std::move(tokens), std::move(tokenLines), observers, prompts);
  ErrMsg = translation.Run();
  if (!ErrMsg.empty()) return;
  ErrMsg = WriteTranslationFiles(lvlPath, translation.lvl(), errListPath, "",
                                LastLineNumber(SplitLines(text)));
  // Set after the files are written, so a text here tells of equipment lookups and does not mean
  // that the output is absent.
  if (ErrMsg.empty()) ErrMsg = translation.lookupText();
}
