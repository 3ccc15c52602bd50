#pragma once
// The one seam through which every message box, input box and file dialog is
// asked. Windows call Prompts(); logic never does: a command that must tell
// or ask something takes an Ask from its caller (below), or a PromptSink&
// when it must also ask for text or a file. The program installs the Qt
// implementation (platform_ui: InstallQtPrompts()), tests install a
// ScriptedPrompts that answers in order and records what was asked.
#include <memory>
#include <string>
#include <vector>
#include <deque>
#include <functional>

// The first button is the default (Enter answers it), except in
// YesNoDefaultNo (Yes and No) and YesNoCancelDefaultNo (Yes, No and Cancel):
// there No is the default.
enum class MsgButtons {
  Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore, YesNoDefaultNo, YesNoCancelDefaultNo
};
enum class MsgIcon { None, Information, Exclamation, Critical, Question };
enum class MsgResult { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

// Folder and file names in a request and in the answers of openFile, saveFile
// and chooseFolder are the file system's own bytes (cp1252.h: FromPathBytes,
// ToPathBytes), so an answer opens as it stands.
struct FileDialogRequest {
  std::string title;
  std::string folder;    // initial folder
  std::string fileName;  // initial file name
  std::string filter;    // "D-files (*.dsc)|*.dsc|All files (*.*)|*.*" style pairs
  bool mustExist = true; // open dialogs
  bool confirmOverwrite = true; // save dialogs
  std::string defaultExt = {};  // added to a typed name without extension ("des")
};

// Where a print job goes, as the printer dialog answered: a printer by name
// (empty: the default printer), or a PDF file when pdfFile is not empty; and
// the paper and copies chosen there, which every job printed after that
// dialog must use (a printer set up from the name alone would print one copy
// on its default paper).
struct PrinterChoice {
  std::string printerName;
  std::string pdfFile;
  // The paper as a page size id of the windowing toolkit (-1: the printer's
  // own default); a size of its own (the toolkit's "custom" id) in points.
  int paperSize = -1;
  double paperWidthPoints = 0;
  double paperHeightPoints = 0;
  int copies = 1;
};

class PromptSink {
 public:
  virtual ~PromptSink() = default;
  virtual MsgResult message(const std::string& text, MsgButtons buttons, MsgIcon icon,
                            const std::string& title) = 0;
  // Returns false when cancelled.
  virtual bool input(const std::string& prompt, const std::string& title,
                     const std::string& defaultValue, std::string& answer) = 0;
  // Empty result when cancelled.
  virtual std::string openFile(const FileDialogRequest& req) = 0;
  // Several existing files chosen at once, in the order given; empty when
  // cancelled. The default asks for one file through openFile.
  virtual std::vector<std::string> openFiles(const FileDialogRequest& req);
  virtual std::string saveFile(const FileDialogRequest& req) = 0;
  virtual std::string chooseFolder(const std::string& title, const std::string& folder) = 0;
  // The printer dialog; false when cancelled. The default cancels (a sink
  // that cannot show one prints nothing).
  virtual bool choosePrinter(const std::string& title, PrinterChoice& choice);
};

// The installed sink (a ScriptedPrompts that fails every question until one
// is installed, so nothing ever blocks unseen), asked through a sink that
// looks in the folder of every file a chooser answers (recovery.h:
// LookInFolderOf). InstalledPrompts is the installed sink itself.
PromptSink& Prompts();
PromptSink& InstalledPrompts();
void InstallPrompts(std::shared_ptr<PromptSink> sink);

// Short forms.
MsgResult MsgBox(const std::string& text, MsgButtons buttons = MsgButtons::Ok,
                 MsgIcon icon = MsgIcon::None, const std::string& title = "");

// A message or question that logic hands to whoever runs it: a window passes
// AskUser() (the prompts seam), a test passes the same over its
// ScriptedPrompts or a function that answers and records.
using Ask = std::function<MsgResult(const std::string& text, MsgButtons buttons, MsgIcon icon,
                                    const std::string& title)>;
Ask AskUser();

// For tests: answers queued in order; every question is recorded. A question
// with no queued answer records it and answers Cancel / empty / false.
class ScriptedPrompts : public PromptSink {
 public:
  struct Asked {
    std::string kind;   // "message", "input", "open", "save", "folder", "printer"
    std::string text;   // message text or prompt or dialog title
    std::string title;
    MsgButtons buttons = MsgButtons::Ok;  // of a message
  };
  std::deque<MsgResult> messageAnswers;
  std::deque<std::string> textAnswers;  // input, open, save, folder; "\x18" = cancel
  // Printer dialogs answered with a whole choice (paper, copies) before any
  // text answer is used.
  std::deque<PrinterChoice> printerAnswers;
  std::vector<Asked> asked;
  std::vector<FileDialogRequest> fileRequests;  // every open and save dialog, in order

  MsgResult message(const std::string& text, MsgButtons, MsgIcon, const std::string& title) override;
  bool input(const std::string& prompt, const std::string& title, const std::string& def,
             std::string& answer) override;
  std::string openFile(const FileDialogRequest& req) override;
  // The next text answer holds the chosen paths separated by "\n".
  std::vector<std::string> openFiles(const FileDialogRequest& req) override;
  std::string saveFile(const FileDialogRequest& req) override;
  std::string chooseFolder(const std::string& title, const std::string& folder) override;
  // The next printer answer, else the next text answer as the PDF file the
  // job goes to ("printer").
  bool choosePrinter(const std::string& title, PrinterChoice& choice) override;

  // All message texts asked so far, in order.
  std::vector<std::string> messages() const;
};
