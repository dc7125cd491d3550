// The HII configuration routing protocol: between a block of settings and its configuration text,
//
//   GUID=<hex>&NAME=<hex>&PATH=<hex>&OFFSET=<hex>&WIDTH=<hex>&VALUE=<hex>&OFFSET=...
//
// where a request has no values. The header's digits are not interpreted, and digits may have either case.
// As the UEFI standard has it, a successful ConfigToBlock leaves the index of the last byte that it wrote
// in BlockSize. The members that route to a driver give EFI_UNSUPPORTED: whoever shows a form set finds its
// driver through GetPackageListHandle, and calls that directly.
#pragma once

#include "uefi/hii.h"

namespace services {

extern const EFI_HII_CONFIG_ROUTING_PROTOCOL gConfigRouting;

}  // namespace services
