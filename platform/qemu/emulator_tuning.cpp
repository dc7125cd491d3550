#include "qemu/emulator_tuning.h"

#include "base/protocol.h"
#include "qemu/boot_services.h"
#include "qemu/events.h"
#include "uefi/loaded_image.h"
#include "virt_machine/machine.h"

namespace qemu {
namespace {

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

// Lets the table of translations grow every 100 ms.
void NoteTimerPulse() {
  if (++gPulsesSinceResize == PulsesPerResize) {
    gPulsesSinceResize = 0;
    InvalidateTranslations();
  }
}

}  // namespace

EFI_STATUS TuneForEmulator() {
  if (!virt_machine::IsQemuVirt()) {
    return EFI_SUCCESS;
  }
  gExceptionLevel = CurrentExceptionLevel();
  WatchTimerPulses({.ChancesPerClockRead = CallsPerClockRead, .Pulsed = NoteTimerPulse});
  gFirmwareAllocatePool = std::exchange(gBS->AllocatePool, AllocatePool);
  gFirmwareAllocatePages = std::exchange(gBS->AllocatePages, AllocatePages);
  gFirmwareLoadImage = std::exchange(gBS->LoadImage, LoadImage);
  gFirmwareStartImage = std::exchange(gBS->StartImage, StartImage);
  return ResealBootServices();
}

}  // namespace qemu
