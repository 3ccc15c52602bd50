#include "exchange/bfileimport.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "exchange/scratchproject.h"
#include "exchange/unifiedrecords.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "store/fieldvalue.h"
#include "store/headerrecord.h"
#include "store/lookups.h"
#include "store/markposition.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"
#include "platform/disk.h"

namespace {

bool Blank(std::string_view text) {
  return text.find_first_not_of(std::string_view(" \0", 2)) == std::string_view::npos;
}

std::string Col(std::string_view line, int start, int width) {
  return FitText(MidText(line, start, width), static_cast<std::size_t>(width));
}

class BFileImporter {
 public:
  BFileImporter(ScratchProject& project, BFileMode mode) : project_(project), mode_(mode) {}

  // "" when the lines were walked; else the failure (records written so far
  // stay). In SSN mode the lines are first walked without writing, to find
  // the marks that would hold "@": every line of such a mark is left out
  // (its *86* heights too), so a mark left out leaves nothing of itself.
  std::string Run(const std::vector<std::string>& lines);
  const std::vector<std::string>& skipped() const { return skipped_; }

 private:
  std::string Header(std::string_view line);
  std::string Title(std::string_view line, bool continuation);
  std::string ControlPoint(std::string_view line, std::size_t lineNo);
  std::string Heights(std::string_view line, std::size_t lineNo);
  std::string ByDesignation(std::string_view line, const std::string& designation);
  // The SSN of a record 80 or 86, 0 (listed as skipped) when outside 1-9999.
  int Ssn(std::string_view line, std::size_t lineNo);
  // Reads the record of `ssn` into CurDesc when it has one (after clearing).
  std::string ReadSsn(int ssn, bool& found);
  std::string WriteSsn(int ssn);
  // Writes `r` at `recNo`, unless it holds "@": then it is left out and
  // named among the lines skipped (RecordEndSkipped).
  std::string Write(long recNo, const DescRecord& r);
  bool Skipped(const DescRecord& r, bool header);
  std::string BuildDesignationMap();
  std::string Walk(const std::vector<std::string>& lines);
  // True (and the mark named once) when `ssn` is a mark left out.
  bool LeftOut(int ssn);

