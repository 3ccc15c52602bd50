#pragma once
// The partial refraction of every running of the observation file computed
// again from its running record alone, as one mean setup: the running's
// length and number of setups give the sight length, its elevation
// difference the slope, the instrument height of the *40* record above it
// the two readings. The value goes into columns 72-80 of the running's
// correction record *43* (columns 29-35, the refraction correction, are
// blanked for the next abstract to fill); a running without a *43* record
// first gets one with probe temperatures predicted by the temperature model
// (code "P"), numbered after its running.
//
// Rules a newcomer must not break:
//  - Everything is worked out on the lines in memory; the file is replaced
//    whole (its old version to the recycle bin) only after the whole pass
//    went through, so any stop leaves it as it was.
//  - A running's length is its one length (RunningLengthOf) with its own
//    setup's equipment, as every command takes it; a running whose setup's
//    equipment the tables lack stops the pass with the look-up's message.
//  - Nothing is shown here: messages come back with their titles.
#include <functional>
#include <string>
#include <vector>

#include "leveling/build/levelline.h"

inline constexpr const char* kRecomputeRefractionTitle = "Re-compute Refraction Corrections";
inline constexpr const char* kRefractionRecomputedMessage =
    "The partial refractions have been re-computed.\r\n"
    "Re-run the abstract to complete the refraction corrections.";

// The height in metres of a point (SPSN 0-9999) for the temperature model.
using PointHeightOf = std::function<double(int point)>;

// A running date yymmdd as a day number, the years 00-29 being 2000-2029
// and 30-99 1930-1999; the zero date when the text is no date.
double RunningDateValue(const std::string& yymmdd);

// The pass over the lines of an observation file (no line ends). Returns ""
// when every running went through (the lines then hold the new records),
// else why it stopped, naming the line.
std::string RecomputeRefractionLines(std::vector<std::string>& lines, const PointHeightOf& height);

// The whole operation on strVertObsFileName: read, pass, replace. The
// message is the completion message titled with the program's title, or the
// failure titled kRecomputeRefractionTitle.
LevelingMessage RecomputeRefraction(const PointHeightOf& height);
