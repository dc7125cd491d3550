// The protocol database: handles, their interfaces, who has them open, and who waits for new ones.
// What needs drivers to be started or stopped is in driver_model.h.
#pragma once

#include <list>
#include <map>
#include <vector>

#include "host/core/events.h"
#include "host/core/memory.h"
#include "uefi/device_path.h"

namespace host {

class Protocols {
public:
  using OpenRecord = EFI_OPEN_PROTOCOL_INFORMATION_ENTRY;

  struct Interface {
    EFI_HANDLE Handle;
    const EFI_GUID* Guid;
    void* Pointer;
    UINT64 Serial;
    const void* Installer;  // the code that installed it
    std::vector<OpenRecord> Opens;
  };
  using Interfaces = std::list<Interface>;

  Protocols(Memory& Pool, Events& AllEvents, const Ledger& Held, FaultPlan& Faults)
      : mMemory(Pool), mEvents(AllEvents), mHeld(Held), mFaults(Faults) {}

  EFI_STATUS InstallProtocolInterface(EFI_HANDLE* Handle, const EFI_GUID* Guid, EFI_INTERFACE_TYPE Type,
                                      void* Pointer);
  EFI_STATUS RegisterProtocolNotify(const EFI_GUID* Guid, EFI_EVENT Event, void** Key);
  EFI_STATUS LocateHandle(EFI_LOCATE_SEARCH_TYPE Type, const EFI_GUID* Guid, void* Key, UINTN* Size,
                          EFI_HANDLE* Handles);
  EFI_STATUS LocateHandleBuffer(EFI_LOCATE_SEARCH_TYPE Type, const EFI_GUID* Guid, void* Key, UINTN* Count,
                                EFI_HANDLE** Handles);
  EFI_STATUS LocateProtocol(const EFI_GUID* Guid, void* Key, void** Pointer);
  EFI_STATUS LocateDevicePath(const EFI_GUID* Guid, const EFI_DEVICE_PATH_PROTOCOL** Path,
                              EFI_HANDLE* Device);
  EFI_STATUS CloseProtocol(EFI_HANDLE Handle, const EFI_GUID* Guid, EFI_HANDLE Agent, EFI_HANDLE Controller);
  EFI_STATUS OpenProtocolInformation(EFI_HANDLE Handle, const EFI_GUID* Guid, OpenRecord** Records,
                                     UINTN* Count);
  EFI_STATUS ProtocolsPerHandle(EFI_HANDLE Handle, EFI_GUID*** Guids, UINTN* Count);

  bool Exists(EFI_HANDLE Handle) const { return mHandles.contains(Handle); }
  const std::map<EFI_HANDLE, Interfaces>& All() const { return mHandles; }
  std::vector<EFI_HANDLE> HandlesWith(const EFI_GUID& Guid) const;
  Interface* Find(EFI_HANDLE Handle, const EFI_GUID& Guid);

  // Null if the handle has none.
  template <class Protocol>
  Protocol* On(EFI_HANDLE Handle, const EFI_GUID& Guid = Protocol::Guid) {
    const Interface* Found = Find(Handle, Guid);
    return Found == nullptr ? nullptr : static_cast<Protocol*>(Found->Pointer);
  }

  // These three check nothing and cannot fail. Add makes a handle if given none; Remove ends one left empty.
  EFI_HANDLE Add(EFI_HANDLE Handle, const EFI_GUID& Guid, void* Pointer, const void* Installer = nullptr);
  void Replace(Interface& Installed, void* Pointer);
  void Remove(const Interface& Installed);

  void CloseAllOpenedBy(EFI_HANDLE Agent);
  void CancelRegistrations(EFI_EVENT Event);

private:
  struct Registration {
    EFI_GUID Guid;
    EFI_EVENT Event;
    UINT64 LastSeen = 0;
  };

  EFI_STATUS Search(EFI_LOCATE_SEARCH_TYPE Type, const EFI_GUID* Guid, void* Key,
                    std::vector<EFI_HANDLE>& Found);
  Interface* NextFor(void* Key);
  void MarkSeen(void* Key);
  void Announce(Interface& Installed);

  Memory& mMemory;
  Events& mEvents;
  const Ledger& mHeld;
  FaultPlan& mFaults;
  std::map<EFI_HANDLE, Interfaces> mHandles;
  // In order of installation. Keys are never erased, since callers keep pointers to them.
  std::map<EFI_GUID, std::map<UINT64, Interface*>, GuidOrder> mByGuid;
  std::map<void*, Registration> mRegistrations;
  UINT64 mLastSerial = 0;
  UINTN mTokensMade = 0;
};

}  // namespace host
