#include "leveling/build/obsreader.h"

#include <filesystem>

#include "dfilecheck/lineconvert.h"
#include "leveling/build/datasetid.h"
#include "leveling/build/vertobsrecord.h"
#include "leveling/translate/equipment.h"
#include "leveling/common/jobrules.h"
#include "leveling/common/marksource.h"
#include "leveling/common/marktable.h"
#include "leveling/common/programwide.h"
#include "platform/disk.h"
#include "platform/fileops.h"
#include "platform/lineends.h"
#include "platform/oldtext.h"
#include "platform/settings.h"
#include "projectforms/projectheader.h"
#include "store/descrecord.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/projectkind.h"
#include "store/texthelpers.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kNotApplied = "COLLIMATION CHECK TAKEN DAILY BUT NOT APPLIED";

// A failure that ends the read with a message titled "Read TvlObs File".
struct ReadFailure {
  std::string text;
};

std::string Tail(const std::string& line, int fromColumn) {
  return line.size() >= static_cast<std::size_t>(fromColumn) ? line.substr(fromColumn - 1) : "";
}

// A point or part number read from a record, checked before it indexes.
int CheckedNumber(double value, const char* what, long lineNumber) {
  if (value < 0 || value > 9999 || value != static_cast<int>(value))
    throw ReadFailure{"Line " + std::to_string(lineNumber) + ": " + what + " " + NumberText(value) +
                      " is outside 0-9999."};
  return static_cast<int>(value);
}

// A point number field of a record: a blank one is no point, and the read
// stops naming it (nothing the file holds can take its place).
int PointNumber(const VertObsRecord& r, int col, long lineNumber) {
  const auto value = TakenValue(r.Cols(col, 4));
  if (!value)
    throw ReadFailure{"Line " + std::to_string(lineNumber) + ": point number blank (columns " +
                      std::to_string(col) + "-" + std::to_string(col + 3) + ")."};
  return CheckedNumber(*value, "point number", lineNumber);
}

// The record code of columns 8-9; -1 for blanks (no code).
int RecordCode(const VertObsRecord& r) {
  const auto code = TakenValue(r.Cols(8, 2));
  return code ? CIntRound(*code) : -1;
}

struct ReadState {
  std::string connection, adj;
  int part = 0;
  std::string lastInstCode;
  // The equipment of the *40* record above the runnings (SetupEquipmentOf).
  SetupEquipment setup;
  bool setupSeen = false;
  // The values as the file holds them, to the decimals written (a single
  // precision value loses the fifth decimal of a difference over 100 m).
  double distance = 0, elevDiff = 0;
  // Where the adj.tmp fields of the running read last begin (npos once its
  // correction record has been read).
  std::size_t runningAt = std::string::npos;
  // The running read last left its difference blank (a reading not taken),
  // on this line.
  bool differenceBlank = false;
  long runningLine = 0;
};

