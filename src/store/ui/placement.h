#pragma once
// A window's placement kept in the settings store, as the old programs kept
// it: section `section` of program `title`, keys "Top", "Left", "Height" and
// "Width", each a whole number of twips (15 twips to the pixel). Top and
// Left are the place of the window's client area (the window without the
// frame a window manager puts round it): saved and restored as the same
// thing, a window comes back exactly where it was left, however often it is
// shown, whether or not Qt has learnt the frame. Once it shows, and again
// once the window manager has framed it, its frame (title bar included) is
// kept on the available screen.
//
// Every window that remembers where it stood goes through these two calls:
//   RestorePlacement(this, {strProgramTitle, "frmSomething"});  // on load
//   SavePlacement(this, {strProgramTitle, "frmSomething"});     // on unload
//
// Rules kept here once:
//  - A saved value is read as the old platform read a number: blanks around
//    it allowed, thousands commas and &H/&O forms too; a value that is not a
//    number (or absurdly large) counts as missing.
//  - Nothing is saved while the window is minimised, maximised or full
//    screen; a negative top or left is not saved (the last good one stays).
//  - A window placed here tells the window system its place each time it
//    shows, and once shown keeps the place the user left it at when it is
//    hidden and shown again: a window manager places it nowhere else.
#include <string>

class QWidget;

inline constexpr int kTwipsPerPixel = 15;
// Twips of the old window sizes to pixels.
constexpr int TwipsToPixels(int twips) { return twips / kTwipsPerPixel; }

struct WindowPlacement {
  std::string title;    // program title (the settings file)
  std::string section;  // usually the window's name
  // Height and Width are restored too (a window of fixed size keeps its own).
  bool withSize = false;
  // Twips used when Width / Height are missing; 0 keeps the present size.
  int defaultWidth = 0;
  int defaultHeight = 0;
  // Where the window goes when Top / Left are missing.
  enum class FirstPlace {
    Stay,            // where the window system put it (a dialog: over its owner)
    CentreOnScreen,  // centred on the primary screen
    TopLeft,         // the screen's top left corner
  };
  FirstPlace first = FirstPlace::Stay;
};

// A saved value in twips, or `fallback` when it is missing or not a number.
int PlacementTwips(const WindowPlacement& p, const char* key, int fallback);

// Restores size (withSize) and position from the settings.
void RestorePlacement(QWidget* window, const WindowPlacement& p);

// Centres the window, its frame as far as it is known, on the primary
// screen's available area (a window that is always placed
// there and keeps no placement of its own).
void CentreOnScreen(QWidget* window);

// Centres the window's frame (the one it has, or the one it will have once
// a window manager frames it) on its owner's frame, on the available
// screen; on the screen when it has no shown owner. For a window shown
// centred on its owner: it shows where it will stay.
void CentreOnOwner(QWidget* window);

// Places every window of the running program as it shows (called once by
// each program's main window): whole on the available screen by the frame
// it will have, from its first showing, and again once a window manager
// has framed it; a window that no code placed, centred by that frame on
// its owner, or on the screen when it has none (Qt would centre a dialog by
// its client area, a title bar too high until it is shown again, and leave
// another window in the screen's corner, its title bar above the screen).
void PlaceProgramWindows();

// Saves position and size (subject to the rules above) and writes the
// settings file out.
void SavePlacement(const QWidget* window, const WindowPlacement& p);
