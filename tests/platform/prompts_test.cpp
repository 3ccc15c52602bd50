/*
 * Checks the installed prompt sink without a screen: questions go through MsgBox and Prompts(),
 * and the ScriptedPrompts behind them answers and records each one. The sink is shared by the
 * whole process, so each test installs its own before asking anything.
 */
#include <gtest/gtest.h>

#include "platform/prompts.h"

namespace {

TEST(Prompts, DefaultSinkRefusesEverythingAndNeverBlocks) {
  InstallPrompts(nullptr);
  EXPECT_EQ(MsgBox("Anything?", MsgButtons::YesNo), MsgResult::Cancel);
  // Starts non-empty to show that a refused input clears the caller's string.
  std::string answer = "stale";
  EXPECT_FALSE(Prompts().input("Name:", "T", "def", answer));
  EXPECT_EQ(answer, "");
  EXPECT_EQ(Prompts().openFile({}), "");
  EXPECT_EQ(Prompts().saveFile({}), "");
  EXPECT_EQ(Prompts().chooseFolder("Pick", "/"), "");
  // What it refused is on record.
  auto* s = dynamic_cast<ScriptedPrompts*>(&InstalledPrompts());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->asked.size(), 5u);
  EXPECT_EQ(s->messages(), std::vector<std::string>{"Anything?"});
}

TEST(Prompts, ScriptedAnswersInOrderAndRecordsEveryQuestion) {
  auto s = std::make_shared<ScriptedPrompts>();
  s->messageAnswers = {MsgResult::Yes, MsgResult::No};
  // One queue serves input, open, save and folder questions in call order: "Chief" goes to the
  // first input, "\x18" to the second, "/data/a.des" to the open dialog. Message boxes draw on
  // their own queue, so No is still waiting for "Second".
  s->textAnswers = {"Chief", "\x18", "/data/a.des", "/data/b.dsc", "/data"};
  InstallPrompts(s);

  EXPECT_EQ(MsgBox("File exists.  Overwrite?", MsgButtons::YesNo, MsgIcon::None, "NEW DES FILE"),
            MsgResult::Yes);
  std::string a;
  EXPECT_TRUE(Prompts().input("Chief of party:", "COP", "", a));
  EXPECT_EQ(a, "Chief");
  EXPECT_FALSE(Prompts().input("Again:", "COP", "x", a));  // the cancel mark
  FileDialogRequest open{"Open Project", "/data", "", "Project (*.des)|*.des", true, true};
  EXPECT_EQ(Prompts().openFile(open), "/data/a.des");
  EXPECT_EQ(Prompts().saveFile({"Export", "", "", "", false, true}), "/data/b.dsc");
  EXPECT_EQ(Prompts().chooseFolder("Folder", ""), "/data");
  EXPECT_EQ(MsgBox("Second"), MsgResult::No);
  EXPECT_EQ(MsgBox("Unscripted"), MsgResult::Cancel);
  EXPECT_EQ(Prompts().openFile(open), "");

  const std::vector<std::string> kinds = {"message", "input", "input", "open", "save",
                                          "folder",  "message", "message", "open"};
  // Stops here on a mismatch, since the loop indexes asked by the size of kinds.
  ASSERT_EQ(s->asked.size(), kinds.size());
  for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(s->asked[i].kind, kinds[i]) << i;
  EXPECT_EQ(s->asked[0].title, "NEW DES FILE");
  EXPECT_EQ(s->asked[1].text, "Chief of party:");
  EXPECT_EQ(s->asked[3].text, "Open Project");
  EXPECT_EQ(s->messages(),
            (std::vector<std::string>{"File exists.  Overwrite?", "Second", "Unscripted"}));
  InstallPrompts(nullptr);
  // s still owns the script, so its address cannot have been reused by the new sink.
  EXPECT_NE(&InstalledPrompts(), s.get());
}

}  // namespace
