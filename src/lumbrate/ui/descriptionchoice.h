#pragma once
// What the main window's files share beyond its class (frmmain_files.cpp):
// the question and dialog that find the description file of the open
// observation file, and whether that file was rewritten since it was read.
#include <string>

// The pair's description file confirmed ("Use this description file: …
// ?") or another chosen in the open dialog. Ext gets the file's extension
// in lower case ("dsc" when it has none), DFile its path as it stands on
// disk. False when the dialog was cancelled (DFile then holds the pair's
// file). `pairCount` is the number of recent pairs held.
bool ChooseDescriptionFile(int pairCount, std::string& Ext, std::string& DFile);

// The open observation file as it stood when the main window last read it
// (frmMain::ReadTvlObs) noted, and whether it differs on disk now (a
// command renumbered its points, say).
void NoteObsFileRead();
bool ObsFileChangedSinceRead();
