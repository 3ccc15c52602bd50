#include "datasheet/datasheetcoords.h"

// The coordinate section and the grid reference are not written yet: the
// block has no coordinate lines and the grid address line only its datum.
std::string WriteCoordinateLines(DatasheetPrinter&, DatasheetWorking&) { return {}; }

std::string GridAddressReference(const DatasheetWorking&) { return {}; }
