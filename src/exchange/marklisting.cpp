#include "exchange/marklisting.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "exchange/scratchproject.h"
#include "platform/cp1252.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/writedoor.h"
#include "platform/writelock.h"
#include "store/markheight.h"
#include "store/markposition.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/pathhelpers.h"
#include "store/projectfile.h"
#include "store/projectfileio.h"
#include "store/texthelpers.h"
#include "platform/disk.h"

namespace fs = std::filesystem;

namespace {

// The marks of the project in SSN order, each read into CurDesc and handed
// to `visit` (which returns false to stop). "" or the failure.
template <class Visit>
std::string ForEachListedMark(const std::string& projectPath, Visit&& visit) {
  std::string errorText;
  IndexDesFile(projectPath, errorText);
  if (!errorText.empty()) return errorText;
  desio::RecordFile project;
  if (!project.open(projectPath, "rb", kDescRecordLength)) return project.error();
  for (int ssn = intLowSSN; ssn <= intHighSSN; ++ssn) {
    if (ssn < 0 || ssn > kMaxSsn) continue;
    const long recNo = intSSNIndex[static_cast<std::size_t>(ssn)];
    if (recNo <= 0) continue;
    if (!project.read(recNo, reinterpret_cast<char*>(&CurDesc))) return project.error();
    if (!visit()) break;
  }
  return {};
}

std::string Raw(std::string_view field) { return std::string(field); }

struct MarkFields {
  std::vector<std::string> fields;
  bool isNew = false;
  bool toLoad = false;
};

// The fields of CurDesc's listing line, in order; `csv` joins the
// hemispheres to their angles and gives the elevation four decimals.
MarkFields ListingFields(bool byQuad, bool csv) {
  const DescRecord& r = CurDesc;
  MarkFields m;
  auto& f = m.fields;
  f.push_back(Raw(r.SSN.view()));
  f.push_back(Raw(r.PID.view()));
  f.push_back(PadField(r.Designation.view(), 35));
  if (byQuad) {
    f.push_back(PadField(r.QuadName.view(), 38));
  } else {
    // In metres: a height stored in feet is turned into metres.
    const char* pattern = csv ? "###0.0000" : "###0.00000";
    const std::optional<double> metres = HeightInMetres(r.OrthoHeight.view(), r.OrthoHeightUnits.view());
    // A height that is no number (a lone ".") is none: the column stays blank.
    const std::string elevation = !metres ? PadFormat(std::string_view(), pattern)
                                  : HeightUnitsAreFeet(r.OrthoHeightUnits.view())
                                      ? PadFormat(*metres, pattern)
                                      : PadFormat(r.OrthoHeight.view(), pattern);
    // The letters as every product writes them: upper-case, a blank as N
    // and W (a mark without a position keeps its blanks).
    const MarkPosition position = PositionOf(r);
    f.push_back(position.letterOut(AngleAxis::Latitude) + PadField(position.latitude.fixed, 12));
    f.push_back(position.letterOut(AngleAxis::Longitude) + PadField(position.longitude.fixed, 13));
    f.push_back(elevation);
  }
  m.isNew = r.DRCode == "D";
  const std::string load = r.LoadFlag == "N" ? "N" : "Y";
  m.toLoad = load == "Y";
  for (std::string_view v :
       {r.DRCode.view(), r.RecCode.view(), r.SurfSetCode.view(), r.SurfStability.view(),
        m.isNew ? r.DateSet.view() : r.DateRecovered.view(), m.isNew ? r.SetCOP.view() : r.RecCOP.view(),
        r.Condition.view(), r.HOrder.view(), r.HTech.view(), r.VOrder.view(), r.VTech.view(),
        r.SatUse.view(), r.PhotoFlag.view()})
    f.push_back(Raw(v));
  f.push_back(r.SpellChecked == "Y" ? "Y" : "N");
  f.push_back(r.NeighborRun == "Y" ? "Y" : "N");
  f.push_back(Raw(r.DiscrepRun.view()));
  f.push_back(load);
  return m;
}

void AddLine(std::string& text, std::string_view line) {
  text += line;
  text += "\r\n";
}

void WriteListing(const std::string& projectPath, const std::string& outputPath, bool byQuad,
                  bool csv, std::string& ErrMsg, double day) {
  ErrMsg.clear();
  if (outputPath.empty()) {
    IndexDesFile(projectPath, ErrMsg);
    return;
  }

  std::string text;
  AddLine(text, MarkListingTitle(projectPath, day));
  AddLine(text, "");
  if (csv) {
    AddLine(text, std::string("SSN, PID,DESIGNATION,") +
                      (byQuad ? "USGS QUADRANGLE NAME," : "LATITUDE,LONGITUDE,ELEVATION,") +
                      "D/R,REC,SC,STAB,RPT DATE,COP,COND,HORD,HTEC,VORD,VTECK,GPS,PHOTO,SPELL,NBR,DISC,LOAD");
  } else {
    // The same three head lines in both layouts: over the position layout's
    // code columns, one column right of the quadrangle layout's.
    const auto headLine = [&text](std::size_t indent, std::string_view codes) {
      std::string line(indent, ' ');
      line += codes;
      AddLine(text, line);
    };
    headLine(95, "S              C H H V V   P S   D L");
    headLine(88, "D R    T              O O T O T G H P N I O");
    headLine(88, "/ E    A              N R E R E P O E B S A");
    AddLine(text, std::string("SSN  PID    DESIGNATION                         ") +
                      (byQuad ? "USGS QUADRANGLE NAME                   "
                              : "LATITUDE      LONGITUDE       ELEVATION ") +
                      "R C SC B RPT DATE COP D D C D C S T L R C D");
  }
  AddLine(text, "");

  int newMarks = 0, recovered = 0, toLoad = 0;
  ErrMsg = ForEachListedMark(projectPath, [&] {
    const MarkFields m = ListingFields(byQuad, csv);
    std::string line;
    for (std::size_t i = 0; i < m.fields.size(); ++i) {
      if (i > 0) line += csv ? "," : " ";
      line += m.fields[i];  // never quoted: a comma in a field goes out as it is
    }
    AddLine(text, line);
    (m.isNew ? newMarks : recovered)++;
    if (m.toLoad) ++toLoad;
    return true;
  });
  if (!ErrMsg.empty()) return;
  if (!csv) {
    const std::string indent(44, ' ');
    AddLine(text, "");
    AddLine(text, indent + "New marks set:   " + PadFormat(newMarks, "###0"));
    AddLine(text, indent + "Recovered marks: " + PadFormat(recovered, "###0"));
    AddLine(text, indent + "                 ----");
    AddLine(text, indent + "Total marks:     " + PadFormat(newMarks + recovered, "###0"));
    AddLine(text, "");
    AddLine(text, indent + "Marks to load:   " + PadFormat(toLoad, "###0"));
  }
  // Made whole from the project: a listing a viewer read before is no
  // reading of this write.
  ErrMsg = WriteWholeOutput(outputPath, text, OldVersion::Delete);
}

bool IsPhotoName(const std::string& lowerName) {
  for (std::string_view ext : {".jpg", ".jpeg", ".jpe", ".jfif"})
    if (lowerName.size() > ext.size() && lowerName.compare(lowerName.size() - ext.size(), ext.size(), ext) == 0)
      return true;
  return false;
}

std::string Lower(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

std::string MarkListingTitle(const std::string& projectPath, double day) {
  std::string title =
      "MARK LISTING FOR:  " + PathToCp1252(BaseName(projectPath)) + "  " + FormatDate(day, "dd mmmm yyyy");
  if (title.size() < 132) title.insert(0, (132 - title.size()) / 2, ' ');
  return title;
}

void WriteMarkListing(const std::string& projectPath, const std::string& outputPath, bool byQuad,
                      std::string& ErrMsg, double day) {
  WriteListing(projectPath, outputPath, byQuad, false, ErrMsg, day);
}

void WriteMarkListingCsv(const std::string& projectPath, const std::string& outputPath, bool byQuad,
                         std::string& ErrMsg, double day) {
  WriteListing(projectPath, outputPath, byQuad, true, ErrMsg, day);
}

void ExportPoi(const std::string& projectPath, const std::string& outputPath, std::string& ErrMsg) {
  ErrMsg.clear();
  std::string text, stop;
  const std::string failure = ForEachListedMark(projectPath, [&] {
    const DescRecord& r = CurDesc;
    const MarkPosition position = PositionOf(r);
    const std::string& latError = position.latitude.error;
    const std::string& lonError = position.longitude.error;
    if (!latError.empty() || !lonError.empty()) {
      stop = "\r\n" + (latError.empty() ? lonError : latError) + "\r\nSSN: " + BlankNuls(r.SSN.view());
      return false;
    }
    const double lat = RadToDeg(position.latitude.radians);
    // A longitude beyond 180 degrees (234 W, what the position window
    // stores for 126 E) is written at its distance on the other side, as
    // the KML writer writes it.
    double lon = -RadToDeg(position.longitude.radians);
    if (lon < -180) lon += 360;
    if (lon > 180) lon -= 360;
    AddLine(text, FormatNumber(lon, "####.00000") + "," + FormatNumber(lat, "#0.00000") + "," +
                      TrimBlanks(BlankNuls(r.Designation.view())));
    return true;
  });
  if (!failure.empty()) {
    ErrMsg = failure;
    return;
  }
  // The lines before a mark that stops the list stay in the file.
  if (std::string why = ReplaceFileSafely(outputPath, text, OldVersion::Delete); !why.empty()) {
    ErrMsg = "\r\n" + why;
    return;
  }
  ErrMsg = stop;
}

void ListProjectPhotos(const std::string& projectPath, const std::string& photoDir, std::string& ErrMsg) {
  ErrMsg.clear();
  // Plain names (matched whole) and the parts of "-3" names.
  std::unordered_set<std::string> names, parts;
  if (!photoDir.empty() && disk::IsFolder(photoDir)) {
    std::vector<disk::Entry> entries;
    disk::List(photoDir, entries);
    for (const disk::Entry& e : entries) {
      if (!e.isFile) continue;
      std::string name = ReplaceAll(Lower(e.name), "_", " ");
      if (!IsPhotoName(name)) continue;
      const std::size_t dash3 = name.find("-3", 1);
      if (dash3 == std::string::npos) {
        names.insert(name);
        continue;
      }
      std::size_t from = 0;
      for (std::size_t at; (at = name.find('-', from)) != std::string::npos; from = at + 1)
        parts.insert(name.substr(from, at - from));
      parts.insert(name.substr(from));
    }
  }

  // The records are read under the project's lock, kept to the write: no
  // write of the other program ends between them. A lock refused is said.
  FileWriteLock lock;
  if (std::string why = lock.take(FileOnDisk(fs::path(projectPath))); !why.empty()) {
    ErrMsg = why;
    return;
  }
  const long records = CountDescRecords(projectPath);
  if (records <= 1) return;
  std::vector<std::pair<long, char>> changes;
  {
    desio::RecordFile project;
    if (!project.open(projectPath, "rb", kDescRecordLength)) return;
    DescRecord r;
    for (long recNo = 2; recNo <= records; ++recNo) {
      if (!project.read(recNo, reinterpret_cast<char*>(&r))) return;
      const std::string designation = Lower(TrimBlanks(r.Designation.view()));
      const std::string pid = Lower(r.PID.view());
      const bool found = names.count(pid + "ph.jpg") || names.count(designation + "ph.jpg") ||
                         parts.count(pid) || (!designation.empty() && parts.count(designation));
      const char flag = found ? 'Y' : ' ';
      if (r.PhotoFlag[0] != flag) changes.emplace_back(recNo, flag);
    }
  }
  if (changes.empty()) return;
  ScratchProject copy;
  if (!copy.Open(projectPath).empty()) return;
  DescRecord r;
  for (const auto& [recNo, flag] : changes) {
    if (!copy.Read(recNo, r).empty()) return;
    r.PhotoFlag = std::string(1, flag);
    if (!copy.Write(recNo, r).empty()) return;
  }
  copy.Commit();
}
