/*
 * Scans a project's fixed-length records once, turning each mark that passes the skip rule into a
 * text entry and lowering the check flags as it goes; the warning is then built from those flags
 * alone.
 */
#include "exchange/dfilemarklist.h"

#include "platform/oldtext.h"
#include "platform/readonlyfile.h"
#include "store/descrecord.h"
#include "store/projectfileio.h"
#include "store/texthelpers.h"

DFileMarkList ReadDFileMarkList(const std::string& projectPath, DFileListSkip skip,
                                std::string& errorText) {
  errorText.clear();
  DFileMarkList list;
  ReadOnlyFile file;
  if (std::string why = file.open(projectPath, &desio::ErrorDescription); !why.empty()) {
    errorText = why;
    return list;
  }
  const std::string_view bytes = file.bytes();
  // Integer division drops a partial last record, so the substr below always gets a full one.
  list.records = static_cast<long>(bytes.size() / kDescRecordLength);
  for (long r = 2; r <= list.records; ++r) {
    SetRecordBytes(CurDesc, bytes.substr(static_cast<std::size_t>(r - 1) * kDescRecordLength,
                                         kDescRecordLength));
    const DescRecord& rec = CurDesc;
    // The first rule compares text, so a blank SSN is still listed, and formats as "0000".
    const bool listed = skip == DFileListSkip::SsnZeros ? rec.SSN != "0000"
                                                        : CLngRound(Val(rec.SSN.view())) != 0;
    if (!listed) continue;
    list.entries.push_back(FormatNumber(Val(rec.SSN.view()), "0000") + " " + rec.Designation.str());
    if (rec.SpellChecked != "Y") list.allSpellChecked = false;
    if (rec.NeighborRun != "Y") list.allNeighborRun = false;
    // NULs become blanks before trimming, so a PID field of either counts as no PID.
    if (!TrimBlanks(BlankNuls(rec.PID.view())).empty() && rec.DiscrepRun != "Y")
      list.allDiscrepRun = false;
  }
  return list;
}

// A failed read leaves the flags true and gives "" here too, so errorText must be looked at first.
std::string DFileExportWarning(const DFileMarkList& list) {
  std::string text;
  if (!list.allNeighborRun) text = "Neighbor has not been run on all marks!";
  if (!list.allSpellChecked) text += "\r\nSpelling has not been checked on all marks!";
  if (!list.allDiscrepRun) text += "\r\nDiscrep has not been run on all marks with PIDs!";
  return text;
}
