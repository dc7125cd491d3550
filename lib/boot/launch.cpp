#include "boot/launch.h"

#include "base/byte_reader.h"
#include "base/debug.h"
#include "base/event_group.h"
#include "base/protocol.h"
#include "boot/boot_file.h"
#include "boot/driver_health.h"
#include "boot/hot_keys.h"
#include "boot/memory_types.h"
#include "boot/option_store.h"
#include "boot/performance_record.h"
#include "boot/progress.h"
#include "boot/ram_disk.h"
#include "boot/variable_report.h"
#include "device_path/file_loader.h"
#include "device_path/text.h"
#include "firmware/file_guids.h"
#include "uefi/firmware_volume.h"
#include "uefi/loaded_image.h"
#include "uefi/pe_coff.h"
#include "uefi/splash_logo.h"

namespace {

constexpr ZStringView BootCurrent = u"BootCurrent";
constexpr UINTN WatchdogSeconds = 300;

constexpr EFI_STATUS_CODE_VALUE ReadyToBoot = 0x03051001;
constexpr EFI_STATUS_CODE_VALUE LoadFailed = 0x03051002;
constexpr EFI_STATUS_CODE_VALUE ImageFailed = 0x03051003;
constexpr EFI_STATUS_CODE_VALUE LoadingImage = 0x03058000;
constexpr EFI_STATUS_CODE_VALUE StartingImage = 0x03058001;

void BmPrintDevicePath(DevicePathView Path) {
  PrintDebugMessage(DEBUG_INFO, "%s", OrEmpty(DevicePathToText(Path)));
}

void LogExpansion(DevicePathView From, DevicePathView To) {
  PrintDebugMessage(DEBUG_INFO, "[Bds] DevicePath expand: ");
  BmPrintDevicePath(From);
  PrintDebugMessage(DEBUG_INFO, " -> ");
  BmPrintDevicePath(To);
  PrintDebugMessage(DEBUG_INFO, "\n");
}

// "BootCurrent" must name a variable. One made for that stays out of the order, so its number is reused.
Result<UINT16> StoredNumberFor(LOAD_OPTION_RECORD& Option) {
  if (const UINTN Stored = BmFindStoredBootOption(Option); Stored != LoadOptionNumberNone) {
    return static_cast<UINT16>(Stored);
  }
  const UINT16 Free = TRY(BmLowestFreeOptionNumber(LoadOptionTypeBoot));
  const ScopedValue Numbered(Option.OptionNumber, Free);
  TRY(BmSetLoadOptionVariable(Option));
  return Free;
}

// Entering the setup application is no boot, as far as drivers are concerned.
void AnnounceBoot(const LOAD_OPTION_RECORD& Option) {
  if (BmIsFixedFileInFv(Option.FilePath)) {
    PrintDebugMessage(DEBUG_INFO, "[Bds] Booting Boot Manager Menu.\n");
    BmHaltHotkeyService();
    return;
  }
  Ignore(SignalReadyToBootGroup());
  ReportProgress(ReadyToBoot);
  BmRunHealthRepair();
}

// The file's bytes go as soon as the firmware has its copy.
Result<EFI_HANDLE> LoadImage(const LOAD_OPTION_RECORD& Option, Result<BootFile> File) {
  if (File && File->FullPath != Option.FilePath) {
    LogExpansion(Option.FilePath, File->FullPath);
  }
  if (!File || !BmIsLoadOptionImageValid(Option.OptionType, File->Bytes)) {
    return Failure(EFI_NOT_FOUND);
  }
  ReportProgress(LoadingImage);
  EFI_HANDLE Image = nullptr;
  const EFI_STATUS Status = gBS->LoadImage(true, gImageHandle, File->FullPath.Raw(), File->Bytes.data(),
                                           File->Bytes.size(), &Image);
  if (Status == EFI_SECURITY_VIOLATION && Image != nullptr) {
    // It is loaded all the same, though it may not be started.
    Ignore(gBS->UnloadImage(Image));
  }
  TRY(Status);
  return Image;
}

EFI_STATUS StartImage(LOAD_OPTION_RECORD& Option, EFI_HANDLE Image) {
  EFI_LOADED_IMAGE_PROTOCOL& Loaded = *TRY(ProtocolOn<EFI_LOADED_IMAGE_PROTOCOL>(Image));
  if (!BmIsAutoCreatedOption(Option)) {
    Loaded.LoadOptions = Option.OptionalData.data();
    Loaded.LoadOptionsSize = static_cast<UINT32>(Option.OptionalData.size());
  }
  // This is how an image knows that the boot manager started it.
  Loaded.ParentHandle = nullptr;

  Ignore(gBS->SetWatchdogTimer(WatchdogSeconds, 0, 0, nullptr));
  if (PerfMeasureIsEnabled()) {
    Ignore(BmWriteBootPerformanceRecord());
  }
  ReportProgress(StartingImage);
  CHAR16* ExitData = nullptr;
  Option.ExitDataSize = 0;
  const EFI_STATUS Status = gBS->StartImage(Image, &Option.ExitDataSize, &ExitData);
  Option.ExitData.reset(ExitData);
  PrintDebugMessage(DEBUG_INFO | DEBUG_LOAD, "Image Return Status = %r\n", Status);
  if (IsError(Status)) {
    ReportMinorError(ImageFailed);
  }
  Ignore(gBS->SetWatchdogTimer(0, 0, 0, nullptr));
  ClearBootLogo();
  return Status;
}

EFI_STATUS LoadAndStart(LOAD_OPTION_RECORD& Option) {
  if (Option.FilePath.View().FirstNode().Type() == BBS_DEVICE_PATH) {
    return EFI_UNSUPPORTED;
  }
  Result<BootFile> File = BmLoadOptionImage(Option.FilePath);
  const DevicePath RamDisk = File ? OrEmpty(BmRamDiskPathOf(File->FullPath)) : DevicePath();
  const ScopeExit ReleaseRamDisk([&RamDisk] {
    if (!RamDisk.empty()) {
      Ignore(BmReleaseRamDisk(RamDisk));
    }
  });
  const Result<EFI_HANDLE> Image = LoadImage(Option, std::move(File));
  if (!Image) {
    ReportMinorError(LoadFailed);
    return Image.error();
  }
  return StartImage(Option, *Image);
}

EFI_STATUS AttemptBoot(LOAD_OPTION_RECORD& Option, UINT16 Number) {
  const PerfSubject Attempt{.Handle = gImageHandle, .Token = "BdsAttempt"};
  if (PerfMeasureIsEnabled()) {
    PerfMeasureBeginWithId(Attempt, 0, Number);
  }
  BmUpdateMemoryTypeInformation((Option.Attributes & LOAD_OPTION_CATEGORY) == LOAD_OPTION_CATEGORY_BOOT);
  if (Option.Description.empty()) {
    PrintDebugMessage(DEBUG_INFO | DEBUG_LOAD, "[Bds]Booting from unknown device path\n");
  } else {
    PrintDebugMessage(DEBUG_INFO | DEBUG_LOAD, "[Bds]Booting %s\n", Option.Description);
  }
  const EFI_STATUS Status = LoadAndStart(Option);
  if (PerfMeasureIsEnabled()) {
    PerfMeasureEndWithId(Attempt, 0, Number);
  }
  return Status;
}

EFI_STATUS Launch(LOAD_OPTION_RECORD& Option) {
  if (Option.OptionType != LoadOptionTypeBoot) {
    return EFI_INVALID_PARAMETER;
  }
  const Result<UINT16> Number = StoredNumberFor(Option);
  if (!Number) {
    PrintDebugMessage(DEBUG_ERROR, "[Bds] Failed to create Boot#### for a temporary boot - %r!\n",
                      Number.error());
    return Number.error();
  }
  Ignore(BmSetVariableAndReportStatus(BootCurrent, EFI_GLOBAL_VARIABLE, VolatileVariable, BytesOf(*Number)));
  AnnounceBoot(Option);
  const EFI_STATUS Status = AttemptBoot(Option, *Number);
  Ignore(DeleteVariable(BootCurrent, EFI_GLOBAL_VARIABLE));
  return Status;
}

}  // namespace

