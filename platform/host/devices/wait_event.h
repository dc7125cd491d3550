// The event through which a program waits for an input device.
#pragma once

#include <stdexcept>

#include "host/machine.h"

namespace host {

// Check runs whenever the event is waited for or checked, and signals it if there is input.
inline EFI_EVENT CreateWaitEvent(Machine& Owner, EFI_EVENT_NOTIFY Check, void* Context) {
  EFI_EVENT Event = nullptr;
  if (IsError(Owner.Boot().CreateEvent(EVT_NOTIFY_WAIT, TPL_NOTIFY, Check, Context, &Event))) {
    throw std::runtime_error("an input device cannot create its event");
  }
  // It lasts as long as the machine, and is nobody's leak.
  Owner.Release(Event);
  return Event;
}

}  // namespace host
