#pragma once
// Keeping a window on its screen.
class QWidget;

// Makes the window, its frame included, fit the available area of its
// screen: no larger than that area, and moved inside it (a maximised or
// full-screen window is left alone); again once it shows and once a window
// manager has framed it (its title bar is known only then).
void KeepOnScreen(QWidget* window);