void EfiBootManagerLaunchBootOption(LOAD_OPTION_RECORD& Option) { Option.Status = Launch(Option); }

UINTN BmFindStoredBootOption(const LOAD_OPTION_RECORD& Option) {
  if (Option.OptionNumber < LoadOptionNumberNone) {
    const Result<LOAD_OPTION_RECORD> Own = EfiBootManagerReadLoadOptionVariable(
        LoadOptionVariableName(Option.OptionType, static_cast<UINT16>(Option.OptionNumber)));
    if (Own && IsSameLoadOption(*Own, Option)) {
      return Option.OptionNumber;
    }
  }
  const LoadOptions Stored = OrEmpty(EfiBootManagerCollectLoadOptions(LoadOptionTypeBoot));
  const LOAD_OPTION_RECORD* Twin = EfiBootManagerFindLoadOption(Option, Stored);
  return Twin != nullptr ? Twin->OptionNumber : LoadOptionNumberNone;
}

bool BmIsFixedFileInFv(DevicePathView Path) {
  const Result<LocatedDevice> Volume = LocateDevice(EFI_FIRMWARE_VOLUME2_PROTOCOL::Guid, Path);
  return Volume && GetFileGuidFromFvFileNode(Volume->Remainder.FirstNode()) == gSetupAppImageGuid;
}

bool BmIsLoadOptionImageValid(LOAD_OPTION_TYPE Type, ByteSpan Image) {
  const auto Dos = OrEmpty(ReadAt<EFI_IMAGE_DOS_HEADER>(Image));

  // The fields that matter lie at the same offsets in the 32-bit form.
  const auto Headers = OrEmpty(ReadAt<EFI_IMAGE_NT_HEADERS64>(Image, Dos.e_lfanew));
  const UINT16 Magic = Headers.OptionalHeader.Magic;
  const UINT16 Machine = Headers.FileHeader.Machine;
  const UINT16 Subsystem = Headers.OptionalHeader.Subsystem;
  const bool IsDriver = Subsystem == EFI_IMAGE_SUBSYSTEM_EFI_BOOT_SERVICE_DRIVER ||
                        Subsystem == EFI_IMAGE_SUBSYSTEM_EFI_RUNTIME_DRIVER;
  return Dos.e_magic == EFI_IMAGE_DOS_SIGNATURE && Headers.Signature == EFI_IMAGE_NT_SIGNATURE &&
         (Magic == EFI_IMAGE_NT_OPTIONAL_HDR32_MAGIC || Magic == EFI_IMAGE_NT_OPTIONAL_HDR64_MAGIC) &&
         (Machine == EFI_IMAGE_MACHINE_AARCH64 || Machine == EFI_IMAGE_MACHINE_EBC) &&
         (Type == LoadOptionTypeDriver ? IsDriver : Subsystem == EFI_IMAGE_SUBSYSTEM_EFI_APPLICATION);
}

void ClearBootLogo() {
  if (auto* Logo = OrEmpty(LocateProtocol<SPLASH_LOGO_PROTOCOL>())) {
    Ignore(Logo->SetLogo(Logo, nullptr, 0, 0, 0, 0));
  }
}
