/*
 * Composes the transmittal letter in memory, then hands the finished text to WriteWholeOutput as
 * one piece. BuildTransmittal lays out the title block, the cahier section, the disk section and
 * the return address in that order and touches no file, so the text can be had without writing
 * anything. The item labels are shared with the window that collects the counts.
 */
#include "lumbrate/transmittal.h"

#include <filesystem>

#include "leveling/common/reporttext.h"
#include "platform/fileops.h"
#include "platform/oldtext.h"
#include "platform/writedoor.h"

const std::array<const char*, 4> kCahierItemLabels = {
    "Project Report", "Bench Mark Location Plot", "Diskette File List", "Quadrangle Maps"};
const std::array<const char*, 6> kDiskItemLabels = {
    "Tarvel Observation File (.hgz)", "D-File (.dsc)",         "Field Abstract(s) (.abs)",
    "bok File(s) (.bok)",             "Digital Photos (.jpg)", "Project Report (.doc)"};
const std::array<const char*, 4> kAddressLabels = {"Name:", "Organization:", "Street:",
                                                   "City, State, Zip"};

namespace {

// The number only decides whether a line appears; the count itself is printed as typed. Counts of
// "02", "", "0", "1" for the cahier give "02 Project Report" and "1 Quadrangle Maps". N ties both
// arrays together, so a count without a label does not compile.
template <std::size_t N>
void TransmittalItems(ReportText& r, const std::array<std::string, N>& counts,
                      const std::array<const char*, N>& labels) {
  for (std::size_t i = 0; i < N; ++i)
    if (Val(counts[i]) > 0) r.At(10, counts[i] + " " + labels[i]).EndLine();
}

}  // namespace

std::string BuildTransmittal(const std::string& title, const TransmittalContent& c) {
  ReportText r;
  for (int i = 0; i < 5; ++i) r.Line();
  r.At(15, "TRANSMITTAL OF GEODETIC LEVELING PROJECT MATERIAL").EndLine().Line();
  CentredProjectTitle(r, title);
  r.Line().Line().Line();
  r.At(5, c.cahier + " Cahier Containing:").EndLine().Line();
  TransmittalItems(r, c.cahierItems, kCahierItemLabels);
  r.Line().Line();
  r.At(5, c.compDisk + " Computer Disk Containing:").EndLine().Line();
  TransmittalItems(r, c.diskItems, kDiskItemLabels);
  r.Line().Line();
  r.At(5, "Return receipted copy to:").EndLine().Line();
  for (const std::string& line : c.address) r.At(10, line).EndLine();
  return r.Text();
}

std::string WriteTransmittal(const std::string& path, const std::string& title,
                             const TransmittalContent& content) {
  // An empty path stands for no open observation file and is answered before anything is built or
  // written.
  if (path.empty()) return "No observation file is open.";
  // The letter is made whole from the boxes.
  return WriteWholeOutput(std::filesystem::path(path), BuildTransmittal(title, content));
}
