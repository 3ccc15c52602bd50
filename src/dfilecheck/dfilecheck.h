#pragma once
// The D-file checker: walks a D-file's bytes record by record, hands each
// record to the check of its kind, applies the rules that span a
// description's records, and writes the check listing. An in-house check
// (blnInHouse) without errors stamps the D-file as load-checked.
//
// Invariants a newcomer must not break:
//  - The walk reads raw bytes (no text conversion) through the D-file field
//    readers; a byte that is no record code is skipped alone, so the walk
//    finds its feet again one byte later after any damage.
//  - No finding stops the walk. Only a support table that cannot be read
//    ends a run early: the listing then stops where it was and nothing is
//    stamped.
//  - The stamp changes bytes 11-34 of the D-file and nothing else, and only
//    in a file that begins with its project header record ("D", 34 bytes or
//    more). CheckDFileAt writes it through the safe replacement: the D-file
//    on disk is the old one or the complete stamped one.
//  - Set blnInHouse and dtmFirstObs before a run; read descCount,
//    lngErrorCount and lngWarningCount after it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "dfilecheck/checkstate.h"

// The processing window as the check drives it.
class CheckProgress {
 public:
  virtual ~CheckProgress() = default;
  // Hides the progress bar, shows the window without waiting for it, sets
  // its two labels and refreshes it.
  virtual void Begin(const std::string& first, const std::string& second) = 0;
  // Sets the first label and refreshes the window.
  virtual void SetFirstLabel(const std::string& text) = 0;
  // How far the walk has come: `done` of the D-file's `total` bytes (at each
  // description and at the end). False when the user cancelled the check:
  // the walk stops there.
  virtual bool Advance(std::size_t done, std::size_t total) {
    (void)done;
    (void)total;
    return true;
  }
};

// The clock of the listing's times and of the stamp's date: a day number
// with the time of day as its fraction (platform/oldtext.h: Now()).
using CheckClock = std::function<double()>;

// The 24 bytes of the load stamp for the day of `now`: "QALVROTE",
// "01.00.00" and the date as yyyymmdd.
std::string LoadStamp(double now);

struct DFileCheckRun {
  std::string errorText;  // "" unless a failure ended the run or a file call failed
  bool stamped = false;   // the stamp was put into the D-file
  bool cancelled = false; // the user cancelled: no trailer, no stamp, nothing written
};

// Checks the D-file bytes `dsc` and writes the listing into `list`
// (`fileName` is printed on its second line). `descCount` is raised by one
// per description. When the stamp is due it is put into `dsc` (stamped set).
DFileCheckRun CheckDFile(std::string& dsc, CheckListing& list, int16_t& descCount,
                         const std::string& fileName, CheckProgress* progress = nullptr,
                         const CheckClock& clock = {});

// Checks the D-file at `dscPath`: the listing replaces `listPath` whole (no
// copy of an old one is kept) and, when due, the stamped D-file replaces the
// D-file. errorText names a D-file that cannot be read, a failure that ended
// the run, or a file that could not be written; the D-file is then as it
// was. A cancelled check writes neither the listing nor the stamp.
DFileCheckRun CheckDFileAt(const std::string& dscPath, const std::string& listPath, int16_t& descCount,
                           CheckProgress* progress = nullptr, const CheckClock& clock = {});

// What a check the user cancelled says.
inline constexpr const char* kMsgCheckCancelled =
    "Check cancelled.\r\nNo listing was written, and the D-file was not stamped.";

// The listing's texts.
inline constexpr const char* kMsgNoProjectHeader = "--(ERROR) No project header record found.";
