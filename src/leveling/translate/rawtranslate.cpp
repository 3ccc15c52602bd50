/*
 * Supplies the steps a translation from a raw leveling file to a .lvl field file is built from:
 * loading the inputs, cutting lines into fields, checking numbers, asking the user, wording
 * messages and writing the result. TranslationInputs gathers the inputs, first the observer table
 * and then the raw lines, and stops at the first failure. RawLines hands out views into the file
 * it keeps open, so what is cut from its lines lives no longer than that object. At the end
 * WriteTranslationFiles refuses a text without one complete running, and otherwise replaces the
 * field file and its listing together. Failures travel as text for the caller to show.
 */
#include "leveling/translate/rawtranslate.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "leveling/translate/equipment.h"
#include "leveling/translate/leveldefaults.h"
#include "platform/disk.h"
#include "platform/fileops.h"
#include "platform/fileset.h"
#include "leveling/common/calcs.h"
#include "platform/filecalls.h"
#include "platform/fileops.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "platform/writedoor.h"
#include "platform/prompts.h"
#include "platform/readonlyfile.h"
#include "platform/settings.h"
#include "projectforms/projectaccession.h"
#include "projectforms/projectheader.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/projectfileio.h"
#include "store/texthelpers.h"

namespace fs = std::filesystem;

// Looks beside the job first and in the support folder only when nothing is found there. The
// caller's table is replaced only after the whole file has been read well, so a failure leaves it
// as it was.
std::string LoadObserverTable(ObserverTable& table, const std::string& currentFolder) {
  fs::path file;
  if (!TrimBlanks(currentFolder).empty()) file = ResolveSupportFile(fs::path(currentFolder), kObserverFileName);
  if (file.empty()) file = ResolveSupportFile(fs::path(strSupportPath), kObserverFileName);
  if (file.empty()) return kObserverTableFailure;
  std::string bytes;
  if (!ReadWholeFile(file.string(), bytes).empty()) return kObserverTableFailure;
  ObserverTable loaded;
  for (const std::string& line : SplitLines(bytes)) {
    if (TrimBlanks(line).empty()) continue;
    // A line whose number is blank names no observer (never observer 0):
    // the table is refused as one with a number outside 0-999.
    const std::optional<double> number = TakenValue(MidText(line, 1, 3));
    if (!number || *number < 0 || *number > kObserverEntries - 1) return kObserverTableFailure;
    // A number that appears twice keeps its later line, as each line simply overwrites its entry.
    const auto n = static_cast<std::size_t>(CIntRound(*number));
    std::string height(MidText(line, 5, 4));
    loaded.height[n] = height;
    loaded.initials[n] = NameToInitials(MidText(line, 10));
  }
  table = std::move(loaded);
  return {};
}

// Gives back a listing line for an empty text and puts an unusable number into `failure`; the two
// are separate, so a caller has to look at both. Text that is not a number is taken as the
// initials themselves.
std::string LookUpObserver(const ObserverTable& table, const std::string& text,
                           std::string& observer, std::string& instHeight, std::string& failure) {
  if (text.empty()) return kObserverNotFoundLine;
  if (const std::optional<double> taken = TakenValue(text); taken && IsNumericText(text)) {
    const double number = *taken;
    // The bounds are tested before rounding so that the index stays inside the table: 999.4
    // becomes entry 999, while 999.5 is refused because it could round to 1000. Written as a
    // negated test, it also refuses a NaN.
    if (!(number >= -0.5 && number < kObserverEntries - 0.5)) {
      failure = "Observer number " + text + " is outside 0-999.";
      return {};
    }
    const auto n = static_cast<std::size_t>(CIntRound(number));
    observer = table.initials[n];
    instHeight = table.height[n];
    return {};
  }
  // Initials the table does not hold are still accepted: the observer is set, `instHeight` keeps
  // the caller's value and no failure is reported. When several entries share the initials, the
  // lowest number gives the height.
  observer = text;
  for (std::size_t n = 0; n < table.initials.size(); ++n)
    if (table.initials[n] == text) {
      instHeight = table.height[n];
      break;
    }
  return {};
}

