#pragma once
// The computed part of a datasheet block: grid coordinates with their
// accuracy notes or scale factors and convergences, the elevation and
// combined factors, the azimuth lines and the reference-object table, and the
// grid reference of the grid address line. WriteDatasheet calls these at
// their places in the block; they project the mark's position and read the
// other marks of the open project.
//
// Rules a caller relies on:
//  - Everything returns "" or the failure's description, which ends the
//    block (a missing zones.txt, an unreadable project).
//  - The azimuth lines and the reference table read the project file
//    (strDesFileName) and leave CurDesc holding the mark as stored there:
//    unsaved changes to CurDesc are gone after a block of an adjusted mark
//    whose project holds other marks. A mark whose SSN is not in the index
//    keeps CurDesc as it was.
//  - A command that writes many blocks holds a DatasheetProjectScope: the
//    project's marks are then read once for all of them.
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <string>
#include <vector>

#include "datasheet/datasheetprint.h"
#include "geodesy/inversepoint.h"

// Values kept through one block.
struct DatasheetWorking {
  double latitude = 0;   // radians, from the record's position text (0 when blank)
  double longitude = 0;  // radians, positive west as stored
  bool cors = false;     // the network codes hold "C"
  std::array<double, 5> scaleFactors{};  // one per state-plane zone field
  // UTM values of an adjusted mark, from the coordinate lines.
  bool utmSet = false;
  std::string utmZone;  // two digits
  double utmNorth = 0, utmEast = 0, utmConvergence = 0, utmScale = 0;
};

// Grid coordinates, factors, azimuth marks and reference objects of the mark
// in CurDesc. Returns "" or the failure's description (which ends the block).
std::string WriteCoordinateLines(DatasheetPrinter& out, DatasheetWorking& work);

// The grid reference that the grid address line shows before "(NAD ..)".
std::string GridAddressReference(const DatasheetWorking& work);

// What the search for an adjusted mark's neighbours reads of each (kept
// together, and in latitude order, for a search of many blocks).
struct DatasheetMarkPlace {
  double latitude = 0, longitude = 0;  // as in DatasheetProjectMark, but a southern latitude negative
  // The position on the ellipsoid in metres (x, y, z from those angles),
  // for a cheap bound on the distance.
  double x = 0, y = 0, z = 0;
  InversePoint point;  // the latitude's terms of the inverse
  std::uint32_t ssn = 0;  // the four SSN characters as stored
  bool east = false;
  bool levelling = false;  // surfCat "L"
  std::size_t index = 0;   // into DatasheetProjectMarks::marks
};

// What the azimuth lines and the reference table need of one mark.
struct DatasheetProjectMark {
  long record = 0;        // 1-based record number
  std::string ssn;        // four characters as stored
  std::string pid;        // six characters, NULs as blanks
  std::string designation;  // NULs as blanks, trimmed
  char hsource = ' ';
  char surfCat = ' ';
  bool east = false;      // LonHemi "E"
  bool south = false;     // LatHemi "S"
  double latitude = 0, longitude = 0;  // radians as stored (longitude positive west)
  // For the adjusted marks (hsource "A"):
  DatasheetMarkPlace place;
  // The mark's texts in the reference table and the azimuth lines: the PID
  // in six columns, the kind ('Z' azimuth mark, 'R' reference mark, 'L'
  // levelling mark, else 'N'), the designation in 30 and in 40 columns.
  std::string pidField;
  char referenceKind = 'N';
  std::string designationField, designationLine;
};

// The marks (records 2 to the last) of a project file, read in one pass.
struct DatasheetProjectMarks {
  std::string path;
  long records = 0;  // whole records, header included
  std::vector<DatasheetProjectMark> marks;
  // The whole file's bytes when the scope was given them (else empty).
  std::string_view bytes;
  // The project open for reading when the scope was given it (else -1).
  int fd = -1;
  // The places of the adjusted marks (hsource "A"), other than levelling
  // marks [0] and levelling marks [1], each in order of latitude (one that
  // is no number last); built on first use.
  std::array<std::vector<DatasheetMarkPlace>, 2> byLatitude;
  bool byLatitudeBuilt = false;
};
// Returns "" or the failure's description.
std::string LoadDatasheetProjectMarks(const std::string& path, DatasheetProjectMarks& into);
// The same from the file's bytes (header record first).
void LoadDatasheetProjectMarks(const std::string& path, std::string_view bytes, DatasheetProjectMarks& into);

// While one lives, blocks read the marks of its project from it, and the
// support-table answers a block needs (zones.txt lines, marker and setting
// names) are looked up once per key for all its blocks. Everything it holds
// goes with it, its thread joined first: nothing is kept for a later command.
struct DatasheetNeighbourPlan;

class DatasheetProjectScope {
 public:
  explicit DatasheetProjectScope(const std::string& path);
  // From the project's bytes already read; they must outlive the scope, and
  // blocks then reload their own record from them.
  DatasheetProjectScope(const std::string& path, std::string_view bytes);
  // From the project open for reading as `fd`, which must stay open while
  // the scope lives: its marks are read in one pass through a buffer of
  // fixed size (never the whole file in memory), and blocks then reload
  // their own record from it. A failed read leaves no marks and is told by
  // readError().
  DatasheetProjectScope(const std::string& path, int fd);
  ~DatasheetProjectScope();
  // 0, or the errno of the read that failed.
  int readError() const { return readError_; }
  // The marks read (records 2 to the last, in order).
  const DatasheetProjectMarks& marks() const { return marks_; }
  // Reads record `record` (1-based) of the project given as a descriptor
  // into `into` (kDescRecordLength bytes). False with errno set when it
  // cannot be read whole.
  bool ReadRecord(long record, char* into);
  // The order in which blocks of the marks will be written (indices into
  // marks().marks): the near marks of the blocks of each batch of 256 are
  // then searched on up to three threads while the batch before is
  // written, and a block takes what was found for it (the same search, the
  // same answers).
  void PlanBlocks(std::vector<std::size_t> order);
  // The block of position `position` of that order is next (called for
  // each block in order).
  void BeforeBlock(std::size_t position);
  DatasheetNeighbourPlan* neighbourPlan() const { return plan_.get(); }
  DatasheetProjectScope(const DatasheetProjectScope&) = delete;
  DatasheetProjectScope& operator=(const DatasheetProjectScope&) = delete;

 private:
  void Enter();
  DatasheetProjectMarks marks_;
  std::string error_;
  int readError_ = 0;
  std::unique_ptr<char[]> held_;  // the record last read by ReadRecord
  long heldRecord_ = 0;           // its number (0 for none)
  // Goes first, its thread joined, while the marks it reads are still here.
  std::unique_ptr<DatasheetNeighbourPlan> plan_;

  friend const DatasheetProjectMarks* ScopedDatasheetMarks(const std::string&, std::string&);
};

// A support-table answer (text and failure) for `key` of `kind`: computed
// by `look` and, while a DatasheetProjectScope lives, kept for its later
// blocks.
struct SupportAnswer {
  std::string text, error;
};
SupportAnswer ScopedSupportAnswer(std::string_view kind, std::string_view key, SupportAnswer (*look)(std::string_view));
