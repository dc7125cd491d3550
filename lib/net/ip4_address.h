// Arithmetic on IPv4 addresses and masks, which are numbers in host byte order here.
#pragma once

#include <algorithm>
#include <bit>
#include <optional>

#include "base/assert.h"
#include "uefi/network_address.h"

inline constexpr UINT32 Ip4AllOnes = 0xFFFFFFFF;
inline constexpr UINT32 Ip4AddressBits = 32;

constexpr UINT32 ToHostOrder(EFI_IPv4_ADDRESS Address) {
  return std::byteswap(std::bit_cast<UINT32>(Address));
}
constexpr EFI_IPv4_ADDRESS ToIp4Address(UINT32 Ip) {
  return std::bit_cast<EFI_IPv4_ADDRESS>(std::byteswap(Ip));
}

constexpr UINT32 NetMaskOfLength(UINT32 PrefixLength) {
  return PrefixLength == 0 ? 0 : Ip4AllOnes << (Ip4AddressBits - PrefixLength);
}

// Nothing, if the ones of the mask are not contiguous.
constexpr std::optional<UINT32> NetGetMaskLength(UINT32 SubnetMask) {
  const auto Length = static_cast<UINT32>(std::countl_one(SubnetMask));
  return NetMaskOfLength(Length) == SubnetMask ? std::optional(Length) : std::nullopt;
}

enum class IpClass : UINT8 { A = 1, B, C, D, E };

constexpr IpClass NetGetIpClass(UINT32 Ip) {
  const int LeadingOnes = std::countl_one(Ip);
  return LeadingOnes >= 4 ? IpClass::E : static_cast<IpClass>(LeadingOnes + 1);
}

constexpr bool NetIp4IsMulticast(UINT32 Ip) { return NetGetIpClass(Ip) == IpClass::D; }
constexpr bool NetIp4IsLoopback(UINT32 Ip) { return Ip >> 24 == 127; }

// The mask of a network that is not subnetted, by the class of its addresses: 0 for classes D and E.
constexpr UINT32 NetNaturalMask(UINT32 Ip) {
  const IpClass Class = NetGetIpClass(Ip);
  return Class > IpClass::C ? 0 : NetMaskOfLength(8 * static_cast<UINT32>(Class));
}

// The Ethernet address of a multicast group, by RFC 1112: the low 23 bits of the group go into it.
constexpr EFI_MAC_ADDRESS Ip4GroupMacAddress(EFI_IPv4_ADDRESS Group) {
  return {{0x01, 0x00, 0x5E, static_cast<UINT8>(Group.Addr[1] & 0x7F), Group.Addr[2], Group.Addr[3]}};
}
constexpr bool NetIp4SameSubnet(UINT32 First, UINT32 Second, UINT32 NetMask) {
  return ((First ^ Second) & NetMask) == 0;
}

// Whether the host part is neither all zeros nor all ones. The mask must not be 0.
inline bool NetIp4IsUnicast(UINT32 Ip, UINT32 NetMask) {
  ASSERT(NetMask != 0);
  const UINT32 Host = Ip & ~NetMask;
  return Host != 0 && Host != ~NetMask;
}

// Whether the pair can be a host's own: an address of class A, B or C that is neither its subnet's nor its
// class network's broadcast, nor the subnet itself. A mask of 0 goes only with the address 0.
inline bool Ip4IsValidStation(UINT32 Ip, UINT32 Netmask) {
  if (Netmask == 0) {
    return Ip == 0;
  }
  const std::optional<UINT32> PrefixLength = NetGetMaskLength(Netmask);
  if (!PrefixLength || NetGetIpClass(Ip) > IpClass::C || !NetIp4IsUnicast(Ip, Netmask)) {
    return false;
  }
  const UINT32 ClassPrefixLength = 8 * static_cast<UINT32>(NetGetIpClass(Ip));
  return Ip != (Ip | ~NetMaskOfLength(std::min(*PrefixLength, ClassPrefixLength)));
}

// The mask that goes with an address a server gave. RFC 1122 has a host that learns no mask take its network
// as not subnetted, with the natural mask of its class. A value that is no mask (0.0.0.0, or ones that are
// not contiguous) says nothing of the subnet, and is taken as none: the lease stays good, and its address is
// judged by the natural mask.
constexpr UINT32 NetIp4LeaseMask(UINT32 Address, UINT32 Offered) {
  return Offered != 0 && NetGetMaskLength(Offered) ? Offered : NetNaturalMask(Address);
}

// Whether a server may give the address to a host. The host is to answer for it, and name it in what it
// sends: a broadcast, multicast or loopback address, or the subnet itself, would put it in place of every
// host, or of none, in its neighbours' caches.
inline bool NetIp4IsLeasable(UINT32 Address, UINT32 Mask) {
  return Ip4IsValidStation(Address, Mask) && !NetIp4IsLoopback(Address);
}
