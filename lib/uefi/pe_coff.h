// The headers of executable images: PE32 and PE32+, and the terse form of the PI standard.
// Every member lies at its natural alignment, so none of these needs packing.
#pragma once

#include "uefi/types.h"

// Gives the byte layout of executable images, so that a loader can read the headers in place. In a
// PE file the DOS header leads through e_lfanew to the NT signature and file header, and Magic
// then tells which optional header follows. Its directories locate the relocations, resources and
// debug entries, and the section headers come after it. A terse image begins with its own header
// instead, directly followed by the section headers. From either form, a debug entry of the
// CodeView type leads to a record that identifies the symbol file.
inline constexpr UINT16 EFI_IMAGE_DOS_SIGNATURE = 0x5A4D;        // "MZ"
inline constexpr UINT32 EFI_IMAGE_NT_SIGNATURE = 0x00004550;     // "PE"
inline constexpr UINT16 EFI_TE_IMAGE_HEADER_SIGNATURE = 0x5A56;  // "VZ"

inline constexpr UINT16 EFI_IMAGE_MACHINE_IA32 = 0x014C;
inline constexpr UINT16 EFI_IMAGE_MACHINE_ARMTHUMB_MIXED = 0x01C2;
inline constexpr UINT16 EFI_IMAGE_MACHINE_IA64 = 0x0200;
inline constexpr UINT16 EFI_IMAGE_MACHINE_EBC = 0x0EBC;
inline constexpr UINT16 EFI_IMAGE_MACHINE_X64 = 0x8664;
inline constexpr UINT16 EFI_IMAGE_MACHINE_AARCH64 = 0xAA64;

inline constexpr UINT16 EFI_IMAGE_SUBSYSTEM_EFI_APPLICATION = 10;
inline constexpr UINT16 EFI_IMAGE_SUBSYSTEM_EFI_BOOT_SERVICE_DRIVER = 11;
inline constexpr UINT16 EFI_IMAGE_SUBSYSTEM_EFI_RUNTIME_DRIVER = 12;

struct EFI_IMAGE_DOS_HEADER {
  UINT16 e_magic;
  // Fills bytes 2 to 59, which puts e_lfanew at offset 60, where every PE file has it.
  std::array<UINT16, 29> Unused;
  UINT32 e_lfanew;  // Where the PE signature is.
};
static_assert(sizeof(EFI_IMAGE_DOS_HEADER) == 64);

struct EFI_IMAGE_FILE_HEADER {
  UINT16 Machine;
  UINT16 NumberOfSections;
  UINT32 TimeDateStamp;
  UINT32 PointerToSymbolTable;
  UINT32 NumberOfSymbols;
  // The section headers start this many bytes after the start of the optional header, so find them
  // with this value and not with sizeof. With e_lfanew at 0x80 and a size of 240, they start at
  // 0x80 + 4 + 20 + 240 = 0x188.
  UINT16 SizeOfOptionalHeader;
  UINT16 Characteristics;
};
static_assert(sizeof(EFI_IMAGE_FILE_HEADER) == 20);

// An image with this bit has no relocations to apply, so it can run only at its ImageBase.
inline constexpr UINT16 EFI_IMAGE_FILE_RELOCS_STRIPPED = 0x0001;
inline constexpr UINT16 EFI_IMAGE_FILE_EXECUTABLE_IMAGE = 0x0002;

struct EFI_IMAGE_DATA_DIRECTORY {
  // Relative to the image's base once loaded, not an offset in the file; the section headers
  // translate between the two.
  UINT32 VirtualAddress;
  UINT32 Size;
};
static_assert(sizeof(EFI_IMAGE_DATA_DIRECTORY) == 8);

// These are indexes into DataDirectory, and one is valid only when it is below
// NumberOfRvaAndSizes. With a count of 5 the last entry is 4, so there is no relocation directory.
inline constexpr UINT32 EFI_IMAGE_DIRECTORY_ENTRY_RESOURCE = 2;
inline constexpr UINT32 EFI_IMAGE_DIRECTORY_ENTRY_BASERELOC = 5;
inline constexpr UINT32 EFI_IMAGE_DIRECTORY_ENTRY_DEBUG = 6;
inline constexpr UINT32 EFI_IMAGE_NUMBER_OF_DIRECTORY_ENTRIES = 16;

inline constexpr UINT16 EFI_IMAGE_NT_OPTIONAL_HDR32_MAGIC = 0x010B;
inline constexpr UINT16 EFI_IMAGE_NT_OPTIONAL_HDR64_MAGIC = 0x020B;

