#pragma once
// The digital-level XML translator: an export's runs (<DLRun>) of
// measurements (<DLMeasurement>: Type, PointName, Time, MeasuredValue,
// Distance) become B, S and E records of a leveling field file (.lvl).
//
// Rules a newcomer must not break:
//  - The lines are joined without separators and cut at "<DLRun>"; block 0
//    is the header (DistanceUnitIndicator "USFeet": readings and distances
//    / 3.28083333333333). A run's Note names its closing point after the
//    first "_" from its second character on; reaching that point with
//    setups closes the section (E, ending rod 0), the end of a run block
//    with setups too (ending rod -1).
//  - A foresight followed by another foresight is superseded: the next
//    measurement's Type decides, whatever white space stands between its
//    tags.
//  - Point names resolve against the mark table through a designation map
//    built once per translation: the lowest SSN from intLowSSN whose
//    designation equals the name, or the name without a trailing "A", "B"
//    or "C" (the name then becomes that designation). A name found nowhere
//    becomes a new mark unless it begins "TP": the SSN above both the
//    table's highest and the highest the open observation file uses
//    (HighestSsnOfJob). A turning point is no mark and takes no SSN of the
//    table's; it needs that number only where a section begins or ends at
//    it, and only then does a full table stop the translation.
//  - A failure names the raw file's line it stopped at ("Line 13: Run 1,
//    measurement 2: ..."): where the measurement, run or header begins.
//  - Nothing is written, and the mark table is as before, unless the whole
//    file translates (rawtranslate.h); the listing is written empty, but
//    for what a file that stops inside a setup left out.
#include <string>

// Translates `inputPath` into `lvlPath`, with the (empty) listing
// `errListPath`. `ErrMsg` is "" on success, else the failure's text.
// `LeftOutNotice` is "" or, beside a success, what a file that stops part
// way left out (WriteTranslationFiles).
void TranslateDigitalLevelXml(std::string& inputPath, std::string& lvlPath,
                              std::string& errListPath, std::string& ErrMsg,
                              std::string& LeftOutNotice);