  ScratchProject& project_;
  BFileMode mode_;
  bool newProject_ = false;
  bool headerWritten_ = false;
  long records_ = 0;
  std::string headerText_, titleText_, agency_;
  std::string setDate_, cop_, state_;
  std::map<std::string, std::vector<long>> designations_;
  std::vector<std::string> skipped_;
  // The walk that only looks: each mark's record as the lines build it,
  // and the marks that come to hold "@" with what names them.
  bool looking_ = false;
  std::map<int, DescRecord> looked_;
  std::map<int, std::string> leftOut_;
};

std::string BFileImporter::Header(std::string_view line) {
  std::string code = Col(line, 19, 6), group, name, error;
  LookupAgency(code, group, name, &error);
  if (!error.empty()) return error;
  agency_ = Col(line, 19, 6);
  headerText_ = std::string(kBFileHeaderStart) + Col(line, 73, 8) + std::string(15, ' ') +
                Col(line, 8, 2) + PadField(group, 1) + PadField(agency_, 6) + PadField(name, 80);
  return {};
}

// Records 10 and 11: the title; a new project's header record is rewritten
// (its other fields kept).
std::string BFileImporter::Title(std::string_view line, bool continuation) {
  const std::string text = std::string(MidText(line, 11, 70));
  if (!continuation)
    titleText_ = "A" + FitText(text, 280);
  else
    titleText_ = FitText(TrimBlanks(titleText_) + " " + text, 281);
  if (!newProject_) return {};
  DescRecord header;
  ClearRecord(header);
  if (project_.records() >= 1 && !project_.Read(1, header).empty()) ClearRecord(header);
  header.SSN = "0000";
  header.NewText = headerText_ + titleText_ + "B" + std::string(770, ' ');
  if (!continuation) {
    std::string region, third, error;
    NameForeignRegion(titleText_, region, third, &error);
    if (!error.empty()) return error;
    if (!region.empty()) strDefState = region;
  }
  if (records_ < 1) records_ = 1;
  if (looking_) return {};
  if (Skipped(header, true)) return {};
  headerWritten_ = true;
  return project_.Write(1, header);
}

int BFileImporter::Ssn(std::string_view line, std::size_t lineNo) {
  const std::string text = Col(line, 11, 4);
  const double v = Val(BlankNuls(text));
  if (v >= 1 && v <= kMaxSsn) return CIntRound(v);
  skipped_.push_back("Line " + std::to_string(lineNo) + ": SSN [" + text + "] outside 1-9999 - skipped.");
  return 0;
}

std::string BFileImporter::ReadSsn(int ssn, bool& found) {
  ClearDescRecord();
  if (looking_) {
    if (const auto it = looked_.find(ssn); it != looked_.end()) {
      CurDesc = it->second;
      found = true;
      return {};
    }
  }
  const long slot = intSSNIndex[static_cast<std::size_t>(ssn)];
  found = slot > 1;
  return found ? project_.Read(slot, CurDesc) : std::string();
}

bool BFileImporter::Skipped(const DescRecord& r, bool header) {
  std::string why = RecordEndSkipped(r, header);
  if (why.empty()) return false;
  // Named once: a title of two records, or a mark met twice, is one entry.
  if (std::find(skipped_.begin(), skipped_.end(), why) == skipped_.end()) skipped_.push_back(std::move(why));
  return true;
}

std::string BFileImporter::Write(long recNo, const DescRecord& r) {
  if (Skipped(r, recNo == 1)) return {};
  return project_.Write(recNo, r);
}

bool BFileImporter::LeftOut(int ssn) {
  const auto it = leftOut_.find(ssn);
  if (it == leftOut_.end()) return false;
  if (std::find(skipped_.begin(), skipped_.end(), it->second) == skipped_.end()) skipped_.push_back(it->second);
  return true;
}

std::string BFileImporter::WriteSsn(int ssn) {
  if (looking_) {
    looked_[ssn] = CurDesc;
    if (std::string why = RecordEndSkipped(CurDesc, false); !why.empty()) leftOut_.emplace(ssn, std::move(why));
    return {};
  }
  if (Skipped(CurDesc, false)) return {};
  auto& slot = intSSNIndex[static_cast<std::size_t>(ssn)];
  if (slot <= 1) {
    if (records_ < 1) records_ = 1;  // record 1 stays the header's
    slot = static_cast<int16_t>(++records_);
  }
  return project_.Write(slot, CurDesc);
}

// The position of a record 80: DDMMSS.sssss and DDDMMSS.sssss with their
// hemispheres, as stored (the letters upper-case when they are letters of
// their axis; a coordinate whose columns are blank stays blank, no text of
// a lone point).
void TakePosition(std::string_view line, DescRecord& r) {
  const auto coordinate = [&](int whole, int wholeWidth, int decimals, int letter, AngleAxis axis) {
    const std::string digits = Col(line, whole, wholeWidth) + "." + Col(line, decimals, 5);
    const std::string text = Blank(Col(line, whole, wholeWidth + 5)) ? std::string() : digits;
    return StoredAngleOfText(text, Col(line, letter, 1), axis);
  };
  SetPosition(r, coordinate(45, 6, 51, 56, AngleAxis::Latitude), coordinate(57, 7, 64, 69, AngleAxis::Longitude));
}

std::string BFileImporter::BuildDesignationMap() {
  DescRecord r;
  for (long recNo = 2; recNo <= project_.records(); ++recNo) {
    if (std::string why = project_.Read(recNo, r); !why.empty()) return why;
    designations_[TrimBlanks(BlankNuls(r.Designation.view()))].push_back(recNo);
  }
  return {};
}

std::string BFileImporter::ByDesignation(std::string_view line, const std::string& designation) {
  const auto found = designations_.find(designation);
  if (found == designations_.end()) return {};
  DescRecord r;
  for (long recNo : found->second) {
    if (std::string why = project_.Read(recNo, r); !why.empty()) return why;
    TakePosition(line, r);
    r.HDatum = strDefHDatum;
    r.HOrder = Col(line, 79, 1);
    if (Blank(Col(line, 52, 3))) {
      r.HOrder = "4";
      r.HClass = "0";
    } else {
      r.HSource = "A";
      r.HTech = " ";
    }
    if (std::string why = Write(recNo, r); !why.empty()) return why;
  }
  return {};
}

std::string BFileImporter::ControlPoint(std::string_view line, std::size_t lineNo) {
  const std::string designation = TrimBlanks(Col(line, 15, 30));
  if (!Blank(Col(line, 77, 2))) state_ = Col(line, 77, 2);
  if (mode_ == BFileMode::Designation) return ByDesignation(line, designation);

  const int ssn = Ssn(line, lineNo);
  if (ssn == 0 || LeftOut(ssn)) return {};
  bool found = false;
  if (std::string why = ReadSsn(ssn, found); !why.empty()) return why;
  DescRecord& r = CurDesc;
  if (!found) {
    r.DRCode = "D";
    r.Country = strDefCountry;
    r.State = state_;
    r.SatUse = "Y";
    r.SetAgency = agency_;
    r.DateSet = setDate_;
    r.SetCOP = cop_;
    r.SurfCat = "O";
    r.SurfType = "Z";
    r.SurfMagCode = "N";
    r.SurfStability = "D";
    r.SurfSetCode = "00";
    r.LogoAgency = "NONE";
    r.NewText = "NO DESCRIPTION SUBMITTED FOR THIS POINT.  TEXT CREATED BY PARVANE.";
  }
  r.SSN = FormatNumber(ssn, "0000");
  r.Designation = designation;
  TakePosition(line, r);
  r.HOrder = Col(line, 79, 1);
  r.HClass = Col(line, 80, 1);
  r.HSource = "A";
  r.HDatum = strDefHDatum;
  r.HTech = "G";
  return WriteSsn(ssn);
}

std::string BFileImporter::Heights(std::string_view line, std::size_t lineNo) {
  if (mode_ == BFileMode::Designation) return {};
  const int ssn = Ssn(line, lineNo);
  if (ssn == 0 || LeftOut(ssn)) return {};
  bool found = false;
  if (std::string why = ReadSsn(ssn, found); !why.empty()) return why;
  DescRecord& r = CurDesc;
  // A height whose columns hold no number was not given (the GPS project
  // files write none but a source "A" one): the mark keeps the height it
  // held, and a new mark has none (a lone "." would read as 0 m
  // everywhere).
  auto height = [&](int whole, int decimals) -> std::optional<std::string> {
    const std::string text = Col(line, whole, 4) + "." + Col(line, decimals, 3);
    if (!HoldsNumber(text)) return std::nullopt;
    return PadField(text, 10);
  };
  r.SSN = FormatNumber(ssn, "0000");
  if (const std::optional<std::string> ortho = height(17, 21)) {
    r.OrthoHeight = *ortho;
    r.OrthoHeightUnits = "M ";
  }
  r.VSource = Col(line, 24, 1) == "A" ? "A" : "S";
  r.VOrder = Col(line, 25, 1);
  r.VClass = Col(line, 26, 1);
  r.VDatum = Col(line, 28, 2);
  if (const std::optional<std::string> ellipsoid = height(46, 50)) r.EllipHeight = *ellipsoid;
  r.ESource = Col(line, 53, 1) == "A" ? "A" : "S";
  if (const std::optional<std::string> geoid = height(36, 40)) r.GeoidHeight = *geoid;
  r.GeoidModel = Col(line, 43, 1);
  r.GeoidSource = "A";
  r.EOrder = Col(line, 54, 1);
  r.EClass = Col(line, 55, 1);
  r.EDatum = Col(line, 56, 1);
  r.ETech = "G";
  return WriteSsn(ssn);
}

std::string BFileImporter::Run(const std::vector<std::string>& lines) {
  if (mode_ == BFileMode::Designation)
    if (std::string why = BuildDesignationMap(); !why.empty()) return why;
  if (mode_ == BFileMode::Ssn) {
    // The look leaves the program-wide defaults as they were: the real walk
    // meets each record 13 and title at its own line.
    const std::string hDatum = strDefHDatum, state = strDefState;
    looking_ = true;
    Walk(lines);  // a failure is met again, at its line, by the real walk
    looking_ = false;
    strDefHDatum = hDatum;
    strDefState = state;
    looked_.clear();
    skipped_.clear();
    headerWritten_ = false;
  }
  return Walk(lines);
}

std::string BFileImporter::Walk(const std::vector<std::string>& lines) {
  records_ = project_.records();
  newProject_ = records_ <= 1;
  setDate_.clear();
  cop_.clear();
  state_.clear();
  agency_.clear();
  headerText_.clear();
  titleText_.clear();
  if (strDefHDatum.empty()) strDefHDatum = "83";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (i == 0)
      if (std::string why = Header(line); !why.empty()) return why;
    const std::string code = std::string(MidText(line, 8, 2));
    std::string why;
    if (code == "10") {
      why = Title(line, false);
    } else if (code == "11") {
      why = Title(line, true);
    } else if (code == "12") {
      setDate_ = Col(line, 11, 6);
      cop_ = Col(line, 23, 3);
      if (Blank(cop_)) cop_ = strDefCOP;
      if (!Blank(Col(line, 77, 2))) state_ = Col(line, 77, 2);
    } else if (code == "13") {
      if (Col(line, 11, 24).find("83") != std::string::npos) strDefHDatum = "83";
    } else if (code == "80") {
      why = ControlPoint(line, i + 1);
    } else if (code == "86") {
      why = Heights(line, i + 1);
    }
    if (!why.empty()) return why;
  }
  // A project begun by this import always gets its header record.
  if (looking_) return {};
  if (project_.records() < 1 && !headerWritten_ && records_ >= 1) {
    DescRecord header;
    ClearRecord(header);
    header.SSN = "0000";
    header.NewText = headerText_ + "A" + std::string(280, ' ') + "B" + std::string(770, ' ');
    return Write(1, header);
  }
  return {};
}

}  // namespace

