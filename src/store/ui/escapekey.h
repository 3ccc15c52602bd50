#pragma once
// Esc in a window that gives the key no meaning of its own.
//
// Qt closes a dialog on Esc: QDialog's key handler calls reject(), which
// the close box runs too, so a dialog whose reject() is its Cancel (or its
// unload) would end on Esc and lose what was typed in it. The product's
// windows close on Esc only where they say so (their own key handler, or a
// cancel button that Esc presses); every other window takes Esc as a key
// like any other its filters drop: nothing closes and nothing typed is lost.
// The close box keeps its meaning.
//
// Rules a newcomer must not break:
//  - A window that closes on Esc handles the key itself (key-down handler or
//    reject()); a window without Esc gets DropEscape in its constructor.
//  - The box filters leave Esc to the window (store/ui/fieldbinding.h), so
//    the dropped key reaches the window's own filter set up here.
#include <functional>

class QWidget;

// Esc pressed anywhere in `window` (and not taken by a control, an open
// list for one) is dropped; `dropped` runs for each (the window's beep where
// its filters beep at a refused key).
void DropEscape(QWidget* window, std::function<void()> dropped = {});
