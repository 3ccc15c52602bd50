#pragma once
// A file's lines for a scan of a large file. (Defined with ReadLines in
// pathhelpers.cpp.)
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ReadOnlyFile;

// The lines ReadLines gives, without a copy of each: views into the file's
// mapped bytes, valid as long as this object lives (a line that held a CR
// inside is kept cleaned in the object).
class FileLines {
 public:
  FileLines();
  ~FileLines();
  FileLines(const FileLines&) = delete;
  FileLines& operator=(const FileLines&) = delete;

  // "" on success, else the text ReadLines gives (the lines then empty).
  std::string open(const std::string& path);
  const std::vector<std::string_view>& lines() const { return lines_; }

  // The same lines one at a time, none of them kept: the file is read a
  // block at a time and `visit` gets each line (a view valid during the
  // call). "" on success, else the text ReadLines gives; a failure in the
  // middle of the file comes after some lines were visited, which the
  // caller then drops.
  static std::string scan(const std::string& path, const std::function<void(std::string_view)>& visit);

 private:
  std::unique_ptr<ReadOnlyFile> file_;
  std::deque<std::string> cleaned_;
  std::vector<std::string_view> lines_;
};
