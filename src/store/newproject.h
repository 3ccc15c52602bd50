#pragma once
// Making a project anew (File > New) and the run's own photo folder.
//
// A project made anew in place of a file of its name is made whole or not at
// all: the header is written beside the old file and takes its name only when
// complete, the old file going to the recycle bin as it does. Until then the
// old file, the open project's names and its SSN index are as they were.
#include <string>

// Why a new file could not be written as `path` (found in any case) by a
// whole-file replacement, asked before a command asks for anything of what
// it would write: a folder, a read-only file (its write bits all off, or
// refused to this user: an immutable file), or a folder that takes no new
// file. "Unable to replace <path>: <reason>", or "" when nothing refuses it
// yet (the recycle bin and the disk are met by the write itself).
std::string NewFileRefusal(const std::string& path);

// Makes the project at `path` anew with CurDesc as its header and only
// record (stamped with the version text and its end mark). An existing file
// there goes to the recycle bin as the new one takes its name; a failure
// leaves that file whole, the SSN index and the run's photo folder as they
// were, and errorText the reason naming the file. On success the run's photo
// folder is forgotten (a new project) and the index is built from the new
// file (errorText: the indexing's message).
void MakeProjectWithHeader(const std::string& path, std::string& errorText);

// The photo folder the user picked in this run (the photo dialogs of Rename
// Photos and View Photo, the project form's photo-folder button). It holds
// for the later commands of the run over the folder the header names: every
// index rebuild (a change on disk followed) and every reading of the header
// keep strPhotoDir at it. Only a project opened or made anew forgets it.
void PickPhotoFolder(const std::string& folder);
void ForgetPickedPhotoFolder();
// "" when none was picked since the project was opened or made.
const std::string& PickedPhotoFolder();
