#include "net/media.h"

#include "base/scope.h"
#include "net/device.h"
#include "uefi/simple_network.h"

namespace {

Result<bool> DetectByRestarting(EFI_SIMPLE_NETWORK_PROTOCOL* Snp) {
  const EFI_SIMPLE_NETWORK_MODE Before = *Snp->Mode;
  TRY(Snp->Shutdown(Snp));
  TRY(Snp->Stop(Snp));
  TRY(Snp->Start(Snp));
  TRY(Snp->Initialize(Snp, 0, 0));
  const bool IsPresent = Snp->Mode->MediaPresent;
  const bool HadNoGroups = Before.MCastFilterCount == 0;
  TRY(Snp->ReceiveFilters(Snp, Before.ReceiveFilterSetting,
                          Before.ReceiveFilterMask ^ Before.ReceiveFilterSetting, HadNoGroups,
                          Before.MCastFilterCount, HadNoGroups ? nullptr : Before.MCastFilter.data()));
  return IsPresent;
}

Result<bool> DetectByInitializing(EFI_SIMPLE_NETWORK_PROTOCOL* Snp) {
  if (IsError(Snp->Initialize(Snp, 0, 0))) {
    return Failure(EFI_DEVICE_ERROR);
  }
  const bool IsPresent = Snp->Mode->MediaPresent;
  Ignore(Snp->Shutdown(Snp));
  return IsPresent;
}

Result<bool> DetectByStarting(EFI_SIMPLE_NETWORK_PROTOCOL* Snp) {
  const ScopeExit StopAgain([Snp] { Ignore(Snp->Stop(Snp)); });
  TRY(Snp->Start(Snp));
  return DetectByInitializing(Snp);
}

}  // namespace

Result<bool> NetDetectMediaPresent(EFI_HANDLE ServiceHandle) {
  const std::optional<SimpleNetworkDevice> Device = NetFindSnpHandle(ServiceHandle);
  if (!Device) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  EFI_SIMPLE_NETWORK_PROTOCOL* Snp = Device->Snp;
  if (!Snp->Mode->MediaPresentSupported) {
    return Failure(EFI_UNSUPPORTED);
  }
  UINT32 Interrupts = 0;
  TRY(Snp->GetStatus(Snp, &Interrupts, nullptr));
  if (Snp->Mode->MediaPresent) {
    return true;
  }
  // Some devices look at their medium only while they are being initialised.
  switch (Snp->Mode->State) {
    case EfiSimpleNetworkInitialized: return DetectByRestarting(Snp);
    case EfiSimpleNetworkStarted: return DetectByInitializing(Snp);
    case EfiSimpleNetworkStopped: return DetectByStarting(Snp);
    default: return Failure(EFI_DEVICE_ERROR);
  }
}
