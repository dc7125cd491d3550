/*
 * Checks what the framework's printing, hex dump and prompts put on the console and into a
 * redirected file. The code under test runs as the body of a probe command, and the results are
 * read from the screen, from the command's output or from the volume. For prompts, Probe returns
 * while the command still waits, and Answer then sends the keys that let it finish.
 */
#include "shell/framework/output.h"

#include "framework_fixture.h"
#include "shell/framework/hex_dump.h"
#include "shell/framework/prompt.h"

namespace shell {
namespace {

class OutputTest : public FrameworkTest {};

TEST_F(OutputTest, EscapesColourTheConsoleAndLeaveItAsItWas) {
  Probe([&] {
    ASSERT_OK(gST->ConOut->SetAttribute(gST->ConOut, EFI_TEXT_ATTR(EFI_RED, EFI_BLUE)));
    // The base colour is 0x14, and each escape colours the letter after it. The %H inside the
    // argument also takes effect, so f is 0x1F. Afterwards the console must be back at 0x14.
    ShellLibPrintAt({3, 10}, u"%Ea%Hb%Bc%Vd%Ne%s", u"%Hf");
    UINTN Column = 3;
    for (const int Attribute : {0x1E, 0x1F, 0x11, 0x12, 0x14, 0x1F}) {
      EXPECT_EQ(Screen().At({.Column = Column++, .Row = 10}).Attribute, Attribute);
    }
    EXPECT_EQ(Screen().Attribute(), 0x14);

    // A negative column means no move: the text continues on row 10, and row 4 is ignored.
    // Formatting turns "^%%H" into "^%H", and the caret then makes %H print as it is. %z is no
    // escape and stays.
    ShellLibPrintAt({-1, 4}, u" 100^%%H a%%zb%%\n");
    EXPECT_EQ(Screen().Row(10), "   abcdef 100%H a%zb%");
  });
}

TEST_F(OutputTest, AFileGetsTheTextWithoutEscapesAndCutAtTheLimit) {
  const std::u16string Long(9000, u'x');
  Probe(
      [&] {
        ShellLibPrint(u"");
        ShellLibPrint(u"%Hname%N: %d 1^%%\n", 5);
        for (const UINTN Length : {254, 255, 256, 9000}) {
          // Points into the tail of Long, so exactly Length characters are printed. The 9000 are
          // cut to 7999, and the bar after them still appears because it is a separate print.
          ShellLibPrint(u"%s", Long.c_str() + Long.size() - Length);
          ShellLibPrint(u"|");
        }
        ShellLibPrint(Long);
      },
      ">a out.txt");
  const auto Run = [](UINTN Length) { return std::string(Length, 'x'); };
  // The caret before the percent sign stays here, since no escape letter follows it.
  EXPECT_EQ(Volume().Read("out.txt"), "name: 5 1^%\r\n" + Run(254) + "|" + Run(255) + "|" + Run(256) + "|" +
                                          Run(7999) + "|" + Run(7999));
}

TEST_F(OutputTest, AnOrdinaryPrintNeedsNoMemory) {
  const auto Print = [&] {
    // From the first allocation on, each one would fail. That no fault fired shows the print did
    // not even try to allocate.
    FailFromNth(Fault::Allocation, 1);
    ShellLibPrint(u"%H%s%N: %d\n", u"name", 5);
    EXPECT_FALSE(FaultFired());
    StopFailing();
  };
  EXPECT_EQ(Probe(Print).Output, "name: 5\n");
}

TEST_F(OutputTest, AHexDumpShowsItsCharactersLiterally) {
  // The literal is split because the digits after \x80 would otherwise be read as part of that
  // hexadecimal escape. The brace, 0x1F and 0x80 each appear as a dot in the text column.
  const std::string_view Data(
      "%H^%z{\x1f\x80"
      "01234567abcd");
  EXPECT_EQ(Probe([&] { ShellCommandHexDump(2, 0x100, BytesOf(Data)); }).Output,
            "  00000100: 25 48 5E 25 7A 7B 1F 80-30 31 32 33 34 35 36 37  *%H^%z...01234567*\n"
            "  00000110: 61 62 63 64                                      *abcd*\n");
}

TEST_F(OutputTest, EachKindOfPromptWaitsForItsOwnKeys) {
  const struct {
    PROMPT_KIND Kind;
    std::string Keys;
    Result<PROMPT_ANSWER> Expected;
    std::string Echo;
  } Cases[] = {
      {PromptYesNo, "acy", AnswerYes, "acy"},
      {PromptYesNoCancel, "aC", AnswerCancel, "aC"},
      {PromptYesNoAllCancel, "x{Enter}a", AnswerAll, "xa"},
      {PromptYesNoAllCancel, "N", AnswerNo, "N"},
      {PromptQuitContinue, "Q", AnswerQuit, "Q"},
      {PromptQuitContinue, "y", AnswerContinue, "y"},
      {PromptPressAnyKey, "y", AnswerContinue, ""},
      {PromptYesNoAllCancel, "{Ctrl-C}", Failure(EFI_ABORTED), ""},
  };
  // The inner check runs only when Answer sends the keys, so Case must live until then. Keys that
  // do not fit the question are echoed and ignored, and the prompt waits on.
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Keys);
    EXPECT_EQ(Probe([&] { EXPECT_EQ(ShellLibPromptResponse(Case.Kind, u"Sure? "), Case.Expected); }).Output,
              "Sure? ");
    EXPECT_EQ(Answer(Case.Keys).Output, Case.Echo + "\n");
    ASSERT_TRUE(IsAtPrompt());
  }

  Probe([] { EXPECT_EQ(OrEmpty(ShellLibPromptText()), u"a b"); });
  // The Up key adds nothing to the text and does not disturb what has been typed.
  Answer("a{Up} b{Enter}");
  EXPECT_TRUE(IsAtPrompt());
}

}  // namespace
}  // namespace shell
