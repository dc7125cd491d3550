#include "core_fixture.h"

namespace {

using testing::HasSubstr;
using testing::Not;

class PipelineTest : public CoreTest {};

TEST_F(PipelineTest, SplitsALineByBlanksQuotesAndCarets) {
  ExpectScripts({
      {R"(w a "b c" d)", "[a][b c][d]\n"},
      {R"(w a"b c"d "")", "[ab cd][]\n"},
      {R"(w ^"a b^" ^^ c^ d e^)", "[\"a][b\"][^][c d][e]\n"},
      {"\t w a\tb \t", "[a\tb]\n"},
      {"w a ^# b # c", "[a][#][b]\n"},
      {R"(w "a|b" a^|b "> c")", "[a|b][a|b][> c]\n"},
  });
  ExpectCases({
      {"  # nothing", ""},
      {R"(w "a # b")", "Command Error Status: Invalid Parameter\n"},
  });
}

TEST_F(PipelineTest, ReplacesVariables) {
  const std::string LongName(70, 'n');
  PutEnv("outer", "<%x%%x%>");
  PutEnv("x", "1");
  PutEnv("hat", "^");
  PutEnv(LongName, "long");
  ExpectCases({
      {"w %" + LongName + "% %x%%" + LongName + "%", "[long][1long]\n"},
      {"w %x% a%x%%x%b \"%x% y\" %X%", "[1][a11b][1 y]\n"},
      {"w %unset% %1a% %% ^%x%", "[%1a%][%%][%x%]\n"},
      {"w \"%unset%\" %unset% %a\"b%\"", "[%unset%][%ab%]\n"},
      {"w %outer% %hat%%hat%", "[<11>][^]\n"},
      {"%unset%", Unknown(""), SHELL_NOT_FOUND},
  });
}

// A variable is replaced at its turn in the list, so a value brings in only those that come after it.
TEST_F(PipelineTest, ReplacesEachVariableAtItsTurnInTheOrderItWasMade) {
  PutEnv("a%b", "X");
  ExpectCases({
      {"w %a%b% %a%", "[X]\n"},
      {"set -v zeta Z\nset -v alpha ^%zeta^%\nw x%alpha%x", "[xx]\n"},
      {"set -d alpha\nset -v alpha ^%zeta^%\nset -d zeta\nset -v zeta Z\nw x%alpha%x", "[xZx]\n"},
  });
}

// The list and its index must agree as it grows, and as variables leave it from the middle.
TEST_F(PipelineTest, FindsEveryVariableAndListsThemInTheOrderTheyWereMade) {
  RunScript("for %i run (1 1000)\n  set -v v%i %i\nendfor\nset -d v500\nset -v v500 again\nset -d v2");
  EXPECT_EQ(Output("w %v1% %v2% %v499% %v500% %v501% %v1000%"), "[1][499][again][501][1000]\n");
  EXPECT_THAT(Output("set"), testing::AllOf(HasSubstr("\n      v1 = 1\n      v3 = 3\n"),
                                            HasSubstr("\n    v499 = 499\n    v501 = 501\n"),
                                            HasSubstr("\n   v1000 = 1000\n    v500 = again\n")));
}

TEST_F(PipelineTest, NeverCutsALongLine) {
  const std::string Long(9000, 'x');
  PutEnv("a", "%b%%b%");
  PutEnv("b", Long);
  ExpectScripts({{"w %a% " + Long + " end", "[" + Long + Long + "][" + Long + "][end]\n"}});
}

TEST_F(PipelineTest, ReplacesOnlyTheFirstWordsAliasAndOnlyOnce) {
  Run("s alias one \"w 1\"\ns alias two one\ns alias status w");
  ExpectCases({
      {"ONE one", "[1][one]\n"},
      {"two", Unknown("one"), SHELL_NOT_FOUND},
      {"status 7", "", SHELL_DEVICE_ERROR},
  });
}

TEST_F(PipelineTest, TurnsAQuestionMarkSwitchIntoHelp) {
  EXPECT_THAT(Output("w a -?"), Not(HasSubstr("[a]")));
  EXPECT_EQ(Output("w a? \"x -?\""), "[a?][x -?]\n");
}

TEST_F(PipelineTest, RunsWhatTheFirstWordNames) {
  AddVolume().Write("efi/tools/both.nsh", "w script");
  Volume().Write("broken.efi", "no image");
  ExpectCases({
      {"both", "[script]\n"},
      {"s.efi args \"a b\" ^#", "[FS0:\\s.efi][args][a b][#]\n"},
      {"s.EFI exit 8000000100000007", "", SHELL_DEVICE_ERROR},
      {"nothing at all", Unknown("nothing"), SHELL_NOT_FOUND},
      {"fs0:x", Unknown("fs0:x"), SHELL_NOT_FOUND},
      {"a:b:", Unknown("a:b:"), SHELL_NOT_FOUND},
      {"fs7:", "'fs7:' is not a valid mapping.\n"},
      {"fs1:\nw %cwd%", "[FS1:]\n"},
      {"status 14\nw %lasterror% %debuglasterror%", "[0xE][0xE]\n"},
  });
  const ShellOutcome Broken = Run("broken");
  EXPECT_THAT(Broken.Output, testing::StartsWith("Command Error Status: "));
  EXPECT_NE(Broken.LastError, SHELL_SUCCESS);
}

TEST_F(PipelineTest, PipesOneStageIntoTheNext) {
  const std::string Invalid = "Invalid use of pipe (|).\n";
  ExpectCases({
      {"echo a | s dump", "FFFE61000D000A00\n"},
      {"echo a |a s dump", "610D0A\n"},
      {"echo a |a s dump |a s dump", "3631304430410D0A\n"},
      {"echo \"|\" ^| |a s dump", "7C207C0D0A\n"},
      {"echo a |", Invalid},
      {"echo a |a", Invalid},
      {"| echo a", Invalid},
      {"echo a > never | nothing | echo b", Unknown("nothing"), SHELL_NOT_FOUND},
      {"echo a > never | echo b",
       "Unable to redirect file.\nCommand Error Status: Invalid Parameter\n" + Invalid},
      {"echo a |a s dump >v v\nw %v%", "[610D0A]\n"},
  });
  EXPECT_FALSE(Volume().Exists("never"));
}

TEST_F(PipelineTest, RunsAnyNumberOfStagesOneAfterAnother) {
  std::string Line = "echo p0";
  for (int Stage = 1; Stage < 99; ++Stage) {
    Line += " | echo p" + std::to_string(Stage);
  }
  EXPECT_EQ(RunScript(Line + " | echo p99").Output, "p99\n");
  EXPECT_EQ(RunScript(Line + " |a s dump").Output, "7039380D0A\n");
}

// Only an alias can bring a bar into a stage, and one that names itself is stopped in time: not for a misuse
// of the bar, but for nesting too deep.
TEST_F(PipelineTest, APipeInsideAStageIsRefusedOnce) {
  Run("alias half \"echo a |\"\nalias loop \"echo | loop\"");
  ExpectCases({{"echo x | half", "Invalid use of pipe (|).\n"},
               {"echo x | loop", "Command Error Status: Out of Resources\n"},
               {"w alive", "[alive]\n"}});
}

TEST_F(PipelineTest, AnUnchangedLastErrorIsNotWrittenAgain) {
  Run("status 3");
  RunWithFault(Fault::VariableWrite, 1, "status 3");
  EXPECT_FALSE(FaultFired());
}

TEST_F(PipelineTest, NoFailureGoesUnnoticed) {
  Volume().Write("a.nsh",
                 "echo %1 >v v\nw %lasterror%\n"
                 "echo %v% | s dump 2> err >a out\nw %lasterror%\n"
                 "echo b >>a out");
  Volume().Write("efi/tools/a.nsh", "echo wrong >a out");
  for (const Fault Kind : {Fault::Allocation, Fault::VariableWrite}) {
    UINTN N = 0;
    do {
      Volume().Write("out", "");
      Run("echo old >v v");
      const ShellOutcome Outcome = RunWithFault(Kind, ++N, "a.nsh x");
      const std::string Written = Volume().Exists("out") ? Volume().Read("out") : "";
      if (Outcome == ShellOutcome{"[0x0]\n[0x0]\n"}) {
        EXPECT_EQ(Written, "FFFE78000D000A00\r\nb\r\n") << N;
      }
      EXPECT_THAT(Written, Not(HasSubstr("wrong"))) << N;
      Type("{Esc}");
    } while (FaultFired());
  }
}

}  // namespace
