#pragma once
// Lumbrate's program-wide values: the files the leveling commands work on
// and the running sequence number of the observation file. Set by the main
// window when a file is opened or created and read by every leveling
// subsystem. Tests set them directly.
#include <array>
#include <cstdint>
#include <string>

// Path of the open observation file (.hgz); empty when none is open.
extern std::string strVertObsFileName;
// Path of the open reset leveling file (.hgz88); read instead of the
// observation file when strVertObsFileName is blank.
extern std::string strRstFileName;
// Path of the reset report: strRstFileName without ".hgz88", then ".rpt".
extern std::string strRstRptFileName;
// Sequence number (columns 1-6) of the last record read or written in the
// observation file; every writer adds 10 before it writes a record.
extern int32_t lngSeqNo;

// The side files of the open observation file (obsfile.h sets them when a
// file is created or opened; empty until then). base = the observation
// path without its extension, folder = its folder with the separator.
extern std::string strAbsFileName;       // base.abs   field abstract
extern std::string strAdjFileName;       // base.dat   adjustment input
extern std::string strBmsFileName;       // base.bms   adjusted bench-mark listing
extern std::string strBokFileName;       // base.bok   the project's .lvl records
extern std::string strNmoFileName;       // base.nmo   new-minus-old listing
extern std::string strSttFileName;       // base.stt   statistics
extern std::string strTransmitFileName;  // folder Transmit.txt   transmittal letter
extern std::string strProjRptFileName;   // folder ProjRpt.txt    project report
extern std::string strRILoadFileName;    // baseRI.txt RI load script
extern std::string strRunListFileName;   // base.rlst  run list (set by an open only)
extern std::string strKmlFileName;       // folder .kml (set by an open only)

// ---- What the leveling commands share about the open observation file ----
// Organization name of the open observation file (its identification record).
extern std::string Organ;
// The vertical datum code of the open observation file (its identification
// record's columns 67-68: "29", "88", "LT", "PR", "AS" or "GU"); empty when
// the record holds no such code. Published elevations are taken in it.
extern std::string strJobVDatum;
// Running and crossing records counted by the observation-file reader (a
// running rejected in the field is not counted: the adjustment input it
// heads leaves that running out); callers that want the count set it to 0
// first.
extern int16_t intRunningCount;
// The first running the observation-file reader could give no length (its
// setup's instrument or rod 1 missing from the tables): the look-up's message,
// "" when every running has one. The adjustment input stops with it.
extern std::string strRunningLengthMissing;
// The first running the observation-file reader found taken (not rejected in
// the field) with its elevation difference blank: "Line N: field elevation
// difference blank.", "" when every such running has one. The read goes on
// (the plot and the level-line form use no difference); the adjustment
// input stops with it rather than take the blank as 0.
extern std::string strRunningDifferenceBlank;
// The collimation correction was applied in the instrument (from the field
// file's C records and the observation file's collimation comments).
extern bool blnCollApplied;
// The last import or abstract was told to include rod corrections.
extern bool blnIncludeRodCorr;
// Flags of the abstract.
extern bool blnRefractionApplied, blnHalperinRejected;

// Per part number 0-9999 (what the observation-file reader found): the part
// has a *10* record; the sequence number of the part's last running,
// crossing or correction record.
inline constexpr int kPartNumbers = 10000;
extern std::array<bool, kPartNumbers> blnPartInObs;
extern std::array<int32_t, kPartNumbers> lngPartLastSeq;
// Accession number of the last *10* record without its letter (columns
// 12-18 as they stand), the first day of part 1 and the last day of the last
// part as "mm/dd/yyyy".
extern std::string strAccession, strLineStartDate, strLineEndDate;
