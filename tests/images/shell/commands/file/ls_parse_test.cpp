/*
 * Checks what ls lists and how parse picks columns out of such records. The ls tests strip times
 * and padding from the table, or pipe the record form through parse to get bare paths, so a fault
 * in parse can fail them too. Patterns, attribute filters, interrupted listings and both text
 * encodings are covered with files that each test prepares on the volumes.
 */
#include <regex>

#include "file_fixture.h"

namespace {

class LsTest : public FileCommandTest {
protected:
  // Without the times, and with one blank for each run of them.
  std::string Brief(std::string_view Line) {
    // The times depend on the clock and the padding on the column widths. The times go first, so
    // that the blanks around them merge into one.
    const std::string Timeless =
        std::regex_replace(Output(Line), std::regex(R"(\d\d/\d\d/\d{4}  \d\d:\d\d)"), "");
    return std::regex_replace(Timeless, std::regex(" +"), " ");
  }
  std::string Names(const std::string& Arguments) {
    return Output("ls " + Arguments + " -sfo | parse FileInfo 2");
  }
};

class ParseTest : public FileCommandTest {};

TEST_F(LsTest, ShowsFactsAndTotals) {
  Volume().MakeReadOnly("d/e/y");
  // Dots stand for backslashes, parentheses and digits, which keeps the pattern free of escapes.
  EXPECT_THAT(Output("ls d/e/y"), testing::MatchesRegex("Directory of: FS0:.d.e.\n"
                                                        "../../....  ..:..       r       5,000  y\n"
                                                        "          1 File.s.       5,000 bytes\n"
                                                        "          0 Dir.s.\n"));
  EXPECT_EQ(Brief("dir"), "Directory of: FS0:\\\n 1 a\n 2 b\n <DIR> 0 d\n 2 File(s) 3 bytes\n 1 Dir(s)\n");
  EXPECT_EQ(Brief("ls -r x"), "Directory of: FS0:\\d\\\n 1 x\n 1 File(s) 1 bytes\n 0 Dir(s)\n");
  EXPECT_EQ(LastError(), SHELL_SUCCESS);
}

TEST_F(LsTest, FiltersByAttributes) {
  // Plain ls leaves out hidden and system entries. Here that covers a, b and d, so it finds
  // nothing and reports an error although the directory is not empty.
  Run("attrib +h a\nattrib +s +r b\nattrib +s +r +h +a d");
  EXPECT_EQ(Names("-a"), "FS0:\\a\nFS0:\\b\nFS0:\\d\n");
  EXPECT_EQ(Names("-aH"), "FS0:\\a\nFS0:\\d\n");
  // The letters after -a must all be set, which is true of d alone. Giving d twice lifts the
  // filter, and the result is that of plain -a.
  EXPECT_EQ(Names("-aarhsd"), "FS0:\\d\n");
  EXPECT_EQ(Names("-aarhsdd"), Names("-a"));
  ExpectCases({
      {"ls", "          0 File(s)           0 bytes\n          0 Dir(s)\nls: File Not Found - 'FS0:\\'\n",
       SHELL_NOT_FOUND},
      {"ls d\\none", "ls: File Not Found - 'FS0:\\d\\'\n", SHELL_NOT_FOUND},
      {"ls -ahx", "ls: Invalid argument - '-ahx'\n", SHELL_INVALID_PARAMETER},
      {"ls a b", "ls: Too many arguments.\n", SHELL_INVALID_PARAMETER},
  });
}

TEST_F(LsTest, PrintsTheHeaderRecordsOnceWhereverTheFirstMatchIs) {
  // Neither match is in the root, so the header has to wait for the first one in p and must not
  // come again for q. Two files of one block each leave 16384 - 1024 = 15360 bytes free.
  Fill(Small, {{"p/x", "1"}, {"q/x", "1"}});
  const std::string Facts = R"(,"1","512","a"(,"..:..:..","..\...\....."){3})"
                            "\n";
  EXPECT_THAT(Output("ls -r -sfo fs1:x"),
              testing::MatchesRegex(
                  "ShellCommand,\"ls\"\nVolumeInfo,\"SMALL\",\"16384\",\"FALSE\",\"15360\",\"512\"\n"
                  "FileInfo,\"FS1:.p.x\"" +
                  Facts + "FileInfo,\"FS1:.q.x\"" + Facts));
}

TEST_F(LsTest, OnlyWhatIsTypedIsAPattern) {
  // As a pattern, q[1] means q1. If the current directory were read as one, [w-z]* would find the
  // file named wrong in q1 instead of z.
  Fill(Volume(), {{"q[1]/z", "Z"}, {"q1/wrong", ""}});
  EXPECT_EQ(Names("-r z"), "FS0:\\q[1]\\z\n");
  EXPECT_EQ(Names("q[0-9]\\w*"), "FS0:\\q1\\wrong\n");
  Run("cd q[1]");
  EXPECT_EQ(Names("[w-z]*"), "FS0:\\q[1]\\z\n");
  EXPECT_EQ(Names("\\q1\\w*"), "FS0:\\q1\\wrong\n");
}

TEST_F(LsTest, AListingThatIsCutShortIsAFailure) {
  const std::string Whole = Output("ls -r -sfo");
  FailEachStep(
      Fault::FileOperation, "ls -r -sfo", [] {},
      [&](const ShellOutcome& Outcome) {
        // The comparison works both ways: a shortened listing must not return success, and a
        // complete one must not return an error.
        EXPECT_EQ(Outcome.LastError == SHELL_SUCCESS, Outcome.Output == Whole);
      });
}

TEST_F(LsTest, StopsAtCtrlC) {
  Console().PressWhenPrinted("Directory of", "{Ctrl-C}");
  EXPECT_EQ(Brief("ls -r"), "Directory of: FS0:\\\n 1 a\n");
  EXPECT_EQ(LastError(), SHELL_ABORTED);
}

TEST_F(ParseTest, PicksColumnsOfRecords) {
  // Row also matches Rows, but row matches nothing. A caret makes the next character literal, so
  // the quoted field reads "b" ^ %N. Reading uses the first ShellCommand section unless -s picks
  // another, where 0 is the text before the first. An empty line ends the input, so the last
  // record is not found.
  const std::string Records =
      "noise\r\nShellCommand,\"one\"\r\nRow,\"a\",\"^\"b^\" ^^ %N\"\r\nOther,\"x\"\r\nRows,\"c\",\"d\"\r\n"
      "ShellCommand,\"two\"\r\nRow,\"e\"\r\n\r\nRow,\"after an empty line\"\r\n";
  Volume().Write("narrow", Records);
  Volume().Write("wide", Ucs2File(Records));
  ExpectCases({
      {"parse narrow Row 2", "a\nc\n"},
      {"parse wide Row 3", "\"b\" ^ %N\nd\n"},
      {"parse wide Row 1 -i 2", "Rows\n"},
      {"parse Row 2 -s 2 < wide", "e\n"},
      {"parse Row 2 <a narrow", "a\nc\n"},
      {"parse wide no 1 -s 0", "noise\n"},
      {"parse wide Row 2 -s 3\nparse wide row 2\nparse wide Row 0\nparse wide Other 4", ""},
      {"parse wide Other 3", "parse: Missing argument for flag - 'Column Index'\n", SHELL_INVALID_PARAMETER},
      {"parse Row 2", "parse: Too few arguments.\n", SHELL_INVALID_PARAMETER},
      {"parse wide Row 2 < wide", "parse: Too many arguments.\n", SHELL_INVALID_PARAMETER},
      {"parse none Row 2", "parse: Cannot open file - 'none'\n", SHELL_NOT_FOUND},
      {"parse d Row 2", "parse: 'd' is not a file.\n", SHELL_NOT_FOUND},
      {"map -sfo | parse Mappings 2 -i 2", "FS1:\n"},
  });
}

}  // namespace
