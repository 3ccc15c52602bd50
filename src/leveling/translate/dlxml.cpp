#include "leveling/translate/dlxml.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "leveling/translate/lvlrecord.h"
#include "leveling/translate/rawtranslate.h"
#include "leveling/common/marksource.h"
#include "leveling/common/marktable.h"
#include "platform/largebuffer.h"
#include "platform/oldtext.h"
#include "store/filelines.h"
#include "store/pathhelpers.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"

namespace {

constexpr double kFeetPerMetre = 3.28083333333333;
constexpr float kMissingTemp = -99.0f;

// The pieces of `text` cut at every `mark` (the marks dropped).
std::vector<std::string_view> CutAt(std::string_view text, std::string_view mark) {
  std::vector<std::string_view> pieces;
  std::size_t from = 0;
  for (;;) {
    const std::size_t hit = text.find(mark, from);
    if (hit == std::string_view::npos) {
      pieces.push_back(text.substr(from));
      return pieces;
    }
    pieces.push_back(text.substr(from, hit - from));
    from = hit + mark.size();
  }
}

// The text between the first "<name>" and the first "</name>" (the first
// anywhere in the piece, which must not come before the opening tag); false
// when either tag is missing. Tag names are short words of this file.
bool Element(std::string_view piece, std::string_view name, std::string_view& value) {
  char open[40], close[40];
  if (name.size() + 3 > sizeof close) return false;
  open[0] = close[0] = '<';
  close[1] = '/';
  name.copy(open + 1, name.size());
  name.copy(close + 2, name.size());
  open[name.size() + 1] = close[name.size() + 2] = '>';
  const std::string_view opening(open, name.size() + 2), closing(close, name.size() + 3);
  const std::size_t start = piece.find(opening);
  if (start == std::string_view::npos) return false;
  const std::size_t end = piece.find(closing);
  if (end == std::string_view::npos || end < start + opening.size()) return false;
  value = piece.substr(start + opening.size(), end - start - opening.size());
  return true;
}
bool Element(std::string_view piece, std::string_view name, std::string& value) {
  std::string_view text;
  if (!Element(piece, name, text)) return false;
  value = text;
  return true;
}

// Where the tags of a measurement first stand in its piece, found in one
// pass over the piece: at every "<", whichever of the tags begins there. The
// same places a search for each tag finds.
struct MeasurementTags {
  static constexpr std::string_view kNames[] = {"Type", "PointName", "Time", "MeasuredValue", "Distance"};
  static constexpr std::size_t kType = 0;
  std::size_t open[std::size(kNames)], close[std::size(kNames)];  // npos where there is none

  void Scan(std::string_view piece) {
    std::fill(std::begin(open), std::end(open), std::string_view::npos);
    std::fill(std::begin(close), std::end(close), std::string_view::npos);
    for (std::size_t at = piece.find('<'); at != std::string_view::npos; at = piece.find('<', at + 1)) {
      std::string_view rest = piece.substr(at + 1);
      const bool closing = !rest.empty() && rest[0] == '/';
      if (closing) rest.remove_prefix(1);
      for (std::size_t k = 0; k < std::size(kNames); ++k) {
        const std::string_view name = kNames[k];
        if (rest.size() > name.size() && rest[name.size()] == '>' && rest.substr(0, name.size()) == name) {
          std::size_t& first = closing ? close[k] : open[k];
          if (first == std::string_view::npos) first = at;
          break;
        }
      }
    }
  }
  // Element(piece, kNames[k], value) of the scanned piece.
  bool Element(std::string_view piece, std::size_t k, std::string_view& value) const {
    const std::size_t tag = kNames[k].size() + 2;  // "<name>"
    if (open[k] == std::string_view::npos || close[k] == std::string_view::npos || close[k] < open[k] + tag)
      return false;
    value = piece.substr(open[k] + tag, close[k] - open[k] - tag);
    return true;
  }
};

class XmlTranslation {
 public:
  XmlTranslation() {
    // The lowest SSN of each designation, so a look-up finds what a scan
    // from intLowSSN upwards would. A D-file's designations are kept with
    // the blanks that fill their field: a point is named without them.
    // The job's marks above the table's highest are found too.
    const int high = std::min<int>(HighestSsnOfJob(), kMarkTableSize - 1);
    for (int ssn = std::max<int>(intLowSSN, 0); ssn <= high; ++ssn)
      firstSsn_.emplace(TrimTrailingBlanks(strMarkDesig[static_cast<std::size_t>(ssn)]), ssn);
    savedLow_ = intLowSSN;
    savedHigh_ = intHighSSN;
  }

