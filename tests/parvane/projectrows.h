#pragma once
// What the table tests of commands meeting a project that the other program
// writes meanwhile share: prompts that let the other program act while a
// question, input box, file dialog or the printer dialog is up, the marks
// as stored, and failures gathered row by row and told at the test's end.
// A test class derives from it after QObject.
#include <QByteArray>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../projectedit/walkfixture.h"
#include "../support/answerprompts.h"
#include "../support/otherprogram.h"
#include "desctext/spellcheck.h"
#include "mainwindowharness.h"
#include "store/descrecord.h"

namespace pvtest {

// Answers as AnsweringPrompts does, and lets the other program act while
// an input box, a file dialog or the printer dialog is up too.
class PromptsThatWait : public AnsweringPrompts {
 public:
  std::function<void(const std::string& prompt)> whileInput;
  std::function<void()> whileFileDialog;
  std::function<void()> whilePrinter;
  bool input(const std::string& prompt, const std::string& title, const std::string& def,
             std::string& answer) override {
    if (whileInput) whileInput(prompt);
    return AnsweringPrompts::input(prompt, title, def, answer);
  }
  std::string openFile(const FileDialogRequest& req) override {
    if (whileFileDialog) whileFileDialog();
    return AnsweringPrompts::openFile(req);
  }
  bool choosePrinter(const std::string& title, PrinterChoice& choice) override {
    if (whilePrinter) whilePrinter();
    return AnsweringPrompts::choosePrinter(title, choice);
  }
};

// A spelling engine that finds every word.
class AcceptEverything : public SpellEngine {
 public:
  bool spell(const std::string&) override { return true; }
  std::vector<std::string> suggest(const std::string&) override { return {}; }
};

// A recovered mark "SET IN CONCRET NEAR <designation>." (the misspelling
// is the texts' own), with `pid` where given.
inline DescRecord NamedMark(const std::string& ssn, const std::string& designation, const std::string& pid = "") {
  DescRecord r = walkfixture::Mark(ssn, "R", "F", "SET IN CONCRET NEAR " + designation + ".");
  r.Designation = designation;
  if (!pid.empty()) r.PID = pid;
  return r;
}

struct ProjectRows {
  MainWindowHarness h;
  std::shared_ptr<PromptsThatWait> prompts;
  std::vector<QByteArray> failures;

  std::string Des() const { return (h.dir / "job.des").string(); }
  std::string Bytes() const {
    return std::filesystem::exists(Des()) ? ReadBytes(Des()) : std::string("(gone)");
  }
  // The marks as stored, in file order: "0013 CHARLIE" (deleted slots left out).
  std::vector<std::string> Marks() const {
    std::vector<std::string> out;
    const std::string bytes = Bytes();
    for (long n = 2; n <= static_cast<long>(bytes.size() / kDescRecordLength); ++n) {
      const DescRecord r = walkfixture::RecordOf(bytes, n);
      if (!r.SSN.isBlank()) out.push_back(r.SSN.str() + " " + r.Designation.trimmed());
    }
    return out;
  }
  // The stored mark of `ssn` (the last record of it).
  DescRecord MarkOf(const std::string& ssn) const {
    DescRecord found;
    ClearRecord(found);
    const std::string bytes = Bytes();
    for (long n = 2; n <= static_cast<long>(bytes.size() / kDescRecordLength); ++n) {
      const DescRecord r = walkfixture::RecordOf(bytes, n);
      if (r.SSN.str() == ssn) found = r;
    }
    return found;
  }
  bool Said(const std::string& part) const {
    for (const std::string& m : h.prompts->messages())
      if (m.find(part) != std::string::npos) return true;
    return false;
  }
  void Expect(bool ok, const QByteArray& what) {
    if (!ok) failures.push_back(what);
  }
  void ExpectMarks(const char* row, const std::vector<std::string>& want) {
    const std::vector<std::string> got = Marks();
    if (got == want) return;
    QByteArray text = QByteArray(row) + ": marks";
    for (const std::string& m : got) text += " [" + QByteArray::fromStdString(m) + "]";
    failures.push_back(text);
  }
  void ExpectSaid(const char* row, const std::string& part) {
    if (Said(part)) return;
    QByteArray text = QByteArray(row) + ": not said: " + QByteArray::fromStdString(part) + "; said:";
    for (const std::string& m : h.prompts->messages()) text += " [" + QByteArray::fromStdString(m) + "]";
    failures.push_back(text);
  }

  // The other program's writes, through the store's writers.
  void Other(const std::function<std::string()>& change) {
    AgeFile(Des());
    const std::string err = AsTheOtherProgram(Des(), change);
    if (!err.empty()) failures.push_back("the other program: " + QByteArray::fromStdString(err));
  }

  // `project` opened as a project written well before.
  void Open(const std::string& project) {
    h.OpenProject(project);
    AgeFile(Des());
  }
  void Trigger(const char* item) {
    h.prompts->asked.clear();
    h.w->action(item)->trigger();
  }
  std::filesystem::path Write(const char* name, const std::string& bytes) const {
    WriteBytes(h.dir / name, bytes);
    return h.dir / name;
  }

  // A row's main window in a fresh folder, answered by fresh prompts.
  void StartRow(const std::string& stem) {
    h.Start(stem);
    prompts = std::make_shared<PromptsThatWait>();
    h.prompts = prompts;
    InstallPrompts(prompts);
  }
  // A row of a table test: its name and what it does.
  struct Row {
    const char* name;
    std::function<void()> run;
  };
  // Each row run in a main window of its own (StartRow(stem)): `before`
  // first, then the row, then `after`, then the window stops.
  void RunRowsIn(const std::string& stem, const std::vector<Row>& rows, const std::function<void()>& before,
                 const std::function<void()>& after) {
    for (const Row& row : rows) {
      qInfo("row: %s", row.name);
      StartRow(stem);
      if (before) before();
      row.run();
      if (after) after();
      h.Stop();
    }
  }

  // Every row's failure told; the test fails when there was one.
  void TellFailures() {
    for (const QByteArray& f : failures) qWarning("%s", f.constData());
    const bool none = failures.empty();
    failures.clear();
    QVERIFY2(none, "see the rows above");
  }
};

}  // namespace pvtest
