#pragma once
// The statistics file (.stt) of an observation file: centred titles (the
// *11* and *12* records), nine summary lines and the runnings (*41*
// records) in date and time order.
//
// Rules a newcomer must not break:
//  - A field is the number its text begins with (blanks skipped, 0 when
//    none); columns are 1-based as the running record lays them out.
//  - A running that ends after midnight counts 24 hours more, so its run
//    time is never negative.
//  - A blank field is no value: a blank start or end time, and the run time
//    of a running without both, show five blanks, as does a blank start or
//    end temperature (never 0:00 or 0.0). A blank date is no day (Total
//    Time (Days) counts the dates given), and blank setups show three
//    blanks and add nothing (Avg Sight Dist and Setups/Hour are over the
//    runnings whose setups were given). Each blank date or setups field is
//    named in the notes, by the running record's sequence number.
//  - A running's distance is the one length of a running (RunningLengthOf),
//    timed or not; every running's distance is in the totals (a running
//    rejected in the field too: the statistics count the leveling done,
//    where the abstract, the adjustment input and new-minus-old leave it
//    out), while Setups/Hour and Kilometers/Hour take the setups and
//    distance of the runnings with both times over their time.
//  - Stadia sums are turned into metres with the equipment of the *40*
//    record before them (SetupEquipmentOf); the factor and units passed in
//    stand for runnings before any *40* record. A running whose setup's
//    equipment the tables lack has no length: the file is not written and
//    the look-up's message is the failure.
//  - An average without a divisor (no runnings, no setups, no timed
//    running) shows "n/a": the file is always complete.
//  - Lines end in CR LF. Nothing shows a message.
#include <string>
#include <vector>

// The statistics text of the observation file's lines (without their line
// ends). `stadiaFactor` is that of equipment set 0, `rodUnitsPerM` the rod
// units per metre, as the last reading of the observation file left them.
// `notes` gets the blank fields the statistics could not use (a line each).
std::string BuildStatistics(const std::vector<std::string>& obsLines, double stadiaFactor,
                            double rodUnitsPerM, std::string* missing = nullptr,
                            std::string* notes = nullptr);

// Reads `obsPath` and replaces `sttPath` with its statistics (the old file
// stays whole on any failure). "" on success, else the failure's text;
// on success `notes` gets the blank fields not used (as BuildStatistics).
std::string WriteStatisticsFile(const std::string& obsPath, const std::string& sttPath,
                                double stadiaFactor, double rodUnitsPerM, std::string* notes = nullptr);
