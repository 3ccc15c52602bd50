#pragma once
// Installs the approximate-location sentence as the text editor's tools
// (CurrentDescTextTools): the sentence itself (also for "Use Standard"),
// Insert > The mark is located ... and Options > Number of Towns.
// `stateBox` gives the description window's state box text (the state of
// "IN THE TOWN OF name, XX"). The text window's Include County Seat and
// MARK/STATION choices shape every sentence (defaults while it is not
// loaded: no seat, MARK).
#include <functional>
#include <string>

void InstallApproxLocation(std::function<std::string()> stateBox);
