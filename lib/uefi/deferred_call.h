// The firmware's queue of procedures that a notification leaves to be run later, at a lower priority.
#pragma once

#include "uefi/types.h"

inline constexpr EFI_GUID gDeferredCallProtocolGuid = "480F8AE9-0C46-4AA9-BC89-DB9FBA619806"_guid;

using DeferredProcedure = void (*)(void* Context);

struct DEFERRED_CALL_PROTOCOL {
  static constexpr EFI_GUID Guid = gDeferredCallProtocolGuid;

  EFI_STATUS (*QueueDpc)(DEFERRED_CALL_PROTOCOL* This, EFI_TPL DpcTpl, DeferredProcedure DpcProcedure,
                         void* DpcContext);
  // Runs what is queued at the caller's priority and above. EFI_NOT_FOUND if there was nothing.
  EFI_STATUS (*DispatchDpc)(DEFERRED_CALL_PROTOCOL* This);
};
static_assert(sizeof(DEFERRED_CALL_PROTOCOL) == 16);
