/*
 * Builds the text files of a GPS project from stored mark records: a B-file of numbered records, a
 * station list and four adjustment control files. WriteGpsProjectFiles drives the work: it reads
 * the picked marks, checks them and the targets, takes the locks, composes the texts in memory and
 * replaces the six files in one call. The builders put fixed-column lines through a
 * DatasheetPrinter into a string, and those of the B-file share a sequence number that the caller
 * passes from one to the next. HeightsOf gives them one common reading of a mark's heights.
 */
#include "gpsmap/gpsfiles.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "datasheet/datasheetprint.h"
#include "exchange/unifiedrecords.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/wholenumber.h"
#include "platform/writedoor.h"
#include "platform/writelock.h"
#include "platform/readonlyfile.h"
#include "store/anglehelpers.h"
#include "store/fieldvalue.h"
#include "store/markheight.h"
#include "store/markposition.h"
#include "store/pathhelpers.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"
#include "platform/disk.h"

namespace {

// --- The B-file tables agree with the tables the B-file import reads -------

constexpr int BfColumnOf(std::span<const BfField> fields, std::string_view name) {
  for (const BfField& f : fields)
    if (f.name == name) return f.column;
  // A name absent here gives -1, while TvlStartOf gives -2. A name missing from both tables
  // therefore never compares equal, and the assertion that uses it fails instead of passing by
  // accident.
  return -1;
}
template <std::size_t N>
constexpr int TvlStartOf(const std::array<TvlColumn, N>& cols, std::string_view name) {
  for (const TvlColumn& c : cols)
    if (c.name == name) return c.start;
  return -2;
}
// Moving a column in only one of the two tables stops the build here, before a B-file could be
// written that the import would read shifted.
static_assert(BfColumnOf(kBfHeaderFields, "DataSet") == TvlStartOf(kTvlHeaderColumns, "DataSet") &&
              BfColumnOf(kBfHeaderFields, "Agency") == TvlStartOf(kTvlHeaderColumns, "Agency") &&
              BfColumnOf(kBfHeaderFields, "AgencyName") == TvlStartOf(kTvlHeaderColumns, "AgencyName") &&
              BfColumnOf(kBfHeaderFields, "Date") == TvlStartOf(kTvlHeaderColumns, "Date"));
static_assert(BfColumnOf(kBfTextFields, "Text") == TvlStartOf(kTvlTextLineColumns, "Text"));
static_assert(BfColumnOf(kBfProjectFields, "DtStart") == TvlStartOf(kTvlNewMarkColumns, "DateSet") &&
              BfColumnOf(kBfProjectFields, "COPInit") == TvlStartOf(kTvlNewMarkColumns, "COP") &&
              // the state follows the one-character "4" directly
              BfColumnOf(kBfProjectFields, "Order4") + 1 == TvlStartOf(kTvlNewMarkColumns, "State"));
static_assert(BfColumnOf(kBfDatumFields, "Datum") == TvlStartOf(kTvlDatumColumns, "Datum"));
// Starting columns are compared, not names: the station field Code is checked against the column
// the reader calls HClass.
static_assert(BfColumnOf(kBfStationFields, "SSN") == TvlStartOf(kTvlPositionColumns, "SSN") &&
              BfColumnOf(kBfStationFields, "Designation") == TvlStartOf(kTvlPositionColumns, "Designation") &&
              BfColumnOf(kBfStationFields, "Latitude") == TvlStartOf(kTvlPositionColumns, "Latitude") &&
              BfColumnOf(kBfStationFields, "LatHemi") == TvlStartOf(kTvlPositionColumns, "LatHemi") &&
              BfColumnOf(kBfStationFields, "Longitude") == TvlStartOf(kTvlPositionColumns, "Longitude") &&
              BfColumnOf(kBfStationFields, "LonHemi") == TvlStartOf(kTvlPositionColumns, "LonHemi") &&
              BfColumnOf(kBfStationFields, "State") == TvlStartOf(kTvlPositionColumns, "State") &&
              BfColumnOf(kBfStationFields, "Code") == TvlStartOf(kTvlPositionColumns, "HClass"));
// Height, Geoid and Ellip are each written as one text, so only their start is compared, with the
// column where the reader's whole part begins.
static_assert(BfColumnOf(kBfHeightFields, "SSN") == TvlStartOf(kTvlHeightColumns, "SSN") &&
              BfColumnOf(kBfHeightFields, "Height") == TvlStartOf(kTvlHeightColumns, "HeightWhole") &&
              BfColumnOf(kBfHeightFields, "HeightSource") == TvlStartOf(kTvlHeightColumns, "HeightSource") &&
              BfColumnOf(kBfHeightFields, "Geoid") == TvlStartOf(kTvlHeightColumns, "GeoidWhole") &&
              BfColumnOf(kBfHeightFields, "Ellip") == TvlStartOf(kTvlHeightColumns, "EllipWhole") &&
              BfColumnOf(kBfHeightFields, "ESource") == TvlStartOf(kTvlHeightColumns, "ESource"));

// The masks of the files.
const std::string kMaskLat = "!" + std::string(11, '@');
// The leading "!" fills the field from the left and takes no column itself, so this mask is 12
// columns wide. PositionMisfit subtracts that one character when it measures a text against the
// mask.
const std::string kMaskLon = "!" + std::string(12, '@');
const std::string kMaskCopName = "!" + std::string(18, '@');
// Without "!" the text is set to the right. Six columns for centimetres and seven for millimetres
// both end before column 77 when they start at column 70, where ControlMarkLines puts them.
constexpr std::string_view kMaskCm = "@@@@@@";
constexpr std::string_view kMaskMm = "@@@@@@@";

// A field as the files take it: NULs read as blanks.
template <std::size_t N>
std::string F(const FixedText<N>& field) {
  return BlankNuls(field.view());
}

// The characters are taken as a set, not as a substring: ". " drops every point and every blank,
// wherever they stand.
std::string Without(std::string text, std::string_view chars) {
  text.erase(std::remove_if(text.begin(), text.end(),
                            [&](char c) { return chars.find(c) != std::string_view::npos; }),
             text.end());
  return text;
}

// Going through the number makes differently padded SSNs print alike: "42" gives "0042". A field
// without a number prints as "0000", so use SsnOf to learn whether there is an SSN at all.
std::string SsnText(const DescRecord& rec) { return FormatNumber(Val(F(rec.SSN)), "0000"); }

// -1 for a field that holds no SSN.
int SsnOf(const DescRecord& rec) { return WholeNumberOf(F(rec.SSN), 0, kMaxSsn).value_or(-1); }

// Lines go to a string with CR LF.
class StringSink : public DatasheetSink {
 public:
  // Only a reference is kept, so the string must outlive the sink and any printer that writes
  // through it.
  explicit StringSink(std::string& out) : out_(out) {}
  void WriteLine(std::string_view line) override {
    out_.append(line);
    out_.append("\r\n");
  }

