// PCI: the root bridge's address spaces, and the I/O protocol of each function behind it.
#pragma once

#include "uefi/system_table.h"

// Root bridges

enum EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_WIDTH : UINT32 {
  // The twelve widths form three groups of four, so a value splits into two parts: its low two
  // bits are log2 of the unit's bytes and the rest is the group. EfiPciWidthFillUint32 is 10, so
  // 10 & 3 = 2 gives 4 bytes and 10 >> 2 = 2 gives the fill group. Inserting or moving an entry
  // would break both parts.
  EfiPciWidthUint8,
  EfiPciWidthUint16,
  EfiPciWidthUint32,
  EfiPciWidthUint64,
  // A FIFO width moves through the buffer but stays at one device address; a fill width does the
  // opposite and writes one value over a range.
  EfiPciWidthFifoUint8,
  EfiPciWidthFifoUint16,
  EfiPciWidthFifoUint32,
  EfiPciWidthFifoUint64,
  EfiPciWidthFillUint8,
  EfiPciWidthFillUint16,
  EfiPciWidthFillUint32,
  EfiPciWidthFillUint64,
  EfiPciWidthMaximum,
};

// An address in configuration space. A register above 0xFF goes in the upper half.
constexpr UINT64 EFI_PCI_ADDRESS(UINT8 Bus, UINT8 Device, UINT8 Function, UINT32 Register) {
  // Each part is widened before its shift, because a UINT8 promotes to a signed int and a bus of
  // 0x80 or more would reach its sign bit. Bus 1, device 2, function 3 and register 0x10 give
  // 0x01020310. Register 0x100 would run into the function's bits, so it gives 0x0000010001020300,
  // with the low byte 0.
  return UINT64{Bus} << 24 | UINT64{Device} << 16 | UINT64{Function} << 8 |
         (Register <= 0xFF ? UINT64{Register} : UINT64{Register} << 32);
}

// Configuration() gives a run of these, closed by an end tag.
struct [[gnu::packed]] EFI_ACPI_ADDRESS_SPACE_DESCRIPTOR {
  UINT8 Desc;
  UINT16 Len;  // Of what follows this member.
  UINT8 ResType;
  UINT8 GenFlag;
  UINT8 SpecificFlag;
  UINT64 AddrSpaceGranularity;
  UINT64 AddrRangeMin;
  UINT64 AddrRangeMax;
  UINT64 AddrTranslationOffset;
  UINT64 AddrLen;
};
// Packing keeps Len at offset 1. A walk steps by Len + 3, which for this descriptor is 43 + 3 =
// 46.
static_assert(sizeof(EFI_ACPI_ADDRESS_SPACE_DESCRIPTOR) == 46);

// Shorter than the other descriptor, so a walk must look at Desc before it reads Len or anything
// beyond.
struct EFI_ACPI_END_TAG_DESCRIPTOR {
  UINT8 Desc;
  UINT8 Checksum;
};

inline constexpr UINT8 ACPI_ADDRESS_SPACE_DESCRIPTOR = 0x8A;
inline constexpr UINT8 ACPI_END_TAG_DESCRIPTOR = 0x79;
inline constexpr UINT8 ACPI_ADDRESS_SPACE_TYPE_MEM = 0;
inline constexpr UINT8 ACPI_ADDRESS_SPACE_TYPE_IO = 1;
inline constexpr UINT8 ACPI_ADDRESS_SPACE_TYPE_BUS = 2;

struct EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL {
  static constexpr EFI_GUID Guid = "2F707EBB-4A1A-11D4-9A38-0090273FC14D"_guid;

  using Self = EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL;
  using Width = EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_WIDTH;
  using Poll = EFI_STATUS (*)(Self* This, Width Unit, UINT64 Address, UINT64 Mask, UINT64 Value, UINT64 Delay,
                              UINT64* Last);
  // Count is in units of the width, not bytes: 4 with EfiPciWidthUint32 moves 16 bytes.
  struct Access {
    EFI_STATUS (*Read)(Self* This, Width Unit, UINT64 Address, UINTN Count, void* Data);
    EFI_STATUS (*Write)(Self* This, Width Unit, UINT64 Address, UINTN Count, const void* Data);
  };

