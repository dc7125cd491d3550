// How a driver tells what is wrong with its controllers, and repairs them.
#pragma once

#include "uefi/types.h"

enum EFI_DRIVER_HEALTH_STATUS : UINT32 {
  EfiDriverHealthStatusHealthy,
  EfiDriverHealthStatusRepairRequired,
  EfiDriverHealthStatusConfigurationRequired,
  EfiDriverHealthStatusFailed,
  EfiDriverHealthStatusReconnectRequired,
  EfiDriverHealthStatusRebootRequired,
};

// A list of these ends with a null handle.
struct EFI_DRIVER_HEALTH_HII_MESSAGE {
  EFI_HII_HANDLE HiiHandle;
  EFI_STRING_ID StringId;
  UINT64 MessageCode;
};
static_assert(sizeof(EFI_DRIVER_HEALTH_HII_MESSAGE) == 24);

using EFI_DRIVER_HEALTH_REPAIR_NOTIFY = EFI_STATUS (*)(UINTN Value, UINTN Limit);

struct EFI_DRIVER_HEALTH_PROTOCOL {
  static constexpr EFI_GUID Guid = "2A534210-9280-41D8-AE79-CADA01A2B127"_guid;

  // Without a controller, of the driver as a whole. The messages come from the pool.
  EFI_STATUS (*GetHealthStatus)(EFI_DRIVER_HEALTH_PROTOCOL* This, EFI_HANDLE Controller, EFI_HANDLE Child,
                                EFI_DRIVER_HEALTH_STATUS* Health, EFI_DRIVER_HEALTH_HII_MESSAGE** Messages,
                                EFI_HII_HANDLE* Form);
  EFI_STATUS (*Repair)(EFI_DRIVER_HEALTH_PROTOCOL* This, EFI_HANDLE Controller, EFI_HANDLE Child,
                       EFI_DRIVER_HEALTH_REPAIR_NOTIFY Notify);
};
static_assert(sizeof(EFI_DRIVER_HEALTH_PROTOCOL) == 16);
