#pragma once
// Every menu command of a main window run with the stored settings it reads
// emptied and set to odd values, answered as a user in a hurry answers: each
// question cancelled (Esc), or each taken at its first choice (OK, Yes, the
// offered text, the offered file). No command may end the program or stop on
// a throw ("The command stopped: ..."): a value a user or an old settings
// file gives is either used or refused with a message.
//
// The keys come from the settings store itself (NoteSettingReads): a first
// run of every command notes the keys each one reads; then each command is
// run with the keys it read empty and at each odd value, and every command
// runs once with all the keys empty and once with all of them odd.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../webtools/recordingview.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "platform/ui/desktopopen.h"
#include "platform/ui/systembrowser.h"
#include "store/programwide.h"
#include "webtools/ui/frmBrowser.h"

namespace pvtest {

enum class SweepAnswer { Cancel, First };

inline const char* SweepAnswerName(SweepAnswer a) { return a == SweepAnswer::Cancel ? "cancel" : "first"; }

// Answers every prompt by the sweep's mode and records it. A command that
// asks again and again (a box that re-asks until its text is right) gets
// Cancel once it has asked kMaxAsks times, so no run loops for ever.
class SweepPrompts : public ScriptedPrompts {
 public:
  SweepAnswer mode = SweepAnswer::Cancel;
  static constexpr std::size_t kMaxAsks = 60;

  void Restart(SweepAnswer m) {
    mode = m;
    asked.clear();
    fileRequests.clear();
    messageAnswers.clear();
    textAnswers.clear();
    printerAnswers.clear();
  }
  bool Cancelling() const { return mode == SweepAnswer::Cancel || asked.size() > kMaxAsks; }
  // The program's own boxes: when set, every prompt is recorded and then
  // shown by it (the modal closer answers it), up to kMaxAsks a run.
  std::shared_ptr<PromptSink> boxes;
  bool Shows() const { return boxes && asked.size() <= kMaxAsks; }

  MsgResult message(const std::string& text, MsgButtons buttons, MsgIcon icon,
                    const std::string& title) override {
    ScriptedPrompts::message(text, buttons, icon, title);
    if (Shows()) return boxes->message(text, buttons, icon, title);
    const bool cancel = Cancelling();
    switch (buttons) {
      case MsgButtons::Ok: return MsgResult::Ok;
      case MsgButtons::OkCancel: return cancel ? MsgResult::Cancel : MsgResult::Ok;
      case MsgButtons::YesNo:
      case MsgButtons::YesNoDefaultNo: return cancel ? MsgResult::No : MsgResult::Yes;
      case MsgButtons::YesNoCancel:
      case MsgButtons::YesNoCancelDefaultNo: return cancel ? MsgResult::Cancel : MsgResult::Yes;
      case MsgButtons::RetryCancel: return MsgResult::Cancel;  // a retry would ask again
      case MsgButtons::AbortRetryIgnore: return MsgResult::Abort;
    }
    return MsgResult::Cancel;
  }
  bool input(const std::string& prompt, const std::string& title, const std::string& def,
             std::string& answer) override {
    asked.push_back({"input", prompt, title});
    if (Shows()) return boxes->input(prompt, title, def, answer);
    if (Cancelling()) return false;
    answer = def;
    return true;
  }
  // Where an open dialog that offers no file is answered from (the job's
  // folder): the first files there that its filter shows.
  std::filesystem::path pickFolder;

