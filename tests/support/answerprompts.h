#pragma once
// Scripted prompts that answer by what is asked: a question or an input box
// whose text contains a key gets that key's answer (the first key in key
// order that matches), so a long menu road reads as a user's answers and
// does not break when an unrelated question comes and goes. A question that
// no key matches gets OK (Yes for a Yes/No question when `yesByDefault`), an
// input box its offered default. File dialogs take the queued text answers.
// Every prompt is recorded as ScriptedPrompts records it.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/prompts.h"

namespace pvtest {

class AnsweringPrompts : public ScriptedPrompts {
 public:
  std::map<std::string, MsgResult> answers;
  std::map<std::string, std::string> inputs;
  bool yesByDefault = false;
  // Runs while a question is up, before it is answered (what another
  // program does meanwhile).
  std::function<void(const std::string& text)> whileAsked;

  MsgResult message(const std::string& text, MsgButtons buttons, MsgIcon icon,
                    const std::string& title) override {
    ScriptedPrompts::message(text, buttons, icon, title);
    if (whileAsked) whileAsked(text);
    for (const auto& [key, answer] : answers)
      if (text.find(key) != std::string::npos) return answer;
    if (buttons == MsgButtons::Ok) return MsgResult::Ok;
    return yesByDefault ? MsgResult::Yes : MsgResult::Ok;
  }
  bool input(const std::string& prompt, const std::string& title, const std::string& def,
             std::string& answer) override {
    asked.push_back({"input", prompt, title});
    for (const auto& [key, value] : inputs)
      if (prompt.find(key) != std::string::npos) {
        answer = value;
        return true;
      }
    answer = def;
    return true;
  }
};

// Answers a queued answer first (as ScriptedPrompts); else No to a question
// whose text holds one of `noTo`, OK to a notice and Yes to every other
// question. Every question is recorded.
class YesPrompts : public ScriptedPrompts {
 public:
  std::vector<std::string> noTo;

  MsgResult message(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title) override {
    if (!messageAnswers.empty()) return ScriptedPrompts::message(text, buttons, icon, title);
    asked.push_back({"message", text, title, buttons});
    for (const std::string& part : noTo)
      if (text.find(part) != std::string::npos) return MsgResult::No;
    return buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Yes;
  }
};

}  // namespace pvtest
