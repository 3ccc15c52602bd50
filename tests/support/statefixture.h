#pragma once
// The program-wide reset fixture: every program-wide value and cache the test
// program links (CurDesc, the SSN index, the defaults, the look-up, Lambert,
// abbreviation, time-zone and equipment caches, the web layer ...) goes back
// to its state before start-up before and after each test. A new cache is
// added by registering its reset next to it (platform/programstate.h), not
// here.
//
// GoogleTest: derive the fixture from ProgramStateTest (a SetUp of your own
// calls ProgramStateTest::SetUp() first). Qt Test: call ResetProgramState()
// in init() and cleanup().
#include <gtest/gtest.h>

#include "platform/programstate.h"

class ProgramStateTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }
  void TearDown() override { ResetProgramState(); }
};
