// DHCP messages (RFC 2131 and RFC 2132), and the IPv4 and UDP headers around them. A client without an
// address cannot send through the IPv4 stack, so it builds and checks those itself.
#pragma once

#include <optional>

#include "base/vector.h"
#include "services/network/ethernet.h"
#include "uefi/dhcp4.h"

namespace services {

enum class DhcpOptionCode : UINT8 {
  Pad = 0,
  SubnetMask = 1,
  Router = 3,
  RequestedAddress = 50,
  LeaseTime = 51,
  MessageType = 53,
  ServerId = 54,
  End = 255,
};

enum class DhcpMessageType : UINT8 { Discover = 1, Offer = 2, Request = 3, Decline = 4, Ack = 5, Nak = 6 };

inline ByteSpan BytesOfOption(const EFI_DHCP4_PACKET_OPTION& Option) {
  return BytesAt(&Option, offsetof(EFI_DHCP4_PACKET_OPTION, Data) + Option.Length);
}

// They point into the packet. EFI_INVALID_PARAMETER if the packet is malformed.
Result<Vector<EFI_DHCP4_PACKET_OPTION*>> DhcpOptionsOf(EFI_DHCP4_PACKET& Packet);

// A server's well-formed message.
class DhcpReply {
public:
  // Datagram begins with its IPv4 header.
  static Result<DhcpReply> Parse(ByteSpan Datagram);

  EFI_DHCP4_PACKET* Packet() const { return mPacket.get(); }

  // The value of the option's first copy that is one T long. A copy of another length is malformed, and
  // passed over: an empty or short first copy must not hide a good one behind it.
  template <typename T>
  std::optional<T> Option(DhcpOptionCode Code) const {
    return ValueOf<T>(Code, [](UINTN Length) { return Length == sizeof(T); });
  }

  // The first value of a list option (RFC 2132's routers, say), from its first copy that holds a whole
  // number of values, and at least one.
  template <typename T>
  std::optional<T> FirstOf(DhcpOptionCode Code) const {
    return ValueOf<T>(Code, [](UINTN Length) { return Length != 0 && Length % sizeof(T) == 0; });
  }

private:
  template <typename T>
  std::optional<T> ValueOf(DhcpOptionCode Code, bool (*Fits)(UINTN Length)) const {
    for (const EFI_DHCP4_PACKET_OPTION* Next : mOptions) {
      if (Next->OpCode == std::to_underlying(Code) && Fits(Next->Length)) {
        return LoadUnaligned<T>(BytesOfOption(*Next).last(Next->Length).data());
      }
    }
    return std::nullopt;
  }

  Owned<EFI_DHCP4_PACKET> mPacket;
  Vector<EFI_DHCP4_PACKET_OPTION*> mOptions;
};

// A client's broadcast, with its IPv4 header. A request or a decline names the address and the server of
// the answer it is about; a discover has none.
Result<Buffer> BuildDhcpDatagram(DhcpMessageType Type, UINT32 Xid, const EthernetAddress& Client,
                                 const DhcpReply* Answer, ByteSpan MoreOptions);

}  // namespace services
