#include "core_fixture.h"

namespace {

class ScriptEngineTest : public CoreTest {};

TEST_F(ScriptEngineTest, ReadsBothWidthsAndSkipsCommentsAndLabels) {
  ExpectScripts({
      {"# note\r\n\r\n:label\r\n  :other\n^:x\nw a^:b # note\r\nw end", "[a:b]\n[end]\n"},
      {Ucs2File("w é\r\nw end"), "[é]\n[end]\n"},
      {"", ""},
  });
}

TEST_F(ScriptEngineTest, ReplacesItsArguments) {
  EXPECT_EQ(RunScript("w %0 %1 %2 %3 ^%1", "a \"b c\"").Output, "[fs0:\\test.nsh][a][b c][][a]\n");
  EXPECT_EQ(RunScript("w %9 %10", "a b c d e f g h i j k").Output, "[i][a0]\n");
  EXPECT_EQ(RunScript("shift\nshift\nw %9", "a b c d e f g h i j k").Output, "[k]\n");
}

// A line that the engine keeps from one pass to the next still takes its variables afresh; one with a
// positional parameter or an alias is read anew.
TEST_F(ScriptEngineTest, RunsALineAsItReadsOnEveryPass) {
  Run("alias two \"echo first\"");
  const std::string Script =
      "for %a in 1 2 3\n  echo %a %1\n  echo x=%x%\n  set -v x %a\n  shift\n  two\n"
      "  alias two \"echo second\"\nendfor";
  EXPECT_EQ(RunScript(Script, "p q r").Output, "1 p\nx=\nfirst\n2 q\nx=1\nsecond\n3 r\nx=2\nsecond\n");
}

TEST_F(ScriptEngineTest, EchoesLinesUntilToldNotToAndRestoresTheState) {
  Run("echo -on");
  const std::string Script = "  w %1\n@w quiet\nw\n@echo -off\nw off";
  const std::string Shown = "FS0:\\>   w a\n[a]\n[quiet]\nFS0:\\> w\n\n[off]\n";
  EXPECT_EQ(RunScript(Script, "a").Output, Shown);
  EXPECT_EQ(RunScript(Script, "a").Output, Shown);
}

TEST_F(ScriptEngineTest, StopsOnlyAtALineThatCannotRunOrIsAborted) {
  Volume().Write("inner.nsh", "exit /b 5\nw never");
  ExpectScripts({
      {"nothing\nstatus 7\nw on", Unknown("nothing") + "[on]\n"},
      {"w \"open\nw on", "Script Error Status: Invalid Parameter (line number 1)\n[on]\n"},
      {"# one\n\nstatus 21\nw never", "Script Error Status: Aborted (line number 3)\n", SHELL_ABORTED},
      {"w < missing\nw never", "Unable to redirect file.\nScript Error Status: Not Found (line number 1)\n"},
      {"inner\nw %lasterror%", "[0x5]\n"},
  });
}

TEST_F(ScriptEngineTest, ExitEndsEveryScriptAndTheShell) {
  Volume().Write("inner.nsh", "exit 9\nw never");
  EXPECT_EQ(RunScript("inner\nw never").Output, "");
  EXPECT_EQ(EndShell(), EFI_STATUS{9});
}

TEST_F(ScriptEngineTest, CtrlCStopsItAfterTheCurrentLine) {
  Run("");
  Console().PressWhenPrinted("[one]", "{Ctrl-C}");
  EXPECT_EQ(RunScript("w one\nw two").Output, "[one]\n");
}

// Whether the innermost script sees the break or a command in it does, the scripts around it end too.
TEST_F(ScriptEngineTest, CtrlCEndsEveryScriptOnTheStack) {
  Volume().Write("d", "d");
  Volume().Write("outer.nsh", "w o1\ninner.nsh\nw o2");
  const struct {
    std::string Inner;
    std::string Cue;
    std::string Broken;
    std::string Whole;
  } Cases[] = {
      {"w i1\nw i2", "[i1]", "[o1]\n[i1]\n", "[o1]\n[i1]\n[i2]\n[o2]\n"},
      {"attrib d d\nw i2", "Attrib:", "[o1]\nAttrib:  A    d\nScript Error Status: Aborted (line number 1)\n",
       "[o1]\nAttrib:  A    d\nAttrib:  A    d\n[i2]\n[o2]\n"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Inner);
    Volume().Write("inner.nsh", Case.Inner);
    Console().PressWhenPrinted(Case.Cue, "{Ctrl-C}");
    EXPECT_EQ(Run("outer.nsh"), (ShellOutcome{Case.Broken, SHELL_ABORTED}));
    EXPECT_EQ(Run("outer.nsh"), (ShellOutcome{Case.Whole, SHELL_SUCCESS}));
  }

  // A program that had the scripts run gets control back.
  Ignore(EndShell());
  StartShell(std::string(QuietOptions) + " -nonest");
  Run("fs0:\necho -off");
  Volume().Write("inner.nsh", Cases[0].Inner);
  Console().PressWhenPrinted("[i1]", "{Ctrl-C}");
  EXPECT_EQ(Output("s execute outer.nsh"), "[o1]\n[i1]\nSuccess, 0\n");
}

// Without the break, the nesting limit would make it run about 2^47 times.
TEST_F(ScriptEngineTest, CtrlCEndsAScriptThatCallsItselfTwice) {
  Volume().Write("r2.nsh", "@echo -off\nr2.nsh\nr2.nsh");
  Console().PressWhenPrinted("Out of Resources", "{Ctrl-C}");
  const UINT64 Start = ElapsedMilliseconds();
  const ShellOutcome Outcome = Run("r2.nsh");
  EXPECT_LT(ElapsedMilliseconds() - Start, 1000U);
  EXPECT_EQ(Outcome.LastError, SHELL_ABORTED);
  EXPECT_THAT(Outcome.Output, testing::StartsWith("Script Error Status: Out of Resources (line number 2)\n"));
  EXPECT_EQ(Output("w alive"), "[alive]\n");
}

TEST_F(ScriptEngineTest, CtrlCAtThePromptDoesNotStopTheNextOne) {
  Run("");
  Type("{Ctrl-C}");
  EXPECT_EQ(RunScript("w one\nw two").Output, "[one]\n[two]\n");
}

// Through a pipe or not, too deep is one cause with one message.
TEST_F(ScriptEngineTest, AScriptThatCallsItselfIsRefusedInTime) {
  const std::string TooDeep = "Script Error Status: Out of Resources (line number 1)\n";
  ExpectScripts({{"test.nsh", TooDeep}, {"echo a | test.nsh", TooDeep}, {"w alive", "[alive]\n"}});
}

TEST_F(ScriptEngineTest, AScriptThatCannotBeReadRunsWhollyOrNotAtAll) {
  Volume().Write("long.nsh", "w first\n#" + std::string(100'000, '-') + "\nw last");
  UINTN N = 0;
  do {
    const std::string Printed = RunWithFault(Fault::FileOperation, ++N, "long.nsh").Output;
    EXPECT_TRUE(Printed == "[first]\n[last]\n" || !Printed.contains("[first]")) << N << ": " << Printed;
  } while (FaultFired());
}

}  // namespace
