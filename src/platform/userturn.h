#pragma once
// The user's turns: a count that goes up whenever the user may have acted
// (every question, input box, file dialog or printer dialog asked through
// the prompts seam, and whatever a program counts as one: Lumbrate counts
// every event its windows get). What a program keeps of a file that another
// program may write meanwhile compares the count with the one at its last
// look: while it is the same, nothing the user did can have come in
// between, and the file need not even be looked at.
#include <cstdint>

std::uint64_t UserTurns();
void NoteUserTurn();
