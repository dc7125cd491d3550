// IP addresses as the shell's users type them. A prefix length such as "/24" may follow, and is ignored.
// A malformed text gives EFI_INVALID_PARAMETER.
#pragma once

#include "base/string.h"
#include "uefi/network_address.h"

// Four decimal parts. An empty one is 0.
Result<EFI_IPv4_ADDRESS> NetAsciiTextToIp4(std::string_view Text);

// Either every group is filled up with zeros or none is, and "::" takes in the zero groups that follow it.
Result<EFI_IPv6_ADDRESS> NetAsciiTextToIp6(std::string_view Text);

Result<EFI_IPv4_ADDRESS> NetTextToIp4(std::u16string_view Text);
Result<EFI_IPv6_ADDRESS> NetTextToIp6(std::u16string_view Text);

// Refuses a character above 0xFF, whose low byte would name something else.
Result<AsciiString> NetNarrowText(std::u16string_view Text);
