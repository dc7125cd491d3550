// The host's bodies of the routines that are bound to the processor. Images find them in the executable.
#include "base/processor.h"

#include <csignal>
#include <cstring>
#include <fstream>

#include "firmware/timer.h"
#include "host/core/core.h"

namespace {

// The device that has claimed an address, and the offset of the address in its range.
std::pair<host::Registers*, UINTN> Decode(UINTN Address) {
  const auto& Ranges = host::Core::Current().RegisterRanges;
  if (const auto Next = Ranges.upper_bound(Address); Next != Ranges.begin()) {
    if (const auto& [Base, Range] = *std::prev(Next); Address - Base < Range.Size) {
      return {Range.Owner, Address - Base};
    }
  }
  return {};
}

bool IsBeingDebugged() {
  std::ifstream Status("/proc/self/status");
  std::string Word;
  while (Status >> Word && Word != "TracerPid:") {
  }
  return Status >> Word && Word != "0";
}

}  // namespace

UINT64 ProcessorReadRegister(UINTN Address, UINTN Width) {
  if (const auto [Owner, Offset] = Decode(Address); Owner != nullptr) {
    return Owner->ReadRegister(Offset, Width);
  }
  UINT64 Value = 0;
  std::memcpy(&Value, reinterpret_cast<const void*>(Address), Width);
  return Value;
}

void ProcessorWriteRegister(UINTN Address, UINTN Width, UINT64 Value) {
  if (const auto [Owner, Offset] = Decode(Address); Owner != nullptr) {
    Owner->WriteRegister(Offset, Width, Value);
  } else {
    std::memcpy(reinterpret_cast<void*>(Address), &Value, Width);
  }
}

void TriggerBreakpoint() {
  ++host::Core::Current().Breakpoints;
  if (IsBeingDebugged()) {
    std::raise(SIGTRAP);
  }
}

void SpinForever() { throw host::Stop(host::StopReason::Spin, "the machine stopped in an endless loop"); }

UINT64 ProcessorTimerFrequency() { return host::Core::Current().TimerFrequency; }

UINT64 ProcessorTimerCount() {
  host::Core& Current = host::Core::Current();
  Current.Waits.Poll();
  const __uint128_t Elapsed = Current.Time.Now().count();
  return static_cast<UINT64>(Elapsed * Current.TimerFrequency / host::Ticks::period::den);
}

// The timers are switched off, and the virtual counter has no offset.
UINT64 ProcessorTimerRegister(TimerRegister Register) {
  return Register == TimerRegister::VirtualCount ? ProcessorTimerCount() : 0;
}
