/*
 * Builds SMBIOS tables byte by byte and publishes them as configuration tables. Each record
 * gathers its fields and its strings apart, and joins them only when its bytes are asked for.
 * Publish lays the bytes of all records end to end, copies them into fresh pages behind room for
 * an entry point, and then fills in that entry point. The order matters, because the entry point
 * holds the final address and size of the structures and a checksum over itself.
 */
#include "host/devices/smbios_tables.h"

#include <numeric>
#include <stdexcept>

#include "base/memory.h"
#include "host/core/core.h"
#include "uefi/system_descriptions.h"

namespace host {
namespace {

// Enough for either kind of entry point: the 2.x one takes 31 bytes and the 3.0 one 24. The
// structures start right behind this room.
constexpr UINTN EntryPointRoom = 0x20;
// Stands in the processor record for the cache levels that it does not have.
constexpr EFI_SMBIOS_HANDLE NoHandle = 0xFFFF;
constexpr EFI_SMBIOS_HANDLE NoErrorInformation = 0xFFFE;
// These handles are named because other records refer to them: the board to its chassis, the
// processor to its cache, and the memory records to their array. Both ends must agree.
constexpr EFI_SMBIOS_HANDLE ChassisHandle = 0x0300;
constexpr EFI_SMBIOS_HANDLE CacheHandle = 0x0700;
constexpr EFI_SMBIOS_HANDLE MemoryArrayHandle = 0x1000;
// The array record takes this number as it is, while the memory device record wants MiB and
// divides it again.
constexpr UINT32 RamKilobytes = Memory::RamSize / 1024;

// One line for each group of fields, in the order of the SMBIOS standard.
// clang-format off
std::vector<SmbiosRecord> HostRecords() {
  // Fields have no names or offsets here, so one that is left out, added or given the wrong width
  // shifts all that follow it in its record. The end-of-table record must stay last, since readers
  // stop there.
  return {
      SmbiosRecord(0, 0x0000)                                                // firmware
          .Text("Kestrane").Text("1.0").Word(0).Text("01/01/2026").Byte(0)
          .Qword(0x80).Byte(0).Byte(0x18)                                    // PCI; UEFI, virtual machine
          .Byte(1).Byte(0).Byte(0xFF).Byte(0xFF),                            // releases
      SmbiosRecord(1, 0x0100)                                                // system
          .Text("Kestrane").Text("Kestrane Host").Text("1.0").Text("KS-0001")
          .Qword(0x4A6B'91C2'5E0D'73F8).Qword(0x1D44'B7E0'62A9'3C85)         // UUID
          .Byte(6).Text("").Text("Virtual Machine"),                         // woken by the power switch
      SmbiosRecord(2, 0x0200)                                                // board
          .Text("Kestrane").Text("Host Board").Text("1.0").Text("KB-0001").Text("")
          .Byte(1).Text("").Word(ChassisHandle).Byte(0x0A).Byte(0),          // a motherboard
      SmbiosRecord(3, ChassisHandle)
          .Text("Kestrane").Byte(3).Text("1.0").Text("KC-0001").Text("")     // a desktop
          .Byte(3).Byte(3).Byte(3).Byte(3)                                   // safe; no security
          .Dword(0).Byte(0).Byte(1).Byte(0).Byte(0).Text(""),
      SmbiosRecord(4, 0x0400)                                                // processor
          .Text("CPU0").Byte(3).Byte(1).Text("Kestrane").Qword(0).Text("Host Processor")
          .Byte(0x8A).Word(100).Word(2400).Word(2000)                        // 1 V; clocks in MHz
          .Byte(0x41).Byte(6).Word(CacheHandle).Word(NoHandle).Word(NoHandle)  // populated and enabled
          .Text("").Text("").Text("")
          .Byte(1).Byte(1).Byte(1).Word(0x04).Word(1)                        // one 64-bit core
          .Word(1).Word(1).Word(1),
      SmbiosRecord(7, CacheHandle)
          .Text("L1 Cache").Word(0x0180).Word(64).Word(64)                   // write back; 64 KiB
          .Word(0x20).Word(0x20).Byte(0).Byte(5).Byte(5).Byte(5),            // unified, 4-way
      SmbiosRecord(9, 0x0900)                                                // the Express port's slot
          .Text("Slot 1").Byte(0xA5).Byte(0x0A).Byte(4).Byte(3).Word(1)      // x4, in use
          .Byte(0x04).Byte(0x01).Word(0).Byte(0).Byte(3 << 3),
      SmbiosRecord(16, MemoryArrayHandle)
          .Byte(3).Byte(3).Byte(3).Dword(RamKilobytes).Word(NoErrorInformation).Word(1).Qword(0),
      SmbiosRecord(17, 0x1100)                                               // memory device
          .Word(MemoryArrayHandle).Word(NoErrorInformation).Word(64).Word(64).Word(RamKilobytes / 1024)
          .Byte(9).Byte(0).Text("DIMM 0").Text("Bank 0").Byte(0x18).Word(0x80).Word(1600)  // a DDR3 DIMM
          .Text("Kestrane").Text("").Text("").Text("")
          .Byte(1).Dword(0).Word(1600).Word(1500).Word(1500).Word(1500),
      SmbiosRecord(19, 0x1300)                                               // mapped addresses, in KiB
          .Dword(Memory::RamBase / 1024).Dword(Memory::RamBase / 1024 + RamKilobytes - 1)
          .Word(MemoryArrayHandle).Byte(1).Qword(0).Qword(0),
      SmbiosRecord(32, 0x2000).Zeros(7),                                     // booted without errors
      SmbiosRecord(SMBIOS_TYPE_END_OF_TABLE, 0x7F00),
  };
}
// clang-format on

UINT8 ChecksumFor(ByteSpan Bytes) { return static_cast<UINT8>(-std::reduce(Bytes.begin(), Bytes.end(), 0)); }

// The address goes in as the highest one allowed and comes back as the one chosen. The limit keeps
// the table within reach of the 32-bit address in a 2.x entry point. Runtime services data
// outlives the boot services.
UINT8* TakePages(Machine& Owner, UINTN Size) {
  // The page count rounds down and adds one, so it is never zero: 100 bytes take one page, and
  // exactly 4096 take two.
  EFI_PHYSICAL_ADDRESS Address = UINT32_MAX;
  if (IsError(Owner.Boot().AllocatePages(AllocateMaxAddress, EfiRuntimeServicesData, Size / EFI_PAGE_SIZE + 1,
                                         &Address))) {
    throw std::runtime_error("no memory for the SMBIOS tables");
  }
  auto* Pages = reinterpret_cast<UINT8*>(Address);
  Owner.Release(Pages);
  return Pages;
}

// Describes the table to readers of the 2.x kind, which need the number of structures and the size
// of the largest, strings included. Version 2.8 becomes the revision byte 0x28.
SMBIOS_TABLE_ENTRY_POINT EntryPointFor(SmbiosVersion Version, ByteSpan Table,
                                       const std::vector<SmbiosRecord>& Records) {
  SMBIOS_TABLE_ENTRY_POINT Entry{.AnchorString = Entry.Anchor,
                                 .EntryPointLength = sizeof(Entry),
                                 .MajorVersion = Version.Major,
                                 .MinorVersion = Version.Minor,
                                 .IntermediateAnchorString = {'_', 'D', 'M', 'I', '_'},
                                 .TableLength = static_cast<UINT16>(Table.size()),
                                 .TableAddress = static_cast<UINT32>(reinterpret_cast<UINTN>(Table.data())),
                                 .NumberOfSmbiosStructures = static_cast<UINT16>(Records.size()),
                                 .SmbiosBcdRevision = static_cast<UINT8>(Version.Major << 4 | Version.Minor)};
  for (const SmbiosRecord& Record : Records) {
    Entry.MaxStructureSize =
        static_cast<UINT16>(std::max<UINTN>(Entry.MaxStructureSize, Record.Bytes().size()));
  }
  // The intermediate part lies inside the whole, so its checksum must be set first, or the outer
  // one would no longer fit. Each is computed while its own field is still zero, and brings the
  // sum to 0 modulo 256: bytes that add up to 0x1F3 get 0x0D.
  Entry.IntermediateChecksum =
      ChecksumFor(BytesOf(Entry).subspan(offsetof(SMBIOS_TABLE_ENTRY_POINT, IntermediateAnchorString)));
  Entry.EntryPointStructureChecksum = ChecksumFor(BytesOf(Entry));
  return Entry;
}

// This kind has a 64-bit address and no count of structures, so a reader finds the end by the
// end-of-table record or the maximum size.
SMBIOS_TABLE_3_0_ENTRY_POINT EntryPoint3For(SmbiosVersion Version, ByteSpan Table) {
  SMBIOS_TABLE_3_0_ENTRY_POINT Entry{.AnchorString = Entry.Anchor,
                                     .EntryPointLength = sizeof(Entry),
                                     .MajorVersion = Version.Major,
                                     .MinorVersion = Version.Minor,
                                     .EntryPointRevision = 1,
                                     .TableMaximumSize = static_cast<UINT32>(Table.size()),
                                     .TableAddress = reinterpret_cast<UINTN>(Table.data())};
  Entry.EntryPointStructureChecksum = ChecksumFor(BytesOf(Entry));
  return Entry;
}

}  // namespace

// Writes the lowest byte first: Word(0x0180) adds 0x80 and then 0x01. Zeros may ask for more than
// eight bytes, because a value of zero stays zero however often it is shifted.
SmbiosRecord& SmbiosRecord::Number(UINT64 Value, UINTN Size) {
  for (; Size > 0; --Size, Value >>= 8) {
    mFields.push_back(static_cast<UINT8>(Value));
  }
  return *this;
}

SmbiosRecord& SmbiosRecord::Text(std::string_view Added) {
  if (Added.empty()) {
    return Byte(0);
  }
  // Strings wait in a list of their own because they follow all the fields. They are numbered from
  // 1 in the order added, so the firmware record's three texts get 1, 2 and 3.
  mStrings.insert(mStrings.end(), Added.begin(), Added.end());
  mStrings.push_back(0);
  return Byte(++mStringCount);
}

std::vector<UINT8> SmbiosRecord::Bytes() const {
  std::vector<UINT8> Whole = mFields;
  // The constructor left a zero here, as the length is known only now. It counts the header and
  // the fields, but not the strings.
  Whole[offsetof(EFI_SMBIOS_TABLE_HEADER, Length)] = static_cast<UINT8>(mFields.size());
  Whole.insert(Whole.end(), mStrings.begin(), mStrings.end());
  // A structure ends with two zero bytes. The last string brings one of them; without strings both
  // are added. The record of type 32 has 4 + 7 = 11 bytes of fields, and so takes 13.
  Whole.insert(Whole.end(), mStrings.empty() ? 2 : 1, 0);
  return Whole;
}

// The delegated constructor publishes the 2.8 table first, and the 3.0 table then joins it, with
// structures of its own.
SmbiosTables::SmbiosTables(Machine& Owner) : SmbiosTables(Owner, {2, 8}, HostRecords()) {
  Publish(Owner, {3, 0}, HostRecords());
}

SmbiosTables::SmbiosTables(Machine& Owner, SmbiosVersion Version, const std::vector<SmbiosRecord>& Records) {
  Publish(Owner, Version, Records);
}

void SmbiosTables::Publish(Machine& Owner, SmbiosVersion Version, const std::vector<SmbiosRecord>& Records) {
  std::vector<UINT8> Structures;
  for (const SmbiosRecord& Record : Records) {
    std::ranges::copy(Record.Bytes(), std::back_inserter(Structures));
  }
  UINT8* Pages = TakePages(Owner, EntryPointRoom + Structures.size());
  const std::span Table(Pages + EntryPointRoom, Structures.size());
  std::ranges::copy(Structures, Table.begin());

  // The major version alone decides, so one call sets just one of the two pointers.
  const bool IsThird = Version.Major >= 3;
  if (IsThird) {
    // Built in place at the start of the pages, so that a change made through the member shows in
    // the published table.
    EntryPoint3 = new (Pages) auto(EntryPoint3For(Version, Table));
  } else {
    EntryPoint = new (Pages) auto(EntryPointFor(Version, Table, Records));
  }
  // The two kinds have different GUIDs, so neither replaces the other.
  Ignore(Owner.Boot().InstallConfigurationTable(IsThird ? &SMBIOS3_TABLE_GUID : &SMBIOS_TABLE_GUID, Pages));
}

}  // namespace host
