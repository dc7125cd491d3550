// The members of EFI_IP4_CONFIG2_PROTOCOL, and the replay of a stored configuration through the same
// handlers.
#pragma once

#include "ipv4_stack/config/instance.h"

extern const EFI_IP4_CONFIG2_PROTOCOL gIp4Config2Template;

// Puts the loaded items into effect, at TPL_CALLBACK. One that is refused is dropped from the variable too,
// or it would keep the interface down at every boot.
EFI_STATUS Ip4CfgReplay(IP4_CFG_INSTANCE& Instance);
