/*
 * Hands queued mouse reports to programs through the simple pointer protocol. The wait event and
 * GetState share one queue: the event is signalled while a report is there, and GetState takes the
 * oldest.
 */
#include "host/devices/simple_pointer.h"

#include "base/result.h"
#include "host/devices/wait_event.h"

namespace host {

SimplePointer::SimplePointer(Machine& Owner)
    : mMachine(Owner),
      mProtocol{{Calls<&SimplePointer::Reset>, Calls<&SimplePointer::GetState>,
                 CreateWaitEvent(Owner, OnWait, this), &mMode},
                this} {
  Owner.Install(nullptr, mProtocol);
}

void SimplePointer::OnWait(EFI_EVENT Event, void* Context) {
  auto& Self = *static_cast<SimplePointer*>(Context);
  if (!Self.mReports.empty()) {
    Ignore(Self.mMachine.Boot().SignalEvent(Event));
  }
}

EFI_STATUS SimplePointer::Reset(BOOLEAN) {
  mReports.clear();
  return EFI_SUCCESS;
}

EFI_STATUS SimplePointer::GetState(EFI_SIMPLE_POINTER_STATE* State) {
  if (mReports.empty()) {
    // State is left untouched here, and the machine learns that the program found nothing to do.
    mMachine.NoteIdlePoll();
    return EFI_NOT_READY;
  }
  *State = mReports.front();
  mReports.pop_front();
  // Like a key, it gives the program work to do before it counts as waiting.
  mMachine.NoteKeyTaken();
  return EFI_SUCCESS;
}

}  // namespace host
