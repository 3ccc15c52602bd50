#pragma once
// The window side of WebTools > Get (elevations, positions, states and
// counties, towns), WebTools > Update (Contrib.dat, Country.dat) and the two
// web pages (Project Proposal Form, GNIS): the processing window and busy
// pointer while a command works, its closing message through the prompts
// seam. The work is webtools/projectupdates.h and supportupdates.h.
#include <string>

class QWidget;

// On the open project (strDesFileName).
void mnuGetElevQZV_Click();
void mnuGetPos_Click();
void mnuGetCounties_Click();
// The state picked in frmOptions; the towns file of the support folder.
void mnuGetTownQZV_Click();
// The support folder's tables.
void mnuUpdtcdat_Click();
void mnuUpDtCountry_Click();
// The browser window on the agency's project proposal page and on the
// names service's search page; a host that is not set is said.
void mnuProjProp_Click();
void mnuWebToolsGNIS_Click();
