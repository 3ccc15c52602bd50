#pragma once
// The Wild/Leica GSI raw-file translator: a digital level's lines of
// 16-character words (GSI-8) become a leveling field file (.lvl).
//
// A word n occupies columns 16n-15 to 16n: index (2 characters, some read
// with a third), information (character 6 the unit code), sign, 8 data
// characters, a blank. Measurement lines begin "11" (word 3 index 331/332
// back/foresight, 335/336 second back/foresight, 572/574 station line);
// code blocks begin "41" and carry the bookkeeping under a code number in
// columns 8-15: 1 running (date, observer, scale), 2 equipment (serials,
// collimation: I and C records), 11 start, 22 rejection of the setup just
// closed, 33 probe temperatures, 99 end, 9999 end of a line; "?" in column 8
// opens a section.
//
// Rules a newcomer must not break:
//  - The lines are held once and read in three passes: the "+" check and
//    the extended-layout detection, the section preview (start time and
//    temperature, wind and sun per section, known only later in the file),
//    and the writing.
//  - A reading is its sign-and-data value / 1000, then / 10 more for unit
//    code "6", / 100 more for "8"; a standard deviation only the last part.
//  - A section without a start temperature in the preview keeps -99, so its
//    B and C temperatures stay blank; a section is closed (E record) when it
//    holds setups, whatever its height difference sums to.
//  - A serial missing from the equipment tables leaves its code boxes blank
//    and is listed.
//  - A file that stops part way: a last line cut inside a word is not read,
//    and a setup without its station line is left out (the section is
//    still closed); both are said in the listing and LeftOutNotice (LeftOutAtEnd).
//  - Nothing is written unless the whole file translates (rawtranslate.h);
//    the working defaults are changed, not stored: the caller stores them
//    after a translation that succeeded.
#include <string>

#include "platform/prompts.h"

// Translates the GSI-8 file `rawPath` into `lvlPath`, with the observer
// listing `errListPath`. `ErrMsg` is "" on success, else the failure's text.
// The running date and collimation questions go to `prompts`.
// `LeftOutNotice` is "" or, beside a success, what a file that stops part
// way left out (WriteTranslationFiles).
void TranslateLeicaGsi(std::string& rawPath, std::string& lvlPath, std::string& errListPath,
                       std::string& ErrMsg, PromptSink& prompts, std::string& LeftOutNotice);

// Writes the GSI-16 file `gsi16Path` (lines beginning "*") as GSI-8 into
// `gsi8Path` (a scratch file, written over without a copy in the recycle
// bin: the GSI-16 file is only read), keeping the
// low-order 8 data characters of each converted word; a blank line stays an
// empty line, so both files number their lines alike. A last line that the
// file's end cuts inside a word is written as its first word's head, without
// a line end, so the translation sees it cut. `ErrMsg` is "" on
// success; "Line <n>: Invalid record type encountered!" at a line beginning
// neither "*11" nor "*41" (nothing is written then).
void PrepareLeicaGsi(std::string& gsi16Path, std::string& gsi8Path, std::string& ErrMsg);
