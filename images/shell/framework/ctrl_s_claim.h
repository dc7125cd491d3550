// Lets a command use Ctrl-S as a key of its own, where it would otherwise halt the output.
#pragma once

#include "base/protocol.h"

namespace shell {

// The claim is a mark on a handle, so that the shells around a nested one see it too.
inline constexpr EFI_GUID CtrlSClaimGuid = "B7E1C6D2-53A9-4F08-9C41-2E6A8D0F73B5"_guid;

// Holds until the result is destroyed.
inline Result<InstalledProtocol> ClaimCtrlS() {
  return InstalledProtocol::Install(gImageHandle, CtrlSClaimGuid, nullptr);
}

inline bool IsCtrlSClaimed() { return LocateProtocol(CtrlSClaimGuid).has_value(); }

}  // namespace shell
