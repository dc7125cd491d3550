// The layout of each kind of device-path node. A struct holds the node's fixed fields; what follows
// them, if anything, is said above it. Members may be misaligned: copy them, and bind no reference.
#pragma once

#include "uefi/device_path.h"
#include "uefi/network_address.h"

// Hardware

struct [[gnu::packed]] PCI_DEVICE_PATH {
  static constexpr DevicePathKind Kind{HARDWARE_DEVICE_PATH, HW_PCI_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 Function;
  UINT8 Device;
};
static_assert(sizeof(PCI_DEVICE_PATH) == 6);

struct [[gnu::packed]] PCCARD_DEVICE_PATH {
  static constexpr DevicePathKind Kind{HARDWARE_DEVICE_PATH, HW_PCCARD_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 FunctionNumber;
};
static_assert(sizeof(PCCARD_DEVICE_PATH) == 5);

struct [[gnu::packed]] MEMMAP_DEVICE_PATH {
  static constexpr DevicePathKind Kind{HARDWARE_DEVICE_PATH, HW_MEMMAP_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 MemoryType;
  EFI_PHYSICAL_ADDRESS StartingAddress;
  EFI_PHYSICAL_ADDRESS EndingAddress;
};
static_assert(sizeof(MEMMAP_DEVICE_PATH) == 24);

// The vendor's data follows, here and in the messaging and media vendor nodes.
struct [[gnu::packed]] VENDOR_DEVICE_PATH {
  static constexpr DevicePathKind Kind{HARDWARE_DEVICE_PATH, HW_VENDOR_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  EFI_GUID Guid;
};
static_assert(sizeof(VENDOR_DEVICE_PATH) == 20);

struct [[gnu::packed]] CONTROLLER_DEVICE_PATH {
  static constexpr DevicePathKind Kind{HARDWARE_DEVICE_PATH, HW_CONTROLLER_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 ControllerNumber;
};
static_assert(sizeof(CONTROLLER_DEVICE_PATH) == 8);

struct [[gnu::packed]] BMC_DEVICE_PATH {
  static constexpr DevicePathKind Kind{HARDWARE_DEVICE_PATH, HW_BMC_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 InterfaceType;
  UINT64 BaseAddress;
};
static_assert(sizeof(BMC_DEVICE_PATH) == 13);

// ACPI

// The letters "PNP" in the compressed EISA form; the product number goes in the upper half.
inline constexpr UINT32 PNP_EISA_ID_CONST = 0x41D0;
inline constexpr UINT32 PNP_EISA_ID_MASK = 0xFFFF;
constexpr UINT32 EISA_PNP_ID(UINT16 Product) { return UINT32{Product} << 16 | PNP_EISA_ID_CONST; }

struct [[gnu::packed]] ACPI_HID_DEVICE_PATH {
  static constexpr DevicePathKind Kind{ACPI_DEVICE_PATH, ACPI_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 HID;
  UINT32 UID;
};
static_assert(sizeof(ACPI_HID_DEVICE_PATH) == 12);

// Three terminated ASCII strings follow: HIDSTR, UIDSTR and CIDSTR.
struct [[gnu::packed]] ACPI_EXTENDED_HID_DEVICE_PATH {
  static constexpr DevicePathKind Kind{ACPI_DEVICE_PATH, ACPI_EXTENDED_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 HID;
  UINT32 UID;
  UINT32 CID;
};
static_assert(sizeof(ACPI_EXTENDED_HID_DEVICE_PATH) == 16);

// Further 32-bit addresses may follow.
struct [[gnu::packed]] ACPI_ADR_DEVICE_PATH {
  static constexpr DevicePathKind Kind{ACPI_DEVICE_PATH, ACPI_ADR_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 ADR;
};
static_assert(sizeof(ACPI_ADR_DEVICE_PATH) == 8);

// Messaging

struct [[gnu::packed]] ATAPI_DEVICE_PATH {
  static constexpr DevicePathKind Kind{MESSAGING_DEVICE_PATH, MSG_ATAPI_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 PrimarySecondary;
  UINT8 SlaveMaster;
  UINT16 Lun;
};
static_assert(sizeof(ATAPI_DEVICE_PATH) == 8);

struct [[gnu::packed]] SCSI_DEVICE_PATH {
  static constexpr DevicePathKind Kind{MESSAGING_DEVICE_PATH, MSG_SCSI_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT16 Pun;
  UINT16 Lun;
};
static_assert(sizeof(SCSI_DEVICE_PATH) == 8);

struct [[gnu::packed]] FIBRECHANNEL_DEVICE_PATH {
  static constexpr DevicePathKind Kind{MESSAGING_DEVICE_PATH, MSG_FIBRECHANNEL_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 Reserved;
  UINT64 WWN;
  UINT64 Lun;
};
static_assert(sizeof(FIBRECHANNEL_DEVICE_PATH) == 24);

struct [[gnu::packed]] FIBRECHANNELEX_DEVICE_PATH {
  static constexpr DevicePathKind Kind{MESSAGING_DEVICE_PATH, MSG_FIBRECHANNELEX_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 Reserved;
  std::array<UINT8, 8> WWN;
  std::array<UINT8, 8> Lun;
};
static_assert(sizeof(FIBRECHANNELEX_DEVICE_PATH) == 24);

struct [[gnu::packed]] F1394_DEVICE_PATH {
  static constexpr DevicePathKind Kind{MESSAGING_DEVICE_PATH, MSG_1394_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 Reserved;
  UINT64 Guid;
};
static_assert(sizeof(F1394_DEVICE_PATH) == 16);

struct [[gnu::packed]] USB_DEVICE_PATH {
  static constexpr DevicePathKind Kind{MESSAGING_DEVICE_PATH, MSG_USB_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 ParentPortNumber;
  UINT8 InterfaceNumber;
};
static_assert(sizeof(USB_DEVICE_PATH) == 6);

struct [[gnu::packed]] USB_CLASS_DEVICE_PATH {
  static constexpr DevicePathKind Kind{MESSAGING_DEVICE_PATH, MSG_USB_CLASS_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT16 VendorId;
  UINT16 ProductId;
  UINT8 DeviceClass;
  UINT8 DeviceSubClass;
  UINT8 DeviceProtocol;
};
static_assert(sizeof(USB_CLASS_DEVICE_PATH) == 11);

// The serial number follows, in 16-bit characters; it need have no terminator.
struct [[gnu::packed]] USB_WWID_DEVICE_PATH {
  static constexpr DevicePathKind Kind{MESSAGING_DEVICE_PATH, MSG_USB_WWID_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT16 InterfaceNumber;
  UINT16 VendorId;
  UINT16 ProductId;
};
static_assert(sizeof(USB_WWID_DEVICE_PATH) == 10);

struct [[gnu::packed]] DEVICE_LOGICAL_UNIT_DEVICE_PATH {
  static constexpr DevicePathKind Kind{MESSAGING_DEVICE_PATH, MSG_DEVICE_LOGICAL_UNIT_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 Lun;
};
static_assert(sizeof(DEVICE_LOGICAL_UNIT_DEVICE_PATH) == 5);

struct [[gnu::packed]] SATA_DEVICE_PATH {
  static constexpr DevicePathKind Kind{MESSAGING_DEVICE_PATH, MSG_SATA_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT16 HBAPortNumber;
  UINT16 PortMultiplierPortNumber;
  UINT16 Lun;
};
static_assert(sizeof(SATA_DEVICE_PATH) == 10);

struct [[gnu::packed]] I2O_DEVICE_PATH {
  static constexpr DevicePathKind Kind{MESSAGING_DEVICE_PATH, MSG_I2O_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 Tid;
};
static_assert(sizeof(I2O_DEVICE_PATH) == 8);

struct [[gnu::packed]] MAC_ADDR_DEVICE_PATH {
  static constexpr DevicePathKind Kind{MESSAGING_DEVICE_PATH, MSG_MAC_ADDR_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  EFI_MAC_ADDRESS MacAddress;
  UINT8 IfType;
};
static_assert(sizeof(MAC_ADDR_DEVICE_PATH) == 37);

// The older form ends before GatewayIpAddress.
struct [[gnu::packed]] IPv4_DEVICE_PATH {
  static constexpr DevicePathKind Kind{MESSAGING_DEVICE_PATH, MSG_IPv4_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  EFI_IPv4_ADDRESS LocalIpAddress;
  EFI_IPv4_ADDRESS RemoteIpAddress;
  UINT16 LocalPort;
  UINT16 RemotePort;
  UINT16 Protocol;
  BOOLEAN StaticIpAddress;
  EFI_IPv4_ADDRESS GatewayIpAddress;
  EFI_IPv4_ADDRESS SubnetMask;
};
static_assert(sizeof(IPv4_DEVICE_PATH) == 27);

// The older form ends before PrefixLength.
struct [[gnu::packed]] IPv6_DEVICE_PATH {
  static constexpr DevicePathKind Kind{MESSAGING_DEVICE_PATH, MSG_IPv6_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  EFI_IPv6_ADDRESS LocalIpAddress;
  EFI_IPv6_ADDRESS RemoteIpAddress;
  UINT16 LocalPort;
  UINT16 RemotePort;
  UINT16 Protocol;
  UINT8 IpAddressOrigin;
  UINT8 PrefixLength;
  EFI_IPv6_ADDRESS GatewayIpAddress;
};
static_assert(sizeof(IPv6_DEVICE_PATH) == 60);

struct [[gnu::packed]] INFINIBAND_DEVICE_PATH {
  static constexpr DevicePathKind Kind{MESSAGING_DEVICE_PATH, MSG_INFINIBAND_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 ResourceFlags;
  EFI_GUID PortGid;
  UINT64 ServiceId;
  UINT64 TargetPortId;
  UINT64 DeviceId;
};
static_assert(sizeof(INFINIBAND_DEVICE_PATH) == 48);

struct [[gnu::packed]] UART_DEVICE_PATH {
  static constexpr DevicePathKind Kind{MESSAGING_DEVICE_PATH, MSG_UART_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 Reserved;
  UINT64 BaudRate;
  UINT8 DataBits;
  UINT8 Parity;
  UINT8 StopBits;
};
static_assert(sizeof(UART_DEVICE_PATH) == 19);

struct [[gnu::packed]] SASEX_DEVICE_PATH {
  static constexpr DevicePathKind Kind{MESSAGING_DEVICE_PATH, MSG_SASEX_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  std::array<UINT8, 8> SasAddress;
  std::array<UINT8, 8> Lun;
  UINT16 DeviceTopology;
  UINT16 RelativeTargetPort;
};
static_assert(sizeof(SASEX_DEVICE_PATH) == 24);

struct [[gnu::packed]] NVME_NAMESPACE_DEVICE_PATH {
  static constexpr DevicePathKind Kind{MESSAGING_DEVICE_PATH, MSG_NVME_NAMESPACE_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 NamespaceId;
  UINT64 NamespaceUuid;
};
static_assert(sizeof(NVME_NAMESPACE_DEVICE_PATH) == 16);

// The URI follows, in ASCII without a terminator.
struct [[gnu::packed]] URI_DEVICE_PATH {
  static constexpr DevicePathKind Kind{MESSAGING_DEVICE_PATH, MSG_URI_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
};
static_assert(sizeof(URI_DEVICE_PATH) == 4);

struct [[gnu::packed]] UFS_DEVICE_PATH {
  static constexpr DevicePathKind Kind{MESSAGING_DEVICE_PATH, MSG_UFS_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 Pun;
  UINT8 Lun;
};
static_assert(sizeof(UFS_DEVICE_PATH) == 6);

struct [[gnu::packed]] SD_DEVICE_PATH {
  static constexpr DevicePathKind Kind{MESSAGING_DEVICE_PATH, MSG_SD_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 SlotNumber;
};
static_assert(sizeof(SD_DEVICE_PATH) == 5);

struct [[gnu::packed]] EMMC_DEVICE_PATH {
  static constexpr DevicePathKind Kind{MESSAGING_DEVICE_PATH, MSG_EMMC_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 SlotNumber;
};
static_assert(sizeof(EMMC_DEVICE_PATH) == 5);

struct [[gnu::packed]] VLAN_DEVICE_PATH {
  static constexpr DevicePathKind Kind{MESSAGING_DEVICE_PATH, MSG_VLAN_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT16 VlanId;
};
static_assert(sizeof(VLAN_DEVICE_PATH) == 6);

struct [[gnu::packed]] BLUETOOTH_DEVICE_PATH {
  static constexpr DevicePathKind Kind{MESSAGING_DEVICE_PATH, MSG_BLUETOOTH_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  std::array<UINT8, 6> BD_ADDR;
};
static_assert(sizeof(BLUETOOTH_DEVICE_PATH) == 10);

struct [[gnu::packed]] WIFI_DEVICE_PATH {
  static constexpr DevicePathKind Kind{MESSAGING_DEVICE_PATH, MSG_WIFI_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  std::array<UINT8, 32> SSId;
};
static_assert(sizeof(WIFI_DEVICE_PATH) == 36);

// The target's name follows, in ASCII with a terminator.
struct [[gnu::packed]] ISCSI_DEVICE_PATH {
  static constexpr DevicePathKind Kind{MESSAGING_DEVICE_PATH, MSG_ISCSI_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT16 NetworkProtocol;
  UINT16 LoginOption;
  UINT64 Lun;
  UINT16 TargetPortalGroupTag;
};
static_assert(sizeof(ISCSI_DEVICE_PATH) == 18);

inline constexpr UINT16 ISCSI_LOGIN_OPTION_HEADER_DIGEST_USING_CRC32C = 0x0002;
inline constexpr UINT16 ISCSI_LOGIN_OPTION_DATA_DIGEST_USING_CRC32C = 0x0008;
inline constexpr UINT16 ISCSI_LOGIN_OPTION_AUTHMETHOD_NON = 0x0800;
inline constexpr UINT16 ISCSI_LOGIN_OPTION_CHAP_UNI = 0x1000;

// Messaging vendor nodes, told apart by their Guid

inline constexpr EFI_GUID EFI_PC_ANSI_GUID = "E0C14753-F9BE-11D2-9A0C-0090273FC14D"_guid;
inline constexpr EFI_GUID EFI_VT_100_GUID = "DFA66065-B419-11D3-9A2D-0090273FC14D"_guid;
inline constexpr EFI_GUID EFI_VT_100_PLUS_GUID = "7BAEC70B-57E0-4C76-8E87-2F9E28088343"_guid;
inline constexpr EFI_GUID EFI_VT_UTF8_GUID = "AD15A0D6-8BEC-4ACF-A073-D01DE77E2D88"_guid;
inline constexpr EFI_GUID EFI_UART_DEVICE_PATH_GUID = "37499A9D-542F-4C89-A026-35DA142094E4"_guid;
inline constexpr EFI_GUID EFI_SAS_DEVICE_PATH_GUID = "D487DDB4-008B-11D9-AFDC-001083FFCA4D"_guid;
inline constexpr EFI_GUID EFI_DEBUGPORT_PROTOCOL_GUID = "EBA4E8D2-3858-41EC-A281-2647BA9660D0"_guid;

struct [[gnu::packed]] MESSAGING_VENDOR_DEVICE_PATH {
  static constexpr DevicePathKind Kind{MESSAGING_DEVICE_PATH, MSG_VENDOR_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  EFI_GUID Guid;
};
static_assert(sizeof(MESSAGING_VENDOR_DEVICE_PATH) == 20);

struct [[gnu::packed]] UART_FLOW_CONTROL_DEVICE_PATH {
  static constexpr DevicePathKind Kind{MESSAGING_DEVICE_PATH, MSG_VENDOR_DP};
  static constexpr EFI_GUID VendorGuid = EFI_UART_DEVICE_PATH_GUID;

