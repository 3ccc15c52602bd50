#pragma once
// Reading D-files (.dsc): the two field readers every D-file walker uses
// (this importer, the D-file checker, the load-file PID import and
// Lumbrate's mark loader) and the import of a D-file into a project file.
//
// Invariants a newcomer must not break:
//  - The field readers work on a DFileCursor over the file's bytes and never
//    read past its end: a read at the end returns what remains.
//  - A "@" met inside a record ends that record and is left for the next
//    read, so one damaged record never swallows the next description.
//  - ImportDFile never leaves a half-written project: it builds the new
//    project in a scratch file beside it and replaces the project only once
//    the whole D-file has been read. Findings go to the import log
//    (<project>.err, appended), never to the screen.
//  - SSNs read from the file are range-checked before they index anything.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// A read position over the bytes of a D-file held in memory.
class DFileCursor {
 public:
  DFileCursor() = default;
  explicit DFileCursor(std::string_view bytes) : data_(bytes) {}

  bool eof() const { return pos_ >= data_.size(); }
  std::size_t position() const { return pos_; }  // 0-based
  void seek(std::size_t pos) { pos_ = pos < data_.size() ? pos : data_.size(); }
  std::size_t size() const { return data_.size(); }
  std::string_view bytes() const { return data_; }

  // Up to `n` bytes from the position (fewer at the end); the position moves
  // past them.
  std::string_view take(std::size_t n);
  // The byte at the position, moving past it; '\0' at the end.
  char get();

 private:
  std::string_view data_;
  std::size_t pos_ = 0;
};

// Reads the whole D-file at `path` into `bytes`. "" on success, else the
// failure's description ("File not found" ...).
std::string LoadDFileBytes(const std::string& path, std::string& bytes);

// Reads one fixed-length record body (or a one-character tag) at the
// cursor. A length of 0 or less gives "" and reads nothing. Otherwise
// `length` bytes are read (fewer at the end of the file); a NUL found from
// the second character on before the last one ends the text (kept as a
// blank, the cursor just after it: a field cut there holds no NUL; a NUL in
// the last column, a whole record's end, stays as it is); then a "@" found
// from the second character on ends the text before it and the cursor is
// put back on it. When the text holds no CR and at least one LF, every LF
// becomes CR LF.
void ReadFixedField(std::string& text, int length, DFileCursor& file);

// Reads one variable-length record body (K, T): characters up to and
// including the first NUL. A "@" ends the text before it (the cursor stays on
// it), as does the end of the file; in these two cases the text is returned
// as read. After a NUL, LFs become CR LF when the text holds no CR.
void ReadToNextRecord(std::string& text, DFileCursor& file);

// Progress of a long operation: work done so far and the total, in the same
// unit (bytes for the import, marks for the export).
using DFileProgress = std::function<void(long long done, long long total)>;

// The message for an empty or absent D-file.
inline constexpr const char* kMsgZeroLengthDsc = "Zero-length .dsc file!";

// The import log of a project: the project path without its extension
// followed by ".err".
std::string DFileImportLogPath(const std::string& projectPath);

// Reads the D-file at `dscPath` into the project file at `projectPath`
// (created when absent): the D, A and B records replace the header record,
// each description goes to the record of its SSN (a known SSN is
// overwritten, a new one appended), and the SSN index (intSSNIndex ...) is
// rebuilt from the project at the end. Findings (records of the wrong
// length, missing terminators and framing, unexpected bytes, records out of
// order, SSNs out of range, a position no mark can hold, which is then not
// stored) are appended to the import log, one line each, and the import
// goes on.
//
// The new project is built in a scratch file beside the project and takes
// its place only when the whole D-file has been read (the old version is
// deleted, as an import into the project itself would have overwritten it).
// The SSN slots come from the project file as it stands; a description with
// SSN 0 is logged and gets a slot of its own, never record 1; one whose SSN is out of range
// is logged and skipped; a project made only of descriptions gets a blank
// header record.
//
// errorText: "" on success; "Zero-length .dsc file!" for an empty or absent
// D-file; "Error indexing file!"; or a file failure's description, in which
// case the project on disk is as it was before the call. CurDesc holds the
// last description read.
void ImportDFile(const std::string& dscPath, std::string& projectPath, std::string& errorText,
                 const DFileProgress& progress = {});
