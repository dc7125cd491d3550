// The host's bodies of the routines that are bound to the processor. Images find them in the executable.
#include "base/processor.h"

#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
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

enum class Direction { Read, Write };

// The kernel copies the bytes, so that an address with nothing behind it is an error to report and not a
// fault, and so that a sanitizer does not take the command's choice of address for a mistake of ours.
// The raw system call, since a sanitizer checks what the library's wrapper is given.
void CopyChecked(Direction Way, UINTN Address, void* Ours, UINTN Size) {
  UINTN Done = 0;
  while (Done < Size) {
    const iovec Local{static_cast<UINT8*>(Ours) + Done, Size - Done};
    const iovec Remote{reinterpret_cast<void*>(Address + Done), Size - Done};
    const long Moved = syscall(Way == Direction::Read ? SYS_process_vm_readv : SYS_process_vm_writev,
                               getpid(), &Local, 1, &Remote, 1, 0);
    if (Moved <= 0) {
      std::array<char, 80> Line{};
      std::snprintf(Line.data(), Line.size(), "data abort: nothing answers at address 0x%016lX",
                    static_cast<unsigned long>(Address + Done));
      throw host::Stop(host::StopReason::DataAbort, Line.data());
    }
    Done += Moved;
  }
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
  CopyChecked(Direction::Read, Address, &Value, Width);
  return Value;
}

void ProcessorWriteRegister(UINTN Address, UINTN Width, UINT64 Value) {
  if (const auto [Owner, Offset] = Decode(Address); Owner != nullptr) {
    Owner->WriteRegister(Offset, Width, Value);
  } else {
    CopyChecked(Direction::Write, Address, &Value, Width);
  }
}

void ProcessorReadMemory(UINTN Address, void* Into, UINTN Size) {
  CopyChecked(Direction::Read, Address, Into, Size);
}

void ProcessorWriteMemory(UINTN Address, const void* From, UINTN Size) {
  CopyChecked(Direction::Write, Address, const_cast<void*>(From), Size);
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
