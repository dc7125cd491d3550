// A client's transmit token: checked, and turned into a datagram over the client's own bytes.
#pragma once

#include "ipv4_stack/child.h"

// The child is configured and has its address. After a failure the token's event is not signalled.
EFI_STATUS Ip4InstanceTransmit(IP4_CHILD_INSTANCE& Child, EFI_IP4_COMPLETION_TOKEN* Token);
