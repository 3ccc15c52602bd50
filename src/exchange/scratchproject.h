#pragma once
// A project changed by an import is built in a scratch copy beside it and
// replaces it only when the import is done: a failure part way leaves the
// project as it was (or, after Commit, holds everything written before it).
//
// The copy is made when the project exists, else an empty scratch file is
// created; records are read and written by 1-based number through the
// platform's file calls (fault seam). Records written one after another
// are gathered and go out together (a write of a record's odd length each
// costs several times the bytes on a file system's pages); a failure of
// such a write is given by the Write, Read or Commit that sends them.
#include <string>

#include "platform/writelock.h"
#include "store/descrecord.h"

class ScratchProject {
 public:
  ScratchProject() = default;
  ScratchProject(const ScratchProject&) = delete;
  ScratchProject& operator=(const ScratchProject&) = delete;
  ~ScratchProject();  // discards an uncommitted copy

  // Makes the copy of `projectPath`. "" or the failure's description.
  std::string Open(const std::string& projectPath);
  // Whole records the project held when opened (a partial last one not
  // counted, a length rounded as the store rounds it).
  long records() const { return records_; }

  // One record; a record beyond the end reads as a failure. "" or why.
  std::string Read(long recNo, DescRecord& rec);
  std::string Write(long recNo, const DescRecord& rec);

  // Puts the copy in place of the project (the old version deleted). "" or
  // why; the project is then as it was. A copy that holds records but does
  // not begin with the project's header (store/projectfile.h,
  // HasProjectHeader) is not put in place: NoProjectHeaderRefusal's text.
  std::string Commit();
  // Removes the copy; the project stays as it was.
  void Discard();

 private:
  // Sends the gathered records. "" or why.
  std::string FlushRun();

  std::string target_, scratch_;
  int fd_ = -1;
  // Records written one after another, not yet sent: runFirst_ on.
  std::string run_;
  long runFirst_ = 0;
  long records_ = 0;
  bool existed_ = false;
  FileWriteLock lock_;  // the project's, while the copy stands
};
