// What setting each configuration item does. These run at TPL_CALLBACK. EFI_ABORTED means that the item
// already was as wanted.
#pragma once

#include "ipv4_stack/config/instance.h"

EFI_STATUS Ip4CfgSetPolicy(IP4_CFG_INSTANCE& Instance, ByteSpan Data);
EFI_STATUS Ip4CfgSetManualAddress(IP4_CFG_INSTANCE& Instance, ByteSpan Data);
EFI_STATUS Ip4CfgSetGateway(IP4_CFG_INSTANCE& Instance, ByteSpan Data);
EFI_STATUS Ip4CfgSetDnsServer(IP4_CFG_INSTANCE& Instance, ByteSpan Data);

// Stores the list whatever the policy is.
EFI_STATUS Ip4CfgSetDnsServerWorker(IP4_CFG_INSTANCE& Instance, ByteSpan Data);

// Gives the default interface its address and its subnet's route. Both are in host byte order.
EFI_STATUS Ip4CfgSetDefaultAddr(IP4_SERVICE_CONTEXT& Service, UINT32 StationAddress, UINT32 SubnetMask);

// Whether an interface with this address and mask can route through the gateway, all in host byte order.
bool Ip4IsGatewayFor(UINT32 StationAddress, UINT32 SubnetMask, UINT32 Gateway);

// Neither 0.0.0.0 nor 255.255.255.255.
bool Ip4IsHostAddress(EFI_IPv4_ADDRESS Address);
