// What the firmware and the devices say about the machine.
#include <sanitizer/asan_interface.h>

#include "base/byte_reader.h"
#include "base/protocol.h"
#include "fat_space/free_space.h"
#include "fuzz/shell_trial.h"
#include "host/devices/memory_disk.h"
#include "host/devices/pci_bus.h"
#include "host/devices/smbios_tables.h"
#include "uefi/system_descriptions.h"

namespace {

// The input is the major and the minor version, the number of structures, and then the table.
struct Smbios : RepeatingTrial {
  static constexpr UINTN HeadSize = 3;
  static constexpr UINTN RoomSize = 2 * EFI_PAGE_SIZE;
  static constexpr UINTN LogSize = 2 * (UINT16_MAX + 1);  // its offset and its length have 16 bits each

  // The older entry point cannot name the heap, where the sanitizer would watch the table's end by itself.
  void Feed(ByteSpan Input) {
    if (Input.size() < HeadSize || Input.size() > RoomSize) {
      return;
    }
    const ByteSpan Table = Input.subspan(HeadSize);
    std::ranges::copy(Table, Room.begin());
    PlaceEventLogs(Room.first(Table.size()));
    Describe({Input[0], Input[1]}, Input[2], static_cast<UINT16>(Table.size()));
    const ByteSpan Slack = Room.subspan(Table.size());
    ASAN_POISON_MEMORY_REGION(Slack.data(), Slack.size());
    Repeat("smbiosview\nsmbiosview -s\nsmbiosview -h 100");
    ASAN_UNPOISON_MEMORY_REGION(Slack.data(), Slack.size());
  }

  // An event log lies at whatever address its structure names. Here that holds the input once more.
  void PlaceEventLogs(MutableByteSpan Table) {
    constexpr EFI_SMBIOS_TYPE EventLogType = 15;
    constexpr UINTN AddressOffset = 0x10;
    const auto Address = static_cast<UINT32>(reinterpret_cast<UINTN>(Log.data()));
    std::fill(std::ranges::copy(Table, Log.begin()).out, Log.begin() + RoomSize, 0);
    while (Table.size() >= AddressOffset + sizeof(Address)) {
      const auto Header = LoadUnaligned<EFI_SMBIOS_TABLE_HEADER>(Table.data());
      if (Header.Type == EventLogType && Header.Length >= AddressOffset + sizeof(Address)) {
        StoreUnaligned(&Table[AddressOffset], Address);
      }
      const MutableByteSpan Strings = Table.subspan(std::min<UINTN>(Header.Length, Table.size()));
      Table = {std::ranges::search_n(Strings, 2, 0).end(), Table.end()};
    }
  }

  void Describe(host::SmbiosVersion Version, UINT8 Count, UINT16 Size) {
    Entry.MajorVersion = Entry3.MajorVersion = Version.Major;
    Entry.MinorVersion = Entry3.MinorVersion = Version.Minor;
    Entry.NumberOfSmbiosStructures = Count;
    Entry3.TableMaximumSize = Entry.TableLength = Entry.MaxStructureSize = Size;
    Entry3.TableAddress = Entry.TableAddress = static_cast<UINT32>(reinterpret_cast<UINTN>(Room.data()));
    const bool IsThird = Version.Major >= 3;
    Ignore(gBS->InstallConfigurationTable(&SMBIOS_TABLE_GUID, IsThird ? nullptr : &Entry));
    Ignore(gBS->InstallConfigurationTable(&SMBIOS3_TABLE_GUID, IsThird ? &Entry3 : nullptr));
  }

  static MutableByteSpan TakePages(UINTN Size) {
    EFI_PHYSICAL_ADDRESS Address = 0;
    EXPECT_OK(gBS->AllocatePages(AllocateAnyPages, EfiRuntimeServicesData, Size / EFI_PAGE_SIZE, &Address));
    return {reinterpret_cast<UINT8*>(Address), Size};
  }