BFileImportResult ImportBFile(const std::string& path, const std::string& projectPath, BFileMode mode) {
  BFileImportResult result;
  std::string bytes;
  if (std::string why = ReadWholeFile(path, bytes); !why.empty()) {
    result.message = "\r\n" + why;
    return result;
  }
  const std::vector<std::string> lines = SplitLines(bytes);
  bytes.clear();
  if (lines.empty() || MidText(lines[0], 11, 7) != "HZTLOBS") {
    result.message = kMsgBFileInvalid;
    return result;
  }

  // The copy takes the project's lock before anything is read of it.
  ScratchProject project;
  if (std::string why = project.Open(projectPath); !why.empty()) {
    result.message = "\r\n" + why;
    return result;
  }
  const bool exists = disk::Exists(projectPath);
  if (exists && CountDescRecords(projectPath) > 1) {
    std::string why;
    IndexDesFile(projectPath, why);
    if (!why.empty()) {
      result.message = why + "\r\n";
      return result;
    }
    ClearDescRecord();
  } else {
    ResetProjectIndex();
  }
  BFileImporter importer(project, mode);
  const std::string failure = importer.Run(lines);
  // Records written before a failure stay, as they always have.
  if (std::string why = project.Commit(); !why.empty()) {
    result.message = "\r\n" + why;
    return result;
  }
  if (!failure.empty()) {
    result.message = "\r\n" + failure;
    return result;
  }
  result.completed = true;
  result.message = kMsgImportComplete;
  for (const std::string& s : importer.skipped()) result.message += "\r\n" + s;
  return result;
}
