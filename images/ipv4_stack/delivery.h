// Handing received datagrams to the children that want them. The data is copied only where several take it,
// so that each client has bytes of its own. Nothing here runs a client's deferred call.
#pragma once

#include "ipv4_stack/child.h"

// Takes the datagram's packet. EFI_NOT_FOUND if no child wanted it.
EFI_STATUS Ip4DispatchToChildren(IP4_SERVICE_CONTEXT& Service, Ip4Datagram& Datagram);

// Matches the child's queued datagrams with its receive tokens. One that cannot be made ready for want of
// memory is dropped and counted, so the tokens go on with those behind it.
void Ip4DeliverToChild(IP4_CHILD_INSTANCE& Child);

// What a client still holds outlives its child. When the service goes, the bytes must go back to the link,
// but the client's late recycle stays harmless; only with the driver does that end too.
void Ip4RecallDelivered(const IP4_SERVICE_CONTEXT& Service);
void Ip4FreeDelivered();
