#include "base/debug.h"
#include "firmware/timer.h"

std::optional<UINT64> ArchTimerReadReg(TimerRegister Register) {
  static_assert(ArchTimerPresent(),
                "Attempt to read ARM Generic Timer registers. But ARM Generic Timer extension is not "
                "implemented \n ");
  if (Register == TimerRegister::Frequency) {
    return ArmGenericTimerGetTimerFreq();
  }
  if (Register == TimerRegister::PhysicalCount) {
    return ArmGenericTimerGetPhysicalCount();
  }
  if (Register < TimerRegister::FirstOfHypervisor) {
    return ProcessorTimerRegister(Register);
  }
  if (Register <= TimerRegister::LastOfHypervisor) {
    PrintDebugMessage(DEBUG_ERROR,
                      "The register is related to Hypervisor Mode. Can't perform requested operation\n ");
  } else {
    PrintDebugMessage(DEBUG_ERROR, "Unknown ARM Generic Timer register %x. \n ", Register);
  }
  return std::nullopt;
}
