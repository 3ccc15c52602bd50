#pragma once
// WebTools > Update: the support folder's agency table (Contrib.dat) and
// country table (Country.dat) replaced from the agency's web service, and
// the addresses of the web pages the WebTools menu opens.
//
// A table is replaced only by a complete, valid one: the reply is read and
// checked first (no line of the table's own layout, NULs or bytes
// Windows-1252 leaves undefined: the old table stays), then written whole through ReplaceFileSafely with the old table
// sent to the recycle bin. The name of the table already in the folder is
// kept (names are matched without regard to case).
#include <string>
#include <string_view>
#include <vector>

#include "webtools/projectupdates.h"

// An agency line: cut before the first "(" at or after its eighth
// character, trailing blanks removed; a line without one stays as it is.
std::string AgencyLine(std::string_view line);

// The table lines of a reply: split at LF (a CR before the LF dropped),
// agency lines cut as above when `agencies`, pieces starting with "<"
// dropped. A blank line (the empty piece after a final line end too) is
// no line of the agency table (it would be counted as an agency and
// written empty); in the country table it is kept as it stands.
std::vector<std::string> SupportTableLines(std::string_view reply, bool agencies);

// Whether a reply holds the table it was asked for: at least one line of
// the table's own layout. An agency line is a group letter, a code of
// capitals and digits left-aligned in columns 2-7 and a name from column 8;
// a country table line begins "RA", "RB" or "RC". "" when it does, else
// "No data returned!" and that the table `name` was not changed.
std::string CheckSupportTableLines(const std::vector<std::string>& lines, bool agencies,
                                   const std::string& name);

// The table `name` of the support folder: the file already there under any
// case, else `name` in the folder.
std::string SupportTablePath(const std::string& supportFolder, const std::string& name);

// The last step of every table update: the new lines (at least one not
// blank, else "No data returned!") written whole, each followed by CR LF,
// in place of the table, the old one sent to the recycle bin. "" on
// success, else the message, which ends by saying the table was not
// changed. Every cache of the table forgets what it read of the old one
// (SupportTableReplaced).
std::string WriteSupportTable(const std::string& supportFolder, const std::string& name,
                              const std::vector<std::string>& lines);

// WebTools > Update > Contrib.dat File and Country.dat File into the
// support folder `supportFolder`.
UpdateOutcome UpdateContribTable(const std::string& supportFolder);
UpdateOutcome UpdateCountryTable(const std::string& supportFolder);

// The pages of WebTools > Project Proposal Form (on the agency host) and
// WebTools > GNIS (on the names service's host, the setting NamesHost beside
// AgencyHost). Empty, with `error` set, when the host is not set or is not
// an http(s) address.
std::string ProjectProposalUrl(std::string& error);
std::string GnisSearchUrl(std::string& error);
// Lumbrate's WebTools > Line Tool and QUORLIN pages on the agency host, with
// the same rules.
std::string LineToolUrl(std::string& error);
std::string QuorlinUrl(std::string& error);
// The names service's host without a trailing "/" ("" when not set).
std::string NamesHost();