  // "" or the failure, naming the raw file's line it stopped at; the mark
  // table is put back after a failure. `text` is the file's lines joined,
  // `lineStarts` where each of them begins in it.
  std::string Run(const std::string& text, const std::vector<std::size_t>& lineStarts) {
    text_ = text;
    ReserveLarge(lvl_, text.size() / 8);
    lineStarts_ = &lineStarts;
    const std::vector<std::string_view> blocks = CutAt(text, "<DLRun>");
    std::string unit;
    if (!Element(blocks[0], "DistanceUnitIndicator", unit)) {
      // The header ends where the first run begins.
      const std::size_t end = blocks.size() > 1 ? blocks[0].size() : text.size();
      return Undo(LineAt(end) + "The header has no <DistanceUnitIndicator>.");
    }
    feet_ = unit == "USFeet";
    for (std::size_t b = 0; b < blocks.size() && failure_.empty(); ++b) Block(b, blocks[b]);
    if (!failure_.empty()) return Undo(failure_);
    if (setupOpen_) {
      // The file ends inside a setup: a section that it opened holds
      // nothing, and goes too.
      if (setupCount_ == 0 && sectionOpenedInSetup_) lvl_.resize(lvlBeforeSection_);
      leftOutSetup_ = LineNumberAt(setupAt_);
    }
    return {};
  }

  const std::string& lvl() const { return lvl_; }
  // The raw file's line of the setup the file ends inside: a backsight
  // without its foresight in the last run (0: none).
  long leftOutSetup() const { return leftOutSetup_; }

 private:
  std::string Undo(const std::string& why) {
    for (int ssn : added_) {
      strMarkDesig[static_cast<std::size_t>(ssn)].clear();
      DropMarkAdded(ssn);
    }
    intLowSSN = savedLow_;
    intHighSSN = savedHigh_;
    return why;
  }
  // "Line <n>: " of the line holding the character at `offset` of the text.
  std::string LineAt(std::size_t offset) const {
    return "Line " + std::to_string(LineNumberAt(offset)) + ": ";
  }
  long LineNumberAt(std::size_t offset) const {
    const auto& starts = *lineStarts_;
    // The end of the text is on the line of its last character.
    if (!text_.empty() && offset >= text_.size()) offset = text_.size() - 1;
    const auto after = std::upper_bound(starts.begin(), starts.end(), offset);
    return after == starts.begin() ? 1 : static_cast<long>(after - starts.begin());
  }
  // Where a piece cut out of the text by CutAt begins, with the mark it was
  // cut at (`markSize` characters before it).
  std::size_t PieceStart(std::string_view piece, std::size_t markSize) const {
    const std::size_t at = static_cast<std::size_t>(piece.data() - text_.data());
    return at >= markSize ? at - markSize : 0;
  }
  // "Header: ", "Run 2: ", "Run 2, measurement 3: ": the part being
  // translated, for a failure.
  std::string Where() const {
    if (measurement_ < 0) return block_ == 0 ? "Header: " : "Run " + std::to_string(block_) + ": ";
    return (block_ == 0 ? "Header" : "Run " + std::to_string(block_)) + ", measurement " +
           std::to_string(measurement_) + ": ";
  }
  void Fail(const std::string& why) {
    if (failure_.empty()) failure_ = LineAt(at_) + Where() + why;
  }
  void Write(const std::string& refusal) {
    if (!refusal.empty()) Fail(refusal);
  }

