// Fuzz entry point of the project file's readers: the input is the project
// file, opened (LoadDesFile, which converts an old-layout file), listed by
// SSN and by designation, and each indexed record read back.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/programstate.h"
#include "store/oldlayout.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "support/fuzzinput.h"
#include "support/testenv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path dir = pvtest::MakeTempDir("projectfile");
  const std::string project = (dir / "fuzz.des").string();
  ResetProgramState();
  strSupportPath = (pvtest::SupportDir() / "").string();
  pvtest::WriteBytes(project, pvtest::FuzzBytes(data, size));
  strDesFileName = project;
  std::string error;
  LoadDesFile(project, error);
  if (!error.empty()) return 0;
  for (const bool byDesignation : {false, true}) {
    int number = 0;
    ReadMarkList(project, byDesignation, number, error);
  }
  for (int ssn = 0; ssn <= kMaxSsn; ++ssn) {
    if (intSSNIndex[ssn] == 0) continue;
    int16_t flag = 0;
    ReadDescRecord(project, flag, ssn);
  }
  return 0;
}

// A project of a header and three marks (one of them deleted), and the same
// in the old record layout.
std::vector<std::string> pvtest::FuzzMadeSeeds() {
  std::string project;
  for (int i = 0; i < 4; ++i) {
    DescRecord rec;
    ClearRecord(rec);
    const std::string ssn = "000" + std::to_string(i);
    rec.SSN = i == 3 ? std::string() : ssn;
    rec.PID = i == 0 ? std::string() : "AB123" + std::to_string(i);
    rec.Designation = i == 0 ? std::string("FUZZ PROJECT") : "MARK " + ssn;
    rec.Latitude = "391234.56780";
    rec.History = i == 0 ? "photos" : "";
    rec.NewText = "RECOVERED AS DESCRIBED.";
    project += RecordBytes(rec);
  }
  std::string old;
  for (int i = 0; i < 3; ++i) {
    OldDescRecord rec;
    SetOldRecordBytes(rec, "");
    rec.SSN = "000" + std::to_string(i);
    rec.Designation = "OLD MARK " + std::to_string(i);
    old += std::string(reinterpret_cast<const char*>(&rec), sizeof rec);
  }
  return {project, old};
}
