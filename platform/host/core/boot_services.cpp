/*
 * Builds the UEFI boot services table on top of the parts of the core. Most entries are instances
 * of Service, which names a TPL, a part of the core and a member function of that part. The
 * functions written out here serve calls that this form does not fit: those that need two parts or
 * fixed extra arguments, take a variable list, or just read or set a plain value. They hold no
 * state of their own, so counters and settings live in the current Core.
 */
#include <cstdarg>
#include <cstring>

#include "host/core/service.h"

namespace host {
namespace {

// Registrations for protocol notifications refer to the event, so they are cancelled while it
// still exists. The other order would leave the database holding an event that is already closed.
EFI_STATUS CloseEvent(EFI_EVENT Event) {
  // The builtin gives the return address of the function it stands in, so it has to be written in
  // the service itself. In a helper it would name the service and not the service's caller.
  Core& Current = EnterService(TPL_NOTIFY, __builtin_return_address(0));
  Current.Database.CancelRegistrations(Event);
  return Current.AllEvents.CloseEvent(Event);
}

// An OpenProtocol with the firmware as agent and no controller. The open is therefore recorded
// under the firmware's handle, and asking again for the same interface raises the count of that
// record.
EFI_STATUS HandleProtocol(EFI_HANDLE Handle, const EFI_GUID* Guid, void** Interface) {
  Core& Current = EnterService(TPL_NOTIFY, __builtin_return_address(0));
  return Current.Drivers.OpenProtocol(Handle, Guid, Interface, Current.Loader.Firmware(), nullptr,
                                      EFI_OPEN_PROTOCOL_BY_HANDLE_PROTOCOL);
}

// A null GUID ends the list, and no interface is read after it. A null interface does not end it,
// since the loop tests the GUID alone. The caller's va_list is used up here and may then only be
// passed to va_end.
std::vector<DriverModel::GuidAndInterface> ReadPairs(va_list Arguments) {
  std::vector<DriverModel::GuidAndInterface> List;
  while (const auto* Guid = va_arg(Arguments, const EFI_GUID*)) {
    List.push_back({Guid, va_arg(Arguments, void*)});
  }
  return List;
}

// Target is deduced from the type of the table's field: a pointer to a handle for installing,
// which may hand back a new handle, and a plain handle for uninstalling.
template <auto Member, class Target>
EFI_STATUS WithPairs(Target Handle, ...) {
  va_list Arguments;
  va_start(Arguments, Handle);
  const auto List = ReadPairs(Arguments);
  va_end(Arguments);
  return (EnterService(TPL_NOTIFY, __builtin_return_address(0)).Drivers.*Member)(Handle, List);
}

// Gives the value before the increment: 0 on the first call, then 1, as the core starts its
// counter at 0.
EFI_STATUS GetNextMonotonicCount(UINT64* Count) {
  if (Count == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  *Count = Core::Current().MonotonicCount++;
  return EFI_SUCCESS;
}

EFI_STATUS SetWatchdogTimer(UINTN Seconds, UINT64 /*Code*/, UINTN /*DataSize*/, const CHAR16* /*Data*/) {
  Core::Current().WatchdogSeconds = Seconds;
  return EFI_SUCCESS;
}

// An empty range is refused like a null pointer, so Crc is left untouched then.
EFI_STATUS CalculateCrc32(const void* Data, UINTN Size, UINT32* Crc) {
  if (Data == nullptr || Size == 0 || Crc == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  *Crc = Crc32({static_cast<const std::byte*>(Data), Size});
  return EFI_SUCCESS;
}

}  // namespace

EFI_BOOT_SERVICES BootServices() {
  // The levels that entries pass to Service. Raising and restoring the TPL, waiting, signalling
  // and stalling take the highest, the four image services take Callback, and the others take
  // Notify.
  constexpr EFI_TPL Any = TPL_HIGH_LEVEL;
  constexpr EFI_TPL Notify = TPL_NOTIFY;
  constexpr EFI_TPL Callback = TPL_CALLBACK;
  // Designated initializers must keep the order in which the struct declares its fields. Opening,
  // reinstalling and uninstalling go to Drivers and not straight to Database, because they may
  // have to stop or start drivers. CopyMem uses memmove since UEFI lets its ranges overlap, and
  // SetMem is wrapped because it takes the size before the value, unlike memset.
  return {
      .RaiseTPL = Service<Any, &Core::AllEvents, &Events::RaiseTPL>,
      .RestoreTPL = Service<Any, &Core::AllEvents, &Events::RestoreTPL>,
      .AllocatePages = Service<Notify, &Core::Ram, &Memory::AllocatePages>,
      .FreePages = Service<Notify, &Core::Ram, &Memory::FreePages>,
      .GetMemoryMap = Service<Notify, &Core::Ram, &Memory::GetMemoryMap>,
      .AllocatePool = Service<Notify, &Core::Ram, &Memory::AllocatePool>,
      .FreePool = Service<Notify, &Core::Ram, &Memory::FreePool>,
      .CreateEvent = Service<Notify, &Core::AllEvents, &Events::CreateEvent>,
      .SetTimer = Service<Notify, &Core::AllEvents, &Events::SetTimer>,
      .WaitForEvent = Service<Any, &Core::Waits, &Scheduler::WaitForEvent>,
      .SignalEvent = Service<Any, &Core::AllEvents, &Events::SignalEvent>,
      .CloseEvent = CloseEvent,
      .CheckEvent = Service<Notify, &Core::Waits, &Scheduler::CheckEvent>,
      .InstallProtocolInterface = Service<Notify, &Core::Database, &Protocols::InstallProtocolInterface>,
      .ReinstallProtocolInterface = Service<Notify, &Core::Drivers, &DriverModel::ReinstallProtocolInterface>,
      .UninstallProtocolInterface = Service<Notify, &Core::Drivers, &DriverModel::UninstallProtocolInterface>,
      .HandleProtocol = HandleProtocol,
      .RegisterProtocolNotify = Service<Notify, &Core::Database, &Protocols::RegisterProtocolNotify>,
      .LocateHandle = Service<Notify, &Core::Database, &Protocols::LocateHandle>,
      .LocateDevicePath = Service<Notify, &Core::Database, &Protocols::LocateDevicePath>,
      .InstallConfigurationTable = Service<Notify, &Core::Services, &Tables::InstallConfigurationTable>,
      .LoadImage = Service<Callback, &Core::Loader, &Images::LoadImage>,
      .StartImage = Service<Callback, &Core::Loader, &Images::StartImage>,
      .Exit = Service<Callback, &Core::Loader, &Images::Exit>,
      .UnloadImage = Service<Callback, &Core::Loader, &Images::UnloadImage>,
      .ExitBootServices = Unsupported,
      .GetNextMonotonicCount = GetNextMonotonicCount,
      .Stall = Service<Any, &Core::Waits, &Scheduler::Stall>,
      .SetWatchdogTimer = SetWatchdogTimer,
      .ConnectController = Service<Notify, &Core::Drivers, &DriverModel::ConnectController>,
      .DisconnectController = Service<Notify, &Core::Drivers, &DriverModel::DisconnectController>,
      .OpenProtocol = Service<Notify, &Core::Drivers, &DriverModel::OpenProtocol>,
      .CloseProtocol = Service<Notify, &Core::Database, &Protocols::CloseProtocol>,
      .OpenProtocolInformation = Service<Notify, &Core::Database, &Protocols::OpenProtocolInformation>,
      .ProtocolsPerHandle = Service<Notify, &Core::Database, &Protocols::ProtocolsPerHandle>,
      .LocateHandleBuffer = Service<Notify, &Core::Database, &Protocols::LocateHandleBuffer>,
      .LocateProtocol = Service<Notify, &Core::Database, &Protocols::LocateProtocol>,
      .InstallMultipleProtocolInterfaces = WithPairs<&DriverModel::InstallMultiple>,
      .UninstallMultipleProtocolInterfaces = WithPairs<&DriverModel::UninstallMultiple>,
      .CalculateCrc32 = CalculateCrc32,
      .CopyMem = [](void* To, const void* From, UINTN Size) { std::memmove(To, From, Size); },
      .SetMem = [](void* To, UINTN Size, UINT8 Value) { std::memset(To, Value, Size); },
      .CreateEventEx = Service<Notify, &Core::AllEvents, &Events::CreateEventEx>,
  };
}

}  // namespace host
