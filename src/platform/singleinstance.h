#pragma once
// One running copy per program and user. The start routine asks before any
// window loads; a second copy of the same program finds the first one's lock
// and ends.
#include <string>

// Takes the program's lock: a lock file named after the user and the program
// title in the user's runtime folder ($XDG_RUNTIME_DIR, else the temporary
// folder). Returns false when another running process holds it. The lock is
// held until ReleaseSingleInstance() or the end of the process; a lock left
// behind by a process that no longer runs is taken over. Asking again in the
// process that holds it returns true.
bool AcquireSingleInstance(const std::string& programTitle);

// Gives the lock up (tests, and a clean exit).
void ReleaseSingleInstance(const std::string& programTitle);

// The lock file AcquireSingleInstance uses for the title.
std::string SingleInstanceLockPath(const std::string& programTitle);
