#pragma once
// Mark photos in the agency's database: the photo list of one PID (an HTML
// page), the download of one photo to Temp.jpg and the photo report of a
// whole project (Temp.txt). Temp.jpg and Temp.txt live in the scratch folder
// and are rewritten by each use.
//
// Rules a newcomer must not break:
//  - PIDs and image identifiers go into the URL only as escaped query
//    values (AgencyUrl), so a value can never add a key or change the path.
//  - Temp.jpg is replaced only by a whole download: a failed one leaves the
//    old file as it was.
//  - Nothing here shows anything; the windows show the texts returned.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// One photo of the list: its caption (up to its first "<") and its image
// identifier.
struct DatabasePhoto {
  std::string caption;
  std::string iid;
};

std::string PhotoListUrl(const std::string& pid);
std::string PhotoImageUrl(const std::string& iid);

// The photos of a list reply, in reply order. A line (CR removed, split at
// LF) whose first twelve characters are "<td><a href=" in any case starts an
// entry: the identifier is what follows its first "IID=" without any "\">";
// the caption is the line two lines further down, up to its first "<".
std::vector<DatabasePhoto> ReadPhotoList(std::string_view reply);

// The entries of the pick list: the caption trimmed and padded or cut to
// 50 characters, the identifier from column 51; blank captions left out.
std::vector<std::string> PhotoListEntries(const std::vector<DatabasePhoto>& photos);
// Caption (first 50 characters, trimmed) and identifier (from column 51,
// trimmed) of a picked entry.
void SplitPhotoListEntry(std::string_view entry, std::string& caption, std::string& iid);

// Downloads photo `iid` to Temp.jpg in the scratch folder. Returns "" and
// sets `path`, or the error text (the old Temp.jpg untouched).
std::string DownloadDatabasePhoto(const std::string& iid, std::string& path);

// The report's first line: seven blanks, "Photos in IDB for all PIDs ",
// accession code, accession number, "/", line number as an integer, the
// time "HH:MM:SS" and the date "ddd dd mmmm yyyy" of `now`.
struct DescRecord;
std::string PhotoReportHeading(const DescRecord& header, double now);

// The photo report of the project at `desPath` written to Temp.txt in the
// scratch folder. `progress(record, records)` after each record. Marks whose
// request fails or whose reply holds "No images" are left out. Returns ""
// and sets `text` and `path`, or the error text.
std::string WritePhotoReport(const std::string& desPath, double now,
                             const std::function<void(long, long)>& progress, std::string& text,
                             std::string& path);
