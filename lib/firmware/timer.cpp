#include "firmware/timer.h"

#include "base/debug.h"
#include "base/processor.h"

namespace {

// 0 leaves the frequency to the hardware's register.
constexpr UINT32 PcdArmArchTimerFreqInHz = 0;
static_assert(PcdArmArchTimerFreqInHz == 0 || PcdArmArchTimerFreqInHz >= 1'000'000);

}  // namespace

EFI_STATUS ArchTimerConstructor(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  static_assert(ArchTimerPresent(),
                "ARM Architectural Timer is not available in the CPU, hence this library cannot be used.\n");
  ASSERT(ArmGenericTimerGetTimerFreq() != 0);
  return EFI_SUCCESS;
}

UINT64 ArmGenericTimerGetTimerFreq() { return ProcessorTimerFrequency(); }
UINT64 ArmGenericTimerGetPhysicalCount() { return ProcessorTimerCount(); }
