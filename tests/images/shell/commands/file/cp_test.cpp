/*
 * Runs cp between FS0: and FS1: and compares what it prints, its exit status and the files that
 * are left on both volumes. The cases of one list share a shell, so a directory change or a new
 * file carries over to the next case and their order matters. Refusals are checked against the
 * untouched starting files. Interrupted, short and failing copies are provoked through the
 * console, the volume options and FailEachStep.
 */
#include "file_fixture.h"

namespace {

using testing::HasSubstr;
using testing::Not;

class CpTest : public FileCommandTest {};

TEST_F(CpTest, CopiesFilesAndTrees) {
  // With 512 bytes to a block, this file takes 8192 bytes on FS1:, y takes 5120 and a and b take
  // 512 each. The tree needs 14336 of the 16384 bytes there, so it fits.
  Volume().Write("block", std::string(8192, 'k'));
  ExpectCases({
      {"cp a n", "Copying FS0:\\a -> FS0:\\n\n- [ok]\n"},
      {"copy -q a b a block \\d\\e", "- [ok]\n"},
      {"cp -r d\\e fs1:",
       "Copying FS0:\\d\\e -> fs1:\\e\nCopying FS0:\\d\\e\\a -> fs1:\\e\\a\n"
       "Copying FS0:\\d\\e\\b -> fs1:\\e\\b\nCopying FS0:\\d\\e\\block -> fs1:\\e\\block\n"
       "Copying FS0:\\d\\e\\y -> fs1:\\e\\y\n- [ok]\n"},
      {"cd d\\e\ncp ..\\..\\n", "FS0:\\d\\e\nCopying FS0:\\n -> FS0:\\d\\e\\n\n- [ok]\n"},
      {"cp y \\top", "Copying FS0:\\d\\e\\y -> FS0:\\top\n- [ok]\n"},
  });
  EXPECT_EQ(Small.Snapshot(), (Files{{"e/", ""},
                                     {"e/a", "A"},
                                     {"e/b", "BB"},
                                     {"e/block", Volume().Read("block")},
                                     {"e/y", Original.at("d/e/y")}}));
  // A script overwrites without asking. The target held 5000 bytes before, so reading back a lone
  // A also shows that no old tail is left.
  ExpectScripts({{"cp \\a \\top", "- [ok]\n"}});
  EXPECT_EQ(Volume().Read("top"), "A");
}

TEST_F(CpTest, RefusesWithoutChangingAnything) {
  const std::string Same = "cp: The source and destination are the same.\n";
  Volume().MakeReadOnly("b");
  // The second name for FS0: makes sure that source and destination are compared as files and not
  // as text. Letter case and a trailing dot must not hide a match either: A and a. both mean a.
  Run("map other fs0:");
  ExpectCases({
      {"cp", "cp: Too few arguments.\n", SHELL_INVALID_PARAMETER},
      {"cp a none d", "cp: File not found - 'none'\n", SHELL_NOT_FOUND},
      {"cp a b n", "cp: 'n' is not a directory.\n", SHELL_INVALID_PARAMETER},
      {"cp d fs1:", "cp: Copying a directory requires -r.\n", SHELL_INVALID_PARAMETER},
      {"cp -r d n", "cp: 'n' is not a directory.\n", SHELL_INVALID_PARAMETER},
      {"cp a ?", "cp: The destination '?' is ambiguous.\n", SHELL_INVALID_PARAMETER},
      {"cp a b", "cp: The destination is read-only.\n", SHELL_ACCESS_DENIED},
      {"cp a n\\a", "cp: The specified path does not exist - 'FS0:\\n\\a'\n", SHELL_DEVICE_ERROR},
      {"cp a n\\", "cp: The specified path does not exist - 'FS0:\\n\\'\n", SHELL_DEVICE_ERROR},
      {"cp -q a fs9:n", "cp: The destination file 'fs9:\\n' failed to open with create.\n",
       SHELL_ACCESS_DENIED},
      {"cp a A", Same, SHELL_INVALID_PARAMETER},
      {"cp -q d\\x other:\\D", Same, SHELL_INVALID_PARAMETER},
      {"cp -q a a.", Same, SHELL_INVALID_PARAMETER},
      {"cp -q d\\x d.", Same, SHELL_INVALID_PARAMETER},
      {"cp -r d other:d\\e", Same, SHELL_INVALID_PARAMETER},
      {"cp -r d\\e d", "cp: The destination is a parent of the source.\n", SHELL_INVALID_PARAMETER},
  });
  EXPECT_EQ(Volume().Snapshot(), Original);
}

TEST_F(CpTest, AsksBeforeItOverwritesAndAllLastsForOneDirectory) {
  Fill(Small, {{"a", "old"}, {"b", "old"}, {"d/e/y", "old"}, {"d/e/z", "old"}, {"d/x", "old"}});
  Volume().Write("d/e/z", "Z");
  EXPECT_EQ(Output("cp a b fs1:"), "Copying FS0:\\a -> fs1:\\a\n" + AskOverwrite);
  Answer("n");
  EXPECT_EQ(Answer("c"), (ShellOutcome{"c\n", SHELL_ABORTED}));
  EXPECT_EQ(Small.Read("a") + Small.Read("b"), "oldold");

  Run("cp -r d fs1:");
  // After the a, file z is replaced without a question, but x in the parent directory asks again.
  // The n then leaves x old, while z holds the new text.
  EXPECT_TRUE(Answer("yya").Output.ends_with("z\nCopying FS0:\\d\\x -> fs1:\\d\\x\n" + AskOverwrite));
  EXPECT_EQ(Answer("n"), (ShellOutcome{"n\n- [ok]\n"}));
  EXPECT_EQ(Small.Read("d/e/z") + Small.Read("d/x"), "Zold");
}

TEST_F(CpTest, CountsTheOldFileAsFreeAndKeepsItIfTheNewOneCannotFit) {
  // One block is free beside the old file, and replacing it frees 15872 bytes more. That makes
  // 16384: just enough for fits, and one byte too few for huge. The check has to come before the
  // old file is given up, or the refusal would cost its contents.
  Small.Write("full", std::string(SmallCapacity - 512, 'f'));
  Volume().Write("fits", std::string(SmallCapacity, '1'));
  Volume().Write("huge", std::string(SmallCapacity + 1, '2'));
  ExpectCases({{"cp -q huge fs1:full", "cp: Copy failure: insufficient capacity on destination media.\n",
                SHELL_VOLUME_FULL}});
  EXPECT_EQ(Small.Read("full").front(), 'f');
  ExpectCases({{"cp -q fits fs1:full", "- [ok]\n"}});
  EXPECT_EQ(Small.Read("full"), Volume().Read("fits"));
}

TEST_F(CpTest, AShortWriteFailsAndLeavesNoStump) {
  // The source has 5000 bytes, so a write that stops at 100 is incomplete without reporting an
  // error itself.
  Small.Options().LongestWrite = 100;
  ExpectCases({{"cp -q d\\e\\y fs1:", "cp: writing 'fs1:\\y': IO Error \n", SHELL_DEVICE_ERROR}});
  EXPECT_EQ(Small.Snapshot(), Files());
}

TEST_F(CpTest, CtrlCIsNoSuccess) {
  Console().PressWhenPrinted("-> fs1:\\d\\e", "{Ctrl-C}");
  const ShellOutcome Outcome = Run("cp -r d fs1:");
  EXPECT_EQ(Outcome.LastError, SHELL_ABORTED);
  EXPECT_THAT(Outcome.Output, Not(HasSubstr("[ok]")));
  EXPECT_FALSE(Small.Exists("d/x"));
}

// Within a file too, and what it cuts short is not left behind.
TEST_F(CpTest, CtrlCEndsALongCopyAtOnce) {
  Volume().Write("long", std::string(1 << 20, 'l'));
  Console().PressWhenPrinted("-> FS0:\\copy", "{Ctrl-C}");
  EXPECT_EQ(Run("cp long copy").LastError, SHELL_ABORTED);
  EXPECT_FALSE(Volume().Exists("copy"));
}

TEST_F(CpTest, ReportsSuccessOnlyForAWholeCopy) {
  const Files Whole(Original.find("d/"), Original.end());
  // A round may leave a partial tree behind, so FS1: is reset each time. The old d/x brings the
  // overwriting path under test as well.
  FailEachStep(
      Fault::FileOperation, "cp -r -q d fs1:", [&] { Fill(Small, {{"d/x", "old"}}); },
      [&](const ShellOutcome& Outcome) {
        EXPECT_EQ(Volume().Snapshot(), Original);
        EXPECT_EQ(Outcome.LastError == SHELL_SUCCESS, Outcome.Output == "- [ok]\n");
        // Success demands the whole tree. After a failure a part of it may remain, so nothing is
        // asked of FS1: then.
        EXPECT_TRUE(Outcome.LastError != SHELL_SUCCESS || Small.Snapshot() == Whole);
      });
}

}  // namespace
