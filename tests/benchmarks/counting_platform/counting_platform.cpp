// The platform of the emulated board, counting the calls that go through the boot and runtime services and
// the simple network protocol. Whenever the application waits for an event, which at the prompt means for a
// key, it reports the running total as "calls"; and for each routine called since the last report, the number
// of calls under the routine's name and the microseconds spent in them (calls that they made included) under
// that name with "_us" after it. The wait itself, and whatever happens while it lasts, is not counted.
#include "base/format.h"
#include "base/processor.h"
#include "base/protocol.h"
#include "qemu/boot_services.h"
#include "qemu/platform.h"
#include "uefi/simple_network.h"

namespace {

struct Tally {
  const CHAR8* Name;
  UINT64 Calls;
  UINT64 Ticks;
  UINT64 Reported;
  UINT64 TicksReported;
};

constexpr UINTN MostTallies = 80;
constinit std::array<Tally*, MostTallies> gTallies{};
constinit UINTN gTallyCount = 0;
constinit UINT64 gCalls = 0;
constinit bool gWaiting = false;
constinit const qemu::Reporter* gListener = nullptr;

template <auto Member>
struct Counted;

template <typename Table, typename R, typename... A, R (*Table::*Member)(A...)>
struct Counted<Member> {
  static constinit inline R (*Original)(A...) = nullptr;
  static constinit inline Tally Mine{};

  static R Call(A... Arguments) {
    if (gWaiting) {
      return Original(Arguments...);
    }
    ++gCalls;
    ++Mine.Calls;
    const UINT64 Start = ProcessorTimerCount();
    if constexpr (std::is_void_v<R>) {
      Original(Arguments...);
      Mine.Ticks += ProcessorTimerCount() - Start;
    } else {
      const R Result = Original(Arguments...);
      Mine.Ticks += ProcessorTimerCount() - Start;
      return Result;
    }
  }
};

template <auto Member, typename Table>
void Count(Table& Calls, const CHAR8* Name) {
  using Counter = Counted<Member>;
  if (Calls.*Member == nullptr || gTallyCount == MostTallies) {
    return;
  }
  Counter::Original = Calls.*Member;
  Counter::Mine.Name = Name;
  Calls.*Member = &Counter::Call;
  gTallies[gTallyCount++] = &Counter::Mine;
}

void Report() {
  gListener->Tally("calls", gCalls);
  for (Tally* Next : std::span(gTallies).first(gTallyCount)) {
    if (Next->Calls != Next->Reported) {
      gListener->Tally(Next->Name, Next->Calls - Next->Reported);
      std::array<CHAR8, 40> Name;
      AsciiStrFormat(Name, "%a_us", Next->Name);
      gListener->Tally(Name.data(),
                       (Next->Ticks - Next->TicksReported) * 1000000 / ProcessorTimerFrequency());
      Next->Reported = Next->Calls;
      Next->TicksReported = Next->Ticks;
    }
  }
}

constinit decltype(EFI_BOOT_SERVICES::WaitForEvent) gWaitForEvent = nullptr;

EFI_STATUS WaitForEvent(UINTN Count, const EFI_EVENT* Events, UINTN* Index) {
  Report();
  gWaiting = true;
  const EFI_STATUS Status = gWaitForEvent(Count, Events, Index);
  gWaiting = false;
  return Status;
}

#define COUNT(Table, Member) Count<&std::remove_reference_t<decltype(Table)>::Member>(Table, #Member)

void CountBootServices(EFI_BOOT_SERVICES& Calls) {
  COUNT(Calls, RaiseTPL);
  COUNT(Calls, RestoreTPL);
  COUNT(Calls, AllocatePages);
  COUNT(Calls, FreePages);
  COUNT(Calls, GetMemoryMap);
  COUNT(Calls, AllocatePool);
  COUNT(Calls, FreePool);
  COUNT(Calls, CreateEvent);
  COUNT(Calls, SetTimer);
  COUNT(Calls, SignalEvent);
  COUNT(Calls, CloseEvent);
  COUNT(Calls, CheckEvent);
  COUNT(Calls, InstallProtocolInterface);
  COUNT(Calls, ReinstallProtocolInterface);
  COUNT(Calls, UninstallProtocolInterface);
  COUNT(Calls, HandleProtocol);
  COUNT(Calls, RegisterProtocolNotify);
  COUNT(Calls, LocateHandle);
  COUNT(Calls, LocateDevicePath);
  COUNT(Calls, InstallConfigurationTable);
  COUNT(Calls, LoadImage);
  COUNT(Calls, StartImage);
  COUNT(Calls, Exit);
  COUNT(Calls, UnloadImage);
  COUNT(Calls, GetNextMonotonicCount);
  COUNT(Calls, Stall);
  COUNT(Calls, SetWatchdogTimer);
  COUNT(Calls, ConnectController);
  COUNT(Calls, DisconnectController);
  COUNT(Calls, OpenProtocol);
  COUNT(Calls, CloseProtocol);
  COUNT(Calls, OpenProtocolInformation);
  COUNT(Calls, ProtocolsPerHandle);
  COUNT(Calls, LocateHandleBuffer);
  COUNT(Calls, LocateProtocol);
  COUNT(Calls, CalculateCrc32);
  COUNT(Calls, CopyMem);
  COUNT(Calls, SetMem);
  COUNT(Calls, CreateEventEx);
  gWaitForEvent = std::exchange(Calls.WaitForEvent, WaitForEvent);
}

void CountRuntimeServices(EFI_RUNTIME_SERVICES& Calls) {
  COUNT(Calls, GetTime);
  COUNT(Calls, SetTime);
  COUNT(Calls, GetVariable);
  COUNT(Calls, GetNextVariableName);
  COUNT(Calls, SetVariable);
  COUNT(Calls, GetNextHighMonotonicCount);
  COUNT(Calls, QueryVariableInfo);
}

void CountNetwork(EFI_SIMPLE_NETWORK_PROTOCOL& Calls) {
  COUNT(Calls, Start);
  COUNT(Calls, Stop);
  COUNT(Calls, Initialize);
  COUNT(Calls, Reset);
  COUNT(Calls, Shutdown);
  COUNT(Calls, ReceiveFilters);
  COUNT(Calls, StationAddress);
  COUNT(Calls, Statistics);
  COUNT(Calls, MCastIpToMac);
  COUNT(Calls, NvData);
  COUNT(Calls, GetStatus);
  COUNT(Calls, Transmit);
  COUNT(Calls, Receive);
}

#undef COUNT

EFI_STATUS StartCounting(const qemu::Reporter& Listener) {
  gListener = &Listener;
  if (EFI_SIMPLE_NETWORK_PROTOCOL* Device = OrEmpty(LocateProtocol<EFI_SIMPLE_NETWORK_PROTOCOL>())) {
    CountNetwork(*Device);
  }
  // The tables are sealed again before any of their routines is counted.
  CountRuntimeServices(*gRT);
  gRT->Hdr.CRC32 = 0;
  TRY(gBS->CalculateCrc32(gRT, gRT->Hdr.HeaderSize, &gRT->Hdr.CRC32));
  CountBootServices(*gBS);
  return qemu::ResealBootServices();
}

}  // namespace

EFI_STATUS CountingPlatformEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE*) {
  return qemu::StartPlatform(ImageHandle, StartCounting);
}
