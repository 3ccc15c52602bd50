// A stand-in for the closed sixth-generation conversion library: copies the
// input to the output with CR LF line ends and remembers its arguments.
#include <cstdio>
#include <string>

namespace {
std::string g_lastCall;
}

extern "C" {

__attribute__((visibility("default"))) void hgz2dravik6(const char* input, const char* output,
                                                        const char* datum) {
  g_lastCall = std::string(input) + "|" + output + "|" + datum;
  std::FILE* in = std::fopen(input, "rb");
  if (!in) return;
  std::FILE* out = std::fopen(output, "wb");
  if (!out) {
    std::fclose(in);
    return;
  }
  std::fprintf(out, "DATUM %s\r\n", datum);
  int previous = 0;
  for (int c; (c = std::fgetc(in)) != EOF; previous = c) {
    if (c == '\n' && previous != '\r') std::fputc('\r', out);
    std::fputc(c, out);
  }
  std::fclose(in);
  std::fclose(out);
}

// "input|output|datum" of the last call; "" before the first.
__attribute__((visibility("default"))) const char* fake_tarvel6_last_call() {
  return g_lastCall.c_str();
}
}