  // The first choice of a file dialog is the file it offers, in the folder
  // it offers (both often taken from a setting); an open dialog that offers
  // none gets the first files of pickFolder its filter shows (two at most).
  std::vector<std::string> Offered(const FileDialogRequest& req, bool open) const {
    if (Cancelling()) return {};
    if (!req.fileName.empty()) {
      if (req.folder.empty()) return {req.fileName};
      const char last = req.folder.back();
      return {req.folder + (last == '/' || last == '\\' ? "" : "/") + req.fileName};
    }
    if (!open || pickFolder.empty()) return {};
    std::vector<std::string> patterns;
    const QStringList parts = QString::fromStdString(req.filter).split('|');
    for (int i = 1; i < parts.size(); i += 2)
      for (const QString& p : parts[i].split(';', Qt::SkipEmptyParts)) patterns.push_back(p.trimmed().toStdString());
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(pickFolder))
      if (e.is_regular_file()) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<std::string> out;
    for (const std::string& n : names) {
      bool shown = patterns.empty();
      for (const std::string& p : patterns)
        shown = shown || QDir::match(QString::fromStdString(p), QString::fromStdString(n));
      if (shown && out.size() < 2) out.push_back((pickFolder / n).string());
    }
    return out;
  }
  std::string openFile(const FileDialogRequest& req) override {
    asked.push_back({"open", req.title, ""});
    fileRequests.push_back(req);
    if (Shows()) return boxes->openFile(req);
    const std::vector<std::string> files = Offered(req, true);
    return files.empty() ? std::string() : files.front();
  }
  std::vector<std::string> openFiles(const FileDialogRequest& req) override {
    asked.push_back({"open", req.title, ""});
    fileRequests.push_back(req);
    if (Shows()) return boxes->openFiles(req);
    return Offered(req, true);
  }
  std::string saveFile(const FileDialogRequest& req) override {
    asked.push_back({"save", req.title, ""});
    fileRequests.push_back(req);
    if (Shows()) return boxes->saveFile(req);
    const std::vector<std::string> files = Offered(req, false);
    return files.empty() ? std::string() : files.front();
  }
  std::string chooseFolder(const std::string& title, const std::string& folder) override {
    asked.push_back({"folder", title, ""});
    if (Shows()) return boxes->chooseFolder(title, folder);
    return Cancelling() ? "" : folder;
  }
  bool choosePrinter(const std::string& title, PrinterChoice&) override {
    asked.push_back({"printer", title, ""});
    // No printing: the printer dialog is cancelled even among the
    // program's own boxes.
    return false;
  }
};

// Closes each modal window a command shows without the prompts: Esc (or
// Enter first, in the first-choice mode); a window that stays up after a few
// keys is rejected or closed.
class SweepModalCloser : public QObject {
 public:
  SweepAnswer mode = SweepAnswer::Cancel;

  SweepModalCloser() {
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
    timer_.start();
  }
  void Restart(SweepAnswer m) {
    mode = m;
    tries_.clear();
  }

 private:
  // The key is pressed from a queued call, not from the timer's own slot:
  // a timer does not fire again while its slot runs, so a box the key
  // opens would never be answered.
  void Tick() {
    if (pending_) return;
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) modal = QApplication::activePopupWidget();
    if (!modal) return;
    pending_ = true;
    QPointer<QWidget> target(modal);
    QMetaObject::invokeMethod(this, [this, target] {
      pending_ = false;
      if (target) Act(target);
    }, Qt::QueuedConnection);
  }
  void Act(QWidget* modal) {
    int& tries = tries_[modal];
    ++tries;
    const int now = tries;
    QPointer<QWidget> guard(modal);
    if (mode == SweepAnswer::First && now <= 2) {
      QTest::keyClick(modal, Qt::Key_Return);
    } else if (now <= 4) {
      QTest::keyClick(modal, Qt::Key_Escape);
    } else if (auto* d = qobject_cast<QDialog*>(modal)) {
      d->reject();
    } else {
      modal->close();
    }
    if (guard && now > 8) guard->hide();
  }
  bool pending_ = false;
  QTimer timer_;
  std::map<QWidget*, int> tries_;
};

// The command items of a menu bar, submenus walked; separators, the recent
// file entries and the items named in `skip` left out.
inline QList<QAction*> SweepCommandItems(QMenuBar* bar, const std::set<QString>& skip) {
  QList<QAction*> items;
  std::function<void(const QMenu*)> walk = [&](const QMenu* menu) {
    for (QAction* a : menu->actions()) {
      if (a->isSeparator()) continue;
      if (a->menu()) {
        walk(a->menu());
        continue;
      }
      if (a->objectName().startsWith("mnuFileMRUItem(") || skip.count(a->objectName())) continue;
      items << a;
    }
  };
  for (QAction* top : bar->actions())
    if (top->menu()) walk(top->menu());
  return items;
}

inline std::string SweepKeyName(const SettingKey& k) { return k.title + "/" + k.section + "/" + k.key; }

// The values every key is fed: empty, then the odd ones.
inline const std::vector<std::string>& SweepOddValues() {
  static const std::vector<std::string> values = {
      "| ;|", "-1", "99999999999", ".", "/no such folder/no such file.odd", "12\r34"};
  return values;
}

class SettingSweep {
 public:
  // `main`: the loaded main window with its job open; `items`: the commands;
  // `prepare`: called before each run (reopens the job when a command closed
  // or replaced it). The prompts must be installed by the caller.
  SettingSweep(QMainWindow* main, QList<QAction*> items, std::shared_ptr<SweepPrompts> prompts,
               std::function<void()> prepare)
      : main_(main), items_(std::move(items)), prompts_(std::move(prompts)), prepare_(std::move(prepare)) {
    verbose_ = std::getenv("PV_SWEEP_VERBOSE") != nullptr;
  }

