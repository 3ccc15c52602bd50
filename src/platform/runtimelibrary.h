#pragma once
// Functions of a library file that is not part of the suite and is loaded
// while the program runs (a closed library the user installs and names in
// a setting).
//
// Rules kept here once:
//  - Nothing is loaded before a function of the library is first asked for,
//    and a loaded library stays loaded until the program ends (a function
//    handed out never dangles).
//  - Every failure comes back as a text the caller shows: no path given, a
//    file that is not there, one that will not load, a missing function.
//    Nothing throws and nothing shows a message.
#include <string>

// A function of a loaded library; the caller casts it to its real type.
using LibraryFunction = void (*)();

// Resolves `symbol` in the library file `path` (the file system's own
// bytes). Returns "" and sets `function` on success; otherwise returns the
// reason and sets `function` to null.
std::string ResolveLibraryFunction(const std::string& path, const char* symbol,
                                   LibraryFunction& function);
