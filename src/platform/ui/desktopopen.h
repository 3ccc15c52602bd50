#pragma once
// The one seam through which a file is handed to the desktop's viewer for
// its type (the old shell "open" verb): a KML document to the Earth viewer,
// a help file to the browser. The program opens through QDesktopServices;
// tests install a recorder so nothing is started and the request is seen.
#include <functional>
#include <string>

// `path` in file-system bytes (cp1252.h: ToPathBytes). An installed opener
// is taken to have handed the file over.
using FileOpener = std::function<void(const std::string& path)>;

// Hands `path`, as it stands on disk (each part found in any letter case), to
// the installed opener (QDesktopServices::openUrl on a file URL until
// another is installed). False when the desktop has no program to
// start for it or the start failed (no window shows then: a command the user
// started opens through OpenWithDesktopOrSay, so that it never does nothing).
bool OpenWithDesktop(const std::string& path);

// OpenWithDesktop, and when the desktop cannot open the file, a message that
// says so and where the file is, so the user can open it by hand: `cannot`,
// CR LF and `path` (exclamation icon, caption `title`).
bool OpenWithDesktopOrSay(const std::string& path, const std::string& cannot, const std::string& title);
// Installs `opener`; an empty function restores QDesktopServices.
void InstallFileOpener(FileOpener opener);
