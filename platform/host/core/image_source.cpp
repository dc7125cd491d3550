#include "host/core/image_source.h"

#include <cstring>

#include "host/core/path_bytes.h"
#include "uefi/file_system.h"
#include "uefi/firmware_volume.h"
#include "uefi/load_file.h"

namespace host {
namespace {

bool IsMediaNode(const EFI_DEVICE_PATH_PROTOCOL* Node, UINT8 SubType) {
  return !IsEnd(Node) && Node->Type == MEDIA_DEVICE_PATH && Node->SubType == SubType;
}

EFI_STATUS ReadFromFirmwareVolume(const EFI_FIRMWARE_VOLUME2_PROTOCOL& Volume, Memory& Pool,
                                  ImageSource& Source) {
  const EFI_DEVICE_PATH_PROTOCOL* Node = Source.FilePath;
  EFI_GUID Name;
  if (!IsMediaNode(Node, MEDIA_PIWG_FW_FILE_DP) || Node->Length < sizeof(*Node) + sizeof(Name)) {
    return EFI_NOT_FOUND;
  }
  std::memcpy(&Name, Node + 1, sizeof(Name));
  void* Data = nullptr;
  UINTN Size = 0;
  UINT32 Authentication = 0;
  const EFI_STATUS Status =
      Volume.ReadSection(&Volume, &Name, EFI_SECTION_PE32, 0, &Data, &Size, &Authentication);
  TRY(Status);
  Source.Bytes.assign(static_cast<UINT8*>(Data), static_cast<UINT8*>(Data) + Size);
  return Pool.FreePool(Data);
}

EFI_STATUS ReadAll(EFI_FILE_PROTOCOL* File, std::vector<UINT8>& Bytes) {
  // A directory has no position, and is no image.
  UINT64 Position = 0;
  if (const EFI_STATUS Status = File->GetPosition(File, &Position); IsError(Status)) {
    return Status == EFI_UNSUPPORTED ? EFI_NOT_FOUND : Status;
  }
  std::vector<UINT8> Block(64 << 10);
  for (;;) {
    UINTN Size = Block.size();
    if (const EFI_STATUS Status = File->Read(File, &Size, Block.data()); IsError(Status) || Size == 0) {
      return Status;
    }
    Bytes.insert(Bytes.end(), Block.data(), Block.data() + Size);
  }
}

// Opens what the nodes name, one after the other, and closes Folder.
EFI_STATUS ReadBelow(EFI_FILE_PROTOCOL* Folder, ImageSource& Source) {
  EFI_STATUS Status = EFI_SUCCESS;
  for (const auto* Node = Source.FilePath; !IsEnd(Node) && !IsError(Status);
       Node = Advance(Node, Node->Length)) {
    std::u16string Name((Node->Length - sizeof(*Node)) / sizeof(CHAR16), u'\0');
    std::memcpy(Name.data(), Node + 1, Name.size() * sizeof(CHAR16));
    EFI_FILE_PROTOCOL* Next = nullptr;
    Status = IsMediaNode(Node, MEDIA_FILEPATH_DP)
                 ? Folder->Open(Folder, &Next, Name.c_str(), EFI_FILE_MODE_READ, 0)
                 : EFI_NOT_FOUND;
    if (!IsError(Status)) {
      Ignore(Folder->Close(Folder));
      Folder = Next;
    }
  }
  if (!IsError(Status)) {
    Status = ReadAll(Folder, Source.Bytes);
  }
  Ignore(Folder->Close(Folder));
  return Status;
}

EFI_STATUS ReadFromFileSystem(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL& Volume, ImageSource& Source) {
  EFI_FILE_PROTOCOL* Root = nullptr;
  const EFI_STATUS Status = Volume.OpenVolume(&Volume, &Root);
  return IsError(Status) ? Status : ReadBelow(Root, Source);
}

EFI_STATUS ReadFromLoader(EFI_LOAD_FILE_PROTOCOL& Loader, bool BootPolicy, ImageSource& Source) {
  UINTN Size = 0;
  EFI_STATUS Status = Loader.LoadFile(&Loader, Source.FilePath, BootPolicy, &Size, nullptr);
  if (Status == EFI_BUFFER_TOO_SMALL) {
    Source.Bytes.resize(Size);
    Status = Loader.LoadFile(&Loader, Source.FilePath, BootPolicy, &Size, Source.Bytes.data());
    Source.Bytes.resize(std::min(Size, Source.Bytes.size()));
  }
  return Status;
}

}  // namespace

Result<ImageSource> FetchImage(Protocols& Database, Memory& Pool, const EFI_DEVICE_PATH_PROTOCOL* Path,
                               bool BootPolicy) {
  ImageSource Source;
  EFI_STATUS Status = EFI_NOT_FOUND;
  // The device that offers a protocol, as long as the file has not been found.
  const auto Next = [&]<class Protocol>(std::type_identity<Protocol>, const EFI_GUID& Guid = Protocol::Guid) {
    if (Status != EFI_NOT_FOUND) {
      return static_cast<Protocol*>(nullptr);
    }
    Source = {.FilePath = Path};
    Ignore(Database.LocateDevicePath(&Guid, &Source.FilePath, &Source.Device));
    return Database.On<Protocol>(Source.Device, Guid);
  };

  if (auto* Volume = Next(std::type_identity<EFI_FIRMWARE_VOLUME2_PROTOCOL>{})) {
    Status = ReadFromFirmwareVolume(*Volume, Pool, Source);
  }
  if (auto* Volume = Next(std::type_identity<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>{})) {
    Status = ReadFromFileSystem(*Volume, Source);
  }
  constexpr std::type_identity<EFI_LOAD_FILE_PROTOCOL> LoadFile;
  if (auto* Loader = BootPolicy ? nullptr : Next(LoadFile, EFI_LOAD_FILE2_PROTOCOL_GUID)) {
    Status = ReadFromLoader(*Loader, false, Source);
  }
  if (auto* Loader = Next(LoadFile)) {
    Status = ReadFromLoader(*Loader, BootPolicy, Source);
  }
  TRY(Status);
  return Source;
}

}  // namespace host
