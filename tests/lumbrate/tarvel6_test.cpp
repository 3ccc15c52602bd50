// The sixth-generation conversion against stand-in libraries loaded at run
// time: output names, datum codes, what reaches the library, line ends, and
// every refusal leaving the disk as it was.
#include <gtest/gtest.h>

#include <QLibrary>
#include <QtGlobal>
#include <filesystem>
#include <string>

#include "lumbrate/tarvel6.h"
#include "platform/runtimelibrary.h"
#include "support/testenv.h"

namespace fs = std::filesystem;

namespace {

// Both records end in CR LF, so a comparison of bytes shows whether a conversion kept or dropped
// the CRs.
const std::string kTarvel6Input = "000010*A *VERTOBS ABC\r\n000020*15*NOTE\r\n";

// "input|output|datum" of the copying stand-in's last call.
std::string Tarvel6LastCall() {
  QLibrary lib(PV_FAKE_TARVEL6_COPY);
  auto f = reinterpret_cast<const char* (*)()>(lib.resolve("fake_tarvel6_last_call"));
  // A missing function gives a text that no expected "input|output|datum" can equal, so the test
  // fails on the comparison instead of calling through null.
  return f ? f() : "unresolved";
}

// A fresh folder holding one input file. `dir` must stay declared before `input` and `output`,
// because members are initialised in that order and both paths are built from it.
struct Tarvel6Folder {
  fs::path dir = pvtest::MakeTempDir("d6");
  std::string input = (dir / "LINE1.hgz").string();
  std::string output = (dir / "LINE1.d6in").string();
  Tarvel6Folder() { pvtest::WriteBytes(input, kTarvel6Input); }
  Tarvel6Request Request(const char* library = PV_FAKE_TARVEL6_COPY) const {
    // Filled by position: input, output, datum code, Unix line ends, library. Two texts swapped
    // here would still compile.
    return {input, output, "88", false, library};
  }
  int Files() const {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
    return n;
  }
};

std::vector<fs::path> Tarvel6Trashed() {
  std::vector<fs::path> found;
  const fs::path files = fs::path(qgetenv("XDG_DATA_HOME").toStdString()) / "Trash" / "files";
  // With the error code a trash folder that does not exist yet gives an empty list instead of an
  // exception.
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(files, ec)) found.push_back(e.path());
  return found;
}

}  // namespace

TEST(Tarvel6Names, OutputNameAndDatumCodes) {
  const std::pair<const char*, const char*> names[] = {
      {"/data/LINE1.hgz", "/data/LINE1.d6in"},
      {"/data/LINE1.HGZ", "/data/LINE1.d6in"},  // any letter case
      {"/data/a.Hgz.hgz", "/data/a.d6in.d6in"},
      {"/data/x.hgz/LINE1.hgz", "/data/x.hgz/LINE1.d6in"},  // the folder stays
      {"C:\\DATA\\LINE1.hgz", "C:\\DATA\\LINE1.d6in"},
      {"/data/LINE1.tvl", "/data/LINE1.tvl"},
      {"", ""},
  };
  // a.Hgz.hgz shows that each match in the file name is replaced, not just the last one. A name
  // without .hgz comes back as it was, which would make output and input the same file.
  for (const auto& [in, out] : names) EXPECT_EQ(Tarvel6OutputName(in), out) << in;

  const std::pair<const char*, const char*> codes[] = {
      {"NAVD29", "29"}, {"NAVD88", "88"}, {"ASVD02", "AS"}, {"GUVD63", "G1"},
      {"GUVD04", "GU"}, {"LTD", "LT"},   {"NMVD03", "NM"}, {"PRVD02", "PR"}, {"navd88", ""}};
  // Codes are looked up by exact letter case: navd88 gives "", the value the conversion refuses as
  // no datum chosen.
  for (const auto& [name, code] : codes) EXPECT_EQ(Tarvel6DatumCode(name), code) << name;
  EXPECT_STREQ(kTarvel6Datums[kTarvel6DefaultDatum].name, "NAVD88");
}

