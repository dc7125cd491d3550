#include "services/firmware/volume.h"

#include "base/arithmetic.h"
#include "base/byte_writer.h"
#include "base/record.h"
#include "services/common/unsupported.h"
#include "uefi/device_path_nodes.h"
#include "uefi/loaded_image.h"

namespace services {
namespace {

// In a file, each section is aligned and begins with its length in 24 bits and its type.
constexpr UINTN SectionAlignment = 4;
constexpr UINT32 SectionTypeShift = 24;

// Into new pool memory, or else into as much of the caller's as there is.
EFI_STATUS Deliver(ByteSpan Contents, void*& Data, UINTN& Size) {
  const UINTN Room = std::exchange(Size, Contents.size());
  if (Data == nullptr) {
    Data = AllocatePoolCopy(Contents.size(), Contents.data());
    return Data != nullptr ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
  }
  return CopyBytes(MutableBytesAt(Data, Room), Contents) < Contents.size() ? EFI_WARN_BUFFER_TOO_SMALL
                                                                           : EFI_SUCCESS;
}

}  // namespace

FirmwareVolume::FirmwareVolume()
    : mProtocol{.GetVolumeAttributes = Unsupported,
                .SetVolumeAttributes = Unsupported,
                .ReadFile = ReadFile,
                .ReadSection = ReadSection,
                .WriteFile = Unsupported,
                .GetNextFile = Unsupported,
                .GetInfo = Unsupported,
                .SetInfo = Unsupported} {}

EFI_STATUS FirmwareVolume::AddSection(const EFI_GUID& File, EFI_SECTION_TYPE Type, Buffer Contents) {
  return mSections.Append({File, Type, std::move(Contents)});
}

bool FirmwareVolume::HasFile(const EFI_GUID& File) const {
  return Find(File, EFI_SECTION_ALL, 0).has_value();
}

EFI_STATUS FirmwareVolume::Install(const EFI_GUID& Name) {
  auto Node = MakeDevicePathNode<MEDIA_FW_VOL_DEVICE_PATH>();
  Node.FvName = Name;
  mPath = TRY(DevicePath::OfNodes({BytesOf(Node)}));
  mInstalledPath = TRY(InstalledProtocol::Install(nullptr, *mPath.Raw()));
  mInstalledProtocol = TRY(InstalledProtocol::Install(Handle(), mProtocol));
  return EFI_SUCCESS;
}

Result<EFI_HANDLE> FirmwareVolume::LoadImage(const EFI_GUID& File) {
  const ByteSpan Code = TRY(Find(File, EFI_SECTION_PE32, 0));
  auto Node = MakeDevicePathNode<MEDIA_FW_VOL_FILEPATH_DEVICE_PATH>();
  Node.FvFileName = File;
  TRY(mImagePaths.Append(TRY(AddDevicePathNode(mPath, BytesOf(Node)))));
  const DevicePathView Path = mImagePaths.back();

  EFI_HANDLE Image = nullptr;
  TRY(gBS->LoadImage(false, gImageHandle, Path.Raw(), Code.data(), Code.size(), &Image));

  // A core that knows nothing of firmware volumes cannot tell where the device ends and the file begins.
  EFI_LOADED_IMAGE_PROTOCOL& Loaded = *TRY(ProtocolOn<EFI_LOADED_IMAGE_PROTOCOL>(Image));
  if (Loaded.DeviceHandle != Handle()) {
    Loaded.DeviceHandle = Handle();
    Loaded.FilePath = const_cast<EFI_DEVICE_PATH_PROTOCOL*>(Path.StartingAt(Path.LastNode()).Raw());
  }
  return Image;
}

Result<ByteSpan> FirmwareVolume::Find(const EFI_GUID& File, EFI_SECTION_TYPE Type, UINTN Instance) const {
  for (const Section& Candidate : mSections) {
    if (Candidate.File == File && (Type == EFI_SECTION_ALL || Candidate.Type == Type) && Instance-- == 0) {
      return ByteSpan(Candidate.Contents);
    }
  }
  return Failure(EFI_NOT_FOUND);
}

Result<Buffer> FirmwareVolume::WholeFile(const EFI_GUID& File) const {
  if (!HasFile(File)) {
    return Failure(EFI_NOT_FOUND);
  }
  ByteWriter Stream;
  for (const Section& Part : mSections) {
    if (Part.File == File) {
      const auto Length = static_cast<UINT32>(sizeof(UINT32) + Part.Contents.size());
      Stream.WriteZeros(AlignUp(Stream.size(), SectionAlignment) - Stream.size());
      Stream.Write(UINT32{Part.Type} << SectionTypeShift | Length).WriteBytes(Part.Contents);
    }
  }
  return Stream.Finish();
}

// Without Data, the caller asks only about the file.
EFI_STATUS FirmwareVolume::ReadFile(const EFI_FIRMWARE_VOLUME2_PROTOCOL* This, const EFI_GUID* Name,
                                    void** Data, UINTN* Size, EFI_FV_FILETYPE* FoundType,
                                    EFI_FV_FILE_ATTRIBUTES* Attributes, UINT32* AuthenticationStatus) {
  if (Name == nullptr || Size == nullptr || FoundType == nullptr || Attributes == nullptr ||
      AuthenticationStatus == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  const FirmwareVolume& Self = ContainingRecord<&FirmwareVolume::mProtocol>(This);
  const auto File = LoadUnaligned<EFI_GUID>(Name);
  const Buffer Contents = TRY(Self.WholeFile(File));
  *FoundType = Self.Find(File, EFI_SECTION_PE32, 0) ? EFI_FV_FILETYPE_DRIVER : EFI_FV_FILETYPE_FREEFORM;
  *Attributes = 0;
  *AuthenticationStatus = 0;
  if (Data == nullptr) {
    *Size = Contents.size();
    return EFI_SUCCESS;
  }
  return Deliver(Contents, *Data, *Size);
}

EFI_STATUS FirmwareVolume::ReadSection(const EFI_FIRMWARE_VOLUME2_PROTOCOL* This, const EFI_GUID* Name,
                                       EFI_SECTION_TYPE Type, UINTN Instance, void** Data, UINTN* Size,
                                       UINT32* AuthenticationStatus) {
  if (Name == nullptr || Data == nullptr || Size == nullptr || AuthenticationStatus == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  const FirmwareVolume& Self = ContainingRecord<&FirmwareVolume::mProtocol>(This);
  *AuthenticationStatus = 0;
  return Deliver(TRY(Self.Find(LoadUnaligned<EFI_GUID>(Name), Type, Instance)), *Data, *Size);
}

}  // namespace services
