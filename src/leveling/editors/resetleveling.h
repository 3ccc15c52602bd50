#pragma once
// Reset leveling: a destroyed bench mark's replacement leveled from the
// original mark (forward running) and back (backward running). The values
// of the three reset windows go in as texts exactly as typed; out come the
// closure test, the mean difference, the replacement elevation, the reset
// observation file (.hgz88, seven 80-column observation-file lines) and the
// mark's section of the reset report (.rpt).
//
// Rules a newcomer must not break:
//  - The numeric value of a box is its leading number (0 when none); a
//    published elevation or a running's readings never given are missing
//    values, which the closure names instead of computing from 0.
//  - "F" in a units box means feet, anything else (also empty) metres; it
//    sets the closure's tolerance. The *91* and *92* records name the
//    forward running's unit: the mean difference is added to the published
//    elevation in that unit (converted from the general form's units when
//    they differ).
//  - A value longer than its field is cut to it, so later columns never move;
//    a number too wide for its pattern refuses the mark, naming it
//    (ComputeResetClosure): no line is written wider than 80 columns.
//  - Both runnings are in one unit: a forward running in feet and a
//    backward one in metres (or the other way) refuse the mark, naming both.
//  - Row 1 of a running shows the elevation it starts from in the
//    running's own units (ResetElevationIn), as *92* takes it.
//  - A picked mark whose height is on another datum than the reset's gives
//    no elevation (ResetMarkDatumNote).
//  - Nothing here writes a file except WriteResetFiles, which leaves both
//    files as they were unless both are written.
#include <array>
#include <string>
#include <string_view>
#include <vector>

// The general-information form's values.
struct ResetGeneralInfo {
  std::string txtAccession, cboAgency, txtAgcyName, txtCOP, txtProjTitle;
  std::string cboState, cboCounty, txtStFipsCode;
  std::string txtLatitude, cboHemi1, txtLongitude, cboHemi2, txtQuad;
  std::string cboOrigDesig, txtYrSet, txtPID, txtOrigElev, cboUnits;  // original mark
  std::string cboDesig, txtNewYrSet, txtNewElev;                      // replacement mark
};

// One running window's values; rows 1 to 10 at indexes 0 to 9.
struct ResetRunning {
  std::string txtObs, txtRod1Op, txtRod2Op, txtDate, txtStartTime, txtEndTime;
  std::string cboSun, cboWind, txtTemp, cboTempUnits, cboUnits;
  std::array<std::string, 10> txtPlus, txtHI, txtMinus, txtElev, txtBSDist, txtFSDist,
      txtRemarks;
  std::string txtTotDist, txtImbal, txtElevDiff;
};

// What the header line takes from the project data form and the defaults.
struct ResetProjectData {
  std::string cboAgency, txtAgcyName, cboVDatum;  // the project data form's boxes
  std::string strDefAgency;                       // when the form's agency is blank
};

// The closure of one mark's two runnings.
// The differences are taken in their thousandths (the readings' digits) and
// the closure compared with the tolerance in them (ExceedsInDigits): a
// closure of exactly 12 mm or 0.04 ft is within.
struct ResetClosure {
  double forward = 0, backward = 0;  // F and B, in the runnings' unit
  double closure = 0, tolerance = 0;  // |F + B| and 0.04 ft or 0.012 m
  bool passes = false;
  double mean = 0;            // D = (F - B) / 2, in the runnings' unit
  char sign = '-';            // "+" when D > 0
  double replacement = 0;     // published elevation in the runnings' unit + D
  std::string failure;        // the message when the closure fails
};
// F and B are the elevation differences the runnings' readings give
// (DeriveRunningTable), whatever their totals boxes held. A blank published
// elevation, a running without a backsight and a foresight, or a set-up
// without one of its two readings (RunningSetupGaps) is no 0: the closure
// fails, `failure` naming each value missing, one a line ("Forward running
// set-up 2 has no foresight!"), and nothing is computed from it. Runnings
// in two units fail naming both; a published elevation, mean difference or
// replacement elevation too wide for its columns of the reset observation
// file fails naming it.
ResetClosure ComputeResetClosure(const ResetGeneralInfo& g, const ResetRunning& forward,
                                 const ResetRunning& backward);