void ReadLine(const VertObsRecord& r, long lineNumber, ReadState& st, TvlObsReadResult& out) {
  const std::string& line = r.text();
  // A record without its sequence number leaves the last one given.
  if (const auto seq = TakenValue(r.Cols(1, 6))) lngSeqNo = CLngRound(*seq);
  const int code = RecordCode(r);
  switch (code) {
    case 10: {
      const std::string partCols = r.Cols(19, 4);
      const auto number = TakenValue(partCols);
      const int p = number ? CheckedNumber(*number, "part number", lineNumber) : 1;
      st.part = p;
      out.txtPart = TrimBlanks(partCols);
      blnPartInObs[p] = true;
      strAccession = r.Cols(12, 7);
      out.txtAccession = TrimBlanks(strAccession);
      strProjVOrder = r.Cols(46, 1);
      strProjVClass = r.Cols(47, 1);
      out.partNumbers.push_back(p);
      if (p == 1) strLineStartDate = r.Cols(28, 2) + "/" + r.Cols(30, 2) + "/" + r.Cols(24, 4);
      strLineEndDate = r.Cols(36, 2) + "/" + r.Cols(38, 2) + "/" + r.Cols(32, 4);
      if (std::string why = LoadDefaultTolerances(strProjVOrder, strProjVClass); !why.empty())
        throw ReadFailure{why};
      break;
    }
    case 11:
      strProjTitle = TrimBlanks(Tail(line, 11));
      break;
    case 12:
      strProjTitle += " " + TrimBlanks(Tail(line, 11));
      break;
    case 15: {
      SaveSetting(strProgramTitle, "Settings", "ProjComment", TrimBlanks(Tail(line, 11)));
      blnCollApplied = r.Cols(11, static_cast<int>(kNotApplied.size())) != kNotApplied;
      break;
    }
    case 20:
      // A factor left blank is none: 0, which the end of the read fills from
      // the instrument code (as a 0 written).
      if (const auto factor = TakenValue(r.Cols(78, 3)))
        sngStadiaFactor[0] = static_cast<float>(*factor);
      else
        sngStadiaFactor[0] = 0;
      break;
    case 21: {
      // Rods of a known graduation set the units; any other leaves them.
      if (const std::string units = r.Cols(70, 2); units == "HC" || units == "CM")
        sngRodUnitsPerM = RodUnitsPerMetre(units);
      break;
    }
    case 30: {
      const int n = PointNumber(r, 11, lineNumber);
      blnMarkInObs[n] = true;
      if (n > 0 && n < intLowSSN) intLowSSN = static_cast<int16_t>(n);
      if (n > intHighSSN) intHighSSN = static_cast<int16_t>(n);
      // What is filled here is the run's, not the description file's: it
      // is put back after a read again of that file (marksource.h).
      FillMarkFromPointRecord(n, line);
      break;
    }
    case 40: {
      st.lastInstCode = r.Cols(17, 3);
      // The runnings after it take the stadia factor of its own instrument
      // and the units of its own rod 1, as every command does.
      st.setup = SetupEquipmentOf(line);
      st.setupSeen = true;
      if (st.setup.missing.empty()) {
        sngStadiaFactor[0] = static_cast<float>(st.setup.stadiaFactor);
        sngRodUnitsPerM = static_cast<float>(st.setup.rodUnitsPerMetre);
      }
      break;
    }
    case 41:
    case 42: {
      lngPartLastSeq[st.part] = lngSeqNo;
      st.connection += r.Cols(17, 4) + " " + r.Cols(21, 4) + "\r\n";
      if (intRunningCount == 32767) throw ReadFailure{"Overflow"};
      ++intRunningCount;
      st.runningAt = st.adj.size();
      for (int col : {17, 21}) {
        const int n = PointNumber(r, col, lineNumber);
        blnMarkInObs[n] = true;
        st.adj += FormatNumber(n, "0000") + " ";
      }
      // The one length of a running (RunningLengthOf); a file of the
      // earlier equipment records (*20*, *21*) and no *40* record reads its
      // stadia with their values.
      const SetupEquipment setup =
          st.setupSeen ? st.setup : GivenEquipment(sngStadiaFactor[0], sngRodUnitsPerM);
      const RunningLength length = RunningLengthOf(line, setup);
      if (!length.missing.empty() && strRunningLengthMissing.empty()) strRunningLengthMissing = length.missing;
      // A running that gives no length (its sums and length left blank) is
      // none of 0 km: the adjustment input stops on it, naming the line.
      if (!length.km && strRunningLengthMissing.empty())
        strRunningLengthMissing = "Line " + std::to_string(lineNumber) + ": running length blank.";
      st.distance = length.km.value_or(0);
      st.elevDiff = ElevationDifferenceMetres(line);
      st.differenceBlank = !HoldsNumber(r.Cols(68, 10));
      st.runningLine = lineNumber;
      break;
    }
    case 43:
      if (RejectedInField(line)) {
        // A running rejected in the field is no observation of the
        // network: its line and its count are taken back, as the abstract
        // leaves it out of its section.
        if (st.runningAt != std::string::npos) {
          st.adj.resize(st.runningAt);
          --intRunningCount;
        }
      } else {
        // An observation without its difference is none of 0: the read
        // goes on, and what builds on the differences stops with this.
        if (st.differenceBlank && strRunningDifferenceBlank.empty())
          strRunningDifferenceBlank =
              "Line " + std::to_string(st.runningLine) + ": field elevation difference blank.";
        // The corrections given are applied: a rod correction is left
        // blank for digital leveling, and a refraction correction left
        // blank (the check only warns of it) corrects nothing: the difference
        // stays as observed.
        const double refraction = TakenValue(r.Cols(29, 7)).value_or(0);
        const double rod = TakenValue(r.Cols(37, 7)).value_or(0);
        st.elevDiff = st.elevDiff + refraction / 1000 + rod / 1000;
        st.adj += FormatNumber(st.elevDiff, "###0.00000") + " " + FormatNumber(st.distance, "####0.000") + "\r\n";
      }
      st.runningAt = std::string::npos;
      lngPartLastSeq[st.part] = lngSeqNo;
      break;
    default:
      break;
  }
}

