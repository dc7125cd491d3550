// The interfaces that ifconfig works on, with their IPv4 configuration as it was when they were collected.
#pragma once

#include "net/ip4_config.h"
#include "shell/framework/command.h"

namespace shell::network {

struct IFCONFIG_INTERFACE {
  const EFI_IP4_CONFIG2_INTERFACE_INFO& Info() const { return InfoAndRoutes.front(); }
  std::u16string_view Name() const { return TextIn(std::span<const CHAR16>(Info().Name)); }

  EFI_STATUS Set(EFI_IP4_CONFIG2_DATA_TYPE Type, ByteSpan Data) const {
    return NetSetConfigItem(*Config, Type, Data);
  }

  EFI_HANDLE NicHandle;
  EFI_IP4_CONFIG2_PROTOCOL* Config;
  Vector<EFI_IP4_CONFIG2_INTERFACE_INFO> InfoAndRoutes;
  EFI_IP4_CONFIG2_POLICY Policy;
  Vector<EFI_IPv4_ADDRESS> DnsAddresses;
};

// All of them, or the first of that name if there is one. It fails if the machine has none at all.
Result<Vector<IFCONFIG_INTERFACE>> IfConfigCollectInterfaces(std::optional<std::u16string_view> Name);

void IfConfigShowInterfaces(const MessagePrinter& Printer, std::span<const IFCONFIG_INTERFACE> Interfaces);

// These say what goes wrong. What was set before a failure stays set.
SHELL_STATUS IfConfigSetPolicy(const Invocation& Call, const IFCONFIG_INTERFACE& Interface,
                               EFI_IP4_CONFIG2_POLICY Policy);
SHELL_STATUS IfConfigApplySettings(const Invocation& Call, const IFCONFIG_INTERFACE& Interface,
                                   std::span<const std::u16string_view> Words);

}  // namespace shell::network
