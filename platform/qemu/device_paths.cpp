#include "qemu/device_paths.h"

#include <cstdarg>

#include "base/protocol.h"
#include "base/vector.h"
#include "device_path/view.h"
#include "qemu/boot_services.h"

namespace qemu {
namespace {

constinit decltype(EFI_BOOT_SERVICES::UninstallProtocolInterface) gUninstall = nullptr;

// The handle with the protocol whose own path is the longest beginning of *Path, in whole nodes.
EFI_STATUS LocateDevicePath(const EFI_GUID* Protocol, const EFI_DEVICE_PATH_PROTOCOL** Path,
                            EFI_HANDLE* Device) {
  if (Protocol == nullptr || Path == nullptr || Device == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  const DevicePathView Wanted = TRY(DevicePathView::From(*Path));
  EFI_HANDLE Best = nullptr;
  UINTN BestSize = 0;
  for (const EFI_HANDLE Handle : TRY(HandlesWith(*Protocol))) {
    const Result<DevicePathView> Own = DevicePathOfHandle(Handle);
    if (Own && (Best == nullptr || Own->NodeBytes().size() > BestSize) && Wanted.StartsWith(*Own)) {
      Best = Handle;
      BestSize = Own->NodeBytes().size();
    }
  }
  if (Best == nullptr) {
    return EFI_NOT_FOUND;
  }
  *Device = Best;
  *Path = reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(Wanted.NodeBytes().data() + BestSize);
  return EFI_SUCCESS;
}

struct Installed {
  const EFI_GUID* Protocol;
  void* Interface;
};

bool IsTakenPath(const Installed& Item) {
  if (!IsSameGuid(Item.Protocol, &EFI_DEVICE_PATH_PROTOCOL::Guid)) {
    return false;
  }
  const auto* Rest = static_cast<const EFI_DEVICE_PATH_PROTOCOL*>(Item.Interface);
  EFI_HANDLE Device = nullptr;
  return !IsError(LocateDevicePath(Item.Protocol, &Rest, &Device)) && DevicePathView::From(Rest)->empty();
}

// All or none. Whoever waits for one of the protocols is told at once: a raised level would hold the notice
// in U-Boot's queue, which the platform's RestoreTPL empties only after a signal of its own.
EFI_STATUS InstallAll(EFI_HANDLE* Handle, std::span<const Installed> List) {
  if (Handle == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  if (std::ranges::any_of(List, IsTakenPath)) {
    return EFI_ALREADY_STARTED;
  }
  const EFI_HANDLE Given = *Handle;
  for (UINTN Done = 0; Done < List.size(); ++Done) {
    if (const EFI_STATUS Status = gBS->InstallProtocolInterface(Handle, List[Done].Protocol,
                                                                EFI_NATIVE_INTERFACE, List[Done].Interface);
        IsError(Status)) {
      for (const Installed& Item : List.first(Done)) {
        Ignore(gUninstall(*Handle, Item.Protocol, Item.Interface));
      }
      *Handle = Given;
      return Status;
    }
  }
  return EFI_SUCCESS;
}

EFI_STATUS InstallMultipleProtocolInterfaces(EFI_HANDLE* Handle, ...) {
  Vector<Installed> List;
  va_list Arguments;
  va_start(Arguments, Handle);
  EFI_STATUS Status = EFI_SUCCESS;
  while (const auto* Protocol = va_arg(Arguments, const EFI_GUID*)) {
    if (Status = List.Append({Protocol, va_arg(Arguments, void*)}); IsError(Status)) {
      break;
    }
  }
  va_end(Arguments);
  return IsError(Status) ? Status : InstallAll(Handle, List);
}

}  // namespace

EFI_STATUS ReplaceDevicePathSearch() {
  gBS->LocateDevicePath = LocateDevicePath;
  gUninstall = gBS->UninstallProtocolInterface;
  gBS->InstallMultipleProtocolInterfaces = InstallMultipleProtocolInterfaces;
  return ResealBootServices();
}

}  // namespace qemu
