#include "base/event_group.h"

#include "base/debug.h"

namespace {

Result<Event> CreateGroupEvent(const EFI_GUID& Group, const CHAR8* Unsupported, EFI_TPL NotifyTpl,
                               EFI_EVENT_NOTIFY Notify, void* Context) {
  if (gST->Hdr.Revision < EFI_2_00_SYSTEM_TABLE_REVISION) {
    PrintDebugMessage(DEBUG_ERROR, Unsupported);
    ASSERT(false);
    return Failure(EFI_UNSUPPORTED);
  }
  EFI_EVENT Handle = nullptr;
  TRY(gBS->CreateEventEx(EVT_NOTIFY_SIGNAL, NotifyTpl, Notify != nullptr ? Notify : EmptyEventNotify, Context,
                         &Group, &Handle));
  return Event(Handle);
}

}  // namespace

void EmptyEventNotify(EFI_EVENT, void*) {}

Result<Event> CreateLegacyBootGroupEvent(EFI_TPL NotifyTpl, EFI_EVENT_NOTIFY Notify, void* Context) {
  return CreateGroupEvent(EFI_EVENT_LEGACY_BOOT_GUID, "EFI1.1 can't support LegacyBootEvent!", NotifyTpl,
                          Notify, Context);
}

Result<Event> CreateReadyToBootGroupEventEx(EFI_TPL NotifyTpl, EFI_EVENT_NOTIFY Notify, void* Context) {
  return CreateGroupEvent(EFI_EVENT_GROUP_READY_TO_BOOT, "EFI1.1 can't support ReadyToBootEvent!", NotifyTpl,
                          Notify, Context);
}

EFI_STATUS SignalReadyToBootGroup() {
  Event Member = TRY(CreateReadyToBootGroupEvent());
  Member.Signal();
  return gBS->CloseEvent(Member.Release());
}

Result<Event> CreateProtocolArrivalEvent(const EFI_GUID& Protocol, EFI_TPL NotifyTpl, EFI_EVENT_NOTIFY Notify,
                                         void* Context, void*& Registration) {
  Event Arrival = TRY(Event::Create(EVT_NOTIFY_SIGNAL, NotifyTpl, Notify, Context));
  TRY(gBS->RegisterProtocolNotify(&Protocol, Arrival.Handle(), &Registration));
  Arrival.Signal();
  return Arrival;
}