  EFI_HANDLE ParentHandle;
  // A poll reads until the value masked with Mask equals Value, or until Delay, in steps of 100
  // ns, runs out. Last gets the final value read in either case.
  Poll PollMem;
  Poll PollIo;
  Access Mem;
  Access Io;
  // Takes addresses in the form that EFI_PCI_ADDRESS builds.
  Access Pci;
  EFI_STATUS (*CopyMem)(Self* This, Width Unit, UINT64 Destination, UINT64 Source, UINTN Count);
  // Size is read and written: fewer bytes may be mapped than were asked for, so a long transfer
  // has to loop. Mapping must be kept for Unmap.
  EFI_STATUS (*Map)(Self* This, UINT32 Operation, void* HostAddress, UINTN* Size,
                    EFI_PHYSICAL_ADDRESS* DeviceAddress, void** Mapping);
  EFI_STATUS (*Unmap)(Self* This, void* Mapping);
  EFI_STATUS (*AllocateBuffer)(Self* This, EFI_ALLOCATE_TYPE Type, EFI_MEMORY_TYPE MemoryType, UINTN Pages,
                               void** HostAddress, UINT64 Attributes);
  EFI_STATUS (*FreeBuffer)(Self* This, UINTN Pages, void* HostAddress);
  EFI_STATUS (*Flush)(Self* This);
  EFI_STATUS (*GetAttributes)(Self* This, UINT64* Supports, UINT64* Attributes);
  EFI_STATUS (*SetAttributes)(Self* This, UINT64 Attributes, UINT64* ResourceBase, UINT64* ResourceLength);
  EFI_STATUS (*Configuration)(Self* This, const void** Resources);
  UINT32 SegmentNumber;
};
// ParentHandle, two polls and three pairs make 9 slots, and eight functions follow: 17 * 8 = 136.
static_assert(offsetof(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL, Configuration) == 136);
static_assert(sizeof(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL) == 152);

// Functions

enum EFI_PCI_IO_PROTOCOL_WIDTH : UINT32 {
  EfiPciIoWidthUint8,
  EfiPciIoWidthUint16,
  EfiPciIoWidthUint32,
  EfiPciIoWidthUint64,
  EfiPciIoWidthFifoUint8,
  EfiPciIoWidthFifoUint16,
  EfiPciIoWidthFifoUint32,
  EfiPciIoWidthFifoUint64,
  EfiPciIoWidthFillUint8,
  EfiPciIoWidthFillUint16,
  EfiPciIoWidthFillUint32,
  EfiPciIoWidthFillUint64,
  EfiPciIoWidthMaximum,
};

struct EFI_PCI_IO_PROTOCOL {
  static constexpr EFI_GUID Guid = "4CF5B200-68B8-4CA5-9EEC-B23E3F50029A"_guid;

  using Self = EFI_PCI_IO_PROTOCOL;
  using Width = EFI_PCI_IO_PROTOCOL_WIDTH;
  using Poll = EFI_STATUS (*)(Self* This, Width Unit, UINT8 Bar, UINT64 Offset, UINT64 Mask, UINT64 Value,
                              UINT64 Delay, UINT64* Last);
  // Offset counts from the start of the given BAR, so a driver needs no absolute address, unlike
  // with the root bridge.
  struct Access {
    EFI_STATUS (*Read)(Self* This, Width Unit, UINT8 Bar, UINT64 Offset, UINTN Count, void* Data);
    EFI_STATUS (*Write)(Self* This, Width Unit, UINT8 Bar, UINT64 Offset, UINTN Count, const void* Data);
  };
  struct ConfigAccess {
    EFI_STATUS (*Read)(Self* This, Width Unit, UINT32 Offset, UINTN Count, void* Data);
    EFI_STATUS (*Write)(Self* This, Width Unit, UINT32 Offset, UINTN Count, const void* Data);
  };

  Poll PollMem;
  Poll PollIo;
  Access Mem;
  Access Io;
  ConfigAccess Pci;
  EFI_STATUS (*CopyMem)(Self* This, Width Unit, UINT8 DestinationBar, UINT64 DestinationOffset,
                        UINT8 SourceBar, UINT64 SourceOffset, UINTN Count);
  EFI_STATUS (*Map)(Self* This, UINT32 Operation, void* HostAddress, UINTN* Size,
                    EFI_PHYSICAL_ADDRESS* DeviceAddress, void** Mapping);
  EFI_STATUS (*Unmap)(Self* This, void* Mapping);
  EFI_STATUS (*AllocateBuffer)(Self* This, EFI_ALLOCATE_TYPE Type, EFI_MEMORY_TYPE MemoryType, UINTN Pages,
                               void** HostAddress, UINT64 Attributes);
  EFI_STATUS (*FreeBuffer)(Self* This, UINTN Pages, void* HostAddress);
  EFI_STATUS (*Flush)(Self* This);
  EFI_STATUS (*GetLocation)(Self* This, UINTN* Segment, UINTN* Bus, UINTN* Device, UINTN* Function);
  EFI_STATUS (*Attributes)(Self* This, UINT32 Operation, UINT64 Bits, UINT64* Current);
  // Resources gets a run of address space descriptors closed by an end tag, from the pool; the
  // caller frees it.
  EFI_STATUS (*GetBarAttributes)(Self* This, UINT8 Bar, UINT64* Supports, void** Resources);
  EFI_STATUS (*SetBarAttributes)(Self* This, UINT64 Bits, UINT8 Bar, UINT64* Offset, UINT64* Length);
  UINT64 RomSize;
  void* RomImage;
};
static_assert(offsetof(EFI_PCI_IO_PROTOCOL, GetLocation) == 112);
static_assert(sizeof(EFI_PCI_IO_PROTOCOL) == 160);
