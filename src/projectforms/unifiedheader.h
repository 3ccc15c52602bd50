#pragma once
// The project values of a unified description file, put into the values of
// the two project data windows, from which the project header is built: the
// unified import writes the header without any window.
#include "exchange/unifiedimport.h"
#include "projectforms/projectheader.h"

// Puts every value the file gave into its box value; the others stay.
void ApplyUnifiedProjectValues(const UnifiedProjectValues& values, ProjectDataBoxes& ds,
                               HorzDataBoxes& hz);

// A header builder for ImportUnifiedDescFile over `ds` and `hz` (which must
// outlive it): the values go into them and the header is built from them, as
// the additional project data window's OK builds it. A plotting shift that
// does not fit the header is refused (kMsgInvalidShift).
UnifiedHeaderBuilder UnifiedHeaderFromBoxes(ProjectDataBoxes& ds, HorzDataBoxes& hz);