 private:
  std::string& out_;
};

// Rounds to whole millimetres first and pads afterwards: 12345 becomes two blanks and five digits.
std::string MmText(float mm) { return FormatText(FormatSingle(mm, "######0"), kMaskMm); }
std::string CmText(float cm) { return FormatText(FormatSingle(cm, "#####0"), kMaskCm); }

// The position texts of a control-file line: the stored texts with their
// degrees padded, the "." removed, and on the constrained horizontal file
// the blanks too.
std::string PositionColumns(const PositionField& f, ControlFile kind) {
  return Without(f.fixed, kind == ControlFile::ConstrainedHorizontal ? ". " : ".");
}

// The datum the GPS project files give every orthometric height ("Y88QZV"
// in the *86* records, the constrained vertical adjustment).
constexpr std::string_view kGpsHeightDatum = "88";

// True when the mark's orthometric height is on another datum than the
// files': it is left out of the 88 records and the constraint (a blank
// datum is taken as 88).
bool OrthoOnOtherDatum(const DescRecord& rec) { return HeightOnOtherDatum(rec.VDatum.view(), kGpsHeightDatum); }

// The constrained vertical file gives a position for the free mark only; the other kinds give one
// for each mark. The comparison is between numbers, so the padding of the stored SSN does not
// matter, and a field without an SSN counts as -1, which no pick accepted by WriteGpsProjectFiles
// can equal.
bool WritesPosition(ControlFile kind, const DescRecord& rec, int freeMark) {
  return kind != ControlFile::ConstrainedVertical || SsnOf(rec) == freeMark;
}

// Writes two lines for a mark: a "**" line that identifies it and a "CC" line that carries its
// SSN, position and height. Whatever the kind leaves out stays blank in the "CC" line, but the
// line itself is still written.
void ControlMarkLines(DatasheetPrinter& p, ControlFile kind, const DescRecord& rec, int freeMark) {
  const std::string ssn = SsnText(rec);
  p.BareLine().Put("**").At(11, ssn).At(16, F(rec.FourCharID)).At(21, F(rec.PID)).At(28, F(rec.Designation));
  p.BareLine().Put("CC").At(11, ssn);
  if (WritesPosition(kind, rec, freeMark)) {
    const MarkPosition position = PositionOf(rec);
    // The position fills its columns without a gap: latitude 45 to 55, its letter 56, longitude 57
    // to 68, its letter 69, and the height follows at 70. The letters are put directly after the
    // masked texts, so a text longer than its mask would shift what follows; PositionMisfit
    // refuses such marks beforehand.
    p.At(45, FormatText(PositionColumns(position.latitude, kind), kMaskLat))
        .Put(position.letterOut(AngleAxis::Latitude));
    p.Put(FormatText(PositionColumns(position.longitude, kind), kMaskLon))
        .Put(position.letterOut(AngleAxis::Longitude));
  }
  const GpsHeights h = HeightsOf(rec);
  switch (kind) {
    // A height never given is not written (it is no 0 m); an ellipsoid
    // height of 0 cm given is written when there is no orthometric one.
    case ControlFile::FreeAdjustment:
    case ControlFile::FreeVertical:
      // The ellipsoid height goes out in centimetres with "E" in column 77, the orthometric one in
      // millimetres with a blank there, so value and flag must change together. An ellipsoid
      // height of 0 gives way to an orthometric height: 0 m and 12.345 m give 12345 with a blank
      // flag, while 0 m alone gives 0 with "E".
      if (h.ellipGiven && (h.ellipCm != 0 || !h.orthoGiven))
        p.At(70, CmText(h.ellipCm)).At(77, "E");
      else if (h.orthoGiven)
        p.At(70, MmText(h.orthoMm)).At(77, " ");
      break;
    case ControlFile::ConstrainedHorizontal:
      // Only an ellipsoid height whose source code is "A" may constrain this adjustment; other
      // marks keep their position and have no height.
      if (F(rec.ESource) == "A" && h.ellipGiven) p.At(70, CmText(h.ellipCm)).At(77, "E");
      break;
    case ControlFile::ConstrainedVertical:
      // Either code is enough, VTech "G" or VSource "A", but the height must also be given and be
      // on the files' datum. GpsOtherDatumNotes reports the marks that the datum test drops.
      if ((F(rec.VTech) == "G" || F(rec.VSource) == "A") && h.orthoGiven && !OrthoOnOtherDatum(rec))
        p.At(70, MmText(h.orthoMm));
      break;
  }
  p.End();
}

struct ControlFileKind {
  std::string_view heights, name, iiLine;
};
ControlFileKind KindOf(ControlFile kind) {
  switch (kind) {
    case ControlFile::FreeAdjustment:
      return {"HEIGHTS SHOWN ARE ORTHOMETRIC AND ELLIPSOID HEIGHTS", "FREE ADJUSTMENT", "II109999"};
    case ControlFile::FreeVertical:
      return {"HEIGHTS SHOWN ARE ORTHOMETRIC AND ELLIPSOID HEIGHTS", "FREE VERTICAL ADJUSTMENT",
              "II109999"};
    case ControlFile::ConstrainedHorizontal:
      return {"HEIGHTS SHOWN ARE ELLIPSOID HEIGHTS", "CONSTRAINED HORIZONTAL ADJUSTMENT", "II059999"};
    case ControlFile::ConstrainedVertical:
      // Leads to the return after the switch, so every path has a value. With no default label,
      // the compiler can still warn when a new kind is added and not handled.
      break;
  }
  return {"HEIGHTS SHOWN ARE ORTHOMETRIC HEIGHTS", "CONSTRAINED VERTICAL ADJUSTMENT", "II059999"};
}

// Why a mark's position does not fit its columns on a control file, or "".
std::string PositionMisfit(ControlFile kind, const DescRecord& rec, int freeMark, const std::string& file) {
  // A position that this file does not show cannot misfit, so the same test as in ControlMarkLines
  // decides first. Without it, a constrained vertical mark would be refused for columns that stay
  // blank.
  if (!WritesPosition(kind, rec, freeMark)) return {};
  const MarkPosition position = PositionOf(rec);
  const std::string lat = PositionColumns(position.latitude, kind), lon = PositionColumns(position.longitude, kind);
  // Measured after the points, and for the constrained horizontal file the blanks, are removed,
  // since that is the text written. Up to 11 characters of latitude and 12 of longitude pass; the
  // same mark can therefore fit one kind of file and not another.
  if (lat.size() <= kMaskLat.size() - 1 && lon.size() <= kMaskLon.size() - 1) return {};
  return "SSN " + SsnText(rec) + ": the latitude or longitude \"" + lat + "\" / \"" + lon +
         "\" does not fit its columns in " + file + "!";
}

}  // namespace

