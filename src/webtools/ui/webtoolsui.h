#pragma once
// The window side of the WebTools reports: the main window's "Discrep for
// all PIDs" and "Neighbor for all Marks", and the description window's
// one-mark look-ups (neighbours on F5 and the PID double-click,
// discrepancies against its boxes, and UpdateForm after the discrepancy
// list). Handlers gather the boxes, call webtools/ and show the result.
#include <functional>
#include <string>
#include <vector>

#include "webtools/discrepancies.h"

class QWidget;
class frmDescription;

// Whether the neighbour lists use the UID layout: the main window's option
// "Neighbor With UID". Unset, the setting NeighborUID decides.
extern std::function<bool()> NeighborLayoutUid;

// WebTools > Discrep for all PIDs and WebTools > Neighbor for all Marks on
// the open project (strDesFileName). `loadSSNBox` refills the program's mark
// lists first.
void mnuDiscrepForAll_Click(QWidget* owner, bool byDesignation,
                            const std::function<void()>& loadSSNBox);
void mnuNeighborForAll_Click(QWidget* owner, bool byDesignation,
                             const std::function<void()>& loadSSNBox);

// Installs the neighbour look-up as the description window's GetNeighbors
// (F5 and the double-click of an empty PID box), and the aerial view as its
// AerialView (the Aerial button).
void InstallNeighborLookUp(frmDescription* form);

// WebTools > Aerial View on the open project (strDesFileName): the KML
// document beside the project opened in the desktop's viewer, or the
// failure shown ("Error creating kml file."). `errorNumber` gives the
// number the failure's title shows.
void mnuViewGE_Click(bool byDesignation, const std::function<int(const std::string&)>& errorNumber);
// The description window's Aerial button: Pilvor.kml of the mark shown.
void cmdGoogleView_Click(frmDescription* form);
// F5: the position window's latitude and longitude, the list in the viewer
// in mode "PID"; a PID picked there for a form without PID turns the form
// into a recovery with modification of that mark.
void ShowNeighbors(frmDescription* form);

// The one-mark discrepancy list of the description window's boxes against
// the database (the trimmed PID box given); shown in the viewer.
void GetDiscrepancies(frmDescription* form, const std::string& PID);
// The database values picked in the discrepancy list into the boxes.
void UpdateForm(frmDescription* form, const std::vector<DiscrepPick>& rows);

// The description window's look-up buttons: Pilvor (a mark of a datasheet
// file), Pilvor underlined (a mark from the web, by PID or from a county's
// mark list) and D-Sheet (the saved mark as datasheet text in the viewer).
void cmdPilvor_Click(frmDescription* form);
void cmdGetFromWeb_Click(frmDescription* form);
void cmdView_Click(frmDescription* form);
// The function keys of the description window other than Esc (old key
// codes: 112 F1, 115 F4 ... 122 F11).
void DescriptionFunctionKey(frmDescription* form, int KeyCode);
// F7's list of database values against the stored record (the comparison
// record already filled); returns the list's rows when it ended with Okay.
// By default the list window (frmListView) in its "Discrepancy" mode;
// unset, F7 does nothing.
extern std::function<std::vector<DiscrepPick>(frmDescription*)> DiscrepancyListing;
// F1's help; unset, F1 does nothing.
extern std::function<void()> DescriptionHelp;
// The neighbour look-up, the buttons and the function keys installed on the
// description window (the buttons connected once).
void InstallDescriptionCommands(frmDescription* form);
