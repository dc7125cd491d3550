// How a machine stops in the middle of a call: a Stop is thrown, and whoever started the machine catches it.
// Image code is built without exceptions, so its frames are dropped unrun, as a power cut would drop them.
// Host code that calls into an image must therefore not be noexcept.
#pragma once

#include <stdexcept>
#include <string>

#include "uefi/system_table.h"

namespace host {

enum class StopReason {
  Reset,        // ResetSystem
  Spin,         // SpinForever
  Assertion,    // one that was reported on the debug port, where that ends the run
  NoKey,        // a wait for a key that cannot come
  EndlessWait,  // any other wait that nothing can end
  LongStall,    // a Stall longer than a whole run
  Misuse,       // a call that would corrupt or hang real firmware
  DataAbort,    // an access to an address where nothing answers
  PowerOff,     // whoever runs the machine has had enough
};

struct Stop : std::runtime_error {
  Stop(StopReason Why, const std::string& Message) : std::runtime_error(Message), Reason(Why) {}

  StopReason Reason;
  // What ResetSystem was given.
  EFI_RESET_TYPE ResetType = EfiResetCold;
  EFI_STATUS ResetStatus = EFI_SUCCESS;
  std::string ResetData;
};

// Stops the machine for a call that real firmware would not survive, and says where the call came from.
[[noreturn]] void ReportMisuse(const std::string& What);

}  // namespace host