// Columns count from 1 and both ends are included: 5 to 8 takes 8 - 5 + 1 = 4 characters.
std::string Cols(std::string_view line, long first, long last) {
  return std::string(MidText(line, first, last - first + 1));
}

// Gives one field more than there are separators, so empty fields keep their place: "a,,b" gives
// "a", "" and "b", "a," ends in an empty field, and an empty text is one empty field.
std::vector<std::string> SplitFields(std::string_view text, char sep) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t hit = text.find(sep, pos);
    if (hit == std::string_view::npos) {
      out.emplace_back(text.substr(pos));
      return out;
    }
    out.emplace_back(text.substr(pos, hit - pos));
    pos = hit + 1;
  }
}

// Cuts as SplitFields does, but without copying: the fields point into `text`, which must outlive
// them. The caller's vector is cleared and refilled, so its memory serves again from line to line.
void SplitFieldViews(std::string_view text, char sep, std::vector<std::string_view>& out) {
  out.clear();
  const char* const data = text.data();
  const std::size_t size = text.size();
  std::size_t start = 0, i = 0;
#if defined(__SSE2__)
  // Sixteen characters at a time: a bit for each separator among them.
  const __m128i wanted = _mm_set1_epi8(sep);
  // The bound keeps each 16-byte load inside the text, and the unaligned load lets the text start
  // at any address. `start` carries over between chunks, so a field may span several of them.
  for (; i + 16 <= size; i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    // Separators at offsets 2 and 5 give the mask 36 (binary 100100). The lowest set bit is offset
    // 2; hits & (hits - 1) clears it and leaves 32, whose lowest bit is offset 5. The fields so
    // come out in text order.
    for (auto hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, wanted))); hits != 0;
         hits &= hits - 1) {
      const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(hits));
      out.emplace_back(data + start, at - start);
      start = at + 1;
    }
  }
#endif
  // Takes the fewer than 16 characters left over, or the whole text where SSE2 is not available.
  for (; i < size; ++i)
    if (data[i] == sep) {
      out.emplace_back(data + start, i - start);
      start = i + 1;
    }
  out.emplace_back(data + start, size - start);
}

bool IsBlankLine(std::string_view line) { return line.find_first_not_of(' ') == std::string_view::npos; }

// The range is checked before the conversion, since a value outside it has no 16-bit result:
// 32767.4 still fits, 32767.5 does not. On false `out` is left alone.
bool ToInt16(double value, int16_t& out) {
  if (!std::isfinite(value) || value < -32768.5 || value >= 32767.5) return false;
  out = CIntRound(value);
  return true;
}

// A field that yields no value takes the `blank` default when the caller gives one; without a
// default it is an error named by `what`. This keeps a blank from passing as 0 unless the caller
// asks for that.
std::string RawInt16(std::string_view text, int16_t& out, std::optional<int16_t> blank, std::string_view what) {
  const std::optional<double> value = TakenValue(text);
  if (!value) {
    if (!blank) return std::string(what) + " blank.";
    out = *blank;
    return {};
  }
  if (ToInt16(*value, out)) return {};
  return "number too large (" + std::string(text) + ").";
}

std::string StoredTempScale() {
  return GetSetting(kLevelingDefaultsTitle, kLevelingDefaultsSection, "TempScale", kDefaultTempScale);
}

std::string ListingRLine(long lineNumber, std::string_view text) {
  return "R " + std::to_string(lineNumber) + " " + std::string(text);
}

// Looks only at the first letter of each line. An E counts only after some B, so a text with "E"
// before "B" and no later E is not complete.
bool HoldsCompleteRunning(std::string_view lvlText) {
  bool open = false;
  std::size_t start = 0;
  while (start < lvlText.size()) {
    std::size_t end = lvlText.find('\n', start);
    if (end == std::string_view::npos) end = lvlText.size();
    const char letter = lvlText[start];
    if (letter == 'B') open = true;
    else if (letter == 'E' && open) return true;
    start = end + 1;
  }
  return false;
}