// An elevation of `value` given in `fromUnits` in `toUnits` (a units box:
// "F" feet, anything else metres).
double ResetElevationInUnits(double value, std::string_view fromUnits, std::string_view toUnits);
// The elevation a running's row 1 shows for one given in `fromUnits` (the
// general form's units box), the running's units box being `toUnits`: the
// text as it stands in the same unit or while the running names no unit
// yet, else converted ("###0.000", as *92* converts it); "" for a text that
// is no number.
std::string ResetElevationIn(const std::string& elev, std::string_view fromUnits, std::string_view toUnits);

// The seven lines of the reset observation file, each with CR LF; `today`
// is CCYYMMDD. The *10* start date is the forward running's date, the
// completion date the backward one's.
std::string ResetObsFileText(const ResetGeneralInfo& g, const ResetRunning& forward,
                             const ResetRunning& backward, const ResetProjectData& project,
                             const ResetClosure& c, const std::string& today);

// A further mark's lines joined to an existing reset observation file: its
// *90*, *91* and *92* lines go in front of the terminator and every line is
// renumbered 000010, 000020, ... . A file whose last line is no terminator
// ("*", a state code that is not two digits, "*", nothing after) gets the
// new lines at its end.
std::string AddResetMarkLines(const std::string& existing, const std::string& newFile);

// One mark's section of the reset report, its lines with CR LF. The
// replacement mark's elevation is the one the *92* record holds (from the
// closure `c`), not the box of the general form; the heights of instrument
// and elevations of each running's table are those its readings give
// (DeriveRunningTable).
std::string ResetReportSection(const ResetGeneralInfo& g, const ResetRunning& forward,
                               const ResetRunning& backward, const ResetClosure& c);

// Writes the report (its old text followed by `section`) and the reset
// observation file (`obsText`, its old version to the recycle bin) as one
// set (ReplaceFileSet, journaled beside both): after a failure both are as
// they were, and a set cut short by a kill is rolled back by the next taker
// of either file's lock, before anything is read. Returns "" or the reason.
std::string WriteResetFiles(const std::string& rptPath, const std::string& section,
                            const std::string& obsPath, const std::string& obsText);

// What a write of the two files cut short by a kill left is settled as the
// opening of a project settles its renumbering set (SettleLeftovers): the
// set is rolled back (both files old again, as far as neither was written
// since) and the scratch files beside them go. Run before either file is
// read. Returns "" or what could not be put back.
std::string SettleResetFiles(const std::string& rptPath, const std::string& obsPath);

// --- The running window's field book -------------------------------------------------------

// Leaving backsight i: HI(i) = Elev(i) + Plus(i) formatted "###0.000", or ""
// when the backsight or the elevation is blank.
std::string RunningHI(const std::string& elev, const std::string& plus);
// Leaving foresight i: Elev(i) = HI(i - 1) - Minus(i) formatted "###0.000",
// or "" when the foresight or the height of instrument is blank.
std::string RunningElev(const std::string& hiBefore, const std::string& minus);
// The height of instrument foresight k (0-9) is read from: that of row
// k - 1, or, over rows left empty (no backsight, HI or foresight), that of
// the last row above them ("" for row 0 or none).
std::string RunningHIBefore(const ResetRunning& r, std::size_t k);
// The forms the distance totals are written in: a foresight reading left
// writes "###0.0" and "##0.0", a distance left "###0.##" (120 is "120.").
// Every other step keeps a total that already reads as its value in either
// form, and writes a changed one as a foresight reading does.
enum class RunningTotalsForm { AsTheyStand, Readings, Distances };

// Every height of instrument and every elevation below row 1 computed again
// from the boxes they come from, top to bottom: HI(i) from Elev(i) and
// Plus(i) (RunningHI), Elev(i) from the height of instrument before it and
// Minus(i) (RunningElev over RunningHIBefore). Row 1's elevation is the one
// given. Then the totals from the same readings (SumRunning): the elevation
// difference P - M "##0.000" once a foresight is read and while every
// set-up holds both its readings ("" otherwise: RunningSetupGaps), the total
// distance FS + BS and the imbalance BS - FS once a foresight or a distance
// is given and every sight read has its distance ("" otherwise), in `form`. What the table and its totals show
// follow every box they are computed from, whatever the order the boxes
// were filled in; run again it changes nothing. Every leave of the running
// window, the three-wire fill, Okay, the window's showing and the report
// call it.
void DeriveRunningTable(ResetRunning& r, RunningTotalsForm form = RunningTotalsForm::AsTheyStand);

// True when the running holds a reading that gives its elevation
// difference: a backsight (rows 1-9) and a foresight (rows 2-10).
bool RunningHasReadings(const ResetRunning& r);

