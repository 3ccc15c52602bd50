// Create > Abstract from the file's lines to the new observation file's text
// on a part of 1,000 sections, each run forward and backward with its *43*
// (2,000 runnings): network, running order, every section reduced with its
// corrections, statistics and checks, the listings, the *30* records, the
// merge of the rebuilt *43* records and the renumbering. Printed beside one
// plain read of the observation file, as a ratio. The dialogs are answered
// in advance (rods Yes); no question is asked on the way. All runnings sit
// under one *40* record, the worst case of the section walk, which reads the
// from point's whole group for every section: about 40 ms, some 1,200 reads
// of the file.
//
//   abstractsections_bench [sections]   (default 1000)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "benchutil.h"
#include "leveling/build/abstractlisting.h"
#include "leveling/build/abstractmerge.h"
#include "leveling/build/abstractnetwork.h"
#include "leveling/build/obsfileutils.h"
#include "leveling/build/renumber.h"
#include "leveling/build/sectionreduce.h"
#include "leveling/build/vertobsrecord.h"
#include "leveling/translate/equipment.h"
#include "leveling/common/marktable.h"
#include "leveling/common/programwide.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "projectforms/projectheader.h"
#include "store/programwide.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

std::string Four(int p) { return FormatNumber(p, "0000"); }

// 38 N, 77 W and 41 seconds of longitude (about 1 km) further west per point.
std::string Position(int p) {
  const int seconds = 41 * p;
  return "380000" + FormatNumber(77 + seconds / 3600, "000") +
         FormatNumber(seconds / 60 % 60, "00") + FormatNumber(seconds % 60, "00");
}

}  // namespace

