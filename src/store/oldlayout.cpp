/*
 * Converts a file of old fixed-length records into the current record layout. ConvertOldDesRecords
 * takes the record count from the file's length, then reads each old record, has ConvertOldRecord
 * fill the shared CurDesc from it, and writes that under the same record number. Most fields are
 * copied across; the notes, history, network code and run flags are rebuilt. CurDesc is
 * overwritten on the way and is not restored, so a caller that needs its contents must keep them
 * first.
 */
#include "store/oldlayout.h"

#include <cerrno>
#include <cstring>

#include "store/projectfile.h"
#include "store/projectfileio.h"
#include "store/texthelpers.h"

namespace {

// The old text holds the historical notes, each ended by "|", then the new
// text. Notes become lines (each "|" a CR LF); the rest is the new text.
void SplitOldText(std::string_view text, DescRecord& out) {
  // The last bar divides the text: "A|B|C" gives the notes "A" and "B", each ended by CR LF, and
  // the new text "C". With no bar the whole text is new text and the notes are blank.
  auto p = text.rfind('|');
  if (p == std::string_view::npos) {
    out.NewText = text;
    out.HistText.fillBlanks();
    return;
  }
  std::string hist;
  // Each bar grows from one character to two; the spare room covers 31 bars before the string has
  // to grow.
  hist.reserve(p + 32);
  for (char c : text.substr(0, p + 1)) {
    if (c == '|') hist += "\r\n";
    else hist += c;
  }
  out.HistText = hist;  // cut to the field's width
  out.NewText = text.substr(p + 1);
}

}  // namespace

void SetOldRecordBytes(OldDescRecord& rec, std::string_view bytes) {
  char* p = reinterpret_cast<char*>(&rec);
  // Input longer than a record is cut and shorter input is filled with blanks, so no byte of `rec`
  // keeps an earlier value. The copy is skipped for empty input, whose data pointer may be null.
  std::size_t n = bytes.size() < kOldDescRecordLength ? bytes.size() : kOldDescRecordLength;
  if (n > 0) std::memcpy(p, bytes.data(), n);
  std::memset(p + n, ' ', kOldDescRecordLength - n);
}

std::string NetworkCodeForOldName(std::string_view name) {
  // NULs and outer blanks are removed first, so a name padded to its field's width still matches.
  // The comparison is exact, case included, and any other name gives an empty code.
  const std::string t = TrimBlanks(BlankNuls(name));
  if (t == "PACS") return "P";
  if (t == "SACS") return "S";
  if (t == "FBN") return "A";
  if (t == "CBN") return "B";
  if (t == "CORS") return "C";
  return {};
}

