/*
 * Merges a description file's project values into the two box sets, then checks the shifts and
 * builds the header from the merged result.
 */
#include "projectforms/unifiedheader.h"

void ApplyUnifiedProjectValues(const UnifiedProjectValues& v, ProjectDataBoxes& ds,
                               HorzDataBoxes& hz) {
  // A value present but empty still overwrites the box; only an absent one leaves it.
  auto put = [](const std::optional<std::string>& from, std::string& to) {
    if (from) to = *from;
  };
  put(v.JobCode, ds.JobCode);
  put(v.Agency, ds.Agency);
  put(v.AgcyGrp, ds.AgcyGrp);
  put(v.AgcyName, ds.AgcyName);
  put(v.AccType, ds.AccType);
  put(v.Accession, ds.Accession);
  put(v.Line, ds.Line);
  put(v.ProjTitle, ds.ProjTitle);
  put(v.Comment, ds.Comment);
  put(v.COPInit, ds.COPInit);
  put(v.DtStart, hz.DtStart);
  put(v.DtComp, hz.DtComp);
}

UnifiedHeaderBuilder UnifiedHeaderFromBoxes(ProjectDataBoxes& ds, HorzDataBoxes& hz) {
  return [&ds, &hz](const UnifiedProjectValues& values, DescRecord& header, std::string& errorText) {
    ApplyUnifiedProjectValues(values, ds, hz);
    // The values are already in the boxes here, so a refusal leaves them changed.
    if (std::string message = CheckProjectShifts(ds); !message.empty()) {
      errorText = message;
      return false;
    }
    return BuildProjectHeader(ds, hz, header, errorText);
  };
}
