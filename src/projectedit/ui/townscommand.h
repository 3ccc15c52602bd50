#pragma once
// Edit > Towns.txt File (mnuEdtTwns): the lines of the support file
// Towns.txt in the point picker, one line edited, inserted or deleted per
// pass, the file rewritten after each change and read again for the next
// pass, until the picker is cancelled.
//
//  - Edit fills the town form (frmTwnsEdit) from the first selected line and
//    after Save replaces that same line; Insert opens the form with empty
//    boxes and after Save writes the new line just before it; Delete puts it
//    on the clipboard and removes it. With no line selected each of them
//    says so before any form opens, and the file stays as it is.
//  - The town form lists the states of the description window's country
//    (the default country while that window has none).
//  - The change is made on the file as it is at the write (another writer
//    may change it while the list or the town form is up): a line added
//    meanwhile stays, and when the line chosen is no longer there, or the
//    file now ends inside a line, nothing is written and the message names
//    the file and the town entered (projectedit/townslist.h).
//  - A missing towns file, or one that cannot be read or written, is
//    reported and ends the command; the file on disk is the old one whole
//    (projectedit/townslist.h).
class QWidget;

inline constexpr const char* kNoTownSelected = "No town has been selected!";

void EditTownsFile(QWidget* owner);
