#include "exchange/unifiedimport.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <utility>

#include "exchange/coordtext.h"
#include "exchange/scratchproject.h"
#include "exchange/unifiedrecords.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "store/anglehelpers.h"
#include "store/headerrecord.h"
#include "store/lookups.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"
#include "store/markposition.h"
#include "platform/disk.h"

namespace {

constexpr std::size_t kTextLimit = 4900;

bool Blank(std::string_view text) {
  return text.find_first_not_of(std::string_view(" \0", 2)) == std::string_view::npos;
}

std::string LineName(std::size_t lineNo) { return "Line " + std::to_string(lineNo); }

// The import of one file into a scratch copy of the project.
class UnifiedImporter {
 public:
  explicit UnifiedImporter(ScratchProject& project)
      : project_(project), records_(project.records() < 1 ? 1 : project.records()) {}

  // Walks the lines after the header. "" when every mark was stored; else
  // the failure (a write failure sets writeFailed()).
  std::string Run(const std::vector<std::string>& lines);
  bool writeFailed() const { return writeFailed_; }
  // The marks left out because they hold "@" (RecordEndSkipped).
  const std::vector<std::string>& skipped() const { return skipped_; }
  UnifiedProjectValues& values() { return values_; }
  bool WriteHeader(const DescRecord& header, std::string& errorText) {
    return WriteRecord(1, header, errorText);
  }

 private:
  bool WriteRecord(long recNo, const DescRecord& rec, std::string& errorText);
  void ProjectRecord(int code, std::string_view line);
  void MarkRecord(int code, std::string_view line);
  void TextRecord(std::string_view line);
  // Finishes and stores CurDesc; "" or the failure.
  std::string StoreMark();
  std::string Category(const std::string& surfType);

