#pragma once
// Help > Parvane Help, Help > Lumbrate Help, F1 and the Help items of the
// other windows: the user guide (store/helpguide.h) handed to the desktop's
// browser through the one file-open seam (platform/ui/desktopopen.h), at the
// page of the window the user is in.
class QWidget;

// Opens the guide at the page of `window`: its top-level window's
// objectName, then its owner's, and so on, until one has a page; the front
// page when none has. Null: the active window. When the help file itself is
// missing, says "The help file was not found:" and its name instead; when
// the desktop cannot open the page, says so and where the page is.
void ShowProgramHelp(QWidget* window = nullptr);

// F1 anywhere in the program (without Shift, Ctrl or Alt) opens the guide at
// the page of the window it was pressed in, and goes no further. Installed
// once by each program's main window; later calls do nothing.
void InstallHelpKey();
