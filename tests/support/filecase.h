#pragma once
// The files of a folder as the any-case file tests compare them: every
// regular file's name and bytes, and the names that differ only in case.
#include <cctype>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/testenv.h"

namespace pvtest {

// Every regular file in `dir` (not below it): name -> bytes.
inline std::map<std::string, std::string> FilesIn(const std::filesystem::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.is_regular_file()) out[e.path().filename().string()] = ReadBytes(e.path());
  return out;
}

// Every entry of `dir` (not below it): name -> bytes, "<folder>" for a folder.
inline std::map<std::string, std::string> EntriesIn(const std::filesystem::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    out[e.path().filename().string()] = e.is_directory() ? "<folder>" : ReadBytes(e.path());
  return out;
}

// The pairs of names in `files` that differ only in letter case
// ({"BAY.DSC", "Bay.dsc"}), the first of each in byte order.
inline std::vector<std::pair<std::string, std::string>> SpellingsTwice(
    const std::map<std::string, std::string>& files) {
  std::map<std::string, std::string> byLower;
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& [name, bytes] : files) {
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto [it, fresh] = byLower.emplace(lower, name);
    if (!fresh) out.emplace_back(it->second, name);
  }
  return out;
}

// Each name a command builds against the file in `dir` it must be: one line
// "<expected>: <name>" for every name that is another.
inline std::vector<std::string> NamesOtherThan(
    const std::filesystem::path& dir, const std::vector<std::pair<const std::string*, std::string>>& expected) {
  std::vector<std::string> out;
  for (const auto& [name, file] : expected)
    if (*name != (dir / file).string()) out.push_back(file + ": " + *name);
  return out;
}

}  // namespace pvtest
