// The images in the expansion ROM of a PCI card.
#pragma once

#include "uefi/types.h"

// Sizes are counted in these.
inline constexpr UINTN PCI_ROM_BLOCK_SIZE = 512;

// Every image has the first and the last member. The others are those of a UEFI image.
struct [[gnu::packed]] EFI_PCI_EXPANSION_ROM_HEADER {
  static constexpr UINT16 ExpectedSignature = 0xAA55;
  static constexpr UINT32 ExpectedEfiSignature = 0x0EF1;
  enum class Compression : UINT16 { None, Uefi };

  UINT16 Signature;
  UINT16 InitializationSize;
  UINT32 EfiSignature;
  UINT16 EfiSubsystem;
  UINT16 EfiMachineType;
  Compression CompressionType;
  UINT8 Reserved[8];
  UINT16 EfiImageHeaderOffset;
  UINT16 PcirOffset;
};
static_assert(sizeof(EFI_PCI_EXPANSION_ROM_HEADER) == 0x1A);

struct PCI_DATA_STRUCTURE {
  static constexpr UINT32 ExpectedSignature = Signature32("PCIR");
  static constexpr UINT8 UefiCodeType = 3;
  static constexpr UINT8 LastImageIndicator = 0x80;

  UINT32 Signature;
  UINT16 VendorId;
  UINT16 DeviceId;
  UINT16 Reserved0;
  UINT16 Length;
  UINT8 Revision;
  UINT8 ClassCode[3];
  UINT16 ImageLength;
  UINT16 CodeRevision;
  UINT8 CodeType;
  UINT8 Indicator;
  UINT16 Reserved1;
};
static_assert(sizeof(PCI_DATA_STRUCTURE) == 24 && alignof(PCI_DATA_STRUCTURE) == 4);