std::string NoCompleteRunningMessage(long lastLine) {
  return (lastLine > 0 ? "Line " + std::to_string(lastLine) + ": the file" : std::string("The file")) +
         " ends without a complete running (a B record closed by an E record).\r\n"
         "No .lvl file was written.";
}

// Counts from 1 and passes over blank lines at the end: "a", "", "b", "" gives 3. A result of 0
// means that no line holds text.
long LastLineNumber(const std::vector<std::string>& lines) {
  for (std::size_t i = lines.size(); i > 0; --i)
    if (!TrimBlanks(lines[i - 1]).empty()) return static_cast<long>(i);
  return 0;
}

std::string EmptyRawFileMessage(const std::string& rawPath) {
  return rawPath + " is empty: it holds no line to translate.\r\nNo .lvl file was written.";
}

std::string LeftOutMessage(const LeftOutAtEnd& leftOut) {
  const auto line = [](long n) { return std::to_string(n); };
  std::string text;
  if (leftOut.cutLine > 0) {
    text = "Line " + line(leftOut.cutLine) + ": the file ends inside this line";
    if (leftOut.setupLine > 0 && leftOut.setupLine != leftOut.cutLine)
      text += ", in the setup begun on line " + line(leftOut.setupLine) +
              "; that setup was left out of the .lvl file.";
    else if (leftOut.setupLine > 0)
      text += "; its setup was left out of the .lvl file.";
    else
      text += "; the line was left out of the .lvl file.";
  } else if (leftOut.setupLine > 0) {
    text = "Line " + line(leftOut.setupLine) +
           ": the file ends inside the setup begun on this line; that setup was left out of the "
           ".lvl file.";
  }
  if (leftOut.runningLine > 0) {
    if (!text.empty()) text += "\r\n";
    text += "Line " + line(leftOut.runningLine) +
            ": the file ends inside the running begun on this line; the .lvl file has no E record "
            "for it.";
  }
  return text;
}

// An empty return means the files were written, even if records at the end were left out; that is
// told through `notice`, which stays empty on every failure. The check for a complete running
// comes before any lock or write, so a refused text leaves the old files alone.
std::string WriteTranslationFiles(const std::string& lvlPath, const std::string& lvlText,
                                  const std::string& errListPath, const std::string& listing,
                                  long lastLine, bool dropEmptyListing, const LeftOutAtEnd& leftOut,
                                  std::string* notice) {
  if (notice) notice->clear();
  if (!HoldsCompleteRunning(lvlText)) {
    if (!leftOut.any()) return NoCompleteRunningMessage(lastLine);
    return LeftOutMessage(leftOut) + "\r\n" + NoCompleteRunningMessage(lastLine);
  }
  const std::string said = leftOut.any() ? LeftOutMessage(leftOut) : std::string();
  // The left-out message joins the listing before the test for an empty one, so a listing that has
  // to tell of left-out records is never dropped.
  const std::string fullListing = said.empty() ? listing : listing + said + "\r\n";
  const bool dropListing = dropEmptyListing && fullListing.empty();
  // Both are made whole from the raw file: their locks, with no reading of
  // either, from here to the set's end (and the old listing's removal).
  FileChange lvlOut, listingOut;
  if (std::string why = lvlOut.beginWholeOutput(fs::path(lvlPath)); !why.empty())
    return "Unable to create " + lvlPath + "!\r\n" + why;
  if (!errListPath.empty()) {
    if (std::string why = listingOut.beginWholeOutput(fs::path(errListPath)); !why.empty())
      return "Unable to create " + errListPath + "!\r\n" + why;
  }
  // The field file and its listing as one set: a listing that cannot be
  // written leaves the old field file where it was, and the reverse.
  std::vector<SetFile> files;
  files.push_back(SetFile::Borrowing(fs::path(lvlPath), lvlText, OldVersion::ToRecycleBin));
  if (!dropListing) files.push_back(SetFile::Borrowing(fs::path(errListPath), fullListing, OldVersion::ToRecycleBin));
  if (std::string why = ReplaceFileSet(files); !why.empty()) {
    // Named as the file the failure names (its scratch file carries its name).
    const std::string listingName = fs::path(errListPath).filename().string();
    const bool listingFailed = !dropListing && !listingName.empty() && why.find(listingName) != std::string::npos;
    return "Unable to create " + (listingFailed ? errListPath : lvlPath) + "!\r\n" + why;
  }
  // An old listing goes; a folder of its name, or a file the user made
  // read-only, is not touched.
  if (dropListing && disk::IsFile(fs::path(errListPath)) && !IsReadOnlyFile(errListPath))
    RemoveThroughDoor(fs::path(errListPath));
  if (!said.empty() && notice) *notice = said + "\r\n" + kNotCompleteLine;
  return {};
}

