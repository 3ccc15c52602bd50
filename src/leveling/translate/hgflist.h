#pragma once
// The .hgf list-file translator: an older fixed-column listing of a leveling
// job ("*10*" order and class, "E3" equipment, "C4"/"C5" collimation, "B4"
// running summaries, "S2" setups; the type in columns 7-8) becomes I, C, B,
// S and E records of a leveling field file (.lvl).
//
// Rules a newcomer must not break:
//  - Equipment, collimation, order and class go into the working leveling
//    defaults, which the I and C writers print; an I or C record waits for
//    the next running ("B4").
//  - Rod units "CM": readings / 100, counts 3, errors 0; "HC": readings
//    / 200, counts 2 from then on, errors from the rod constants; others:
//    as read. Distances are stadia values x the stadia factor / 100.
//  - The E record closes a running at the setup whose number equals the
//    running's count; its distance and height difference are the "B4"'s.
//  - Each running's zone letter comes from the project record of its
//    starting SSN (DetermineTimeZone); ErrMsg returns the last
//    determination's message with a complete field file.
//  - The listing is deleted when it stays empty. Nothing is written after
//    a failure (rawtranslate.h).
#include <string>

// Translates `inputPath` into `lvlPath`, with the listing `errListPath`.
// `LeftOutNotice` is "" or what a file that stops part way left out
// (WriteTranslationFiles); ErrMsg keeps the time-zone message beside it.
void TranslateHgfToLvl(std::string& inputPath, std::string& lvlPath, std::string& errListPath,
                       std::string& ErrMsg, std::string& LeftOutNotice);
