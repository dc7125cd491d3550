/*
 * Runs the shell's `edit` command on files in a test volume, feeds it keys, and compares the
 * 25-row screen, the message row and the saved bytes. A typical test writes a file, opens it,
 * types, and closes with Quit, which checks that the prompt is back without an error. Cursor, text
 * and open questions carry over from one step to the next within a test, so steps can't be
 * reordered. The status row counts lines and columns from 1, while the screen counts from 0.
 */
#include "editor_fixture.h"

namespace {

using testing::HasSubstr;

class EditTest : public EditorTest {
public:
  void Open(std::string_view Contents) {
    Volume().Write("a.txt", Contents);
    Run("edit a.txt");
  }

  static std::string NumberedLines(int Count) {
    std::string Text;
    for (int Line = 1; Line <= Count; ++Line) {
      Text += "line " + std::to_string(Line) + (Line < Count ? "\n" : "");
    }
    return Text;
  }
};

TEST_F(EditTest, ShowsBarsAndTextLiterallyAndLeavesTheConsoleClean) {
  // The s suffix keeps what follows the zero byte. Nothing here may be taken as formatting or as a
  // terminal command: tab becomes one blank cell, and the zero byte, 0x1b and 0x9b become a dot
  // each.
  Open("100%N ^%E\r\na\0b\tc\x1b[2J\x9b."s);
  EXPECT_EQ(Screen().Text(),
            "UEFI EDIT a.txt                       ASCII\n100%N ^%E\na.b c.[2J..\n" + std::string(21, '\n') +
                " 1,1       2 Lines Read                                    |INS|   Help: Ctrl-E\n");
  EXPECT_EQ(Highlighted(0).size(), 80U);
  EXPECT_EQ(Highlighted(BottomRow).size(), 79U);
  EXPECT_EQ(StatusAfter("x{Ins}"), "1,2");
  EXPECT_EQ(Title(), "UEFI EDIT a.txt                       ASCII                Modified");
  EXPECT_THAT(Bottom(), HasSubstr("|OVR|"));

  const std::string Before = Screen().Text();
  // While the help is open, z and Esc must do nothing. A z that reached the text would make the
  // screen differ from Before once Ctrl-W closes the help.
  Type("{Ctrl-E}z{Esc}");
  EXPECT_EQ(Screen().Row(5), "Ctrl-G        F1             Go To Line");
  EXPECT_EQ(Screen().Row(15), "Use Ctrl-W to exit this help");
  EXPECT_EQ(Screen().At({.Column = 0, .Row = 1}).Attribute, EFI_YELLOW);
  Type("{Ctrl-W}");
  EXPECT_EQ(Screen().Text(), Before);

  Quit();
  EXPECT_EQ(Screen().Text(), "FS0:\\>\n");
  EXPECT_EQ(Screen().Attribute(), EFI_LIGHTGRAY);
}

TEST_F(EditTest, CharactersWithoutACellOfTheirOwnShowAsDotsInStepWithTheCursor) {
  // The literal is split because \x takes in every hex digit that follows, and f is one. Both
  // surrogates are unpaired, so each must hold a cell of its own.
  const std::u16string Text =
      u"a\u0301b\u200Bc\u202Ad\u2069e\xD800"
      u"f\xDFFF"
      u"\u20DDg\u1AB0\u1DC0\uFE20h";
  const std::string File =
      "\xFF\xFE"s + std::string(reinterpret_cast<const char*>(Text.data()), Text.size() * 2);
  Open(File);
  EXPECT_EQ(Screen().Row(1), "a.b.c.d.e.f..g...h");
  // Six letters and seven dots stand before g, so 13 steps reach status column 14 and screen
  // column 13.
  EXPECT_EQ(StatusAfter("{Right*13}"), "1,14");
  EXPECT_EQ(Screen().Cursor().Column, 13U);
  EXPECT_EQ(Screen().At(Screen().Cursor()).Character, u'g');
  EXPECT_EQ(StatusAfter("{End}"), "1,19");
  EXPECT_EQ(Screen().Cursor().Column, 18U);
  Type("x{Backspace}");
  Quit("y");
  EXPECT_EQ(Volume().Read("a.txt"), File);
}

TEST_F(EditTest, EditsAndSavesExactly) {
  const std::string Mixed = "a\rb\nc\r\nd\n\r\0e\0\xE9\n"s;
  // Line endings are kept line by line. A new line takes the ending of the line it splits, or CR
  // LF in an empty file, and a joined line keeps the first one's: "a\nb\r\nc" becomes "ab\nc".
  // Moving through a shorter line loses the old column, hence "loxng line". Switching U+0141 to
  // ASCII keeps the low byte 0x41, "A". Replacing asks two questions per match, whether to replace
  // and whether to go on: yy replaces the first a, ny skips the second, yy replaces the third, and
  // c stops at the fourth.
  ExpectEdits("edit", {
                          {Mixed, "x", "x" + Mixed},
                          {Ucs2File("\u20ac\n"s + '\0' + "\r"), "x", Ucs2File("x\u20ac\n"s + '\0' + "\r")},
                          {"", "a{Enter}b{Tab}", "a\r\nb"},
                          {"\xFF", "x", "x\xFF"},
                          {"\xFF\xFE", "x", Ucs2File("x")},
                          {"abcdef\nx", "{Right*3}{Enter}", "abc\ndef\nx"},
                          {"a\0b\nc\0d\re"s, "{Down}{Backspace}-{End}{Del}", "a\0b-c\0de"s},
                          {"a\nb\r\nc", "{End}{Del}", "ab\nc"},
                          {"ab", "{Ins}xyz{Left}{Backspace}", "xz"},
                          {"ab\ncd", "{Right*3}1{Left*2}2{Left*9}{Up}3", "3ab2\n1cd"},
                          {"long line\nab\nlong line", "{End}{Down}{Down}x", "long line\nab\nloxng line"},
                          {"a\0b\nc\r\nd"s, "{Ctrl-K}{Down}{F7}{Ctrl-U}", "c\r\na\0b\na\0b\nd"s},
                          {"a\nb", "{Down}{F6}x", "a\nx"},
                          {Ucs2File("\u0141b"), "{F9}", "Ab"},
                          {"\xE9", "{F10}{Ctrl-T}{Ctrl-T}", Ucs2File("\u00e9")},
                          {"xa\0a\naa"s, "{Ctrl-R}a{Enter}aa{Enter}a", "xaa\0aa\naaaa"s},
                          {"a a a", "{Right}{F5}a{Enter}bb{Enter}A", "a bb bb"},
                          {"aaab", "{F5}a{Enter}{Enter}yyyyyy", "b"},
                          {"a a a a", "{F5}a{Enter}aa{Enter}yynyyyc", "aa a aa a"},
                      });
}

TEST_F(EditTest, TheWindowFollowsTheCursor) {
  Open(NumberedLines(60) + std::string(100, '-') + "end");
  // Row counts the title as row 0, so the text occupies rows 1 to 23.
  const auto Expect = [&](std::string_view Keys, std::string_view Top, int Row, int Column) {
    Type(Keys);
    EXPECT_EQ(Screen().Row(1), Top) << Keys;
    EXPECT_EQ(CursorRowAndColumn(), std::pair(Row, Column)) << Keys;
  };
  Expect("{Down*22}", "line 1", 23, 0);
  Expect("{Down}", "line 2", 23, 0);
  Expect("{Up*10}{PgDn}", "line 25", 13, 0);
  Expect("{F1}3{Enter}", "line 1", 3, 0);
  Expect("{Ctrl-G}1A{Enter}", "line 24", 3, 0);
  Expect("{PgUp}{PgUp}", "line 1", 1, 0);
  Expect("{PgDn*3}", "line 47", 14, 0);
  Expect("{Right*80}", "ine 47", 14, 79);
  Expect("{End}", "", 14, 79);
  EXPECT_EQ(Screen().Row(14), std::string(76, '-') + "end");
  Expect("{Up}", "line 47", 13, 7);
  Quit();
}

TEST_F(EditTest, SearchesForwardsAndShowsEachMatch) {
  Open("ab Ab abab\nx\0ab"s);
  EXPECT_EQ(StatusAfter("{Ctrl-F}abc{Backspace}{Left}"), "Enter Search String:  ab");
  EXPECT_EQ(StatusAfter("{Enter}"), "Find Next (Yes/No) ?");
  // "Ab" at column 3 is passed over, since case counts. The c and Enter typed below are no answers
  // and must leave the question open.
  for (const std::pair<int, int>& Match : {std::pair(1, 0), {1, 6}, {1, 8}, {2, 2}}) {
    EXPECT_EQ(CursorRowAndColumn(), Match);
    Type("c{Enter}Y");
  }
  EXPECT_EQ(StatusAfter(""), "2,3       Search String Not Found");
  // "Ab" exists only above the cursor, so this shows that the search doesn't wrap around.
  EXPECT_EQ(StatusAfter("{F4}Ab{Enter}"), "2,3       Search String Not Found");
  Quit();
}

TEST_F(EditTest, RefusalsAndQuestionsShowOnTheBottomRow) {
  Volume().Write("other", "kept");
  Volume().Write("locked", "kept");
  Volume().MakeReadOnly("locked");
  Volume().MakeDirectory("dir");
  Open("");
  // Each step starts from the state the previous one left, even inside an open question. The long
  // name shows only its tail: the prompt takes 22 cells and the 57 twos fill the row up to 79.
  ExpectMessages({
      {"", "0 Lines Read"},
      {"{Backspace}{Del}", ""},
      {"{F11}", "Unknown Command"},
      {"{Esc}", "Unknown Command"},
      {"{Ctrl-W}", "Unknown Command"},
      {"{F7}", "No Line to Paste"},
      {"{F6}", "Nothing to Cut"},
      {"{F1}0{Enter}", "No Such Line"},
      {"{F1}2{Enter}", "No Such Line"},
      {"{F1}12345678", "Go To Line:  123456"},
      {"{Esc}{F1}{Esc}", ""},
      {"{Ctrl-S}", "File to Save: [a.txt]"},
      {std::string(10, '1') + std::string(57, '2'), "File to Save: [a.txt] " + std::string(57, '2')},
      {"?{Enter}", "Invalid File Name"},
      {"{F2}locked{Enter}", "Access Denied - Read Only"},
      {"{F2}other{Enter}", "File exists. Overwrite (Yes/No/Cancel) ?"},
      {"n{F2}other{Enter}c{F2}other{Enter}{Esc}", ""},
  });
  EXPECT_THAT(Title(), testing::Not(HasSubstr("Modified")));
  EXPECT_EQ(Volume().Read("other"), "kept");
  ExpectMessages({
      {"{F2}dir{Enter}y", "Directory Can Not Be Saved"},
      {"x{F3}q", "File modified. Save (Yes/No/Cancel) ?"},
      {"c{F3}{Esc}{F2}other{Enter}y", "1 Lines Wrote"},
      {"{F2}dir\\" + std::string(30, 'n') + "{Enter}{F2}",
       "File to Save: [dir\\" + std::string(27, 'n') + "...]"},
  });
  EXPECT_THAT(Title(), HasSubstr("EDIT nnnnnnnnnnnnnnnnn...        ASCII"));
  Type("{Esc}");
  Quit();
  EXPECT_EQ(Volume().Read("other"), "x");
  EXPECT_EQ(Volume().Read("a.txt"), "");
}

TEST_F(EditTest, AReadOnlyFileIsOnlySavedElsewhereAndKeepsTheClipboard) {
  Volume().Write("locked", "text");
  Volume().MakeReadOnly("locked");
  Open("cut\nrest");
  // The line cut from a.txt stays in the clipboard when another file is opened; n drops the change
  // to a.txt itself.
  Type("{F6}{F8}n{Enter}locked{Enter}");
  EXPECT_THAT(Title(), HasSubstr("ReadOnly"));
  for (const char* Keys : {"x", "{Del}", "{F6}", "{F7}", "{F9}", "{F5}t{Enter}{Enter}y"}) {
    EXPECT_EQ(MessageAfter(Keys), "Read Only File Can Not Be Modified") << Keys;
  }
  // LOCKED names the same file in other letters and is refused too. Once saved as copy, the text
  // can be changed, and the paste succeeds.
  ExpectMessages(
      {{"{F2}LOCKED{Enter}", "Access Denied"}, {"{F2}copy{Enter}", "1 Lines Wrote"}, {"{F7}", ""}});
  Quit("y");
  EXPECT_EQ(Volume().Read("copy"), "cut\ntext");
  EXPECT_EQ(Volume().Read("a.txt"), "cut\nrest");
}

TEST_F(EditTest, AFailedOpenGoesBackToTheSavedFile) {
  // One byte after the byte order mark can't make a whole 16-bit character.
  Volume().Write("odd", "\xFF\xFE!");
  Open("old");
  // The 1 is saved by y before the open fails, and the 2 is dropped by n, so both failures must
  // come back to "1old".
  ExpectMessages({{"1{Ctrl-O}yodd{Enter}", "File Format Wrong"}, {"2{F8}na*{Enter}", "Invalid File Name"}});
  EXPECT_EQ(Screen().Row(1), "1old");
  EXPECT_EQ(Title(), "UEFI EDIT a.txt                       ASCII");
  EXPECT_EQ(MessageAfter("{F8}new{Enter}"), "0 Lines Read");
  EXPECT_EQ(Title(), "UEFI EDIT new                         ASCII");
  Quit();
  EXPECT_FALSE(Volume().Exists("new"));
}

// Proving that a new file can be made makes its folder too; a file that is never saved leaves neither.
TEST_F(EditTest, ANewFileInAMissingFolderLeavesNothingUntilItIsSaved) {
  Volume().MakeDirectory("old");
  for (const char* Line : {"edit new\\a.txt", "hexedit -f new\\a.bin", "edit old\\a.txt"}) {
    Run(Line);
    Quit();
    EXPECT_THAT(Volume().List(), testing::ElementsAre("old/")) << Line;
  }
  Run("edit new\\a.txt");
  Type("hi");
  Quit("y");
  EXPECT_EQ(Volume().Read("new/a.txt"), Ucs2File("hi"));
}

TEST_F(EditTest, ANewFileIsUnicodeAndTakesAFreeNameEvenWithoutACurrentDirectory) {
  Volume().Write("NewFile0.txt", "");
  StartShell(QuietOptions);
  // The name can't be used and NewFile0.txt is taken, so the next free number is chosen.
  Run("edit bad*name");
  EXPECT_EQ(Title(), "UEFI EDIT NewFile1.txt                UNICODE");
  Type("hi");
  Quit("y");
  EXPECT_EQ(Volume().Read("NewFile1.txt"), Ucs2File("hi"));
}

TEST_F(EditTest, FailuresToStartAreReported) {
  Volume().MakeDirectory("dir");
  AddVolume({.ReadOnly = true});
  ExpectCases({
      {"edit a b", "edit: Too many arguments.\n", SHELL_INVALID_PARAMETER},
      {"edit -x", "edit: Unknown flag - '-x'\n", SHELL_INVALID_PARAMETER},
      {"edit dir", "edit: Directory Can Not Be Edited\n", SHELL_UNSUPPORTED},
      {"edit fs1:\\new", "edit: Access Denied\n", SHELL_UNSUPPORTED},
      {"edit fs7:\\new", "edit: Invalid File Name or Current-working-directory\n", SHELL_UNSUPPORTED},
  });
  // The command is typed before the fault is armed, so that the failures begin only with Enter.
  Type("edit");
  FailFromNth(Fault::FileOperation, 1);
  EXPECT_THAT(Answer("{Enter}").Output, HasSubstr("edit: Initialization was not successful\n"));
}

TEST_F(EditTest, AClickPlacesTheCursorEvenInAScrolledLine) {
  AttachPointer();
  Open("ab\n" + std::string(90, '-') + "0123456789");
  EXPECT_EQ(Highlighted(1), "a");
  // Small movements have to add up: the two together carry the pointer from a to b.
  mPointer->Move(3, 0);
  mPointer->Move(3, 0);
  Settle();
  EXPECT_EQ(Highlighted(1), "b");
  Type("{Down}{End}");
  // With the cursor at the end of 100 columns the window is shifted by 21. The pointer goes from
  // column 1 to 71, and 71 + 21 = 92 is status column 93, the character "2".
  MovePointer(70, 1, true);
  EXPECT_EQ(StatusAfter(""), "2,93");
  EXPECT_EQ(Highlighted(2), "2");
  // A huge movement stops at the screen's edge, and a click below the text goes to the end of the
  // last line.
  mPointer->Move(INT32_MAX, INT32_MAX, true);
  Settle();
  EXPECT_EQ(StatusAfter(""), "2,101");
  Quit();
}

TEST_F(EditTest, ALargeFileCostsNoMoreAllocationsOrOutputThanItMust) {
  const std::string Text = NumberedLines(100'000);
  Volume().Write("big", Text);
  Run("");
  Type("edit big");
  // The fault serves as a counter: it must not have fired by the end, so opening, moving and
  // saving together stay below 1000 allocations for 100,000 lines.
  FailNth(Fault::Allocation, 1000);
  Type("{Enter}{F1}99999{Enter}{End}");
  // Throws away the output so far, so that the next call measures the single key alone.
  TakeOutput();
  Type("!");
  EXPECT_LT(TakeOutput().size(), 20U);
  Quit("y");
  EXPECT_FALSE(FaultFired());
  EXPECT_EQ(Volume().Read("big").size(), Text.size() + 1);
}

}  // namespace