// The set-ups of a running that lack a reading, top to bottom. The
// running's points are row 1 and every row below it holding a reading,
// rows left empty passed over, as the table carries its height of
// instrument (RunningHIBefore); set-up k reads the backsight in row k, a
// point, and the foresight in the next point's row. A set-up between two
// points lacks its backsight when the first holds none, its foresight when
// the second holds none (both, for a point with a foresight alone followed
// by one with a backsight alone: the table carries nothing over it); a
// backsight on the last point lacks its foresight. Hidden boxes (row 1's
// foresight, row 10's backsight) are no readings. Empty for a running whose
// readings pair up, and for one with none.
struct RunningSetupGap {
  std::size_t setup = 0;        // k, 1-9
  bool lacksForesight = false;  // else it lacks its backsight
};
std::vector<RunningSetupGap> RunningSetupGaps(const ResetRunning& r);

struct RunningSums {
  float plus = 0, minus = 0, bsDist = 0, fsDist = 0;  // P, M, BS, FS
};
RunningSums SumRunning(const ResetRunning& r);

// The three-wire dialog after the bottom reading: the mean of the three
// readings "#0.0000" and the distance (top - bottom) x 100 "##0.0"; ok false
// when the mean misses the middle reading by more than 0.5.
struct ThreeWireResult {
  bool ok = false;
  std::string mean, dist;
};
ThreeWireResult ThreeWire(const std::string& top, const std::string& middle,
                          const std::string& bottom);

// --- The general-information form's tables -----------------------------------------------------

// Country.dat: the states of "US" (the "RB" lines of its "RA" block, from
// column 5: the code and the name), and the counties of a state (its "RC"
// lines, from column 9). Lines are trimmed first.
std::vector<std::string> ResetStates(const std::vector<std::string>& countryLines);
std::vector<std::string> ResetCounties(const std::vector<std::string>& countryLines,
                                       const std::string& state);
// Contrib.dat: the agency codes (columns 2-7), and the name of a code (from
// column 8 of the trimmed line whose trimmed columns 2-7 equal it; "" when
// none does).
std::vector<std::string> ContribCodes(const std::vector<std::string>& contribLines);
std::string ContribName(const std::vector<std::string>& contribLines, const std::string& code);
// Vertical_Datum.dat: the datum codes (columns 1-2).
std::vector<std::string> DatumCodes(const std::vector<std::string>& datumLines);
// StateResetCodes.dat: the first line whose columns 17-18 are the state
// gives its 3-digit code (22-24) and accession number (27-32); false when
// no line does.
bool StateResetCode(const std::vector<std::string>& lines, const std::string& state,
                    std::string& code, std::string& accession);

// The marks of a project file (records 2 on, blank SSNs skipped), in file
// order: trimmed designation, orthometric height (10 characters as they
// stand) with its units (true for feet), date set (8), PID (6), and the SSN
// (trimmed) that tells the mark from another of the same designation.
struct ResetProjectMark {
  std::string designation, orthoHeight, dateSet, pid, ssn;
  std::string vDatum;  // the height's vertical datum code as stored
  bool heightInFeet = false;
};
std::vector<ResetProjectMark> ResetProjectMarks(const std::string& desPath, std::string& error);

// A picked mark's height as an elevation box shows it, in the units the
// general form's units box says ("F" feet, anything else metres): the
// stored text as it stands when its units are those, else converted
// ("###0.000"); "" for a mark without a height (a blank field, or one whose
// text is no number).
std::string ResetMarkHeightIn(const ResetProjectMark& mark, std::string_view unitsBox);

// The note for a picked mark whose height is on another vertical datum
// than the reset's (`resetDatum`, the general form's datum box), as the
// abstract and Compare Elevations give it ("SSN 0014 published elevation
// is on datum 29, not the job's 88; not used."); "" for a mark on the
// reset's datum or one whose datum is not known. Such a mark gives no
// elevation (ResetMarkHeightOn).
std::string ResetMarkDatumNote(const ResetProjectMark& mark, std::string_view resetDatum);
// ResetMarkHeightIn for a mark on the reset's datum, "" for one on another.
std::string ResetMarkHeightOn(const ResetProjectMark& mark, std::string_view unitsBox, std::string_view resetDatum);

// The typing rule of the designation boxes: the message for `code` typed
// after `text` ("" when the key is taken); a small letter comes back as its
// capital in `code`.
std::string DesignationKeyMessage(std::string_view text, int& code);
