// What the commands of the driver model ask about a handle. A question without an answer gives an empty one.
#pragma once

#include "base/protocol.h"
#include "base/string.h"
#include "shell/framework/handle_index.h"
#include "shell/framework/handle_relations.h"
#include "uefi/driver_model.h"
#include "uefi/shell.h"

namespace shell::driver {

using Handles = Vector<EFI_HANDLE>;

inline constexpr EFI_SHELL_DEVICE_NAME_FLAGS NameOrPath =
    EFI_DEVICE_NAME_USE_COMPONENT_NAME | EFI_DEVICE_NAME_USE_DEVICE_PATH;

inline UINTN NumberOf(EFI_HANDLE Handle) { return HandleParsingHandleToIndex(Handle); }

bool IsDriver(EFI_HANDLE Handle);

// By either version of the protocol.
bool OffersConfiguration(EFI_HANDLE Handle);
bool OffersDiagnostics(EFI_HANDLE Handle);

Handles DriversOf(EFI_HANDLE Controller);
Handles ParentsOf(EFI_HANDLE Controller);
Handles ChildrenOf(EFI_HANDLE Controller);
Handles ControllersManagedBy(EFI_HANDLE Driver);
Handles ChildrenMadeBy(EFI_HANDLE Driver, EFI_HANDLE Controller);

// For a text that there may be none of.
const CHAR16* TextOr(const Result<String>& Text, const CHAR16* Otherwise);

// How disconnect, unload and drvdiag end: any error without a status of its own is SHELL_NOT_FOUND.
SHELL_STATUS ShellStatusOfService(EFI_STATUS Status);

}  // namespace shell::driver
