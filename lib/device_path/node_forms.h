// The text forms of device-path nodes: one table that both directions of conversion walk. A form is a
// keyword and the node's fields in the order in which they stand between the parentheses.
#pragma once

#include <span>
#include <string_view>

#include "uefi/device_path_nodes.h"

namespace node_text {

// How a field is written. Some stand for several arguments.
enum class Syntax : UINT8 {
  None,

  // Numbers. Unless said otherwise they are read as decimal, or as hexadecimal after "0x".
  Hex,
  Decimal,
  AlwaysHex,  // read as hexadecimal, with or without "0x"
  BareHex,    // sixteen digits without "0x"
  BigEndian,
  EisaId,

  // Numbers with names
  AtaChannel,
  AtaDrive,
  IpProtocol,
  Ipv4Origin,
  Ipv6Origin,
  FlowControl,
  BaudRate,
  DataBits,
  Parity,
  StopBits,
  BbsDevice,
  IscsiProtocol,

  // Identifiers and addresses
  Guid,
  Ipv4,
  Ipv6,
  Mac,
  Eui64,
  Bluetooth,
  Ssid,

  // Several arguments
  SasTopology,
  IscsiLogin,
  DiskSignature,
  AcpiExtended,
  AcpiExpanded,
  AcpiAddresses,
  Ipv4Route,  // absent from the older, shorter node
  Ipv6Route,  // likewise

  // The rest of the node
  Data,        // an odd last digit is dropped
  VendorData,  // an odd last digit is half a byte
  AsciiText,   // terminated
  Uri,         // not terminated
  QuotedText,
  Padding,  // one zero byte that is not printed
};

struct Field {
  Syntax Form;
  UINT8 Offset;
  UINT8 Size;
  bool Detail = false;  // left out of a text that is only for display
};

// What a keyword says about a node without an argument for it: a number, or a GUID.
struct ImpliedValue {
  UINT8 Offset;
  UINT8 Size;
  UINT32 Number;
  const EFI_GUID* Guid;
};

struct NodeForm {
  const CHAR8* Keyword;
  DevicePathKind Kind;
  UINT8 Length;  // the least that holds the fields
  std::array<Field, 5> Fields;
  ImpliedValue Implied;
};

// The first that fits a node prints it, so a keyword that implies a value precedes the general one.
extern const std::span<const NodeForm> NodeForms;

// For nodes that no other form fits, by their type; the one at index 0 serves every type without a name.
extern const std::span<const NodeForm> GenericForms;

// The names of values, from 0 on.
inline constexpr std::array AtaChannels{u"Primary", u"Secondary"};
inline constexpr std::array AtaDrives{u"Master", u"Slave"};
inline constexpr std::array Ipv6Origins{u"Static", u"StatelessAutoConfigure", u"StatefulAutoConfigure"};
inline constexpr std::array FlowControls{u"None", u"Hardware", u"XonXoff"};
inline constexpr std::array StopBitCounts{u"D", u"1", u"1.5", u"2"};
inline constexpr std::u16string_view ParityLetters = u"DNEOMS";
inline constexpr std::array SasInterfaces{u"SAS", u"SATA"};
inline constexpr std::array SasLocations{u"Internal", u"External"};
inline constexpr std::array SasConnections{u"Direct", u"Expanded"};

// From 1 on.
inline constexpr std::array BbsDevices{u"Floppy", u"HD", u"CDROM", u"PCMCIA", u"USB", u"Network"};

inline constexpr UINT16 TcpProtocol = 6;
inline constexpr UINT16 UdpProtocol = 17;

// The fields of a SAS node's DeviceTopology.
inline constexpr UINT16 SasKindMask = 0x0F;
inline constexpr UINT16 SasWithoutBay = 1;
inline constexpr UINT16 SasWithBay = 2;
inline constexpr UINT16 SasInterfaceShift = 4;
inline constexpr UINT16 SasLocationShift = 5;
inline constexpr UINT16 SasConnectionShift = 6;
inline constexpr UINT16 SasReservedBit = 0x80;
inline constexpr UINT16 SasBayShift = 8;

}  // namespace node_text
