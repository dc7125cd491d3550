#include "qemu/time_zone.h"

#include "base/event.h"
#include "base/variable.h"
#include "qemu/boot_services.h"
#include "services/common/clock_zone.h"

namespace qemu {
namespace {

using services::ClockZone;

constinit ClockZone gZone{};
constinit decltype(EFI_RUNTIME_SERVICES::GetTime) gFirmwareGetTime = nullptr;
constinit decltype(EFI_RUNTIME_SERVICES::SetTime) gFirmwareSetTime = nullptr;

EFI_STATUS GetTime(EFI_TIME* Time, EFI_TIME_CAPABILITIES* Capabilities) {
  const EFI_STATUS Status = gFirmwareGetTime(Time, Capabilities);
  if (!IsError(Status)) {
    Time->TimeZone = gZone.TimeZone;
    Time->Daylight = gZone.Daylight;
  }
  return Status;
}

// The clock is set first, so that a time that U-Boot refuses changes nothing. If the zone cannot be kept
// after that, the time stays set.
EFI_STATUS SetTime(const EFI_TIME* Time) {
  if (Time == nullptr) {
    return gFirmwareSetTime(Time);
  }
  const ClockZone Wanted{Time->TimeZone, Time->Daylight};
  if (!Wanted.IsValid()) {
    return EFI_INVALID_PARAMETER;
  }
  TRY(gFirmwareSetTime(Time));
  if (Wanted != gZone) {
    if (IsError(
            WriteVariable(ClockZone::Variable, ClockZone::Vendor, ClockZone::Attributes, BytesOf(Wanted)))) {
      return EFI_DEVICE_ERROR;
    }
    gZone = Wanted;
  }
  return EFI_SUCCESS;
}

// Our code does not outlive the boot services, and U-Boot may not take its own members back.
void HandBack(EFI_EVENT, void*) {
  if (gRT->GetTime == GetTime) {
    gRT->GetTime = gFirmwareGetTime;
  }
  if (gRT->SetTime == SetTime) {
    gRT->SetTime = gFirmwareSetTime;
  }
  Ignore(ResealRuntimeServices());
}

}  // namespace

EFI_STATUS KeepTimeZone() {
  // A damaged variable counts as local time.
  if (const Result<ClockZone> Kept = ReadVariableAs<ClockZone>(ClockZone::Variable, ClockZone::Vendor);
      Kept && Kept->IsValid()) {
    gZone = *Kept;
  }
  Ignore(TRY(Event::Create(EVT_SIGNAL_EXIT_BOOT_SERVICES, TPL_CALLBACK, HandBack)).Release());
  gFirmwareGetTime = std::exchange(gRT->GetTime, GetTime);
  gFirmwareSetTime = std::exchange(gRT->SetTime, SetTime);
  return ResealRuntimeServices();
}

}  // namespace qemu