GpsFileNames GpsFileNamesFor(const std::string& desPath) {
  // The names are the project path without its extension plus a suffix, and the braces fill
  // GpsFileNames in the order of its members, so reordering that struct would exchange files.
  const std::string base = StripExtension(desPath);
  return {FileOnDisk(base + ".bfl"),    FileOnDisk(base + ".sfl"),    FileOnDisk(base + "_FA.afl"),
          FileOnDisk(base + "_FV.afl"), FileOnDisk(base + "_CH.afl"), FileOnDisk(base + "_CV.afl")};
}

GpsHeights HeightsOf(const DescRecord& rec) {
  GpsHeights h;
  // In metres, as every reader of a stored height takes it.
  // The ellipsoid height under its own units code, as the datasheet and
  // the windows read it; the geoid height is metres. A blank field is none.
  const std::optional<double> ortho = HeightInMetres(rec.OrthoHeight.view(), rec.OrthoHeightUnits.view());
  const std::optional<double> ellip = EllipsoidHeightInMetres(rec);
  const std::optional<double> geoid = HeightInMetres(rec.GeoidHeight.view(), "M");
  // A missing height becomes 0 in the numbers below, so only these flags tell it from a height of
  // 0 m. Callers for whom the difference matters must test them first.
  h.orthoGiven = ortho.has_value();
  h.ellipGiven = ellip.has_value();
  h.geoidGiven = geoid.has_value();
  h.orthoMm = static_cast<float>(ortho.value_or(0) * 1000);
  h.ellipMm = static_cast<float>(ellip.value_or(0) * 1000);
  h.geoidMm = static_cast<float>(geoid.value_or(0) * 1000);
  // The same ellipsoid height in the control files' unit: -30.12 m is -3012 here and -30120 in
  // ellipMm.
  h.ellipCm = static_cast<float>(ellip.value_or(0) * 100);
  return h;
}

