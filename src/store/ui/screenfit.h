#pragma once
// Keeping a window on its screen.
class QWidget;

// Makes the window, its frame included, fit the available area of its
// screen: no larger than that area, and moved inside it (a maximised or
// full-screen window is left alone).
void KeepOnScreen(QWidget* window);