// In both forms, only the first NumberOfRvaAndSizes directories need be in the file.
struct EFI_IMAGE_OPTIONAL_HEADER32 {
  // Lies at offset 0 in both forms, so it can be read before the form is known.
  UINT16 Magic;
  UINT8 MajorLinkerVersion;
  UINT8 MinorLinkerVersion;
  UINT32 SizeOfCode;
  UINT32 SizeOfInitializedData;
  UINT32 SizeOfUninitializedData;
  UINT32 AddressOfEntryPoint;
  UINT32 BaseOfCode;
  // Only this form has the member. With the 4-byte ImageBase it fills the same 8 bytes as the wide
  // ImageBase of the other form, so the members from SectionAlignment to DllCharacteristics have
  // equal offsets in both.
  UINT32 BaseOfData;
  UINT32 ImageBase;
  UINT32 SectionAlignment;
  UINT32 FileAlignment;
  UINT16 MajorOperatingSystemVersion;
  UINT16 MinorOperatingSystemVersion;
  UINT16 MajorImageVersion;
  UINT16 MinorImageVersion;
  UINT16 MajorSubsystemVersion;
  UINT16 MinorSubsystemVersion;
  UINT32 Win32VersionValue;
  UINT32 SizeOfImage;
  UINT32 SizeOfHeaders;
  UINT32 CheckSum;
  UINT16 Subsystem;
  UINT16 DllCharacteristics;
  UINT32 SizeOfStackReserve;
  UINT32 SizeOfStackCommit;
  UINT32 SizeOfHeapReserve;
  UINT32 SizeOfHeapCommit;
  UINT32 LoaderFlags;
  UINT32 NumberOfRvaAndSizes;
  std::array<EFI_IMAGE_DATA_DIRECTORY, EFI_IMAGE_NUMBER_OF_DIRECTORY_ENTRIES> DataDirectory;
};
static_assert(sizeof(EFI_IMAGE_OPTIONAL_HEADER32) == 224);

struct EFI_IMAGE_OPTIONAL_HEADER64 {
  UINT16 Magic;
  UINT8 MajorLinkerVersion;
  UINT8 MinorLinkerVersion;
  UINT32 SizeOfCode;
  UINT32 SizeOfInitializedData;
  UINT32 SizeOfUninitializedData;
  UINT32 AddressOfEntryPoint;
  UINT32 BaseOfCode;
  UINT64 ImageBase;
  UINT32 SectionAlignment;
  UINT32 FileAlignment;
  UINT16 MajorOperatingSystemVersion;
  UINT16 MinorOperatingSystemVersion;
  UINT16 MajorImageVersion;
  UINT16 MinorImageVersion;
  UINT16 MajorSubsystemVersion;
  UINT16 MinorSubsystemVersion;
  UINT32 Win32VersionValue;
  UINT32 SizeOfImage;
  UINT32 SizeOfHeaders;
  UINT32 CheckSum;
  UINT16 Subsystem;
  UINT16 DllCharacteristics;
  UINT64 SizeOfStackReserve;
  UINT64 SizeOfStackCommit;
  UINT64 SizeOfHeapReserve;
  UINT64 SizeOfHeapCommit;
  UINT32 LoaderFlags;
  UINT32 NumberOfRvaAndSizes;
  std::array<EFI_IMAGE_DATA_DIRECTORY, EFI_IMAGE_NUMBER_OF_DIRECTORY_ENTRIES> DataDirectory;
};
// The four stack and heap sizes are 8 bytes each here, so the directories start at 112 instead of
// 96; 112 + 16 * 8 = 240.
static_assert(sizeof(EFI_IMAGE_OPTIONAL_HEADER64) == 240);

struct EFI_IMAGE_NT_HEADERS32 {
  UINT32 Signature;
  EFI_IMAGE_FILE_HEADER FileHeader;
  EFI_IMAGE_OPTIONAL_HEADER32 OptionalHeader;
};
static_assert(sizeof(EFI_IMAGE_NT_HEADERS32) == 248);

struct EFI_IMAGE_NT_HEADERS64 {
  UINT32 Signature;
  EFI_IMAGE_FILE_HEADER FileHeader;
  EFI_IMAGE_OPTIONAL_HEADER64 OptionalHeader;
};
static_assert(sizeof(EFI_IMAGE_NT_HEADERS64) == 264);

