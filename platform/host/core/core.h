// The parts of the firmware core, put together. Each uses only those above it.
#pragma once

#include <optional>

#include "host/core/driver_model.h"
#include "host/core/images.h"
#include "host/core/scheduler.h"
#include "host/core/tables.h"
#include "host/core/uart.h"
#include "host/core/variables.h"

namespace host {

class Core {
public:
  explicit Core(TimeSource Source) : Time(Source, VariableStore) {}

  static Core& Current() { return Machine::Current().Internals(); }

  // Runs code on the machine. If that stops it, the machine stays halted: its services still answer, but
  // no notification runs.
  std::optional<Stop> Run(const std::function<void()>& Code);

  // Whether every byte of the range lies in what the machine has mapped: its memory, the pool blocks handed
  // out, the core itself with the service tables, the configuration table, and the ranges that devices
  // answer.
  bool HasMapped(UINTN Address, UINTN Size) const;

  // Loads a file as if it lay in the root of Device; null stands for the firmware itself.
  Result<EFI_HANDLE> LoadFile(const std::filesystem::path& File, std::u16string_view Options,
                              EFI_HANDLE Device = nullptr);

  FaultPlan Faults;
  Ledger Held;
  Variables VariableStore{Faults};
  Clock Time;
  Memory Ram{Held, Faults};
  Events AllEvents{Time, Held, Faults};
  Scheduler Waits{Time, AllEvents, [this] { PollDevices(); }};
  Protocols Database{Ram, AllEvents, Held, Faults};
  DriverModel Drivers{Database, AllEvents};
  Tables Services{AllEvents};
  Images Loader{Ram, AllEvents, Database, Services.System};

  UINT64 TimerFrequency = 62'500'000;
  UINTN Breakpoints = 0;
  UINT64 MonotonicCount = 0;
  UINTN WatchdogSeconds = 0;  // only recorded

  struct RegisterRange {
    UINTN Size;
    Registers* Owner;
  };
  Uart DebugUart;
  std::map<UINTN, RegisterRange> RegisterRanges{{Uart::Base, {Uart::Size, &DebugUart}}};
  std::vector<std::unique_ptr<Device>> Devices;

private:
  void PollDevices();

  std::list<std::u16string> mLoadOptions;
};

}  // namespace host
