#pragma once
// The end of a record an editor rebuilt in a file's own form: no blanks are
// added after what the stored record held.
#include <string>

// `rebuilt` cut after its last character that is no blank, but never
// shorter than `storedLength` (the record ends where it ended, or after the
// last character now written).
void KeepStoredLength(std::string& rebuilt, std::size_t storedLength);
