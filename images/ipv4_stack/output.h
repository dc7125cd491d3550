// Sending a datagram: numbering, protecting, routing and fragmenting it. Its data is never copied.
#pragma once

#include "ipv4_stack/child.h"

// The identification of the next datagram, for all services.
extern UINT16 mIp4NextId;

// Sends for the child whose wrap this is, or without one for the service, which may leave the source 0.
// A gateway other than 0 overrides the routes. After a failure the datagram still has its packet, and the
// pieces that were on their way have been cancelled.
EFI_STATUS Ip4SendDatagram(IP4_SERVICE_CONTEXT& Service, Ip4Datagram& Datagram, IP4_TX_WRAP* Wrap = nullptr,
                           UINT32 Gateway = 0);
