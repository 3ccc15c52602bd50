#pragma once
// What a file chosen as a project is, before it is opened.
#include <string>

// Whether the file at `path` is a project at all, whole or damaged, rather
// than some other file given a project's name: true for an empty file; for a
// length of whole records, when one of them ends in its "@"; for a length of
// whole older, shorter records, when the first one's SSN is four digits or
// blanks; for any other length, when it begins with the header's SSN "0000"
// (a project damaged in every record, or cut short inside its header: the
// repair is offered and says that nothing can be salvaged) or when
// RepairDesFile would salvage a record from it. Nothing is written. False with errorText set when the file cannot
// be read.
bool HoldsDescRecords(const std::string& path, std::string& errorText);

// True when the project at `path` exists but cannot be changed: the file
// refuses writing (its write bits all off, for the super-user too; an
// immutable file; a read-only file system), or the system will not let this
// user write into its folder (an ordinary user in a folder of mode 555; the
// super-user may). Such a project is opened for viewing. The same question
// as every writer's (IsReadOnlyFile).
bool ProjectIsReadOnly(const std::string& path);
