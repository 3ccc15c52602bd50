#pragma once
// The suite's version as the windows show it. The numbers themselves are
// intAppMajor, intAppMinor and intAppRevision (store/descrecord.h): the one
// source of every version text the programs show or write (the splash
// window and the about box, the D-file header, the check listings, the
// observation file's creation record, a record's ProgVersion). Both
// programs carry the same numbers.
#include <string>

// Major, minor and revision in plain digits joined by "." (4.15.0), as the
// splash window, the about box and the platform's application version show
// them.
std::string ProgramVersionText();
