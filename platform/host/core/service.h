// Makes entries for the service tables out of the core's routines.
#pragma once

#include "host/core/core.h"

namespace host {

// What every service does first: it checks the caller's priority level, and notes who is calling.
inline Core& EnterService(EFI_TPL Limit, const void* Caller) {
  Core& Current = Core::Current();
  if (Current.AllEvents.Tpl() > Limit) {
    ReportMisuse("a service that allows priority level " + std::to_string(Limit) + " was called at " +
                 std::to_string(Current.AllEvents.Tpl()));
  }
  Current.Held.Caller = Caller;
  return Current;
}

// A member of one of the core's parts. The arguments are deduced from the entry that this is assigned to.
template <EFI_TPL Limit, auto Part, auto Member, class... Types>
auto Service(Types... Arguments) {
  return ((EnterService(Limit, __builtin_return_address(0)).*Part).*Member)(Arguments...);
}

template <class... Types>
EFI_STATUS Unsupported(Types...) {
  return EFI_UNSUPPORTED;
}

}  // namespace host
