#pragma once
// Side files of the open project for people and devices: the mark listing
// (index, <project>.inx), the same as comma-separated text (<project>.csv),
// a point-of-interest list (<project>_poi.csv), and the photo flag of every
// mark from the JPEG files of the project's photo folder.
//
// Invariants a newcomer must not break:
//  - The listings are built whole in memory and replace their files (the old
//    version deleted) only when complete; the flags they show are changed in
//    memory only.
//  - Marks are listed in SSN order from intLowSSN to intHighSSN, every SSN
//    that the index (rebuilt first) maps to a record.
//  - ListProjectPhotos writes the project only when a flag changes, through
//    a scratch copy that replaces it whole.
#include <string>

// The title line of both listings: "MARK LISTING FOR:  ", the project's base
// name (in the listing's code page), two blanks and the day (dd mmmm yyyy),
// centred in 132 columns.
std::string MarkListingTitle(const std::string& projectPath, double day);

// The index listing of the project at `projectPath` into `outputPath`
// (nothing when that is empty), by quadrangle name or by position. ErrMsg:
// the index rebuild's failure or a file failure; "" on success. `day` is the
// day in the title.
void WriteMarkListing(const std::string& projectPath, const std::string& outputPath, bool byQuad,
                      std::string& ErrMsg, double day);
// The same as comma-separated text, without totals. A field holding a comma
// or a double quote is quoted.
void WriteMarkListingCsv(const std::string& projectPath, const std::string& outputPath, bool byQuad,
                         std::string& ErrMsg, double day);

// Longitude, latitude (decimal degrees, west and south negative) and
// designation of every mark. A mark whose position does not convert ends the
// list there: the lines before it are written and ErrMsg holds a line
// break, the conversion's text and the mark's SSN.
void ExportPoi(const std::string& projectPath, const std::string& outputPath, std::string& ErrMsg);

// Sets the photo flag of every mark record ("Y" when a photo of it is in
// `photoDir`, else a blank). A photo is a file named .jpg, .jpeg, .jpe or
// .jfif (any case): "<pid>ph.jpg" or "<designation>ph.jpg" ("_" read as a
// blank, any case), or a name with "-3" after its first character whose
// parts between "-" include the PID or designation. ErrMsg is returned
// empty, unless the other program's write held the project for the whole
// wait (BeingWrittenText); a failure leaves the project as it was.
void ListProjectPhotos(const std::string& projectPath, const std::string& photoDir, std::string& ErrMsg);
