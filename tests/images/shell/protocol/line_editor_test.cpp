/*
 * Checks the editing of a typed line, at the prompt and when a command reads standard input.
 * ExpectEdits types keys at the prompt, compares the row and the cursor on the screen, and clears
 * the line with Esc before the next case. ReadLine runs a command that waits in a read, answers it
 * with keys and returns the text that arrived. What the shell remembers between lines, such as its
 * place in the history, carries over from one case to the next.
 */
#include "protocol_fixture.h"

using testing::HasSubstr;

namespace {

constexpr UINTN PromptWidth = 7;  // "FS0:\> "

class LineEditorTest : public ProtocolTest {
protected:
  struct Case {
    std::string Keys;
    std::string Line;
    // By default the cursor is expected behind the text. The value is taken from Line, which
    // therefore has to be declared first.
    UINTN Cursor = Line.size();
  };

  void ExpectEdits(const std::vector<Case>& Cases) {
    Shell();
    for (const Case& Next : Cases) {
      SCOPED_TRACE(Next.Keys);
      Type(Next.Keys);
      // Row leaves out blanks at the end, so an empty prompt is six characters long. The added
      // space makes it seven, and substr then gives an empty text instead of throwing.
      EXPECT_EQ((Screen().Row(Screen().Cursor().Row) + " ").substr(PromptWidth),
                Next.Line + (Next.Line.empty() ? "" : " "));
      EXPECT_EQ(Screen().Cursor().Column, PromptWidth + Next.Cursor);
      Type("{Esc}");
    }
  }

