// The UEFI driver model: connecting and disconnecting, and the protocol services that may have to do either.
#pragma once

#include <span>

#include "host/core/protocols.h"
#include "uefi/driver_model.h"

namespace host {

class DriverModel {
public:
  struct GuidAndInterface {
    const EFI_GUID* Guid;
    void* Pointer;
  };

  DriverModel(Protocols& Database, Events& AllEvents) : mDatabase(Database), mEvents(AllEvents) {}

  EFI_STATUS ConnectController(EFI_HANDLE Controller, const EFI_HANDLE* Preferred,
                               const EFI_DEVICE_PATH_PROTOCOL* RemainingPath, BOOLEAN Recursive);
  EFI_STATUS DisconnectController(EFI_HANDLE Controller, EFI_HANDLE Driver, EFI_HANDLE Child);

  EFI_STATUS OpenProtocol(EFI_HANDLE Handle, const EFI_GUID* Guid, void** Pointer, EFI_HANDLE Agent,
                          EFI_HANDLE Controller, UINT32 Attributes);
  EFI_STATUS ReinstallProtocolInterface(EFI_HANDLE Handle, const EFI_GUID* Guid, void* Old, void* New);
  EFI_STATUS UninstallProtocolInterface(EFI_HANDLE Handle, const EFI_GUID* Guid, void* Pointer);

  // All or nothing.
  EFI_STATUS InstallMultiple(EFI_HANDLE* Handle, std::span<const GuidAndInterface> List);
  EFI_STATUS UninstallMultiple(EFI_HANDLE Handle, std::span<const GuidAndInterface> List);

private:
  std::vector<EFI_HANDLE> DriversInOrder(const EFI_HANDLE* Preferred);
  bool StartDrivers(EFI_HANDLE Controller, std::vector<EFI_HANDLE> Drivers,
                    const EFI_DEVICE_PATH_PROTOCOL* RemainingPath);
  EFI_STATUS StopDriver(EFI_HANDLE Controller, EFI_HANDLE Driver, EFI_HANDLE Child);
  std::vector<EFI_HANDLE> DriversOf(EFI_HANDLE Controller);
  std::vector<EFI_HANDLE> ChildrenOf(EFI_HANDLE Controller, EFI_HANDLE Driver);

  bool IsValidOpen(EFI_HANDLE Handle, const Protocols::OpenRecord& Request);
  EFI_STATUS MakeWayFor(EFI_HANDLE Handle, const EFI_GUID& Guid, const Protocols::OpenRecord& Request);
  bool StopUser(EFI_HANDLE Handle, const EFI_GUID& Guid);
  Result<Protocols::Interface*> Vacate(EFI_HANDLE Handle, const EFI_GUID* Guid, void* Pointer);
  bool IsTakenPath(const GuidAndInterface& Item);

  Protocols& mDatabase;
  Events& mEvents;
};

}  // namespace host
