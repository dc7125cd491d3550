// mode, sermode and dblk.
#include <gmock/gmock.h>

#include "base/protocol.h"
#include "base/scope.h"
#include "host/devices/memory_disk.h"
#include "host/devices/serial_port.h"
#include "support/shell_fixture.h"

namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

class DeviceCommandsTest : public ShellTest {};

TEST_F(DeviceCommandsTest, ModeListsAndSwitches) {
  const std::string Title = "Available modes for console output device.\n";
  const std::string NoMode = "mode: No matching mode found to set\n";
  ExpectCases({
      {"mode", Title + "  Col    80 Row    25  *\n  Col    80 Row    50   \n"},
      {"mode 80 0x32\nmode", Title + "  Col    80 Row    25   \n  Col    80 Row    50  *\n"},
      {"mode 81 25", NoMode, SHELL_INVALID_PARAMETER},
      {"mode x y", "mode: Invalid argument - 'x'\nmode: Invalid argument - 'y'\n" + NoMode,
       SHELL_INVALID_PARAMETER},
      {"mode 80", "mode: Too few arguments.\n", SHELL_INVALID_PARAMETER},
  });
  const ScopedValue Refusing(gST->ConOut->SetMode, [](auto...) { return EFI_UNSUPPORTED; });
  ExpectCases({{"mode 80 25", "mode: Unable to change the mode.\n", SHELL_DEVICE_ERROR}});
}

TEST_F(DeviceCommandsTest, SerModeShowsAndChangesAPort) {
  ExpectCases({{"sermode", "sermode: No serial ports found.\n", SHELL_INVALID_PARAMETER}});
  Machine().Attach<host::SerialPort>();
  const std::string Listed = Output("sermode");
  EXPECT_THAT(Listed, EndsWith(") - (115200, N, 8, 1)\n"));
  const std::string Index = Listed.substr(0, Listed.find('('));
  const std::string Shown = std::string(2 - Index.size(), '0') + Index;
  const auto Refused = [&](const std::string& Settings, const std::string& Word) {
    return ShellCase{"sermode " + Index + " " + Settings, "sermode: Invalid argument - '" + Word + "'\n",
                     SHELL_INVALID_PARAMETER};
  };
  ExpectCases({
      {"sermode " + Index + " 9600 e 7 15", "Mode set on handle " + Shown + " successfully.\n"},
      Refused("fast n 8 1", "fast"),
      Refused("300 x 8 1", "x"),
      Refused("300 nn 8 1", "nn"),
      Refused("300 n 5 1", "5"),
      Refused("300 n 8 3", "3"),
      {"sermode " + Index + " 300 n 4 1",
       "sermode: One or more of the new settings is not supported on handle " + Shown + ".\n",
       SHELL_UNSUPPORTED},
      {"sermode port", "sermode: Invalid argument - 'port'\n", SHELL_INVALID_PARAMETER},
      {"sermode 1", "sermode: No serial port or specified serial port found.\n", SHELL_NOT_FOUND},
      {"sermode 1 300 n 8 1", "sermode: Handle 01 is not a serial device handle.\n", SHELL_INVALID_PARAMETER},
      {"sermode 1 300 n 8", "sermode: Too few arguments.\n", SHELL_INVALID_PARAMETER},
  });
  EXPECT_THAT(Output("sermode " + Index), EndsWith(") - (9600, E, 7, 1.5)\n"));

  const std::string Change = "sermode " + Index + " 300 n 8 1";
  auto& SetAttributes = Must(LocateProtocol<EFI_SERIAL_IO_PROTOCOL>())->SetAttributes;
  const ScopedValue Broken(SetAttributes, [](auto...) { return EFI_DEVICE_ERROR; });
  ExpectCases({{Change, "sermode: The serial device on handle " + Shown + " is not functioning correctly.\n",
                SHELL_ACCESS_DENIED}});
  SetAttributes = [](auto...) { return EFI_UNSUPPORTED; };
  ExpectCases(
      {{Change, "sermode: Mode change on handle " + Shown + " was not successful.\n", SHELL_ACCESS_DENIED}});
}

TEST_F(DeviceCommandsTest, DblkDumpsUpToSixteenBlocks) {
  auto& Disk = Machine().Attach<host::MemoryDisk>();
  Disk.Media().IoAlign = 512;
  Disk.Poke(0x11 * 512, "second block");
  const std::string Dump = Output("dblk blk2: 10 2");
  EXPECT_THAT(Dump, StartsWith("LBA 0000000000000010 Size 00000400 bytes BlkIo "));
  EXPECT_THAT(
      Dump, HasSubstr("\n  00000200: 73 65 63 6F 6E 64 20 62-6C 6F 63 6B 00 00 00 00  *second block....*\n"));
  EXPECT_EQ(std::ranges::count(Dump, '\n'), 65);
  EXPECT_THAT(Output("dblk blk2:"), StartsWith("LBA 0000000000000000 Size 00000200 "));
  EXPECT_THAT(Output("dblk blk2: 0 100"), StartsWith("LBA 0000000000000000 Size 00002000 "));

  const std::string ReadError = "dblk: Read file error - 'BlockIo'\n";
  ExpectCases({
      {"dblk blk2: 3F 2", ReadError, SHELL_DEVICE_ERROR},
      {"dblk blk2: x 0", "dblk: Invalid argument - 'x'\ndblk: Invalid argument - '0'\n",
       SHELL_INVALID_PARAMETER},
      {"dblk blk9:", "dblk: Invalid argument - 'blk9:'\n", SHELL_INVALID_PARAMETER},
  });
  Disk.Media().BlockSize = 0;
  ExpectCases(
      {{"dblk blk2:", "  BlockSize: 0x00000000, BlockCount: 0x00000001\n" + ReadError, SHELL_DEVICE_ERROR}});

  void* BlockIo = nullptr;
  ASSERT_OK(gBS->HandleProtocol(Disk.Handle(), &EFI_BLOCK_IO_PROTOCOL::Guid, &BlockIo));
  ASSERT_OK(gBS->UninstallProtocolInterface(Disk.Handle(), &EFI_BLOCK_IO_PROTOCOL::Guid, BlockIo));
  ExpectCases({{"dblk blk2:", "dblk: Mapped device 'blk2:' does not have protocol BlockIo\n",
                SHELL_INVALID_PARAMETER}});
}

}  // namespace
