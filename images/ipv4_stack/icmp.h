// ICMP. The stack answers echo requests and follows redirects itself; the other messages are the children's.
#pragma once

#include "ipv4_stack/child.h"

// The types and codes that the stack knows.
std::span<const EFI_IP4_ICMP_TYPE> Ip4IcmpTypeList();

// May take the datagram's packet.
EFI_STATUS Ip4IcmpInput(IP4_SERVICE_CONTEXT& Service, Ip4Datagram& Datagram);

// The protocol of the datagram that an error message is about.
Result<UINT8> Ip4IcmpQuotedProtocol(const NBUF& Message);
