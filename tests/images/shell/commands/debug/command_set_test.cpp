#include <gmock/gmock.h>

#include "support/shell_fixture.h"

namespace {

class Debug1SetTest : public ShellTest {};

TEST_F(Debug1SetTest, BcfgIsRegisteredOnlyUnderTheFirstProfileThatAsks) {
  Run("");
  EXPECT_THAT(Env("profiles"), testing::HasSubstr(";Debug1;"));
  EXPECT_THAT(Env("profiles"), testing::Not(testing::HasSubstr("Install1")));
}

TEST_F(Debug1SetTest, NoFailedAllocationLeaksOrAsserts) {
  Volume().Write("a", "one text");
  Volume().Write("b", "one test");
  Run("eficompress a packed\nsetvar V -bs =01\ndmpstore V -s saved");
  bool ParserComplained = false;
  for (const char* Line :
       {"comp a b", "efidecompress packed c", "memmap", "setvar V =L^\"x^\"", "dmpstore V -sfo",
        "dmpstore V -s c", "dmpstore -l saved", "loadpcirom -nc a", "dblk blk0:", "mode"}) {
    UINTN N = 0;
    do {
      ParserComplained |=
          RunWithFault(Fault::Allocation, ++N, Line) ==
          ShellOutcome{"mode: Memory allocation was not successful.\n", SHELL_OUT_OF_RESOURCES};
      ASSERT_TRUE(IsRunning()) << Line << ", " << N;
    } while (FaultFired());
  }
  EXPECT_TRUE(ParserComplained);
}

}  // namespace
