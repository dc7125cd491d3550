// Putting a test's own protocol in the place of the platform's.
#pragma once

#include "base/protocol.h"
#include "support/printers.h"

// Interface must outlive the machine.
template <typename T>
void InstallStandIn(T& Interface) {
  if (const auto Handles = HandlesWith<T>()) {
    const EFI_HANDLE Handle = Handles->front();
    EXPECT_OK(gBS->ReinstallProtocolInterface(Handle, &T::Guid, Must(ProtocolOn<T>(Handle)), &Interface));
  } else {
    Must(InstalledProtocol::Install(nullptr, Interface)).Release();
  }
}
