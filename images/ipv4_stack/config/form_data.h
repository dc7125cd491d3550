// The form's varstore, and the way between it and the interface's configuration. A field that is refused
// shows a pop-up and gives EFI_INVALID_PARAMETER.
#pragma once

#include "uefi/ip4_config2.h"

// A text that fills its field has no terminator.
struct IP4_CONFIG2_IFR_NVDATA {
  UINT8 Configure;
  UINT8 DhcpEnable;
  std::array<CHAR16, 16> StationAddress;
  std::array<CHAR16, 16> SubnetMask;
  std::array<CHAR16, 16> GatewayAddress;
  std::array<CHAR16, 255> DnsAddress;
};
static_assert(sizeof(IP4_CONFIG2_IFR_NVDATA) == 608);

struct IP4_CFG_INSTANCE;

// The texts are filled only under the static policy. Of several gateways, the first is shown.
IP4_CONFIG2_IFR_NVDATA Ip4CfgConvertConfigNvDataToIfrNvData(const IP4_CFG_INSTANCE& Instance);

// Checks every field before it sets anything. What was set before a later failure stays.
EFI_STATUS Ip4CfgConvertIfrNvDataToConfigNvData(const IP4_CONFIG2_IFR_NVDATA& Form,
                                                IP4_CFG_INSTANCE& Instance);

// Each checks one field that the user has just changed, without regard to the others.
EFI_STATUS Ip4CheckAddressField(const IP4_CONFIG2_IFR_NVDATA& Form);
EFI_STATUS Ip4CheckMaskField(const IP4_CONFIG2_IFR_NVDATA& Form);
EFI_STATUS Ip4CheckGatewayField(const IP4_CONFIG2_IFR_NVDATA& Form);
EFI_STATUS Ip4CheckDnsField(const IP4_CONFIG2_IFR_NVDATA& Form);
