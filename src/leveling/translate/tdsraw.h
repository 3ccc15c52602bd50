#pragma once
// The TDS raw-file translator: a data collector's comma-separated records
// become a leveling field file (.lvl).
//
// Readings come one per "LB" record; comment records whose first field
// begins "--" give the structure: "--BS to ..." closes a backsight group,
// "--FS to ..." a foresight group and its setup (an S record), "--BS to
// Benchmark" / "--BS to Control Benchmark" start a running (B record),
// "--FS to Benchmark" / "--FS to Control Benchmark" close it (E record, with
// the "--99" weather two lines further on), "--FS to Sideshot" discards the
// group. "--01" gives date, observer and temperature scale, "--02" the
// serials and collimation (I record every time), "--11" the start values
// (the C record once), "--33" probe temperatures.
//
// Rules a newcomer must not break:
//  - Observers.txt is read from the support folder only.
//  - A "--33" field adds to the probe sums only when it holds a value.
//  - The serials and temperature scale go into the working leveling
//    defaults, which the record writers read.
//  - Nothing is written unless the whole file translates (rawtranslate.h).
#include <string>

// Translates `rawPath` into `lvlPath`, with the listing `errListPath`.
// `ErrMsg` is "" on success, else the failure's text. `LeftOutNotice` is ""
// or, beside a success, what a file that stops part way left out
// (WriteTranslationFiles).
void TranslateTdsRaw(std::string& rawPath, std::string& lvlPath, std::string& errListPath,
                     std::string& ErrMsg, std::string& LeftOutNotice);
