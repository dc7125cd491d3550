// The IP child through which ping sends and receives. It hides which version of IP that is.
#pragma once

#include "shell/commands/network/support.h"
#include "uefi/ip4.h"
#include "uefi/ip6.h"

namespace shell::network {

enum class IpChoice : UINT8 { Ip4 = 1, Ip6 = 2 };

struct PingRoute {
  IpChoice Version;
  EFI_IP_ADDRESS SrcAddress;  // all zeros if none was given
  EFI_IP_ADDRESS DstAddress;
};

// Both begin with their event and status, so those may be read through either.
union IpToken {
  EFI_IP4_COMPLETION_TOKEN V4;
  EFI_IP6_COMPLETION_TOKEN V6;
};

// It must stay where it is from `Transmit` until it has completed or been cancelled.
struct IpTransmission {
  IpToken Token;
  union {
    EFI_IP4_TRANSMIT_DATA V4;
    EFI_IP6_TRANSMIT_DATA V6;
  } Data;
};

// A received datagram, which lasts until its event is signalled.
struct IpArrival {
  bool IsIcmpFromTarget;  // from anyone, if the target is a group
  UINT8 HopLimit;         // 0 for IPv4
  UINT32 Length;
  std::span<const NetworkFragment> Fragments;
  EFI_EVENT Recycle;
};

class PingChild {
public:
  // Chooses the interface, and says why if there is none.
  static Result<PingChild> PingOpenIpChild(const Invocation& Call, PingRoute Route);

  IpChoice Version() const { return mRoute.Version; }

  EFI_STATUS Transmit(IpTransmission& Sending, EFI_EVENT Sent, MutableByteSpan Message) const;
  EFI_STATUS Receive(IpToken& Token, EFI_EVENT Arrived, EFI_STATUS Pending) const;
  void Cancel(IpToken& Token) const;
  void Poll() const;

  // Takes the datagram out of a receive token, if it has one.
  std::optional<IpArrival> TakeArrival(IpToken& Token) const;

private:
  EFI_STATUS Configure() const;

  PingRoute mRoute{};
  OpenedChild<EFI_IP4_PROTOCOL> mIp4;  // one of the two is open
  OpenedChild<EFI_IP6_PROTOCOL> mIp6;
};

}  // namespace shell::network
