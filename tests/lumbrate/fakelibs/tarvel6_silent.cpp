// A stand-in for the closed conversion library that returns without writing
// anything.
extern "C" __attribute__((visibility("default"))) void hgz2dravik6(const char*, const char*,
                                                                   const char*) {}
