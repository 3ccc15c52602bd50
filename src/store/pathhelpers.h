#pragma once
// Taking file paths apart, and reading a text file into lines.
//
// Paths may be Windows paths (kept in settings and project files: "\"
// separates folders, "C:" is a drive, "\\server" a network share) or the
// machine's own "/" paths; both separators count everywhere. Positions are
// 1-based.
//
// Rules a newcomer must not break:
//  - For a Windows path the last point is the last point anywhere in the
//    path, as it always was ("C:\My.Files\Job1" strips to "C:\My"): project
//    side-file names are built that way.
//  - For a path that holds a "/", only a point after the last separator
//    starts an extension, so folders such as ".config" are never cut.
//  - Nothing here throws: a file that cannot be read gives an error text.
#include <string>
#include <string_view>
#include <vector>

// Fills the five parts of a path. The server ("\\srv", "" when the path does
// not start with two separators) is not written when a share path has no
// separator after the server name. The drive (the letter before the first
// colon; "C" when there is none; "" for a "/" path without a colon) is written
// only when the server is empty. Folder: up to and including the last
// separator. Base name: between the last separator and the extension's
// point. Extension: after that point, "" when there is none.
void SplitPath(std::string_view path, std::string& server, std::string& drive,
               std::string& folder, std::string& baseName, std::string& extension);

// The path up to and including its last separator; "" when it has none.
std::string FolderOf(std::string_view path);

// The path without its extension's point and what follows it.
std::string StripExtension(std::string_view path);

// The file name without folder and extension.
std::string BaseName(std::string_view path);

// The text after the extension's point; "" when there is none.
std::string ExtensionOf(std::string_view path);

// Reads a text file into lines: every CR is dropped and the text is split at
// every LF, so CR LF and LF files give the same lines and a final line end
// gives a last, empty line (an empty file gives no line). `errorText` is ""
// on success, "File not found!" when the file does not exist (the array is
// then not touched), else the failure's description.
void ReadLines(const std::string& path, std::vector<std::string>& lines, std::string& errorText);

// Reads a whole file as bytes. Returns "" on success, else the failure's
// description ("File not found", "Permission denied", ...).
std::string ReadWholeFile(const std::string& path, std::string& bytes);
