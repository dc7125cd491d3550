// The event groups that announce a boot, and the event that announces a protocol.
#pragma once

#include "base/event.h"

void EmptyEventNotify(EFI_EVENT Handle, void* Context);

// Notify may be null. Firmware before UEFI 2.0 has no groups, and fails an assertion.
Result<Event> CreateLegacyBootGroupEvent(EFI_TPL NotifyTpl, EFI_EVENT_NOTIFY Notify, void* Context);
Result<Event> CreateReadyToBootGroupEventEx(EFI_TPL NotifyTpl, EFI_EVENT_NOTIFY Notify, void* Context);
inline Result<Event> CreateReadyToBootGroupEvent() {
  return CreateReadyToBootGroupEventEx(TPL_CALLBACK, EmptyEventNotify, nullptr);
}

// Notifies every member of the group.
EFI_STATUS SignalReadyToBootGroup();

// Notify runs whenever the protocol is installed, and once at the start for the instances that are already
// there: as soon as the priority level allows, which may be before this returns.
Result<Event> CreateProtocolArrivalEvent(const EFI_GUID& Protocol, EFI_TPL NotifyTpl, EFI_EVENT_NOTIFY Notify,
                                         void* Context, void*& Registration);
