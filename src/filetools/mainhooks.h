#pragma once
// The call-backs of the running program's main window that the shared text
// viewer and FTP window call: one interface in both programs. Parvane's main
// window offers them and does nothing in them; Lumbrate's fills them with its
// record editors.
//
//  - SetupEditor(strFileType): Edit Line of the viewer; the file type is the
//    last three characters of the viewer's file name in small letters. A hook
//    that rebuilds the record puts it, followed by CR LF, in place of the
//    viewer's selection and marks the viewer's text changed.
//  - InsertLine: Insert Line of the viewer, after it kept an undo copy.
//  - UpdateFiles: after the viewer's Save wrote the file.
//  - RenumLines: after Delete Line on a "lvl" file.
//  - ExecSpec: the FTP window's Exit.
//  - LinesChanging / TextUndone: before Insert Line or Delete Line changes
//    the text (the viewer's undo copy already taken), and after Undo put a
//    text back: what the program keeps beside the text (the check listing
//    of a "lvl" file, renumbered with its lines) goes back with it.
//  - FileRewritten(path): after a command rewrote a file (ViewedFilesRewrite,
//    filetools/ui/frmEdit.h), or after a viewer's No at its Save showed the
//    file as another wrote it: a copy of it the program keeps is read again.
// The hooks read and change the viewer through its public members.
#include <string>

class MainWindowHooks {
 public:
  virtual ~MainWindowHooks() = default;
  virtual void SetupEditor(const std::string& strFileType) = 0;
  virtual void InsertLine() = 0;
  virtual void UpdateFiles() = 0;
  virtual void RenumLines() = 0;
  virtual void ExecSpec() = 0;
  virtual void FileRewritten(const std::string& path) { (void)path; }
  virtual void LinesChanging() {}
  virtual void TextUndone() {}
};

// Hooks that do nothing (Parvane's, and the default until a main window
// installs its own).
class NoMainWindowHooks : public MainWindowHooks {
 public:
  void SetupEditor(const std::string&) override {}
  void InsertLine() override {}
  void UpdateFiles() override {}
  void RenumLines() override {}
  void ExecSpec() override {}
};

// The running program's hooks: the installed ones, else hooks that do
// nothing. The installer keeps ownership and uninstalls (nullptr) before it
// goes away.
MainWindowHooks& MainHooks();
void InstallMainHooks(MainWindowHooks* hooks);
