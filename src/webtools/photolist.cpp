/*
 * Builds the image service's request URLs, reads its list pages into photos and writes the two
 * scratch files. For picking, the path runs from ReadPhotoList through PhotoListEntries to
 * SplitPhotoListEntry, whose identifier DownloadDatabasePhoto then fetches. WritePhotoReport uses
 * the same list request and reader for one mark after another, in project order. Errors travel
 * back as returned text, with an empty string meaning success.
 */
#include "webtools/photolist.h"

#include "datasheet/webrequest.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/readonlyfile.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/headerrecord.h"
#include "store/projectfileio.h"
#include "store/texthelpers.h"

namespace {

// PhotoListEntries and SplitPhotoListEntry must share this width, since the identifier is found by
// its column alone.
constexpr std::size_t kCaptionWidth = 50;

// A line without "<" comes back whole, because find gives npos and substr then runs to the end.
std::string UpToFirstTag(std::string_view line) {
  return std::string(line.substr(0, line.find('<')));
}

std::string CrLfLine(std::string_view line) { return std::string(line) + "\r\n"; }

}  // namespace

std::string PhotoListUrl(const std::string& pid) {
  return AgencyUrl("/cgi-bin/get_image.prl", {{"PROCESSING", "list"}, {"PID", pid}});
}

std::string PhotoImageUrl(const std::string& iid) {
  return AgencyUrl("/cgi-bin/get_image.prl", {{"PROCESSING", "get_image"}, {"IID", iid}});
}

std::vector<DatabasePhoto> ReadPhotoList(std::string_view reply) {
  // The lines below are views into this copy, so it must outlive them, and the CRs must go before
  // the first view is taken.
  std::string text(reply);
  std::erase(text, '\r');
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t lf = text.find('\n', start);
    // The text after the last LF counts as a line too: "a\nb" gives two lines, and "a\n" gives "a"
    // and an empty one.
    lines.push_back(std::string_view(text).substr(start, lf == std::string::npos ? text.npos : lf - start));
    if (lf == std::string::npos) break;
    start = lf + 1;
  }
  std::vector<DatabasePhoto> photos;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (LowerAscii(lines[i].substr(0, 12)) != "<td><a href=") continue;
    DatabasePhoto photo;
    const std::size_t at = lines[i].find("IID=");
    if (at != std::string_view::npos) photo.iid = ReplaceAll(lines[i].substr(at + 4), "\">", "");
    // An entry too near the end of the reply keeps an empty caption, which PhotoListEntries later
    // drops. The cut at the tag comes before the decoding, so a "<" written as a reference does
    // not shorten the caption.
    if (i + 2 < lines.size()) photo.caption = DecodeHtmlEntities(UpToFirstTag(lines[i + 2]));
    photos.push_back(std::move(photo));
  }
  return photos;
}

std::vector<std::string> PhotoListEntries(const std::vector<DatabasePhoto>& photos) {
  std::vector<std::string> entries;
  for (const DatabasePhoto& p : photos) {
    const std::string caption = PadField(TrimBlanks(p.caption), kCaptionWidth);
    if (TrimBlanks(caption).empty()) continue;
    entries.push_back(caption + p.iid);
  }
  return entries;
}

void SplitPhotoListEntry(std::string_view entry, std::string& caption, std::string& iid) {
  caption = TrimBlanks(entry.substr(0, kCaptionWidth));
  // The size test is needed because substr throws when its start lies past the end of a short
  // entry.
  iid = entry.size() > kCaptionWidth ? TrimBlanks(entry.substr(kCaptionWidth)) : std::string();
}

std::string DownloadDatabasePhoto(const std::string& iid, std::string& path) {
  path.clear();
  std::string bytes, error;
  FetchBytes(PhotoImageUrl(iid), bytes, error);
  if (!error.empty()) return error;
  const std::filesystem::path target = ScratchFolder() / "Temp.jpg";
  if (std::string why = ReplaceFileSafely(target, bytes, OldVersion::Delete); !why.empty()) return why;
  path = target.string();
  return {};
}

std::string PhotoReportHeading(const DescRecord& header, double now) {
  const double line = Val(TrimBlanks(BlankNuls(HeaderText(header, kHdrLine))));
  return "       Photos in IDB for all PIDs " + TrimBlanks(BlankNuls(HeaderText(header, kHdrAccType))) +
         TrimBlanks(BlankNuls(HeaderText(header, kHdrAccession))) + "/" +
         std::to_string(CLngRound(line)) + " " + FormatDate(now, "HH:MM:SS") + " " +
         FormatDate(now, "ddd dd mmmm yyyy");
}

std::string WritePhotoReport(const std::string& desPath, double now,
                             const std::function<void(long, long)>& progress, std::string& text,
                             std::string& path) {
  text.clear();
  path.clear();
  ReadOnlyFile project;
  if (std::string why = project.open(desPath, &desio::ErrorDescription); !why.empty()) return why;
  const std::string_view bytes = project.bytes();
  // Integer division leaves out an incomplete record at the end of the file.
  const long records = static_cast<long>(bytes.size() / kDescRecordLength);
  DescRecord rec;
  ClearRecord(rec);
  // Record 1 is the header; without it the heading is built from the cleared record.
  if (records >= 1) SetRecordBytes(rec, bytes.substr(0, kDescRecordLength));
  text = CrLfLine(PhotoReportHeading(rec, now)) + "\r\n";
  for (long recNo = 2; recNo <= records; ++recNo) {
    // Record numbers count from 1, so record 2 starts one record length into the file.
    SetRecordBytes(rec, bytes.substr(static_cast<std::size_t>(recNo - 1) * kDescRecordLength,
                                     kDescRecordLength));
    const std::string pid = TrimBlanks(BlankNuls(rec.PID.str()));
    if (!pid.empty()) {
      std::string reply, error;
      FetchUrl(PhotoListUrl(pid), reply, error);
      // A failed request skips this mark only and the report goes on.
      if (error.empty() && reply.find("No images") == std::string::npos) {
        text += CrLfLine(BlankNuls(rec.PID.str()));
        for (const DatabasePhoto& p : ReadPhotoList(reply))
          if (!TrimBlanks(p.caption).empty()) text += CrLfLine("   " + p.caption);
      }
    }
    if (progress) progress(recNo, records);
  }
  const std::filesystem::path target = ScratchFolder() / "Temp.txt";
  // When this write fails, `text` already holds the report but `path` stays empty.
  if (std::string why = ReplaceFileSafely(target, text, OldVersion::Delete); !why.empty()) return why;
  path = target.string();
  return {};
}
