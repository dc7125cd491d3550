#include "qemu/time_zone.h"

#include "base/event.h"
#include "base/variable.h"
#include "qemu/boot_services.h"

namespace qemu {
namespace {

// A board's firmware keeps them in its settings, so that they outlive a reset as the clock does.
constexpr ZStringView ZoneVariable = u"TimeZone";
constexpr EFI_GUID ClockVendor = "C808AC99-0ADD-47EB-AD38-5E50DA461FC7"_guid;
constexpr UINT32 ZoneAttributes = EFI_VARIABLE_NON_VOLATILE | EFI_VARIABLE_BOOTSERVICE_ACCESS;
constexpr INT16 WidestZone = 24 * 60;

struct [[gnu::packed]] Zone {
  INT16 TimeZone = EFI_UNSPECIFIED_TIMEZONE;
  UINT8 Daylight = 0;

  bool operator==(const Zone&) const = default;
};
static_assert(sizeof(Zone) == 3);

constinit Zone gZone{};
constinit decltype(EFI_RUNTIME_SERVICES::GetTime) gFirmwareGetTime = nullptr;
constinit decltype(EFI_RUNTIME_SERVICES::SetTime) gFirmwareSetTime = nullptr;

bool IsValid(Zone Kept) {
  const bool IsKnown = Kept.TimeZone == EFI_UNSPECIFIED_TIMEZONE ||
                       (Kept.TimeZone >= -WidestZone && Kept.TimeZone <= WidestZone);
  return IsKnown && (Kept.Daylight & ~(EFI_TIME_ADJUST_DAYLIGHT | EFI_TIME_IN_DAYLIGHT)) == 0;
}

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
  const Zone Wanted{Time->TimeZone, Time->Daylight};
  if (!IsValid(Wanted)) {
    return EFI_INVALID_PARAMETER;
  }
  TRY(gFirmwareSetTime(Time));
  if (Wanted != gZone) {
    if (IsError(WriteVariable(ZoneVariable, ClockVendor, ZoneAttributes, BytesOf(Wanted)))) {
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
  if (const Result<Zone> Kept = ReadVariableAs<Zone>(ZoneVariable, ClockVendor); Kept && IsValid(*Kept)) {
    gZone = *Kept;
  }
  Ignore(TRY(Event::Create(EVT_SIGNAL_EXIT_BOOT_SERVICES, TPL_CALLBACK, HandBack)).Release());
  gFirmwareGetTime = std::exchange(gRT->GetTime, GetTime);
  gFirmwareSetTime = std::exchange(gRT->SetTime, SetTime);
  return ResealRuntimeServices();
}

}  // namespace qemu
