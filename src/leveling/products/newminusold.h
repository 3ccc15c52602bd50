#pragma once
// The new-minus-old comparison: for bench marks the user selects, the
// elevations this project observed (the field abstract's *30* records of
// the observation file) against their published elevations (Pilvor.tmp, or
// typed), mark by mark and between consecutive marks with the allowable
// misclosure, then the closure between every pair of selected marks along
// the shortest leveled path of the network (spath.h) with the order and
// class the misclosure achieves. The report is strNmoFileName (.nmo).
//
// Rules a newcomer must not break:
//  - Logic only: the picker, the questions and the progress come in through
//    NewMinusOldSteps; a window passes its dialogs, a test its answers.
//  - The report is written whole through ReplaceFileSafely: a failure
//    leaves the previous report as it was.
//  - Lines end with CR LF; the layout is the tab-stop layout of
//    reporttext.h in 120 columns.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "leveling/common/jobrules.h"
#include "leveling/common/markproducts.h"
#include "platform/prompts.h"
#include "store/filelines.h"

// Where a mark stands in one part of the job: the part (an index into
// NmoObservations::parts) and the accumulated km of its *30* record there.
struct NmoPartPlace {
  std::size_t part = 0;
  float distance = 0;
};

// What the observation file tells the comparison.
struct NmoObservations {
  std::string title;         // *11* from column 11, trimmed
  std::string continuation;  // *12* anew, *13* / *14* after CR LF
  std::string accession;     // *10* columns 11-18 "/" 19-22, both trimmed
  std::vector<float> distance;   // per SSN 0-9999: accumulated km of its *30*
  std::vector<double> observed;  // per SSN: field elevation of its *30*
  // Per SSN: "" when its *30* gives the field elevation, else the sequence
  // number (columns 1-6) of the *30* record that left it blank.
  std::vector<std::string> blankElevation;
  // The sequence numbers of the *30* records that left the point number
  // blank (left out).
  std::vector<std::string> blankPoint;
  std::vector<int> listed;       // SSNs of the *30* records, first appearance
  // The parts of the job, one per *10* record in file order: each one's
  // order and class (its misclosure factor is read when a report needs
  // it); and per SSN the parts whose *30* records hold the mark, in file
  // order (a *30* before any *10* is in none).
  std::vector<PartSurvey> parts;
  std::vector<std::vector<NmoPartPlace>> places;
  FileLines file;  // the file's lines as read (the network is built from them)
};

// Reads `path` for the comparison: the *10*, *11* - *14* and *30* records
// (the last of each code, of each SSN for *30*; every part's *10* and the
// parts of every *30* too). Sets strProjVOrder and strProjVClass from *10*
// and fills blank designations, PIDs and positions of the mark table from
// *30*; widens intLowSSN / intHighSSN. A *30* whose SSN is outside 0-9999
// is skipped. Returns "" or the read failure.
std::string ReadNmoObservations(const std::string& path, NmoObservations& obs);

// One mark of the report.
struct NmoMark {
  int ssn = 0;
  std::string pid;          // strMarkPid
  std::string designation;  // as listed in the picker, trimmed
  std::string desig30;      // the first 30 characters of strMarkDesig
  float distance = 0;       // accumulated km
  double observed = 0;      // m
  bool observedGiven = true;  // false: its *30* left the field elevation blank
  double published = 0;     // m
  std::vector<NmoPartPlace> places;  // the parts holding the mark, in file order
};

struct NmoReport {
  std::string title, continuation, accession, orderText;
  double misclosureFactor = 0;  // mm per square root of km
  // Each part's misclosure factor (by the parts' index of NmoPartPlace).
  // A difference line between two marks that one part holds takes the
  // first such part's accumulated distances and factor; between marks
  // that no part holds both of, it shows no distance and takes the 0.1 km
  // of the shortest section with the later mark's part's factor. Marks
  // without places take their own distances and misclosureFactor.
  std::vector<double> partFactor;
  std::vector<NmoMark> marks;   // in list order
  // The distance in km of the shortest path from marks[i] to marks[j]
  // (i < j), negative when the network does not join them. Called for
  // every j of one i before the next i.
  std::function<float(std::size_t i, std::size_t j)> pairDistance;
  // Told i after the pairs of marks[i - 1] (1-based).
  std::function<void(int i)> progress;
};

// The title block (written for every run that gets as far as the report).
std::string NmoTitleBlock(const NmoReport& r);
// The title block followed, when marks were selected, by the new-minus-old
// section and the closure analysis.
std::string NmoReportText(const NmoReport& r);
// The achieved order and class of a closure ratio (mm per square root of
// km): "1 1", "1 2", "2 1", "2 2", "3  ", "4  ".
std::string NmoOrderClass(double r);

// What the run asks of its caller.
struct NewMinusOldSteps {
  // Shows the picker with the items ("0000 DESIGNATION", preselected or
  // not) and its caption; false when it was cancelled, else `chosen` holds
  // the selected items in list order.
  std::function<bool(const std::string& caption,
                     const std::vector<std::pair<std::string, bool>>& items,
                     std::vector<std::string>& chosen)>
      selectMarks;
  PromptSink* prompts = nullptr;
  ProcessingNotice processing;  // LoadPublishedElevations' extraction notice
  // The processing dialog: shown with the number of selected marks, told
  // the progress, hidden.
  std::function<void(int maximum)> progressShow;
  std::function<void(int value)> progressSet;
  std::function<void()> progressHide;
  // Set to what the report left out, one line each ("" when nothing): a
  // *30* record that left its point number blank, a chosen mark whose *30*
  // record left its field elevation blank.
  std::string* notes = nullptr;
};

// The whole run, writing strNmoFileName. The report is headed with the
// order and class of the first part (in file order) holding a selected
// mark, and each difference line is tested against the tolerance of the
// part it lies in (see NmoReport). `ErrMsg` is "" unless the
// published elevations could not be loaded (the report is still written),
// the observation file could not be read or the report not written.
// A cancelled picker writes nothing; a typed elevation of 0 says "Procedure
// aborted." and leaves the report with its title block.
void CompareNewMinusOld(std::string& ErrMsg, const NewMinusOldSteps& steps);
