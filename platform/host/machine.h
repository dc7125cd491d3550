// A whole computer in one object: the firmware core, and the devices attached to it.
// The service tables take no `this`, so only one machine exists at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/faults.h"
#include "host/stop.h"
#include "uefi/system_table.h"

namespace host {

class Core;

// Anything that a machine owns besides its core. Devices are destroyed newest first while the core still
// works, and need not uninstall their protocols or close their events.
class Device {
public:
  Device() = default;
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;
  virtual ~Device() = default;

  // Stands in for an interrupt: called at TPL_NOTIFY whenever time passes below that level.
  virtual void Poll() {}
};

// What answers the register accesses in a range of addresses.
class Registers {
public:
  virtual ~Registers() = default;
  virtual UINT64 ReadRegister(UINTN Offset, UINTN Width) = 0;
  virtual void WriteRegister(UINTN Offset, UINTN Width, UINT64 Value) = 0;
};

// Virtual time passes only in stalls, waits and polls, and costs nothing.
enum class TimeSource { Virtual, Real };

class Machine {
public:
  explicit Machine(TimeSource Time = TimeSource::Virtual);
  ~Machine();

  static Machine& Current();

  EFI_SYSTEM_TABLE& SystemTable();
  EFI_BOOT_SERVICES& Boot() { return *SystemTable().BootServices; }
  EFI_RUNTIME_SERVICES& Runtime() { return *SystemTable().RuntimeServices; }

  // The image handle of the firmware itself, and so the parent of the first images.
  EFI_HANDLE FirmwareImage();

  // The parts behind the service tables; see "host/core/core.h".
  Core& Internals() { return *mCore; }

  // Makes a T(*this, Arguments...) that lives as long as the machine.
  template <class T, class... Types>
  T& Attach(Types&&... Arguments) {
    T* Attached = new T(*this, static_cast<Types&&>(Arguments)...);
    Adopt(std::unique_ptr<Device>(Attached));
    return *Attached;
  }

  // Installs a protocol on Handle, or on a new handle if that is null, and returns the handle.
  EFI_HANDLE Install(EFI_HANDLE Handle, const EFI_GUID& Guid, void* Interface);
  template <class Protocol>
  EFI_HANDLE Install(EFI_HANDLE Handle, Protocol& Interface) {
    return Install(Handle, Protocol::Guid, &Interface);
  }

  // Makes these the system table's ConIn, ConOut and StdErr.
  void SetConsole(EFI_HANDLE Handle, EFI_SIMPLE_TEXT_INPUT_PROTOCOL& Input,
                  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL& Output);

  void ClaimRegisters(UINTN Base, UINTN Size, Registers& Owner);

  // A device asks `Faults().Fires(Kind)` once for each operation that can be made to fail.
  FaultPlan& Faults();

  // Leak reports name what is held and not yet released. Address is the pointer that its holder was given.
  void Hold(const void* Address, std::string Description);
  void Release(const void* Address);

  // A keyboard calls the first whenever it is asked for a key and has none (also in the notification of
  // its wait event), and the second when it hands one out. CanCome is true only of a live terminal.
  // NoteKeyWanted may pause the machine while a test types, so the keyboard looks again afterwards.
  void NoteKeyWanted(bool CanCome);
  void NoteKeyTaken();

  // A device that is polled and has nothing to give calls this, so that time passes in polling loops.
  void NoteIdlePoll();

  // The calendar clock, for time stamps. Reading it here lets no time pass.
  EFI_TIME Now();

private:
  void Adopt(std::unique_ptr<Device> Attached);

  std::unique_ptr<Core> mCore;
};

}  // namespace host
