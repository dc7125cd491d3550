// cd, mkdir, attrib, touch and vol.
#include "base/scope.h"
#include "file_fixture.h"

namespace {

class DirectoryTest : public FileCommandTest {
protected:
  // The files of FS1: whose records the line changes.
  std::string TouchedBy(const std::string& Line) {
    // The records carry times with seconds, so a file counts as touched when its record no longer
    // appears word for word in the first listing. The ten seconds that pass in between make sure
    // that a new stamp differs from the old one.
    const std::string Before = Output("ls -r -sfo fs1:\\");
    PassMilliseconds(10'000);
    Outcome = Run(Line);
    std::string Touched;
    std::istringstream Records(Output("ls -r -sfo fs1:\\"));
    for (std::string Record; std::getline(Records, Record);) {
      // Cuts the name out between the colon with its backslash and the next quoted comma: a path
      // field of FS1:\d\x gives d\x. Header records have no such path, but they are the same in
      // both listings and drop out below.
      const std::string Name =
          Record.substr(Record.find(":\\") + 2, Record.find("\",\"") - Record.find(":\\") - 2);
      if (!Before.contains(Record) && !Name.empty() && !Name.ends_with('\\')) {
        Touched += Name + " ";
      }
    }
    return Touched;
  }

  // Result of the line that TouchedBy ran last. The listings around it do not overwrite it, so a
  // test can check the exit status afterwards.
  ShellOutcome Outcome;
};

TEST_F(DirectoryTest, CdMovesWithinOneFileSystem) {
  // The cases build on each other: the third starts in d, which is why fs0:e leads to d\e. A name
  // on FS1: is refused even though the volume exists, as cd does not switch between file systems.
  ExpectCases({
      {"cd d/e\ncd", "FS0:\\d\\e\nFS0:\\d\\e\n"},
      {"cd ..\\..\\d", "FS0:\\d\n"},
      {"cd fs0:e\ncd..\ncd\\", "FS0:\\d\\e\nFS0:\\d\nFS0:\n"},
      {"cd fs0:\\d\\e\ncd \\d", "FS0:\\d\\e\nFS0:\\d\n"},
      {"cd x", "cd: 'FS0:\\d\\x' is not a directory.\n", SHELL_NOT_FOUND},
      {"cd fs1:\\", "cd: No mapping found.\n", SHELL_NOT_FOUND},
      {"cd e e", "cd: Too many arguments.\n", SHELL_INVALID_PARAMETER},
      {"cd e -x", "cd: Unknown flag - '-x'\nFS0:\\d\n", SHELL_INVALID_PARAMETER},
  });
}

TEST_F(DirectoryTest, RelativeNamesNeedACurrentDirectory) {
  // A freshly started shell has no current directory. Names with a volume still work, as rm shows,
  // while a missing or relative destination has nothing to be resolved against.
  StartShell(QuietOptions);
  const std::string Missing = ": Current directory not specified.\n";
  for (const ShellCase& Case : std::vector<ShellCase>{
           {"cd", "cd" + Missing, SHELL_NOT_FOUND},
           {"ls", "ls" + Missing, SHELL_NOT_FOUND},
           {"vol", "vol" + Missing, SHELL_NOT_FOUND},
           {"cp fs0:a", "cp" + Missing, SHELL_INVALID_PARAMETER},
           {"mv fs0:a n", "mv" + Missing, SHELL_INVALID_PARAMETER},
           {"mv fs0:a \\n", "", SHELL_INVALID_PARAMETER},
           {"mv fs0:a \"\\n\"", "", SHELL_INVALID_PARAMETER},
           {"cp fs0:a n", "cp: Directory not found - 'n'\n", SHELL_INVALID_PARAMETER},
           {"rm -q fs0:d", ""},
       }) {
    EXPECT_EQ(Run(Case.Lines), (ShellOutcome{Case.Output, Case.LastError}));
  }
}

TEST_F(DirectoryTest, MkdirStopsAtTheFirstFailureAndMakesNoParents) {
  ExpectCases({
      {"md fs1:p fs1:p\\q", ""},
      {"mkdir a fs1:n", "Directory 'a' already exists.\n", SHELL_INVALID_PARAMETER},
      {"mkdir fs1:r\\s fs1:n", "Directory 'fs1:r\\s' unable to create.\n", SHELL_ACCESS_DENIED},
  });
  // p could hold q because it was made first on the same line. That n is missing shows that
  // nothing after a failed name is tried.
  EXPECT_EQ(Small.List(), (std::vector<std::string>{"p/", "p/q/"}));
}

TEST_F(DirectoryTest, AttribShowsAndChanges) {
  // The attributes set by one case are seen by the next: x shows the S that d\* gave it earlier.
  // Unlike mkdir, attrib goes on after a missing name, but it still returns the error.
  ExpectCases({
      {"attrib +r +h -a a\nattrib +s d\\*\nattrib", "Attrib:    HR a\nAttrib:  A    b\nAttrib: D     d\n"},
      {"attrib -r +a a\nattrib a d\\x", "Attrib:  A H  a\nAttrib:  AS   x\n"},
      {"attrib none b", "attrib: Cannot open file - 'none'\nAttrib:  A    b\n", SHELL_NOT_FOUND},
      {"attrib +r -r", "attrib: Parameters conflict.\n", SHELL_INVALID_PARAMETER},
      {"attrib +r", "attrib: Too few arguments.\n", SHELL_INVALID_PARAMETER},
      {"attrib +h \\", "attrib: File access error - '\\'\n", SHELL_ACCESS_DENIED},
  });
  Console().PressWhenPrinted("Attrib:", "{Ctrl-C}");
  ExpectCases({{"attrib b a", "Attrib:  A    b\n", SHELL_ABORTED}});
}

TEST_F(DirectoryTest, TouchStampsOnlyWhatIsNamed) {
  Fill(Small, Original);
  EXPECT_EQ(TouchedBy("touch fs1:a fs1:d"), "a d ");
  // Without -r a named directory is stamped alone, with -r its whole tree is. A pattern names what
  // is inside, so d\e itself keeps its time in the next line.
  EXPECT_EQ(TouchedBy("touch -r fs1:d"), "d d\\e d\\x d\\e\\y ");
  EXPECT_EQ(TouchedBy("touch -r fs1:d\\e\\*"), "d\\e\\y ");
  EXPECT_EQ(Outcome, ShellOutcome());

  Small.MakeReadOnly("a");
  EXPECT_EQ(TouchedBy("touch fs1:a fs1:b"), "b ");
  EXPECT_EQ(Outcome, (ShellOutcome{"touch: Cannot open file - 'FS1:\\a'\n", SHELL_ACCESS_DENIED}));
  // A name that does not exist stops the command before the first stamp, whereas the read-only
  // file above did not keep b from being stamped.
  EXPECT_EQ(TouchedBy("touch none fs1:b"), "");
  EXPECT_EQ(Outcome, (ShellOutcome{"touch: Invalid argument - 'none'\n", SHELL_NOT_FOUND}));

  Console().PressWhenPrinted("Cannot open", "{Ctrl-C}");
  EXPECT_EQ(TouchedBy("touch fs1:a fs1:b"), "");
  EXPECT_EQ(Outcome.LastError, SHELL_ABORTED);
}

TEST_F(DirectoryTest, ABrokenClockFailsTouchButNotLs) {
  Run("");
  // The firmware's clock function is replaced until the end of this scope. touch cannot work
  // without a time and gives up after one message, while ls reports the error and still lists the
  // directory.
  const ScopedValue Broken(gRT->GetTime, [](EFI_TIME*, EFI_TIME_CAPABILITIES*) { return EFI_DEVICE_ERROR; });
  ExpectCases({{"touch a b", "touch: Status: Device Error\n", SHELL_DEVICE_ERROR}});
  EXPECT_THAT(Output("ls"),
              testing::StartsWith("ls: UEFI function 'gRT->GetTime' returned: Device Error\nDirectory of"));
}

TEST_F(DirectoryTest, VolShowsAndLabels) {
  const std::string Sizes =
      " (rw)\n16384 bytes total disk space\n16384 bytes available on disk\n512 bytes in each allocation unit\n";
  // A label may have up to 11 characters, so the one with 12 is refused. The path after the volume
  // need not exist. Nothing is stored on FS1:, so all of its 32 blocks of 512 bytes are free.
  ExpectCases({
      {"vol fs1", "Volume SMALL" + Sizes},
      {"vol fs1:\\any -n 12345678901", "Volume 12345678901" + Sizes},
      {"fs1:\nvol -d", "Volume " + Sizes},
      {"vol -n 123456789012", "vol: Bad value - '123456789012' for flag - '-n'\n", SHELL_INVALID_PARAMETER},
      {"vol -n \"a b\"", "vol: Invalid argument - 'a b'\n", SHELL_INVALID_PARAMETER},
      {"vol -n", "vol: Missing argument for flag - '-n'\n", SHELL_INVALID_PARAMETER},
      {"vol -d -n x", "vol: Flags conflict with - '-d' and '-n'\n", SHELL_INVALID_PARAMETER},
      {"vol fs9:", "vol: Cannot open file - 'fs9:\\'\n", SHELL_ACCESS_DENIED},
  });
}

TEST_F(DirectoryTest, NoFailedFileOperationPassesForSuccess) {
  for (const std::string Line : {"vol -n x", "attrib +h a", "touch -r d"}) {
    FailEachStep(
        Fault::FileOperation, Line, [] {},
        [&](const ShellOutcome& Ended) {
          // The last round runs without a fault and may succeed. In the others the exit status
          // must show the failure.
          EXPECT_TRUE(!FaultFired() || Ended.LastError != SHELL_SUCCESS) << Line;
        });
  }
}

}  // namespace