void ConvertOldRecord(const OldDescRecord& o, DescRecord& d) {
  // The caller passes the same record for each conversion, so it is cleared first; a field set
  // only under a condition, such as SatUseDate, would otherwise carry over from the record before.
  ClearRecord(d);
  // Copied as they are (equal widths).
  d.DRCode = o.DRCode.view();
  d.RecCode = o.RecCode.view();
  d.SSN = o.SSN.view();
  d.PID = o.PID.view();
  d.Condition = o.Condition.view();
  d.Designation = o.Designation.view();
  d.Alias = o.Alias.view();
  d.Stamping = o.Stamping.view();
  d.QuadName = o.QuadName.view();
  d.AppCodes = o.AppCodes.view();
  d.SatUse = o.SatUse.view();
  d.Country = o.Country.view();
  d.State = o.State.view();
  d.County = o.County.view();
  d.SurfCat = o.SurfCat.view();
  d.SurfType = o.SurfType.view();
  d.SurfSetCode = o.SurfSetCode.view();
  d.SetPhrase = o.SetPhrase.view();
  d.SurfStability = o.SurfStability.view();
  d.SurfMagCode = o.SurfMagCode.view();
  d.FPRCode = o.FPRCode.view();
  d.FPRHeight = o.FPRHeight.view();
  d.FPRUnits = o.FPRUnits.view();
  d.RodDepth = o.RodDepth.view();
  d.RodDepthUnits = o.RodDepthUnits.view();
  d.SleeveDepth = o.SleeveDepth.view();
  d.SleeveUnits = o.SleeveUnits.view();
  d.LogoAgency = o.LogoAgency.view();
  d.SetAgency = o.SetAgency.view();
  d.DateSet = o.DateSet.view();
  d.SetCOP = o.SetCOP.view();
  d.RecAgency = o.RecAgency.view();
  d.RecCOP = o.RecCOP.view();
  d.DateRecovered = o.DateRecovered.view();
  d.TransCode = o.TransCode.view();
  d.PackTime = o.PackTime.view();
  d.Reserved1 = o.Reserved1.view();
  d.UdgCategory = o.UdgCategory.view();
  d.UdgType = o.UdgType.view();
  d.UdgSetCode = o.UdgSetCode.view();
  d.UdgDateSet = o.UdgDateSet.view();
  d.UdgMagCode = o.UdgMagCode.view();
  d.UdgStability = o.UdgStability.view();
  d.ModeledGravity = o.ModeledGravity.view();
  d.DynamicHeight = o.DynamicHeight.view();
  d.SPCZone1 = o.SPCZone1.view();
  d.SPCZone2 = o.SPCZone2.view();
  d.SPCZone3 = o.SPCZone3.view();
  d.SPCZone4 = o.SPCZone4.view();
  d.ResetOldPID = o.ResetOldPID.view();
  d.ResetOldDesig = o.ResetOldDesig.view();
  d.LatHemi = o.LatHemi.view();
  d.Latitude = o.Latitude.view();
  d.LonHemi = o.LonHemi.view();
  d.Longitude = o.Longitude.view();
  d.HSource = o.HSource.view();
  d.HDatum = o.HDatum.view();
  d.HEpochYear = o.HEpochYear.view();
  d.HAdjDate = o.HAdjDate.view();
  d.HOrder = o.HOrder.view();
  d.HTech = o.HTech.view();
  d.OrthoHeight = o.OrthoHeight.view();
  d.OrthoHeightUnits = o.OrthoHeightUnits.view();
  d.VSource = o.VSource.view();
  d.VDatum = o.VDatum.view();
  d.VEpoch = o.VEpoch.view();
  d.VAdjDate = o.VAdjDate.view();
  d.VOrder = o.VOrder.view();
  d.VClass = o.VClass.view();
  d.VTech = o.VTech.view();
  d.EllipHeight = o.EllipHeight.view();
  d.EllipHeightUnits = o.EllipHeightUnits.view();
  d.ESource = o.ESource.view();
  d.EDatum = o.EDatum.view();
  d.EEpoch = o.EEpoch.view();
  d.EAdjDate = o.EAdjDate.view();
  d.EOrder = o.EOrder.view();
  d.EClass = o.EClass.view();
  d.ETech = o.ETech.view();
  d.VMNum = o.VMNum.view();
  d.GeoidHeight = o.GeoidHeight.view();
  d.GeoidSource = o.GeoidSource.view();
  d.GeoidModel = o.GeoidModel.view();

  // Derived fields.
  d.DatumTag = o.DatumTag.view();  // four bytes, then two blanks
  d.LaplaceCorr = PadField(o.LaplaceCorr.view(), 6);
  d.NetworkCodes = NetworkCodeForOldName(o.NetworkName.view());
  SplitOldText(o.DescText.view(), d);

  // Old history entries (date, condition, agency) gain the three-byte chief
  // of party's initials the old layout lacked, as blanks.
  std::string hist;
  hist.reserve(kHistorySlots * kHistorySlotWidth);
  for (std::size_t i = 0; i < kOldHistoryEntries; ++i) {
    // Old entry i starts at i times the old width and must land at i times the slot width. Without
    // the blanks added after each entry, the second would begin inside the first slot.
    hist.append(o.History.view().substr(i * kOldHistoryEntryWidth, kOldHistoryEntryWidth));
    hist.append(kHistorySlotWidth - kOldHistoryEntryWidth, ' ');
  }
  d.History = hist;  // slots 21-50 padded blank

  // Reads DRCode and the two dates from `d`, so it must follow the copies above. Code "D" takes
  // the date set, any other code the date recovered; without "Y" in SatUse the date stays as
  // cleared.
  if (d.SatUse == std::string_view("Y"))
    d.SatUseDate = (d.DRCode == std::string_view("D")) ? d.DateSet.view() : d.DateRecovered.view();
  // Must follow SplitOldText, which fills NewText. Only this exact phrase, blanks around it aside,
  // counts as spell-checked.
  d.SpellChecked = (d.NewText.trimmed() == "RECOVERED AS DESCRIBED.") ? "Y" : "N";
  d.LoadFlag = "Y";
  d.NeighborRun = "N";
  d.DiscrepRun = "N";
}

long ConvertOldDesRecords(const std::string& oldPath, const std::string& newPath,
                          std::string& errorText, long minRecords) {
  long long len = desio::FileLength(oldPath);
  if (len < 0) {
    errorText = desio::ErrorDescription(errno);
    return 0;
  }
  // The division drops an incomplete record at the end of the file. Too few records returns 0 with
  // errorText left as the caller passed it, unlike the failures that set a message.
  const long n = static_cast<long>(len / static_cast<long long>(kOldDescRecordLength));
  if (n < minRecords || n < 1) return 0;

  desio::RecordFile in, out;
  // The input is opened first, so an old file that cannot be opened does not cost the contents of
  // an existing output file.
  if (!in.open(oldPath, "rb", kOldDescRecordLength)) {
    errorText = in.error();
    return 0;
  }
  // "wb" truncates: a scratch file left by an earlier run is replaced.
  if (!out.open(newPath, "wb", kDescRecordLength)) {
    errorText = out.error();
    return 0;
  }
  OldDescRecord old;
  // Records are numbered from 1 and keep their order. A failure at record i returns i - 1, the
  // number written before it, and the partly written output stays on disk.
  for (long i = 1; i <= n; ++i) {
    if (!in.readNext(reinterpret_cast<char*>(&old))) {
      errorText = in.error();
      return i - 1;
    }
    ConvertOldRecord(old, CurDesc);
    if (!out.write(i, reinterpret_cast<const char*>(&CurDesc), /*flush=*/false)) {
      errorText = out.error();
      return i - 1;
    }
  }
  // Writes were not flushed one by one, so a failure may show only at the close. Returning n - 1
  // then keeps the count below n, which is returned only after a clean close.
  if (!out.close()) {
    errorText = out.error();
    return n - 1;
  }
  return n;
}

void ConvertOldDesFile(const std::string& oldPath, const std::string& newPath,
                       std::string& errorText) {
  // A file with fewer than two whole records is not converted and no output is created. The count
  // is dropped, so callers learn of a failure through errorText alone.
  ConvertOldDesRecords(oldPath, newPath, errorText, 2);
}
