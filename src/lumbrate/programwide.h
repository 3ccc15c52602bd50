#pragma once
// Lumbrate's program-wide values: the files the leveling commands work on
// and the running sequence number of the observation file. Set by the main
// window when a file is opened or created and read by every leveling
// subsystem. Tests set them directly.
#include <cstdint>
#include <string>

// Path of the open observation file (.hgz); empty when none is open.
extern std::string strVertObsFileName;
// Path of the open reset leveling file (.hgz88); read instead of the
// observation file when strVertObsFileName is blank.
extern std::string strRstFileName;
// Sequence number (columns 1-6) of the last record read or written in the
// observation file; every writer adds 10 before it writes a record.
extern int32_t lngSeqNo;
