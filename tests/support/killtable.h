#pragma once
// The kill table: a writer killed at each of its file calls, then another
// writer of the same files, or an opening, run as the next program does;
// at last the opening of the files. Whatever the kill left, the next one
// must find each file as the killed writer had it before or after it ran,
// or as the next writer made it out of one of those, and that write stays:
// no roll-back over a later write, no next writer building on half a set,
// and nothing a kill left stays hidden beside the files.
//
//   pvtest::KillRow renumber{"Renumber", restore, [&] { RenumberSsns(...); }};
//   pvtest::NextRun import{"the D-file import", [&] { return ImportOver(...); }};
//   for (const std::string& fault : pvtest::RunKillTable(files, renumber, {import, opening}, opening))
//     ADD_FAILURE() << fault;
//
// A reader as the next run (Save As, an export, a viewer, an upload) shows,
// copies or sends the old state or the new one, as the lock take that
// follows leaves it: the read settles what the kill left first.
//
// The harness says what went wrong as texts, so that a GoogleTest and a
// Qt Test both use it. Header only.
#include <dirent.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/faultwalk.h"
#include "support/testenv.h"

namespace pvtest {

// The files' bytes, in order (nullopt for a file not there).
using FilesState = std::vector<std::optional<std::string>>;

inline FilesState StateOf(const std::vector<std::filesystem::path>& files) {
  FilesState state;
  for (const std::filesystem::path& f : files) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(f, ec)) state.emplace_back(ReadBytes(f));
    else state.emplace_back(std::nullopt);
  }
  return state;
}

// What a kill can leave hidden beside `files` that holds a user's work or
// would be played later: a set's journal (".<name>.set"), an undo file
// (".<name>.undo"), a project set aside (".<name>.aside"), an old version
// on its way to the recycle bin (".<name>.old"). (Scratch files hold
// nothing that is not in a file or was not given up.)
inline std::vector<std::string> HiddenBeside(const std::vector<std::filesystem::path>& files) {
  std::set<std::string> found;
  for (const std::filesystem::path& f : files) {
    const std::string stem = "." + f.filename().string() + ".";
    DIR* dir = ::opendir(f.parent_path().c_str());
    if (!dir) continue;
    while (const dirent* e = ::readdir(dir)) {
      const std::string name = e->d_name;
      if (name.rfind(stem, 0) != 0) continue;
      const std::string rest = name.substr(stem.size());
      if (rest == "set" || rest == "undo" || rest == "old" || rest.ends_with("aside"))
        found.insert((f.parent_path() / name).string());
    }
    ::closedir(dir);
  }
  return {found.begin(), found.end()};
}

// A writer to be killed: `restore` puts every file of the table back as it
// was before it; `run` is the writer as the user runs it.
struct KillRow {
  std::string name;
  std::function<void()> restore;
  std::function<void()> run;
};

// What runs after the kill: another writer of the files, or an opening.
// "" or what it told the user. `before`, when given, is what the user does
// between the kill and it (a backup copied over a file, another file put at
// its name), on the old state, the new one and each killed one alike.
// A reader (a copy, an export, a list, a viewer, an upload) is a next run
// too: its output file is one of the table's files, or what it showed,
// printed or sent is `shown`, which must be what it shows of the old state
// or of the new one (never half a change).
struct NextRun {
  std::string name;
  std::function<std::string()> run;
  std::function<void()> before = {};
  std::function<std::string()> shown = {};
};

// The kill points of a writer of `calls` file calls: each of the first
// `every`, then a spread over the rest and its last calls.
inline std::vector<long> KillPoints(long calls, long every) {
  std::set<long> points;
  for (long n = 1; n <= std::min(calls, every); ++n) points.insert(n);
  for (long n : {calls / 4, calls / 3, calls / 2, 2 * calls / 3, 3 * calls / 4, calls - 2, calls - 1, calls})
    if (n >= 1) points.insert(n);
  return {points.begin(), points.end()};
}

// The table of `writer` (killed at each of its kill points) against each of
// `nexts`, then `open` (the opening that ends every row). The files are
// watched as `files` name them. Returns what went wrong, one text a fault.
inline std::vector<std::string> RunKillTable(const std::vector<std::filesystem::path>& files, const KillRow& writer,
                                             const std::vector<NextRun>& nexts,
                                             const std::function<std::string()>& open, long every = 200) {
  std::vector<std::string> faults;
  writer.restore();
  const FilesState old = StateOf(files);
  writer.run();
  const FilesState fresh = StateOf(files);
  if (fresh == old) return {writer.name + ": the writer changed nothing"};
  writer.restore();
  const long calls = CountFileCalls(writer.run);
  const std::vector<long> points = KillPoints(calls, every);
  for (const NextRun& next : nexts) {
    const std::string row = writer.name + ", then " + next.name;
    // What the next one makes of the old state and of the new one.
    std::vector<FilesState> allowed;
    std::vector<std::string> allowedShown;
    for (const bool ran : {false, true}) {
      writer.restore();
      if (ran) writer.run();
      if (next.before) next.before();
      if (std::string said = next.run(); !said.empty())
        faults.push_back(row + ", on the " + (ran ? "new" : "old") + " state: " + said);
      // (What a reader shows first: its read may settle the files.)
      allowedShown.push_back(next.shown ? next.shown() : std::string());
      allowed.push_back(StateOf(files));
    }
    for (const long n : points) {
      const std::string where = row + " (killed at file call " + std::to_string(n) + " of " + std::to_string(calls) + ")";
      writer.restore();
      if (!RunKilledAt(n, writer.run)) {
        faults.push_back(where + ": the writer was not killed there");
        continue;
      }
      if (next.before) next.before();
      if (std::string said = next.run(); !said.empty()) faults.push_back(where + ": " + next.name + " said: " + said);
      const std::string shown = next.shown ? next.shown() : std::string();
      const FilesState after = StateOf(files);
      if (next.shown) {
        // What it showed is what it shows of the state the files are left
        // in: the old one's, or the new one's.
        bool agrees = false;
        for (std::size_t i = 0; i < allowed.size(); ++i) agrees = agrees || (allowed[i] == after && allowedShown[i] == shown);
        if (!agrees)
          faults.push_back(where + ": " + next.name +
                           " showed what neither the old state nor the new one, as the files are left, holds:\n" + shown);
      }
      if (std::find(allowed.begin(), allowed.end(), after) == allowed.end()) {
        std::string which;
        for (std::size_t i = 0; i < files.size(); ++i)
          if (after[i] != allowed[0][i] && after[i] != allowed[1][i]) which += " " + files[i].filename().string();
        faults.push_back(where + ": after " + next.name + " the files are neither as it leaves the old state nor "
                         "the new one:" + which);
      }
      if (std::string said = open(); !said.empty()) faults.push_back(where + ": the opening said: " + said);
      if (StateOf(files) != after) faults.push_back(where + ": the opening changed what " + next.name + " left");
      for (const std::string& left : HiddenBeside(files)) faults.push_back(where + ": left hidden: " + left);
    }
  }
  writer.restore();
  return faults;
}

}  // namespace pvtest
