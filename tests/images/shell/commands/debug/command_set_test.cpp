#include <gmock/gmock.h>

#include "host/devices/pci_bus.h"
#include "host/devices/serial_port.h"
#include "support/shell_fixture.h"

namespace {

class Debug1SetTest : public ShellTest {};

TEST_F(Debug1SetTest, BcfgIsRegisteredOnlyUnderTheFirstProfileThatAsks) {
  Run("");
  EXPECT_THAT(Env("profiles"), testing::HasSubstr(";Debug1;"));
  EXPECT_THAT(Env("profiles"), testing::Not(testing::HasSubstr("Install1")));
}

TEST_F(Debug1SetTest, NoFailedAllocationLeaksOrAsserts) {
  Machine().Attach<host::PciBus>();
  Machine().Attach<host::SerialPort>();
  Volume().Write("a", "one text");
  Volume().Write("b", "one test");
  bool ParserComplained = false;
  for (const char* Line : {"comp a b", "memmap", "dmpstore -all -sfo", "dblk blk0:", "mode", "sermode",
                           "mm 10000 -pci -n", "dmem 10000000 10 -mmio"}) {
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

TEST_F(Debug1SetTest, WithoutMemoryAChangeIsEitherWholeOrAFailure) {
  Volume().Write("a", "one text");
  Run("eficompress a packed\nsetvar V -bs =0102\ndmpstore V -s saved");
  const auto FileHolds = [this](const std::string& Contents) {
    return [this, Contents] { return Volume().Exists("c") && Volume().Read("c") == Contents; };
  };
  const auto VariableIsSet = [this] { return VariableData(u"V") == Bytes{1, 2}; };
  const std::pair<const char*, std::function<bool()>> Cases[] = {
      {"eficompress a c", FileHolds(Volume().Read("packed"))},
      {"efidecompress packed c", FileHolds("one text")},
      {"setsize 2 c", FileHolds("ol")},
      {"dmpstore V -s c", FileHolds(Volume().Read("saved"))},
      {"setvar V =0102", VariableIsSet},
      {"dmpstore -l saved", VariableIsSet},
  };
  for (const auto& [Line, IsDone] : Cases) {
    UINTN N = 0;
    do {
      Volume().Write("c", "old");
      Run(std::string_view(Line).contains("-s c") ? "setvar V =0102" : "setvar V =FF");
      const ShellOutcome Outcome = RunWithFault(Fault::Allocation, ++N, Line);
      EXPECT_TRUE(IsDone() || Outcome.LastError != SHELL_SUCCESS) << Line << ", " << N;
      EXPECT_TRUE(VariableData(u"V")) << Line << ", " << N;
    } while (FaultFired());
    EXPECT_TRUE(IsDone()) << Line;
  }
}

}  // namespace
