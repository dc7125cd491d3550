#include "net/deferred_call.h"

#include "base/protocol.h"

namespace {

constinit DEFERRED_CALL_PROTOCOL* gDeferredCalls = nullptr;

}  // namespace

EFI_STATUS DpcClientConstructor(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  gDeferredCalls = TRY(LocateProtocol<DEFERRED_CALL_PROTOCOL>());
  return EFI_SUCCESS;
}

EFI_STATUS QueueDpc(EFI_TPL DpcTpl, DeferredProcedure DpcProcedure, void* DpcContext) {
  return gDeferredCalls->QueueDpc(gDeferredCalls, DpcTpl, DpcProcedure, DpcContext);
}

EFI_STATUS DispatchDpc() { return gDeferredCalls->DispatchDpc(gDeferredCalls); }
