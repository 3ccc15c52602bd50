#pragma once
// Reading a unified description file (.ha, .lst; data set GEODDESC) into a
// project: the header and project records give the project's values, every
// mark goes to the record of its SSN (a known SSN is replaced, a new one
// appended).
//
// Invariants a newcomer must not break:
//  - The file is read whole into memory (CR LF or LF) and never rewritten:
//    a read-only file imports.
//  - The project is built in a scratch file beside it and replaces it only
//    at the end (the old version deleted, as an import into it would have
//    overwritten it). A file refused at its header, a failure to read it or
//    a file failure of the project changes nothing on disk.
//  - A mark found wrong part way (an SSN outside 0-9999) ends the import
//    with a failure text naming the line; the marks before it and the
//    project values read so far are kept. A file without its trailer keeps
//    every mark but the last one and says which one was not stored.
//  - The project header is built by the caller from the values found
//    (projectforms: the project data windows' values), so the import runs
//    without any window.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "store/descrecord.h"

inline constexpr const char* kMsgInvalidFileType = "Invalid file type!";
inline constexpr const char* kMsgErrorReadingTarvel = "Error Reading Tarvel File!";

// The project values a unified file gives; a value the file does not give
// is left empty (std::nullopt), and the project keeps its own.
struct UnifiedProjectValues {
  std::optional<std::string> JobCode, Agency, AgcyGrp, AgcyName;
  std::optional<std::string> AccType, Accession, Line;
  std::optional<std::string> ProjTitle, Comment, COPInit;
  std::optional<std::string> DtStart, DtComp;
};

// Builds the project header record from the values. False with errorText
// when it cannot (the import then changes nothing).
using UnifiedHeaderBuilder =
    std::function<bool(const UnifiedProjectValues& values, DescRecord& header, std::string& errorText)>;

// Reads the unified file `haPath` into the project `projectPath` (created
// when absent). Every mark gets the country strDefCountry. ErrMsg: "" on
// success; "Invalid file type!" for a header that is not GEODDESC; the
// failure's description when the file or the project cannot be read or
// written; or "Error Reading Tarvel File!" and the reason on its own line
// (see above). The caller re-indexes the project afterwards. CurDesc is
// left blank. A mark or a project value holding "@" is left out and named
// in `skipped` (RecordEndSkipped), as every import leaves such a record out;
// a mark whose position no mark can hold (UnholdablePosition) is stored
// without it and named there too.
void ImportUnifiedDescFile(const std::string& haPath, const std::string& projectPath,
                           const UnifiedHeaderBuilder& buildHeader, std::string& ErrMsg,
                           std::vector<std::string>* skipped = nullptr);
