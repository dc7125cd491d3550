/*
 * Passes the machine's public calls on to the parts of its core, and keeps the one pointer through
 * which service functions find the machine. The destructor clears that pointer last, so devices
 * can still use Current while they are being destroyed.
 */
#include "host/machine.h"

#include "host/core/core.h"

namespace host {
namespace {

Machine* gCurrent = nullptr;

}  // namespace

Machine::Machine(TimeSource Time) : mCore(std::make_unique<Core>(Time)) { gCurrent = this; }

Machine::~Machine() {
  // Devices need not close their events, so this comes before the first of them is destroyed.
  mCore->AllEvents.Halt();
  while (!mCore->Devices.empty()) {
    // Out of the list first, so that it is not polled while it is being destroyed.
    const std::unique_ptr<Device> Last = std::move(mCore->Devices.back());
    mCore->Devices.pop_back();
  }
  gCurrent = nullptr;
}

Machine& Machine::Current() {
  if (gCurrent == nullptr) {
    throw std::logic_error("firmware was called while no machine exists");
  }
  return *gCurrent;
}

EFI_SYSTEM_TABLE& Machine::SystemTable() { return mCore->Services.System; }

EFI_HANDLE Machine::FirmwareImage() { return mCore->Loader.Firmware(); }

EFI_HANDLE Machine::Install(EFI_HANDLE Handle, const EFI_GUID& Guid, void* Interface) {
  Protocols& Database = mCore->Database;
  // A null handle asks for a new one and has nothing to check. Any other must exist and must not
  // carry this protocol yet.
  if (Handle != nullptr && (!Database.Exists(Handle) || Database.Find(Handle, Guid) != nullptr)) {
    ReportMisuse("a protocol was installed twice, or on something that is not a handle");
  }
  return Database.Add(Handle, Guid, Interface);
}

void Machine::SetConsole(EFI_HANDLE Handle, EFI_SIMPLE_TEXT_INPUT_PROTOCOL& Input,
                         EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL& Output) {
  EFI_SYSTEM_TABLE& Table = SystemTable();
  Table.ConsoleInHandle = Table.ConsoleOutHandle = Table.StandardErrorHandle = Handle;
  Table.ConIn = &Input;
  Table.ConOut = Table.StdErr = &Output;
  // Comes after the last change to the table, so that it covers the new values.
  mCore->Services.Seal();
}

void Machine::ClaimRegisters(UINTN Base, UINTN Size, Registers& Owner) {
  // The base is the key, so a second claim of the same base replaces the first. Owner is kept by
  // address and must outlive its use.
  mCore->RegisterRanges[Base] = {Size, &Owner};
}

FaultPlan& Machine::Faults() { return mCore->Faults; }

void Machine::Hold(const void* Address, std::string Description) {
  // Something newly held counts as progress, as a key that was taken does.
  mCore->Waits.NoteProgress();
  mCore->Held.Hold(Address, Ledger::Kind::Other, 0, std::move(Description));
}

void Machine::Release(const void* Address) { mCore->Held.Release(Address); }

void Machine::NoteKeyWanted(bool CanCome) { mCore->Waits.NoteKeyWanted(CanCome); }

void Machine::NoteKeyTaken() { mCore->Waits.NoteProgress(); }

void Machine::NoteIdlePoll() { mCore->Waits.Poll(); }

EFI_TIME Machine::Now() { return mCore->Time.Calendar(); }

// Appending keeps the order of attachment, on which the destructor relies to go newest first.
void Machine::Adopt(std::unique_ptr<Device> Attached) { mCore->Devices.push_back(std::move(Attached)); }

}  // namespace host
