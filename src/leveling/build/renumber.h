#pragma once
// Renumbering of a file of sequence-numbered records (the observation file,
// the reset file, inst.dat, Rods.dat).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Rewrites `path` so that its records carry 000010, 000020 ... in file order
// in columns 1-6 (everything from column 7 on is kept as it stands), drops
// lines that are blank, and closes the file with a terminator record
// (sequence number, "*", the first record's columns 8-9, "*") when its last
// record is not one (a terminator is exactly 10 characters long). An empty
// file becomes "000010*  *". Lines end in CR LF.
//
// The file is replaced only when the whole new content is written: after a
// failure at any step it is left as it was. Returns "" on success (lngSeqNo
// then holds the last sequence number written), else the failure's
// description (lngSeqNo unchanged).
std::string RenumberFile(const std::string& path);

// The same renumbering of a file's bytes in memory: returns the new content
// and sets `lastSeq` to the last sequence number it holds.
std::string RenumberedText(std::string_view bytes, int32_t& lastSeq);

// The same renumbering of lines in memory (no line ends): blank lines
// dropped, columns 1-6 renumbered, the terminator added when missing.
void RenumberLines(std::vector<std::string>& lines, int32_t& lastSeq);
