// The ARM architectural timer.
#pragma once

#include <optional>

#include "runtime/image.h"

enum class TimerRegister : UINT32 {
  Frequency,
  PhysicalCount,
  KernelControl,
  PhysicalTimerValue,
  PhysicalControl,
  VirtualTimerValue,
  VirtualControl,
  VirtualCount,
  PhysicalCompareValue,
  VirtualCompareValue,
  VirtualOffset,
  FirstOfHypervisor,
  LastOfHypervisor = 14,
};

// Every AArch64 processor has one.
constexpr bool ArchTimerPresent() { return true; }

// A timer without a frequency stops the image.
EntryRoutine ArchTimerConstructor;

// Nothing, for the hypervisor's registers and for unknown ones.
std::optional<UINT64> ArchTimerReadReg(TimerRegister Register);

UINT64 ArmGenericTimerGetTimerFreq();
UINT64 ArmGenericTimerGetPhysicalCount();
inline UINT64 ReadTimerCounter() { return ArmGenericTimerGetPhysicalCount(); }

struct TimerCounterProperties {
  UINT64 Frequency;  // in hertz
  UINT64 StartValue;
  UINT64 EndValue;
};

inline TimerCounterProperties QueryTimerCounterProperties() {
  return {ArmGenericTimerGetTimerFreq(), 0, UINT64_MAX};
}

// Reads a register from KernelControl to VirtualOffset. Like the routines of base/processor.h, it comes from
// the host platform in the host build.
extern "C" [[gnu::visibility("default")]] UINT64 ProcessorTimerRegister(TimerRegister Register);
