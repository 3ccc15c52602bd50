#pragma once
// The Topcon raw-file translator: a level's comma-separated records, each
// named by a lower-case letter in its first field, become a leveling field
// file (.lvl).
//
// "a" job header (accession, instrument serial and observer, rod serials: a
// P record), "b" start of a running (B record; the first also I and C),
// "g"/"i" averaged backsight/foresight groups (S record at the foresight),
// "n" collimation check (I and C records), "w" end of a running (E record),
// "y" notes carrying temperatures.
//
// Rules a newcomer must not break:
//  - Two passes: the first collects each running's start and end
//    temperature (numbered by the "b" records), the second writes.
//  - A sight group reads ahead: further lines of the same letter replace the
//    group's values, "y" lines inside it are passed over, the first other
//    line ends it and is handled in the next turn. Listing line numbers
//    count every line read.
//  - Missing temperatures, weather codes and the collimation are asked
//    through the prompts seam while translating.
//  - Equipment codes come from inst.dat / Rods.dat of the current folder
//    (the field file's) or the support folder; a serial not found leaves its
//    code blank and is listed.
//  - An invalid probe entry is listed and counts nowhere. A file holding
//    any valid probe entry has its probes observed: its B records carry the
//    defaults' probe heights and "O", its E records the mean temperatures.
//  - The raw file is only read; CR LF and Unix line ends read alike.
//  - Nothing is written unless the whole file translates (rawtranslate.h).
#include <string>

#include "platform/prompts.h"

// Translates `rawPath` into `lvlPath`, with the listing `errListPath`.
// `ErrMsg` is "" on success, else the failure's text. The translation's
// questions go to `prompts` (a window passes Prompts()). `LeftOutNotice`
// is "" or, beside a success, what a file that stops part way left out
// (WriteTranslationFiles).
void TranslateTopconRaw(std::string& rawPath, std::string& lvlPath, std::string& errListPath,
                        std::string& ErrMsg, PromptSink& prompts, std::string& LeftOutNotice);

// Splits a probe entry of two temperatures (two digits and a tenth each,
// either with a leading "-") into their texts: "235187" gives "23.5" and
// "18.7", "-053-187" gives "-05.3" and "-18.7". `entry` is trimmed in place;
// an empty entry gives three empty texts; any other form gives
// `ErrMsg` = "Invalid probe temperature entry." and empty texts.
void ParseProbeTemps(std::string& entry, std::string& lowerText, std::string& upperText,
                     std::string& ErrMsg);