  ScratchProject& project_;
  long records_;
  UnifiedProjectValues values_;
  std::string text_;
  bool history_ = false;
  std::size_t markLine_ = 0;  // the line of the current mark's record 10
  bool writeFailed_ = false;
  bool pidLeftOut_ = false;  // the mark's record 10 is of a mark not recovered, without its PID
  std::vector<std::string> skipped_;
  std::map<std::string, std::string> categories_;
};

bool UnifiedImporter::WriteRecord(long recNo, const DescRecord& rec, std::string& errorText) {
  errorText = project_.Write(recNo, rec);
  writeFailed_ = writeFailed_ || !errorText.empty();
  return errorText.empty();
}

std::string UnifiedImporter::Category(const std::string& surfType) {
  if (auto it = categories_.find(surfType); it != categories_.end()) return it->second;
  const std::string c = MonumentCategory(surfType);
  categories_.emplace(surfType, c);
  return c;
}

void UnifiedImporter::ProjectRecord(int code, std::string_view line) {
  const std::string text = TrimBlanks(MidText(line, 11));
  auto append = [&text](std::optional<std::string>& to) {
    to = to.value_or("") + " " + text;
  };
  switch (code) {
    case 0: {
      std::string number, unit;
      SplitNumberUnit(TvlColumnText(line, TvlAccession, "AccessionText"), number, unit);
      values_.AccType = unit;
      values_.Accession = number;
      values_.Line = TrimBlanks(TvlColumnText(line, TvlAccession, "Line"));
      break;
    }
    case 1: values_.ProjTitle = text; break;
    case 2: case 3: case 4: append(values_.ProjTitle); break;
    case 5: values_.Comment = text; break;
    // The comment records after the first are appended as the title's are.
    case 6: case 7: case 8: case 9: append(values_.Comment); break;
    default: break;
  }
}

void UnifiedImporter::MarkRecord(int code, std::string_view line) {
  DescRecord& r = CurDesc;
  switch (code) {
    case 10: {
      ClearDescRecord();
      ApplyTvlColumns(TvlMark, line, r);
      {
        // The position stored by the one writer: degrees padded (a file of
        // earlier builds wrote "53000." for 5 30 N), letters upper-case.
        const MarkPosition given = PositionOf(r);
        SetPosition(r, StoredAngleOfText(given.latitude.field, given.latitude.letterField, AngleAxis::Latitude),
                    StoredAngleOfText(given.longitude.field, given.longitude.letterField, AngleAxis::Longitude));
      }
      if (r.DRCode == "P") r.DRCode = "D";
      const std::string apps = TvlColumnText(line, TvlMark, "Applications");
      if (apps.find('P') != std::string::npos) {
        r.SatUse = "Y";
        r.AppCodes = "";
      } else if (apps.find('N') != std::string::npos) {
        r.SatUse = "N";
        r.AppCodes = "";
      } else {
        r.SatUse = " ";
        r.AppCodes = apps;
      }
      // The export leaves the PID of a mark not recovered ("N") out of its
      // record: such a mark finds its PID in the project (StoreMark).
      pidLeftOut_ = r.RecCode == "N" && Blank(TvlColumnText(line, TvlMark, "PID"));
      if (Blank(TvlColumnText(line, TvlMark, "PID"))) {
        r.PID = "";
        if (r.DRCode == "R") r.RecCode = "F";
      }
      r.HSource = "S";
      r.Country = strDefCountry;
      break;
    }
    case 13: ApplyTvlColumns(TvlDesignation, line, r); break;
    case 15: ApplyTvlColumns(TvlAlias, line, r); break;
    case 20: {
      ApplyTvlColumns(TvlSetting, line, r);
      // The project's dates span the header's day and every recovery.
      const std::string recovered = TvlColumnText(line, TvlSetting, "DateRecovered");
      if (!Blank(recovered)) {
        if (!values_.DtStart || Val(recovered) < Val(*values_.DtStart)) values_.DtStart = recovered;
        if (!values_.DtComp || Val(recovered) > Val(*values_.DtComp)) values_.DtComp = recovered;
      }
      const std::string cop = TvlColumnText(line, TvlSetting, "RecCOP");
      if (!Blank(cop)) values_.COPInit = TrimBlanks(cop);
      break;
    }
    case 26:
      ApplyTvlColumns(TvlSurface, line, r);
      r.SurfCat = Category(r.SurfType.str());
      if (r.LogoAgency == "USCE  ") r.LogoAgency = "USE   ";
      break;
    case 28: ApplyTvlColumns(TvlStamping, line, r); break;
    case 29: {
      ApplyTvlColumns(TvlRod, line, r);
      const std::string units = TvlColumnText(line, TvlRod, "UnitSystem");
      if (units == "E") {
        r.FPRUnits = "IN";
        r.RodDepthUnits = "FT";
        r.SleeveUnits = "FT";
      } else if (units == "M") {
        r.FPRUnits = "CM";
        r.RodDepthUnits = "M";
        r.SleeveUnits = "M";
      }
      if (r.RodDepth.isBlank()) r.RodDepthUnits = "  ";
      if (r.SleeveDepth.isBlank()) r.SleeveUnits = "  ";
      if (r.FPRHeight.isBlank()) r.FPRUnits = "  ";
      break;
    }
    case 30: TextRecord(line); break;
    default: break;
  }
}

void UnifiedImporter::TextRecord(std::string_view line) {
  const std::string_view text = MidText(line, 11);
  // A short "RAD m/d/yyyy" line marks the text as the mark's history.
  if (MidText(line, 11, 4) == "RAD " && CountFields(text, "/") == 2 && TrimBlanks(line).size() < 30) {
    history_ = true;
    text_ += " ";
    return;
  }
  text_ += TrimTrailingBlanks(text) + " ";
}

std::string UnifiedImporter::StoreMark() {
  DescRecord& r = CurDesc;
  const double ssnValue = Val(BlankNuls(r.SSN.view()));
  if (ssnValue == 0) return {};
  if (!(ssnValue >= 0 && ssnValue <= kMaxSsn) || CIntRound(ssnValue) > kMaxSsn) {
    std::string why = kMsgErrorReadingTarvel;
    why += "\r\n" + LineName(markLine_);
    why += ": SSN [" + BlankNuls(r.SSN.view());
    why += "] is outside 0-9999; this mark and those after it were not imported.";
    return why;
  }
  const int ssn = CIntRound(ssnValue);
  if (ssn == 0) return {};

  std::string text = text_;
  if (text.size() > kTextLimit) text = text.substr(text.size() - kTextLimit);
  text = ReplaceAll(text, "\r\n", " ");
  text = ReplaceAll(text, "To reach", "\r\n\r\nTo reach");
  text = ReplaceAll(text, "$", "\r\n");

  // A coordinate written without its letter keeps the side record 10 gave.
  const WrittenPosition written = FindWrittenPosition(text);
  std::string lat = written.latitude.text, lon = written.longitude.text;
  if (!lat.empty() && !lon.empty()) {
    const MarkPosition given = PositionOf(r);
    if (!written.latitude.letterWritten && given.latitude.negative) lat[0] = 'S';
    if (!written.longitude.letterWritten && given.longitude.negative) lon[0] = 'E';
    SetPosition(r, StoredAngleOfText(lat.substr(1), lat.substr(0, 1), AngleAxis::Latitude),
                StoredAngleOfText(lon.substr(1), lon.substr(0, 1), AngleAxis::Longitude));
    if (r.HSource.isBlank()) r.HSource = "S";
    if (r.HOrder.isBlank()) r.HOrder = "4";
    if (r.HTech.isBlank()) r.HTech = "5";
    r.HDatum = "83";
  }
  // A position no mark can hold is named and not stored: the mark is
  // imported without one.
  if (const std::string why = UnholdablePosition(PositionOf(r)); !why.empty()) {
    skipped_.push_back(LineName(markLine_) + ": SSN " + TrimBlanks(BlankNuls(r.SSN.view())) + " " + why +
                       "; position not stored.");
    ClearPosition(r);
  }
  if (r.Condition == "O" && text.find("NOT RECOVERED") != std::string::npos) {
    r.RecCode = "N";
    r.Condition = "N";
  }
  if (history_) {
    r.HistText = text;
  } else {
    r.NewText = text;
    if (TrimTrailingBlanks(r.NewText.view()) == "RECOVERED AS DESCRIBED.") r.SpellChecked = "Y";
  }

  // A mark holding "@" is left out and named; the next one goes on.
  if (std::string why = RecordEndSkipped(r, false); !why.empty()) {
    skipped_.push_back(std::move(why));
    ClearDescRecord();
    text_.clear();
    history_ = false;
    return {};
  }
  auto& slot = intSSNIndex[static_cast<std::size_t>(ssn)];
  // A mark not recovered comes without its PID (the export leaves it out):
  // the project's mark of that SSN and designation keeps its PID and its
  // recovery code, as a file of its own export gives them back.
  if (pidLeftOut_ && slot > 1) {
    DescRecord held;
    const auto name = [](const DescRecord& d) { return TrimBlanks(BlankNuls(d.Designation.view())); };
    if (project_.Read(slot, held).empty() && !Blank(held.PID.view()) && name(held) == name(r)) {
      r.PID = held.PID;
      if (r.DRCode == "R") r.RecCode = "N";
    }
  }
  pidLeftOut_ = false;
  if (slot <= 1) slot = static_cast<int16_t>(++records_);
  std::string errorText;
  if (!WriteRecord(slot, r, errorText)) return errorText;
  ClearDescRecord();
  text_.clear();
  history_ = false;
  return {};
}

std::string UnifiedImporter::Run(const std::vector<std::string>& lines) {
  // The last line with anything on it; when it is the trailer (the header's
  // job code between asterisks and nothing after) it ends the last mark
  // whatever its code reads as.
  std::size_t last = lines.size();
  while (last > 1 && TrimBlanks(lines[last - 1]).empty()) --last;
  const std::string job = lines.empty() ? std::string() : std::string(MidText(lines[0], 7, 4));
  int previous = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const int code = TvlRecordCode(line);
    const bool trailer = i + 1 == last && MidText(line, 7, 4) == job && job.size() == 4 &&
                         TrimBlanks(MidText(line, 11)).empty();
    // A lower code ends the mark (at the next record 10 and at the trailer);
    // so does a record 10 straight after a record 10.
    if (code < previous || (code == 10 && previous == 10) || trailer) {
      if (std::string why = StoreMark(); !why.empty()) return why;
      if (trailer) break;
    } else {
      ProjectRecord(code, line);
    }
    if (code == 10) markLine_ = i + 1;
    MarkRecord(code, line);
    previous = code;
  }
  const double pending = Val(BlankNuls(CurDesc.SSN.view()));
  if (pending != 0) {
    std::string why = kMsgErrorReadingTarvel;
    why += "\r\nThe file ends without its trailer record: the mark with SSN ";
    why += TrimBlanks(BlankNuls(CurDesc.SSN.view()));
    why += " (" + LineName(markLine_);
    why += ") was not stored.";
    return why;
  }
  return {};
}

}  // namespace

