/*
 * Exercises the machine's PCI root bridge and SMBIOS tables through UEFI protocols and in-memory
 * entry points. The bridge is attached while its fixture is built, so those tests just pass
 * widths, addresses and counts and compare data or status. The SMBIOS tests attach their own
 * tables, one the default set and one handmade, and must do so before anything searches for them.
 */
#include <numeric>

#include "base/pool.h"
#include "base/protocol.h"
#include "firmware/smbios_table.h"
#include "host/core/memory.h"
#include "host/devices/pci_bus.h"
#include "host/devices/smbios_tables.h"
#include "support/machine_test.h"

namespace {

class RootBridgeTest : public MachineTest {
protected:
  EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL& Bridge = Machine().Attach<host::PciBus>().Protocol();
};

TEST_F(RootBridgeTest, MovesItemsAsTheWidthSays) {
  const std::array<UINT16, 3> Items{1, 2, 3};
  // A plain width advances both port and buffer, so ports 0, 2 and 4 get 1, 2 and 3. The FIFO
  // width stays on port 6, which ends with the last item, 3. The fill width repeats the first
  // item, so ports 8 and 10 both get 1.
  EXPECT_OK(Bridge.Io.Write(&Bridge, EfiPciWidthUint16, 0, 3, &Items));
  EXPECT_OK(Bridge.Io.Write(&Bridge, EfiPciWidthFifoUint16, 6, 3, &Items));
  EXPECT_OK(Bridge.Io.Write(&Bridge, EfiPciWidthFillUint16, 8, 2, &Items));
  // The seventh word, port 12, lies just past the fill and must still be zero.
  std::array<UINT16, 7> Ports{};
  EXPECT_OK(Bridge.Mem.Read(&Bridge, EfiPciWidthUint8, pci::PortWindow.Base, sizeof(Ports), &Ports));
  EXPECT_EQ(Ports, (std::array<UINT16, 7>{1, 2, 3, 3, 1, 1, 0}));
}

TEST_F(RootBridgeTest, RefusesWhatLiesOutsideASpaceOrIsUnaligned) {
  UINT64 Data = 0;
  // Device 32 and function 8 are one past their ranges, and register 2 is not a multiple of four.
  // At 0xFFC the first four-byte item would fit, but the second would start at 0x1000, where the
  // configuration space ends.
  for (const UINT64 Address :
       {EFI_PCI_ADDRESS(0, 32, 0, 0), EFI_PCI_ADDRESS(0, 0, 8, 0), EFI_PCI_ADDRESS(0, 0, 0, 2),
        EFI_PCI_ADDRESS(0, 0, 0, 0xFFC), EFI_PCI_ADDRESS(0, 0, 0, 0x1000)}) {
    EXPECT_EQ(Bridge.Pci.Read(&Bridge, EfiPciWidthUint32, Address, 2, &Data), EFI_INVALID_PARAMETER)
        << Address;
  }
  EXPECT_EQ(Bridge.Io.Read(&Bridge, EfiPciWidthUint8, 0xFFFF, 2, &Data), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Bridge.Io.Read(&Bridge, EfiPciWidthMaximum, 0, 1, &Data), EFI_INVALID_PARAMETER);
}

TEST_F(RootBridgeTest, ReachesOnlyMemoryThatTheMachineHasMapped) {
  const Owned<UINT8> Block(static_cast<UINT8*>(AllocatePool(0x10)));
  const auto Pool = reinterpret_cast<UINTN>(Block.get());
  constexpr UINT64 RamEnd = host::Memory::RamBase + host::Memory::RamSize;
  const auto Table = reinterpret_cast<UINTN>(gST->ConfigurationTable);
  struct Case {
    UINT64 Address;
    EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_WIDTH Unit;
    UINTN Count;
    EFI_STATUS Status;
  };
  // The FIFO case moves 8000 bytes through one eight-byte cell, so only that cell needs to be
  // mapped. The fill case covers 24 bytes where 16 remain before RamEnd. A count of 1 << 61 times
  // eight is 2^64, which wraps to zero in 64 bits and would pass for an empty range.
  const Case Cases[] = {
      {Pool, EfiPciWidthUint64, 2, EFI_SUCCESS},
      {Pool + 8, EfiPciWidthFifoUint64, 1000, EFI_SUCCESS},
      {reinterpret_cast<UINTN>(gST), EfiPciWidthUint8, 0x200, EFI_SUCCESS},  // as dmem shows it
      {Table, EfiPciWidthUint8, gST->NumberOfTableEntries * sizeof(EFI_CONFIGURATION_TABLE), EFI_SUCCESS},
      {RamEnd - 0x10, EfiPciWidthUint64, 2, EFI_SUCCESS},
      {pci::LowMemoryWindow.Base, EfiPciWidthUint32, 4, EFI_SUCCESS},
      {0, EfiPciWidthUint8, 1, EFI_INVALID_PARAMETER},
      {Pool, EfiPciWidthUint8, 0x11, EFI_INVALID_PARAMETER},
      {Pool - 8, EfiPciWidthUint64, 1, EFI_INVALID_PARAMETER},
      {RamEnd - 0x10, EfiPciWidthFillUint64, 3, EFI_INVALID_PARAMETER},
      {host::Memory::RamBase, EfiPciWidthUint64, UINTN{1} << 61, EFI_INVALID_PARAMETER},
  };
  for (const auto& [Address, Unit, Count, Status] : Cases) {
    const UINTN Items = Unit >= EfiPciWidthFillUint8 ? 1 : Count;  // a FIFO fills the buffer
    // Unit modulo four is the item size as a power of two: EfiPciWidthFifoUint64 is 7, 7 % 4 is 3,
    // and 1000 << 3 gives 8000 bytes. Refused cases get a small fixed buffer, since the huge count
    // could not be allocated.
    std::vector<UINT8> Bytes(Status == EFI_SUCCESS ? Items << Unit % EfiPciWidthFifoUint8 : 0x10);
    EXPECT_EQ(Bridge.Mem.Read(&Bridge, Unit, Address, Count, Bytes.data()), Status) << std::hex << Address;
    // Writes back the bytes just read, so the live system table keeps its contents.
    EXPECT_EQ(Bridge.Mem.Write(&Bridge, Unit, Address, Count, Bytes.data()), Status) << std::hex << Address;
  }
}

class SmbiosPlatformTest : public MachineTest {
protected:
  std::vector<int> Handles(const EFI_SMBIOS_TYPE* Type = nullptr) {
    const auto* Smbios = Must(LocateProtocol<EFI_SMBIOS_PROTOCOL>());
    std::vector<int> Found;
    // This reserved value asks GetNext for the first record; each success then replaces Handle
    // with the one found, which is where the next call resumes.
    EFI_SMBIOS_HANDLE Handle = SMBIOS_HANDLE_PI_RESERVED;
    const EFI_SMBIOS_TABLE_HEADER* Record = nullptr;
    while (!IsError(Smbios->GetNext(Smbios, &Handle, Type, &Record, nullptr))) {
      Found.push_back(Record->Handle);
    }
    return Found;
  }
};

TEST_F(SmbiosPlatformTest, TheHostsTablesAreWellFormed) {
  Machine().Attach<host::SmbiosTables>();
  const auto Sum = [](ByteSpan Bytes) { return std::accumulate(Bytes.begin(), Bytes.end(), 0) % 256; };
  const auto Second = Must(FindSmbiosEntryPoint());
  const auto Third = Must(FindSmbios3EntryPoint());
  // Each sum lies between 0 and 255, so the total is zero only if all three are. The older entry
  // point has a second checksummed part starting at 0x10.
  EXPECT_EQ(Sum(BytesOf(Second)) + Sum(BytesOf(Second).subspan(0x10)) + Sum(BytesOf(Third)), 0);
  EXPECT_TRUE(SameBytes(StructuresOf(Second), StructuresOf(Third)));

  std::map<int, int> Lengths;
  for (ByteReader Table(StructuresOf(Third)); !Table.AtEnd();) {
    const EFI_SMBIOS_TABLE_HEADER Header = Must(SmbiosStructure::Take(Table)).Header;
    Lengths[Header.Type] = Header.Length;
  }
  // As the SMBIOS 3.0 standard has them.
  EXPECT_EQ(Lengths, (std::map<int, int>{{0, 0x18},
                                         {1, 0x1B},
                                         {2, 0x0F},
                                         {3, 0x16},
                                         {4, 0x30},
                                         {7, 0x13},
                                         {9, 0x11},
                                         {16, 0x17},
                                         {17, 0x28},
                                         {19, 0x1F},
                                         {32, 0x0B},
                                         {127, 4}}));
}

TEST_F(SmbiosPlatformTest, TheProtocolWalksByTypeAndStopsAtATruncatedRecord) {
  using host::SmbiosRecord;
  auto& Tables = Machine().Attach<host::SmbiosTables>(
      host::SmbiosVersion{2, 4}, std::vector{SmbiosRecord(4, 9), SmbiosRecord(1, 2).Text("a").Text("b"),
                                             SmbiosRecord(4, 5), SmbiosRecord(4, 6)});
  // One byte less cuts into the last record, handle 6, so both walks below must end before it.
  --Tables.EntryPoint->TableLength;
  EXPECT_OK(RunImage("Launcher", u"-board"));
  constexpr EFI_SMBIOS_TYPE Processor = 4;
  EXPECT_EQ(Handles(), (std::vector{9, 2, 5}));
  EXPECT_EQ(Handles(&Processor), (std::vector{9, 5}));
}

}  // namespace
