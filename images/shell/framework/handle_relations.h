// Who manages what: the handle database read as drivers, controllers, parents and children. Every answer
// is worked out afresh, and lists its handles in the firmware's order.
#pragma once

#include <initializer_list>

#include "base/vector.h"

namespace shell {

// What a handle is, relative to the driver and the controller that were asked about.
using HANDLE_RELATION = UINTN;
inline constexpr HANDLE_RELATION RelImage = 0x002;
inline constexpr HANDLE_RELATION RelDriverBinding = 0x004;
inline constexpr HANDLE_RELATION RelDeviceDriver = 0x008;
inline constexpr HANDLE_RELATION RelBusDriver = 0x010;  // always with RelDeviceDriver
inline constexpr HANDLE_RELATION RelDriverConfig = 0x020;
inline constexpr HANDLE_RELATION RelDriverDiag = 0x040;
inline constexpr HANDLE_RELATION RelComponentName = 0x080;
inline constexpr HANDLE_RELATION RelDevice = 0x100;  // has a device path, or is one of the next three
inline constexpr HANDLE_RELATION RelParent = 0x200;
inline constexpr HANDLE_RELATION RelController = 0x400;
inline constexpr HANDLE_RELATION RelChild = 0x800;

// The usual masks.
inline constexpr HANDLE_RELATION ManagingDrivers = RelDriverBinding | RelDeviceDriver;
inline constexpr HANDLE_RELATION ParentDevices = RelDevice | RelParent;
inline constexpr HANDLE_RELATION ManagedControllers = RelDevice | RelController;
inline constexpr HANDLE_RELATION ChildDevices = RelDevice | RelChild;

struct RelatedHandle {
  EFI_HANDLE Handle;
  HANDLE_RELATION Relation;
};

// Every handle. Either the driver or the controller may be null.
Result<Vector<RelatedHandle>> HandleParsingBuildRelations(EFI_HANDLE Driver, EFI_HANDLE Controller);

// The handles that have every bit of Mask; EFI_NOT_FOUND if there is none. RelChild needs a driver.
Result<Vector<EFI_HANDLE>> HandleParsingFindRelated(EFI_HANDLE Driver, EFI_HANDLE Controller,
                                                    HANDLE_RELATION Mask);

// The children by all of the controller's drivers, which may be none. EFI_NOT_FOUND if it has no driver.
Result<Vector<EFI_HANDLE>> HandleParsingChildControllers(EFI_HANDLE Controller);

// The children that a driver made, controller by controller. EFI_NOT_FOUND if there is none.
Result<Vector<EFI_HANDLE>> HandleParsingDriverChildHandles(EFI_HANDLE Driver);

// Both are empty on any failure. A null GUID asks for every handle; no handle is listed twice.
Vector<EFI_HANDLE> HandleParsingHandlesWithProtocol(const EFI_GUID* Protocol);
Vector<EFI_HANDLE> HandleParsingHandlesWithProtocols(std::initializer_list<const EFI_GUID*> Protocols);

}  // namespace shell
