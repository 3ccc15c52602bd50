/*
 * Builds the reference-object sentence from the entered ties and reads the list of object phrases.
 * ComposeRefObjSentence sorts the caller's ties in place, joins those with a distance, then adds
 * the setting and the height clause. ReadRefObjPhrases stands apart and shares no state with it.
 */
#include "desctext/refobj.h"

#include <algorithm>
#include <sstream>

#include "desctext/abbreviations.h"
#include "store/texthelpers.h"
#include "platform/disk.h"

void SortRefObjTies(std::array<RefObjTie, 5>& ties) {
  // A large value moves up only one row a pass, so one in the fifth row needs all four. Values are
  // compared as numbers: "12" goes before "9.5".
  for (int pass = 0; pass < 4; ++pass)
    for (std::size_t i = 0; i + 1 < ties.size(); ++i)
      if (LeadingNumberValue(ties[i + 1].distance) > LeadingNumberValue(ties[i].distance))
        std::swap(ties[i], ties[i + 1]);
}

std::string ComposeRefObjSentence(RefObjInput& in) {
  SortRefObjTies(in.ties);
  std::string s = "IT IS ";
  bool any = false;
  for (const RefObjTie& t : in.ties) {
    const std::string d = TrimBlanks(t.distance);
    if (d.empty()) continue;
    any = true;
    s += t.distance + " " + in.distUnit + " " + t.direction + " OF " + t.object + ", ";
  }
  if (!any) return {};
  // Drops the ", " after the last tie; the check above guarantees there is one.
  s.resize(s.size() - 2);
  // A post size takes precedence over a structure. Either clause brings its own " AND"; without
  // one, the last comma becomes it: "A FENCE, 10 FT N OF A POLE" turns into "A FENCE AND 10 FT N
  // OF A POLE".
  if (!in.postSize.empty()) {
    s += " AND SET IN THE TOP OF A " + in.postSize + "-" + in.postUnit + " " + in.shape + " " + " CONCRETE POST";
  } else if (!TrimBlanks(in.structureDirection).empty()) {
    s += " AND SET VERTICALLY IN THE " + in.structureDirection + " FACE OF THE " + in.structure;
  } else if (const std::size_t comma = s.rfind(','); comma != std::string::npos) {
    s.replace(comma, std::min<std::size_t>(2, s.size() - comma), " AND ");
  }
  if (!TrimBlanks(in.relation).empty()) {
    // A height that is blank or zero leaves out number and unit, giving " ABOUT LEVEL WITH THE
    // ROAD" instead of " ABOUT 2 FT ABOVE THE ROAD".
    if (LeadingNumberValue(in.height) != 0)
      s += " ABOUT " + in.height + " " + in.distUnit + " " + in.relation + " THE " + in.reference;
    else
      s += " ABOUT " + in.relation + " THE " + in.reference;
  }
  return s + ".";
}

std::vector<std::string> ReadRefObjPhrases(const std::filesystem::path& file, std::string& errorText) {
  errorText.clear();
  std::vector<std::string> out;
  if (file.empty() || !disk::Exists(file)) return out;
  // A folder of that name is as unreadable as a file without read
  // permission.
  std::string bytes;
  if (!disk::IsFile(file) || !disk::ReadAll(file, bytes).empty()) {
    errorText = "Could not read " + file.filename().string();
    return out;
  }
  std::istringstream in(std::move(bytes));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank lines are kept as empty phrases, which the sort puts first.
    out.push_back(TrimBlanks(line));
  }
  std::sort(out.begin(), out.end());
  return out;
}
