#include "host/core/images.h"

#include <cstring>

#include "host/core/path_bytes.h"
#include "host/core/scoped_value.h"
#include "uefi/pe_coff.h"

namespace host {
namespace {

constexpr EFI_GUID FirmwareDeviceGuid = "5C1E7A40-93B2-4D6F-8A17-2F60C4D9B3E5"_guid;

UINTN PagesFor(UINTN Size) { return (Size + EFI_PAGE_SIZE - 1) / EFI_PAGE_SIZE; }

std::pair<EFI_MEMORY_TYPE, EFI_MEMORY_TYPE> CodeAndDataTypes(UINT16 Subsystem) {
  switch (Subsystem) {
    case EFI_IMAGE_SUBSYSTEM_EFI_APPLICATION: return {EfiLoaderCode, EfiLoaderData};
    case EFI_IMAGE_SUBSYSTEM_EFI_RUNTIME_DRIVER: return {EfiRuntimeServicesCode, EfiRuntimeServicesData};
    default: return {EfiBootServicesCode, EfiBootServicesData};
  }
}

}  // namespace

Images::Images(Memory& Pool, Events& AllEvents, Protocols& Database, EFI_SYSTEM_TABLE& Table)
    : mMemory(Pool), mEvents(AllEvents), mDatabase(Database), mSystemTable(Table) {
  auto Own = std::make_unique<Image>(Image{.IsStarted = true, .IsRunning = true});
  Own->WholePath =
      ExtendPath({}, {HARDWARE_DEVICE_PATH, HW_VENDOR_DP}, std::as_bytes(std::span(&FirmwareDeviceGuid, 1)));
  mFirmware = mDatabase.Add(nullptr, EFI_LOADED_IMAGE_PROTOCOL::Guid, &Own->Protocol);
  mDatabase.Add(mFirmware, EFI_DEVICE_PATH_PROTOCOL::Guid, Own->WholePath.data());
  Own->Protocol = {
      .Revision = EFI_LOADED_IMAGE_PROTOCOL_REVISION,
      .SystemTable = &mSystemTable,
      .DeviceHandle = mFirmware,
      .FilePath = Advance(AsPath(Own->WholePath), AsPath(Own->WholePath)->Length),
      .ImageCodeType = EfiBootServicesCode,
      .ImageDataType = EfiBootServicesData,
  };
  mImages.emplace(mFirmware, std::move(Own));
}

EFI_STATUS Images::LoadImage(BOOLEAN BootPolicy, EFI_HANDLE Parent, const EFI_DEVICE_PATH_PROTOCOL* Path,
                             const void* Bytes, UINTN Size, EFI_HANDLE* Handle) {
  if (Handle == nullptr || Find(Parent) == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  Result<ImageSource> Source = Failure(EFI_NOT_FOUND);
  if (Bytes != nullptr) {
    const std::span Given(static_cast<const UINT8*>(Bytes), Size);
    Source = ImageSource{.Bytes = {Given.begin(), Given.end()}, .FilePath = Path};
    Ignore(mDatabase.LocateDevicePath(&EFI_DEVICE_PATH_PROTOCOL::Guid, &Source->FilePath, &Source->Device));
  } else if (Path != nullptr) {
    Source = FetchImage(mDatabase, mMemory, Path, BootPolicy);
  }
  *Handle = nullptr;
  *Handle = TRY(Load(Parent, Path, TRY(std::move(Source))));
  return EFI_SUCCESS;
}

Result<EFI_HANDLE> Images::Load(EFI_HANDLE Parent, const EFI_DEVICE_PATH_PROTOCOL* Path,
                                const ImageSource& Source) {
  const PeFile File = TRY(PeFile::Parse(Source.Bytes));
  auto Loaded = std::make_unique<Image>(Image{.Code = NativeCode::Take(File.NativeName)});
  if (!Loaded->Code) {
    return Failure(EFI_LOAD_ERROR);
  }
  const auto [CodeType, DataType] = CodeAndDataTypes(File.Subsystem);
  EFI_PHYSICAL_ADDRESS Base = 0;
  if (IsError(mMemory.AllocatePages(AllocateAnyPages, CodeType, PagesFor(File.Mapped.size()), &Base))) {
    return Failure(EFI_OUT_OF_RESOURCES);
  }
  mMemory.Disown(Base);
  Loaded->Protocol = {
      .Revision = EFI_LOADED_IMAGE_PROTOCOL_REVISION,
      .ParentHandle = Parent,
      .SystemTable = &mSystemTable,
      .DeviceHandle = Source.Device,
      .ImageBase = std::memcpy(reinterpret_cast<void*>(Base), File.Mapped.data(), File.Mapped.size()),
      .ImageSize = File.Mapped.size(),
      .ImageCodeType = CodeType,
      .ImageDataType = DataType,
  };
  if (Path != nullptr) {
    Loaded->WholePath = EndPath(NodeBytes(Path));
    Loaded->Protocol.FilePath =
        Advance(AsPath(Loaded->WholePath), NodeBytes(Path).size() - NodeBytes(Source.FilePath).size());
  }

  const EFI_TPL Before = mEvents.RaiseTPL(TPL_NOTIFY);
  EFI_HANDLE Handle = mDatabase.Add(nullptr, EFI_LOADED_IMAGE_PROTOCOL::Guid, &Loaded->Protocol);
  mDatabase.Add(Handle, EFI_LOADED_IMAGE_DEVICE_PATH_PROTOCOL_GUID, Loaded->WholePath.data());
  mImages.emplace(Handle, std::move(Loaded));
  mEvents.RestoreTPL(Before);
  return Handle;
}

EFI_STATUS Images::StartImage(EFI_HANDLE Handle, UINTN* ExitDataSize, CHAR16** ExitData) {
  Image* Loaded = Find(Handle);
  if (Loaded == nullptr || Loaded->IsStarted) {
    return EFI_INVALID_PARAMETER;
  }
  const bool IsApplication = Loaded->Protocol.ImageCodeType == EfiLoaderCode;
  const Ending End = Run(Handle, *Loaded);
  if (ExitDataSize != nullptr && ExitData != nullptr) {
    *ExitDataSize = End.DataSize;
    *ExitData = End.Data;
  } else if (End.Data != nullptr) {
    Ignore(mMemory.FreePool(End.Data));
  }
  if (IsApplication || IsError(End.Status)) {
    Discard(Handle);
  }
  return End.Status;
}

Images::Ending Images::Run(EFI_HANDLE Handle, Image& Loaded) {
  Loaded.IsStarted = true;
  const ScopedValue Running(Loaded.IsRunning, true);
  const ScopedValue Innermost(mInnermost, Handle);
  const EFI_TPL Level = mEvents.Tpl();
  Ending End{};
  try {
    End.Status = Loaded.Code->Enter(Handle, &mSystemTable);
  } catch (const Ending& Thrown) {
    End = Thrown;
  }
  if (mEvents.Tpl() != Level) {
    ReportMisuse("an image ended at another priority level than it was started at");
  }
  return End;
}

EFI_STATUS Images::Exit(EFI_HANDLE Handle, EFI_STATUS Status, UINTN ExitDataSize, CHAR16* ExitData) {
  const Image* Loaded = Find(Handle);
  if (Loaded != nullptr && !Loaded->IsStarted) {
    return UnloadImage(Handle);
  }
  if (Loaded == nullptr || Handle != mInnermost) {
    return EFI_INVALID_PARAMETER;
  }
  throw Ending{Status, ExitData == nullptr ? 0 : ExitDataSize, ExitData};
}

EFI_STATUS Images::UnloadImage(EFI_HANDLE Handle) {
  const Image* Loaded = Find(Handle);
  if (Loaded == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  EFI_STATUS Status = EFI_SUCCESS;
  if (Loaded->IsStarted) {
    Status = Loaded->IsRunning || Loaded->Protocol.Unload == nullptr ? EFI_UNSUPPORTED
                                                                     : Loaded->Protocol.Unload(Handle);
  }
  if (!IsError(Status)) {
    Discard(Handle);
  }
  return Status;
}

void Images::Discard(EFI_HANDLE Handle) {
  const auto Entry = mImages.extract(Handle);
  const EFI_LOADED_IMAGE_PROTOCOL& Protocol = Entry.mapped()->Protocol;
  mDatabase.CloseAllOpenedBy(Handle);
  for (const EFI_GUID& Guid : {EFI_LOADED_IMAGE_DEVICE_PATH_PROTOCOL_GUID, EFI_LOADED_IMAGE_PROTOCOL::Guid}) {
    if (const Protocols::Interface* Installed = mDatabase.Find(Handle, Guid)) {
      mDatabase.Remove(*Installed);
    }
  }
  Ignore(mMemory.FreePages(reinterpret_cast<UINTN>(Protocol.ImageBase), PagesFor(Protocol.ImageSize)));
}

std::vector<std::span<UINTN>> Images::Globals() const {
  std::vector<std::span<UINTN>> All;
  for (const auto& [Handle, Loaded] : mImages) {
    if (Loaded->Code) {
      std::ranges::copy(Loaded->Code->Globals(), std::back_inserter(All));
    }
  }
  return All;
}

Images::Image* Images::Find(EFI_HANDLE Handle) {
  const auto Found = mImages.find(Handle);
  return Found == mImages.end() ? nullptr : Found->second.get();
}

}  // namespace host