// Tries out both folders by making and removing an empty scratch file beside each output, without
// touching the outputs themselves.
std::string CheckOutputFiles(const std::string& lvlPath, const std::string& errListPath) {
  for (const std::string* path : {&lvlPath, &errListPath}) {
    const fs::path scratch = ScratchPathBeside(fs::path(*path));
    // O_EXCL makes the open fail on a name already in use, so the file removed below is one made
    // here.
    const int fd = fileio::Open(scratch, O_WRONLY | O_CREAT | O_EXCL, 0644);
    // Worded as the replacement at the end would word it.
    if (fd < 0)
      return "Unable to create " + *path + "!\r\nUnable to write " + *path + ": " +
             fileio::ErrorText(errno);
    // An empty file that could be made: whether its close or removal
    // succeeds says nothing about the folder.
    fileio::Close(fd);
    disk::Remove(scratch);
  }
  return {};
}

std::string ReadObserversAndLines(const std::string& lvlPath, const std::string& rawPath,
                                  ObserverTable& observers, std::vector<std::string>& lines) {
  std::string failure = LoadObserverTable(observers, FolderOf(lvlPath));
  if (failure.empty()) ReadLines(rawPath, lines, failure);
  return failure;
}

// A prompt that returns false gives "", the same as an empty answer; AskAnswer is for callers that
// must tell the two apart.
std::string AskInput(PromptSink& prompts, const std::string& prompt, const std::string& title,
                     const std::string& def) {
  std::string answer;
  if (!prompts.input(prompt, title, def, answer)) answer.clear();
  return answer;
}

std::optional<std::string> AskAnswer(PromptSink& prompts, const std::string& prompt,
                                     const std::string& title, const std::string& def) {
  std::string answer;
  if (!prompts.input(prompt, title, def, answer)) return std::nullopt;
  return answer;
}

std::string RawProjectRecord() {
  // The title is cut to 68 characters: with an accession field of 8 the record is at most 2 + 8 +
  // 1 + 68 = 79 characters before its line end.
  return "P " + PadField("L" + strDataSetAccession, 8) + " " +
         PadField(strProjTitle, 0).substr(0, 68) + "\r\n";
}

// Turns the angle into millimetres of height per metre of sight: 10 seconds gives tan(10/3600
// degrees) * 1000, about 0.0485.
double CollimationPerMetre(double seconds) { return std::tan(DegToRad(seconds / 3600)) * 1000; }

bool AskCollimation(PromptSink& prompts, const std::string& runDate, const std::string& title,
                    double& collimation, std::string& failure) {
  const std::string answer =
      AskInput(prompts, "Enter collimation value in seconds\r\nfor running date " + runDate + ":", title);
  if (!IsNumericText(answer)) {
    failure = "invalid collimation value \"" + answer + "\".";
    return false;
  }
  collimation = CollimationPerMetre(Val(answer));  // typed answer, checked as a number above
  return true;
}

