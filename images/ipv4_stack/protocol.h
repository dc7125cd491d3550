// The members of a child's EFI_IP4_PROTOCOL.
#pragma once

#include "uefi/ip4.h"

extern const EFI_IP4_PROTOCOL gIp4ProtocolTemplate;