// Stands in place of the first StrippedSize bytes of a PE image, whose addresses it keeps.
struct EFI_TE_IMAGE_HEADER {
  UINT16 Signature;
  UINT16 Machine;
  UINT8 NumberOfSections;
  UINT8 Subsystem;
  // To turn an address into an offset from this header, subtract StrippedSize and add the header's
  // 40 bytes. With 0x200 stripped, address 0x1000 lies at 0x1000 - 0x200 + 0x28 = 0xE28.
  UINT16 StrippedSize;
  UINT32 AddressOfEntryPoint;
  UINT32 BaseOfCode;
  UINT64 ImageBase;
  std::array<EFI_IMAGE_DATA_DIRECTORY, 2> DataDirectory;
};
static_assert(sizeof(EFI_TE_IMAGE_HEADER) == 40);

// The terse header numbers its two directories on its own: relocations are 0 here but 5 in a PE
// image.
inline constexpr UINT32 EFI_TE_IMAGE_DIRECTORY_ENTRY_BASERELOC = 0;
inline constexpr UINT32 EFI_TE_IMAGE_DIRECTORY_ENTRY_DEBUG = 1;

struct EFI_IMAGE_SECTION_HEADER {
  // A name of exactly eight characters has no terminator, so it can't be read as a plain string.
  std::array<CHAR8, 8> Name;
  // When this exceeds SizeOfRawData, the loader fills the rest with zeros: 0x1800 against 0x1000
  // leaves 0x800 zero bytes. The raw size can also be the larger, as it is rounded up to
  // FileAlignment.
  UINT32 VirtualSize;
  UINT32 VirtualAddress;
  UINT32 SizeOfRawData;
  UINT32 PointerToRawData;
  UINT32 PointerToRelocations;
  UINT32 PointerToLinenumbers;
  UINT16 NumberOfRelocations;
  UINT16 NumberOfLinenumbers;
  UINT32 Characteristics;
};
static_assert(sizeof(EFI_IMAGE_SECTION_HEADER) == 40);

inline constexpr UINT32 EFI_IMAGE_SCN_CNT_CODE = 0x00000020;
inline constexpr UINT32 EFI_IMAGE_SCN_CNT_INITIALIZED_DATA = 0x00000040;
inline constexpr UINT32 EFI_IMAGE_SCN_MEM_EXECUTE = 0x20000000;
inline constexpr UINT32 EFI_IMAGE_SCN_MEM_READ = 0x40000000;
inline constexpr UINT32 EFI_IMAGE_SCN_MEM_WRITE = 0x80000000;

struct EFI_IMAGE_DEBUG_DIRECTORY_ENTRY {
  UINT32 Characteristics;
  UINT32 TimeDateStamp;
  UINT16 MajorVersion;
  UINT16 MinorVersion;
  UINT32 Type;
  UINT32 SizeOfData;
  UINT32 RVA;
  UINT32 FileOffset;
};
// The debug directory is an array of these, so its Size divided by 28 gives the count: 56 bytes
// hold two entries.
static_assert(sizeof(EFI_IMAGE_DEBUG_DIRECTORY_ENTRY) == 28);

inline constexpr UINT32 EFI_IMAGE_DEBUG_TYPE_CODEVIEW = 2;

// The forms of CodeView record. The name of the symbol file follows each, in ASCII with a terminator.

struct EFI_IMAGE_DEBUG_CODEVIEW_NB10_ENTRY {
  // Compare the record's first four bytes with each Magic before choosing a struct, because the
  // name starts at a different offset in each: 16 here, 24 for RSDS and 20 for MTOC.
  static constexpr UINT32 Magic = Signature32("NB10");

  UINT32 Signature;
  UINT32 Offset;
  UINT32 TimeDateStamp;
  UINT32 Age;
};
static_assert(sizeof(EFI_IMAGE_DEBUG_CODEVIEW_NB10_ENTRY) == 16);

struct EFI_IMAGE_DEBUG_CODEVIEW_RSDS_ENTRY {
  static constexpr UINT32 Magic = Signature32("RSDS");

  UINT32 Signature;
  EFI_GUID Identity;
  UINT32 Age;
};
static_assert(sizeof(EFI_IMAGE_DEBUG_CODEVIEW_RSDS_ENTRY) == 24);

struct EFI_IMAGE_DEBUG_CODEVIEW_MTOC_ENTRY {
  static constexpr UINT32 Magic = Signature32("MTOC");

  UINT32 Signature;
  EFI_GUID Identity;
};
static_assert(sizeof(EFI_IMAGE_DEBUG_CODEVIEW_MTOC_ENTRY) == 20);