std::string GeoidModelLetter(std::string_view model) {
  static constexpr std::pair<std::string_view, std::string_view> kLetters[] = {
      {"90", "C"}, {"93", "D"}, {"96", "E"}, {"99", "T"}, {"03", "W"}, {"06", "Y"}};
  // Blanks and NULs are removed before the comparison, so a padded "03 " still finds "W". A model
  // not in the table gives an empty text.
  const std::string key = Without(BlankNuls(model), " ");
  for (const auto& [code, letter] : kLetters)
    if (key == code) return std::string(letter);
  return {};
}

// Appends one record: a six-digit sequence number and the code between asterisks, as in
// "000010*86*", then the fields. The layout decides order and columns, so the order of values is
// free. A layout field without a value is skipped, and a value whose name is not in the layout is
// dropped without notice.
void AppendBfRecord(std::string& out, const BfLayout& layout, long sequence, std::string_view code,
                    const BfValues& values) {
  StringSink sink(out);
  DatasheetPrinter p(sink, "");
  p.BareLine().Put(FormatNumber(static_cast<double>(sequence), "000000")).Put("*").Put(code).Put("*");
  for (const BfField& f : layout.fields) {
    const auto v = std::find_if(values.begin(), values.end(), [&](const auto& kv) { return kv.first == f.name; });
    if (v == values.end()) continue;
    // Column 0 marks a field that follows directly on the text before it. Its place then depends
    // on the length of that text, which is why callers pad such values to a fixed width.
    if (f.column == 0)
      p.Put(v->second);
    else
      p.At(f.column, v->second);
  }
  p.End();
}