  const host::SmbiosTables& Tables = Machine().Attach<host::SmbiosTables>();
  SMBIOS_TABLE_ENTRY_POINT& Entry = *Tables.EntryPoint;
  SMBIOS_TABLE_3_0_ENTRY_POINT& Entry3 = *Tables.EntryPoint3;
  const MutableByteSpan Room = TakePages(RoomSize);
  const MutableByteSpan Log = TakePages(LogSize);
};

// The input is the configuration space of one function.
struct Pci : RepeatingTrial {
  // The machine's functions lie on buses 0 to 2. Read function by function, the other 253 buses that the
  // bridge has by default took two fifths of each input.
  Pci() {
    static constexpr EFI_ACPI_ADDRESS_SPACE_DESCRIPTOR Buses[] = {
        {.ResType = ACPI_ADDRESS_SPACE_TYPE_BUS, .AddrRangeMin = 0, .AddrRangeMax = 2},
        {.Desc = ACPI_END_TAG_DESCRIPTOR}};
    Bus.Protocol().Configuration = [](EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL*, const void** List) {
      return *List = Buses, EFI_SUCCESS;
    };
  }

  void Feed(ByteSpan Input) {
    Bytes Space(Input.begin(), Input.end());
    Space.resize(pci::FunctionSpaceSize);
    for (UINTN Offset = 0; Offset < Space.size(); Offset += sizeof(UINT32)) {
      Function.Set(Offset, {LoadUnaligned<UINT32>(&Space[Offset])});
    }
    Repeat("pci\npci 0 4 0 -i -_e");
  }

  host::PciBus& Bus = Machine().Attach<host::PciBus>();
  host::PciFunction& Function = Bus.At(0, 4);
};

// The input is the number of the disk's blocks, a byte whose two lowest bits give their size (512 shifted
// left by them), and then the disk's first bytes, its boot sector first. The rest of the disk reads as
// zeros.
struct BootSector : MachineTest {
  // What the free space is counted over: a larger table would cost the search more than it finds.
  static constexpr UINT64 LongestTableCounted = 1 << 20;

  void Feed(ByteSpan Input) {
    ByteReader Reader(Input);
    const Result<UINT32> Blocks = Reader.Read<UINT32>();
    const Result<UINT8> Shift = Reader.Read<UINT8>();
    if (!Blocks || !Shift) {
      return;
    }
    const UINT32 BlockSize = 512U << (*Shift & 3);
    auto& Disk = Machine().Attach<host::MemoryDisk>(
        host::DiskOptions{.Blocks = std::max<UINT32>(*Blocks, 1), .BlockSize = BlockSize});
    const ByteSpan Contents = Reader.Rest();
    Disk.Poke(0, {reinterpret_cast<const char*>(Contents.data()), Contents.size()});

    // A sector of its own, so that a read past its end is seen.
    const Bytes Sector(Contents.begin(), Contents.begin() + std::min<UINTN>(Contents.size(), BlockSize));
    EFI_BLOCK_IO_PROTOCOL& BlockIo = *Must(ProtocolOn<EFI_BLOCK_IO_PROTOCOL>(Disk.Handle()));
    const EFI_BLOCK_IO_MEDIA& Medium = *BlockIo.Media;
    const Result<fat_space::FatLayout> Layout = fat_space::FatLayout::Parse(Sector, Medium);
    if (Layout) {
      const UINT64 TableEnd = Layout->TableStart * Layout->BytesPerSector + Layout->TableBytes;
      EXPECT_LE(TableEnd, (Medium.LastBlock + 1) * Medium.BlockSize);
      EXPECT_GE(Layout->TableBytes, (UINT64{Layout->Clusters} + 2) * 12 / 8);
    }
    if (Layout && Layout->TableBytes <= LongestTableCounted) {
      const Result<fat_space::VolumeSpace> Space = fat_space::MeasureFreeSpace(BlockIo);
      ASSERT_TRUE(Space);
      EXPECT_LE(Space->FreeBytes, UINT64{Layout->Clusters} * Layout->BytesPerCluster);
      EXPECT_EQ(Space->BytesPerCluster, Layout->BytesPerCluster);
    }
    ExpectNoLeaks();
  }
};

}  // namespace

Feeder FuzzBootSector() { return OnFreshMachines<BootSector>(); }
Feeder FuzzSmbios() { return OnOneMachine<Smbios>(); }
Feeder FuzzPci() { return OnOneMachine<Pci>(); }
