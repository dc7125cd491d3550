// The firmware's deferred-call service. A notification at a high priority level queues its real work, which
// runs at a lower level when someone next dispatches.
#pragma once

#include "base/services.h"
#include "uefi/deferred_call.h"

EntryRoutine DpcClientConstructor;

EFI_STATUS QueueDpc(EFI_TPL DpcTpl, DeferredProcedure DpcProcedure, void* DpcContext);

// EFI_NOT_FOUND if there was nothing to run.
EFI_STATUS DispatchDpc();