std::string WriteScratch(const std::string& path, const std::string& content) {
  return ReplaceFileSafely(fs::path(path), content, OldVersion::Delete);
}

}  // namespace

std::string ConnectionTmpPath() { return (ScratchFolder() / kConnectionFileName).string(); }
std::string AdjTmpPath() { return (ScratchFolder() / kAdjFileName).string(); }

TvlObsReadResult ReadTvlObs(int& Error) {
  Error = 0;
  TvlObsReadResult out;
  blnPartInObs.fill(false);
  // The marks the file uses now, none of an earlier version's or job's.
  blnMarkInObs.fill(false);
  ReadState st;
  auto fail = [&](const std::string& text, const std::string& title) {
    Error = 1;
    out.message = text;
    out.messageTitle = title;
    // The scratch files describe no file after a failed read.
    WriteScratch(ConnectionTmpPath(), "");
    WriteScratch(AdjTmpPath(), "");
    return out;
  };
  // A file that cannot be read for the line-end check is a failed read,
  // not a file with nothing to convert.
  const std::string kind = FileKind(strVertObsFileName);
  if (kind == kFileKindError) {
    std::string ignored;
    std::string why = ReadWholeFile(strVertObsFileName, ignored);
    if (why.empty()) why = kFileKindError;
    return fail(strVertObsFileName + " cannot be read: " + why, kReadTvlObsTitle);
  }
  // A file on read-only media is read as it is (the lines below take both
  // kinds of line end).
  if (kind == kFileKindUnix && !ProjectIsReadOnly(disk::Find(strVertObsFileName))) {
    std::string why;
    UnixToDosFile(strVertObsFileName, why);
    if (!why.empty()) return fail(why, kReadTvlObsTitle);
  }
  std::string bytes;
  if (std::string why = ReadWholeFile(strVertObsFileName, bytes); !why.empty())
    return fail(why, kReadTvlObsTitle);
  const std::vector<std::string> lines = SplitLines(bytes);
  strRunningLengthMissing.clear();
  strRunningDifferenceBlank.clear();
  try {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const VertObsRecord r(lines[i]);
      if (i == 0) {
        if (!IsDataSetIdentificationRecord(r.text())) {
          strVertObsFileName.clear();
          return fail(kNotVertObsMessage, strProgramTitle);
        }
        Organ = OrganizationOfRecord(r.text());
        strJobVDatum = JobVDatumOfRecord(r.text());
      }
      ReadLine(r, static_cast<long>(i + 1), st, out);
    }
  } catch (const ReadFailure& f) {
    out.stoppedAtRecord = true;
    return fail(f.text, kReadTvlObsTitle);
  }
  if (sngStadiaFactor[0] == 0) {
    if (st.lastInstCode == "244") sngStadiaFactor[0] = 200;
    if (st.lastInstCode == "232") sngStadiaFactor[0] = 100;
  }
  std::string why = WriteScratch(ConnectionTmpPath(), st.connection);
  if (why.empty()) why = WriteScratch(AdjTmpPath(), st.adj);
  if (!why.empty()) return fail(why, kReadTvlObsTitle);
  return out;
}

void MarkPointsInObs(const std::vector<std::string>& lines) {
  blnMarkInObs.fill(false);
  for (const std::string& line : lines) {
    const VertObsRecord r(line);
    const auto mark = [&r](int col) {
      const auto taken = TakenValue(r.Cols(col, 4));
      if (!taken) return;  // a blank is no point
      const double n = *taken;
      if (n >= 0 && n <= 9999 && n == static_cast<int>(n)) blnMarkInObs[static_cast<std::size_t>(n)] = true;
    };
    const int code = RecordCode(r);
    if (code == 30) {
      mark(11);
    } else if (code == 41 || code == 42) {
      mark(17);
      mark(21);
    }
  }
}
