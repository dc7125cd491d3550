/*
 * Checks the collation, block, serial and pointer devices by calling the UEFI protocols that a
 * program would find. Devices that a test attaches must be attached before Locate looks up their
 * protocol, while collation is there without that step. Tests then change state through one side,
 * such as Poke or Move, and observe it through the other.
 */
#include <gmock/gmock.h>

#include "host/devices/memory_disk.h"
#include "host/devices/serial_port.h"
#include "host/devices/simple_pointer.h"
#include "host/devices/utf8.h"
#include "support/machine_test.h"
#include "uefi/collation.h"

namespace host {
namespace {

class SmallDevicesTest : public MachineTest {
protected:
  // Uses a non-fatal check because ASSERT_EQ cannot be used in a function that returns a value.
  template <class Protocol>
  Protocol* Locate() {
    void* Interface = nullptr;
    EXPECT_EQ(Machine().Boot().LocateProtocol(&Protocol::Guid, nullptr, &Interface), EFI_SUCCESS);
    return static_cast<Protocol*>(Interface);
  }
};

TEST_F(SmallDevicesTest, CollationMatchesPatternsWithoutCaseOrBacktrackingForever) {
  auto* Collation = Locate<EFI_UNICODE_COLLATION2_PROTOCOL>();
  const std::u16string Long(200, u'a');
  // A star may have to run past an early match: in "a.b.c" it must take "a.b" before ".c" fits the
  // end. A hyphen last in a set is literal, while an unclosed or empty set matches nothing. The
  // long text makes a matcher that tries every split of the stars run practically forever.
  const std::tuple<const CHAR16*, const CHAR16*, bool> Cases[] = {
      {u"Été.TXT", u"éT?.t*", true},
      {u"", u"**", true},
      {u"", u"?", false},
      {u"a.b.c", u"*.c", true},
      {u"a.b.c", u"*.b", false},
      {u"fs7", u"FS[0-9]", true},
      {u"Q", u"[abp-r]", true},
      {u"s", u"[abp-r]", false},
      {u"-", u"[a-]", true},
      {u"[", u"[", false},
      {u"a", u"[]", false},
      {Long.c_str(), u"*a*a*a*a*a*a*a*a*a*a*b", false},
  };
  for (const auto& [Text, Pattern, Expected] : Cases) {
    EXPECT_EQ(Collation->MetaiMatch(Collation, Text, Pattern) != 0, Expected) << ToUtf8(Pattern);
  }
}

TEST_F(SmallDevicesTest, CollationOrdersAndConverts) {
  auto* Collation = Locate<EFI_UNICODE_COLLATION2_PROTOCOL>();
  EXPECT_EQ(Collation->StriColl(Collation, u"Ärger", u"äRGER"), 0);
  EXPECT_LT(Collation->StriColl(Collation, u"a", u"B"), 0);
  EXPECT_GT(Collation->StriColl(Collation, u"ab", u"A"), 0);

  // In Latin-1 the signs × (0xD7) and ÷ (0xF7) sit among the letters, 0x20 apart like a case pair,
  // so simple case arithmetic would turn one into the other.
  std::u16string Text = u"aÉ×÷.b+";
  Collation->StrLwr(Collation, Text.data());
  EXPECT_EQ(Text, u"aé×÷.b+");
  Collation->StrUpr(Collation, Text.data());
  EXPECT_EQ(Text, u"AÉ×÷.B+");

  std::string Fat(4, ' ');
  // The space and dot are dropped, '+' becomes '_', and 'd' no longer fits in four bytes. The
  // result is true because a character had to be replaced.
  EXPECT_TRUE(Collation->StrToFat(Collation, u"a .+bcd", Fat.size(), Fat.data()));
  Collation->FatToStr(Collation, Fat.size(), Fat.data(), Text.data());
  EXPECT_EQ(std::u16string(Text.c_str()), u"A_BC");
}

TEST_F(SmallDevicesTest, DiskKeepsWholeBlocksWithinItsMedium) {
  MemoryDisk& Disk = Machine().Attach<MemoryDisk>(DiskOptions{.Blocks = 4});
  auto* Io = Locate<EFI_BLOCK_IO_PROTOCOL>();
  const UINT32 Id = Io->Media->MediaId;
  // The two bytes straddle blocks 0 and 1. Copying both blocks to block 2 adds 1024, so 'a' lands
  // at 1535 and 'b' at 1536, the middle of the four bytes peeked.
  Disk.Poke(511, "ab");
  std::string Blocks(1024, '?');
  ASSERT_EQ(Io->ReadBlocks(Io, Id, 0, Blocks.size(), Blocks.data()), EFI_SUCCESS);
  ASSERT_EQ(Io->WriteBlocks(Io, Id, 2, Blocks.size(), Blocks.data()), EFI_SUCCESS);
  EXPECT_EQ(Disk.Peek(1534, 4), std::string("\0ab\0", 4));

  // Block 3 is the last of four, so a two-block write there runs over the end.
  EXPECT_EQ(Io->WriteBlocks(Io, Id, 3, 1024, Blocks.data()), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Io->ReadBlocks(Io, Id, 0, 100, Blocks.data()), EFI_BAD_BUFFER_SIZE);
  EXPECT_EQ(Io->ReadBlocks(Io, Id + 1, 0, 512, Blocks.data()), EFI_MEDIA_CHANGED);
  Disk.Media().ReadOnly = true;
  EXPECT_EQ(Io->WriteBlocks(Io, Id, 0, 512, Blocks.data()), EFI_WRITE_PROTECTED);
}

TEST_F(SmallDevicesTest, SerialPortKeepsOnlyValidSettings) {
  Machine().Attach<SerialPort>();
  auto* Port = Locate<EFI_SERIAL_IO_PROTOCOL>();
  // Zero depth, zero timeout and DefaultStopBits ask for defaults, which Mode reports as 1,
  // 1'000'000 and OneStopBit.
  EXPECT_EQ(Port->SetAttributes(Port, 9600, 0, 0, EvenParity, 7, DefaultStopBits), EFI_SUCCESS);
  // Four data bits are too few, and the refusal must leave the earlier baud rate, parity and stop
  // bits untouched.
  EXPECT_EQ(Port->SetAttributes(Port, 19200, 0, 0, OddParity, 4, TwoStopBits), EFI_INVALID_PARAMETER);
  EXPECT_THAT(*Port->Mode, testing::FieldsAre(0, 1'000'000, 9600, 1, 7, EvenParity, OneStopBit));
}

TEST_F(SmallDevicesTest, PointerReportsEachMoveOnce) {
  Machine().Attach<SimplePointer>().Move(5, -3, true);
  auto* Mouse = Locate<EFI_SIMPLE_POINTER_PROTOCOL>();
  EFI_SIMPLE_POINTER_STATE State;
  EXPECT_EQ(Machine().Boot().CheckEvent(Mouse->WaitForInput), EFI_SUCCESS);
  ASSERT_EQ(Mouse->GetState(Mouse, &State), EFI_SUCCESS);
  EXPECT_THAT(State, testing::FieldsAre(5, -3, 0, true, false));
  // The first GetState consumed the movement, so nothing new is left to report.
  EXPECT_EQ(Mouse->GetState(Mouse, &State), EFI_NOT_READY);
  ExpectNoLeaks();
}

}  // namespace
}  // namespace host
