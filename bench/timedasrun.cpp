// A benchmark times a command as the programs run it: the write audit the
// test support turns on for every test program stays off here
// (tests/support/testenv.cpp looks for this).
extern "C" const bool pv_timed_as_the_programs_run = true;
