#include "boot/description.h"

#include "base/byte_reader.h"
#include "base/text_builder.h"
#include "boot/media.h"
#include "boot/usb_device.h"
#include "uefi/device_path_nodes.h"
#include "uefi/disk_info.h"
#include "uefi/file_system.h"
#include "uefi/load_file.h"

namespace {

constexpr UINT16 UsbEnglish = 0x0409;
constexpr UINT16 FloppyProduct = 0x0604;

// The answers to ATA's IDENTIFY DEVICE and SCSI's INQUIRY.
struct IdentifyData {
  std::array<UINT8, 20> General;
  std::array<UINT8, 20> SerialNumber;
  std::array<UINT8, 14> Firmware;
  std::array<UINT8, 40> ModelNumber;
  std::array<UINT8, 418> Rest;
};
static_assert(sizeof(IdentifyData) == 512 && offsetof(IdentifyData, ModelNumber) == 54);

struct InquiryData {
  std::array<UINT8, 8> General;
  std::array<UINT8, 8> Vendor;
  std::array<UINT8, 16> Product;
  std::array<UINT8, 64> Rest;
};
static_assert(sizeof(InquiryData) == 96);

enum class ByteOrder { Plain, SwappedPairs };
enum class DeviceKind { Floppy, Controller, Atapi, Sata, Usb, Scsi, Other };

// Leading blanks go, and every other run becomes one blank.
String CollapseSpaces(String Text) {
  UINTN Length = 0;
  for (const CHAR16 Character : Text) {
    if (Character != u' ' || (Length != 0 && Text[Length - 1] != u' ')) {
      Text[Length++] = Character;
    }
  }
  Text.Truncate(Length);
  return Text;
}

Result<String> BmUsbDescription(EFI_HANDLE Handle, DevicePathView) {
  const UsbDevice Device = TRY(UsbDevice::On(Handle));
  const String Maker = OrEmpty(Device.Text(UsbEnglish, Device.Descriptor().StrManufacturer));
  const String Product = OrEmpty(Device.Text(UsbEnglish, Device.Descriptor().StrProduct));
  const String Serial = OrEmpty(Device.Text(UsbEnglish, Device.Descriptor().StrSerialNumber));
  if (Maker.empty() && Product.empty() && Serial.empty()) {
    return Failure(EFI_NOT_FOUND);
  }
  return CollapseSpaces(TRY(String::Join({Maker, u" ", Product, u" ", Serial})));
}

Result<String> JoinDiskFields(ByteSpan First, ByteSpan Second, ByteOrder Order) {
  TextBuilder Builder;
  const auto AppendField = [&](ByteSpan Field) {
    for (UINTN Index = 0; Index < Field.size(); ++Index) {
      Builder.Append(Field[Order == ByteOrder::SwappedPairs ? Index ^ 1 : Index]);
    }
  };
  AppendField(First);
  Builder.Append(u' ');
  AppendField(Second);
  String Text = TRY(Builder.Finish());
  Text.TruncateAtTerminator();
  return CollapseSpaces(std::move(Text));
}

Result<String> BmDiskInfoDescription(EFI_HANDLE Handle, DevicePathView) {
  auto* Disk = TRY(ProtocolOn<EFI_DISK_INFO_PROTOCOL>(Handle));
  if (Disk->Interface == EFI_DISK_INFO_IDE_INTERFACE_GUID ||
      Disk->Interface == EFI_DISK_INFO_AHCI_INTERFACE_GUID) {
    alignas(UINT64) IdentifyData Data{};
    UINT32 Size = sizeof(Data);
    TRY(Disk->Identify(Disk, &Data, &Size));
    return JoinDiskFields(Data.ModelNumber, Data.SerialNumber, ByteOrder::SwappedPairs);
  }
  if (Disk->Interface == EFI_DISK_INFO_SCSI_INTERFACE_GUID) {
    alignas(UINT64) InquiryData Data{};
    UINT32 Size = sizeof(Data);
    TRY(Disk->Inquiry(Disk, &Data, &Size));
    return JoinDiskFields(Data.Vendor, Data.Product, ByteOrder::Plain);
  }
  return Failure(EFI_UNSUPPORTED);
}

// Rest is what follows the address: a VLAN, an IP and a URI node, each of which may be missing.
Result<String> DescribeNetworkPort(const MAC_ADDR_DEVICE_PATH& Port, DevicePathView Rest) {
  const auto Consume = [&Rest](DevicePathKind Kind) {
    const bool Present = Rest.FirstNode().Kind() == Kind;
    Rest = Present ? Rest.After(Rest.FirstNode()) : Rest;
    return Present;
  };
  const auto Vlan = Rest.FirstNode().As<VLAN_DEVICE_PATH>();
  Consume(VLAN_DEVICE_PATH::Kind);
  const bool IsIpv6 = !Consume(IPv4_DEVICE_PATH::Kind) && Consume(IPv6_DEVICE_PATH::Kind);
  const bool IsHttp = Consume(URI_DEVICE_PATH::Kind);

  const ByteSpan Mac = BytesOf(Port).subspan(offsetof(MAC_ADDR_DEVICE_PATH, MacAddress));
  return FormatString(
      Vlan ? u"%sv%d (MAC:%02x%02x%02x%02x%02x%02x VLAN%d)" : u"%sv%d (MAC:%02x%02x%02x%02x%02x%02x)",
      IsHttp ? u"HTTP" : u"PXE", IsIpv6 ? 6 : 4, Mac[0], Mac[1], Mac[2], Mac[3], Mac[4], Mac[5],
      Vlan ? Vlan->VlanId : 0);
}

Result<String> BmNetworkDescription(EFI_HANDLE Handle, DevicePathView Path) {
  TRY(ProtocolOn<EFI_LOAD_FILE_PROTOCOL>(Handle));
  for (const DevicePathNode Node : Path) {
    if (const auto Port = Node.As<MAC_ADDR_DEVICE_PATH>()) {
      return DescribeNetworkPort(*Port, Path.After(Node));
    }
  }
  return Failure(EFI_NOT_FOUND);
}

Result<String> BmLoadFileDescription(EFI_HANDLE Handle, DevicePathView Path) {
  TRY(ProtocolOn<EFI_LOAD_FILE_PROTOCOL>(Handle));
  for (const DevicePathNode Node : Path) {
    if (Node.Is<FILEPATH_DEVICE_PATH>()) {
      return String::Copy(PackedText::In(Node.Payload()));
    }
  }
  return Failure(EFI_NOT_FOUND);
}

// Whether another bus lies further on. A logical unit is a part of its device and no bus.
bool LeadsToAnotherBus(DevicePathView Rest) {
  for (const DevicePathNode Node : Rest) {
    if (HasEndDevicePathType(Node)) {
      break;
    }
    if (Node.Type() == MESSAGING_DEVICE_PATH && Node.SubType() != MSG_DEVICE_LOGICAL_UNIT_DP) {
      return true;
    }
  }
  return false;
}

DeviceKind KindOfNode(DevicePathNode Node, DevicePathView Rest) {
  if (Node.Type() == ACPI_DEVICE_PATH) {
    const UINT32 Hid = OrEmpty(ReadAt<UINT32>(Node.Payload()));
    return Hid >> 16 == FloppyProduct ? DeviceKind::Floppy : DeviceKind::Other;
  }
  if (Node.Kind() == CONTROLLER_DEVICE_PATH::Kind) {
    return DeviceKind::Controller;
  }
  if (Node.Type() != MESSAGING_DEVICE_PATH || LeadsToAnotherBus(Rest)) {
    return DeviceKind::Other;
  }
  switch (Node.SubType()) {
    case MSG_ATAPI_DP: return DeviceKind::Atapi;
    case MSG_SATA_DP: return DeviceKind::Sata;
    case MSG_USB_DP: return DeviceKind::Usb;
    case MSG_SCSI_DP: return DeviceKind::Scsi;
    default: return DeviceKind::Other;
  }
}

DeviceKind BmDeviceKindOfPath(DevicePathView Path) {
  for (const DevicePathNode Node : Path) {
    if (HasEndDevicePathType(Node)) {
      break;
    }
    if (const DeviceKind Kind = KindOfNode(Node, Path.After(Node)); Kind != DeviceKind::Other) {
      return Kind;
    }
  }
  return DeviceKind::Other;
}

std::u16string_view KindText(DeviceKind Kind, MediumKind Medium, bool HasFileSystem) {
  const bool IsRemovable = Medium == MediumKind::Removable;
  switch (Kind) {
    case DeviceKind::Floppy: return u"Floppy";
    case DeviceKind::Usb: return u"USB Device";
    case DeviceKind::Scsi: return u"SCSI Device";
    case DeviceKind::Controller:
      if (Medium == MediumKind::None) {
        return u"Misc Device";
      }
      return IsRemovable ? u"Removable Disk" : u"Hard Drive";
    case DeviceKind::Atapi:
    case DeviceKind::Sata:
      if (Medium != MediumKind::None) {
        return IsRemovable ? u"DVD/CDROM" : u"Hard Drive";
      }
      break;
    case DeviceKind::Other: break;
  }
  return HasFileSystem ? u"Non-Block Boot Device" : u"Misc Device";
}

Result<String> BmDeviceKindDescription(EFI_HANDLE Handle, DevicePathView Path) {
  return String::Copy(KindText(BmDeviceKindOfPath(Path), MediumKindOf(Handle),
                               HasProtocol<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(Handle)));
}

// The last one describes anything.
constexpr std::array gBootDescriptionBuilders{BmUsbDescription, BmDiskInfoDescription, BmNetworkDescription,
                                              BmLoadFileDescription, BmDeviceKindDescription};

}  // namespace

Result<String> BmMakeBootDescription(EFI_HANDLE Handle) {
  const DevicePathView Path = TRY(DevicePathOfHandle(Handle));
  for (const auto Builder : gBootDescriptionBuilders) {
    const Result<String> Text = Builder(Handle, Path);
    if (Text) {
      return String::Join({u"UEFI ", *Text});
    }
    // The next builder would rename the device, and its stored option would be replaced.
    if (Text.error() == EFI_OUT_OF_RESOURCES) {
      break;
    }
  }
  return Failure(EFI_OUT_OF_RESOURCES);
}

EFI_STATUS BmNumberDuplicateDescriptions(std::span<LOAD_OPTION_RECORD> Options) {
  // From the back, so that those before an option still have their own texts.
  for (UINTN Index = Options.size(); Index-- != 0;) {
    String& Text = Options[Index].Description;
    const auto Earlier = std::ranges::count_if(
        Options.first(Index), [&](const LOAD_OPTION_RECORD& Other) { return Other.Description == Text; });
    if (Earlier != 0) {
      Text = TRY(FormatString(u"%s %d", Text, Earlier + 1));
    }
  }
  return EFI_SUCCESS;
}