  EFI_DEVICE_PATH_PROTOCOL Header;
  EFI_GUID Guid;
  UINT32 FlowControlMap;
};
static_assert(sizeof(UART_FLOW_CONTROL_DEVICE_PATH) == 24);

inline constexpr UINT32 UART_FLOW_CONTROL_HARDWARE = 1;
inline constexpr UINT32 UART_FLOW_CONTROL_XON_XOFF = 2;

struct [[gnu::packed]] SAS_DEVICE_PATH {
  static constexpr DevicePathKind Kind{MESSAGING_DEVICE_PATH, MSG_VENDOR_DP};
  static constexpr EFI_GUID VendorGuid = EFI_SAS_DEVICE_PATH_GUID;

  EFI_DEVICE_PATH_PROTOCOL Header;
  EFI_GUID Guid;
  UINT32 Reserved;
  UINT64 SasAddress;
  UINT64 Lun;
  UINT16 DeviceTopology;
  UINT16 RelativeTargetPort;
};
static_assert(sizeof(SAS_DEVICE_PATH) == 44);

// Media

struct [[gnu::packed]] HARDDRIVE_DEVICE_PATH {
  static constexpr DevicePathKind Kind{MEDIA_DEVICE_PATH, MEDIA_HARDDRIVE_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 PartitionNumber;
  UINT64 PartitionStart;
  UINT64 PartitionSize;
  std::array<UINT8, 16> Signature;
  UINT8 MBRType;
  UINT8 SignatureType;
};
static_assert(sizeof(HARDDRIVE_DEVICE_PATH) == 42);

inline constexpr UINT8 MBR_TYPE_PCAT = 1;
inline constexpr UINT8 MBR_TYPE_EFI_PARTITION_TABLE_HEADER = 2;
inline constexpr UINT8 NO_DISK_SIGNATURE = 0;
inline constexpr UINT8 SIGNATURE_TYPE_MBR = 1;
inline constexpr UINT8 SIGNATURE_TYPE_GUID = 2;

struct [[gnu::packed]] CDROM_DEVICE_PATH {
  static constexpr DevicePathKind Kind{MEDIA_DEVICE_PATH, MEDIA_CDROM_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 BootEntry;
  UINT64 PartitionStart;
  UINT64 PartitionSize;
};
static_assert(sizeof(CDROM_DEVICE_PATH) == 24);

struct [[gnu::packed]] MEDIA_VENDOR_DEVICE_PATH {
  static constexpr DevicePathKind Kind{MEDIA_DEVICE_PATH, MEDIA_VENDOR_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  EFI_GUID Guid;
};
static_assert(sizeof(MEDIA_VENDOR_DEVICE_PATH) == 20);

// The path name follows, in 16-bit characters with a terminator.
struct [[gnu::packed]] FILEPATH_DEVICE_PATH {
  static constexpr DevicePathKind Kind{MEDIA_DEVICE_PATH, MEDIA_FILEPATH_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
};
static_assert(sizeof(FILEPATH_DEVICE_PATH) == 4);

struct [[gnu::packed]] MEDIA_PROTOCOL_DEVICE_PATH {
  static constexpr DevicePathKind Kind{MEDIA_DEVICE_PATH, MEDIA_PROTOCOL_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  EFI_GUID Protocol;
};
static_assert(sizeof(MEDIA_PROTOCOL_DEVICE_PATH) == 20);

struct [[gnu::packed]] MEDIA_FW_VOL_FILEPATH_DEVICE_PATH {
  static constexpr DevicePathKind Kind{MEDIA_DEVICE_PATH, MEDIA_PIWG_FW_FILE_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  EFI_GUID FvFileName;
};
static_assert(sizeof(MEDIA_FW_VOL_FILEPATH_DEVICE_PATH) == 20);

struct [[gnu::packed]] MEDIA_FW_VOL_DEVICE_PATH {
  static constexpr DevicePathKind Kind{MEDIA_DEVICE_PATH, MEDIA_PIWG_FW_VOL_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  EFI_GUID FvName;
};
static_assert(sizeof(MEDIA_FW_VOL_DEVICE_PATH) == 20);

struct [[gnu::packed]] MEDIA_RELATIVE_OFFSET_RANGE_DEVICE_PATH {
  static constexpr DevicePathKind Kind{MEDIA_DEVICE_PATH, MEDIA_RELATIVE_OFFSET_RANGE_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 Reserved;
  UINT64 StartingOffset;
  UINT64 EndingOffset;
};
static_assert(sizeof(MEDIA_RELATIVE_OFFSET_RANGE_DEVICE_PATH) == 24);

struct [[gnu::packed]] MEDIA_RAM_DISK_DEVICE_PATH {
  static constexpr DevicePathKind Kind{MEDIA_DEVICE_PATH, MEDIA_RAM_DISK_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT64 StartingAddress;
  UINT64 EndingAddress;
  EFI_GUID TypeGuid;
  UINT16 Instance;
};
static_assert(sizeof(MEDIA_RAM_DISK_DEVICE_PATH) == 38);

inline constexpr EFI_GUID EFI_VIRTUAL_DISK_GUID = "77AB535A-45FC-624B-5560-F7B281D1F96E"_guid;
inline constexpr EFI_GUID EFI_VIRTUAL_CD_GUID = "3D5ABD30-4175-87CE-6D64-D2ADE523C4BB"_guid;
inline constexpr EFI_GUID EFI_PERSISTENT_VIRTUAL_DISK_GUID = "5CEA02C9-4D07-69D3-269F-4496FBE096F9"_guid;
inline constexpr EFI_GUID EFI_PERSISTENT_VIRTUAL_CD_GUID = "08018188-42CD-BB48-100F-5387D53DED3D"_guid;

// Legacy boot

// The description follows, in ASCII with a terminator.
struct [[gnu::packed]] BBS_BBS_DEVICE_PATH {
  static constexpr DevicePathKind Kind{BBS_DEVICE_PATH, BBS_BBS_DP};

  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT16 DeviceType;
  UINT16 StatusFlag;
};
static_assert(sizeof(BBS_BBS_DEVICE_PATH) == 8);

inline constexpr UINT16 BBS_TYPE_FLOPPY = 1;
inline constexpr UINT16 BBS_TYPE_HARDDRIVE = 2;
inline constexpr UINT16 BBS_TYPE_CDROM = 3;
inline constexpr UINT16 BBS_TYPE_PCMCIA = 4;
inline constexpr UINT16 BBS_TYPE_USB = 5;
inline constexpr UINT16 BBS_TYPE_EMBEDDED_NETWORK = 6;

// The firmware's own conversion to text. The results come from the pool.
struct EFI_DEVICE_PATH_TO_TEXT_PROTOCOL {
  static constexpr EFI_GUID Guid = "8B843E20-8132-4852-90CC-551A4E4A7F1C"_guid;

  CHAR16* (*ConvertDeviceNodeToText)(const EFI_DEVICE_PATH_PROTOCOL* Node, BOOLEAN DisplayOnly,
                                     BOOLEAN AllowShortcuts);
  CHAR16* (*ConvertDevicePathToText)(const EFI_DEVICE_PATH_PROTOCOL* Path, BOOLEAN DisplayOnly,
                                     BOOLEAN AllowShortcuts);
};
static_assert(sizeof(EFI_DEVICE_PATH_TO_TEXT_PROTOCOL) == 16);
