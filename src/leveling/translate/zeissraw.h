#pragma once
// The Zeiss/Trimble raw-file translator: the fixed-column lines of a
// Zeiss/Trimble level, in either of two layouts that may be mixed, become a
// leveling field file (.lvl).
//
// M5 lines begin "For M5": a line type in columns 18-19 ("KD" measurement,
// "TO" text) and labelled value blocks ("Rb"/"Rf" readings at 50-51, "HD"
// distances at 73-74, "Z" elevations at 96). Plain lines carry their text
// from column 9. "Start-Line" / "End-Line" delimit runnings ("Cont-Line"
// after an "End-Line" continues one); a "9999" (or "Curva OFF/Refract OFF")
// line opens a header block of observer, temperature scale, instrument and
// two rods, which fills the leveling defaults and writes P, I and C.
//
// Rules a newcomer must not break:
//  - Blank lines are dropped first; everything counts in the remaining
//    lines. M5 lines with the first "|" in column 16 get a blank after
//    column 10 in the first pass, so both spellings translate alike.
//  - The first pass fixes each running's temperature and end codes and
//    whether probes were observed; the second writes.
//  - Some blocks consume the lines they read, others only peek; the "R"
//    lines of the listing carry the line count, which counts only some of
//    the consumed lines (see the counting notes in the code).
//  - A block that would need a line beyond the end of the file, a bad
//    serial or a failed look-up ends the translation with a text naming the
//    line; nothing is written then.
//  - A header block with fewer than six lines after it ends the reading
//    there, with no message: the runnings before it are written (at most
//    five header lines follow, so no running is cut).
//  - A packed collimation that does not read as an angle is listed and
//    reported in ErrMsg after the complete files are written.
//  - A collimation line sets blnCollApplied (lumbrate/programwide.h); a
//    translation never sets it back to false.
#include <string>

#include "platform/prompts.h"

// Translates `rawPath` into `lvlPath`, with the listing `errListPath`.
// `ErrMsg` is "" on success, else the failure's text. The translation's
// questions go to `prompts` (a window passes Prompts()). `LeftOutNotice`
// is "" or what a file that stops part way left out (WriteTranslationFiles);
// ErrMsg keeps a collimation fault beside it.
void TranslateZeissRaw(std::string& rawPath, std::string& lvlPath, std::string& errListPath,
                       std::string& ErrMsg, PromptSink& prompts, std::string& LeftOutNotice);
