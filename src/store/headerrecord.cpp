/*
 * Reads pieces of the packed project header and finds "@" inside fields, where it would be taken
 * for the end of a record. PlacesOfRecordEnd walks the layout table and lists the places;
 * RecordEndSkipped and RecordEndMessage wrap that list in a sentence for the user, or return an
 * empty text when there is nothing to report. RecordEndBrought makes a similar walk over two
 * states of a record. The walks pass over EndMark, where the character belongs.
 */
#include "store/headerrecord.h"

#include <cstring>

#include "store/texthelpers.h"

std::string HeaderText(const DescRecord& rec, HeaderSpan span) {
  // The piece is copied into a string of its own, so it stays valid after the record changes; its
  // padding is not trimmed here.
  return std::string(MidText(rec.NewText.view(), span.start, span.width));
}

namespace {

// The header's text block in the words of the project data window.
struct NamedSpan {
  HeaderSpan span;
  const char* name;
};
constexpr NamedSpan kHeaderPlaces[] = {
    {kHdrAccType, "the accession code"},   {kHdrAccession, "the accession number"},
    {kHdrLine, "the line/part"},           {kHdrJobCode, "the job code"},
    {kHdrAgcyGrp, "the agency group"},     {kHdrAgency, "the agency symbol"},
    {kHdrAgcyName, "the agency name"},     {kHdrTitle, "the project title"},
    {kHdrComment, "the project comment"},  {kHdrMaxLat, "the maximum latitude"},
    {kHdrMaxLon, "the maximum longitude"}, {kHdrCOPName, "the chief of party's name"},
    {kHdrShiftLat, "the latitude shift"},  {kHdrShiftLon, "the longitude shift"},
};

// Adds `place` to the list unless it is there already (as a whole item:
// "HEpoch" is not "HEpochYear").
void AddPlace(std::string& places, std::string_view place) {
  const std::string item = ", " + std::string(place) + ", ";
  // The separators added at both ends let the first and the last item match like those in between.
  if ((", " + places + ", ").find(item) != std::string::npos) return;
  if (!places.empty()) places += ", ";
  places += place;
}

}  // namespace

bool HoldsRecordEnd(std::string_view text) { return text.find(kRecordEnd) != std::string_view::npos; }

std::string PlacesOfRecordEnd(const DescRecord& rec, bool header) {
  // Most records hold none: one scan of the bytes before the EndMark.
  const char* bytes = reinterpret_cast<const char*>(&rec);
  // The length stops one byte short because a finished record has its "@" in the last byte, and
  // every such record would otherwise take the slow walk.
  if (!std::memchr(bytes, kRecordEnd, kDescRecordLength - 1)) return {};
  std::string places;
  for (const RecordField& f : kDescRecordFields) {
    if (f.name == "EndMark") continue;
    const std::string text = GetDescField(rec, f);
    if (text.find(kRecordEnd) == std::string::npos) continue;
    if (!header) {
      AddPlace(places, f.name);
    } else if (f.name == "NewText") {
      const int n = static_cast<int>(text.size());
      // Spans count from 1 and `i` from 0, hence i + 1 below. An "@" at index 420 is position 421,
      // the first of the project comment; at index 419 it is position 420, which no named span
      // covers, so it is reported as "the project text". Several in one span give one entry.
      for (int i = 0; i < n; ++i) {
        if (text[static_cast<std::size_t>(i)] != kRecordEnd) continue;
        const char* name = "the project text";
        for (const NamedSpan& p : kHeaderPlaces)
          if (i + 1 >= p.span.start && i + 1 < p.span.start + p.span.width) name = p.name;
        AddPlace(places, name);
      }
    } else if (f.name == "History") {
      AddPlace(places, "the photo folder");
    } else {
      AddPlace(places, f.name);
    }
  }
  return places;
}

std::string RecordEndBrought(const DescRecord& before, const DescRecord& after) {
  if (!std::memchr(reinterpret_cast<const char*>(&after), kRecordEnd, kDescRecordLength - 1)) return {};
  std::string places;
  for (const RecordField& f : kDescRecordFields) {
    if (f.name == "EndMark") continue;
    const std::string now = GetDescField(after, f);
    // The whole field is compared, so "a@b" changed to "a@c" is reported although the "@" was
    // there before, while an untouched field is not.
    if (HoldsRecordEnd(now) && now != GetDescField(before, f)) AddPlace(places, f.name);
  }
  return places;
}

std::string RecordEndSkipped(const DescRecord& rec, bool header) {
  const std::string places = PlacesOfRecordEnd(rec, header);
  if (places.empty()) return {};
  if (header) return "The project header was not changed: \"@\" in " + places + ".";
  const std::string ssn = TrimBlanks(BlankNuls(rec.SSN.view()));
  // A field never written holds NULs; made blank first, they can be trimmed away, and an empty
  // designation then adds no stray space to the message.
  const std::string designation = TrimBlanks(BlankNuls(rec.Designation.view()));
  return "Mark " + ssn + (designation.empty() ? std::string() : " " + designation) +
         " was not imported: \"@\" in " + places + ".";
}

std::string RecordEndMessage(const DescRecord& rec, bool header) {
  const std::string places = PlacesOfRecordEnd(rec, header);
  if (places.empty()) return {};
  const std::string ssn = TrimBlanks(BlankNuls(rec.SSN.view()));
  const std::string record = header ? "The project header" : "Mark " + ssn;
  return record + " holds \"@\" in " + places +
         ".\r\n\"@\" ends a record in the project file and the D-file, so it cannot be "
         "part of a text. Remove it (write \"at\" in an e-mail address); nothing was written.";
}
