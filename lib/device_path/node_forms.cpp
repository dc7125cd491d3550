#include "device_path/node_forms.h"

namespace node_text {
namespace {

using enum Syntax;
using Fields = std::array<Field, 5>;

constexpr Field Detail(Field Shown) {
  Shown.Detail = true;
  return Shown;
}

template <typename Layout>
constexpr NodeForm Form(const CHAR8* Keyword, Fields Arguments, ImpliedValue Implied = {}) {
  return {Keyword, Layout::Kind, sizeof(Layout), Arguments, Implied};
}

// For the nodes that older firmware makes without their last fields.
constexpr NodeForm AsShortAs(UINT8 Length, NodeForm Whole) {
  Whole.Length = Length;
  return Whole;
}

constexpr NodeForm PnpDevice(const CHAR8* Keyword, UINT16 Product) {
  return Form<ACPI_HID_DEVICE_PATH>(Keyword, {{{Hex, 8, 4}}}, {4, 4, EISA_PNP_ID(Product)});
}

template <typename Layout>
constexpr NodeForm Vendor(const CHAR8* Keyword) {
  return Form<Layout>(Keyword, {{{Guid, 4, 16}, {VendorData, 20}}});
}

template <typename Layout = MESSAGING_VENDOR_DEVICE_PATH>
constexpr NodeForm Shortcut(const CHAR8* Keyword, const EFI_GUID& VendorGuid, Fields Arguments = {}) {
  return Form<Layout>(Keyword, Arguments, {.Offset = 4, .Guid = &VendorGuid});
}

constexpr NodeForm UsbClass(const CHAR8* Keyword, UINT8 Class) {
  return Form<USB_CLASS_DEVICE_PATH>(Keyword, {{{Hex, 4, 2}, {Hex, 6, 2}, {Hex, 9, 1}, {Hex, 10, 1}}},
                                     {8, 1, Class});
}

constexpr NodeForm UsbApplication(const CHAR8* Keyword, UINT32 SubClass) {
  constexpr UINT32 ApplicationSpecificClass = 254;
  return Form<USB_CLASS_DEVICE_PATH>(Keyword, {{{Hex, 4, 2}, {Hex, 6, 2}, {Hex, 10, 1}}},
                                     {8, 2, SubClass << 8 | ApplicationSpecificClass});
}

constexpr NodeForm RamDisk(const CHAR8* Keyword, const EFI_GUID& Type) {
  return Form<MEDIA_RAM_DISK_DEVICE_PATH>(Keyword, {{{Hex, 4, 8}, {Hex, 12, 8}, {Decimal, 36, 2}}},
                                          {.Offset = 20, .Guid = &Type});
}

constexpr NodeForm Generic(const CHAR8* Keyword, UINT8 Type) {
  return {Keyword, {Type, 0}, 4, {{{Decimal, 1, 1}, {Data, 4}}}};
}

// Each field is its syntax, its offset in the node and its size.
constexpr NodeForm Forms[] = {
    Form<PCI_DEVICE_PATH>("Pci", {{{Hex, 5, 1}, {Hex, 4, 1}}}),
    Form<PCCARD_DEVICE_PATH>("PcCard", {{{Hex, 4, 1}}}),
    Form<MEMMAP_DEVICE_PATH>("MemoryMapped", {{{Hex, 4, 4}, {Hex, 8, 8}, {Hex, 16, 8}}}),
    Vendor<VENDOR_DEVICE_PATH>("VenHw"),
    Form<CONTROLLER_DEVICE_PATH>("Ctrl", {{{Hex, 4, 4}}}),
    Form<BMC_DEVICE_PATH>("BMC", {{{Hex, 4, 1}, {AlwaysHex, 5, 8}}}),

    PnpDevice("PciRoot", 0x0A03),
    PnpDevice("PcieRoot", 0x0A08),
    PnpDevice("Floppy", 0x0604),
    PnpDevice("Keyboard", 0x0301),
    PnpDevice("Serial", 0x0501),
    PnpDevice("ParallelPort", 0x0401),
    Form<ACPI_HID_DEVICE_PATH>("Acpi", {{{EisaId, 4, 4}, {Hex, 8, 4}}}),
    Form<ACPI_EXTENDED_HID_DEVICE_PATH>("AcpiExp", {{{AcpiExpanded}}}),
    Form<ACPI_EXTENDED_HID_DEVICE_PATH>("AcpiEx", {{{AcpiExtended}}}),
    Form<ACPI_ADR_DEVICE_PATH>("AcpiAdr", {{{AcpiAddresses, 4, 4}}}),

    Form<ATAPI_DEVICE_PATH>("Ata", {{Detail({AtaChannel, 4, 1}), Detail({AtaDrive, 5, 1}), {Hex, 6, 2}}}),
    Form<SCSI_DEVICE_PATH>("Scsi", {{{Hex, 4, 2}, {Hex, 6, 2}}}),
    Form<FIBRECHANNEL_DEVICE_PATH>("Fibre", {{{Hex, 8, 8}, {Hex, 16, 8}}}),
    Form<FIBRECHANNELEX_DEVICE_PATH>("FibreEx", {{{BigEndian, 8, 8}, {BigEndian, 16, 8}}}),
    Form<SASEX_DEVICE_PATH>("SasEx",
                            {{{BigEndian, 4, 8}, {BigEndian, 12, 8}, {Hex, 22, 2}, {SasTopology, 20, 2}}}),
    Form<NVME_NAMESPACE_DEVICE_PATH>("NVMe", {{{Hex, 4, 4}, {Eui64, 8, 8}}}),
    Form<UFS_DEVICE_PATH>("UFS", {{{Hex, 4, 1}, {Hex, 5, 1}}}),
    Form<SD_DEVICE_PATH>("SD", {{{Hex, 4, 1}}}),
    Form<EMMC_DEVICE_PATH>("eMMC", {{{Hex, 4, 1}}}),
    Form<F1394_DEVICE_PATH>("I1394", {{{BareHex, 8, 8}}}),
    Form<USB_DEVICE_PATH>("USB", {{{Hex, 4, 1}, {Hex, 5, 1}}}),
    Form<USB_WWID_DEVICE_PATH>("UsbWwid", {{{Hex, 6, 2}, {Hex, 8, 2}, {Hex, 4, 2}, {QuotedText, 10}}}),
    Form<DEVICE_LOGICAL_UNIT_DEVICE_PATH>("Unit", {{{Hex, 4, 1}}}),
    UsbClass("UsbAudio", 1),
    UsbClass("UsbCDCControl", 2),
    UsbClass("UsbHID", 3),
    UsbClass("UsbImage", 6),
    UsbClass("UsbPrinter", 7),
    UsbClass("UsbMassStorage", 8),
    UsbClass("UsbHub", 9),
    UsbClass("UsbCDCData", 10),
    UsbClass("UsbSmartCard", 11),
    UsbClass("UsbVideo", 14),
    UsbClass("UsbDiagnostic", 220),
    UsbClass("UsbWireless", 224),
    UsbApplication("UsbDeviceFirmwareUpdate", 1),
    UsbApplication("UsbIrdaBridge", 2),
    UsbApplication("UsbTestAndMeasurement", 3),
    Form<USB_CLASS_DEVICE_PATH>("UsbClass",
                                {{{Hex, 4, 2}, {Hex, 6, 2}, {Hex, 8, 1}, {Hex, 9, 1}, {Hex, 10, 1}}}),
    Form<SATA_DEVICE_PATH>("Sata", {{{Hex, 4, 2}, {Hex, 6, 2}, {Hex, 8, 2}}}),
    Form<I2O_DEVICE_PATH>("I2O", {{{Hex, 4, 4}}}),
    Form<MAC_ADDR_DEVICE_PATH>("MAC", {{{Mac, 4, 32}, {Hex, 36, 1}}}),
    AsShortAs(19, Form<IPv4_DEVICE_PATH>("IPv4", {{{Ipv4, 8, 4},
                                                   Detail({IpProtocol, 16, 2}),
                                                   Detail({Ipv4Origin, 18, 1}),
                                                   Detail({Ipv4, 4, 4}),
                                                   Detail({Ipv4Route, 19})}})),
    AsShortAs(43, Form<IPv6_DEVICE_PATH>("IPv6", {{{Ipv6, 20, 16},
                                                   Detail({IpProtocol, 40, 2}),
                                                   Detail({Ipv6Origin, 42, 1}),
                                                   Detail({Ipv6, 4, 16}),
                                                   Detail({Ipv6Route, 43})}})),
    Form<INFINIBAND_DEVICE_PATH>("Infiniband",
                                 {{{Hex, 4, 4}, {Guid, 8, 16}, {Hex, 24, 8}, {Hex, 32, 8}, {Hex, 40, 8}}}),
    Form<UART_DEVICE_PATH>("Uart",
                           {{{BaudRate, 8, 8}, {DataBits, 16, 1}, {Parity, 17, 1}, {StopBits, 18, 1}}}),
    Shortcut("VenPcAnsi", EFI_PC_ANSI_GUID),
    Shortcut("VenVt100", EFI_VT_100_GUID),
    Shortcut("VenVt100Plus", EFI_VT_100_PLUS_GUID),
    Shortcut("VenUtf8", EFI_VT_UTF8_GUID),
    Shortcut("DebugPort", EFI_DEBUGPORT_PROTOCOL_GUID, {{{Padding}}}),
    Shortcut<UART_FLOW_CONTROL_DEVICE_PATH>("UartFlowCtrl", EFI_UART_DEVICE_PATH_GUID,
                                            {{{FlowControl, 20, 4}}}),
    Shortcut<SAS_DEVICE_PATH>(
        "SAS", EFI_SAS_DEVICE_PATH_GUID,
        {{{Hex, 24, 8}, {Hex, 32, 8}, {Hex, 42, 2}, {SasTopology, 40, 2}, {Hex, 20, 4}}}),
    Vendor<MESSAGING_VENDOR_DEVICE_PATH>("VenMsg"),
    Form<ISCSI_DEVICE_PATH>(
        "iSCSI", {{{AsciiText, 18}, {Hex, 16, 2}, {Hex, 8, 8}, {IscsiLogin, 6, 2}, {IscsiProtocol, 4, 2}}}),
    Form<VLAN_DEVICE_PATH>("Vlan", {{{Decimal, 4, 2}}}),
    Form<URI_DEVICE_PATH>("Uri", {{{Uri, 4}}}),
    Form<BLUETOOTH_DEVICE_PATH>("Bluetooth", {{{Bluetooth, 4, 6}}}),
    Form<WIFI_DEVICE_PATH>("Wi-Fi", {{{Ssid, 4, 32}}}),

    Form<HARDDRIVE_DEVICE_PATH>("HD",
                                {{{Decimal, 4, 4}, {DiskSignature, 24, 16}, {Hex, 8, 8}, {Hex, 16, 8}}}),
    Form<CDROM_DEVICE_PATH>("CDROM", {{{Hex, 4, 4}, Detail({Hex, 8, 8}), Detail({Hex, 16, 8})}}),
    Vendor<MEDIA_VENDOR_DEVICE_PATH>("VenMedia"),
    Form<MEDIA_PROTOCOL_DEVICE_PATH>("Media", {{{Guid, 4, 16}}}),
    Form<MEDIA_FW_VOL_DEVICE_PATH>("Fv", {{{Guid, 4, 16}}}),
    Form<MEDIA_FW_VOL_FILEPATH_DEVICE_PATH>("FvFile", {{{Guid, 4, 16}}}),
    Form<MEDIA_RELATIVE_OFFSET_RANGE_DEVICE_PATH>("Offset", {{{Hex, 8, 8}, {Hex, 16, 8}}}),
    RamDisk("VirtualDisk", EFI_VIRTUAL_DISK_GUID),
    RamDisk("VirtualCD", EFI_VIRTUAL_CD_GUID),
    RamDisk("PersistentVirtualDisk", EFI_PERSISTENT_VIRTUAL_DISK_GUID),
    RamDisk("PersistentVirtualCD", EFI_PERSISTENT_VIRTUAL_CD_GUID),
    Form<MEDIA_RAM_DISK_DEVICE_PATH>("RamDisk",
                                     {{{Hex, 4, 8}, {Hex, 12, 8}, {Decimal, 36, 2}, {Guid, 20, 16}}}),

    Form<BBS_BBS_DEVICE_PATH>("BBS", {{{BbsDevice, 4, 2}, {AsciiText, 8}, Detail({Hex, 6, 2})}}),
};

constexpr NodeForm Generics[] = {
    {"Path", {}, 4, {{{Decimal, 0, 1}, {Decimal, 1, 1}, {Data, 4}}}},
    Generic("HardwarePath", HARDWARE_DEVICE_PATH),
    Generic("AcpiPath", ACPI_DEVICE_PATH),
    Generic("Msg", MESSAGING_DEVICE_PATH),
    Generic("MediaPath", MEDIA_DEVICE_PATH),
    Generic("BbsPath", BBS_DEVICE_PATH),
};

consteval bool FieldsLieInsideTheirNodes() {
  for (const NodeForm& Row : Forms) {
    for (const Field& Argument : Row.Fields) {
      if (Argument.Offset + Argument.Size > Row.Length) {
        return false;
      }
    }
  }
  return true;
}
static_assert(FieldsLieInsideTheirNodes());

}  // namespace

constinit const std::span<const NodeForm> NodeForms = Forms;
constinit const std::span<const NodeForm> GenericForms = Generics;

}  // namespace node_text
