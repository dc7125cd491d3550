// An interface's form set, "IPv4 Network Configuration", on a handle that is a child of the controller.
#pragma once

#include "ipv4_stack/config/instance.h"

// A failure leaves nothing behind.
EFI_STATUS Ip4CfgFormInit(IP4_CFG_INSTANCE& Instance);
void Ip4CfgFormUnload(IP4_CFG_INSTANCE& Instance);