  // What a command gets from standard input, with room for so many characters.
  std::string ReadLine(UINTN Capacity, std::string_view Keys) {
    // Stays if the command never gets as far as the end of its read.
    std::string Line = "(unfinished)";
    OnProbe([&] {
      SHELL_FILE_HANDLE Input = nullptr;
      ASSERT_OK(Shell().OpenFileByName(u">i", &Input, EFI_FILE_MODE_READ));
      // The filling has no zero in it, so the text ends properly only if the read writes the
      // terminator. That takes one place of the room but is not counted in Size.
      std::vector<CHAR16> Room(Capacity, u'?');
      UINTN Size = Capacity * sizeof(CHAR16);
      ASSERT_OK(Shell().ReadFile(Input, &Size, Room.data()));
      Line = TextOf(Room.data());
      EXPECT_EQ(Size, Line.size() * sizeof(CHAR16));
    });
    Run("probe");
    Answer(Keys);
    return Line;
  }
};

TEST_F(LineEditorTest, KeysEditTheLine) {
  // Typing inserts until Ins switches to overwriting. In the fourth case "XY" replaces "ab", "Z"
  // is added at the end, and after the second Ins the "-" pushes "Z" along: "XYc-Z" with the
  // cursor at 4.
  ExpectEdits({
      {"abc{Left*2}X", "aXbc", 2},
      {"abc{Left*9}{Backspace}{Del}", "bc", 0},
      {"abc{Del}{Right}{Backspace}", "ab"},
      {"abc{Home}{Ins}XY{End}Z{Ins}{Left}-", "XYc-Z", 4},
      {"a{Ctrl-A}{F1}b", "ab"},
      {"abc{Left}{Esc}", ""},
      {"%Home% ^%{Home}x", "x%Home% ^%", 1},
  });
}

TEST_F(LineEditorTest, AWrappedLineKeepsItsPlaceWhenItScrollsTheScreen) {
  Shell();
  // The prompt is on the last row, and 7 + 72 = 79 columns still fit. Inserting "bc" makes 81, so
  // one character wraps, the screen scrolls and the start of the line moves up to row 23.
  Type("{Enter*30}#" + std::string(71, 'a') + "{Home}{Right}bc");
  EXPECT_EQ(Screen().Row(23), "FS0:\\> #bc" + std::string(70, 'a'));
  EXPECT_EQ(Screen().Row(24), "a");
  EXPECT_EQ(Screen().Cursor(), (host::Position{PromptWidth + 3, 23}));

  Type("{End}{Left*2}");
  EXPECT_EQ(Screen().Cursor(), (host::Position{79, 23}));
  Type("{Esc}");
  EXPECT_EQ(Screen().Row(23) + Screen().Row(24), "FS0:\\>");
  EXPECT_EQ(Screen().Cursor(), (host::Position{PromptWidth, 23}));
}

TEST_F(LineEditorTest, ALineFitsItsBufferAndTheScreen) {
  Volume().Write("a-long-name.txt", "");
  // Room for four characters holds three and the terminator. A full line refuses insertions but
  // can still be overwritten; completed names and recalled lines are cut to fit.
  EXPECT_EQ(ReadLine(4, "abcde{Home}x{Enter}"), "abc");
  EXPECT_EQ(ReadLine(4, "abc{Ins}d{Home}x{Ins}{Enter}"), "xbc");
  EXPECT_EQ(ReadLine(8, "xyz a{Tab}{Enter}"), "xyz a-l");
  EXPECT_EQ(ReadLine(4, "{Up*2}{Enter}"), "xyz");
  // F7 ends the read with an empty line, without Enter.
  EXPECT_EQ(ReadLine(8, "abc{F7}"), "");
  // However large the buffer, a line stops one short of 24 full rows: 24 * 80 - 1 = 1919.
  EXPECT_EQ(ReadLine(4000, "{z*2000}{Enter}").size(), 24U * 80 - 1);
}

TEST_F(LineEditorTest, HistoryIsRecalledAndListed) {
  Shell();
  // The history holds 32 lines, so "# 1" is dropped, and the empty lines in between are not kept.
  for (int Number = 1; Number <= 33; ++Number) {
    Run("# " + std::to_string(Number) + "\n\n");
  }
  // Past either end lies the list head, which leaves the line as it is; the next key goes on at the other
  // end.
  ExpectEdits({
      {"{Down}", "# 2"},
      {"{Up}", ""},
      {"{Up}", "# 33"},
      {"{Up}{Down}{Down}", "# 33"},
      {"{Down}", "# 2"},
      {"{Down*30}", "# 32"},
      {"longer{Down*4}", "# 3"},
      {"{Up*3}", "# 33"},
  });

  TakeOutput();
  Type("{F7}");
  EXPECT_THAT(TakeOutput(), testing::AllOf(testing::StartsWith("\n 1. # 2\n"),
                                           testing::EndsWith("24. # 25\nPress ENTER to continue:")));
  EXPECT_THAT(Answer("{Enter}").Output, testing::EndsWith("\n32. # 33\n"));
  // The list puts the place in the history back to its start. Otherwise Up would go on from "# 33"
  // to "# 32".
  ExpectEdits({{"{Up}", "# 33"}});
}

// Names match in any case and come round again after the last. "CD" is offered directories only,
// so "efi.txt" is skipped. Tab works on the last word even with the cursor at the start, and a
// name with a space is put in quotes.
TEST_F(LineEditorTest, TabCyclesThroughTheNamesThatFit) {
  Volume().Write("efi/boot/x.efi", "");
  Volume().Write("efi.txt", "");
  Volume().Write("my file", "");
  ExpectEdits({
      {"ls E{Tab}", "ls efi"},
      {"ls E{Tab*2}", "ls efi.txt"},
      {"ls E{Tab*3}", "ls efi"},
      {" CD fs0:\\e{Tab*2}", " CD fs0:\\efi"},
      {"ls e{Tab}\\{Tab}\\{Tab*2}", "ls efi\\boot\\x.efi"},
      {"ls m{Home}{Tab}", "ls \"my file\""},
      {"ls none{Tab}", "ls none"},
  });
  ASSERT_OK(Shell().SetCurDir(nullptr, u"\\efi"));
  ExpectEdits({{"ls {Tab}", "ls boot"}, {"ls \\m{Tab}", "ls \\\"my file\""}});
  // Read as a pattern, "a[1]" would match "a1", so the current directory has to be taken
  // literally.
  Volume().Write("a[1]/inner", "");
  ASSERT_OK(Shell().SetCurDir(nullptr, u"\\a[1]"));
  ExpectEdits({{"ls {Tab}", "ls inner"}});
}

TEST_F(LineEditorTest, ANestedShellCompletesInItsOwnDirectory) {
  AddImage("Shell");
  Volume().Write("sub/inner.txt", "");
  Run("Shell.efi -nomap -noversion -nostartup");
  ASSERT_OK(Shell().SetCurDir(nullptr, u"\\sub"));
  Type("# {Tab}");
  EXPECT_THAT(Screen().Text(), HasSubstr("# inner.txt"));
  Answer("{Esc}exit{Enter}");
  // The nested shell has ended, so this asks the outer one, which sees the directory set in the
  // nested shell.
  EXPECT_EQ(TextOf(Shell().GetCurDir(u"fs0:")), "FS0:\\sub");
}

}  // namespace
