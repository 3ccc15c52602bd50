#pragma once
// The start routine both programs run from main(): refuse a second instance,
// install the hourglass of project loading, load the main window hidden (its load handler may end the program), show
// the splash for 5 seconds on a first run and 2 seconds after, then show the
// main window. The pieces that differ between the programs, and the clock
// and instance test that tests replace, come in through StartRoutine.
#include <functional>
#include <string>

#include "store/startup.h"

class QWidget;

struct StartRoutine {
  std::string title;  // program title: settings section owner and message title
  // Creates the main window without showing it and runs its load handler;
  // nullptr when the load handler ended the program.
  std::function<QWidget*()> loadMainWindow;
  // Creates the splash window (not yet shown); may be empty.
  std::function<QWidget*()> makeSplash;
  // True when this is the only running instance (default: the platform's
  // single-instance test under `title`).
  std::function<bool(const std::string&)> acquireInstance;
  // Clock of the splash wait, and the pause between its readings.
  SecondsClock clock = SecondsSinceMidnight;
  int pauseMs = 5;
  // Told how long the splash is kept (seconds), for tests.
  std::function<void(int)> onSplashWait;
};

// The hourglass while a project loads: LoadDesFile's busy pointer, which
// Main installs before the main window loads, so both programs show it.
// true shows the wait pointer, false brings back the one before.
void ProjectBusyPointer(bool busy);

// Runs the start routine. Returns the shown main window, or nullptr when the
// program must end (second instance, or the main window's load ended it).
QWidget* Main(const StartRoutine& routine);
