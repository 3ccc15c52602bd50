#pragma once
// The SSN range is part of the SSN index: intLowSSN and intHighSSN
// (store/projectfile.h) are the lowest and highest SSN the index holds, made
// so where the index is indexed (IndexDesFile) and wherever it is followed
// (FollowSsnIndex, a stat and no read when the file did not change), so that
// a command that adds a mark at intHighSSN + 1 after a follow never takes a
// range a renumbering (which leaves intHighSSN at 0) or the other program
// left stale. The mark lists (ReadMarkList) leave the range alone.

// intLowSSN and intHighSSN made the lowest and highest SSN (1-9999) that
// intSSNIndex holds a record for (9999 and 0 when none), as IndexDesFile
// sets them; no file is read.
void SetSsnRangeFromIndex();
