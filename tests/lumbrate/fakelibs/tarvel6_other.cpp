// A library that loads but has no conversion function.
extern "C" __attribute__((visibility("default"))) int some_other_function() { return 1; }
