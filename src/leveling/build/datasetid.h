#pragma once
// The data set identification record: the first record of every
// observation file, written when the file is created and tested by every
// reader (columns 11-18 hold "VERTOBS ").
//
//   1-6 sequence number, 7 "*", 8-9 job code, 10 "*", 11-18 "VERTOBS ",
//   19-24 agency symbol, 25-66 agency name, 67-72 vertical datum code,
//   73-80 creation date yyyymmdd
//
// Nothing here shows a message; failures come back as texts.
#include <string>
#include <string_view>

struct DataSetIdentification {
  std::string jobCode;       // cleaned, trimmed, then 2 characters
  std::string agencySymbol;  // cleaned, trimmed, then 6 characters
  std::string agencyName;    // trimmed, its first 42 characters
  std::string datum;         // the vertical datum code, at most 6 characters
  std::string dateCreated;   // yyyymmdd
};

// The 80-character record (no line end) with sequence number `seq`.
std::string BuildDataSetIdentificationRecord(const DataSetIdentification& id, long seq = 10);

// True when the record holds "VERTOBS " in columns 11-18.
bool IsDataSetIdentificationRecord(std::string_view record);
// The organisation name: columns 25-64, trimmed.
std::string OrganizationOfRecord(std::string_view record);
// The vertical datum code of an identification record (columns 67-68) when
// it is one the check accepts ("29", "88", "LT", "PR", "AS", "GU"), else "".
std::string JobVDatumOfRecord(std::string_view record);
