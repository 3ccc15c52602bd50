#pragma once
// The mark photo commands: find a photo of a mark in the project's photo
// folder and show it in the picture viewer (frmImage), offer a search when
// there is none, and offer a new name when its name breaks the naming rule
// (gpsmap/photofiles.h).
//
// Callers: the description window's photo buttons, the plot window's point
// menu (Mark, Monument, Area), the database photo list (ShowPhoto).
//
// Program-wide state: ViewPhoto sets strPhotoDir when it was empty (the
// project file's folder), after a photo was picked by hand (its folder, also
// shown in the project data form's photo-folder box when that form is
// loaded) and before a rename (the photo's folder).
#include <functional>
#include <string>

// Loads the picture file into the viewer and makes it the viewer's
// PicFName. A picture that cannot be shown is reported (critical icon,
// program title) and false returned; the viewer keeps what it had.
bool ShowPhoto(const std::string& path);

// The view command: photo `photoNumber` (1, 2, 3) of the mark with `pid` /
// `designation`; `drCode` "D" takes the photo date from `dateSet`, any other
// code from `dateRecovered`. Sets the viewer's PicNumber, PicDirection and
// PicDate, shows it modally, then offers the rename. Every outcome is shown
// to the user through the prompts seam.
void ViewPhoto(const std::string& pid, const std::string& designation, int photoNumber,
               const std::string& drCode, const std::string& dateSet,
               const std::string& dateRecovered);

// The main window's option "Suppress Photo Rename Prompt" (set by the main
// window; unset, the setting "SuppressPhotoRename" is read).
extern std::function<bool()> SuppressPhotoRenamePrompt;