  // What went wrong: "<command> [<mode>] <key>=<value>: <what>".
  std::vector<std::string> faults;
  // Keys read, with the commands (and modes) that read them.
  std::vector<SettingKey> keys;
  std::map<std::string, std::set<std::pair<int, SweepAnswer>>> readers;
  int runs = 0;

  // Runs command `i` in `mode`; `label` names the settings of the run.
  void Run(int i, SweepAnswer mode, const std::string& label) {
    QAction* a = items_[i];
    if (prepare_) prepare_();
    if (!a->isEnabled()) return;
    const std::string name = a->objectName().toStdString();
    if (verbose_) std::fprintf(stderr, "sweep: %s [%s] %s\n", name.c_str(), SweepAnswerName(mode), label.c_str());
    ++runs;
    QElapsedTimer took;
    took.start();
    prompts_->Restart(mode);
    closer_.Restart(mode);
    std::string stopped;
    try {
      a->trigger();
    } catch (const std::exception& e) {
      stopped = e.what();
    } catch (...) {
      stopped = "(not a standard exception)";
    }
    for (const std::string& m : prompts_->messages())
      if (stopped.empty() && m.starts_with("The command stopped")) stopped = m;
    CloseOtherWindows(mode);
    if (verbose_) std::fprintf(stderr, "sweep:   %lld ms\n", static_cast<long long>(took.elapsed()));
    for (char& c : stopped)
      if (c == '\r' || c == '\n') c = ' ';
    if (!stopped.empty())
      faults.push_back(name + " [" + SweepAnswerName(mode) + "] " + label + ": " + stopped);
  }

  // Every command in both modes with the stored settings as they are,
  // noting the keys each reads.
  void Discover() {
    std::map<std::string, SettingKey> byName;
    for (SweepAnswer mode : {SweepAnswer::Cancel, SweepAnswer::First})
      for (int i = 0; i < items_.size(); ++i) {
        NoteSettingReads(true);
        Run(i, mode, "as stored");
        for (const SettingKey& k : TakeSettingReads()) {
          const std::string n = SweepKeyName(k);
          if (!byName.count(n)) {
            byName[n] = k;
            keys.push_back(k);
          }
          readers[n].insert({i, mode});
        }
        NoteSettingReads(false);
      }
  }

  // Each command that read keys, in the mode it read them in, run with all
  // those keys empty, then with all of them at each odd value in turn.
  void EachCommandsKeysOdd() {
    std::map<std::pair<int, SweepAnswer>, std::vector<SettingKey>> read;
    for (const SettingKey& k : keys)
      for (const auto& reader : readers[SweepKeyName(k)]) read[reader].push_back(k);
    std::vector<std::string> values = {""};
    for (const std::string& v : SweepOddValues()) values.push_back(v);
    for (const auto& [reader, its] : read) {
      for (const std::string& v : values) {
        std::string label;
        for (const SettingKey& k : its) label += (label.empty() ? "" : ", ") + SweepKeyName(k);
        SetAll(its, [&](std::size_t) { return v; });
        Run(reader.first, reader.second, label + " = \"" + Shown(v) + "\"");
      }
      SetAll(its, [](std::size_t) { return std::nullopt; });
    }
  }

  // Every command in both modes with every key set to `value(n)` (n: the
  // key's place in the list).
  void AllKeys(const std::string& label, const std::function<std::string(std::size_t)>& value) {
    for (SweepAnswer mode : {SweepAnswer::Cancel, SweepAnswer::First})
      for (int i = 0; i < items_.size(); ++i) {
        SetAll(keys, value);
        Run(i, mode, label);
      }
    SetAll(keys, [](std::size_t) { return std::nullopt; });
  }

  // Sets each of `ks` to `value`, or deletes it when there is none, in one
  // write per program.
  static void SetAll(const std::vector<SettingKey>& ks, const std::function<std::optional<std::string>(std::size_t)>& value) {
    std::map<std::string, std::vector<SettingChange>> byTitle;
    for (std::size_t n = 0; n < ks.size(); ++n) byTitle[ks[n].title].push_back({ks[n].section, ks[n].key, value(n)});
    for (const auto& [title, changes] : byTitle) SaveSettings(title, changes);
  }

