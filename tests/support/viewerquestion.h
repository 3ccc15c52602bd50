#pragma once
// A command that rewrites a listing and shows it, run while the shared viewer
// shows that listing with a change: what both programs' tests of "Save
// Changes?" before the write share.
//
// ViewerQuestionPrompts answers the viewer's question with `save` and keeps
// what the watched files held on disk at that moment (the command must not
// have written yet); every other question is answered by text as
// AnsweringPrompts answers it.
// ShowChangedListing puts a file into the viewer as the listings show
// (read-only, beside the main window) and deletes its first line with Del,
// as a user may.
// ModalViewerText reads the text a command shows modally in the viewer and
// closes it with OK.
// RunWithChangedListing puts it together: the listing (stale bytes written
// first) shown and changed, the command run with "Save Changes?" answered,
// and what must hold after each answer checked.
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "filetools/ui/frmEdit.h"
#include "support/answerprompts.h"
#include "support/testenv.h"

namespace pvtest {

class ViewerQuestionPrompts : public AnsweringPrompts {
 public:
  MsgResult save = MsgResult::Cancel;
  std::vector<std::filesystem::path> watched;
  // The watched files' bytes when "Save Changes?" was asked (last time).
  std::map<std::filesystem::path, std::string> onDiskAtQuestion;

  MsgResult message(const std::string& text, MsgButtons buttons, MsgIcon icon,
                    const std::string& title) override {
    if (text != "Save Changes?") return AnsweringPrompts::message(text, buttons, icon, title);
    asked.push_back({"message", text, title, buttons});
    for (const auto& path : watched) onDiskAtQuestion[path] = ReadBytes(path);
    return save;
  }
};

// The text of `path` shown in the shared viewer, read-only and not waited
// for, with its first line deleted; the changed text.
inline std::string ShowChangedListing(const std::filesystem::path& path) {
  frmEdit* v = EditWindow();
  v->Fill(ReadBytes(path), "View", path.string(), "");
  v->show();
  const std::string& text = v->Text();
  v->SetSelection(0, static_cast<long long>(text.find("\r\n") + 2));
  QTest::keyClick(v->txtEdit, Qt::Key_Delete);
  return v->Text();
}

class ModalViewerText {
 public:
  ModalViewerText() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (!IsEditWindowLoaded()) return;
      frmEdit* v = EditWindow();
      if (!v->isVisible() || !v->isModal()) return;
      shown = true;
      file = v->EditFileName;
      text = v->Text();
      v->cmdOkay_Click();
    });
    timer_.start();
  }
  bool shown = false;
  std::string file, text;

 private:
  QTimer timer_;
};

// `listing` gets stale bytes and is shown changed in the viewer; then `run`
// (the command) with "Save Changes?" answered `answer`. The question is
// asked once, before the listing or any file of `unchanged` is written.
// Cancel: every one of them as it was, the viewer still showing the change.
// Yes (the change saved first) and No: the command's fresh listing on disk
// and in the viewer (shown modally or left open).
inline void RunWithChangedListing(ViewerQuestionPrompts& prompts, const std::filesystem::path& listing,
                                  std::vector<std::filesystem::path> unchanged, MsgResult answer,
                                  const std::function<void()>& run) {
  const std::string stale = "STALE LISTING\r\nSECOND LINE\r\n";
  WriteBytes(listing, stale);
  unchanged.push_back(listing);
  std::map<std::filesystem::path, std::string> before;
  for (const auto& p : unchanged) before[p] = ReadBytes(p);
  const std::string changed = ShowChangedListing(listing);
  QCOMPARE(changed, std::string("SECOND LINE\r\n"));

  prompts.watched = unchanged;
  prompts.save = answer;
  prompts.asked.clear();
  ModalViewerText modal;
  run();
  const std::vector<std::string> messages = prompts.messages();
  QCOMPARE(std::count(messages.begin(), messages.end(), "Save Changes?"), 1);
  for (const auto& p : unchanged)
    QVERIFY2(prompts.onDiskAtQuestion[p] == before[p],
             qPrintable("written before the question: " + QString::fromStdString(p.string())));
  frmEdit* v = EditWindow();
  if (answer == MsgResult::Cancel) {
    for (const auto& p : unchanged)
      QVERIFY2(ReadBytes(p) == before[p],
               qPrintable("written after Cancel: " + QString::fromStdString(p.string())));
    QVERIFY(!modal.shown);
    QVERIFY(v->isVisible());
    QCOMPARE(v->Text(), changed);
    QCOMPARE(v->EditFileName, listing.string());
    return;
  }
  const std::string fresh = ReadBytes(listing);
  QVERIFY2(!fresh.empty() && fresh != stale && fresh != changed, fresh.c_str());
  QCOMPARE(modal.shown ? modal.file : v->EditFileName, listing.string());
  QCOMPARE(modal.shown ? modal.text : v->Text(), fresh);
  QVERIFY(modal.shown || v->isVisible());
}

}  // namespace pvtest
