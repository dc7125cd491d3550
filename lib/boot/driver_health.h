// Asking drivers about their controllers before a boot, and having them repaired.
#pragma once

#include "base/string.h"
#include "uefi/driver_health.h"

inline constexpr EFI_GUID gDriverHealthConfigFormSetGuid = "4296D9F4-F6FC-4DDE-8685-8CE2D79D90F0"_guid;

// One answer of one driver. Without a controller, it is about the driver as a whole.
struct DRIVER_HEALTH_ENTRY {
  EFI_DRIVER_HEALTH_PROTOCOL* DriverHealth = nullptr;
  EFI_HANDLE DriverHealthHandle = nullptr;
  EFI_HANDLE ControllerHandle = nullptr;
  EFI_HANDLE ChildHandle = nullptr;
  Vector<EFI_DRIVER_HEALTH_HII_MESSAGE> MessageList;
  EFI_HII_HANDLE HiiHandle = nullptr;
  EFI_DRIVER_HEALTH_STATUS HealthStatus = EfiDriverHealthStatusHealthy;
};

// A healthy driver has one entry; any other has one for each controller and child that it answers for.
Result<Vector<DRIVER_HEALTH_ENTRY>> EfiBootManagerCollectDriverHealthInfo();

// The driver's name for it, else its device path; empty if it has neither.
String BmHealthControllerName(const DRIVER_HEALTH_ENTRY& Entry);

// Repairs, configures and reconnects as the drivers ask, a bounded number of times. It resets the machine
// if one of them needs that.
void BmRunHealthRepair();
