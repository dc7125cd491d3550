/*
 * Runs short shell scripts and compares their printed text, to pin down how loops, goto, if, shift
 * and stall behave. Most tests hand a table of scripts and expected texts to the shared fixture.
 * Where a script must fail, Stopped builds the text, which joins the command's message to the
 * status line that names the script line. The last test repeats one script while a later
 * allocation fails on each round.
 */
#include "support/shell_fixture.h"

namespace {

using ScriptFlowTest = ShellTest;

// A failing control command ends its script.
std::string Stopped(std::string Message, int Line) {
  // Message comes without its line end. Some messages name the line themselves, so the number then
  // appears twice, as in "... found. Line: 2" followed by "(line number 2)".
  return Message + "\nScript Error Status: Aborted (line number " + std::to_string(Line) + ")\n";
}

TEST_F(ScriptFlowTest, LoopsRunOverSetsAndRanges) {
  // The space in this name shows that a file found by a pattern stays one item of the set.
  Volume().Write("a b.txt", "");
  Volume().Write("c.txt", "");
  // A range is start, end and an optional step. (1 5 2) gives 1, 3, 5; (1 5 -1) steps away from
  // its end and gives nothing; (7 7) gives 7 once. A pattern without a match stays as it is
  // written. An inner loop may reuse the outer name, which then keeps the inner loop's last value,
  // so "after y" is printed.
  ExpectScripts({
      {"for %a in x \"y z\" \"\" w\necho [%a]\nendfor\necho %a", "[x]\n[y z]\n[]\n[w]\n%a\n"},
      {"for %f in *.txt *.none\necho %f\nendfor", "FS0:\\a b.txt\nFS0:\\c.txt\n*.none\n"},
      {"for %a run (1 5 2)\necho %a\nendfor", "1\n3\n5\n"},
      {"FOR %a RUN ( 1 -1 )\necho %a\nEndFor", "1\n0\n-1\n"},
      {"for %a run (1 5 -1)\necho %a\nendfor\nfor %a run (7 7)\necho %a\nendfor", "7\n"},
      {"for %a in 1 2\n\tfor %b run (%a 2 1)\necho %a-%b\n  endfor\nendfor", "1-1\n1-2\n2-2\n"},
      {"for %a in \"p q\"\nfor %a in x y\necho %a\nendfor\necho after %a\nendfor", "x\ny\nafter y\n"},
  });
}

TEST_F(ScriptFlowTest, WithEchoOnEveryPassShowsItsWholeLine) {
  const std::string Head = "FS0:\\> for %a in x\n";
  // Head comes twice because endfor goes back to the for line, which is echoed again before it
  // finds its set used up.
  EXPECT_EQ(RunScript("@echo -on\nfor %a in x\nendfor").Output, Head + "FS0:\\> endfor\n" + Head);
}

TEST_F(ScriptFlowTest, ABadLoopEndsTheScript) {
  // The echo in the body and the one after the loop would both show up if the script went on past
  // its bad first line.
  const auto Loop = [](std::string Head) { return Head + "\necho body\nendfor\necho after"; };
  ExpectScripts({
      {Loop("for %a in"), Stopped("for: Too few arguments", 1)},
      {Loop("for a in x"), Stopped("The script's Indexvar 'a' is incorrect", 1)},
      {Loop("for %a over x"), Stopped("The argument 'over' is incorrect. Line: 1", 1)},
      {Loop("for %a run (1234567 1)"), Stopped("The argument '(1234567 1)' is incorrect. Line: 1", 1)},
      {Loop("for %a run (1 5z)"), Stopped("The argument '(1 5z)' is incorrect. Line: 1", 1)},
      {Loop("for %a run (1 5 0)"), Stopped("The argument '(1 5 0)' is incorrect. Line: 1", 1)},
      {Loop("for %a run (1 2 3 4)"), Stopped("The argument '(1 2 3 4)' is incorrect. Line: 1", 1)},
      {"for %a in x", Stopped("No matching 'EndFor' for 'For' statement found. Line: 1", 1)},
      {"\nendfor", Stopped("No matching 'For' for 'EndFor' statement found. Line: 2", 2)},
  });
}

TEST_F(ScriptFlowTest, GotoLeavesLoopsButEntersNone) {
  // In the l%a case the first pass jumps to l1 and falls through to l2, and the second jumps
  // straight to l2, hence one, two, two. In the last case the range is left at 2, so the second
  // outer pass prints 2 again and not 1.
  ExpectScripts({
      {"goto Done\necho skipped\n:done\necho reached", "reached\n"},
      {"for %a in 1\ngoto skip\n:back\necho back\ngoto out\n:skip\ngoto back\nendfor\n:out", "back\n"},
      {"for %a in 1 2\ngoto l%a\n:l1\necho one\n:l2\necho two\nendfor", "one\ntwo\ntwo\n"},
      {"goto in\nfor %a in 1\n:in\nendfor",
       Stopped("No matching ':in' for 'Goto' statement found. Line: 1", 1)},
      {"for %a in 1\n:in\nendfor\ngoto in",
       Stopped("No matching ':in' for 'Goto' statement found. Line: 4", 4)},
      // Reached again, a set starts afresh and a range goes on.
      {"for %o in 1 2\nif 1 == 2 then\nendif\nfor %a in x y\necho %a\ngoto on\nendfor\n:on\nendfor",
       "x\nx\n"},
      {"for %o in 1 2\nfor %a run (1 9)\necho %a\nif %a ge 2 then\ngoto on\nendif\nendfor\n:on\nendfor",
       "1\n2\n2\n"},
  });
}

TEST_F(ScriptFlowTest, IfRunsOneOfItsBlocks) {
  // The first block holds a whole if with its own else. When Outer is false, the search for the
  // matching else has to step over that inner one, or "b" would be printed instead of "c".
  const auto Nested = [](std::string Outer) {
    return "if " + Outer + " then\nif 1 == 2 then\necho a\nelse\necho b\nendif\nelse\necho c\nendif\necho d";
  };
  ExpectScripts({
      {Nested("1 == 1"), "b\nd\n"},
      {Nested("1 == 2"), "c\nd\n"},
      {"if 1 == 1 then", Stopped("No matching 'EndIf' for 'If' statement found. Line: 1", 1)},
      {"else", Stopped("No matching 'If' for 'Else' statement found. Line: 1", 1)},
      {"endif x", Stopped("if: Too many arguments", 1)},
  });
  // At the prompt there is no script to stop, so the status line says Command and has no line
  // number.
  EXPECT_EQ(Output("goto x"),
            "The command 'Goto' is incorrect outside of a script\nCommand Error Status: Aborted\n");
}

TEST_F(ScriptFlowTest, Conditions) {
  Volume().Write("efi/tools/tool.efi", "");
  // Words that are hex digits compare as numbers, so abc equals ABC while xyz differs from XYZ.
  // With /s the text "10" sorts before "9". In the last case a false left side of "and" settles
  // the whole rest, "or" included.
  const std::pair<std::string, bool> Cases[] = {
      {"isint(0x1f)", true},
      {"isint(1g)", false},
      {"exist efi", true},
      {"EXISTS(e*)", true},
      {"not exist(x)", true},
      {"available(tool.efi)", true},
      {"available(efi)", false},
      {"profile(Debug1)", true},
      {"profile(debug1)", false},
      {"profile(Debug)", false},
      {"10 gt 9", true},
      {"/s 10 gt 9", false},
      {"-2 lt -1", true},
      {"-1 ult 1", false},
      {"5 gte 5", false},
      {"5 le 5", true},
      {"abc eq ABC", true},
      {"xyz == XYZ", false},
      {"/i /s xyz eq XYZ", true},
      {"/i xyz ne XYZ", false},
      {"notes == notes", true},
      {"existing ne efierrors", true},
      {"0xE == efierror(14)", true},
      {"1 == 1 and 2 == 2 and not 3 == 4", true},
      {"1 == 2 or 2 == 2", true},
      {"1 == 2 and x == x or 1 == 1", false},
  };
  for (const auto& [Condition, Holds] : Cases) {
    ExpectScripts({{"if " + Condition + " then\necho yes\nendif", Holds ? "yes\n" : ""}});
  }

  const std::pair<std::string, std::string> Mistakes[] = {
      {"isint (12) then", "Syntax after analyzing isint"},
      {"exist a b then", "Syntax after analyzing exist(s)"},
      {"not then", "Syntax after analyzing then"},
      {"a xx b then", "Binary operator not found first in 'xx'"},
      {"a == b c then", "Syntax after b"},
      {"efierror(z) == pierror then", "Syntax after analyzing efierror\nSyntax after analyzing pierror"},
      {"a == a then echo", "if: Then cannot be followed by anything"},
      {"1 == 2 or", "No matching 'Then' for 'If' statement found. Line: 1"},
  };
  // Each mistake brings its own "then", because the last one is about leaving it out.
  for (const auto& [Condition, Message] : Mistakes) {
    ExpectScripts({{"if " + Condition + "\necho ran\nendif", Stopped(Message, 1)}});
  }
}

TEST_F(ScriptFlowTest, ShiftReachesEveryArgument) {
  // Eleven arguments start as %1 to %11. Two shifts move b to %0 and k to %9, though k had no
  // one-digit name before.
  EXPECT_EQ(RunScript("shift\nshift\necho %0 %9", "a b c d e f g h i j k").Output, "b k\n");
  // The first shift uses up the single argument. The second fails, yet the script goes on and %0
  // is still a.
  EXPECT_EQ(RunScript("shift\nshift\necho %0", "a").Output, "shift: Too few arguments\na\n");
}

TEST_F(ScriptFlowTest, StallWaits) {
  ExpectCases({{"stall zz", "stall: Invalid argument - 'zz'\n"}});
  // The argument of stall is in microseconds, so 5000000 is 5000 milliseconds.
  const UINT64 Before = ElapsedMilliseconds();
  Run("stall 5000000");
  EXPECT_GE(ElapsedMilliseconds() - Before, 5000U);
}

TEST_F(ScriptFlowTest, WithoutMemoryNoWrongBlockRuns) {
  Volume().Write("a.txt", "");
  // The loop yields a file that exists, so the block must be skipped. A condition that fails for
  // want of memory must not count as true.
  Volume().Write("s.nsh", "for %f in *.txt\nif not exist %f then\necho wrong\nendif\nendfor\n");
  UINTN Nth = 0;
  // The failing allocation moves on by one each round, until a run ends without reaching it.
  do {
    EXPECT_EQ(RunWithFault(Fault::Allocation, ++Nth, "s.nsh").Output.find("wrong"), std::string::npos) << Nth;
  } while (FaultFired());
}

}  // namespace