  static std::string Shown(const std::string& v) {
    std::string s;
    for (char c : v) s += c == '\r' ? std::string("\\r") : std::string(1, c);
    return s;
  }

 private:
  // The windows a command left open (not modally) are closed, or hidden
  // when they refuse, so the next command starts as the first did.
  void CloseOtherWindows(SweepAnswer mode) {
    for (int round = 0; round < 2; ++round) {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == main_ || !w->isVisible() || qobject_cast<QMenu*>(w)) continue;
        prompts_->Restart(mode);
        try {
          w->close();
        } catch (const std::exception& e) {
          faults.push_back(std::string("closing ") + w->metaObject()->className() + ": " + e.what());
        }
        if (w->isVisible()) w->hide();
      }
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QCoreApplication::processEvents();
    }
    if (!main_->isVisible()) main_->show();
  }

  QMainWindow* main_;
  QList<QAction*> items_;
  std::shared_ptr<SweepPrompts> prompts_;
  std::function<void()> prepare_;
  SweepModalCloser closer_;
  bool verbose_ = false;
};

// The faults of a sweep, one a line, for a failed check's message.
inline std::string SweepFaultList(const std::vector<std::string>& faults) {
  std::string all;
  for (const std::string& f : faults) all += "\n  " + f;
  return all;
}

// What a test of a program's commands under odd settings shares: the
// program's settings cleared, the sweep's prompts installed, the browser,
// file opener and system browser held in the test; then the sweeper over
// the main window's menu bar, its keys found by a first run.
struct OddSettingsRig {
  std::shared_ptr<SweepPrompts> sweep;
  // The commands, with the keys each read when first run (once for the
  // whole class: every test function feeds the same keys).
  std::unique_ptr<SettingSweep> sweeper;

  void Start(const char* title) {
    ResetProgramState();
    strProgramTitle = title;
    for (const char* section : {"frmMain", "Settings", "MRUList"}) DeleteSetting(title, section);
    SyncSettings(title);
    sweep = std::make_shared<SweepPrompts>();
    InstallPrompts(sweep);
    SetBrowserViewFactory([](QWidget* parent) { return new RecordingBrowserView(parent); });
    InstallFileOpener([](const std::string&) {});
    SetSystemBrowserHook([](const QUrl&) { return true; });
  }

  // The sweeper over `main`'s commands but File > Exit; `prepare` reopens
  // the job a command closed. The faults of the first run fail the test.
  void Discover(QMainWindow* main, std::function<void()> prepare) {
    sweeper = std::make_unique<SettingSweep>(main, SweepCommandItems(main->menuBar(), {"mnuExit"}), sweep,
                                             std::move(prepare));
    sweeper->Discover();
    QVERIFY2(sweeper->faults.empty(), SweepFaultList(sweeper->faults).c_str());
    QVERIFY2(sweeper->keys.size() > 10, "the commands read hardly any setting: the notes are off");
  }

  // Drops the sweeper and the test's browser and hooks; the caller then
  // ends its main window and calls End.
  void StopSweeping() {
    sweeper.reset();
    if (frmBrowser* b = ExistingBrowserWindow()) delete b;
    SetBrowserViewFactory({});
    InstallFileOpener({});
    SetSystemBrowserHook({});
  }

  // The prompts and program state cleared, and the test's folders gone.
  void End(const std::vector<std::filesystem::path>& folders) {
    InstallPrompts(nullptr);
    ResetProgramState();
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    for (const std::filesystem::path& f : folders) std::filesystem::remove_all(f);
  }

  void Sweep(const std::function<void(SettingSweep&)>& run) {
    sweeper->faults.clear();
    run(*sweeper);
    QVERIFY2(sweeper->faults.empty(), SweepFaultList(sweeper->faults).c_str());
  }

  // The keys each command reads, empty and then at each odd value.
  void EachCommandsKeysEmptyThenOdd() {
    Sweep([](SettingSweep& s) { s.EachCommandsKeysOdd(); });
  }

  // Every command with every key empty, then with every key odd; with
  // `boxes`, the program's own boxes and file choosers shown.
  void AllKeysEmptyThenAllOdd(std::shared_ptr<PromptSink> boxes = nullptr) {
    sweep->boxes = std::move(boxes);
    Sweep([](SettingSweep& s) {
      s.AllKeys("all empty", [](std::size_t) { return std::string(); });
      const auto& odd = SweepOddValues();
      s.AllKeys("all odd", [&](std::size_t n) { return odd[n % odd.size()]; });
    });
    sweep->boxes.reset();
  }
};

}  // namespace pvtest
