#include "qemu/emulator_tuning.h"

#include "base/byte_reader.h"
#include "base/protocol.h"
#include "qemu/boot_services.h"
#include "uefi/device_tree.h"
#include "uefi/loaded_image.h"

namespace qemu {
namespace {

constinit bool gUnderEmulator = false;

// The root node's "compatible" property names the machine; QEMU's "virt" machine gives this one name.
constexpr std::string_view EmulatedMachine = "linux,dummy-virt";

// Of the flattened device tree of devicetree.org's specification: the header's fields that are used, as
// offsets of big-endian words, and the tokens of the structure block.
constexpr UINTN StructureOffsetField = 8;
constexpr UINTN StringsOffsetField = 12;
constexpr UINT32 BeginNode = 1;
constexpr UINT32 Property = 3;
constexpr UINT32 Nop = 4;

EFI_STATUS SkipToWord(ByteReader& Reader) { return Reader.Skip((4 - Reader.Position() % 4) % 4); }

// Whether the root node's "compatible" list holds the name. The tree comes from the firmware, and is read
// as it would be from anywhere else.
Result<bool> RootIsCompatibleWith(ByteSpan Tree, std::string_view Name) {
  const ByteSpan Structure = Tree.subspan(
      std::min<UINTN>(std::byteswap(TRY(ReadAt<UINT32>(Tree, StructureOffsetField))), Tree.size()));
  const ByteSpan Strings = Tree.subspan(
      std::min<UINTN>(std::byteswap(TRY(ReadAt<UINT32>(Tree, StringsOffsetField))), Tree.size()));
  ByteReader Reader(Structure);
  if (TRY(Reader.ReadBigEndian<UINT32>()) != BeginNode || !TRY(Reader.ReadString8()).empty()) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  TRY(SkipToWord(Reader));
  // The root's properties come before its first child.
  for (;;) {
    const UINT32 Token = TRY(Reader.ReadBigEndian<UINT32>());
    if (Token == Nop) {
      continue;
    }
    if (Token != Property) {
      return false;
    }
    const UINT32 Length = TRY(Reader.ReadBigEndian<UINT32>());
    const UINT32 NameOffset = TRY(Reader.ReadBigEndian<UINT32>());
    ByteReader Value(TRY(Reader.Take(Length)));
    TRY(SkipToWord(Reader));
    ByteReader PropertyName(Strings.subspan(std::min<UINTN>(NameOffset, Strings.size())));
    if (TRY(PropertyName.ReadString8()) != std::string_view("compatible")) {
      continue;
    }
    while (!Value.AtEnd()) {
      if (TRY(Value.ReadString8()) == Name) {
        return true;
      }
    }
    return false;
  }
}

bool MachineIsEmulated() {
  const void* Tree = OrEmpty(FindConfigurationTableByGuid(EFI_DTB_TABLE_GUID));
  if (Tree == nullptr) {
    return false;
  }
  const auto Header = LoadUnaligned<DEVICE_TREE_HEADER>(Tree);
  return std::byteswap(Header.Magic) == DEVICE_TREE_HEADER::ExpectedMagic &&
         OrEmpty(RootIsCompatibleWith(BytesAt(Tree, std::byteswap(Header.TotalSize)), EmulatedMachine));
}

// U-Boot hands out memory in which code that ran before, such as GRUB's, may still be translated, and the
// emulator sends every store to a page that holds such translations down its slow path, until the page
// holds none. Writing the memory once as it changes owner throws them all out; after GRUB had run, that
// made scripts four times as fast and a download five and a half. Only a program that has returned leaves
// such memory behind, so the writes wait for one: any before the platform, or one since.
constinit bool gMemoryMayHoldCode = true;
constinit decltype(EFI_BOOT_SERVICES::AllocatePool) gFirmwareAllocatePool = nullptr;
constinit decltype(EFI_BOOT_SERVICES::AllocatePages) gFirmwareAllocatePages = nullptr;
constinit decltype(EFI_BOOT_SERVICES::LoadImage) gFirmwareLoadImage = nullptr;
constinit decltype(EFI_BOOT_SERVICES::StartImage) gFirmwareStartImage = nullptr;

EFI_STATUS AllocatePool(EFI_MEMORY_TYPE Type, UINTN Size, void** Memory) {
  TRY(gFirmwareAllocatePool(Type, Size, Memory));
  if (gMemoryMayHoldCode) {
    ZeroMem(*Memory, Size);
  }
  return EFI_SUCCESS;
}

EFI_STATUS AllocatePages(EFI_ALLOCATE_TYPE How, EFI_MEMORY_TYPE Type, UINTN Count,
                         EFI_PHYSICAL_ADDRESS* Memory) {
  TRY(gFirmwareAllocatePages(How, Type, Count, Memory));
  if (gMemoryMayHoldCode) {
    ZeroMem(reinterpret_cast<void*>(*Memory), Count * EFI_PAGE_SIZE);
  }
  return EFI_SUCCESS;
}

// The loader writes each section, but not the rest of the section's last page. The image has not run yet,
// so storing each word as it is disturbs nothing.
EFI_STATUS LoadImage(BOOLEAN BootPolicy, EFI_HANDLE Parent, const EFI_DEVICE_PATH_PROTOCOL* Path,
                     const void* Source, UINTN SourceSize, EFI_HANDLE* Image) {
  TRY(gFirmwareLoadImage(BootPolicy, Parent, Path, Source, SourceSize, Image));
  const auto Loaded = ProtocolOn<EFI_LOADED_IMAGE_PROTOCOL>(*Image);
  if (gMemoryMayHoldCode && Loaded) {
    auto* Word = static_cast<volatile UINT64*>((*Loaded)->ImageBase);
    for (UINT64 Left = (*Loaded)->ImageSize / sizeof(UINT64); Left != 0; --Left, ++Word) {
      *Word = *Word;
    }
  }
  return EFI_SUCCESS;
}

// An application is unloaded when it returns, and its memory goes back to U-Boot; a driver stays.
EFI_STATUS StartImage(EFI_HANDLE Image, UINTN* ExitDataSize, CHAR16** ExitData) {
  const auto Loaded = ProtocolOn<EFI_LOADED_IMAGE_PROTOCOL>(Image);
  const bool IsApplication = Loaded && (*Loaded)->ImageCodeType == EfiLoaderCode;
  gMemoryMayHoldCode = gMemoryMayHoldCode && !IsApplication;
  const EFI_STATUS Status = gFirmwareStartImage(Image, ExitDataSize, ExitData);
  gMemoryMayHoldCode = gMemoryMayHoldCode || IsApplication;
  return Status;
}

// The emulator sizes its table of address translations, which is direct-mapped, only when the table is
// invalidated, by how full it was since the last time. Nothing invalidates it while the firmware runs, so it
// stays at whatever size it last had, and one too small for the pages of a packet's path refills itself on
// nearly every access. An invalidation every 100 ms, the emulator's own window, let it grow to fit, and made
// a download a fifth faster. The instruction is that of the regime that the firmware runs in.
constexpr UINT64 PulsesPerResize = 100;
constinit UINT64 gPulsesSinceResize = 0;
constinit UINT64 gExceptionLevel = 0;

void InvalidateTranslations() {
  if (gExceptionLevel == 1) {
    asm volatile("dsb ishst\n\ttlbi vmalle1\n\tdsb ish\n\tisb" ::: "memory");
  } else if (gExceptionLevel == 2) {
    // Invalidates the EL2 regime's entries, with or without the host extensions.
    asm volatile("dsb ishst\n\ttlbi alle2\n\tdsb ish\n\tisb" ::: "memory");
  }
}

UINT64 CurrentExceptionLevel() {
  UINT64 Level = 0;
  asm("mrs %0, CurrentEL" : "=r"(Level));
  return (Level >> 2) & 3;
}

// Reading the processor's counter calls out of the translated code, and a network stack lowers the level
// some ten to twenty times for each frame: reading it on one lowering in this many made a download a fifth
// faster. That still looks at it several times a millisecond while calls come that fast. On a board the read
// costs what the count of calls would.
constexpr UINTN CallsPerClockRead = 16;
constinit UINTN gCallsSinceClockRead = 0;

}  // namespace

EFI_STATUS TuneForEmulator() {
  gUnderEmulator = MachineIsEmulated();
  if (!gUnderEmulator) {
    return EFI_SUCCESS;
  }
  gExceptionLevel = CurrentExceptionLevel();
  gFirmwareAllocatePool = std::exchange(gBS->AllocatePool, AllocatePool);
  gFirmwareAllocatePages = std::exchange(gBS->AllocatePages, AllocatePages);
  gFirmwareLoadImage = std::exchange(gBS->LoadImage, LoadImage);
  gFirmwareStartImage = std::exchange(gBS->StartImage, StartImage);
  return ResealBootServices();
}

bool SkipClockRead() {
  if (!gUnderEmulator || ++gCallsSinceClockRead == CallsPerClockRead) {
    gCallsSinceClockRead = 0;
    return false;
  }
  return true;
}

void NoteTimerPulse() {
  if (gUnderEmulator && ++gPulsesSinceResize == PulsesPerResize) {
    gPulsesSinceResize = 0;
    InvalidateTranslations();
  }
}

}  // namespace qemu
