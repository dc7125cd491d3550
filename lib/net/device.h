// Finding out about the network device behind a handle.
#pragma once

#include <optional>

#include "base/string.h"
#include "uefi/network_address.h"

struct EFI_SIMPLE_NETWORK_PROTOCOL;

struct SimpleNetworkDevice {
  EFI_HANDLE Handle;
  EFI_SIMPLE_NETWORK_PROTOCOL* Snp;
};

// The handle itself if it has the simple network protocol, else the one along its device path that does.
std::optional<SimpleNetworkDevice> NetFindSnpHandle(EFI_HANDLE ServiceHandle);

// 0 without a VLAN node on the handle's device path.
UINT16 NetLibGetVlanId(EFI_HANDLE ServiceHandle);

struct HardwareAddress {
  EFI_MAC_ADDRESS Address;  // zero beyond Size
  UINT32 Size;

  ByteSpan Bytes() const { return ByteSpan(Address.Addr).first(Size); }
};

// From the simple network protocol, or else through a short-lived child of the managed network.
Result<HardwareAddress> NetLibReadMacAddress(EFI_HANDLE ServiceHandle);

// "001122AABBCC", and on VLAN 10 "001122AABBCC\000A".
Result<String> NetLibGetMacString(EFI_HANDLE ServiceHandle);

// The controller for which a driver has this protocol of a service's child open, or null.
EFI_HANDLE NetLibFindNicHandle(EFI_HANDLE Child, const EFI_GUID& Protocol);
