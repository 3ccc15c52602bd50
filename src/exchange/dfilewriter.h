#pragma once
// Writing D-files (.dsc): the project records from the project header
// record, then one group of records per mark of a list, in list order.
//
// Invariants a newcomer must not break:
//  - The project file is only read (the index rebuild at the start may
//    upgrade old position codes in place, as every open does). Every
//    adjustment of a mark is made to CurDesc in memory.
//  - The D-file is written to a scratch file beside it and put in place
//    through the safe-replacement helper only when complete: a failure part
//    way leaves no D-file behind.
//  - Bytes are exact: fixed records are built by the column tables of
//    dfilerecords.h, and every text goes through PadField or the explicit
//    clean-up rules below; nothing is converted to a number.
#include <string>
#include <vector>

#include "exchange/dfilereader.h"
#include "platform/prompts.h"
#include "store/descrecord.h"

// The fixed start of every D record: file type, sub-type and format version.
inline constexpr const char* kDFileTypeAndVersion = "DN02.01.02";
inline constexpr const char* kDFileSourceProgram = "PARVANE ";

// Texts of the overwrite question and of the indexing failure.
inline constexpr const char* kMsgFileExistsOverwrite = "File exists.  Overwrite?";
inline constexpr const char* kTitleExportDFile = "EXPORT D-FILE";
inline constexpr const char* kTitleExportDFileError = "Export D-File";

// The source program version of the D record: major, minor and revision of
// the running program, two digits each, joined by points ("04.15.00").
std::string DFileProgramVersion();

// Columns 139-192 of the D record from the extent of the marks in decimal
// degrees (as GetProjectExtent gives it): the maxima raised to the next whole
// second (a whole second gains one too), the minima cut to the whole second;
// each as hemisphere, DDMMSS (latitudes) or DDDMMSS (longitudes) and six
// blanks, in the order maximum latitude, minimum latitude, maximum
// longitude, minimum longitude. 54 characters.
std::string FormatDFileExtent(double minLat, double minLon, double maxLat, double maxLon,
                              const std::string& latHemi, const std::string& lonHemi);

// The three project records and the LF that follows them, from the project
// header record: D (192), A (281), B (771), LF. `date` is yyyymmdd and
// `extent` the 54 characters of FormatDFileExtent.
std::string BuildDFileProjectRecords(const DescRecord& header, const std::string& date,
                                     const std::string& extent);

// Applies the writer's derivation and blanking rules and the position
// precision (0, 2 or 5; any other value changes nothing) to `rec`, and
// returns the mark's records closed by NUL and LF. `recordNumber` is the
// mark's record in the project file (the description sequence number is one
// less). The looked-up agency categories and names and the county code come
// from the support tables; errorText is set (and "" returned) when one of
// them cannot be read. A mark whose records would hold "@" (which opens a
// description) is refused: errorText names its SSN and the fields holding it
// (DFileAtSignMessage).
std::string BuildDFileMark(DescRecord& rec, long recordNumber, int precision,
                           std::string& errorText);
std::string DFileAtSignMessage(const DescRecord& rec);
// The same for the project records: the header's text block (its title,
// comment, ...) holds "@"; ExportDFile then writes nothing.
std::string DFileHeaderAtSignMessage(const DescRecord& header);

struct DFileExportResult {
  bool written = false;    // the D-file was written
  std::string errorText;   // a failure the caller reports ("" otherwise)
};

// Exports the marks of `markList` from the project at `projectPath` to the
// D-file `outputPath`. Each list item begins with the mark's SSN as "0000"
// (the rest, a blank and the designation, is not read); items that are empty
// are passed over, so a list kept from element 1 with an empty element 0 may
// be passed as it is. The position precision is intDFilePrec.
//
//  - An existing output file: asks "File exists.  Overwrite?" (Yes/No,
//    "EXPORT D-FILE") through `ask`; No ends with nothing written;
//    on Yes the old file stays in place until the complete new one replaces
//    it, and then goes to the recycle bin.
//  - A project without marks ends silently.
//  - The SSN index is rebuilt (IndexDesFile); its failure goes to `ask`
//    (OK, "Export D-File") and nothing is written.
//  - A project header whose title, comment or other text holds "@":
//    errorText (DFileHeaderAtSignMessage), nothing written.
//  - An SSN of the list that the project lacks, a support table that cannot
//    be read or a file failure (reading the project included): errorText,
//    nothing written. A file failure names the file and the step ("Unable
//    to write the D-file PATH:" and the system's description on a line of
//    its own).
// CurDesc holds the last exported mark as adjusted.
DFileExportResult ExportDFile(std::string& projectPath, const std::vector<std::string>& markList,
                              const std::string& outputPath, const Ask& ask,
                              const DFileProgress& progress = {});
