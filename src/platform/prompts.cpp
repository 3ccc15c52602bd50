/*
 * Passes each question from a caller to whichever sink is installed, and supplies the scripted
 * sink that answers from queues. Prompts() hands out a stateless wrapper that finds the installed
 * sink anew for each question and, after a file chooser, looks in the chosen file's folder before
 * returning. Scripted questions count a user turn and are recorded first, then take the next
 * queued answer, so questions left without an answer show up in the record too.
 */
#include "platform/prompts.h"

#include <mutex>

#include "platform/recovery.h"
#include "platform/userturn.h"
#include "platform/writelock.h"

namespace {

// Guards the installed pointer and g_askedUnderLock. It is released before a sink's own method
// runs, so a sink may call Prompts() while it is asking.
std::mutex g_mutex;

// Callers hold g_mutex, since InstallPrompts replaces the pointer.
std::shared_ptr<PromptSink>& Installed() {
  static std::shared_ptr<PromptSink> sink = std::make_shared<ScriptedPrompts>();
  return sink;
}

// Distinct from an empty answer: input() accepts a queued "" as text entered, while this mark
// makes it return false.
const std::string kCancel = "\x18";

std::uint64_t g_userTurns = 0;
int g_askedUnderLock = 0;

}  // namespace

std::uint64_t UserTurns() { return g_userTurns; }
// The forwarding wrapper adds no turn, so a sink has to call this itself for its questions to
// count.
void NoteUserTurn() { ++g_userTurns; }

namespace {

PromptSink& InstalledSink() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return *Installed();
}

// Every chooser is a look in the folder of the file chosen: what a command
// cut short left there for a file no longer in it is settled or named
// (recovery.h) before the caller has the answer. The rest goes to the
// installed sink as it is.
class FolderLookingPrompts final : public PromptSink {
 public:
  MsgResult message(const std::string& text, MsgButtons buttons, MsgIcon icon,
                    const std::string& title) override {
    return InstalledSink().message(text, buttons, icon, title);
  }
  bool input(const std::string& prompt, const std::string& title, const std::string& defaultValue,
             std::string& answer) override {
    return InstalledSink().input(prompt, title, defaultValue, answer);
  }
  std::string openFile(const FileDialogRequest& req) override { return Looked(InstalledSink().openFile(req)); }
  std::vector<std::string> openFiles(const FileDialogRequest& req) override {
    std::vector<std::string> chosen = InstalledSink().openFiles(req);
    // One look, in the first path's folder, serves the whole selection.
    if (!chosen.empty()) Looked(chosen.front());
    return chosen;
  }
  std::string saveFile(const FileDialogRequest& req) override { return Looked(InstalledSink().saveFile(req)); }
  std::string chooseFolder(const std::string& title, const std::string& folder) override {
    return InstalledSink().chooseFolder(title, folder);
  }
  bool choosePrinter(const std::string& title, PrinterChoice& choice) override {
    return InstalledSink().choosePrinter(title, choice);
  }

 private:
  static std::string Looked(std::string chosen) {
    // An empty path means the dialog was cancelled, so there is no folder to look in.
    if (!chosen.empty()) LookInFolderOf(std::filesystem::path(chosen));
    return chosen;
  }
};

}  // namespace

// Counts calls made under a write lock, not questions: a reference fetched once and asked three
// times adds one. InstalledPrompts() bypasses both this count and the folder look.
PromptSink& Prompts() {
  const bool underLock = WriteLocksHeldHere() > 0;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (underLock) ++g_askedUnderLock;
  }
  // One wrapper can serve every caller because it holds no sink: a reference fetched before
  // InstallPrompts asks the new sink afterwards.
  static FolderLookingPrompts looking;
  return looking;
}

PromptSink& InstalledPrompts() { return InstalledSink(); }

int PromptsAskedUnderLock() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_askedUnderLock;
}

void ForgetPromptsAskedUnderLock() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_askedUnderLock = 0;
}

void InstallPrompts(std::shared_ptr<PromptSink> sink) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Installing nothing goes back to a silent scripted sink.
  Installed() = sink ? std::move(sink) : std::make_shared<ScriptedPrompts>();
}

// The function captures nothing and calls Prompts() per question, so the sink and the write-lock
// check are those of the moment of asking.
Ask AskUser() {
  return [](const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title) {
    return Prompts().message(text, buttons, icon, title);
  };
}

