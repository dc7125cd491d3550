#include "base/byte_reader.h"
#include "shell/framework/protocol_dump_text.h"

namespace shell {
namespace {

struct DescriptorLayout {
  UINT8 Size;
  StringId Format;
};

// From version 1 on.
constexpr DescriptorLayout Layouts[] = {
    {88, DumpMsg::FirmwareImageVersion1},
    {96, DumpMsg::FirmwareImageVersion2},
    {112, DumpMsg::FirmwareImageVersion3},
};

// From bit 0 on.
constexpr std::array AttributeNames{
    " IMAGE_ATTRIBUTE_IMAGE_UPDATABLE",
    " IMAGE_ATTRIBUTE_RESET_REQUIRED",
    " IMAGE_ATTRIBUTE_AUTHENTICATION_REQUIRED",
    " IMAGE_ATTRIBUTE_IN_USE",
    " IMAGE_ATTRIBUTE_UEFI_IMAGE",
};

struct ImageInfo {
  Buffer Descriptors;
  UINT32 DescriptorVersion = 0;
  UINT8 DescriptorCount = 0;
  UINTN DescriptorSize = 0;
  UINT32 PackageVersion = 0;
  Owned<CHAR16> PackageVersionName;
};

Result<ImageInfo> FetchImageInfo(EFI_FIRMWARE_MANAGEMENT_PROTOCOL& Firmware) {
  ImageInfo Info;
  UINTN Size = 1;
  const auto Ask = [&] {
    CHAR16* Name = nullptr;
    const EFI_STATUS Status =
        Firmware.GetImageInfo(&Firmware, &Size, Info.Descriptors.data(), &Info.DescriptorVersion,
                              &Info.DescriptorCount, &Info.DescriptorSize, &Info.PackageVersion, &Name);
    Info.PackageVersionName.reset(IsError(Status) ? nullptr : Name);
    return Status;
  };
  if (Ask() != EFI_BUFFER_TOO_SMALL) {
    return Failure(EFI_DEVICE_ERROR);
  }
  TRY(Info.Descriptors.Resize(Size));
  TRY(Ask());
  Info.Descriptors.Truncate(Size);
  return Info;
}

// As many as lie inside the answer. The fields of later versions stay 0.
Result<Vector<EFI_FIRMWARE_IMAGE_DESCRIPTOR>> ReadDescriptors(const ImageInfo& Info,
                                                              const DescriptorLayout& Layout) {
  Vector<EFI_FIRMWARE_IMAGE_DESCRIPTOR> Images;
  ByteReader Reader(Info.Descriptors);
  while (Images.size() < Info.DescriptorCount && Reader.Remaining() >= Info.DescriptorSize) {
    EFI_FIRMWARE_IMAGE_DESCRIPTOR Image{};
    CopyBytes(MutableBytesOf(Image), TRY(Reader.Take(Info.DescriptorSize)).first(Layout.Size));
    TRY(Images.Append(Image));
  }
  return Images;
}

Result<String> AttributeText(const EFI_FIRMWARE_IMAGE_DESCRIPTOR& Image) {
  if (Image.AttributesSupported == 0) {
    return String::Copy(u"None");
  }
  TextBuilder Text;
  Text.Append(u"(");
  for (UINTN Bit = 0; Bit < AttributeNames.size(); ++Bit) {
    if (((Image.AttributesSetting >> Bit) & 1) != 0) {
      Text.Format(u"%a", AttributeNames[Bit]);
    }
  }
  return Text.Append(u" )").Finish();
}

bool IdsRepeat(std::span<const EFI_FIRMWARE_IMAGE_DESCRIPTOR> Images) {
  if (std::ranges::all_of(Images, [](const auto& Image) { return Image.ImageIndex == 0; })) {
    return false;
  }
  return std::ranges::any_of(Images, [Images](const auto& Image) {
    return std::ranges::count(Images, Image.ImageId, &EFI_FIRMWARE_IMAGE_DESCRIPTOR::ImageId) > 1;
  });
}

}  // namespace

Result<String> HandleParsingDumpFirmwareManagement(EFI_FIRMWARE_MANAGEMENT_PROTOCOL& Firmware) {
  const ImageInfo Info = TRY(FetchImageInfo(Firmware));
  const UINT32 LayoutIndex = Info.DescriptorVersion - 1;
  if (LayoutIndex >= std::size(Layouts) || Info.DescriptorSize < Layouts[LayoutIndex].Size) {
    return Failure(EFI_UNSUPPORTED);
  }
  const DescriptorLayout& Layout = Layouts[LayoutIndex];

  DumpText Text;
  Text.Add(DumpMsg::FirmwareInfoSize, Info.Descriptors.size());
  Text.Add(DumpMsg::FirmwareDescriptorVersion, Info.DescriptorVersion);
  Text.Add(DumpMsg::FirmwareDescriptorCount, Info.DescriptorCount);
  Text.Add(DumpMsg::FirmwareDescriptorSize, Info.DescriptorSize);
  Text.Add(DumpMsg::FirmwarePackageVersion, Info.PackageVersion);
  Text.Add(DumpMsg::FirmwarePackageName, Info.PackageVersionName.get());

  const auto Images = TRY(ReadDescriptors(Info, Layout));
  for (UINTN Index = 0; const EFI_FIRMWARE_IMAGE_DESCRIPTOR& Image : Images) {
    const String Attributes = TRY(AttributeText(Image));
    Text.Add(Layout.Format, Index++, Image.ImageIndex, Image.ImageTypeId, Image.ImageId, Image.ImageIdName,
             Image.Version, Image.VersionName, Image.Size, Image.AttributesSupported, Attributes,
             Image.Compatibilities, Image.LowestSupportedImageVersion, Image.LastAttemptVersion,
             Image.LastAttemptStatus, Image.HardwareInstance);
  }
  if (IdsRepeat(Images)) {
    Text.Add(DumpMsg::FirmwareIdsRepeat);
  }
  return Text.Finish();
}

}  // namespace shell