  void Block(std::size_t b, std::string_view block) {
    block_ = b;
    measurement_ = -1;
    setupOpen_ = false;
    at_ = PieceStart(block, b == 0 ? 0 : std::string_view("<DLRun>").size());
    if (b > 0) {
      std::string note;
      if (!Element(block, "Note", note)) return Fail("no <Note>.");
      const std::size_t us = note.find('_', 1);
      if (us != std::string::npos) closingName_ = note.substr(us + 1);
    }
    const std::vector<std::string_view> pieces = CutAt(block, "<DLMeasurement>");
    MeasurementTags tags, nextTags;
    bool nextScanned = false;  // nextTags hold the piece after the one before
    for (std::size_t p = 0; p < pieces.size() && failure_.empty(); ++p) {
      if (nextScanned) tags = nextTags;
      else tags.Scan(pieces[p]);
      nextScanned = false;
      if (tags.open[MeasurementTags::kType] == std::string_view::npos) continue;
      measurement_ = static_cast<long>(p);
      at_ = PieceStart(pieces[p], p == 0 ? 0 : std::string_view("<DLMeasurement>").size());
      bool superseded = false;
      if (p + 1 < pieces.size()) {
        nextTags.Scan(pieces[p + 1]);
        nextScanned = true;
        std::string_view nextType;
        superseded = nextTags.Element(pieces[p + 1], MeasurementTags::kType, nextType) && nextType == "FS";
      }
      Measurement(pieces[p], tags, superseded);
    }
    if (failure_.empty() && setupCount_ > 0) {
      // A run's end closes the section.
      at_ = PieceStart(block, 0) + block.size();
      CloseSection(-1);
    }
  }

  void Measurement(std::string_view piece, const MeasurementTags& tags, bool superseded) {
    std::string_view texts[std::size(MeasurementTags::kNames)];
    for (std::size_t k = 0; k < std::size(MeasurementTags::kNames); ++k)
      if (!tags.Element(piece, k, texts[k]))
        return Fail("no <" + std::string(MeasurementTags::kNames[k]) + ">.");
    const std::string_view type = texts[0], pointName = texts[1], value = texts[3], distance = texts[4];
    name_ = pointName;
    std::string& name = name_;
    if (!Resolve(name)) return;
    const std::size_t before = lvl_.size();
    const bool opensSection = !sectionOpen_;
    if (type == "BS" && !setupOpen_) {
      setupOpen_ = true;
      setupAt_ = at_;
      sectionOpenedInSetup_ = opensSection;
      lvlBeforeSection_ = before;
    }
    if (!sectionOpen_) {
      if (!SectionSsn()) return;
      Write(WriteLvlBRecord(lvl_, "", "", ssn_, kMissingTemp, -1, -1, "", "", 0, "", false));
      sectionOpen_ = true;
    }
    // A blank value or distance was not measured: no value, and the
    // section's sums over it are none.
    double reading = LvlFieldValue(value), sight = LvlFieldValue(distance);
    if (feet_) {
      reading /= kFeetPerMetre;
      sight /= kFeetPerMetre;
    }
    if (type == "BS") {
      bsReading_ = reading;
      bsDistance_ = static_cast<float>(sight);
    } else {
      fsReading_ = reading;
      fsDistance_ = static_cast<float>(sight);
    }
    if (type == "FS" && !superseded) {
      setupOpen_ = false;
      ++setupCount_;
      runDistance_ += bsDistance_ + fsDistance_;
      runImbalance_ += bsDistance_ - fsDistance_;
      elevDiff_ += bsReading_ - fsReading_;
      float lower = kMissingTemp, upper = kMissingTemp;
      Write(WriteLvlSRecord(lvl_, setupCount_, bsReading_, 1, 0, bsDistance_, fsReading_, 1, 0,
                            fsDistance_, lower, upper, 0, 0));
    }
    if (name == closingName_ && setupCount_ > 0) CloseSection(0);
  }

  // A section's end point needs an SSN: a turning point without one stops
  // the translation there.
  bool SectionSsn() {
    if (ssn_ != kNoSsn) return true;
    Fail("no SSN left in the mark table for " + name_ + ".");
    return false;
  }

  void CloseSection(int16_t endRodOnMark) {
    if (!SectionSsn()) return;
    Write(WriteLvlERecord(lvl_, ssn_, kMissingTemp, -1, -1, "", setupCount_, runImbalance_,
                          runDistance_, elevDiff_, false, kMissingTemp, kMissingTemp, endRodOnMark));
    sectionOpen_ = false;
    setupCount_ = 0;
    runImbalance_ = runDistance_ = 0;
    elevDiff_ = 0;
  }

