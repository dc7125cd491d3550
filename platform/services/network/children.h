// The four services of a network interface. Each offers what the system's images use; its other members
// give EFI_UNSUPPORTED.
#pragma once

#include "services/network/service_binding.h"

namespace services {

extern const ChildKind ManagedNetworkChildren;
extern const ChildKind ArpChildren;
extern const ChildKind Dhcp4Children;
extern const ChildKind Mtftp4Children;

}  // namespace services
