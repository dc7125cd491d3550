#include "firmware/section.h"

#include "base/assert.h"
#include "base/protocol.h"
#include "uefi/loaded_image.h"

namespace {

Result<Buffer> ReadSection(const EFI_FIRMWARE_VOLUME2_PROTOCOL& Volume, const SectionName& Section) {
  void* Data = nullptr;
  UINTN Size = 0;
  UINT32 Authentication = 0;
  TRY(Volume.ReadSection(&Volume, &Section.File, Section.Type, Section.Instance, &Data, &Size,
                         &Authentication));
  return Buffer::Adopt(static_cast<UINT8*>(Data), Size);
}

}  // namespace

EFI_HANDLE GetImageDeviceHandle(EFI_HANDLE ImageHandle) {
  const auto Image = ProtocolOn<EFI_LOADED_IMAGE_PROTOCOL>(ImageHandle);
  ASSERT_EFI_ERROR(StatusOf(Image));
  return Image ? (*Image)->DeviceHandle : nullptr;
}

Result<Buffer> ReadSectionFromFvHandle(EFI_HANDLE FvHandle, const SectionName& Section) {
  const auto* Volume =
      FvHandle != nullptr ? OrEmpty(ProtocolOn<EFI_FIRMWARE_VOLUME2_PROTOCOL>(FvHandle)) : nullptr;
  if (Volume == nullptr) {
    return Failure(EFI_NOT_FOUND);
  }
  Result<Buffer> Contents = ReadSection(*Volume, Section);
  if (!Contents && Section.Type == EFI_SECTION_TE) {
    return ReadSection(*Volume, {Section.File, EFI_SECTION_PE32, Section.Instance});
  }
  return Contents;
}

Result<Buffer> ReadOwnFileSection(const SectionName& Section) {
  return ReadSectionFromFvHandle(GetImageDeviceHandle(gImageHandle), Section);
}

Result<Buffer> ReadSectionFromAnyFv(const SectionName& Section) {
  // A volume that could not be read for lack of memory may well have the section.
  const auto EndsSearch = [](const Result<Buffer>& Contents) {
    return Contents || Contents.error() == EFI_OUT_OF_RESOURCES;
  };
  if (Result<Buffer> Contents = ReadOwnFileSection(Section); EndsSearch(Contents)) {
    return Contents;
  }
  Vector<EFI_HANDLE> Volumes = TRY(HandlesWith<EFI_FIRMWARE_VOLUME2_PROTOCOL>());
  Volumes.EraseIf([Own = GetImageDeviceHandle(gImageHandle)](EFI_HANDLE Volume) { return Volume == Own; });
  for (const EFI_HANDLE Volume : Volumes) {
    if (Result<Buffer> Contents = ReadSectionFromFvHandle(Volume, Section); EndsSearch(Contents)) {
      return Contents;
    }
  }
  return Failure(EFI_NOT_FOUND);
}
