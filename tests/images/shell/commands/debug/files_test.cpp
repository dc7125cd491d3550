// comp and setsize.
#include <gmock/gmock.h>

#include "support/shell_fixture.h"

namespace {

using testing::HasSubstr;
using testing::Not;

class CompTest : public ShellTest {
protected:
  ShellOutcome Compare(std::string_view First, std::string_view Second) {
    Volume().Write("a", First);
    Volume().Write("b", Second);
    return Run("comp a b");
  }

  static ShellOutcome OneDifference(const std::string& First, const std::string& Second) {
    return {"Compare a to b.\nDifference # 1:\nFile1: a\n  " + First + "\nFile2: b\n  " + Second +
                "\n[difference(s) encountered] \n",
            SHELL_NOT_EQUAL};
  }
};

TEST_F(CompTest, TellsEqualFilesFromThoseOfOtherSizesAndMissingOnes) {
  const ShellOutcome Equal{"Compare a to b.\n[no differences encountered]\n"};
  EXPECT_EQ(Compare("", ""), Equal);
  EXPECT_EQ(Compare(std::string(200000, 'x'), std::string(200000, 'x')), Equal);
  EXPECT_EQ(Compare("x", "xy"),
            (ShellOutcome{"Compare a to b.\nDifference # 1: File size mismatch.\n", SHELL_NOT_EQUAL}));
  ExpectCases({{"comp c d", "comp: File not found - 'c'\ncomp: File not found - 'd'\n", SHELL_NOT_FOUND}});
}

TEST_F(CompTest, ShowsADifferenceUpToItsLastUnequalByte) {
  EXPECT_EQ(Compare("abc", "abd"), OneDifference("00000002: 63                               *c*",
                                                 "00000002: 64                               *d*"));
  EXPECT_EQ(Compare("%N..", "ab.."), OneDifference("00000000: 25 4E                            *%N*",
                                                   "00000000: 61 62                            *ab*"));
  EXPECT_EQ(Compare("a.a.", "b.b."), OneDifference("00000000: 61 2E 61                         *a.a*",
                                                   "00000000: 62 2E 62                         *b.b*"));
  const std::string Block(0xFFFE, '.');
  EXPECT_EQ(Compare(Block + "a..a.", Block + "b..b."),
            OneDifference("0000FFFE: 61 2E 2E 61                      *a..a*",
                          "0000FFFE: 62 2E 2E 62                      *b..b*"));
}

TEST_F(CompTest, StopsAfterElevenDifferences) {
  const std::string Report = Compare(std::string(100, 'a'), std::string(100, 'b')).Output;
  EXPECT_THAT(Report, HasSubstr("Difference # 11:\nFile1: a\n  00000028:"));
  EXPECT_THAT(Report, Not(HasSubstr("# 12")));
}

TEST_F(CompTest, AFailedReadNeverMakesFilesEqual) {
  Compare("same, but", "same, BUT");
  bool Reported = false;
  for (UINTN N = 1; N == 1 || FaultFired(); ++N) {
    const ShellOutcome Outcome = RunWithFault(Fault::FileOperation, N, "comp a b");
    EXPECT_NE(Outcome.LastError, SHELL_SUCCESS);
    Reported |= Outcome == ShellOutcome{"Compare a to b.\ncomp: Read file error - 'b'\n", SHELL_DEVICE_ERROR};
  }
  EXPECT_TRUE(Reported);
}

class SetSizeTest : public ShellTest {};

TEST_F(SetSizeTest, CutsExtendsAndCreatesUntilTheFirstFailure) {
  Volume().Write("long", "0123456789");
  Volume().Write("locked", "x");
  Volume().MakeReadOnly("locked");
  ExpectCases({
      {"setsize 0x3 long new", "Size changed on 'long'.\nSize changed on 'new'.\n"},
      {"setsize 10 ten locked long", "Size changed on 'ten'.\nsetsize: Cannot open file - 'locked'\n",
       SHELL_INVALID_PARAMETER},
      {"setsize 1 locked", "setsize: File not specified\n", SHELL_INVALID_PARAMETER},
      {"setsize big long", "setsize: A valid size must be specified\n", SHELL_INVALID_PARAMETER},
      {"setsize 0x10000000 long", "setsize: The volume is full\n", SHELL_VOLUME_FULL},
      {"setsize 1", "setsize: Too few arguments.\n", SHELL_INVALID_PARAMETER},
  });
  EXPECT_EQ(Volume().Snapshot(),
            (std::map<std::string, std::string>{
                {"locked", "x"}, {"long", "012"}, {"new", std::string(3, 0)}, {"ten", std::string(10, 0)}}));
  Volume().Options().Limited = true;
  ExpectCases({{"setsize 1 long", "setsize: Unable to change size on 'long'\n", SHELL_INVALID_PARAMETER}});
}

}  // namespace
