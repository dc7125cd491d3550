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

enum class DhcpMessageType : UINT8 { Discover = 1, Offer = 2, Request = 3, Ack = 5, Nak = 6 };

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

  // The option's value, or the first of its values.
  template <typename T>
  std::optional<T> Option(DhcpOptionCode Code) const {
    const ByteSpan Value = ValueOf(Code);
    return Value.size() >= sizeof(T) ? std::optional(LoadUnaligned<T>(Value.data())) : std::nullopt;
  }

private:
  ByteSpan ValueOf(DhcpOptionCode Code) const;

  Owned<EFI_DHCP4_PACKET> mPacket;
  Vector<EFI_DHCP4_PACKET_OPTION*> mOptions;
};

// A client's broadcast, with its IPv4 header. With an offer it requests that; without, it discovers.
Result<Buffer> BuildDhcpDatagram(UINT32 Xid, const EthernetAddress& Client, const DhcpReply* Offer,
                                 ByteSpan MoreOptions);

}  // namespace services