void ImportUnifiedDescFile(const std::string& haPath, const std::string& projectPath,
                           const UnifiedHeaderBuilder& buildHeader, std::string& ErrMsg,
                           std::vector<std::string>* skipped) {
  ErrMsg.clear();
  if (skipped) skipped->clear();
  std::string bytes;
  if (std::string why = ReadWholeFile(haPath, bytes); !why.empty()) {
    ErrMsg = why;
    return;
  }
  const std::vector<std::string> lines = SplitLines(bytes);
  bytes.clear();
  UnifiedProjectValues header;
  if (!lines.empty()) {
    const std::string& first = lines[0];
    if (TvlColumnText(first, TvlHeader, "DataSet") != kGeodDescDataSet) {
      ErrMsg = kMsgInvalidFileType;
      return;
    }
    std::string code = TvlColumnText(first, TvlHeader, "Agency"), group, name;
    std::string lookupError;
    LookupAgency(code, group, name, &lookupError);
    header.JobCode = std::string(MidText(first, 8, 2));
    header.Agency = TrimBlanks(TvlColumnText(first, TvlHeader, "Agency"));
    header.AgcyGrp = TrimBlanks(group);
    header.AgcyName = TrimBlanks(name);
    header.DtStart = TvlColumnText(first, TvlHeader, "Date");
    header.DtComp = header.DtStart;
  } else {
    header.DtStart = "";
    header.DtComp = "";
  }

  // The copy takes the project's lock before anything is read of it.
  ScratchProject project;
  if (std::string why = project.Open(projectPath); !why.empty()) {
    ErrMsg = why;
    return;
  }
  // The project's SSN slots as it stands; a new project starts empty.
  if (disk::Exists(projectPath)) {
    std::string why;
    IndexDesFile(projectPath, why);
    if (!why.empty()) {
      ErrMsg = why;
      return;
    }
  } else {
    ResetProjectIndex();
  }

  UnifiedImporter importer(project);
  importer.values() = header;
  std::string failure = importer.Run(lines);
  ClearDescRecord();
  if (skipped) *skipped = importer.skipped();
  if (importer.writeFailed()) {
    ErrMsg = failure;
    return;
  }
  // A project value holding "@" is left out (the project keeps its own)
  // and named, as a mark holding one is.
  UnifiedProjectValues& values = importer.values();
  const std::pair<std::optional<std::string>*, const char*> named[] = {
      {&values.JobCode, "job code"},   {&values.Agency, "agency"},         {&values.AgcyGrp, "agency group"},
      {&values.AgcyName, "agency name"}, {&values.AccType, "accession code"}, {&values.Accession, "accession"},
      {&values.Line, "line"},          {&values.ProjTitle, "project title"}, {&values.Comment, "project comment"},
      {&values.COPInit, "chief of party"}, {&values.DtStart, "start date"},  {&values.DtComp, "completion date"}};
  for (const auto& [value, name] : named) {
    if (!*value || (*value)->find(kRecordEnd) == std::string::npos) continue;
    value->reset();
    if (skipped)
      skipped->push_back(std::string("The project header's ") + name + " was not imported: \"@\" in it.");
  }
  DescRecord head;
  std::string why;
  if (!buildHeader(importer.values(), head, why) || !importer.WriteHeader(head, why)) {
    ErrMsg = why.empty() ? std::string(kMsgErrorReadingTarvel) : why;
    return;
  }
  if (std::string commitWhy = project.Commit(); !commitWhy.empty()) {
    ErrMsg = commitWhy;
    return;
  }
  ErrMsg = failure;
}