std::string BFileHeaderBlock(const GpsProjectValues& project, long& sequence) {
  std::string out;
  // Whatever the caller passed is overwritten, and the number of the last record written is handed
  // back. The block ends at 40, or at 50 with a comment record, and the first mark continues 10
  // higher.
  sequence = 10;
  AppendBfRecord(out, BfHeader, sequence, PadField(project.jobCode, 2),
                 {{"DataSet", kHztlObsDataSet},
                  {"Agency", project.agencySymbol},
                  {"AgencyName", project.agencyName},
                  {"Date", project.date}});
  sequence += 10;
  AppendBfRecord(out, BfTitle, sequence, BfTitle.code, {{"Text", project.projTitle}});
  // The number is raised only when the comment is written, so a blank comment leaves no gap in the
  // sequence.
  if (!TrimBlanks(project.comment).empty()) {
    sequence += 10;
    AppendBfRecord(out, BfComment, sequence, BfComment.code, {{"Text", project.comment}});
  }
  sequence += 10;
  // Keeps the year and month of a date that starts with them, "20240315" giving "202403", and pads
  // a shorter or blank date so that it still fills six columns.
  const auto yearMonth = [](const std::string& date) { return PadField(TrimBlanks(date).substr(0, 6), 6); };
  AppendBfRecord(out, BfProject, sequence, BfProject.code,
                 {{"DtStart", yearMonth(project.dtStart)},
                  {"DtComp", yearMonth(project.dtComp)},
                  {"COPInit", FormatText(project.copInit, "!@@@")},
                  {"COPName", FormatText(project.copName, kMaskCopName)},
                  {"Order4", "4"},
                  {"State", FormatText(project.state, "@@")},
                  {"HOrder", FormatText(project.hOrder, "@")},
                  {"HClass", FormatText(project.hClass, "@")}});
  sequence += 10;
  AppendBfRecord(out, BfDatum, sequence, BfDatum.code,
                 {{"Datum", UpperCase1252(project.hDatum)},
                  {"Ellipsoid", UpperCase1252(project.ellipsoid)},
                  {"SemiMajor", project.semiMajor},
                  {"InvFlattening", project.invFlattening},
                  {"SemiMinor", project.semiMinor}});
  return out;
}

// Gives a mark its station record and, when there is a height to report, a height record after it.
// The sequence is raised by 10 before each record, so on return it is the number of the last one
// written.
std::string BFileMarkRecords(const DescRecord& rec, const GpsProjectValues& project, long& sequence) {
  std::string out;
  sequence += 10;
  // The position padded (a text stored unpadded by earlier builds stands in
  // its columns) and its letters upper-case, a blank as N and W.
  const MarkPosition position = PositionOf(rec);
  AppendBfRecord(out, BfStation, sequence, BfStation.code,
                 {{"SSN", SsnText(rec)},
                  {"Designation", F(rec.Designation).substr(0, 30)},
                  {"Latitude", Without(position.latitude.fixed, ". ")},
                  {"LatHemi", position.letterOut(AngleAxis::Latitude)},
                  {"Longitude", Without(position.longitude.fixed, ". ")},
                  {"LonHemi", position.letterOut(AngleAxis::Longitude)},
                  {"State", F(rec.State)},
                  {"HOrder", FormatText(project.hOrder, "@")},
                  {"Code", "A"}});
  const GpsHeights h = HeightsOf(rec);
  // A geoid height alone makes no height record: without a non-zero orthometric or ellipsoid
  // height the mark has its station record only, and the sequence is not raised again.
  if (h.orthoMm == 0 && h.ellipMm == 0) return out;
  BfValues v{{"SSN", SsnText(rec)}};
  // The orthometric part needs source code "A" and the files' datum, because the datum text
  // written with it is fixed. The geoid and ellipsoid parts below do not depend on this test.
  if (h.orthoMm != 0 && F(rec.VSource) == "A" && !OrthoOnOtherDatum(rec)) {
    v.insert(v.end(), {{"Height", MmText(h.orthoMm)},
                       {"HeightSource", F(rec.VSource)},
                       {"VOrder", F(rec.VOrder)},
                       {"VClass", F(rec.VClass)},
                       {"VDatum", "Y88QZV"}});
  }
  // A geoid or ellipsoid height not given (blank, or a lone "." an earlier
  // B-file import stored) has no part: it is no 0.
  if (h.geoidGiven)
    v.insert(v.end(), {{"Geoid", MmText(h.geoidMm)}, {"GeoidModel", GeoidModelLetter(rec.GeoidModel.view())}});
  if (h.ellipGiven) {
    v.insert(v.end(), {{"Ellip", MmText(h.ellipMm)},
                       {"ESource", "A"},
                       {"EOrder", F(rec.EOrder)},
                       {"EClass", F(rec.EClass)},
                       {"EDatum", "A"}});
  }
  sequence += 10;
  AppendBfRecord(out, BfHeight, sequence, BfHeight.code, v);
  return out;
}