TEST(Tarvel6Convert, LibraryGetsTheThreeTextsAndWritesTheOutput) {
  Tarvel6Folder f;
  Tarvel6Request r = f.Request();
  // Different from the "88" that Request() fills in, so a datum code fixed anywhere on the way
  // would show.
  r.datumCode = "G1";
  EXPECT_EQ(ConvertToTarvel6(r), "");
  EXPECT_EQ(Tarvel6LastCall(), f.input + "|" + f.output + "|G1");
  EXPECT_EQ(pvtest::ReadBytes(f.output), "DATUM G1\r\n" + kTarvel6Input);

  // Unix line ends: every CR goes.
  r.unixLineEnds = true;
  EXPECT_EQ(ConvertToTarvel6(r), "");
  EXPECT_EQ(pvtest::ReadBytes(f.output), "DATUM G1\n000010*A *VERTOBS ABC\n000020*15*NOTE\n");
  // Only the output loses its CRs; the input must keep them.
  EXPECT_EQ(pvtest::ReadBytes(f.input), kTarvel6Input);
  // The output of the first run went to the recycle bin before the second.
  bool kept = false;
  // Searched by content, not by name, since the bin may hold other files as well.
  for (const fs::path& p : Tarvel6Trashed())
    kept = kept || pvtest::ReadBytes(p) == "DATUM G1\r\n" + kTarvel6Input;
  EXPECT_TRUE(kept);
}

TEST(Tarvel6Convert, RefusalsWriteNothing) {
  Tarvel6Folder f;
  struct Case {
    const char* what;
    Tarvel6Request r;
    std::string message;  // the start of the message
  };
  // Each request starts as one that works and has one thing spoiled, so the refusal can be put
  // down to that.
  Tarvel6Request missingInput = f.Request();
  missingInput.input = (f.dir / "NONE.hgz").string();
  missingInput.output = (f.dir / "NONE.d6in").string();
  Tarvel6Request sameAsInput = f.Request();
  sameAsInput.output = f.input;
  Tarvel6Request sameAfterDots = f.Request();
  // The text differs from the input's path but names the same file, so comparing the two strings
  // alone would let it through.
  sameAfterDots.output = (f.dir / "." / "LINE1.hgz").string();
  Tarvel6Request noDatum = f.Request();
  noDatum.datumCode.clear();
  const std::string unavailable = "Conversion library not available:\r\n";
  const Case cases[] = {
      {"missing input", missingInput, "File not found: " + missingInput.input},
      {"output is the input", sameAsInput, "The output file would replace the input file"},
      {"the same after dots", sameAfterDots, "The output file would replace the input file"},
      {"no datum", noDatum, "No vertical datum chosen."},
      {"no setting", f.Request(""),
       unavailable + "No conversion library file is set. Choose it in Tools > Options > Web Hosts"},
      {"no file", f.Request("/nonexistent/libtarvel6.so"),
       unavailable + "File not found: /nonexistent/libtarvel6.so"},
      {"not a library", f.Request(f.input.c_str()), unavailable + "Cannot load library"},
      {"no function", f.Request(PV_FAKE_TARVEL6_OTHER),
       unavailable + "Function not found in the library: hgz2dravik6 (" +
           PV_FAKE_TARVEL6_OTHER + ")"},
  };
  for (const Case& c : cases) {
    const std::string why = ConvertToTarvel6(c.r);
    // rfind from position 0 is a "starts with" test. The loader's own reason may follow the fixed
    // part.
    EXPECT_EQ(why.rfind(c.message, 0), 0u) << c.what << ": " << why;
    // The one file is the input: neither an output nor a temporary file may be left by a refusal.
    EXPECT_EQ(f.Files(), 1) << c.what;
    EXPECT_EQ(pvtest::ReadBytes(f.input), kTarvel6Input) << c.what;
  }
}

TEST(Tarvel6Convert, LibraryThatWritesNothingIsNotASuccess) {
  Tarvel6Folder f;
  // This library loads and has the function, so success has to be judged by the file on disk.
  EXPECT_EQ(ConvertToTarvel6(f.Request(PV_FAKE_TARVEL6_SILENT)),
            "The conversion library wrote no output file:\r\n" + f.output);
  // An output left from an earlier run is not taken for the new one.
  pvtest::WriteBytes(f.output, "EARLIER RUN\r\n");
  EXPECT_EQ(ConvertToTarvel6(f.Request(PV_FAKE_TARVEL6_SILENT)),
            "The conversion library wrote no output file:\r\n" + f.output);
  // The earlier output is out of the way even though the run failed.
  EXPECT_FALSE(fs::exists(f.output));
}

TEST(RuntimeLibrary, ResolvesAFunctionAndSaysWhyNot) {
  LibraryFunction fn = nullptr;
  EXPECT_EQ(ResolveLibraryFunction(PV_FAKE_TARVEL6_SILENT, "hgz2dravik6", fn), "");
  EXPECT_NE(fn, nullptr);
  // `fn` still holds the function found above, so the null check that follows proves that a
  // failure clears it.
  EXPECT_EQ(ResolveLibraryFunction("", "hgz2dravik6", fn), "No library file is named.");
  EXPECT_EQ(fn, nullptr);
  EXPECT_NE(ResolveLibraryFunction(PV_FAKE_TARVEL6_SILENT, "missing_function", fn), "");
  EXPECT_EQ(fn, nullptr);
}
