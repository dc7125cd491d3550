#include "device_path/file_loader.h"

#include "base/file.h"
#include "base/protocol.h"
#include "uefi/device_path_nodes.h"
#include "uefi/firmware_volume.h"
#include "uefi/load_file.h"

namespace {

// The file's image section, or failing that the whole file.
Result<LoadedFile> ReadFromFirmwareVolume(DevicePathView FilePath) {
  const auto [Device, Remainder] = TRY(LocateDevice(EFI_FIRMWARE_VOLUME2_PROTOCOL::Guid, FilePath));
  const std::optional<EFI_GUID> Name = GetFileGuidFromFvFileNode(Remainder.FirstNode());
  if (!Name) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  const auto* Volume = TRY(ProtocolOn<EFI_FIRMWARE_VOLUME2_PROTOCOL>(Device));

  EFI_STATUS Status = EFI_SUCCESS;
  for (const bool WholeFile : {false, true}) {
    void* Data = nullptr;
    UINTN Size = 0;
    UINT32 Authentication = 0;
    EFI_FV_FILETYPE Type = 0;
    EFI_FV_FILE_ATTRIBUTES Attributes = 0;
    Status = WholeFile
                 ? Volume->ReadFile(Volume, &*Name, &Data, &Size, &Type, &Attributes, &Authentication)
                 : Volume->ReadSection(Volume, &*Name, EFI_SECTION_PE32, 0, &Data, &Size, &Authentication);
    Buffer Bytes = Buffer::Adopt(static_cast<UINT8*>(Data), Data != nullptr ? Size : 0);
    if (!IsError(Status)) {
      return LoadedFile{std::move(Bytes), Authentication};
    }
  }
  return Failure(Status);
}

Result<File> OpenOnFileSystem(DevicePathView FilePath) {
  const auto [Device, Remainder] = TRY(LocateDevice(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::Guid, FilePath));
  File Current = TRY(File::OpenVolume(Device));
  for (const DevicePathNode Node : Remainder) {
    if (!Node.Is<FILEPATH_DEVICE_PATH>()) {
      return Failure(EFI_UNSUPPORTED);
    }
    const String Name = TRY(String::Copy(PackedText::In(Node.Payload())));
    Current = TRY(Current.Open(Name, OpenMode::Read));
  }
  return Current;
}

// Nothing, for a directory.
Result<std::optional<Buffer>> ReadFromFileSystem(DevicePathView FilePath) {
  const File Source = TRY(OpenOnFileSystem(FilePath));
  if (IsDirectory(*TRY(Source.Info()))) {
    return std::nullopt;
  }
  return TRY(Source.ReadAll());
}

Result<LoadedFile> ReadThroughLoadFile(const EFI_GUID& Protocol, bool BootPolicy, DevicePathView FilePath) {
  const auto [Device, Remainder] = TRY(LocateDevice(Protocol, FilePath));
  auto* Loader = static_cast<EFI_LOAD_FILE_PROTOCOL*>(TRY(ProtocolOn(Device, Protocol)));

  UINTN Size = 0;
  if (const EFI_STATUS Status = Loader->LoadFile(Loader, Remainder.Raw(), BootPolicy, &Size, nullptr);
      Status != EFI_BUFFER_TOO_SMALL) {
    return Failure(IsError(Status) ? Status : EFI_NOT_FOUND);
  }
  Buffer Bytes = TRY(Buffer::OfSize(Size));
  TRY(Loader->LoadFile(Loader, Remainder.Raw(), BootPolicy, &Size, Bytes.data()));
  Bytes.Truncate(Size);
  return LoadedFile{std::move(Bytes)};
}

}  // namespace

std::optional<EFI_GUID> GetFileGuidFromFvFileNode(DevicePathNode Node) {
  const auto Named = Node.As<MEDIA_FW_VOL_FILEPATH_DEVICE_PATH>();
  return Named ? std::optional(EFI_GUID{Named->FvFileName}) : std::nullopt;
}

Result<LoadedFile> ReadFileBufferByDevicePath(bool BootPolicy, DevicePathView FilePath) {
  if (Result<LoadedFile> Loaded = ReadFromFirmwareVolume(FilePath)) {
    return Loaded;
  }
  if (Result<std::optional<Buffer>> Bytes = ReadFromFileSystem(FilePath)) {
    if (!*Bytes) {
      return Failure(EFI_NOT_FOUND);
    }
    return LoadedFile{std::move(**Bytes)};
  }
  if (!BootPolicy) {
    if (Result<LoadedFile> Loaded = ReadThroughLoadFile(EFI_LOAD_FILE2_PROTOCOL_GUID, false, FilePath)) {
      return Loaded;
    }
  }
  return ReadThroughLoadFile(EFI_LOAD_FILE_PROTOCOL::Guid, BootPolicy, FilePath);
}
