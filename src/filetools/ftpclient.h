#pragma once
// The logic of the FTP window that does not talk to the server: the server
// names of the hosts file and the reading of a folder listing into the
// window's server list. The connection itself is platform/ftpsession.h.
#include <string>
#include <vector>

// The hosts file the window reads its server names from ("/etc/hosts");
// tests point it elsewhere.
std::string& FtpHostsFile();

// One line of the hosts file: the host name part (everything after the
// address, several names or a trailing comment included) and the address.
struct HostsLine {
  std::string names;
  std::string address;
};

// The lines of the hosts file at `path`, in file order. Lines that begin
// with "#" and empty lines are skipped; tabs count as blanks; the first blank
// at or after the eighth character splits a line into the address (before
// it) and the names (after it), both trimmed. A line without such a blank
// ends the reading: `error` then says which line, and the lines before it
// are returned. A missing file gives no lines and no error.
std::vector<HostsLine> ReadHostsFile(const std::string& path, std::string& error);

// The address of the first line whose name part equals `name` exactly
// (case-sensitive); "" when the file is missing, nothing matches or the
// reading fails.
std::string LookUpHostAddress(const std::string& path, const std::string& name);

// The server-list entries of a listing text (lines ended by CR LF): a line
// that begins with "." only while `viewHidden` is set, lines blank after
// trimming never; the others as they stand. A last line without its CR LF
// (a listing cut short) counts as a line too.
std::vector<std::string> ServerListEntries(const std::string& listing, bool viewHidden);
