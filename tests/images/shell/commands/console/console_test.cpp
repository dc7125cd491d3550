#include <gmock/gmock.h>

#include <sstream>

#include "support/memory_sweep.h"

namespace {

using ConsoleCommandTest = ShellTest;
using testing::HasSubstr;
using testing::Not;

TEST_F(ConsoleCommandTest, TypeShowsEitherWidthHarmlessly) {
  Volume().Write("a.txt", "1%N\t\x80\n2\r\n");
  Volume().Write("u.txt", Ucs2File("é\x1b"));
  Volume().MakeDirectory("d.txt");
  ExpectCases({
      {"type a.txt u.txt", "1%N..\n2\n\né.\n"},
      {"cat -a u.txt", "......\n"},
      {"type *.txt a.txt", "1%N..\n2\n\ntype: 'd.txt' is a directory\né.\n", SHELL_NOT_FOUND},
      {"type none a.txt", "type: Cannot open file - 'none'\n", SHELL_NOT_FOUND},
      {"type -a -u", "type: Invalid argument - '-a & -u'\n", SHELL_INVALID_PARAMETER},
  });
}

TEST_F(ConsoleCommandTest, TypeCarriesItsStateFromBlockToBlock) {
  const std::string Split = std::string(4095, 'x') + "\r\ny";
  const std::string LateMark = std::string(2047, 'x') + "\uFEFFy";
  Volume().Write("split.txt", Split);
  Volume().Write("mark.txt", Ucs2File(LateMark));
  Run("type split.txt mark.txt > out.txt");
  EXPECT_EQ(TextOfFile(Volume().Read("out.txt")), Split + "\r\n" + LateMark + "\r\n");
}

TEST_F(ConsoleCommandTest, ABreakStopsTypeBeforeTheNextFile) {
  Volume().Write("a.txt", "begin" + std::string(20'000, 'x') + "end");
  Volume().Write("b.txt", "second");
  Console().PressWhenPrinted("begin", "{Ctrl-C}");
  const ShellOutcome Broken = Run("type a.txt b.txt");
  EXPECT_EQ(Broken.LastError, SHELL_ABORTED);
  EXPECT_THAT(Broken.Output, Not(testing::ContainsRegex("end|second")));
}

// The cue is also printed by the echo of the typed line, so the break comes too soon and the loop never ends.
TEST_F(ConsoleCommandTest, ATestThatRunsOutOfTimeNamesItsCues) {
  Volume().Write("loop.nsh", ":again\r\nstall 1000000\r\ngoto again\r\n");
  Console().PressWhenPrinted("loop", "{Ctrl-C}");
  Console().PressWhenPrinted("never", "{Ctrl-C}");
  const host::Stop Stopped = RunToStop(StopReason::EndlessWait, "loop.nsh");
  EXPECT_STREQ(Stopped.what(),
               "still waiting or polling when time ran out\ncues never printed: 'never'\n"
               "cues printed before the Enter of a typed line: 'loop'\n");
}

TEST_F(ConsoleCommandTest, AliasesAreShownDefinedAndDeleted) {
  ExpectCases({
      {"alias dir", "         dir:ls\n"},
      {"alias -v say \"echo it\"\nalias say\nsay so", "*        say:echo it\nit so\n"},
      {"alias dir echo", "alias: Access denied.\n", SHELL_ACCESS_DENIED},
      {"alias -d dir", "alias: Access denied.\n", SHELL_ACCESS_DENIED},
      {"alias -d SAY\nalias -d say\nalias say", "alias: Invalid argument - 'say'\n", SHELL_INVALID_PARAMETER},
  });
  EXPECT_THAT(Output("alias"), HasSubstr("         cat:type\n"));
  EXPECT_EQ(RunWithFault(Fault::VariableWrite, 1, "alias x y").LastError, SHELL_DEVICE_ERROR);
}

TEST_F(ConsoleCommandTest, ColoursAndVersions) {
  Run("cls 1 14");
  EXPECT_THAT(Output("cls -sfo"),
              testing::ContainsRegex("ShellCommand,\"cls\"\nConOutAttribInfo,\"30\",\"14\",\"1\"\n"));
  ExpectCases({
      {"cls 8", "cls: Invalid argument - '8'\n", SHELL_INVALID_PARAMETER},
      {"cls 1 F", "cls: Invalid argument - 'F'\n", SHELL_INVALID_PARAMETER},
      {"ver -t", "UEFI Interactive Shell v2.1\n"},
      {"ver -s -t -_pa", "ver: Flags conflict with - '-t or -terse' and '-s'\n64\n", SHELL_INVALID_PARAMETER},
  });
  const std::string Count = Output("getmtc");
  EXPECT_LT(Count, Output("getmtc"));
}

TEST_F(ConsoleCommandTest, PauseGoesOnOrEndsTheScript) {
  Volume().Write("s.nsh", "pause\necho one\npause -q\necho two\n");
  EXPECT_EQ(Output("s.nsh"), "Enter 'q' to quit, any other key to continue:\n");
  EXPECT_THAT(Answer("x").Output, HasSubstr("one"));
  EXPECT_THAT(Answer("Q").Output, Not(HasSubstr("two")));
  ExpectCases({{"pause", "The command 'pause' is not allowed outside of a script\n", SHELL_UNSUPPORTED}});
}

TEST_F(ConsoleCommandTest, LackOfMemoryNeverPassesForAShorterAnswer) {
  for (const char* Line : {"echo one two", "echo", "cls", "cls -sfo"}) {
    MemorySweep().Run(*this, Line);
  }
  const auto Coloured = [&](bool Succeeded) {
    if (Succeeded) {
      EXPECT_THAT(Output("cls -sfo"), HasSubstr(",\"14\",\"1\"\n"));
    }
  };
  MemorySweep{[&] { Run("cls 0 7"); }, Coloured}.Run(*this, "cls 1 14");
}

// Either pause fails, or it waits, and the script goes on after the key.
TEST_F(ConsoleCommandTest, APauseThatRunsOutOfMemoryFailsOrWaits) {
  Volume().Write("s.nsh", "pause\necho one\n");
  for (UINTN N = 1, Fired = true; Fired; ++N) {
    ShellOutcome Outcome = RunWithFault(Fault::Allocation, N, "s.nsh");
    Fired = FaultFired();
    SCOPED_TRACE("allocation " + std::to_string(N) + ": " + Outcome.Output);
    if (IsAtPrompt()) {
      EXPECT_TRUE(Outcome.LastError != SHELL_SUCCESS || Outcome.Output.contains("Out of Resources"));
      continue;
    }
    EXPECT_THAT(Outcome.Output, HasSubstr("Enter 'q' to quit, any other key to continue:"));
    EXPECT_EQ(Answer("x"), (ShellOutcome{"x\none\n"}));
  }
}

TEST_F(ConsoleCommandTest, HelpChoosesPagesAndSections) {
  Volume().Write("tool.man", ".TH tool 0 \"x\"\n.SH NAME\nA tool.\n");
  EXPECT_EQ(Output("cat -?"), Output("help type"));
  EXPECT_THAT(Output("help -usage cls"), testing::EndsWith("| [-sfo]\n"));
  EXPECT_THAT(Output("help cls"), Not(HasSubstr("SHELL_SUCCESS")));
  EXPECT_THAT(Output("help special"), HasSubstr("\n%            Used to delimit"));
  EXPECT_THAT(Output("help tool"), HasSubstr("A tool."));
  ExpectCases({
      {"help nosuch", "No help could be found for command 'nosuch'.\n", SHELL_NOT_FOUND},
      {"help -usage -section NAME -v", "help: Parameters conflict\n", SHELL_INVALID_PARAMETER},
  });
}

TEST_F(ConsoleCommandTest, EveryCommandIsListedOnOneLineAndHasAPage) {
  std::istringstream Listing(Output("help"));
  std::vector<std::string> Names;
  for (std::string Line; std::getline(Listing, Line) && !Line.empty();) {
    EXPECT_EQ(Line.substr(14, 2), "- ") << Line;
    EXPECT_LT(Line.size(), 80U) << Line;
    Names.push_back(Line.substr(0, Line.find(' ')));
  }
  EXPECT_TRUE(std::ranges::is_sorted(Names));
  EXPECT_THAT(Names, testing::Contains("timezone"));
  for (const std::string& Name : Names) {
    EXPECT_EQ(Run("help " + Name + " -section SYNOPSIS").LastError, SHELL_SUCCESS) << Name;
  }
}

}  // namespace
