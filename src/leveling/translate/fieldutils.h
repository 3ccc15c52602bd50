#pragma once
// Small commands around the translators that prepare or repair field files:
// joining raw files, line-end conversion of chosen files, 12-hour to 24-hour
// times in .lvl/.bok files and the old D records turned into S records.
//
// Rules a newcomer must not break:
//  - A file rewritten in place is replaced only with its complete new
//    content (fileops.h); after any failure it is as it was and the reason
//    comes back as text. The combined output goes through the same helper,
//    so an existing output is whole until the new one is complete.
//  - Lines are read at LF (a CR before it dropped) and written with CR LF;
//    a last line without a line end gains one.
//  - Nothing here shows a message.
#include <string>
#include <string_view>
#include <vector>

// The raw-file types offered when combining, in list order.
inline constexpr const char* kCombineRawTypes[] = {".dat", ".gre", ".gsi", ".lev", ".raw"};

// The extension the combine works with for the stored raw-file type: the
// translators store it without its "." ("lmk" gives ".lmk"), the combine
// with it; an empty type is no extension (""). A type that holds a blank or
// a character no filter pattern or file name can carry ("|", ";", "*", "?",
// a path separator) names no type: the default ".raw".
std::string CombineExtension(std::string_view storedType);

// The combine's proposed output name: "l" + accession + "all" + ext.
std::string CombinedFileName(std::string_view accession, std::string_view ext);

// Writes the lines of every file of `inputs`, in order, into `output`
// (replaced safely; an old output goes to the recycle bin). `count` gets the
// number of files joined. Returns "" or the failure's text (the output is
// then as it was).
std::string CombineRawFiles(const std::vector<std::string>& inputs, const std::string& output,
                            int& count);

// DOS to Unix line ends for one file: `ErrMsg` is emptied first; a read-only
// file gives the path + " is read-only!" and is not changed; otherwise every
// CR is removed and the file is replaced with the result.
void DosToUnixFolder(const std::string& path, std::string& ErrMsg);

// Unix to DOS line ends for one chosen file, as UnixToDos
// (dfilecheck/lineconvert.h): a read-only file gives "File is read-only"
// and is not changed; a text with an LF ends every line in CR LF (mixed
// line ends too); a D-file by name gets CR LF for each LF. A file that no
// longer exists is passed over (`ErrMsg` stays ""). `ErrMsg` is "" on
// success.
void ConvertChosenToDos(const std::string& path, std::string& ErrMsg);

// One line of a .lvl/.bok file with a 12-hour clock hour made 24-hour: the
// hour of a B record (columns 52-53), C record (16-17) or E record (44-45),
// rounded, below 5 and not blank, becomes hour + 12 ("00"). True when the
// line was changed. A blank hour stays blank.
bool ConvertLineTo24Hour(std::string& line);

// ConvertLineTo24Hour on every line of `path`, rewriting it in place.
// `changed` gets the number of changed lines. Returns "" or the failure.
std::string ConvertTimesTo24Hour(const std::string& path, int& changed);

// The S line that replaces an old D record.
std::string DRecordToSLine(std::string_view dRecord);

// Every D record of the .lvl file `path` replaced by its S line, the other
// lines unchanged; the file is rewritten in place. `ErrMsg` gets the
// failure's description and is not touched on success.
void ConvertDRecords(const std::string& path, std::string& ErrMsg);
