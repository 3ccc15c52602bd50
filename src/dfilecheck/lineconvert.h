#pragma once
// A file's kind by its line ends, and the in-place conversions between DOS
// (CR LF) and Unix (LF) line ends, for the Convert commands, the imports that
// read text files line by line and the file transfer window.
//
// Rules a newcomer must not break:
//  - A D-file's records end in NUL, not in line ends. It is recognised by
//    name (".dsc" exactly as written, for FileKind; the last three
//    characters "dsc" in any case, for DosToUnix and UnixToDos) or by its
//    first bytes ("D" with "." as characters 5 and 8, for UnixToDosFile).
//    DosToUnix and UnixToDos convert a D-file by name as a byte stream, in
//    blocks, reporting progress; UnixToDosFile never converts one.
//  - A conversion replaces the file only with its complete new content (the
//    old version is deleted, not kept in the recycle bin); after any failure
//    the file is as it was and the reason is returned. A file left as it was
//    is not rewritten.
//  - DosToUnix and UnixToDos never touch a read-only file (the owner's
//    write bit off); DosToUnixFile and UnixToDosFile do not ask.
//  - Nothing shows a message.
#include <functional>
#include <string>

#include "platform/fileops.h"  // IsReadOnlyFile

inline constexpr const char* kFileKindDos = "TEXT - DOS";
inline constexpr const char* kFileKindUnix = "TEXT - UNIX";
inline constexpr const char* kFileKindBinary = "BINARY";
inline constexpr const char* kFileKindUndetermined = "UNDETERMINED";
inline constexpr const char* kFileKindError = "Error checking file!";

// "BINARY" for a path ending ".dsc" (not read); "UNDETERMINED" for an empty
// file; "BINARY" when it holds a NUL; else "TEXT - DOS" when it holds a CR,
// "TEXT - UNIX" when it holds an LF, "BINARY" otherwise. A file that cannot
// be read (a missing one too) gives "Error checking file!".
std::string FileKind(const std::string& path);

// Whether the file at `path` is one of the programs' fixed-record files,
// which go between machines as they are (the file transfer window converts
// no line end of one): a project (whole 12,775-byte records, each ending in
// "@"), a file of numbered records ("000010*10*..." in its first line: an
// observation file, a unified description file, a B-file), or a file named
// as the programs name their record files (.des, .dsc, .hgz, .hgz88, .lvl,
// in any case). A file that cannot be read is none.
bool IsFixedRecordFile(const std::string& path);

// Which files UnixToDosFile converts.
enum class LineEndRule {
  // Files with an LF and no CR at all that do not begin like a D-file.
  UnixFilesOnly,
  // Text files (no NUL) with at least one LF not preceded by a CR, a file of
  // mixed line ends too: the leveling program's observation files.
  AnyBareLf,
};

// Every bare LF becomes CR LF (CR LF pairs stay) in a file `rule` takes;
// other files are left alone. `errMsg` is "" on success (converted or left
// alone), else the failure's description; `converted`, when given, tells
// whether the file was rewritten.
void UnixToDosFile(const std::string& path, std::string& errMsg,
                   LineEndRule rule = LineEndRule::UnixFilesOnly, bool* converted = nullptr);

// Removes every CR from the file. `errMsg` is "" on success, else the
// failure's description.
void DosToUnixFile(const std::string& path, std::string& errMsg);

// Progress of a D-file conversion: called after each block with the number
// of bytes of the file that block held (the processing window's bar moves
// one step per byte until it is full).
using ConvertProgress = std::function<void(long long bytes)>;

inline constexpr const char* kMsgReadOnlySuffix = " is read-only!";
inline constexpr const char* kMsgFileReadOnly = "File is read-only";

// DOS to Unix line ends: a read-only file gives `path` + " is read-only!"
// and is left alone; otherwise every CR is removed (a D-file by name
// streamed through with `progress`). `errMsg` is "" on success; a failure
// names the file and the step ("Unable to read <path>: File not found",
// "Unable to write <path>: Permission denied").
void DosToUnix(const std::string& path, std::string& errMsg, const ConvertProgress& progress = {});

// Unix to DOS line ends: a read-only file gives "File is read-only" and is
// left alone. A text (not a D-file by name) without any LF is left alone;
// otherwise every CR is removed and every LF becomes CR LF, so mixed line
// ends come out CR LF everywhere. A D-file by name is streamed through the
// same way with `progress`. `errMsg` is "" on success; a failure names the
// file and the step, as DosToUnix's.
void UnixToDos(const std::string& path, std::string& errMsg, const ConvertProgress& progress = {});
