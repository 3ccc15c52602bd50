/*
 * Writes the identification record from named fields and reads parts of it back by fixed column,
 * so the column numbers in the readers must stay in step with the layout the builder fills.
 */
#include "leveling/build/datasetid.h"

#include "leveling/build/vertobsrecord.h"
#include "store/descrecord.h"
#include "store/texthelpers.h"

std::string BuildDataSetIdentificationRecord(const DataSetIdentification& id, long seq) {
  // Trimming comes before the cut, so leading blanks do not use up the 42 columns the name has.
  const std::string name = TrimBlanks(id.agencyName).substr(0, 42);
  std::string datum = id.datum.substr(0, 6);
  return BuildVertObsRecord(DatasetIdentificationRecord, seq,
                            {{"JobCode", PadField(id.jobCode, 2)},
                             {"OrganizationCode", PadField(id.agencySymbol, 6)},
                             {"OrganizationName", name},
                             {"Datum", datum},
                             {"DateCreated", id.dateCreated}});
}

bool IsDataSetIdentificationRecord(std::string_view record) {
  return VertObsRecord(std::string(record)).Cols(11, 8) == "VERTOBS ";
}

std::string OrganizationOfRecord(std::string_view record) {
  return TrimBlanks(VertObsRecord(std::string(record)).Cols(25, 40));
}

std::string JobVDatumOfRecord(std::string_view record) {
  const std::string code = VertObsRecord(std::string(record)).Cols(67, 2);
  // The match is exact, case included: a datum stored as "NAVD88" leaves "NA" in these two columns
  // and gives an empty result.
  for (const char* known : {"29", "88", "LT", "PR", "AS", "GU"})
    if (code == known) return code;
  return {};
}