  // The SSN of a point name (see the header); a new mark is added.
  bool Resolve(std::string& name) {
    int found = -1;
    const char last = name.empty() ? '\0' : name.back();
    if (last == 'A' || last == 'B' || last == 'C') {
      const auto hit = firstSsn_.find(name.substr(0, name.size() - 1));
      if (hit != firstSsn_.end()) found = hit->second;
    }
    const auto exact = firstSsn_.find(name);
    if (exact != firstSsn_.end() && (found < 0 || exact->second < found)) found = exact->second;
    else if (found >= 0) name = TrimTrailingBlanks(strMarkDesig[static_cast<std::size_t>(found)]);
    // A table without marks: the point goes after the highest SSN.
    const int ssn = found >= 0 ? found : HighestSsnOfJob() + 1;
    const bool turningPoint = name.rfind("TP", 0) == 0;
    if (ssn < 0 || ssn >= kMarkTableSize) {
      // A turning point is no mark: it needs a number only where a section
      // begins or ends at it (SectionSsn).
      if (turningPoint && found < 0) {
        ssn_ = kNoSsn;
        return true;
      }
      Fail("no SSN left in the mark table for " + name + ".");
      return false;
    }
    ssn_ = static_cast<int16_t>(ssn);
    if (!turningPoint && strMarkDesig[static_cast<std::size_t>(ssn)].empty()) {
      // Above the table's marks and the job's, so no SSN is given twice.
      const int added = HighestSsnOfJob() + 1;
      if (added >= kMarkTableSize) {
        Fail("no SSN left in the mark table for " + name + ".");
        return false;
      }
      intHighSSN = static_cast<int16_t>(added);
      if (intLowSSN > intHighSSN) intLowSSN = intHighSSN;
      strMarkDesig[static_cast<std::size_t>(added)] = name;
      // The run's own mark: it keeps its SSN through a read again of the
      // description file (marksource.h).
      NoteMarkAdded(added, name);
      added_.push_back(added);
      firstSsn_.emplace(name, added);
    }
    return true;
  }

  std::unordered_map<std::string, int> firstSsn_;
  int16_t savedLow_ = 0, savedHigh_ = 0;
  std::vector<int> added_;
  std::string failure_, lvl_, name_;
  std::size_t block_ = 0;
  long measurement_ = -1;  // of the block; -1 for the block itself
  std::string_view text_;
  const std::vector<std::size_t>* lineStarts_ = nullptr;
  std::size_t at_ = 0;  // where the part being translated begins in the text
  bool feet_ = false, sectionOpen_ = false;
  // The setup being read: open from its backsight to its foresight.
  bool setupOpen_ = false, sectionOpenedInSetup_ = false;
  std::size_t setupAt_ = 0, lvlBeforeSection_ = 0;
  long leftOutSetup_ = 0;
  std::string closingName_;
  static constexpr int16_t kNoSsn = -1;  // a turning point above the table's numbers
  int16_t setupCount_ = 0, ssn_ = 0;
  float runImbalance_ = 0, runDistance_ = 0;
  double elevDiff_ = 0;
  double bsReading_ = 0, fsReading_ = 0;
  float bsDistance_ = 0, fsDistance_ = 0;
};

}  // namespace

void TranslateDigitalLevelXml(std::string& inputPath, std::string& lvlPath,
                              std::string& errListPath, std::string& ErrMsg,
                              std::string& LeftOutNotice) {
  ErrMsg.clear();
  LeftOutNotice.clear();
  ObserverTable observers;  // only has to be readable
  ErrMsg = LoadObserverTable(observers, FolderOf(lvlPath));
  if (!ErrMsg.empty()) return;
  FileLines file;
  ErrMsg = file.open(inputPath);
  if (!ErrMsg.empty()) return;
  const std::vector<std::string_view>& lines = file.lines();
  std::size_t size = 0;
  for (const std::string_view line : lines) size += line.size();
  std::string text;
  text.reserve(size);
  std::vector<std::size_t> lineStarts;
  lineStarts.reserve(lines.size());
  long lastLine = 0;  // the last line that is not blank
  for (std::size_t i = 0; i < lines.size(); ++i) {
    lineStarts.push_back(text.size());
    text += lines[i];
    if (!IsBlankLine(lines[i])) lastLine = static_cast<long>(i + 1);
  }
  if (lastLine == 0) {
    ErrMsg = EmptyRawFileMessage(inputPath);
    return;
  }
  XmlTranslation translation;
  ErrMsg = translation.Run(text, lineStarts);
  if (!ErrMsg.empty()) return;
  LeftOutAtEnd leftOut;
  leftOut.setupLine = translation.leftOutSetup();
  ErrMsg = WriteTranslationFiles(lvlPath, translation.lvl(), errListPath, "", lastLine, false, leftOut,
                                &LeftOutNotice);
}
