#include "base/processor.h"

#include "base/memory.h"

namespace {

template <typename Register>
Register Load(UINTN Address) {
  return *reinterpret_cast<const volatile Register*>(Address);
}

template <typename Register>
void Store(UINTN Address, UINT64 Value) {
  *reinterpret_cast<volatile Register*>(Address) = static_cast<Register>(Value);
}

}  // namespace

UINT64 ProcessorReadRegister(UINTN Address, UINTN Width) {
  switch (Width) {
    case sizeof(UINT8): return Load<UINT8>(Address);
    case sizeof(UINT16): return Load<UINT16>(Address);
    case sizeof(UINT32): return Load<UINT32>(Address);
    default: return Load<UINT64>(Address);
  }
}

void ProcessorWriteRegister(UINTN Address, UINTN Width, UINT64 Value) {
  switch (Width) {
    case sizeof(UINT8): return Store<UINT8>(Address, Value);
    case sizeof(UINT16): return Store<UINT16>(Address, Value);
    case sizeof(UINT32): return Store<UINT32>(Address, Value);
    default: return Store<UINT64>(Address, Value);
  }
}

void ProcessorReadMemory(UINTN Address, void* Into, UINTN Size) {
  CopyMem(Into, reinterpret_cast<const void*>(Address), Size);
}

void ProcessorWriteMemory(UINTN Address, const void* From, UINTN Size) {
  CopyMem(reinterpret_cast<void*>(Address), From, Size);
}

void TriggerBreakpoint() { asm volatile("svc 0xDBDB" ::: "memory"); }

void SpinForever() {
  // A debugger gets out by setting the variable.
  volatile bool Released = false;
  while (!Released) {
  }
}

UINT64 ProcessorTimerFrequency() { return __builtin_arm_rsr64("cntfrq_el0"); }

UINT64 ProcessorTimerCount() {
  asm volatile("isb" ::: "memory");  // or the count could be read ahead of the code being timed
  return __builtin_arm_rsr64("cntpct_el0");
}
