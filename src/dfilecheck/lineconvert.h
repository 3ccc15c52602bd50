#pragma once
// A file's kind by its line ends, and the in-place conversion of a Unix text
// to DOS line ends, for the commands that read text files line by line.
//
// Rules a newcomer must not break:
//  - A D-file is never converted: by name (".dsc" exactly as written, for
//    FileKind) or by its first bytes ("D" with "." as characters 5 and 8,
//    for UnixToDosFile); its records end in NUL, not in line ends.
//  - A conversion replaces the file only with its complete new content (the
//    old version is deleted, not kept in the recycle bin); after any failure
//    the file is as it was and the reason is returned.
//  - Nothing shows a message.
#include <string>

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
