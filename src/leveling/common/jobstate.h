#pragma once
// What belongs to the open job of Lumbrate and goes back to its state at
// start-up when another job is opened or made (File > Open, New), or the
// job is closed: nothing of the job open before is taken for the next one's
// (its collimation comment, its parts, its title, its marks).
//
// ResetObsFileState: the values the observation-file reader and the import
// keep about the open file (programwide.h: Organ down to strLineEndDate).
// ResetJobState: those, every column of the mark table (the in-observation
// flags with them), the SSN range, and the project header's values (title,
// vertical order and class, dates, shifts).
void ResetObsFileState();
void ResetJobState();
