/*
 * Builds the listing as one string, headings first and then a line per record in file order, so a
 * failed open or read still returns what was gathered so far.
 */
#include "projectedit/recordindex.h"

#include "store/descrecord.h"
#include "store/projectfileio.h"

std::string RecordIndexText(const std::string& projectPath, bool& shown) {
  std::string text = "Note: Record 1 contains project data.  All records are " +
                     std::to_string(kDescRecordLength) + " bytes long.\r\n" +
                     "RECNO SSN   PID     UID         DESIGNATION\r\n" + std::string(80, '-') + "\r\n";
  const long long length = desio::FileLength(projectPath);
  shown = length >= static_cast<long long>(kDescRecordLength);
  if (!shown) return text;
  // Rounds to the nearest whole record: a length of 2.6 records gives 3, one of 2.4 gives 2.
  const long records = static_cast<long>((length + static_cast<long long>(kDescRecordLength) / 2) /
                                         static_cast<long long>(kDescRecordLength));
  desio::RecordFile project;
  if (!project.open(projectPath, "rb", kDescRecordLength)) return text;
  DescRecord r;
  for (long recNo = 2; recNo <= records; ++recNo) {
    // The rounded count can include an incomplete last record; a failed read ends the list and
    // keeps the lines already added.
    if (!project.read(recNo, reinterpret_cast<char*>(&r))) break;
    text += PadField(std::to_string(recNo), 4) + "  " + PadField(r.SSN.view(), 4) + "  " +
            PadField(r.PID.view(), 6) + "  " + r.UID.str() + "  " + PadField(r.Designation.view(), 50) +
            "\r\n";
  }
  return text;
}
