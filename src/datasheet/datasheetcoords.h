#pragma once
// The computed part of a datasheet block: grid coordinates with their
// accuracy notes or scale factors and convergences, the elevation and
// combined factors, the azimuth lines and the reference-object table, and the
// grid reference of the grid address line. WriteDatasheet calls these at
// their places in the block; they project the mark's position and read the
// other marks of the open project.
#include <array>
#include <string>

#include "datasheet/datasheetprint.h"

// Values kept through one block.
struct DatasheetWorking {
  double latitude = 0;   // radians, from the record's position text (0 when blank)
  double longitude = 0;  // radians, positive west as stored
  bool cors = false;     // the network codes hold "C"
  std::array<double, 5> scaleFactors{};  // one per state-plane zone field
};

// Grid coordinates, factors, azimuth marks and reference objects of the mark
// in CurDesc. Returns "" or the failure's description (which ends the block).
std::string WriteCoordinateLines(DatasheetPrinter& out, DatasheetWorking& work);

// The grid reference that the grid address line shows before "(NAD ..)".
std::string GridAddressReference(const DatasheetWorking& work);
