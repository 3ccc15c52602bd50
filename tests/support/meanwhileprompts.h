#pragma once
// Scripted prompts through which a file changes while one question or file
// dialog (the printer dialog too) is up: the first one whose text (a
// dialog's title) holds `at` runs
// `meanwhile` once, after it was recorded and before its answer goes back.
#include <functional>
#include <string>
#include <utility>

#include "platform/prompts.h"

namespace pvtest {

class MeanwhilePrompts : public ScriptedPrompts {
 public:
  std::string at;
  std::function<void()> meanwhile;

  MsgResult message(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title) override {
    const MsgResult r = ScriptedPrompts::message(text, buttons, icon, title);
    Up(text);
    return r;
  }
  std::string openFile(const FileDialogRequest& req) override {
    std::string r = ScriptedPrompts::openFile(req);
    Up(req.title);
    return r;
  }
  // The printer dialog: `at` is held against its title.
  bool choosePrinter(const std::string& title, PrinterChoice& choice) override {
    const bool r = ScriptedPrompts::choosePrinter(title, choice);
    Up(title);
    return r;
  }

 private:
  void Up(const std::string& text) {
    if (!meanwhile || text.find(at) == std::string::npos) return;
    const auto run = std::move(meanwhile);
    meanwhile = {};
    run();
  }
};

}  // namespace pvtest