// Points the global strEquipWorkFile at this job while the object lives. The path is set before
// the lookup so that the lookup already runs under it; its two result texts are not used.
EquipWorkFileScope::EquipWorkFileScope(const std::string& lvlPath) : saved_(strEquipWorkFile) {
  strEquipWorkFile = lvlPath;
  std::string unusedLine, unusedMsg;
  LookupInstrument(kNoCodeRecorded, "0", unusedLine, unusedMsg);
}

// Runs on early returns too, so the former path comes back however the translation ends. Nested
// scopes must end in reverse order.
EquipWorkFileScope::~EquipWorkFileScope() { strEquipWorkFile = saved_; }

RawLines::RawLines() = default;
// Defined where ReadOnlyFile is a complete type, which deleting the held file requires.
RawLines::~RawLines() = default;

// Resets everything first, so a failed open leaves an object without lines. The old views are
// cleared before the old file is released, as they point into it.
std::string RawLines::open(const std::string& chosenPath) {
  const std::string rawPath = FileOnDisk(chosenPath);
  lines.clear();
  numbers.clear();
  cleaned.clear();
  lastLine = 0;
  lastLineUnended = false;
  bytes = 0;
  file.reset();
  // The failures ReadLines reports, in its words.
  if (!disk::Exists(fs::path(rawPath))) return "File not found!";
  if (desio::FileLength(rawPath) < 0) return desio::ErrorDescription(errno);
  auto opened = std::make_unique<ReadOnlyFile>();
  if (std::string why = opened->open(rawPath, &desio::ErrorDescription); !why.empty()) return why;
  file = std::move(opened);
  const std::string_view text = file->bytes();
  bytes = text.size();
  // Room for every line at once: no list is grown (and its memory touched)
  // more than once.
  const auto lineEnds = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  lines.reserve(lineEnds + 1);
  long count = 0;  // lines read so far
  const auto add = [&](std::string_view line) {
    ++count;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find('\r') != std::string_view::npos) {
      // A line with a CR inside cannot be a view of the file, so its cleaned copy is kept here and
      // viewed instead. The container must not move its strings as it grows, or the earlier views
      // would dangle.
      std::string& copy = cleaned.emplace_back(line);
      std::erase(copy, '\r');
      line = copy;
    }
    if (IsBlankLine(line)) return;
    lines.push_back(line);
    // `numbers` stays empty while index and line number run together. For "A", "", "B", the third
    // line finds count 3 but two lines held; the loop then lists 1 for "A" and 3 is added for "B".
    if (numbers.empty()) {
      if (static_cast<std::size_t>(count) == lines.size()) return;  // none passed over yet
      // The first line after one passed over: from here on the numbers are listed.
      numbers.reserve(lineEnds + 1);
      for (std::size_t i = 1; i < lines.size(); ++i) numbers.push_back(static_cast<long>(i));
    }
    numbers.push_back(count);
  };
  // Split at every LF; the piece after the last one is a line only when
  // something but CRs is left of it (a last LF's empty line is blank).
  std::size_t start = 0;
  for (std::size_t lf; (lf = text.find('\n', start)) != std::string_view::npos; start = lf + 1)
    add(text.substr(start, lf - start));
  if (text.find_first_not_of('\r', start) != std::string_view::npos) {
    const std::string_view last = text.substr(start);
    add(last);
    // A final piece ending in CR counts as ended, though it has no LF; one ending in text may have
    // been cut off.
    lastLineUnended = !IsBlankLine(last) && last.back() != '\r';
  }
  if (!lines.empty()) lastLine = number(lines.size() - 1);
  return {};
}

// Members are initialized in the order of their declaration, not of this list: `observers` must be
// declared before `failure`, whose initializer fills it.
TranslationInputs::TranslationInputs(const std::string& lvlPath, const std::string& rawPath)
    : workFile(lvlPath), failure(LoadObserverTable(observers, FolderOf(lvlPath))) {
  if (failure.empty()) failure = raw.open(rawPath);
  // lastLine is 0 also for a file of blank lines only, which is therefore refused as empty.
  if (failure.empty() && raw.lastLine == 0) failure = EmptyRawFileMessage(rawPath);
}
