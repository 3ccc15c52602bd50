#pragma once
// Program-wide state in one place. Every program-wide value and every cache
// of both programs registers, next to its definition, how it goes back to
// its state before start-up; ResetProgramState() runs them all. Tests reset
// through it (tests/support/programstate.h), so a cache added later is reset
// between tests without any test naming it.
//
// In the .cpp that defines the values or the cache:
//   PV_PROGRAM_STATE(ResetMyCache);
// (a function taking nothing; it must be safe to run at any time, also
// before anything was loaded).
//
// The registration sits in the same file as the state, so it is linked into
// every program that can change that state.
#include <string>
#include <vector>

using ProgramStateReset = void (*)();

// Adds a reset; returns true so it can initialise a file-level constant.
bool RegisterProgramStateReset(const char* name, ProgramStateReset reset);

// Runs every registered reset, in the order they were registered.
void ResetProgramState();

// The names of the registered resets (what a program links).
std::vector<std::string> ProgramStateResetNames();

#define PV_PROGRAM_STATE_JOIN2(a, b) a##b
#define PV_PROGRAM_STATE_JOIN(a, b) PV_PROGRAM_STATE_JOIN2(a, b)
#define PV_PROGRAM_STATE(fn)                                                        \
  [[maybe_unused]] static const bool PV_PROGRAM_STATE_JOIN(pvProgramState_, __LINE__) = \
      RegisterProgramStateReset(#fn, fn)
