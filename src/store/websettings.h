#pragma once
// The values a user sets in Tools > Options > Web Hosts (Parvane) and
// Tools > Options > Web Hosts and Library (Lumbrate): the agency's web host
// (AgencyHost), the place-names service's host (NamesHost) and, in Lumbrate,
// the conversion library file (Tarvel6Library), all in section "Settings"
// under the program's title.
//
// A value is judged before anything is saved: a host must be an http:// or
// https:// address with a host name, a library a file that can be read. An
// empty value is allowed and means "not set". Nothing here shows anything:
// a refusal comes back as its message.
#include <string>

inline constexpr const char* kAgencyHostKey = "AgencyHost";
inline constexpr const char* kNamesHostKey = "NamesHost";
inline constexpr const char* kLibraryKey = "Tarvel6Library";

// The menu path of the window that sets these values in the running program
// (strProgramTitle): every "not set" message names it.
std::string WebSettingsMenuPath();

// "" when `text` (already trimmed) is empty or a usable web host; otherwise
// the message, which names `what` ("The agency web host") and what is
// expected.
std::string CheckWebHostText(const std::string& what, const std::string& text);

// "" when `path` is empty or names a regular file that can be opened for
// reading; otherwise the message.
std::string CheckLibraryPath(const std::string& what, const std::string& path);

// The messages of a command that needs a value nobody has set yet.
std::string AgencyHostNotSetMessage();
std::string NamesHostNotSetMessage();
std::string LibraryNotSetMessage();
