/*
 * Looks up state and county names in a support file, builds KML line placemarks and replaces whole
 * text files. The lookup joins the file's lines, cuts the text into state blocks and cuts each
 * matching block into records, using one splitter throughout. The stream form of the placemark
 * formats its numbers and hands them to the string form, so the layout exists once. No state is
 * kept between calls.
 */
#include "leveling/common/filehelpers.h"

#include <cerrno>
#include <cstring>

#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "store/pathhelpers.h"
#include "store/startup.h"
#include "store/texthelpers.h"

namespace {

constexpr std::string_view kCrLf = "\r\n";

// The parts are views into `text`, which must outlive them. Empty parts are kept: "a;;b" cut at
// ";" gives "a", "" and "b". The delimiter must not be empty, or `at` would never advance.
std::vector<std::string_view> SplitAt(std::string_view text, std::string_view delimiter) {
  std::vector<std::string_view> parts;
  std::size_t at = 0;
  while (true) {
    const std::size_t hit = text.find(delimiter, at);
    if (hit == std::string_view::npos) break;
    parts.push_back(text.substr(at, hit - at));
    at = hit + delimiter.size();
  }
  parts.push_back(text.substr(at));
  return parts;
}

std::string RemoveAll(std::string_view text, std::string_view sought) {
  std::string out;
  for (std::string_view part : SplitAt(text, sought)) out.append(part);
  return out;
}

}  // namespace

bool CountryDatHasEntry(std::string_view code, std::string_view name) {
  const auto file = SupportFile("Country.dat");
  if (file.empty()) return false;
  std::string bytes;
  if (!ReadWholeFile(file.string(), bytes).empty()) return false;
  // Named because `blocks` holds views into it.
  const std::string text = RemoveAll(bytes, kCrLf);
  const auto blocks = SplitAt(text, "RB*;");
  // Element 0 is whatever precedes the first "RB*;", so it is skipped.
  for (std::size_t b = 1; b < blocks.size(); ++b) {
    if (blocks[b].substr(0, 2) != code) continue;
    for (std::string_view piece : SplitAt(blocks[b], "RC*;"))
      if (TrimBlanks(MidText(piece, 5)) == name) return true;
  }
  return false;
}

bool HasLowerCase(std::string_view text) {
  // Where char is signed, byte 0xE9 would compare as -23 without the cast.
  for (char ch : text)
    if (static_cast<unsigned char>(ch) > 96) return true;
  return false;
}

void AppendKmlLinePlacemark(std::string& out, std::string_view name, std::string_view lat1,
                            std::string_view lon1, std::string_view lat2, std::string_view lon2,
                            std::string_view style) {
  const std::string_view pieces[] = {
      "  <Placemark>\r\n    <name>", name, "</name>\r\n    <styleUrl>", style,
      "</styleUrl>\r\n    <LineString>\r\n      <tessellate>1</tessellate>\r\n      <coordinates>\r\n        ",
      lon1, ",", lat1, "\r\n        ", lon2, ",", lat2,
      "\r\n      </coordinates>\r\n    </LineString>\r\n  </Placemark>\r\n"};
  for (std::string_view piece : pieces) out += piece;
}

void WriteKmlLinePlacemark(std::ostream& out, const std::string& name, double lat1, double lon1,
                           double lat2, double lon2, const std::string& style,
                           std::string& errorText) {
  errorText.clear();
  if (lat1 == 0 || lon1 == 0 || lat2 == 0 || lon2 == 0) return;
  std::string text;
  AppendKmlLinePlacemark(text, name, NumberText(lat1), NumberText(lon1), NumberText(lat2),
                         NumberText(lon2), style);
  // Cleared so that an earlier call's error is not reported as this write's.
  errno = 0;
  out << text;
  if (!out) errorText = errno != 0 ? std::strerror(errno) : "Device I/O error";
}

void WriteLinesToFile(const std::string& path, const std::vector<std::string>& lines,
                      std::string& errorText) {
  std::string content;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) content += kCrLf;
    content += lines[i];
  }
  // The loop only separates lines; this ends the last one.
  content += kCrLf;
  errorText = ReplaceFileSafely(path, content, OldVersion::Delete);
}