std::string StationListLine(const DescRecord& rec) {
  return PadField(F(rec.FourCharID), 4) + "   " + SsnText(rec) + " " + F(rec.Designation) + "\r\n";
}

std::string ControlFileText(ControlFile kind, const std::string& projTitle,
                            const std::vector<DescRecord>& marks, int freeMark) {
  std::string out;
  StringSink sink(out);
  {
    DatasheetPrinter p(sink, "");
    const ControlFileKind k = KindOf(kind);
    p.BareLine().Put("**").At(9, projTitle);
    p.BareLine().Put("**").At(9, k.heights);
    p.BareLine().Put("**").At(9, k.name);
    p.BareLine().Put("**");
    // The order of the marks is the caller's, and a mark given twice is written twice.
    for (const DescRecord& rec : marks) ControlMarkLines(p, kind, rec, freeMark);
    for (std::string_view line : {std::string_view("DD3"), k.iiLine, std::string_view("MM3NY"),
                                  std::string_view("PP22")})
      p.BareLine().Put(line);
  }
  return out;
}

std::string GpsOtherDatumNotes(const std::vector<DescRecord>& marks) {
  std::string notes;
  std::vector<std::string> named;
  for (const DescRecord& rec : marks) {
    if (!HeightsOf(rec).orthoGiven || !OrthoOnOtherDatum(rec)) continue;
    const std::string ssn = SsnText(rec);
    // The same mark may come in more than once, as when it is both a project mark and a vertical
    // constraint; its SSN text is remembered so that it is named once.
    if (std::find(named.begin(), named.end(), ssn) != named.end()) continue;
    named.push_back(ssn);
    notes += OtherDatumNoteText(static_cast<int>(TakenValue(ssn).value_or(0)), rec.VDatum.view(), kGpsHeightDatum) +
             "\r\n";
  }
  return notes;
}