int main(int argc, char** argv) {
  const int sections = argc > 1 ? std::atoi(argv[1]) : 1000;
  strSupportPath = pvtest::SupportDir().string() + "/";
  strProjVOrder = "1";
  strProjVClass = "2";
  strSectionMisclosure = "4.0";
  dblEllipsoidA = 6378137.0;
  dblEllipsoidE2 = 0.00669438002290;
  dblEllipsoidEp2 = 0.00673949677548;
  blnIncludeRodCorr = true;
  for (int p = 1; p <= sections + 1; ++p) {
    strMarkDesig[p] = "MARK " + std::to_string(p);
    strMarkPid[p] = "AB" + Four(p);
    strMarkPos[p] = Position(p);
  }

  std::vector<std::string> lines{"", "000010*A *VERTOBS ABC   SAMPLE AGENCY"};
  long seq = 10;
  const auto add = [&](const VertObsLayout& layout, const VertObsValues& values) {
    lines.push_back(BuildVertObsRecord(layout, seq += 10, values));
  };
  add(LineRecord, {{"AccessionNumber", "L12345"}, {"LinePartNumber", "0001"}, {"OrderClass", "12"}});
  add(EquipmentRecord, {{"DateOfRunning", "090305"}, {"InstrumentCode", "244"},
                        {"InstrumentSerialNumber", "EXAMPLE1"}, {"Rod1Code", "081"},
                        {"Rod1SerialNumber", "EXAMPLE1"}, {"Rod2Code", "081"},
                        {"Rod2SerialNumber", "EXAMPLE2"}, {"UpperProbeHt", "150"},
                        {"LowerProbeHt", "050"}});
  for (int p = 1; p <= sections; ++p)
    for (int back = 0; back < 2; ++back) {
      const int from = back ? p + 1 : p, to = back ? p : p + 1;
      const char* time = back ? "1000" : "0900";
      add(RunningRecord, {{"DateOfRunning", "090305"}, {"StartingPtNumber", Four(from)},
                          {"EndingPtNumber", Four(to)}, {"StartingTime", time},
                          {"TemperatureScale", "C"}, {"StartingTemp", "20.0"},
                          {"EndingTemp", "22.0"}, {"DistanceUnits", "KM"},
                          {"LengthOfRunning", "1.000"}, {"ElevationUnits", "MT"},
                          {"ElevationDifference", back ? "  -1.23460" : "   1.23456"}});
      add(CorrectionRecord, {{"DateOfRunning", "090305"}, {"StartingPtNumber", Four(from)},
                             {"EndingPtNumber", Four(to)}, {"StartingTime", time},
                             {"TemperatureScale", "C"}, {"MeanTempUpperProbe", "21.0"},
                             {"MeanTempLowerProbe", "20.0"}, {"PartialRefractionCorr", "0.0012345"}});
    }
  lines.push_back(FormatNumber(seq + 10, "000000") + "*A *");

  const fs::path dir = fs::temp_directory_path() / "abstractsections_bench";
  fs::create_directories(dir);
  const fs::path file = dir / "part.hgz";
  {
    std::ofstream out(file, std::ios::binary);
    for (std::size_t i = 1; i < lines.size(); ++i) out << lines[i] << "\r\n";
  }
  strVertObsFileName = file.string();

  ScriptedPrompts prompts;
  std::size_t absBytes = 0, obsBytes = 0;
  const double read = benchutil::BestSeconds(5, [&] { benchutil::ReadAll(file); });
  const double command = benchutil::BestSeconds(3, [&] {
    std::vector<std::string> ObsRecords, PointEquipRecords;
    if (!ReadVertObsFile(ObsRecords, PointEquipRecords).empty()) std::abort();
    for (auto* texts : {&strInstCode, &strInstSerial, &strRod1Code, &strRod1Serial, &strRod2Code,
                        &strRod2Serial})
      texts->fill("");
    sngStadiaFactor.fill(0.0f);
    AbstractNetwork net;
    net.intStartPoint = 1;
    net.intEndPoint = sections + 1;
    SegmentTable seg;
    if (!BuildAbstractNetwork(net, ObsRecords).empty()) std::abort();
    const std::string neighbours = NeighborListText(net);
    if (!AttachStartAndTestEnd(net).empty()) std::abort();
    if (!BuildLevelingPaths(net, seg).empty()) std::abort();
    const std::string segments = SegmentsText(seg) + PointsText(net);
    AbstractOutput out;
    net.dblCumHeight[net.Slot(1)] = 100.0;
    out.abs = AbsHeaderText(FindPartRecords(ObsRecords, 1), net, 1, 0, 0.0);
    int32_t seqNo = 0;
    std::string records30 = SectionRecordText(seqNo, 1, 0.0f, 100.0) + "\r\n";
    const SectionContext ctx{ObsRecords, PointEquipRecords, seg, out, prompts};
    int count = 0;
    for (std::size_t k = 1; k < seg.intRunOrder.size() && seg.intRunOrder[k] != 0; ++k)
      if (!MakeSectionRecords(seqNo, seg.intRunOrder[k], count, net, seg, ctx, records30)
               .text.empty())
        std::abort();
    if (count != sections || !prompts.asked.empty()) std::abort();
    out.abs += AbsAppendixText(net, segments, out.distances);
    const std::string tvl = ReplaceSectionRecords(ObsRecords, 1, records30, "A", seqNo);
    int32_t last = 0;
    const std::string obs = RenumberedText(MergeCorrectionRecords(tvl, out.records43), last);
    absBytes = out.abs.size() + neighbours.size() * 0;
    obsBytes = obs.size();
  });
  std::printf("part: %d sections, %d runnings, %ju bytes\n", sections, 2 * sections,
              static_cast<std::uintmax_t>(fs::file_size(file)));
  std::printf("one read of the file:   %.6f s\n", read);
  std::printf("Create > Abstract:      %.6f s (%.1f reads)\n", command, command / read);
  std::printf(".abs %zu bytes, new observation file %zu bytes\n", absBytes, obsBytes);
  fs::remove_all(dir);
  return 0;
}
