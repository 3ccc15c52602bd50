#pragma once
// The user guide: one HTML page per window, shipped in the support folder's
// "help" folder. The program's help file (strHelpFile) is the guide's front
// page, which is also the main window's page: help/Parvane.html,
// help/Lumbrate.html. Every other window's page sits beside it, named after
// the front page and the window's objectName: help/Parvane-frmDescription.html.
//
// A page per window, not an anchor per window, because the desktop's opener
// drops the "#anchor" of a file address on many systems; anchors inside a
// page (the main window's menus) only serve its own table of contents.
#include <string>

// The front page of the guide shipped in strSupportPath for `programTitle`
// ("Parvane" -> <support>/help/Parvane.html); "" when it is not there.
std::string ShippedGuide(const std::string& programTitle);

// The page to open for the window named `topic` when the help file is
// `helpFile`: the window's own page when the help file is an HTML guide and
// that page exists; otherwise the help file itself.
std::string HelpPageFor(const std::string& helpFile, const std::string& topic);

// The page a window of `topic` would have beside `helpFile`, whether or not
// it exists ("" when the help file is not an .html or .htm file).
std::string HelpPagePath(const std::string& helpFile, const std::string& topic);
