#include "services/network/deferred_calls.h"

#include <optional>

#include "base/protocol.h"
#include "base/tpl.h"
#include "uefi/deferred_call.h"

namespace services {
namespace {

// Room from the start, since a notification that fails to queue its call cannot try again.
constexpr UINTN InitialRoom = 256;

struct Call {
  EFI_TPL Tpl;
  DeferredProcedure Procedure;
  void* Context;
};

// By falling priority, and within one priority oldest first.
constinit Vector<Call> gQueue;
constinit InstalledProtocol gInstalled;

EFI_STATUS Queue(DEFERRED_CALL_PROTOCOL*, EFI_TPL Tpl, DeferredProcedure Procedure, void* Context) {
  if (Tpl < TPL_APPLICATION || Tpl > TPL_NOTIFY || Procedure == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  const RaisedTpl Raised(TPL_NOTIFY);
  // Mostly the queue is empty, or ends at this priority or a higher one, and the call joins its end.
  if (gQueue.empty() || gQueue.back().Tpl >= Tpl) {
    return gQueue.Append({Tpl, Procedure, Context});
  }
  const Call* Place =
      std::ranges::partition_point(gQueue, [Tpl](const Call& Next) { return Next.Tpl >= Tpl; });
  return gQueue.Insert(Place - gQueue.begin(), {Tpl, Procedure, Context});
}

struct CallThatMayRun {
  Call Taken;
  EFI_TPL Current;  // the level of the caller, which is the level that it runs at unless that is too low
};

std::optional<CallThatMayRun> TakeCallThatMayRun() {
  if (gQueue.empty()) {
    return std::nullopt;
  }
  const RaisedTpl Raised(TPL_NOTIFY);
  if (gQueue.empty() || gQueue.front().Tpl < Raised.Previous()) {
    return std::nullopt;
  }
  return CallThatMayRun{gQueue.Take(0), Raised.Previous()};
}

void Run(const Call& Next) { Next.Procedure(Next.Context); }

// Apart, so that a dispatch that finds nothing queued, as most do, costs only the look.
[[gnu::noinline]] EFI_STATUS RunQueued() {
  EFI_STATUS Status = EFI_NOT_FOUND;
  while (const std::optional<CallThatMayRun> Next = TakeCallThatMayRun()) {
    // Mostly the caller is at the call's own level already, and the firmware need not be asked for it.
    if (Next->Taken.Tpl == Next->Current) {
      Run(Next->Taken);
    } else {
      const RaisedTpl Raised(Next->Taken.Tpl);
      Run(Next->Taken);
    }
    Status = EFI_SUCCESS;
  }
  return Status;
}

EFI_STATUS Dispatch(DEFERRED_CALL_PROTOCOL*) { return gQueue.empty() ? EFI_NOT_FOUND : RunQueued(); }

constinit DEFERRED_CALL_PROTOCOL gProtocol{Queue, Dispatch};

}  // namespace

EFI_STATUS InstallDeferredCalls() {
  TRY(gQueue.Reserve(InitialRoom));
  gInstalled = TRY(InstalledProtocol::Install(nullptr, gProtocol));
  return EFI_SUCCESS;
}

void RemoveDeferredCalls() {
  gInstalled = {};
  gQueue = {};
}

void RunDeferredCalls() { Ignore(Dispatch(&gProtocol)); }

}  // namespace services