// Returns "" on success or the first reason for refusing. The checks on marks, read-only targets
// and position widths all come before the files are replaced, so a refusal there leaves them as
// they were.
std::string WriteGpsProjectFiles(const std::string& desPath, const GpsProjectValues& project,
                                 const GpsPicks& picks, std::string* notes) {
  const GpsFileNames names = GpsFileNamesFor(desPath);

  // Every picked mark read once, before anything else.
  std::vector<std::pair<int, DescRecord>> read;
  std::string problem;
  // Returns a mark from those already read, or reads it through the global CurDesc and keeps a
  // copy. The pointer is good only until the next read, because the vector may move its elements;
  // marks() therefore copies the record at once. After the first problem no further mark is read,
  // so the message names the first one.
  auto mark = [&](int ssn) -> const DescRecord* {
    for (const auto& [s, rec] : read)
      if (s == ssn) return &rec;
    if (!problem.empty()) return nullptr;
    if (ssn < 1 || ssn > kMaxSsn) {
      problem = "Invalid SSN: " + NumberText(ssn) + "!";
      return nullptr;
    }
    ClearDescRecord();
    // Set before the call, so a read that leaves the flag untouched counts as not found.
    int16_t notFound = 1;
    ReadDescRecord(desPath, notFound, ssn);
    if (notFound != 0) {
      problem = kMsgRecordNotFound + FormatNumber(ssn, "0000");
      return nullptr;
    }
    read.emplace_back(ssn, CurDesc);
    return &read.back().second;
  };
  auto marks = [&](const std::vector<int>& ssns) {
    std::vector<DescRecord> out;
    for (int ssn : ssns)
      if (const DescRecord* rec = mark(ssn)) out.push_back(*rec);
    return out;
  };
  const std::vector<DescRecord> gpsMarks = marks(picks.projectMarks);
  const std::vector<DescRecord> fa = marks({picks.freeMark});
  const std::vector<DescRecord> fv = marks({picks.freeVerticalMark});
  const std::vector<DescRecord> ch = marks(picks.horizontalMarks);
  const std::vector<DescRecord> cv = marks(picks.verticalMarks);
  if (!problem.empty()) return problem;
  // The two free marks need no test here: each is a single pick, and one that could not be read
  // has already returned its problem above.
  if (gpsMarks.empty() || ch.empty() || cv.empty()) return "No marks selected!";

  for (const std::string* target : {&names.fa, &names.fv, &names.ch, &names.cv, &names.bfl, &names.sfl})
    if (IsReadOnlyFile(*target)) return *target + kMsgExistsReadOnly;

  struct Control {
    ControlFile kind;
    const std::string* path;
    const std::vector<DescRecord>* marks;
  };
  const Control controls[] = {{ControlFile::FreeAdjustment, &names.fa, &fa},
                              {ControlFile::ConstrainedHorizontal, &names.ch, &ch},
                              {ControlFile::ConstrainedVertical, &names.cv, &cv},
                              {ControlFile::FreeVertical, &names.fv, &fv}};
  // The free mark passed is the same for each file, but matters only for the constrained vertical
  // one, through WritesPosition.
  for (const Control& c : controls)
    for (const DescRecord& rec : *c.marks)
      if (std::string why = PositionMisfit(c.kind, rec, picks.freeMark, *c.path); !why.empty()) return why;

  std::vector<NewFileContent> files;
  for (const Control& c : controls)
    files.push_back({*c.path, ControlFileText(c.kind, project.projTitle, *c.marks, picks.freeMark)});

  // The B-file keeps its records and gains the picked marks': it is read
  // under its lock, held to the write. The other files are made whole from
  // the marks (what a viewer read of them before is no reading of this).
  FileWriteLock bLock;
  if (std::string why = bLock.take(names.bfl); !why.empty()) return why;
  // Declared in the function's scope, like bLock, so that they last beyond ReplaceFilesTogether
  // and are not given up between composing and writing.
  FileChange wholeOutputs[5];
  {
    const std::string* whole[] = {&names.fa, &names.ch, &names.cv, &names.fv, &names.sfl};
    for (std::size_t i = 0; i < std::size(whole); ++i)
      if (std::string why = wholeOutputs[i].beginWholeOutput(*whole[i]); !why.empty()) return why;
  }
  std::string bfile;
  if (disk::Exists(names.bfl)) {
    ReadOnlyFile old;
    if (std::string why = old.open(names.bfl, [](int e) { return std::string(std::strerror(e)); });
        !why.empty())
      return "Unable to read " + names.bfl + ": " + why;
    bfile = std::string(old.bytes());
  }
  long sequence = 0;
  // Only a B-file that is missing or empty receives the header block; an existing one keeps its
  // bytes and the marks' records are added at its end.
  if (bfile.empty()) bfile = BFileHeaderBlock(project, sequence);
  std::string stations;
  for (const DescRecord& rec : gpsMarks) {
    bfile += BFileMarkRecords(rec, project, sequence);
    stations += StationListLine(rec);
  }
  files.push_back({names.bfl, std::move(bfile)});
  files.push_back({names.sfl, std::move(stations)});
  if (std::string why = ReplaceFilesTogether(files); !why.empty()) return why;
  if (notes) {
    // These two groups are the ones whose orthometric heights are left out on another datum, in
    // the B-file and in the constrained vertical file. The notes are filled only after the files
    // were written, and a null pointer means the caller wants none.
    std::vector<DescRecord> withHeights = gpsMarks;
    withHeights.insert(withHeights.end(), cv.begin(), cv.end());
    *notes = GpsOtherDatumNotes(withHeights);
  }
  return {};
}
