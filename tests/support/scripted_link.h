// A network interface with the test at the other end of its cable:
//
//   ScriptedLink& Link = Machine().Attach<ScriptedLink>();
//   Link.Connect();                                  // the services, and every driver that is loaded
//   Link.Inject(EtherTypeIp4, Datagram);             // taken in by the next poll, or within 10 ms
//   for (const LinkFrame& Frame : Link.TakeSent(EtherTypeIp4)) ...
#pragma once

#include <functional>
#include <optional>

#include "host/devices/user_network.h"

inline constexpr UINT16 EtherTypeIp4 = 0x0800;
inline constexpr UINT16 EtherTypeArp = 0x0806;

struct LinkFrame {
  static LinkFrame Parse(std::span<const UINT8> Bytes);
  std::vector<UINT8> Bytes() const;

  host::MacAddress Destination;
  host::MacAddress Source;
  UINT16 Type;
  std::vector<UINT8> Payload;  // the machine pads it to 46 bytes
};

class ScriptedLink : public host::EthernetPort {
public:
  static constexpr host::MacAddress Broadcast{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

  // The hardware address of the neighbour with this IPv4 address.
  static host::MacAddress NeighbourAddress(EFI_IPv4_ADDRESS Ip);

  explicit ScriptedLink(host::Machine& Owner, UINT8 Index = 0)
      : EthernetPort(Owner, Index), mMachine(Owner) {}

  EFI_STATUS Connect();
  EFI_STATUS Disconnect();

  // From 10.0.2.2; to the machine, unless another destination is given.
  void Inject(UINT16 Type, std::span<const UINT8> Payload, std::optional<host::MacAddress> Destination = {});

  // The frames of one type that the machine has sent since the last call.
  std::vector<LinkFrame> TakeSent(UINT16 Type);

  // Puts a real network (DHCP, ping, TFTP) on the cable. It answers ARP itself, and nothing more is recorded.
  void JoinUserNetwork(const std::filesystem::path& TftpFolder = {});

  // Whether every ARP request is answered at once, with the neighbour's address.
  bool AnswersArp = true;
  // Sees each frame as it is sent. It may inject answers, but must not call the firmware.
  std::function<void(const LinkFrame&)> OnSent;
  // Chooses frames to lose on their way to or from the real network.
  std::function<bool(const LinkFrame&)> Loses;
  // What the device answers instead of doing its work.
  EFI_STATUS TransmitStatus = EFI_SUCCESS;
  EFI_STATUS FilterStatus = EFI_SUCCESS;

private:
  EFI_STATUS Carry(std::span<const UINT8> Bytes) override;
  EFI_STATUS ReceiveFilters(UINT32 Enable, UINT32 Disable, BOOLEAN ResetGroups, UINTN GroupCount,
                            const EFI_MAC_ADDRESS* Groups) override;
  bool IsLost(std::span<const UINT8> Bytes) const { return Loses && Loses(LinkFrame::Parse(Bytes)); }
  void AnswerArp(const LinkFrame& Request);

  host::Machine& mMachine;
  std::vector<LinkFrame> mSent;
  std::optional<host::UserNetwork> mNetwork;
};
