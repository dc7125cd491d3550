/*
 * Checks that mv and rm change what they are told to and lose nothing else. Output, exit status
 * and the contents of both volumes are compared, first for plain use and refusals, then with
 * questions, Ctrl-C and injected faults. A move to the other volume copies the tree and then
 * removes the source, so those tests look at both sides after each failure. Cases in one list
 * share a shell and its files, and a later case may need what an earlier one made.
 */
#include "file_fixture.h"

namespace {

class MvTest : public FileCommandTest {
protected:
  // Every file of the tree is still on FS0:, or wholly on FS1:.
  void ExpectNothingLost() {
    Files Here = Volume().Snapshot();
    Files There = Small.Snapshot();
    for (const auto& [Name, Bytes] : Original) {
      // A file still on FS0: must be whole there, even if a copy already exists. The names can be
      // compared directly because d keeps its name on FS1:. Asking contains first keeps the index
      // operator from adding an empty entry.
      EXPECT_TRUE(Here.contains(Name) ? Here[Name] == Bytes : There.contains(Name) && There[Name] == Bytes)
          << Name;
    }
  }
};

class RmTest : public FileCommandTest {};

TEST_F(MvTest, RenamesAndMoves) {
  Volume().Write("d/q[1]/z", "Z");
  // This file has the same path on FS1: as one in the moved tree. It has to survive when the
  // source on FS0: is removed.
  Small.Write("d/x", "namesake");
  // The second n is already gone when its turn comes. mv reports it, still moves b and returns the
  // error at the end. In the last case the brackets belong to a found name and are kept as they
  // are.
  ExpectCases({
      {"ren a n", "Moving FS0:\\a -> FS0:\\n\n- [ok]\n"},
      {"mv n n b \\d\\e",
       "Moving FS0:\\n -> FS0:\\d\\e\\n\n- [ok]\nmv: File not found - 'n'\n"
       "Moving FS0:\\b -> FS0:\\d\\e\\b\n- [ok]\n",
       SHELL_NOT_FOUND},
      {"fs1:\nmove fs0:\\d new", "Moving FS0:\\d -> FS1:\\new\n- [ok]\n"},
      {"mv new\\q*", "Moving FS1:\\new\\q[1] -> FS1:\\q[1]\n- [ok]\n"},
  });
  EXPECT_EQ(Volume().Snapshot(), Files());
  EXPECT_EQ(Small.List(), (std::vector<std::string>{"d/", "d/x", "new/", "new/e/", "new/e/b", "new/e/n",
                                                    "new/e/y", "new/x", "q[1]/", "q[1]/z"}));
}

TEST_F(MvTest, RefusesWithoutChangingAnything) {
  const std::string Itself = "Cannot move a directory into itself or its subdirectory.\n";
  Volume().MakeReadOnly("b");
  Run("map other fs0:");
  // The first cases name one file in different ways: by letter case, through the second mapping
  // and with a trailing dot. The last one is refused because the shell stands in d\e, inside the
  // tree that would go away.
  ExpectCases({
      {"mv a A", Itself, SHELL_INVALID_PARAMETER},
      {"mv a other:\\a", Itself, SHELL_INVALID_PARAMETER},
      {"mv a a.", Itself, SHELL_INVALID_PARAMETER},
      {"mv d D\\new", Itself, SHELL_INVALID_PARAMETER},
      {"mv b n", "Cannot move to or from a read-only file or directory 'FS0:\\b'\n", SHELL_INVALID_PARAMETER},
      {"mv a \\b", "Cannot move to or from a read-only file or directory 'FS0:\\a'\n",
       SHELL_INVALID_PARAMETER},
      {"mv a d\\x n", "mv: 'n' is not a directory.\n", SHELL_INVALID_PARAMETER},
      {"mv d\\* a", "mv: The destination is an existing file 'a'.\n", SHELL_INVALID_PARAMETER},
      {"mv a ?", "mv: The destination '?' is ambiguous.\n", SHELL_INVALID_PARAMETER},
      {"mv a n\\a", "Moving FS0:\\a -> FS0:\\n\\a\nmv: Status: Not Found\n", SHELL_INVALID_PARAMETER},
      {"cd d\\e\nmv other:\\d fs1:",
       "FS0:\\d\\e\nCannot move current working directory or its subdirectory.\n", SHELL_INVALID_PARAMETER},
  });
  EXPECT_EQ(Volume().Snapshot(), Original);
}

TEST_F(MvTest, AsksEvenInAScriptAndAllLastsForTheCommand) {
  Fill(Volume(), {{"a", "A"}, {"b", "B"}, {"c", "C"}, {"d/a", "old"}, {"d/b", "old"}, {"d/c", "old"}});
  EXPECT_EQ(Output("mv a b c d"), "Moving FS0:\\a -> FS0:\\d\\a\n" + AskOverwrite);
  EXPECT_EQ(Answer("c"), (ShellOutcome{"c\n", SHELL_ABORTED}));
  // A script gets the same question, unlike with cp. The n keeps a, and the a given for b also
  // covers c, which moves without a further question.
  RunScript("mv a b c d");
  EXPECT_EQ(Answer("na").LastError, SHELL_SUCCESS);
  EXPECT_EQ(Volume().Snapshot(), (Files{{"a", "A"}, {"d/", ""}, {"d/a", "old"}, {"d/b", "B"}, {"d/c", "C"}}));
}

TEST_F(MvTest, KeepsBothFilesWhereTheMoveCannotStart) {
  Volume().Options().Limited = true;
  Run("mv a b");
  EXPECT_EQ(Answer("y"), (ShellOutcome{"y\nmv: Status: Access Denied\n", SHELL_ACCESS_DENIED}));

  // The two files fill FS1: to the last block. Replacing y would free 512 bytes, far too few for
  // the 5000 of the new one, so the old y has to stay even after the yes.
  const Files Full{{"y", "old"}, {"filler", std::string(SmallCapacity - 512, 'f')}};
  Fill(Small, Full);
  Run("mv d\\e\\y fs1:");
  EXPECT_EQ(Answer("y"), (ShellOutcome{"y\nmv: Copy failure: insufficient capacity on destination media.\n",
                                       SHELL_INVALID_PARAMETER}));
  EXPECT_EQ(Volume().Snapshot(), Original);
  EXPECT_EQ(Small.Snapshot(), Full);
}

TEST_F(MvTest, KeepsTheSourceAfterCtrlCAndReportsOneThatStays) {
  Console().PressWhenPrinted("Moving", "{Ctrl-C}");
  ExpectCases({{"mv d fs1:", "Moving FS0:\\d -> fs1:\\d\n", SHELL_ABORTED}});
  EXPECT_EQ(Volume().Snapshot(), Original);

  // The copy succeeds, but the read-only file cannot be removed from the source. The move must
  // then end with an error and without its ok line.
  Volume().MakeReadOnly("d/x");
  ExpectCases(
      {{"mv d fs1:n", "Moving FS0:\\d -> fs1:\\n\nrm: 'FS0:\\d\\x' is read-only\n", SHELL_ACCESS_DENIED}});
}

TEST_F(MvTest, LosesNothingBetweenVolumesWhateverFails) {
  const auto Prepare = [&] {
    Fill(Volume(), Original);
    Fill(Small, {});
  };
  FailEachStep(Fault::FileOperation, "mv d fs1:", Prepare, [&](const ShellOutcome& Outcome) {
    ExpectNothingLost();
    // Success and the ok line are tied to the source being gone. A tree that was copied but not
    // removed counts as a failure.
    EXPECT_EQ(Outcome.LastError == SHELL_SUCCESS, !Volume().Exists("d"));
    EXPECT_EQ(Outcome.Output.ends_with("[ok]\n"), !Volume().Exists("d"));
  });
  // With too little memory the loop asks for less: no file may be lost, whatever the exit status
  // says.
  FailEachStep(Fault::Allocation, "mv d fs1:", Prepare, [&](const ShellOutcome&) { ExpectNothingLost(); });
}

TEST_F(MvTest, ReplacingLosesNeitherFileWhateverFails) {
  const auto Prepare = [&] {
    Run("");
    Fill(Volume(), Original);
    // The answer has to be arranged before the line runs, as mv waits for a key in the middle of
    // it.
    Console().PressWhenPrinted("Overwrite?", "y");
  };
  FailEachStep(Fault::FileOperation, "mv a b", Prepare, [&](const ShellOutcome& Outcome) {
    // Two endings are allowed: both files untouched with an error, or a gone and b holding its
    // contents. An old b that was removed without a replacement fails either way.
    if (Volume().Exists("a")) {
      EXPECT_EQ(Volume().Snapshot(), Original);
      EXPECT_NE(Outcome.LastError, SHELL_SUCCESS);
    } else {
      EXPECT_EQ(Volume().Read("b"), "A");
    }
  });
}

TEST_F(RmTest, DeletesOnlyWhatIsNamed) {
  Fill(Small, Original);
  Small.Write("d/e/.hidden[1]", "");
  // Both spellings of a mean one file, so it is deleted once and the second is no error. The
  // pattern in the last case empties d\e but leaves the directory itself.
  ExpectCases({
      {"del a A", "Deleting 'FS0:\\a'\nDelete successful.\n"},
      {"rm -q fs1:d", ""},
      {"cd d\\e\nrm -q *", "FS0:\\d\\e\n"},
  });
  EXPECT_EQ(Volume().List(), (std::vector<std::string>{"b", "d/", "d/e/", "d/x"}));
  EXPECT_EQ(Small.List(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(RmTest, RefusesWithoutChangingAnything) {
  Volume().MakeReadOnly("d/e/y");
  Run("map other fs0:");
  // a exists in the first three cases and must survive them: a bad name or target stops rm before
  // it gets there. One read-only file deep in d protects the whole tree, x included.
  ExpectCases({
      {"rm a none", "rm: File not found - 'none'\n", SHELL_NOT_FOUND},
      {"rm fs1:\\ a", "Delete error.  Invalid target 'fs1:\\'\n", SHELL_INVALID_PARAMETER},
      {"rm d\\e\\y a", "Delete error.  Couldn't open file: Access Denied\n", SHELL_ACCESS_DENIED},
      {"rm -q d", "rm: 'FS0:\\d\\e\\y' is read-only\n", SHELL_ACCESS_DENIED},
      {"cd d\\e\nrm -q other:\\D", "FS0:\\d\\e\nDelete error.  Invalid target 'FS0:\\d'\n",
       SHELL_INVALID_PARAMETER},
  });
  EXPECT_EQ(Volume().Snapshot(), Original);
}

TEST_F(RmTest, AsksForEachDirectoryAndKeepsTheFirstFailure) {
  EXPECT_EQ(Output("rm d a"), "Remove Subtree 'FS0:\\d' [y/n]?");
  EXPECT_EQ(Answer("y").Output, "y\nRemove Subtree 'FS0:\\d\\e' [y/n]?");
  // Refusing the inner directory keeps the outer one as well. a is deleted afterwards, but that
  // success does not replace the earlier status.
  EXPECT_EQ(Answer("n"), (ShellOutcome{"n\nDeleting 'FS0:\\a'\nDelete successful.\n", SHELL_ABORTED}));
  EXPECT_TRUE(Volume().Exists("d/x"));

  Console().PressWhenPrinted("Deleting", "{Ctrl-C}");
  EXPECT_EQ(Run("rm b d\\x").LastError, SHELL_ABORTED);
  EXPECT_TRUE(Volume().Exists("d/x"));
}

TEST_F(RmTest, ReportsSuccessOnlyWhenAllIsGone) {
  FailEachStep(
      Fault::FileOperation, "rm -q d", [&] { Fill(Volume(), Original); },
      [&](const ShellOutcome& Outcome) {
        // The status must match what became of d, and the neighbours a and b must be intact in
        // each round.
        EXPECT_EQ(Outcome.LastError == SHELL_SUCCESS, !Volume().Exists("d"));
        EXPECT_EQ(Volume().Read("a") + Volume().Read("b"), "ABB");
      });
}

TEST_F(RmTest, WalksDeepTreesButNotEndlessOnes) {
  // Builds a path of nested directories with a file at the end: a depth of 2 gives n/n/f.
  const auto Chain = [](int Depth) {
    std::string Path;
    while (Depth-- > 0) {
      Path += "n/";
    }
    return Path + "f";
  };
  Volume().Write(Chain(128), "deep");
  ExpectCases({{"rm -q n", ""}});
  // 128 levels are deleted and 132 are refused, so the limit lies between them. It keeps the
  // recursion from running without bound.
  Volume().Write(Chain(132), "deeper");
  ExpectCases({{"rm -q n", "", SHELL_DEVICE_ERROR}});
}

}  // namespace
