#pragma once
// The accession the field files' P record carries: the text of the accession
// box (txtAccession) of the project data form frmDataSet while the form is
// loaded, "" while it is not (the form loads with the box empty, and Esc
// unloads it). The form alone writes it; the value is Windows-1252.
#include <string>

extern std::string strDataSetAccession;
