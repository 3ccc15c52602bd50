#pragma once
// The FTP window's local file and folder commands, without a window: names
// checked, folders made, files and folders renamed. Each returns "" on
// success or the reason it failed; nothing shows a message.
//
// Rules a newcomer must not break:
//  - A new or changed name stays inside the listed folder: a name holding
//    "/" or NUL, an empty one, "." and ".." are refused.
//  - A rename never replaces what is already there (a plain rename here
//    would overwrite a file, or an empty folder, without a word): the name
//    taken is reported and both stay whole.
//  - Names are the file system's bytes (UTF-8 here).
#include <cstdint>
#include <string>

// `folder` and `name` joined with "/" (the root gives "/name").
std::string JoinPath(const std::string& folder, const std::string& name);

// "" when `name` can name an entry of a folder, else why not.
std::string NameRefusal(const std::string& name);

// The name in lower case with its first character in upper case ("MY DATA"
// gives "My data").
std::string CapitalisedName(const std::string& name);

// Makes folder `name` inside `folder`.
std::string MakeFolder(const std::string& folder, const std::string& name);

// Renames `from` to `to` (both full paths) unless `to` exists.
std::string RenameWithoutReplacing(const std::string& from, const std::string& to);

// The size of a file in bytes; -1 with `error` set when it cannot be read.
std::int64_t FileSizeOf(const std::string& path, std::string& error);
