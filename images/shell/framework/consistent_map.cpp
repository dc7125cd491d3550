#include "shell/framework/consistent_map.h"

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "base/protocol.h"
#include "base/sort.h"
#include "base/text.h"
#include "base/text_builder.h"
#include "device_path/text.h"
#include "shell/framework/text.h"
#include "uefi/block_io.h"
#include "uefi/device_path_nodes.h"
#include "uefi/file_system.h"
#include "uefi/simple_network.h"
#include "uefi/usb_io.h"

namespace shell {
namespace {

constexpr bool PcdConsistMapUsbDecode = true;
constexpr bool PcdConsistMapIscsiDecode = false;
constexpr UINTN PcdConsistMapVendorDataBytes = 0;

enum class MAPPING_MEDIA_TYPE { Unknown, Floppy, HardDisk, Cdrom };
using enum MAPPING_MEDIA_TYPE;
constexpr const CHAR8* ConsistMapMediaNames[] = {"F", "FP", "HD", "CD"};

constexpr UINT16 FloppyProduct = 0x0604;

// Keyboard, parallel-port, serial-port and floppy controllers.
constexpr UINT16 PeripheralProducts[] = {0x0301, 0x0401, 0x0501, FloppyProduct};

// A name in the making. Its fields are written in letters and in digits by turns, and so need no separator.
struct MappingItem {
  void ConsistMapAppendLetters(UINT64 Number) {
    constexpr UINT64 Radix = 25;
    UINT64 Weight = 1;
    while (Number / Weight >= Radix) {
      Weight *= Radix;
    }
    for (; Weight > 0; Weight /= Radix) {
      SerialText.Append(static_cast<CHAR16>(u'a' + Number / Weight % Radix));
    }
  }

  void ConsistMapAppendNumber(std::initializer_list<UINT64> Numbers) {
    for (const UINT64 Number : Numbers) {
      if (std::exchange(DigitNext, !DigitNext)) {
        SerialText.Format(u"%ld", Number);
      } else {
        ConsistMapAppendLetters(Number);
      }
    }
  }

  // In digits, '1' always begins a code of two characters: "10" to "15", and "16" for itself.
  void AppendNibble(UINT8 Nibble) {
    if (DigitNext) {
      SerialText.Format(u"%d", Nibble == 1 ? 16 : Nibble);
    } else {
      SerialText.Append(static_cast<CHAR16>(u'a' + Nibble));
    }
  }

  void ConsistMapAppendHexText(std::u16string_view Text) {
    for (const CHAR16 Character : Text) {
      if (IsHexDigitChar(Character)) {
        AppendNibble(InternalHexCharToUintn(Character));
      }
    }
    DigitNext = !DigitNext;
  }

  void ConsistMapAppendGuid(const EFI_GUID& Guid) {
    ConsistMapAppendHexText(ShortText<sizeof "00000000-0000-0000-0000-000000000000">(u"%g", Guid).View());
  }

  void AppendHexBytes(ByteSpan Bytes) {
    for (const UINT8 Byte : Bytes) {
      AppendNibble(Byte / 16);
      AppendNibble(Byte % 16);
    }
    DigitNext = !DigitNext;
  }

  void SuggestMedia(MAPPING_MEDIA_TYPE Type) { MediaType = MediaType == Unknown ? Type : MediaType; }

