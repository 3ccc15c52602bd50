#pragma once
// Importing a B-file (horizontal observation data set HZTLOBS) into the
// open project: the adjusted positions of its control points (record 80)
// and, by SSN, their heights (record 86).
//
//  - Designation mode: each control point updates every mark whose trimmed
//    designation equals its own (30 characters at most); nothing is added.
//  - SSN mode: each control point updates the mark of its SSN or creates it
//    with default description values; height records update or create
//    marks; a project holding only its header takes the header text and the
//    title from the B-file.
//
// Invariants a newcomer must not break:
//  - The B-file is read whole into memory (CR LF or LF) and never rewritten.
//  - The project is changed in a scratch copy that replaces it at the end;
//    a file refused at its header changes nothing. A failure part way keeps
//    what was written before it (as the import always has).
//  - Designations are matched through a map built once per import.
#include <string>

inline constexpr const char* kMsgBFileInvalid = "Invalid file type!\r\nHZTLOBS Expected.";
inline constexpr const char* kMsgImportComplete = "Import Complete!";
inline constexpr const char* kTitleImportBFile = "Import B-File";
// The fixed start of the project header text a new project takes.
inline constexpr const char* kBFileHeaderStart = "DN02.01.02KESTA   06.00.18";

enum class BFileMode { Designation, Ssn };

struct BFileImportResult {
  bool completed = false;  // "Import Complete!" (the lines skipped listed after it)
  std::string message;     // what to show
};

// Imports the B-file `path` into the project `projectPath`. Reads
// strDefCountry and strDefCOP; sets strDefHDatum ("83" when empty, or when a
// record 13 names it) and, for a new project, strDefState from a region
// named in the title. In SSN mode a record 80 or 86 whose SSN is outside
// 1-9999 is skipped and listed. The caller refreshes the mark lists (which
// rebuilds intSSNIndex).
BFileImportResult ImportBFile(const std::string& path, const std::string& projectPath, BFileMode mode);