MsgResult MsgBox(const std::string& text, MsgButtons buttons, MsgIcon icon,
                 const std::string& title) {
  return Prompts().message(text, buttons, icon, title);
}

MsgResult ScriptedPrompts::message(const std::string& text, MsgButtons buttons, MsgIcon,
                                   const std::string& title) {
  NoteUserTurn();
  asked.push_back({"message", text, title, buttons});
  // Cancel comes back even when the buttons offer no Cancel, as with YesNo.
  if (messageAnswers.empty()) return MsgResult::Cancel;
  MsgResult r = messageAnswers.front();
  messageAnswers.pop_front();
  return r;
}

namespace {

// The next scripted text answer; false when none is queued or it is the
// cancel mark.
bool NextText(std::deque<std::string>& answers, std::string& out) {
  if (answers.empty()) return false;
  std::string a = std::move(answers.front());
  answers.pop_front();
  // The mark is already off the queue here, so the next question gets the answer after it; out
  // stays untouched.
  if (a == kCancel) return false;
  out = std::move(a);
  return true;
}

}  // namespace

bool ScriptedPrompts::input(const std::string& prompt, const std::string& title,
                            const std::string& def, std::string& answer) {
  NoteUserTurn();
  asked.push_back({"input", prompt, title});
  std::string a;
  // The default value is never used as an answer: with nothing queued the caller gets false and an
  // emptied text.
  if (!NextText(textAnswers, a)) {
    answer.clear();
    return false;
  }
  answer = a;
  return true;
}

std::string ScriptedPrompts::openFile(const FileDialogRequest& req) {
  NoteUserTurn();
  asked.push_back({"open", req.title, req.title});
  fileRequests.push_back(req);
  std::string a;
  return NextText(textAnswers, a) ? a : std::string();
}

// Goes through the virtual openFile, so a sink that overrides only that one still answers here,
// with a list of one.
std::vector<std::string> PromptSink::openFiles(const FileDialogRequest& req) {
  std::string one = openFile(req);
  if (one.empty()) return {};
  return {one};
}

std::vector<std::string> ScriptedPrompts::openFiles(const FileDialogRequest& req) {
  NoteUserTurn();
  asked.push_back({"open", req.title, req.title});
  fileRequests.push_back(req);
  std::string a;
  std::vector<std::string> out;
  if (!NextText(textAnswers, a)) return out;
  std::size_t start = 0;
  // "a\n\nb" gives "a" and "b", the empty part being dropped. After a trailing "\n" start equals
  // the size, where find and substr are still valid and yield a last empty part.
  while (start <= a.size()) {
    const std::size_t end = a.find('\n', start);
    const std::string part = a.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!part.empty()) out.push_back(part);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

std::string ScriptedPrompts::saveFile(const FileDialogRequest& req) {
  NoteUserTurn();
  asked.push_back({"save", req.title, req.title});
  fileRequests.push_back(req);
  std::string a;
  return NextText(textAnswers, a) ? a : std::string();
}

std::string ScriptedPrompts::chooseFolder(const std::string& title, const std::string& folder) {
  NoteUserTurn();
  asked.push_back({"folder", title, title});
  std::string a;
  return NextText(textAnswers, a) ? a : std::string();
}

bool PromptSink::choosePrinter(const std::string&, PrinterChoice&) { return false; }

bool ScriptedPrompts::choosePrinter(const std::string& title, PrinterChoice& choice) {
  NoteUserTurn();
  asked.push_back({"printer", title, title});
  // A whole choice goes first and leaves the text answers queued for later questions.
  if (!printerAnswers.empty()) {
    choice = printerAnswers.front();
    printerAnswers.pop_front();
    return true;
  }
  std::string a;
  if (!NextText(textAnswers, a)) return false;
  // Clears what the caller passed in, so paper and copies return to their defaults (-1 and 1) and
  // no printer name remains beside the PDF file.
  choice = PrinterChoice{};
  choice.pdfFile = a;
  return true;
}

std::vector<std::string> ScriptedPrompts::messages() const {
  std::vector<std::string> out;
  for (const Asked& a : asked)
    if (a.kind == "message") out.push_back(a.text);
  return out;
}