  DevicePathView Device;
  MAPPING_MEDIA_TYPE MediaType = Unknown;
  TextBuilder SerialText;
  bool DigitNext = false;
  EFI_STATUS Status = EFI_SUCCESS;
};

EFI_STATUS ProbeUsbMedia(MappingItem& Item) {
  const LocatedDevice Usb = TRY(LocateDevice(EFI_USB_IO_PROTOCOL::Guid, Item.Device));
  auto* UsbIo = TRY(ProtocolOn<EFI_USB_IO_PROTOCOL>(Usb.Handle));
  EFI_USB_INTERFACE_DESCRIPTOR Interface{};
  TRY(UsbIo->UsbGetInterfaceDescriptor(UsbIo, &Interface));

  enum : UINT8 { MassStorageClass = 8 };
  enum : UINT8 { Mmc = 2, Ufi = 4, Sff8070 = 5, Scsi = 6 };
  if (Interface.InterfaceClass == MassStorageClass) {
    switch (Interface.InterfaceSubClass) {
      case Scsi: Item.SuggestMedia(HardDisk); break;
      case Ufi:
      case Sff8070: Item.SuggestMedia(Floppy); break;
      case Mmc: Item.SuggestMedia(Cdrom); break;
    }
  }
  return EFI_SUCCESS;
}

// What each kind of node adds to the name.

void ConsistMapSerialAcpi(MappingItem& Item, const ACPI_HID_DEVICE_PATH& Node) {
  if (Node.HID == EISA_PNP_ID(FloppyProduct)) {
    Item.MediaType = Floppy;
    Item.ConsistMapAppendNumber({Node.UID});
  }
}

void ConsistMapSerialAtapi(MappingItem& Item, const ATAPI_DEVICE_PATH& Node) {
  Item.ConsistMapAppendNumber({Node.PrimarySecondary * 2U + Node.SlaveMaster});
}

void ConsistMapSerialScsi(MappingItem& Item, const SCSI_DEVICE_PATH& Node) {
  Item.ConsistMapAppendNumber({Node.Pun, Node.Lun});
}

void ConsistMapSerialFibre(MappingItem& Item, const FIBRECHANNEL_DEVICE_PATH& Node) {
  Item.ConsistMapAppendNumber({Node.WWN, Node.Lun});
}

void ConsistMapSerial1394(MappingItem& Item, const F1394_DEVICE_PATH& Node) {
  Item.ConsistMapAppendHexText(ShortText<sizeof "FFFFFFFFFFFFFFFF">(u"%lx", UINT64{Node.Guid}).View());
}

void ConsistMapSerialUsb(MappingItem& Item, const USB_DEVICE_PATH& Node) {
  Item.ConsistMapAppendNumber({Node.ParentPortNumber, Node.InterfaceNumber});
  if (PcdConsistMapUsbDecode) {
    Item.Status = ProbeUsbMedia(Item);
  }
}

void ConsistMapSerialI2o(MappingItem& Item, const I2O_DEVICE_PATH& Node) {
  Item.ConsistMapAppendNumber({Node.Tid});
}

void ConsistMapSerialMac(MappingItem& Item, const MAC_ADDR_DEVICE_PATH& Node) {
  const ByteSpan Address = BytesOf(Node.MacAddress);
  Item.AppendHexBytes(Node.IfType <= EthernetIfType ? Address.first(EthernetAddressSize) : Address);
}

void ConsistMapSerialInfiniband(MappingItem& Item, const INFINIBAND_DEVICE_PATH& Node) {
  Item.AppendHexBytes(BytesOf(EFI_GUID{Node.PortGid}));
  Item.ConsistMapAppendNumber({Node.ServiceId, Node.TargetPortId, Node.DeviceId});
}

void ConsistMapSerialUart(MappingItem& Item, const UART_DEVICE_PATH& Node) {
  Item.ConsistMapAppendNumber({Node.BaudRate, Node.DataBits, Node.Parity, Node.StopBits});
}

void ConsistMapSerialLun(MappingItem& Item, const DEVICE_LOGICAL_UNIT_DEVICE_PATH& Node) {
  Item.ConsistMapAppendNumber({Node.Lun});
}

void ConsistMapSerialSata(MappingItem& Item, const SATA_DEVICE_PATH& Node) {
  Item.ConsistMapAppendNumber({Node.HBAPortNumber, Node.PortMultiplierPortNumber, Node.Lun});
}

void ConsistMapSerialHardDrive(MappingItem& Item, const HARDDRIVE_DEVICE_PATH& Node) {
  Item.SuggestMedia(HardDisk);
  Item.ConsistMapAppendNumber({Node.PartitionNumber});
}

void ConsistMapSerialCdrom(MappingItem& Item, const CDROM_DEVICE_PATH& Node) {
  Item.MediaType = Cdrom;
  Item.ConsistMapAppendNumber({Node.BootEntry});
}

// Both versions begin with two addresses and two ports, and their older forms end soon after.
template <typename Address>
void ConsistMapSerialIp(MappingItem& Item, DevicePathNode Node) {
  struct Endpoints {
    Address Local, Remote;
    UINT16 LocalPort, RemotePort;
  };
  if (const Result<Endpoints> Ends = ReadAt<Endpoints>(Node.Payload())) {
    Item.AppendHexBytes(BytesOf(Ends->Local));
    Item.ConsistMapAppendNumber({Ends->LocalPort});
    Item.AppendHexBytes(BytesOf(Ends->Remote));
    Item.ConsistMapAppendNumber({Ends->RemotePort});
  }
}

void ConsistMapSerialVendor(MappingItem& Item, DevicePathNode Node) {
  const Result<EFI_GUID> Vendor = ReadAt<EFI_GUID>(Node.Payload());
  const Result<SAS_DEVICE_PATH> Sas = ReadAt<SAS_DEVICE_PATH>(Node.Bytes());
  if (!Vendor || (*Vendor == EFI_SAS_DEVICE_PATH_GUID && !Sas)) {
    return;
  }
  Item.ConsistMapAppendGuid(*Vendor);
  if (*Vendor == EFI_SAS_DEVICE_PATH_GUID) {
    Item.ConsistMapAppendNumber({Sas->SasAddress, Sas->Lun, Sas->DeviceTopology, Sas->RelativeTargetPort});
  } else {
    const ByteSpan Data = Node.BytesAfter(sizeof(VENDOR_DEVICE_PATH));
    Item.AppendHexBytes(Data.first(std::min(Data.size(), PcdConsistMapVendorDataBytes)));
  }
}

void ConsistMapSerialIscsi(MappingItem& Item, DevicePathNode Node) {
  if (const auto Iscsi = Node.As<ISCSI_DEVICE_PATH>(); PcdConsistMapIscsiDecode && Iscsi) {
    Item.ConsistMapAppendNumber(
        {Iscsi->NetworkProtocol, Iscsi->LoginOption, Iscsi->Lun, Iscsi->TargetPortalGroupTag});
    const Result<String> Target = Widen(AsciiTextIn(Node.BytesAfter(sizeof(ISCSI_DEVICE_PATH))));
    Item.Status = StatusOf(Target);
    Item.ConsistMapAppendHexText(Target ? Target->View() : u"");
  }
}

struct SerialRow {
  DevicePathKind Kind;
  void (*Serializer)(MappingItem& Item, DevicePathNode Node);
};

// A node that is too short for its layout adds nothing.
template <typename Layout, auto Serialize>
constexpr SerialRow RowOf{Layout::Kind, [](MappingItem& Item, DevicePathNode Node) {
                            if (const std::optional<Layout> Fields = Node.As<Layout>()) {
                              Serialize(Item, *Fields);
                            }
                          }};

constexpr SerialRow ConsistMapSerialTable[] = {
    RowOf<ACPI_HID_DEVICE_PATH, ConsistMapSerialAcpi>,
    RowOf<ATAPI_DEVICE_PATH, ConsistMapSerialAtapi>,
    RowOf<SCSI_DEVICE_PATH, ConsistMapSerialScsi>,
    RowOf<FIBRECHANNEL_DEVICE_PATH, ConsistMapSerialFibre>,
    RowOf<F1394_DEVICE_PATH, ConsistMapSerial1394>,
    RowOf<USB_DEVICE_PATH, ConsistMapSerialUsb>,
    RowOf<I2O_DEVICE_PATH, ConsistMapSerialI2o>,
    RowOf<MAC_ADDR_DEVICE_PATH, ConsistMapSerialMac>,
    {IPv4_DEVICE_PATH::Kind, ConsistMapSerialIp<EFI_IPv4_ADDRESS>},
    {IPv6_DEVICE_PATH::Kind, ConsistMapSerialIp<EFI_IPv6_ADDRESS>},
    RowOf<INFINIBAND_DEVICE_PATH, ConsistMapSerialInfiniband>,
    RowOf<UART_DEVICE_PATH, ConsistMapSerialUart>,
    {MESSAGING_VENDOR_DEVICE_PATH::Kind, ConsistMapSerialVendor},
    RowOf<DEVICE_LOGICAL_UNIT_DEVICE_PATH, ConsistMapSerialLun>,
    RowOf<SATA_DEVICE_PATH, ConsistMapSerialSata>,
    {ISCSI_DEVICE_PATH::Kind, ConsistMapSerialIscsi},
    RowOf<HARDDRIVE_DEVICE_PATH, ConsistMapSerialHardDrive>,
    RowOf<CDROM_DEVICE_PATH, ConsistMapSerialCdrom>,
    {MEDIA_VENDOR_DEVICE_PATH::Kind, ConsistMapSerialVendor},
};

EFI_STATUS ConsistMapFillItem(MappingItem& Item) {
  for (const DevicePathNode Node : Item.Device) {
    if (const auto* Row =
            FindIf(ConsistMapSerialTable, [&](auto& Known) { return Known.Kind == Node.Kind(); })) {
      Row->Serializer(Item, Node);
      TRY(Item.Status);
    }
  }
  return Item.SerialText.Status();
}

bool ConsistMapIsHiNode(DevicePathNode Node) {
  if (Node.Type() != ACPI_DEVICE_PATH) {
    return Node.Type() == HARDWARE_DEVICE_PATH;
  }
  const Result<UINT32> Hid = ReadAt<UINT32>(Node.Payload());
  return !Hid || !Contains(PeripheralProducts, *Hid >> 16);
}

// The hardware nodes, each behind one end-instance node for every other node that the path has had so far.
Result<DevicePath> ConsistMapHiDevicePath(DevicePathView Device) {
  constexpr EFI_DEVICE_PATH_PROTOCOL Gap{END_DEVICE_PATH_TYPE, END_INSTANCE_DEVICE_PATH_SUBTYPE,
                                         sizeof(EFI_DEVICE_PATH_PROTOCOL)};
  ByteWriter Nodes;
  ByteWriter Gaps;
  for (const DevicePathNode Node : Device) {
    if (ConsistMapIsHiNode(Node)) {
      Nodes.WriteBytes(Gaps.Bytes()).WriteBytes(Node.Bytes());
    } else {
      TRY(Gaps.Write(Gap).Status());
    }
  }
  TRY(Nodes.Status());
  return DevicePath::OfNodes({Nodes.Bytes()});
}

Result<String> HiPathText(DevicePathView Device) {
  return DevicePathToText(TRY(ConsistMapHiDevicePath(Device)));
}

const String* FindHiPath(const ConsistMapTable& Table, ZStringView Text) {
  return FindIf(Table.HiPathTexts, [&](const String& Known) { return SameName(Known, Text); });
}

}  // namespace

Result<ConsistMapTable> ConsistMapBuildTable() {
  // A table with a part missing would give wrong names, so only "there is none" is passed over.
  ConsistMapTable Table;
  const Result<Vector<EFI_HANDLE>> Handles = HandlesWith<EFI_DEVICE_PATH_PROTOCOL>();
  if (StatusOf(Handles) == EFI_NOT_FOUND) {
    return Table;
  }
  TRY(StatusOf(Handles));
  for (const EFI_HANDLE Handle : *Handles) {
    const Result<DevicePathView> Device = DevicePathOfHandle(Handle);
    if (Device && (HasProtocol<EFI_BLOCK_IO_PROTOCOL>(Handle) ||
                   HasProtocol<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(Handle))) {
      String Text = TRY(HiPathText(*Device));
      if (FindHiPath(Table, Text) == nullptr) {
        TRY(Table.HiPathTexts.Append(std::move(Text)));
      }
    }
  }
  QuickSortBuffer(Table.HiPathTexts, [](const String& First, const String& Second) {
    return CompareStringsIgnoreCase(First, Second) < 0;
  });
  return Table;
}

Result<String> ConsistMapNameOf(DevicePathView Device, const ConsistMapTable& Table) {
  const String* HiPath = FindHiPath(Table, TRY(HiPathText(Device)));
  if (HiPath == nullptr) {
    return Failure(EFI_NOT_FOUND);
  }
  const UINTN HiIndex = HiPath - Table.HiPathTexts.begin();
  MappingItem Item{.Device = Device};
  TRY(ConsistMapFillItem(Item));
  return FormatString(u"%s%d%s:", ConsistMapMediaNames[std::to_underlying(Item.MediaType)], HiIndex,
                      Item.SerialText.View());
}

}  // namespace shell
