#include "link_watch/silence_watch.h"

#include "base/memory.h"
#include "base/result.h"
#include "firmware/timer.h"

namespace link_watch {
namespace {

// A peer answers an ARP request or a ping well within this, and the IPv4 stack asks again sooner.
constexpr UINT64 SilenceSeconds = 3;
constexpr UINTN LeastUnanswered = 3;

struct Watch {
  EFI_SIMPLE_NETWORK_PROTOCOL Device;  // the routines beneath
  UINTN ExtraReceiveSpace = 0;
  UINTN ExtraTransmitSpace = 0;
  // A device that has heard nothing since it was started may lie on a quiet network, and is left alone.
  bool HasHeard = false;
  UINTN Unanswered = 0;
  UINT64 QuietSince = 0;  // in counts of the timer, from the first of the frames not answered
};

constinit Watch gWatch{};

void Forget(bool HasHeard) {
  gWatch.HasHeard = HasHeard;
  gWatch.Unanswered = 0;
}

bool IsDeaf() {
  return gWatch.HasHeard && gWatch.Unanswered >= LeastUnanswered &&
         ReadTimerCounter() - gWatch.QuietSince >= SilenceSeconds * ArmGenericTimerGetTimerFreq();
}

// Starts it again as it was: a new Initialize may forget the filters and the station address.
void Restart(EFI_SIMPLE_NETWORK_PROTOCOL* This) {
  const EFI_SIMPLE_NETWORK_MODE Kept = *This->Mode;
  Forget(false);
  if (IsError(gWatch.Device.Shutdown(This)) ||
      IsError(gWatch.Device.Initialize(This, gWatch.ExtraReceiveSpace, gWatch.ExtraTransmitSpace))) {
    return;
  }
  if (!SameBytes(BytesOf(This->Mode->CurrentAddress), BytesOf(Kept.CurrentAddress))) {
    Ignore(gWatch.Device.StationAddress(This, false, &Kept.CurrentAddress));
  }
  Ignore(gWatch.Device.ReceiveFilters(This, Kept.ReceiveFilterSetting & Kept.ReceiveFilterMask,
                                      ~Kept.ReceiveFilterSetting & Kept.ReceiveFilterMask,
                                      Kept.MCastFilterCount == 0, Kept.MCastFilterCount,
                                      Kept.MCastFilter.data()));
}

EFI_STATUS Initialize(EFI_SIMPLE_NETWORK_PROTOCOL* This, UINTN ExtraReceiveSpace, UINTN ExtraTransmitSpace) {
  TRY(gWatch.Device.Initialize(This, ExtraReceiveSpace, ExtraTransmitSpace));
  gWatch.ExtraReceiveSpace = ExtraReceiveSpace;
  gWatch.ExtraTransmitSpace = ExtraTransmitSpace;
  Forget(false);
  return EFI_SUCCESS;
}

EFI_STATUS Transmit(EFI_SIMPLE_NETWORK_PROTOCOL* This, UINTN HeaderSize, UINTN Size, void* Frame,
                    const EFI_MAC_ADDRESS* Source, const EFI_MAC_ADDRESS* Destination,
                    const UINT16* Protocol) {
  TRY(gWatch.Device.Transmit(This, HeaderSize, Size, Frame, Source, Destination, Protocol));
  if (gWatch.Unanswered++ == 0) {
    gWatch.QuietSince = ReadTimerCounter();
  }
  return EFI_SUCCESS;
}

EFI_STATUS Receive(EFI_SIMPLE_NETWORK_PROTOCOL* This, UINTN* HeaderSize, UINTN* Size, void* Frame,
                   EFI_MAC_ADDRESS* Source, EFI_MAC_ADDRESS* Destination, UINT16* Protocol) {
  const EFI_STATUS Status =
      gWatch.Device.Receive(This, HeaderSize, Size, Frame, Source, Destination, Protocol);
  if (Status == EFI_SUCCESS || Status == EFI_BUFFER_TOO_SMALL) {
    Forget(true);
  } else if (Status == EFI_NOT_READY && IsDeaf()) {
    Restart(This);
  }
  return Status;
}

}  // namespace

void WatchForSilence(EFI_SIMPLE_NETWORK_PROTOCOL& Device) {
  gWatch = {.Device = Device};
  Device.Initialize = Initialize;
  Device.Transmit = Transmit;
  Device.Receive = Receive;
}

}  // namespace link_watch
